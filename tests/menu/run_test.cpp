// The menu's run inside the game coroutine: its end on START, its two-blank frames, the latch, scripts and
// the display, the picture and portrait uploads, the HD columns' set-up and the second controller.
#include "tests/menu/menu_fixture.h"

#include <algorithm>
#include <cstring>

#include "game/src/overlays/field/ui/text_windows.h"
#include "src/gpu/graphics_boundary.h"
#include "src/input/published_state.h"

namespace menu_test {
namespace {

using kesh::test::RecordingRenderer;

// The index of the first line equal to `line` among the renderer's lines, or -1.
int line_index(const std::vector<std::string> &lines, const std::string &line) {
    const auto at = std::find(lines.begin(), lines.end(), line);
    return at == lines.end() ? -1 : static_cast<int>(at - lines.begin());
}

// The first upload whose corner is exactly (x, y) wins, so a later upload to the same corner is
// not seen. A null result means nothing was loaded there, which the damaged picture test relies
// on.
const RecordingRenderer::Load *load_at(const RecordingRenderer &r, int x, int y) {
    for (const RecordingRenderer::Load &load : r.loads()) {
        if (load.rect.x == x && load.rect.y == y) {
            return &load;
        }
    }
    return nullptr;
}

TEST_F(MenuTest, StartAloneEndsTheMenuAndItsFrameIsNotDrawn) {
    ControllerPortState *ports = kesh_input_ports();
    // Both motors start at a non-zero command, so the zeros read after the run can only come from
    // the menu stopping them.
    ports[0].actuator_control.set_large_motor_command(40);
    ports[1].actuator_control.set_large_motor_command(40);
    // One word is read per pass. The fourth, START alone, ends the run before its frame is drawn,
    // which gives four passes but three frames.
    field().feed_pad({0, 0x0820, 0x0800, 0x0800});
    EXPECT_EQ(0, run());
    // The combination does not end it, and START the frame after an accepted input is dropped.
    EXPECT_EQ(3, fakes().frames);
    // The four twos are the two-blank waits, one for each pass, the ending pass included. Three
    // zero waits come before them and one after.
    EXPECT_EQ((std::vector<int>{0, 0, 0, 2, 2, 2, 2, 0}), fakes().waits);
    EXPECT_EQ((std::vector<int>{2, 2, 2, 2}), fakes().intervals);
    EXPECT_EQ((std::vector<std::string>{"6 MENU"}), fakes().overlay_checks);
    EXPECT_EQ(0, ports[0].actuator_control.large_motor_command());
    EXPECT_EQ(0, ports[1].actuator_control.large_motor_command());
    EXPECT_EQ("menu_begin", fakes().hooks.front());
    EXPECT_EQ("menu_end", fakes().hooks.back());
    // The hook, the audio step and the labels below count four because the ending pass still goes
    // through them. The drawn frames and the disc services count three because that pass leaves
    // before either.
    EXPECT_EQ(4, std::count(fakes().hooks.begin(), fakes().hooks.end(), "menu_frame"));
    EXPECT_EQ(1u, field().of("text_windows_reset").size());
    EXPECT_EQ(4, fakes().audio_timer_steps);
    EXPECT_EQ(3, fakes().disc_services);
    std::vector<std::string> names;
    for (const kesh::test::Label &l : fakes().labels) {
        names.push_back(l.name);
    }
    EXPECT_EQ(4, std::count(names.begin(), names.end(), "MENU"));
    EXPECT_EQ(4, std::count(names.begin(), names.end(), "MENU grid"));
    EXPECT_EQ(4, std::count(names.begin(), names.end(), "MENU windows"));
    // The display came on before the first frame.
    const std::vector<std::string> lines = renderer_.calls();
    EXPECT_LT(line_index(lines, "DisplayEnable 1"), line_index(lines, "frame 1"));
}

TEST_F(MenuTest, AScriptKeepsTheDisplayOffUntilItsEnd) {
    struct Case {
        const char *name;
        int32_t script;
        std::vector<uint16_t> words;
        size_t frames_dark;  // frames drawn before the display comes on
    } cases[] = {
        {"two words", 5, {0x1000, 0x4000}, 2},
        {"no end word in its 24", 6, std::vector<uint16_t>(24, 0x0001), 24},
        {"a number past the table", 17, {}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        reset_fakes();
        fakes().renderer = &renderer_;
        renderer_.clear();
        // A number past the table has no entry to fill, so only the run itself is tested: it must
        // still clear g_active_script and turn the display on.
        if (c.script < static_cast<int32_t>(kMenuScripts)) {
            image_.scripts[c.script] = c.words;
        }
        write();
        g_active_script = c.script;
        // Two idle passes more than the dark frames, then START, make sure that the last frame
        // line looked for below exists. If START came sooner, line_index would give -1 for it and
        // the final check would fail.
        std::vector<int32_t> pads(c.frames_dark + 2, 0);
        pads.push_back(0x0800);
        for (int32_t p : pads) {
            field().feed_pad({p});
        }
        EXPECT_EQ(0, run());
        EXPECT_EQ(0, g_active_script);
        const std::vector<std::string> lines = renderer_.calls();
        const int on = line_index(lines, "DisplayEnable 1");
        ASSERT_GE(on, 0);
        // For the two-word script the display must come on between the lines "frame 3" and "frame
        // 4"; for the script without an end word, between "frame 25" and "frame 26".
        EXPECT_GT(on, line_index(lines, "frame " + std::to_string(c.frames_dark + 1)));
        EXPECT_LT(on, line_index(lines, "frame " + std::to_string(c.frames_dark + 2)));
    }
}

TEST_F(MenuTest, TheFirstScriptsStepTheSelectionAtTheirEnd) {
    struct Case {
        int32_t script, repeat;
        int32_t index;  // where the selection ends
    } cases[] = {{2, 2, 3}, {1, 0, 0}, {3, 2000000000, 3}, {4, 2, 0}};
    // The selection starts at 0 each time. A repeat of 2 and one of two thousand million both end
    // at 3, the last of the four entries, so a huge count must not run past the list.
    for (const Case &c : cases) {
        reset_fakes();
        kesh::test::write_menu_inventory({0, 1, 0, 0});
        g_menu_active_item_category = 0;
        g_menu_inventory_index = 0;
        g_menu_item_ptr = nullptr;
        // No case repeats -7 times, so this value shows whether the run wrote the field: scripts 1
        // to 3 leave their repeat count in it, script 4 leaves it alone.
        g_script_repeat_last = -7;
        g_active_script = c.script;
        g_script_repeat_count = c.repeat;
        field().feed_pad({0, 0, 0x0800});
        EXPECT_EQ(0, run());
        EXPECT_EQ(c.index, g_menu_inventory_index) << c.script;
        EXPECT_EQ(c.script <= 3 ? c.repeat : -7, g_script_repeat_last) << c.script;
    }
}

TEST_F(MenuTest, ThePictureAndPortraitsGoToTheirPlaces) {
    auto *portraits = reinterpret_cast<FieldPortrait *>(g_field_party_portraits);
    for (int k = 0; k < 3; ++k) {
        // Each portrait's colours get their own value, 0x100 to 0x102, so a palette sent to the
        // wrong row is noticed.
        std::fill(std::begin(portraits[k].clut), std::end(portraits[k].clut), static_cast<uint16_t>(0x100 + k));
    }
    renderer_.keep_loads(true);
    field().feed_pad({0x0800});
    EXPECT_EQ(0, run());

    const RecordingRenderer::Load *first = load_at(renderer_, 0, 498);
    const RecordingRenderer::Load *second = load_at(renderer_, 0, 499);
    const RecordingRenderer::Load *pixels = load_at(renderer_, 320, 0);
    ASSERT_TRUE(first && second && pixels);
    EXPECT_EQ(256, first->rect.w);
    EXPECT_EQ(1, second->rect.h);
    const std::vector<uint16_t> &palette = image_.picture.palette->words;
    for (size_t i = 0; i < kMenuClutEntries; ++i) {
        EXPECT_EQ(palette[i] | 0x8000, first->words[i]) << i;
        // Bit 15 keeps a black entry from being the all-zero word, which the GPU treats as
        // transparent. The first table sets it on entry 0 too, while the second leaves entry 0 at
        // zero and so transparent.
        EXPECT_EQ(i == 0 ? 0 : image_.second_clut[i] | 0x8000, second->words[i]) << i;
    }
    // The pair holds the palette's words as stored, without bit 15: entry 0 in the low half, entry
    // 1 in the high half. Words 0x1234 and 0x0567 would give 0x05671234.
    EXPECT_EQ(palette[0] | static_cast<uint32_t>(palette[1]) << 16, g_menu_initial_clut_pair);
    EXPECT_EQ(64, pixels->rect.w);
    EXPECT_EQ(32, pixels->rect.h);
    EXPECT_EQ(image_.picture.pixels.words, pixels->words);

    const struct {
        int x, y;
    } places[] = {{1012, 288}, {1012, 336}, {1000, 336}};
    // The palettes lie on rows 472 to 474. The third picture shares the second's rows, 12 words to
    // its left.
    for (int k = 0; k < 3; ++k) {
        const RecordingRenderer::Load *clut = load_at(renderer_, 272, 472 + k);
        const RecordingRenderer::Load *picture = load_at(renderer_, places[k].x, places[k].y);
        ASSERT_TRUE(clut && picture) << k;
        EXPECT_EQ(16, clut->rect.w);
        EXPECT_EQ(0x100 + k, clut->words[0]);
        // Widths count 16-bit words. With 16 colours a word holds four pixels, so 12 words make a
        // picture 48 pixels wide and 48 high.
        EXPECT_EQ(12, picture->rect.w);
        EXPECT_EQ(48, picture->rect.h);
    }
}

TEST_F(MenuTest, ADamagedPictureUploadsNothing) {
    struct Case {
        const char *name;
        // A byte offset into the asset. The TIM starts at 12 and its header takes 8 bytes, so the
        // colour block's length is at 20. A full block is 12 + 512 bytes, which puts the image
        // block at 544 and its width and height at 552.
        size_t at;
        uint32_t value;
    } cases[] = {
        {"the TIM past the asset", 4, kMenuTimAssetBytes},
        {"a colour table shorter than 256 colours", 12 + 8, 12 + 100},
        {"an image larger than the asset", 12 + 8 + 12 + 512 + 8, 200u | 200u << 16},
        {"the second table past the asset", 8, kMenuTimAssetBytes - 100},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Writing the asset afresh undoes the previous case's damage, so each case has just one
        // bad field.
        write();
        std::memcpy(g_menu_tim + c.at, &c.value, sizeof c.value);
        renderer_.clear();
        renderer_.keep_loads(true);
        menu_upload_graphics();
        kesh_graphics_wait(0);
        // The last case spoils the second table alone, yet the pixels and the first table must be
        // missing too: everything has to be checked before the first upload.
        EXPECT_EQ(nullptr, load_at(renderer_, 320, 0));
        EXPECT_EQ(nullptr, load_at(renderer_, 0, 498));
        EXPECT_EQ(nullptr, load_at(renderer_, 0, 499));
    }
}

TEST_F(MenuTest, TheHdColumnsMoveTheBuffersAndClearTheirStrips) {
    for (int columns : {0, 1}) {
        SCOPED_TRACE(columns);
        reset_fakes();
        fakes().renderer = &renderer_;
        fakes().columns = columns;
        renderer_.clear();
        field().feed_pad({0x0800});
        EXPECT_EQ(0, run());
        const std::vector<std::string> lines = renderer_.calls();
        const RenderContext &b0 = buffers_[0];
        const RenderContext &b1 = buffers_[1];
        if (columns == 0) {
            EXPECT_GE(line_index(lines, "ClearImage 0 0 320 464 0 0 0"), 0);
            // Without the columns the buffers are 232 lines apart, filling 464 lines; with them
            // they are 240 apart, filling 480.
            EXPECT_EQ(232, b1.display.disp.y - b0.display.disp.y);
            EXPECT_EQ(8, b1.draw.clip.y);
            EXPECT_EQ(240, b0.draw.clip.y);
            // Buffer 0 clears from the line where buffer 1 draws, 8 here and 0 with the columns,
            // not from its own drawing area at 240.
            EXPECT_EQ(8, b0.clear.y);
            EXPECT_EQ(-1, line_index(lines, "ClearImage 0 232 320 16 0 0 0"));
        } else {
            EXPECT_GE(line_index(lines, "ClearImage 0 0 320 480 0 0 0"), 0);
            EXPECT_EQ(240, b1.display.disp.y);
            // 248 is the buffer's top line, 240, plus the 8 lines by which the picture is set down
            // inside it.
            EXPECT_EQ(248, b0.draw.ofs[1]);
            EXPECT_EQ(240, b0.draw.clip.y);
            EXPECT_EQ(240, b0.draw.clip.h);
            EXPECT_EQ(0, b1.draw.clip.y);
            EXPECT_EQ(0, b0.clear.y);
            EXPECT_EQ(240, b1.clear.h);
            for (const char *strip : {"ClearImage 0 0 320 8 0 0 0", "ClearImage 0 232 320 16 0 0 0",
                                      "ClearImage 0 464 320 16 0 0 0"}) {
                EXPECT_GE(line_index(lines, strip), 0) << strip;
            }
        }
        EXPECT_EQ(0, b0.frame_parity);
        EXPECT_EQ(1, b1.frame_parity);
        EXPECT_EQ(0, b0.draw.dtd);
    }
}

TEST_F(MenuTest, TheSecondControllerDrivesTheMenuOnlyForAPadControlledCompanion) {
    for (bool pad_controlled : {true, false}) {
        reset_fakes();
        party_ = {};
        party_.second = true;
        party_.second_pad_controlled = pad_controlled;
        write();
        fakes().inject = {0x0800};
        field().feed_pad({0, 0, 0x0800});
        EXPECT_EQ(0, run());
        // The injected START ends the menu on the first pass, before a frame is drawn. When it is
        // ignored, the first controller's START on the third pass ends it after two frames.
        EXPECT_EQ(pad_controlled ? 0 : 2, fakes().frames) << pad_controlled;
    }
}

TEST_F(MenuTest, EachFrameClearsToThePicturesFirstColour) {
    image_.picture.palette->words[0] = 0x7C00 | 15 << 5 | 4;  // blue 31, green 15, red 4
    write();
    // The idle pass is needed: START at once would end the run with no frame drawn.
    field().feed_pad({0, 0x0800});
    EXPECT_EQ(0, run());
    const std::vector<std::string> lines = renderer_.calls();
    // Each five-bit part is multiplied by 8: red 4 gives 32, green 15 gives 120 and blue 31 gives
    // 248, not 255.
    EXPECT_GE(line_index(lines, "ClearImage 0 8 320 224 32 120 248"), 0);
}

}  // namespace
}  // namespace menu_test
