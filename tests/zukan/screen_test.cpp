// The encyclopedia screen over the synthetic image and pages: its run inside the game coroutine from the list
// to a page, a related page and back, the map texture put back on leaving, the list's keys and scrolling,
// pages refused, what its list and page frames draw, and a page's translated lines drawn with remaster text on.
#include "game/src/overlays/zukan/zukan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/src/overlays/field/records/saved_game.h"
#include "game/src/overlays/field/ui/field_input.h"
#include "game/src/overlays/field/ui/shared_text.h"
#include "game/src/overlays/field/ui/sprite_digits.h"
#include "psrt/gpu.h"
#include "src/core/game_loop.h"
#include "src/field/map_decoder.h"
#include "src/remaster/remaster.h"
#include "tests/support/card_field_services.h"
#include "tests/support/carda_pet_fakes.h"
#include "tests/support/frame_reader.h"
#include "tests/support/hd_archives.h"
#include "tests/support/instant_time.h"
#include "tests/support/menu_neighbours.h"
#include "tests/support/recording_renderer.h"
#include "tests/support/translation_fixture.h"
#include "tests/support/zukan_image.h"

namespace {

using kesh::test::DiscResources;
using kesh::test::kZukanPageBase;
using kesh::test::RecordingRenderer;

class InstantTime : public ::testing::Environment {
public:
    void SetUp() override { kesh::test::use_instant_time(); }
};
[[maybe_unused]] ::testing::Environment *const s_instant_time = ::testing::AddGlobalTestEnvironment(new InstantTime);

kesh::test::MenuNeighbours &fakes() { return kesh::test::menu_neighbours(); }
kesh::test::FieldServices &field() { return kesh::test::FieldServices::get(); }
DiscResources &disc() { return DiscResources::get(); }

constexpr uint32_t kCircle = PAD_BTN_CIRCLE;
constexpr uint32_t kCross = PAD_BTN_CROSS;

RenderContext *s_buffers = nullptr;
int32_t s_category = 0;
bool s_returned = false;

int zukan_step() {
    zukan_run(s_buffers, s_category);
    s_returned = true;
    return 1;
}

// What each submitted frame showed.
struct Shown {
    int32_t view, transition, shown_resource;
};
std::vector<Shown> s_shown;
void note_frame(const OT_TYPE *) { s_shown.push_back({g_zukan_view_mode, g_zukan_transition_state, zukan_shown_resource()}); }

void set_map_texture_word(uint32_t word) {
    std::memset(&kesh_native_field_map_header, 0, sizeof kesh_native_field_map_header);
    std::memcpy(reinterpret_cast<uint8_t *>(&kesh_native_field_map_header) + 12, &word, sizeof word);
}

class ZukanScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        kesh::test::reset_menu_neighbours();
        fakes().renderer = &renderer_;
        disc().reset();
        kesh::test::load_zukan_unit(image_);
        std::memset(static_cast<void *>(&kesh_saved_game_record()), 0, sizeof(SavedGameLayout));
        write_ui_texts();
        // Every page of the first categories, page 1's next page being page 5 and its previous page 9.
        for (int32_t page = 1; page <= 40; ++page) {
            const uint16_t previous = page == 1 ? 9 : 0;
            const uint16_t next = page == 1 ? 5 : 0;
            disc().resources[page + kZukanPageBase] = kesh::test::zukan_page_bytes(kesh::test::zukan_page(page, previous, next));
        }
        disc().resources[1507] = kesh::test::zukan_map_texture(4, 3);
        set_map_texture_word(0);
        s_shown.clear();
    }

    // The field's UI texts: entry 14, the row of an entry not yet unlocked, reads "???".
    static void write_ui_texts() {
        std::memset(g_field_ui_text_table, 0, kFieldUiTextTableBytes);
        constexpr uint16_t kAt = 64;
        g_field_ui_text_table[2 * 14] = kAt;
        std::memcpy(g_field_ui_text_table + kAt, "???", 4);
    }

    bool run(int32_t category, int steps = 400) {
        s_buffers = buffers_.get();
        s_category = category;
        s_returned = false;
        fakes().on_frame = note_frame;
        kesh_native_game_loop_reset_for_test();
        for (int i = 0; i < steps; ++i) {
            if (kesh_native_game_loop_step(zukan_step) != 0) {
                return s_returned;
            }
        }
        return false;
    }

    // The screen opened as zukan_run opens it, its fade in done.
    void open(int32_t category = 0) {
        g_zukan_render_buffers = buffers_.get();
        buffers_[0].frame_parity = 0;
        buffers_[1].frame_parity = 1;
        g_zukan_exit_requested = 0;
        zukan_initialize_state(work_.get(), category);
        g_zukan_screen_fade_target.steps_remaining = 0;
        field().clear();
        disc().reads.clear();
    }
    void press(uint32_t buttons) {
        g_pad_input = static_cast<int32_t>(buttons);
        zukan_handle_input();
    }
    // One frame with no key into the first buffer; what reached the renderer.
    std::vector<kesh::test::DrawnPrimitive> frame() {
        g_pad_input = 0;
        RenderContext &f = buffers_[0];
        ClearOTagR(f.ot, RenderContext::kOrderingTableEntries);
        f.prim_cursor = f.packets_begin();
        zukan_update_frame(&f);
        return kesh::test::read_frame(&f.ot[RenderContext::kOrderingTableEntries - 1]);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            frame();
        }
    }
    std::vector<int> sounds() const {
        std::vector<int> ids;
        for (const kesh::test::FieldServiceCall &c : field().of("sound")) {
            ids.push_back(c.a);
        }
        return ids;
    }

    kesh::test::ZukanImage image_;
    RecordingRenderer renderer_;
    std::unique_ptr<RenderContext[]> buffers_ = std::make_unique<RenderContext[]>(2);
    std::unique_ptr<uint8_t[]> work_ = std::make_unique<uint8_t[]>(kZukanWorkBufferSize);
};

const RecordingRenderer::Load *load_at(const RecordingRenderer &r, int x, int y) {
    for (const RecordingRenderer::Load &load : r.loads()) {
        if (load.rect.x == x && load.rect.y == y) {
            return &load;
        }
    }
    return nullptr;
}

// The first frame from `from` on that shows `view` with no transition left, or -1.
int first_settled(int from, int32_t view) {
    for (int i = from; i < static_cast<int>(s_shown.size()); ++i) {
        if (s_shown[i].view == view && s_shown[i].transition == ZUKAN_TRANSITION_NONE) {
            return i;
        }
    }
    return -1;
}

TEST_F(ZukanScreenTest, InsideTheGameLoopAPageIsShownTurnedToItsNextPageAndLeft) {
    struct Case {
        uint32_t map_word;
        bool restored;
    } cases[] = {{0x40200, true}, {0x401FF, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.map_word);
        kesh::test::reset_menu_neighbours();
        fakes().renderer = &renderer_;
        renderer_.take();
        renderer_.keep_loads(true);
        disc().reads.clear();
        s_shown.clear();
        set_map_texture_word(c.map_word);
        // The fade in's first five frames (a key then is not taken), the page, the next page, back to the list.
        kesh::test::load_zukan_unit(image_);  // leaving put the map texture over the archive
        std::vector<int32_t> pads(5, static_cast<int32_t>(kCross));
        pads.push_back(static_cast<int32_t>(kCross));
        pads.insert(pads.end(), 16, 0);
        pads.push_back(static_cast<int32_t>(PAD_BTN_RIGHT));
        pads.insert(pads.end(), 16, 0);
        pads.push_back(static_cast<int32_t>(kCircle));
        pads.insert(pads.end(), 16, 0);
        pads.push_back(static_cast<int32_t>(PAD_BTN_START));
        for (int32_t p : pads) {
            field().feed_pad({p});
        }
        ASSERT_TRUE(run(0));

        // Page 1 read on confirming row 0, then page 5, its next page, with the selection left on row 0.
        std::vector<int32_t> reads = {1 + kZukanPageBase, 5 + kZukanPageBase};
        if (c.restored) {
            reads.push_back(1507);
        }
        EXPECT_EQ(reads, disc().reads);
        EXPECT_EQ(0, g_zukan_selected_entry);
        EXPECT_EQ(kZukanListView, g_zukan_view_mode);
        EXPECT_EQ((std::vector<int>{126, 125, 126}), sounds());
        // The page shows after 8 frames of fading out, and is settled 8 frames later.
        ASSERT_EQ(pads.size() - 1, s_shown.size());
        const int pressed = 5;
        EXPECT_EQ(ZUKAN_TRANSITION_TO_PAGE, s_shown[pressed].transition);
        EXPECT_EQ(kZukanListView, s_shown[pressed + 7].view);
        EXPECT_EQ(kZukanPageView, s_shown[pressed + 8].view);
        EXPECT_EQ(1 + kZukanPageBase, s_shown[pressed + 8].shown_resource);
        EXPECT_EQ(pressed + 16, first_settled(pressed + 1, kZukanPageView));
        EXPECT_EQ(5 + kZukanPageBase, s_shown[pressed + 17 + 8].shown_resource);
        EXPECT_EQ(pressed + 34 + 16, first_settled(pressed + 35, kZukanListView));
        // Each frame waits two blanks after the first wait of one, and the last frame is not submitted.
        ASSERT_FALSE(fakes().waits.empty());
        EXPECT_EQ(0, fakes().waits.front());
        EXPECT_EQ(std::vector<int>(pads.size(), 2), std::vector<int>(fakes().waits.begin() + 1, fakes().waits.end()));
        EXPECT_EQ(std::vector<int>(pads.size(), 2), fakes().intervals);
        ASSERT_FALSE(fakes().labels.empty());
        EXPECT_EQ("ZUKAN", fakes().labels.front().name);
        EXPECT_EQ(1u, field().of("text_windows_reset").size());

        // The UI images, the pages' pictures and, for a map whose texture reaches it, the map texture back.
        EXPECT_TRUE(load_at(renderer_, 320, 0));
        EXPECT_TRUE(load_at(renderer_, 896, 256));
        EXPECT_TRUE(load_at(renderer_, 0, 494));
        const RecordingRenderer::Load *last = renderer_.loads().empty() ? nullptr : &renderer_.loads().back();
        ASSERT_TRUE(last);
        EXPECT_EQ(c.restored, last->rect.x == 832 && last->rect.y == 256 && last->rect.w == 4 && last->rect.h == 3);
        if (c.restored) {
            EXPECT_EQ(0x4000 | 0x8000, last->words[0] | 0x8000);
        }
    }
}

TEST_F(ZukanScreenTest, TheListsKeysMoveRoundItAndJumpUpToEightRows) {
    struct Case {
        int32_t from;
        uint32_t key;
        int32_t to;
        int32_t rewritten;  // the pad word after the key
    } cases[] = {
        {0, PAD_BTN_DOWN, 1, PAD_BTN_DOWN},  {9, PAD_BTN_RIGHT, 0, PAD_BTN_RIGHT}, {0, PAD_BTN_UP, 9, PAD_BTN_UP},
        {0, PAD_BTN_LEFT, 9, PAD_BTN_LEFT},  {0, PAD_BTN_R1, 8, PAD_BTN_DOWN},     {1, PAD_BTN_R1, 9, PAD_BTN_DOWN},
        {8, PAD_BTN_R1, 9, PAD_BTN_DOWN},    {9, PAD_BTN_R1, 0, PAD_BTN_DOWN},     {5, PAD_BTN_L1, 0, PAD_BTN_UP},
        {0, PAD_BTN_L1, 9, PAD_BTN_UP},      {9, PAD_BTN_L1, 1, PAD_BTN_UP},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << c.from << " key " << std::hex << c.key);
        open(0);
        g_zukan_selected_entry = c.from;
        press(c.key);
        EXPECT_EQ(c.to, g_zukan_selected_entry);
        EXPECT_EQ(c.rewritten, g_pad_input);
        EXPECT_EQ((std::vector<int>{125}), sounds());
    }
}

TEST_F(ZukanScreenTest, TheListScrollsToTheSelectionInFourSteps) {
    open(0);
    press(PAD_BTN_UP);  // round to the last row, below the seven the viewport shows under the first
    ASSERT_EQ(9, g_zukan_selected_entry);
    EXPECT_EQ(9 * 16 - 112, g_zukan_scroll_target_y);
    ASSERT_EQ(4, g_zukan_scroll_steps);
    g_zukan_scroll_target_y = 35;  // a distance the steps do not divide
    std::vector<int32_t> ys;
    for (int i = 0; i < 5; ++i) {
        frame();
        ys.push_back(g_zukan_scroll_y);
    }
    // A quarter of what is left, then a third, a half and the rest.
    EXPECT_EQ((std::vector<int32_t>{8, 17, 26, 35, 35}), ys);
    // Back to the first row, above the viewport: the target is its top.
    press(PAD_BTN_DOWN);
    EXPECT_EQ(0, g_zukan_scroll_target_y);
    // Within the viewport the target stays.
    g_zukan_scroll_y = g_zukan_scroll_target_y = 0;
    g_zukan_scroll_steps = 0;
    press(PAD_BTN_DOWN);
    EXPECT_EQ(0, g_zukan_scroll_target_y);
    EXPECT_EQ(0, g_zukan_scroll_steps);
}

TEST_F(ZukanScreenTest, KeysWaitForTheFadeAndTheTransitions) {
    open(0);
    g_zukan_screen_fade_target.steps_remaining = 6;
    press(PAD_BTN_DOWN);
    press(kCircle);
    EXPECT_EQ(0, g_zukan_selected_entry);
    EXPECT_EQ(0, g_zukan_exit_requested);
    g_zukan_screen_fade_target.steps_remaining = 0;
    g_zukan_transition_state = ZUKAN_TRANSITION_NEXT_IN;
    press(PAD_BTN_DOWN);
    EXPECT_EQ(0, g_zukan_selected_entry);
    // START leaves whatever the screen is doing; circle leaves the settled list.
    press(PAD_BTN_START);
    EXPECT_EQ(1, g_zukan_exit_requested);
    open(0);
    press(kCircle);
    EXPECT_EQ(1, g_zukan_exit_requested);
    EXPECT_TRUE(sounds().empty());
}

TEST_F(ZukanScreenTest, APageTurnGoesToTheNextRowWithAPageOrToTheRelatedPage) {
    open(0);
    g_zukan_selected_entry = 2;
    press(kCross);
    frames(16);
    ASSERT_EQ(kZukanPageView, g_zukan_view_mode);
    ASSERT_EQ(3 + kZukanPageBase, zukan_shown_resource());
    // Row 3 has no page: R1 goes on to row 4, and the list follows.
    press(PAD_BTN_R1);
    EXPECT_EQ(4, g_zukan_selected_entry);
    EXPECT_EQ(ZUKAN_TRANSITION_NEXT, g_zukan_transition_state);
    frames(16);
    EXPECT_EQ(5 + kZukanPageBase, zukan_shown_resource());
    EXPECT_EQ(4, g_zukan_displayed_entry);
    // Left with no previous page goes back a row with a page; L1 the same.
    press(PAD_BTN_LEFT);
    EXPECT_EQ(2, g_zukan_selected_entry);
    EXPECT_EQ(ZUKAN_TRANSITION_PREVIOUS, g_zukan_transition_state);
    frames(16);
    EXPECT_EQ(3 + kZukanPageBase, zukan_shown_resource());
    // Row 0's page names page 9 as its previous one: left turns to it, the selection stays.
    g_zukan_selected_entry = 1;
    press(PAD_BTN_L1);
    frames(16);
    EXPECT_EQ(1 + kZukanPageBase, zukan_shown_resource());
    press(PAD_BTN_LEFT);
    EXPECT_EQ(0, g_zukan_selected_entry);
    frames(16);
    EXPECT_EQ(9 + kZukanPageBase, zukan_shown_resource());
    EXPECT_EQ(0, g_zukan_next_resource_id);  // page 9 names no related pages
    EXPECT_EQ((std::vector<int>{126, 125, 125, 125, 125}), sounds());
}

TEST_F(ZukanScreenTest, ARowWithoutAPageOrAPageThatDoesNotHoldTogetherStaysOnTheList) {
    struct Case {
        const char *name;
        int32_t row;
        kesh::test::Bytes page;  // row 0's page as the disc holds it; empty: as written
        std::vector<int> sounds;
        const char *line;
    };
    kesh::test::Bytes spoiled = kesh::test::zukan_page_bytes(kesh::test::zukan_page(1));
    const uint32_t past = static_cast<uint32_t>(spoiled.size()) + 4;
    std::memcpy(spoiled.data() + kesh::test::kZukanPageImageField, &past, sizeof past);
    const kesh::test::Bytes too_large(kZukanResourceBufferSize + 1, 0);
    const Case cases[] = {
        {"no page", 3, {}, {120}, nullptr},
        {"a picture past its end", 0, spoiled, {126, 120}, "Encyclopedia page 3069 is not shown: its picture"},
        {"larger than the resource buffer", 0, too_large, {120}, "Encyclopedia page 3069 is not shown: it cannot be read"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.page.empty()) {
            disc().resources[1 + kZukanPageBase] = c.page;
        }
        open(0);
        g_zukan_selected_entry = c.row;
        testing::internal::CaptureStderr();
        press(kCross);
        frames(16);
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(kZukanListView, g_zukan_view_mode);
        EXPECT_EQ(ZUKAN_TRANSITION_NONE, g_zukan_transition_state);
        EXPECT_EQ(0, zukan_shown_resource());
        EXPECT_EQ(c.sounds, sounds());
        if (c.line != nullptr) {
            EXPECT_NE(std::string::npos, log.find(c.line)) << log;
        }
    }
}

TEST_F(ZukanScreenTest, TheListFrameDrawsTheTitleRowsHighlightAndChrome) {
    open(0);
    g_zukan_selected_entry = 2;
    const std::vector<kesh::test::DrawnPrimitive> drawn = frame();
    const auto texts = field().of("text");
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ("C0", texts.front().text);
    EXPECT_EQ(10, texts.front().a);
    EXPECT_EQ(160, texts.front().b);
    EXPECT_EQ(34, texts.front().c);
    EXPECT_EQ(kFieldTextCentred, texts.front().d);
    std::vector<std::string> rows;
    for (size_t i = 1; i < texts.size(); ++i) {
        rows.push_back(texts[i].text + "@" + std::to_string(texts[i].b) + "," + std::to_string(texts[i].c));
    }
    // Eight rows and the one partly under the viewport's foot, row 3 not yet unlocked.
    EXPECT_EQ((std::vector<std::string>{"E0@102,0", "E1@102,16", "E2@102,32", "???@102,48", "E4@102,64",
                                        "E5@102,80", "E6@102,96", "E7@102,112"}),
              rows);
    const auto numbers = field().of("wide_number");
    ASSERT_EQ(8u, numbers.size());
    EXPECT_EQ("1", numbers.front().text);
    EXPECT_EQ(0, numbers.front().b);
    // The highlight under row 2, the down mark, and the 21 UI sprites, the first four dimmed in the list.
    const auto tiles = kesh::test::with_code(drawn, 0x62);
    ASSERT_FALSE(tiles.empty());
    const auto highlight = std::find_if(tiles.begin(), tiles.end(), [](const auto &t) { return t.w == 184; });
    ASSERT_NE(tiles.end(), highlight);
    EXPECT_EQ(32, highlight->y);
    EXPECT_EQ(1u, kesh::test::with_code(drawn, 0x22).size());  // the down mark; nothing above
    const auto sprites = kesh::test::with_code(drawn, 0x64);
    ASSERT_EQ(kZukanUiSprites, sprites.size());
    int dimmed = 0;
    for (const auto &s : sprites) {
        dimmed += s.r == 0x30 ? 1 : 0;
    }
    EXPECT_EQ(4, dimmed);
}

TEST_F(ZukanScreenTest, ThePageFrameDrawsItsLinesPictureAndCounter) {
    open(0);
    press(kCross);
    frames(16);
    ASSERT_EQ(kZukanPageView, g_zukan_view_mode);
    field().clear();
    const std::vector<kesh::test::DrawnPrimitive> drawn = frame();
    const auto texts = field().of("text");
    ASSERT_EQ(12u, texts.size());
    EXPECT_EQ("P1.0", texts[0].text);
    EXPECT_EQ(48, texts[0].b);
    EXPECT_EQ(26, texts[0].c);
    EXPECT_EQ("P1.1", texts[1].text);  // its two leading blanks move it right
    EXPECT_EQ(72, texts[1].b);
    EXPECT_EQ(39, texts[1].c);
    EXPECT_EQ(26 + 13 * 11, texts[11].c);
    // The picture's two sprites on the 8-bit picture's palette row, after the chrome's own.
    const auto sprites = kesh::test::with_code(drawn, 0x64);
    ASSERT_EQ(kZukanUiSprites + 2, sprites.size());
    int pictured = 0;
    for (const auto &s : sprites) {
        if (s.x == 40 && s.y == 30 && s.w == 32) {
            ++pictured;
            EXPECT_EQ(494 << 6, s.palette);
        }
    }
    EXPECT_EQ(1, pictured);
    // The counter: the slash, the entry shown and the count.
    const auto glyphs = field().of("sprite_glyph");
    ASSERT_EQ(1u, glyphs.size());
    EXPECT_EQ(kFieldSpriteGlyphSlash, glyphs[0].a);
    const auto numbers = field().of("sprite_number");
    ASSERT_EQ(2u, numbers.size());
    EXPECT_EQ(1, numbers[0].a);
    EXPECT_EQ(238, numbers[0].c);
    EXPECT_EQ(10, numbers[1].a);
    EXPECT_EQ(270, numbers[1].c);
}

// The screen over a remastered edition with remaster text supported, the disc naming pages 1 and 2 by their
// page files, and the English archive translating page 1 only. The pages keep the disc's pictures.
class ZukanTranslatedPageTest : public ZukanScreenTest {
protected:
    void SetUp() override {
        ZukanScreenTest::SetUp();
        edition_.emplace(root_);
        kesh_native_remaster_set_switch(KESH_REMASTER_SWITCH_ENCYCLOPEDIA, 0);
        disc().names[1 + kZukanPageBase] = "ZUKAN/JT0001.BIN";
        disc().names[2 + kZukanPageBase] = "ZUKAN/JT0002.BIN";
        std::string text;  // twelve words of four letters
        for (char c = 'A'; c <= 'L'; ++c) {
            text += (text.empty() ? "" : " ") + std::string(4, c);
        }
        edition_->write("text/EN_US.psb.m", kesh::test::translation_archive({{"jt", {{"jt0001.mes", text}}}}));
    }
    void TearDown() override {
        edition_.reset();
        ZukanScreenTest::TearDown();
    }

    // The texts the page frame of row `row` draws, each with where it starts.
    std::vector<std::string> page_texts(int32_t row) {
        open(0);
        g_zukan_selected_entry = row;
        press(kCross);
        frames(16);
        EXPECT_EQ(kZukanPageView, g_zukan_view_mode);
        field().clear();
        frame();
        std::vector<std::string> texts;
        for (const kesh::test::FieldServiceCall &t : field().of("text")) {
            texts.push_back(t.text + "@" + std::to_string(t.b) + "," + std::to_string(t.c));
        }
        return texts;
    }

    kesh::test::TempDir root_;
    std::optional<kesh::test::RemasterTextEdition> edition_;
};

// Twelve lines at the page's rows: the given texts, each at its x, then empty lines at the text's left.
std::vector<std::string> page_lines(const std::vector<std::pair<std::string, int>> &lines) {
    std::vector<std::string> out;
    for (size_t row = 0; row < 12; ++row) {
        const bool given = row < lines.size();
        out.push_back((given ? lines[row].first : "") + "@" + std::to_string(given ? lines[row].second : 48) + "," +
                      std::to_string(26 + 13 * row));
    }
    return out;
}

TEST_F(ZukanTranslatedPageTest, AShownPageDrawsItsTranslationRowForRowOrElseTheDiscsLines) {
    // Page 1's picture lies over columns 40 to 87 of rows 0 to 2: the translation starts those rows four
    // blanks in, past the picture, and takes three words to a row there and below.
    const std::vector<std::string> translated = page_lines(
        {{"AAAA BBBB CCCC", 96}, {"DDDD EEEE FFFF", 96}, {"GGGG HHHH IIII", 96}, {"JJJJ KKKK LLLL", 48}});
    const auto disc_lines = [](int page) {
        std::vector<std::pair<std::string, int>> lines;
        for (int i = 0; i < 12; ++i) {
            lines.emplace_back("P" + std::to_string(page) + "." + std::to_string(i), i == 1 ? 72 : 48);
        }
        return page_lines(lines);
    };
    struct Case {
        const char *what;
        int language;
        int32_t row;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"translated", KESH_REMASTER_TEXT_ENGLISH, 0, translated},
        {"a page the archive does not translate", KESH_REMASTER_TEXT_ENGLISH, 1, disc_lines(2)},
        {"text off", 0, 0, disc_lines(1)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.language != 0) {
            ASSERT_TRUE(edition_->use(c.language));
        } else {
            kesh_native_remaster_set_text(0);
        }
        EXPECT_EQ(c.expected, page_texts(c.row));
    }
}

TEST_F(ZukanScreenTest, OpeningALandCategoryCopiesTheLandsIntoTheEncyclopediaBits) {
    reinterpret_cast<uint8_t *>(&kesh_saved_game_record().lands[4])[0] = 2;
    open(1);
    EXPECT_NE(0u, g_saved_encyclopedia_bits[(512 + 4) / 32] & 1u << ((512 + 4) % 32));
    EXPECT_EQ(1, g_zukan_category);
    EXPECT_EQ(10, g_zukan_entry_count);
}

}  // namespace
