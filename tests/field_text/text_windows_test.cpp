// The text windows as scripts and the player see them: openings, queued openings, typing, prompts, choices,
// scrolling, the timed window and closing, frame by frame through the per-frame update.
#include "game/src/main/game_diagnostic.h"
#include "game/src/overlays/field/ui/text_texture.h"
#include "game/src/overlays/field/ui/text_windows.h"
#include "src/core/boundary.h"
#include "tests/field_text/text_fixture.h"
#include "tests/support/run_program.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>

namespace kesh::test {
namespace {

// Drives the text windows by calling the field's own entry points, then running frames and reading
// back what they left: the window's state, the texture buffer, the recorded uploads and the draw
// packets. Most checks count frames, so the number and order of frame(), press() and
// frames_while() calls matter as much as the calls under test. Tests share the global field
// workspace and the pad; sounds reach them through an observer that fills one list. The
// script-facing status is checked apart from the internal state, because one status can cover
// several states.
constexpr uint16_t kConfirm = 0x2002;
constexpr int32_t kPartyPortrait0 = 0x80;

FieldTextState &window(int slot) { return field_workspace().windows[slot]; }
uint32_t state(int slot) { return window(slot).flags.state(); }

std::vector<std::pair<uint32_t, uint32_t>> s_sounds;
// Keeps play calls alone (what == 10), as (10, sound number), so a test can compare the sounds and
// their order with one list.
void note_sound(KeshBoundary boundary, uint32_t what, uint32_t a, uint32_t) {
    if (boundary == KESH_BOUNDARY_SOUND && what == 10) {
        s_sounds.emplace_back(what, a);
    }
}

class TextWindows : public TextWindowsTest {
protected:
    // The fixture's own setup runs first, so that its sounds are not recorded. The list is global
    // and would otherwise carry over from the test before.
    void SetUp() override {
        TextWindowsTest::SetUp();
        s_sounds.clear();
        kesh_native_boundary_set_observer(note_sound);
    }
    // The observer is removed before the fixture is torn down, the reverse of the order in SetUp.
    void TearDown() override {
        kesh_native_boundary_set_observer(nullptr);
        TextWindowsTest::TearDown();
    }

    // Opens window `slot` with layout `layout` and string 0, and runs its opening frames.
    void open_with(int slot, int layout, const Bytes &string, int32_t portrait = -1) {
        strings({string});
        // This call takes the string first and the slot second, whereas field_open_text_window and
        // field_set_text_window_string begin with the slot.
        field_open_text_window_with_string(0, slot, layout, 0, portrait);
        // The opening takes four frames. The limit makes a window that stays in its opening state
        // fail a later check instead of hanging the test.
        for (int i = 0; i < 4 && state(slot) == FIELD_TEXT_OPENING; ++i) {
            frame();
        }
    }
};

// Tells whether an uploaded rectangle holds the texture's pixel (u, v). Rectangles count 16-bit
// units across, four 4-bit pixels each, and the texture's corner is at (960, 384): pixel (10, 5)
// is looked for at (962, 389). The right and bottom edges are exclusive.
bool covered(const std::vector<RECT> &rects, int u, int v) {
    for (const RECT &r : rects) {
        if (960 + u / 4 >= r.x && 960 + u / 4 < r.x + r.w && 384 + v >= r.y && 384 + v < r.y + r.h) {
            return true;
        }
    }
    return false;
}

TEST_F(TextWindows, TheStartReadsTheWindowTexturesAndSetsThePalettes) {
    // The fixture's start read resource 177 into the text texture's buffer.
    const Bytes textures = window_textures();
    EXPECT_EQ(textures, Bytes(field_text_texture(), field_text_texture() + textures.size()));
    const FieldWorkspace &ws = field_workspace();
    EXPECT_EQ(0xE100041Fu, ws.draw_mode0);
    EXPECT_EQ(0xE100041Fu, ws.draw_mode1);
    // A palette id is y * 64 + x / 16. The first portrait's 0x7E93 is 506 * 64 + 304 / 16, which
    // is where the two-page test below sees the portrait's palette go up.
    EXPECT_EQ((std::vector<uint16_t>{0x7F13, 0x7FD3, 0x7F53, 0x7F93, 0x7E93, 0x7ED3}),
              (std::vector<uint16_t>{ws.text_clut, ws.text_alt_clut, ws.window_clut, ws.prompt_clut, ws.portrait_clut[0],
                                     ws.portrait_clut[1]}));
    EXPECT_NE(nullptr, ws.text_configs);
}

TEST_F(TextWindows, ATwoPageStringOpensTypesWaitsAndCloses) {
    const FieldPortrait face = portrait(7);
    std::memcpy(g_field_party_portraits, &face, sizeof face);
    layouts.set(0, 0, 16, 140, 208, 48).install();
    // Page one: 17 glyphs fill the first line and the 18th begins the second; a two-byte digit, a newline,
    // three more; then the page prompt that clears. Page two ends the text.
    const Bytes page_one = text("ABCDEFGHIJKLMNOPQR{1D}{05}{01}xyz");
    Bytes string = page_one;
    for (uint8_t b : text("{03}END")) {
        string.push_back(b);
    }
    strings({string});
    // The window textures read at the start lie in the buffer; only the window's own area is cleared.
    std::memset(field_text_texture(), 0, 128 * 96);
    field_open_text_window_with_string(0, 0, 0, 0, kPartyPortrait0);

    frame();
    ASSERT_EQ(5u, uploads.size()) << "the portrait's palette and pixels, then the cleared area's three bands";
    EXPECT_TRUE(same_rect(RECT{304, 506, 16, 1}, uploads[0].rect));
    EXPECT_EQ(Bytes(reinterpret_cast<const uint8_t *>(face.clut), reinterpret_cast<const uint8_t *>(face.clut) + 32),
              uploads[0].data);
    // Twelve 16-bit units across are 48 pixels of 4 bits, or 24 bytes a row.
    EXPECT_TRUE(same_rect(RECT{1012, 272, 12, 48}, uploads[1].rect));
    // Mirroring reverses the pixels of a row, so the last source byte, 23, comes first with its
    // two 4-bit pixels swapped: 0x12 would go up as 0x21.
    EXPECT_EQ(static_cast<uint8_t>(face.pixels[0][23] << 4 | face.pixels[0][23] >> 4), uploads[1].data[0])
        << "a portrait of mode 0 goes up mirrored";
    for (int i = 2; i <= 4; ++i) {
        EXPECT_EQ(FIELD_TEXT_OPENING, state(0)) << "opening frame " << i;
        frame();
    }
    EXPECT_EQ(FIELD_TEXT_ACTIVE, state(0));
    EXPECT_EQ(1, field_text_get_status(0));

    // Twenty glyphs at two a frame; the prompt code is read at the start of the next frame.
    std::vector<RECT> rects;
    int typing = 0;
    // Status 1 means that text is still being typed. The limit of 50 keeps a window that never
    // reaches its prompt from hanging the test.
    while (field_text_get_status(0) == 1 && typing < 50) {
        frame();
        ++typing;
        for (const Upload &u : uploads) {
            rects.push_back(u.rect);
        }
    }
    // Page one has 22 glyphs: 18 letters, the digit and three more. At two a frame they take 11
    // frames, and one more reads the prompt code.
    EXPECT_EQ(12, typing);
    EXPECT_EQ(2, field_text_get_status(0));

    TempDir work;
    write_file(work / "font.bin", font);
    // The model takes the string as hex text, two digits a byte, so 0x1D is passed as "1d". It
    // gets page one without the prompt code, since the texture is compared before the page is
    // cleared.
    std::string hex;
    for (uint8_t b : page_one) {
        static const char digits[] = "0123456789abcdef";
        hex += digits[b >> 4];
        hex += digits[b & 15];
    }
    const ProgramResult model = run_program("/usr/bin/python3",
                                            {(source_dir() / "tests/field_text/glyph_blit_model.py").string(),
                                             (work / "font.bin").string(), hex, "208", "208", "12", "0", "0",
                                             (work / "model.pgm").string()});
    ASSERT_EQ(0, model.exit_status) << model.err;
    EXPECT_EQ(read_file(work / "model.pgm"), texture_pgm()) << "the text texture after page one";
    const uint8_t *texture = field_text_texture();
    for (int v = 0; v < 96; ++v) {
        for (int u = 0; u < 256; ++u) {
            // Two pixels share a byte, the even one in the low half: pixel (5, 2) is the high half
            // of byte 128 * 2 + 2 = 258. The buffer was zeroed before the opening, so a pixel that
            // is not zero came from this text and must lie in a rectangle that was uploaded.
            if ((texture[128 * v + u / 2] >> (4 * (u % 2)) & 0xF) != 0) {
                ASSERT_TRUE(covered(rects, u, v)) << "pixel " << u << ", " << v << " never went up";
            }
        }
    }

    press(kConfirm);
    EXPECT_EQ(2, window(0).prompt_frame);
    // The frame run by press() is the first of the three, which leaves two to count here.
    const int waiting = frames_while(0, 2);
    EXPECT_EQ(2, waiting) << "the confirmed prompt shows for three frames";
    EXPECT_EQ(0, window(0).line_count) << "the page was cleared";
    frames_while(0, 1);
    EXPECT_EQ(2, field_text_get_status(0)) << "the end of the text waits too";
    press(kConfirm);
    frames_while(0, 2);
    int closing = 0;
    while (state(0) == FIELD_TEXT_CLOSING) {
        frame();
        ++closing;
    }
    EXPECT_EQ(4, closing);
    EXPECT_EQ(-1, field_text_get_status(0));
    // The closed window must also give its portrait slot back.
    EXPECT_EQ(0, field_workspace().portrait_slots);
}

TEST_F(TextWindows, OpeningOverATimedActiveOrClosingWindow) {
    strings({text("TIMED"), text("FIRST"), text("QUEUED")});
    // The timed text takes window 0, so opening window 2 below shows that it ends even when
    // another slot is opened.
    field_show_timed_text(0);
    frame();
    EXPECT_EQ(FIELD_TEXT_TIMED, state(0));
    EXPECT_EQ(-1, field_text_get_status(0));
    field_open_text_window(2, 0, 0, -1);
    EXPECT_EQ(FIELD_TEXT_CLOSED, state(0)) << "any opening ends the timed text at once";

    field_open_text_window_with_string(1, 1, 0, 0, -1);
    for (int i = 0; i < 4; ++i) {
        frame();
    }
    ASSERT_EQ(FIELD_TEXT_ACTIVE, state(1));
    field_open_text_window(1, 1, 0, -1);
    EXPECT_EQ(FIELD_TEXT_OPENING, state(1)) << "an active window is replaced at once";
    // A layout is 32 bytes, 8 for each slot. Slot 1 of layout 1 starts at byte 32 + 8 = 40, and
    // its y is at byte 42.
    EXPECT_EQ(layouts.bytes()[1 * 32 + 1 * 8 + 2], window(1).y) << "from the new layout";

    field_text_close_window(1);
    frame();
    ASSERT_EQ(FIELD_TEXT_CLOSING, state(1));
    field_open_text_window_with_string(2, 1, 0, 0, -1);
    EXPECT_EQ(FIELD_TEXT_CLOSING, state(1)) << "a closing window finishes closing first";
    int frames = 0;
    while (state(1) != FIELD_TEXT_OPENING && frames < 10) {
        frame();
        ++frames;
    }
    // Together with the frame run after the close call this makes four, as many as the closing
    // frames counted in the two-page test. The loop never sees a closed state in between.
    EXPECT_EQ(3, frames) << "the queued opening is applied in the frame the window closed";
    EXPECT_EQ(field_workspace().text_configs[1].text, window(1).text_cursor);
    EXPECT_TRUE(window(1).flags.close_at_end());
}

TEST_F(TextWindows, LayoutsTwoToFourNeverShowAPortrait) {
    const FieldPortrait face = portrait(3);
    std::memcpy(g_field_party_portraits + sizeof face, &face, sizeof face);
    for (int layout = 0; layout < 8; ++layout) {
        // Without the reset, the window and portrait of the layout before would still be there.
        field_text_reset_windows();
        field_open_text_window(0, layout, 0, kPartyPortrait0 | 1);
        const bool shown = layout < 2 || layout > 4;
        EXPECT_EQ(shown, window(0).portrait != nullptr) << "layout " << layout;
    }
}

TEST_F(TextWindows, StatusAtPromptsChoicesAndTheTimedWindow) {
    struct Case {
        const char *name;
        const char *string;
        int32_t status;
    };
    // Status 2 means waiting for the player, 1 typing and 0 finished but still open. A window that
    // is closed gives -1.
    const Case cases[] = {
        {"a page prompt", "AB{02}CD", 2},
        {"a choice", "{07}A{01}{07}B{00}", 2},
        {"typing", "ABCDEFGHIJKLMNOP", 1},
        {"done without closing", "AB{06}", 0},
    };
    for (const Case &c : cases) {
        field_text_reset_windows();
        strings({text(c.string)});
        field_open_text_window(0, 0, 0, -1);
        field_set_text_window_string(0, 0, 0);
        // Four frames open the window and three are left for typing. Two glyphs and a prompt code
        // fit in those, but 16 glyphs need eight frames, so that case is still typing.
        for (int i = 0; i < 7; ++i) {
            frame();
        }
        EXPECT_EQ(c.status, field_text_get_status(0)) << c.name;
    }
    field_show_timed_text(0);
    // The timed text gives the same -1 as a closed window although it is on screen; only the
    // internal state tells them apart.
    EXPECT_EQ(-1, field_text_get_status(0)) << "the timed window";
    int shown = 0;
    while (state(0) == FIELD_TEXT_TIMED && shown < 60) {
        frame();
        ++shown;
    }
    EXPECT_EQ(50, shown);
}

TEST_F(TextWindows, AChoiceWrapsAroundAndKeepsWhatWasChosen) {
    open_with(0, 0, text("{07}ONE{01}{07}TWO{01}{07}SIX{00}"));
    frames_while(0, 1);
    ASSERT_EQ(FIELD_TEXT_FLOW_CHOICE, window(0).flow_code);
    EXPECT_EQ(3, window(0).choice_count);
    pad().device_type = 0;
    pad().repeat_buttons = 0x10;
    frame();
    EXPECT_EQ(2, window(0).choice_index) << "up from the first lands on the last";
    pad().repeat_buttons = 0x40;
    frame();
    EXPECT_EQ(0, window(0).choice_index) << "down from the last lands on the first";
    // Down is still held as a repeat, so this frame moves from 0 to 1, the choice confirmed below.
    frame();
    pad().repeat_buttons = 0;
    pad().device_type = 0xFF;
    press(kConfirm);
    EXPECT_EQ(FIELD_TEXT_FLOW_CHOICE, window(0).flow_code) << "no pad, no input";
    pad().device_type = 0;
    press(kConfirm);
    EXPECT_EQ(1, field_text_get_choice(0));
    EXPECT_EQ(FIELD_TEXT_CLOSING, state(0)) << "the string closes at its end";
    // Three moves and one confirmation. The press made without a pad adds no sound.
    const std::vector<std::pair<uint32_t, uint32_t>> sounds = {{10, 125}, {10, 125}, {10, 125}, {10, 126}};
    EXPECT_EQ(sounds, s_sounds);
}

TEST_F(TextWindows, AFullAreaScrollsOverFourFramesBeforeTypingGoesOn) {
    layouts.set(0, 0, 16, 16, 48, 32).install();  // two lines of four glyphs
    open_with(0, 0, text("ABCDEFGHIJKL"));
    int frames = 0;
    // Eight glyphs fill both lines; the ninth finds no room and starts the scroll.
    while (window(0).scroll_timer == 0 && frames < 20) {
        frame();
        ++frames;
    }
    ASSERT_EQ(16, window(0).scroll_timer);
    std::vector<int> timers;
    std::vector<int> second_line_y;
    for (int i = 0; i < 4; ++i) {
        frame();
        timers.push_back(window(0).scroll_timer);
        int lowest = 0;
        for (const Packet &p : packets) {
            // Picks out the text line sprites. The text texture starts at y 384, which is 128 rows
            // into a page starting at 256, and is 96 rows high, hence 128 to 223.
            if (p.code == 0x65 && p.v >= 128 && p.v < 224) {
                lowest = std::max<int>(lowest, p.y);
            }
        }
        second_line_y.push_back(lowest);
    }
    // The timer starts at the 16 pixels of a line and drops by 4 a frame. Sprites are drawn 16 -
    // timer higher, so 12 gives y 36; at 0 the texture itself has been moved up and the sprites
    // return to 40.
    EXPECT_EQ((std::vector<int>{12, 8, 4, 0}), timers);
    EXPECT_EQ((std::vector<int>{16 + 24 - 4, 16 + 24 - 8, 16 + 24 - 12, 16 + 24}), second_line_y)
        << "the lines move up by 4 pixels a frame, and are back in place once copied";
    frame();
    // One frame types two glyphs of 12 pixels, leaving 24 of the line's 48.
    EXPECT_EQ(48 - 24, window(0).remaining_width) << "typing resumes on the last line";
}

TEST_F(TextWindows, UpdateModeOneOnlyDraws) {
    strings({text("ABCD{02}")});
    field_open_text_window_with_string(0, 0, 0, 0, -1);
    for (int i = 0; i < 4; ++i) {
        frame(1);
    }
    EXPECT_EQ(FIELD_TEXT_ACTIVE, state(0)) << "the opening animation advances";
    frame(1);
    EXPECT_FALSE(packets.empty());
    EXPECT_EQ(window(0).width, window(0).remaining_width) << "nothing typed";
    frames_while(0, 1);
    // The button is set directly, so that the only frame that could read it is the draw-only one
    // below.
    pad().pressed_buttons = kConfirm;
    frame(1);
    // Two is the value that the two-page test sees right after a confirmed prompt.
    EXPECT_NE(2, window(0).prompt_frame) << "no input read";
}

TEST_F(TextWindows, AnUnevenHeightReservesALineItDoesNotDraw) {
    layouts.set(0, 0, 16, 16, 64, 40).install();
    open_with(0, 0, text("A"));
    // A height of 40 is two and a half lines of 16 pixels, rounded up to three in the texture.
    // They lie side by side, 3 * 64 = 192, so the region's end stays on row 0.
    EXPECT_EQ(192, window(0).region_end_u) << "three lines of 64 pixels";
    EXPECT_EQ(0, window(0).region_end_v);
    frame();
    int lines = 0;
    for (const Packet &p : packets) {
        lines += p.code == 0x65 && p.v >= 128 && p.v < 224 ? 1 : 0;
    }
    EXPECT_EQ(2, lines);
}

TEST_F(TextWindows, BadSlotsStringsLayoutsAndPortraitsDoNothing) {
    strings({text("A")});
    struct Case {
        const char *name;
        void (*call)();
        int32_t code;
    };
    const Case cases[] = {
        {"slot 4", [] { field_open_text_window(4, 0, 0, -1); }, kFieldTextBadSlot},
        {"string past the table", [] { field_open_text_window_with_string(1, 0, 0, 0, -1); }, kFieldTextBadString},
        {"negative string", [] { field_show_timed_text(-1); }, kFieldTextBadString},
        {"slot of a string", [] { field_set_text_window_string(9, 0, 0); }, kFieldTextBadSlot},
        {"close slot 7", [] { field_close_text_window(7); }, kFieldTextBadSlot},
        {"layout 16", [] { field_open_text_window(0, 16, 0, -1); }, kFieldTextBadLayout},
    };
    for (const Case &c : cases) {
        // Cleared for each case, so that the report of the case before cannot satisfy the checks.
        g_game_diagnostic_status = g_game_diagnostic_code = 0;
        // The whole workspace is copied, so a refused call that changed another window or a shared
        // field would show too.
        const FieldWorkspace before = field_workspace();
        c.call();
        EXPECT_EQ(0, std::memcmp(&before, &field_workspace(), sizeof before)) << c.name;
        EXPECT_EQ(0x8001, g_game_diagnostic_status) << c.name;
        EXPECT_EQ(c.code, g_game_diagnostic_code) << c.name;
    }
    field_open_text_window(0, 0, 0, kPartyPortrait0 | 3);
    EXPECT_EQ(nullptr, window(0).portrait) << "the party has three portraits";
    // The last case left the bad layout code here, so this value can only come from the call
    // above.
    EXPECT_EQ(kFieldTextBadPortrait, g_game_diagnostic_code);
}

}  // namespace
}  // namespace kesh::test
