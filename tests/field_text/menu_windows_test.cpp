// The window frames with their pieces and background, the scroll arrows, the frame image's upload, and the
// window elements' life: claimed, growing open, scrolling with the pad, blinking, shrinking shut and free.
#include "game/src/main/field_loop.h"
#include "game/src/overlays/field/runtime/field_runtime.h"
#include "game/src/overlays/field/ui/field_input.h"
#include "game/src/overlays/field/ui/menu_windows.h"
#include "psrt/gpu.h"
#include "tests/field_text/text_fixture.h"
#include "src/remaster/hd_field_art.h"
#include "src/remaster/hd_pictures.h"
#include "src/remaster/remaster.h"
#include "tests/support/frame_reader.h"
#include "tests/support/hd_screen_art_folder.h"
#include "tests/support/recording_hd_renderer.h"
#include "tests/support/recording_renderer.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tesk_driver_recorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kesh::test {
namespace {

// The GPU command bytes the tests filter packets by. In the rectangle group 0x60, bit 2 means
// textured and bit 1 semi-transparent, so 0x64 is an opaque sprite and 0x62 a flat blended
// rectangle, both of free size.
constexpr uint8_t kSprite = 0x64;
constexpr uint8_t kSemiTransparentTile = 0x62;

// The sprites of a frame of that size: four corners and the edges in pieces of 16.
int frame_sprites(int w, int h) {
    // A corner covers 8 pixels of a side's length, so only length - 8 is left for the edge, cut
    // into 16s and rounded up. A length of 30 leaves 22, which makes two pieces of 16 and 6; a
    // length of 8 leaves none.
    const auto pieces = [](int length) { return length > 8 ? (length - 8 + 15) / 16 : 0; };
    // The edges come in pairs, top with bottom and left with right. A frame of 24x40 has 4 + 2 * 1
    // + 2 * 2 = 10 sprites.
    return 4 + 2 * pieces(w) + 2 * pieces(h);
}

std::vector<DrawnPrimitive> sprites_of(const std::vector<DrawnPrimitive> &frame) { return with_code(frame, kSprite); }

// Draws a single frame or arrow into an ordering table of one entry, so the packets can be read
// back from that entry in the order the GPU would process them.
class MenuFrame : public TextWindowsTest {
protected:
    // Tests also call this by hand between cases, to return to style 0 and an empty table; it
    // therefore has to bear being run several times within one test.
    void SetUp() override {
        TextWindowsTest::SetUp();
        g_field_menu_frame_style = 0;
        ClearOTagR(&entry_, 1);
    }
    std::vector<DrawnPrimitive> draw(int x, int y, int w, int h, int bright = 0) {
        // Packets go to the start of the first buffer on each call and overwrite those of the call
        // before, so the entry must be cleared before a second draw or it would still link to
        // reused memory.
        auto *area = static_cast<uint8_t *>(field_workspace().primitive_buffers[0]);
        field_draw_menu_frame(area, &entry_, x, y, w, h, 0, bright);
        return read_frame(&entry_);
    }
    OT_TYPE entry_{};
};

// The frame straddles its rectangle by 4 pixels: the top edge lies at y - 4 and runs from x + 4 to
// x + w - 4, between the corners.
TEST_F(MenuFrame, EdgesComeInPiecesOfSixteenAndSmallFramesHaveOnlyCorners) {
    struct Case {
        int w, h;
        std::vector<int> across, down;  // the top edge's pieces, the left edge's
    };
    // The sizes cover an exact multiple of 16 (24 - 8 = 16), a remainder (30 - 8 = 22, so 16 and
    // 6), an edge shorter than one piece (20 - 8 = 12) and sides that are all corner (8).
    const Case cases[] = {
        {24, 40, {16}, {16, 16}},
        {30, 20, {16, 6}, {12}},
        {8, 8, {}, {}},
        {8, 30, {}, {16, 6}},
    };
    for (const Case &c : cases) {
        SetUp();
        const std::vector<DrawnPrimitive> sprites = sprites_of(draw(100, 50, c.w, c.h));
        ASSERT_EQ(static_cast<size_t>(frame_sprites(c.w, c.h)), sprites.size()) << c.w << "x" << c.h;
        std::vector<int> across, down;
        for (const DrawnPrimitive &s : sprites) {
            // The bounds keep the corners out. With w = 24 the top edge may start from x 104 up to
            // 119, while the corners start at 96 and 120. The bottom edge drops out by its y.
            if (s.y == 50 - 4 && s.x >= 104 && s.x < 100 + c.w - 4) across.push_back(s.w);
            if (s.x == 100 - 4 && s.y >= 54 && s.y < 50 + c.h - 4) down.push_back(s.h);
        }
        // The order of the pieces in the list depends on how they were linked, so they are sorted
        // longest first to match the expected lists.
        std::sort(across.begin(), across.end(), std::greater<>());
        std::sort(down.begin(), down.end(), std::greater<>());
        EXPECT_EQ(c.across, across) << c.w << "x" << c.h;
        EXPECT_EQ(c.down, down) << c.w << "x" << c.h;
    }
}

TEST_F(MenuFrame, TheBackgroundDarkensBehindTheFrameOrBrightensForAModalWindow) {
    for (int bright : {0, 1}) {
        SetUp();
        const std::vector<DrawnPrimitive> frame = draw(40, 30, 64, 48, bright);
        const std::vector<DrawnPrimitive> tiles = with_code(frame, kSemiTransparentTile);
        // Unlike the edges, the background is one tile over the exact rectangle, without the 4
        // pixels the frame reaches outside it.
        ASSERT_EQ(1u, tiles.size());
        EXPECT_EQ(40, tiles[0].x);
        EXPECT_EQ(30, tiles[0].y);
        EXPECT_EQ(64, tiles[0].w);
        EXPECT_EQ(48, tiles[0].h);
        // The tile's brightness is the only thing the last argument is seen to change here: 160
        // when it is set, 48 when it is 0.
        EXPECT_EQ(bright != 0 ? 160 : 48, tiles[0].r);
        // The texture page processed first: page (256, 256), background minus foreground.
        const auto *first = reinterpret_cast<const DR_TPAGE *>(entry_.tag);
        // Packets are linked at the head of the entry, so its tag points to the one processed
        // first. In 0x54 the low four bits give 4 * 64 = 256 for x, bit 4 gives 256 for y, and
        // bits 5 and 6 hold 2, the subtracting blend.
        EXPECT_EQ(0xE1000054u, first->code[0]);
    }
    // The corners' place in the image follows the style.
    SetUp();
    // The style is an offset in pixels into the image. The picture lies at VRAM x 272 in a page
    // that begins at 256, four pixels to a word, so it starts at u 64. Style 32 moves the left
    // corners to 64 + 32 = 96, and the right ones 24 further on, to 120.
    g_field_menu_frame_style = 32;
    const std::vector<DrawnPrimitive> sprites = sprites_of(draw(40, 30, 8, 8));
    ASSERT_EQ(4u, sprites.size());
    for (const DrawnPrimitive &s : sprites) {
        // The two palettes lie in rows 499 and 500 from x 256, so row 500 is the second one.
        EXPECT_EQ(GetClut(256, 500), s.palette) << "any style but 0 takes the second palette";
        // The third word of a sprite packs u in its low byte, then v, then the palette.
        const uint32_t u = s.words[2] & 0xFF;
        EXPECT_TRUE(u == 96 || u == 120) << u;
    }
}

TEST_F(MenuFrame, AnArrowIsOneSpriteOfTheImageAfterItsTexturePage) {
    auto *area = static_cast<uint8_t *>(field_workspace().primitive_buffers[0]);
    uint8_t *next = field_draw_menu_scroll_arrow(area, &entry_, 276, 130, 0);
    // The returned cursor is where the next packet will be written, so it must move by exactly the
    // two packets used here.
    EXPECT_EQ(area + sizeof(SPRT) + sizeof(DR_TPAGE), next);
    const std::vector<DrawnPrimitive> frame = read_frame(&entry_);
    const std::vector<DrawnPrimitive> sprites = sprites_of(frame);
    ASSERT_EQ(1u, sprites.size());
    // The given point is the arrow's centre: an 8x16 sprite around (276, 130) starts at (276 - 4,
    // 130 - 8) = (272, 122).
    EXPECT_EQ(272, sprites[0].x);
    EXPECT_EQ(122, sprites[0].y);
    EXPECT_EQ(8, sprites[0].w);
    EXPECT_EQ(16, sprites[0].h);
    EXPECT_EQ(80u, sprites[0].words[2] & 0xFF) << "the down arrow's u";
    // The same page as the frame's, (256, 256), but with the blend bits at 0, since an opaque
    // sprite does not need the subtracting mode.
    EXPECT_EQ(0xE1000014u, reinterpret_cast<const DR_TPAGE *>(entry_.tag)->code[0]) << "its page, processed first";
}

// While an HD shop is open the frame's sprites are rewritten in place into the shop panel's picture commands
// (its three rows drawn by the first three) and the arrow into the arrow picture's, the table's links intact.
TEST_F(MenuFrame, WhileAnHdShopIsOpenTheFrameAndArrowAreTheShopsPictures) {
    TempDir remaster;
    // The pictures have to be on disk before the folder is announced and the UI initialised from
    // it, and the temporary folder has to outlive the draws below.
    write_screen_art(remaster.path());
    kesh_remaster_set_found(remaster.str().c_str());
    kesh_remaster_ui_initialize();
    RecordingHdRenderer hd;
    // Without an open shop the draws below would give the ordinary console frame, so the test
    // stops here if it does not open.
    ASSERT_EQ(1, kesh_remaster_shop_begin());
    const std::vector<DrawnPrimitive> frame = draw(40, 30, 64, 48);
    EXPECT_TRUE(sprites_of(frame).empty()) << "no console frame piece is drawn";
    EXPECT_TRUE(with_code(frame, kSemiTransparentTile).empty()) << "nor its background";
    ASSERT_EQ(9u, hd.quads.size()) << "the panel's three rows of three";
    // Over the frame grown by 3 on every side, whatever order the rows are drawn in.
    int left = 1000, top = 1000, right = -1000, bottom = -1000;
    for (const RecordingHdRenderer::Quad &q : hd.quads) {
        // A quad holds four corners as x and y pairs. The first pair is taken as its top left and
        // the last, at 6 and 7, as its bottom right.
        left = std::min<int>(left, q.xy[0]);
        top = std::min<int>(top, q.xy[1]);
        right = std::max<int>(right, q.xy[6]);
        bottom = std::max<int>(bottom, q.xy[7]);
    }
    EXPECT_EQ((std::vector<int>{37, 27, 40 + 64 + 3, 30 + 48 + 3}), (std::vector<int>{left, top, right, bottom}));

    // The panel's quads are dropped and the table cleared, so that what is counted next comes from
    // the arrow alone.
    hd.quads.clear();
    ClearOTagR(&entry_, 1);
    field_draw_menu_scroll_arrow(static_cast<uint8_t *>(field_workspace().primitive_buffers[0]), &entry_, 276, 130, 0);
    EXPECT_TRUE(sprites_of(read_frame(&entry_)).empty());
    EXPECT_EQ(1u, hd.quads.size()) << "the shop's down arrow";
    // The open shop and the found folder are global state. Both are undone here, or later tests in
    // the same process would draw pictures in place of console sprites.
    kesh_remaster_shop_end();
    kesh_remaster_set_found(nullptr);
}

TEST_F(MenuFrame, TheFrameImageGoesUpAsItsPalettesAndItsPicture) {
    // Stepping by 7 repeats only after 256 bytes, so data taken from a wrong offset shows up. Byte
    // 64 holds 448 % 256 = 192, not the 0 of byte 0.
    for (size_t i = 0; i < kFieldMenuFrameImageBytes; ++i) {
        g_field_menu_frame_image[i] = static_cast<uint8_t>(i * 7);
    }
    RecordingRenderer renderer;
    renderer.keep_loads(true);
    field_load_menu_frame_image();
    // Image loads may be queued, so the test waits for them to finish before it looks at what was
    // recorded.
    DrawSync(0);
    ASSERT_EQ(2u, renderer.loads().size());
    const RecordingRenderer::Load &palettes = renderer.loads()[0];
    const RecordingRenderer::Load &picture = renderer.loads()[1];
    EXPECT_TRUE(same_rect(RECT{256, 499, 16, 2}, palettes.rect));
    EXPECT_TRUE(same_rect(RECT{272, 480, 16, 32}, picture.rect));
    // Sizes are in 16-bit words: 16 * 2 = 32 words or 64 bytes of palettes, then 16 * 32 = 512
    // words or 1024 bytes of picture, which starts at byte 64 of the image.
    ASSERT_EQ(32u, palettes.words.size());
    ASSERT_EQ(512u, picture.words.size());
    EXPECT_EQ(0, std::memcmp(palettes.words.data(), g_field_menu_frame_image, 64));
    EXPECT_EQ(0, std::memcmp(picture.words.data(), g_field_menu_frame_image + 64, 1024));
}

// What the test's drawer was asked to draw, a call a frame.
struct DrawCall {
    int32_t x, y, height;
    bool operator==(const DrawCall &) const = default;
};
// Kept outside the fixture because the drawer is a plain function with no access to it. SetUp
// empties the list for each test.
std::vector<DrawCall> s_draws;

// Returns the cursor unmoved and links nothing, so the sprites counted in the tests belong to the
// frames and arrows alone.
uint8_t *record_draw(OT_TYPE *, uint8_t *cursor, int32_t x, int32_t y, int32_t height, FieldMenuElement *) {
    s_draws.push_back({x, y, height});
    return cursor;
}

// The first argument of each tesk_play_sfx call, as text. The recorder lambda captures nothing, so
// it needs a list it can reach without the fixture.
std::vector<std::string> s_sounds;

// Runs the elements frame by frame against a render half of its own, with its own arena and
// ordering table, and records what the drawer and the sound call were given.
class MenuElements : public TextWindowsTest {
protected:
    void SetUp() override {
        TextWindowsTest::SetUp();
        half_ = std::make_unique<FieldRenderHalf>();
        field_workspace().primitive_buffers[0] = half_->primitive_arena;
        // The second buffer pointer is set to the first byte past the arena, so it marks where the
        // room for the first one ends.
        field_workspace().primitive_buffers[1] = half_->primitive_arena + FieldRenderHalf::kPrimitiveArenaBytes;
        field_workspace().top = nullptr;
        half_->draw_env.clip.y = 8;
        // The elements are globals that keep their contents from test to test, so they are zeroed
        // before the reset.
        for (FieldMenuElement &e : g_field_menu_elements) {
            e = {};
        }
        field_reset_menu_elements();
        s_draws.clear();
        s_sounds.clear();
        g_pad_input = 0;
        tesk_recording_set_recorder([](const TeskRecordedCall &call) {
            if (std::string(call.name) == "tesk_play_sfx") s_sounds.push_back(std::to_string(call.args[0]));
        });
    }
    void TearDown() override {
        // Removed before the base class cleans up, so calls made from then on no longer reach this
        // test's list.
        tesk_recording_set_recorder(nullptr);
        TextWindowsTest::TearDown();
    }

    // One frame of the elements; what it drew.
    std::vector<DrawnPrimitive> frame(int32_t pad = 0) {
        g_pad_input = pad;
        // A table cleared in reverse links each entry to the one before it, so processing starts
        // at the last entry, which is the one read below.
        ClearOTagR(half_->ordering_table, FieldRenderHalf::kOrderingTableEntries);
        half_->primitive_cursor = half_->primitive_arena;
        field_draw_menu_elements(half_.get());
        // Counts up after the draw, so the first frame of a test that sets the counter to 0 is
        // drawn at 0.
        ++g_frame_counter;
        return read_frame(&half_->ordering_table[FieldRenderHalf::kOrderingTableEntries - 1]);
    }
    // Claims an element and gives it a 240x40 window at (40, 32). The state is left as the claim
    // set it; tests that want an open window also pass step 8, the full size. An element must be
    // free, or the claim returns element 0 and this overwrites it.
    static FieldMenuElement &window(int32_t step, FieldMenuScrollMode mode, int32_t content_height) {
        FieldMenuElement &e = *field_claim_menu_element();
        e.set_step(step);
        e.set_x(40);
        e.set_y(32);
        e.set_width(240);
        e.set_height(40);
        e.set_scroll_mode(mode);
        e.set_content_height(content_height);
        e.draw = record_draw;
        return e;
    }

    std::unique_ptr<FieldRenderHalf> half_;
};

TEST_F(MenuElements, AWindowGrowsForSevenFramesScrollsWithThePadAndShrinksForEightBeforeItIsFree) {
    FieldMenuElement &e = window(1, FIELD_MENU_SCROLL_PAD, 64);
    EXPECT_EQ(&g_field_menu_elements[0], &e);
    std::vector<int> widths;
    for (int f = 0; f < 8; ++f) {
        // Asked before the draw: the first seven draws take the step from 1 to 8, so ahead of the
        // eighth nothing is animating any more.
        EXPECT_EQ(f < 7 ? 1 : 0, field_menu_elements_animating()) << f;
        const std::vector<DrawnPrimitive> drawn = frame();
        const std::vector<DrawnPrimitive> tiles = with_code(drawn, kSemiTransparentTile);
        ASSERT_EQ(1u, tiles.size());
        widths.push_back(tiles[0].w);
        // The frame's pieces at its visible size, and the down arrow the content below calls for.
        EXPECT_EQ(static_cast<size_t>(frame_sprites(tiles[0].w, tiles[0].h) + 1), sprites_of(drawn).size()) << f;
    }
    // The visible width is 240 * step / 8, from 30 at step 1 to 240 at step 8.
    EXPECT_EQ((std::vector<int>{30, 60, 90, 120, 150, 180, 210, 240}), widths);
    EXPECT_EQ(FIELD_MENU_ELEMENT_OPEN, e.state());
    EXPECT_EQ(0, field_menu_elements_animating());
    // At step 1 the visible part is 30x5, so the offsets are 105 and 17. The height handed over is
    // the full 40 even then.
    EXPECT_EQ((DrawCall{(240 - 30) / 2, (40 - 5) / 2, 40}), s_draws.front()) << "centred while it grows";
    EXPECT_EQ((DrawCall{0, 0, 40}), s_draws.back());

    // Down: the target moves by 16 at once and the scroll eases over 4 frames; presses meanwhile are not read.
    frame(PAD_BTN_DOWN);
    EXPECT_EQ(16, e.scroll_target);
    EXPECT_EQ((std::vector<std::string>{"125"}), s_sounds);
    std::vector<int> scrolls;
    for (int f = 0; f < 4; ++f) {
        frame(PAD_BTN_DOWN);
        scrolls.push_back(e.scroll);
    }
    // The 16 pixels are covered 4 at a time, starting the frame after the press. Down stays held
    // throughout, yet only one sound has played.
    EXPECT_EQ((std::vector<int>{4, 8, 12, 16}), scrolls);
    EXPECT_EQ(1u, s_sounds.size());
    // Both arrows now: there is content above and below.
    EXPECT_EQ(static_cast<size_t>(frame_sprites(240, 40) + 2), sprites_of(frame(PAD_BTN_DOWN)).size());
    // The furthest scroll is the content less the window, 64 - 40 = 24, so the second press moves
    // 8 pixels rather than 16.
    EXPECT_EQ(24, e.scroll_target) << "never past the content's end";
    EXPECT_EQ(2u, s_sounds.size());
    for (int f = 0; f < 4; ++f) frame();
    EXPECT_EQ(24, e.scroll);
    frame(PAD_BTN_DOWN);
    EXPECT_EQ(24, e.scroll_target) << "at the end Down does nothing";
    EXPECT_EQ(2u, s_sounds.size());
    EXPECT_EQ((DrawCall{0, 24, 40}), s_draws.back()) << "the content is drawn scrolled";
    EXPECT_EQ(static_cast<size_t>(frame_sprites(240, 40) + 1), sprites_of(frame()).size()) << "only the up arrow";

    // Closing only starts the shrinking: the first frame afterwards is still drawn at full width,
    // and the element becomes free once the one of width 30 is drawn.
    field_close_menu_elements();
    widths.clear();
    for (int f = 0; f < 8; ++f) {
        const std::vector<DrawnPrimitive> tiles = with_code(frame(), kSemiTransparentTile);
        ASSERT_EQ(1u, tiles.size());
        widths.push_back(tiles[0].w);
    }
    EXPECT_EQ((std::vector<int>{240, 210, 180, 150, 120, 90, 60, 30}), widths);
    EXPECT_EQ(FIELD_MENU_ELEMENT_FREE, e.state());
    EXPECT_TRUE(with_code(frame(), kSemiTransparentTile).empty());
}

TEST_F(MenuElements, WithoutContentBelowThereIsNoArrowAndThePadIsIgnored) {
    // Content of 40 in a window of 40 leaves nothing to scroll, so the limit is 0 in both
    // directions.
    FieldMenuElement &e = window(8, FIELD_MENU_SCROLL_PAD, 40);
    e.set_state(FIELD_MENU_ELEMENT_OPEN);
    EXPECT_EQ(static_cast<size_t>(frame_sprites(240, 40)), sprites_of(frame(PAD_BTN_DOWN)).size());
    frame(PAD_BTN_UP);
    EXPECT_EQ(0, e.scroll_target);
    EXPECT_TRUE(s_sounds.empty());
}

TEST_F(MenuElements, ABlinkingFrameAlternatesWithOneTwoPixelsLargerEveryFourFrames) {
    FieldMenuElement &e = window(8, FIELD_MENU_SCROLL_NONE, 0);
    e.set_state(FIELD_MENU_ELEMENT_OPEN);
    e.set_blink(true);
    // The blink follows the global frame counter, so it is set to a known phase: frames 0 to 3 are
    // drawn larger, 4 to 7 at the normal size.
    g_frame_counter = 0;
    std::vector<int> widths;
    for (int f = 0; f < 8; ++f) {
        widths.push_back(with_code(frame(), kSemiTransparentTile).at(0).w);
    }
    // Two pixels on either side make 240 + 2 * 2 = 244. The drawer's origin moves to -2, -2 with
    // the frame, while the height it gets stays 40.
    EXPECT_EQ((std::vector<int>{244, 244, 244, 244, 240, 240, 240, 240}), widths);
    EXPECT_EQ((DrawCall{-2, -2, 40}), s_draws.front());
}

TEST_F(MenuElements, ClaimingWhenAllAreBusyGivesElementZeroAndARefusedDrawerLeavesTheWindowEmpty) {
    for (int i = 0; i < kFieldMenuElements; ++i) {
        window(8, FIELD_MENU_SCROLL_NONE, 0).set_state(FIELD_MENU_ELEMENT_OPEN);
    }
    // A step that a fresh claim would not leave behind, to show that claiming with nothing free
    // returns element 0 without starting it again.
    g_field_menu_elements[0].set_step(5);
    FieldMenuElement *extra = field_claim_menu_element();
    EXPECT_EQ(&g_field_menu_elements[0], extra);
    EXPECT_EQ(FIELD_MENU_ELEMENT_OPEN, extra->state()) << "unchanged";
    EXPECT_EQ(5, extra->step());
    // An element without a drawer still gets its frame and background; only its content is
    // missing.
    for (FieldMenuElement &e : g_field_menu_elements) e.draw = nullptr;
    EXPECT_EQ(8u, with_code(frame(), kSemiTransparentTile).size()) << "the frames are drawn all the same";
    EXPECT_TRUE(s_draws.empty());
    field_reset_menu_elements();
    field_close_menu_elements();
    EXPECT_EQ(FIELD_MENU_ELEMENT_FREE, g_field_menu_elements[3].state()) << "closing a free element leaves it free";
}

TEST_F(MenuElements, AnElementWhoseFrameWouldRunPastTheHalfIsLeftOut) {
    FieldMenuElement &e = window(8, FIELD_MENU_SCROLL_NONE, 0);
    e.set_state(FIELD_MENU_ELEMENT_OPEN);
    // This size takes 4 + 2 * 32 + 2 * 16 = 100 sprites, which are expected not to fit in the 2048
    // bytes left below.
    e.set_width(511);
    e.set_height(255);
    g_pad_input = 0;
    // The steps of frame() are written out because that helper would rewind the cursor to the
    // start of the arena.
    ClearOTagR(half_->ordering_table, FieldRenderHalf::kOrderingTableEntries);
    half_->primitive_cursor = half_->primitive_arena + FieldRenderHalf::kPrimitiveArenaBytes - 2048;
    uint8_t *const before = half_->primitive_cursor;
    field_draw_menu_elements(half_.get());
    // The element is left out as a whole: the cursor has not moved, the drawer was not called and
    // no sprite was linked.
    EXPECT_EQ(before, half_->primitive_cursor);
    EXPECT_TRUE(s_draws.empty());
    EXPECT_TRUE(sprites_of(read_frame(&half_->ordering_table[FieldRenderHalf::kOrderingTableEntries - 1])).empty());
    // With room it is drawn whole.
    EXPECT_EQ(static_cast<size_t>(frame_sprites(511, 255)), sprites_of(frame()).size());
}

}  // namespace
}  // namespace kesh::test
