// The field-side screens' HD art: the dialog frames' nine-slice rows and panels beside a Python model, the
// frames, prompt, shop frames and arrows and the encyclopedia's pictures and words drawn through the console
// layer's ordering-table walk to a recording HD provider, and the HD word tables.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "src/remaster/hd_field_art.h"
#include "src/remaster/hd_screen_art.h"
#include "src/remaster/hd_text.h"
#include "src/remaster/remaster_words.h"
#include "tests/remaster/hd_screen_fixture.h"
#include "tests/support/bytes.h"
#include "tests/support/hd_archives.h"
#include "tests/support/run_program.h"

namespace {

using kesh::test::HdQuad;
using kesh::test::HdScreenFixture;
using kesh::test::quad_h;
using kesh::test::quad_uw;
using kesh::test::quad_vh;
using kesh::test::quad_w;
using kesh::test::screen_sprite;
using kesh::test::words_of;

// Checks the HD field screens at two levels. The first two tests compare the slicing of boxes and
// the choice of panel directly with a Python model over grids of sizes. The later ones hand
// console sprites to the drawing calls, which rewrite them in place, then pass them to draw() and
// read the recorded quads. Where the HD art is not in use, the sprites must stay byte for byte as
// they were. Shop art is taken between the shop's begin and end calls, and the last test follows
// the word tables through changes of language.
TEST(HdDialogRows, NineSliceRowsOverAGridOfBoxesEqualTheModel) {
    struct Box {
        // The box's area in its picture, then its corner on the screen and in the picture. The
        // first two boxes have 4.5 picture pixels to a screen pixel (10 and 45, 6 and 27); the
        // third has no screen corner at all.
        int area[4], corner, hd_corner;
    };
    const Box boxes[] = {{{0, 0, 120, 96}, 10, 45}, {{13, 17, 129, 181}, 6, 27}, {{5, 3, 40, 40}, 0, 9}};
    // Sizes on both sides of the limits: against a corner of 10, a width of 10 is too narrow for
    // two corners, 20 holds just two and 21 leaves one pixel between them. A width of 0 and a box
    // of 1 x 1 are here too.
    const int sizes[][4] = {{0, 0, 320, 80}, {10, 20, 10, 40}, {3, 4, 19, 7}, {0, 0, 1, 1},  {-5, 2, 0, 30},
                            {7, 9, 20, 20},  {40, 8, 21, 21},  {0, 0, 30, 9}, {2, 2, 100, 3}, {50, 50, 12, 50}};
    std::string cases;
    for (const Box &b : boxes) {
        for (const auto &s : sizes) {
            for (int row = 0; row < 3; ++row) {
                for (int n : {b.area[0], b.area[1], b.area[2], b.area[3], b.corner, b.hd_corner, s[0], s[1], s[2], s[3],
                              row}) {
                    // Each case is eleven numbers. They are joined into one argument, so the model
                    // is run once for the 90 cases.
                    cases += (cases.empty() ? "" : ",") + std::to_string(n);
                }
            }
        }
    }
    const std::vector<int32_t> model =
        kesh::test::model_numbers(KESH_PYTHON3, "tests/remaster/hd_box_model.py", "slices:" + cases);
    // A case is answered with 25 numbers: the count of pieces, then room for three pieces of
    // eight. The fixed length lets `at` move by 25 however many pieces a row has; in all 3 * 10 *
    // 3 * 25 = 2250.
    ASSERT_EQ(model.size(), std::size(boxes) * std::size(sizes) * 3 * 25);
    size_t at = 0;
    for (const Box &b : boxes) {
        KeshRemasterBox box{"f", "l", {b.area[0], b.area[1], b.area[2], b.area[3]}, b.corner, b.hd_corner};
        for (const auto &s : sizes) {
            for (int row = 0; row < 3; ++row, at += 25) {
                SCOPED_TRACE(testing::Message() << "box corner " << b.corner << " size " << s[2] << "x" << s[3]
                                                << " row " << row);
                KeshRemasterPart parts[3];
                const int n = kesh_remaster_box_slices(box, s[0], s[1], s[2], s[3], row, parts);
                // A wrong count stops the test here, before pieces are compared with places that
                // hold none.
                ASSERT_EQ(n, model[at]);
                for (int i = 0; i < n; ++i) {
                    // Piece i follows the count: piece 1 of the first case starts at 1 + 8 = 9,
                    // with four numbers of picture area and then four of screen corners.
                    const int32_t *piece = &model[at + 1 + 8 * static_cast<size_t>(i)];
                    for (int k = 0; k < 4; ++k) EXPECT_EQ(parts[i].area[k], piece[k]) << "piece " << i;
                    // Elements 0, 1 and 6, 7 are the top left and bottom right corners, which are
                    // enough to fix an upright rectangle.
                    const int xy[4] = {parts[i].xy[0], parts[i].xy[1], parts[i].xy[6], parts[i].xy[7]};
                    for (int k = 0; k < 4; ++k) EXPECT_EQ(xy[k], piece[4 + k]) << "piece " << i;
                }
            }
        }
    }
}

TEST(HdDialogRows, ThePanelOfEveryWindowSizeEqualsTheModel) {
    const std::vector<int32_t> model =
        kesh::test::model_numbers(KESH_PYTHON3, "tests/remaster/hd_box_model.py", "panels:100,400,20,120");
    // Widths 100 to 400 and heights 20 to 120, both ends included, with a kind and a number of
    // lines for each pair.
    ASSERT_EQ(model.size(), 301u * 101u * 2u);
    // The model answers with an index into this list, so its order is fixed: kind 1 with 3 lines
    // is "wide_3line". The frame cases below number the kinds the same way.
    const char *kinds[] = {"narrow", "wide", "exlarge"};
    size_t at = 0;
    // Height runs fastest, matching the order of the model's numbers; swapped loops would compare
    // the wrong sizes.
    for (int w = 100; w <= 400; ++w) {
        for (int h = 20; h <= 120; ++h, at += 2) {
            char label[32];
            kesh_remaster_dialog_panel(w, h, label, sizeof label);
            const std::string expected = std::string(kinds[model[at]]) + "_" + std::to_string(model[at + 1]) + "line";
            ASSERT_EQ(expected, label) << w << " x " << h;
        }
    }
}

class HdDialogFrames : public HdScreenFixture {};

// A frame of five sprites over the screen rectangle: what each draws.
struct FrameCase {
    const char *name;
    // The window's size picks the panel, while the frame's own rectangle sets where and how large
    // it is drawn. The last case keeps them apart: a window 300 wide, but a frame 10 wide.
    int window_w, window_h;
    int x, y, w, h;
    int kind, lines;  // the panel expected
    // The corner on the screen and in the picture. A frame 10 wide has room for corners of 5, and
    // the picture's corner shrinks with them: 45 * 5 / 10 = 22, rounded down.
    int corner, hd_corner;
};

TEST_F(HdDialogFrames, FramesTakeThePanelOfTheirWindowAndDrawItsThreeRows) {
    const FrameCase cases[] = {
        {"one line, narrow", 200, 30, 10, 150, 200, 30, 0, 1, 10, 45},
        {"one line, wide", 300, 30, 10, 150, 300, 30, 1, 1, 10, 45},
        {"one line, exlarge", 340, 30, 0, 150, 320, 30, 2, 1, 10, 45},
        {"five lines", 300, 100, 10, 100, 300, 100, 1, 5, 10, 45},
        {"a small frame's corners", 300, 60, 20, 40, 10, 40, 1, 3, 5, 22},
    };
    for (const FrameCase &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<SPRT> frame(5, screen_sprite(c.x, c.y, 8, 8));
        kesh_remaster_text_window_frame(words_of(frame[0]), 4, sizeof(SPRT), 5, c.x, c.y, c.w, c.h, c.window_w,
                                        c.window_h);
        // Three rows need three sprites, yet the call rewrites the five. The last two are made to
        // draw nothing, or console pieces would show beside the HD frame.
        for (int i = 0; i < 5; ++i) EXPECT_TRUE(kesh::test::rewritten(words_of(frame[i]))) << i;
        EXPECT_TRUE(kesh::test::draws_nothing(words_of(frame[3])));
        EXPECT_TRUE(kesh::test::draws_nothing(words_of(frame[4])));
        const std::vector<HdQuad> quads = draw(frame);
        // A row has an edge piece only if the frame is wider than its two corners: 200 > 20 gives
        // 3 pieces a row and 9 quads, while 10 > 10 is false and leaves 2 and 6.
        const bool middle = c.w > 2 * c.corner;
        ASSERT_EQ(quads.size(), middle ? 9u : 6u);
        const int per_row = middle ? 3 : 2;
        const int pw = kesh::test::screen_art_panel_width(c.kind);
        const int ph = kesh::test::screen_art_panel_height(c.lines);
        // The top row: corner, edge, corner, over the frame's top; the middle row spans the panel's inside.
        EXPECT_EQ(quads[0].xy[0], c.x);
        EXPECT_EQ(quads[0].xy[1], c.y);
        EXPECT_EQ(quad_w(quads[0]), c.corner);
        EXPECT_EQ(quad_h(quads[0]), c.corner);
        EXPECT_EQ(quad_uw(quads[0]), c.hd_corner);
        // With two pieces a row, quads[1] is already the right corner, so it is counted once,
        // through per_row - 1: 22 + 22 = 44. With three, the widths add up to the whole panel.
        EXPECT_EQ(quad_uw(quads[0]) + (middle ? quad_uw(quads[1]) : 0) + quad_uw(quads[per_row - 1]),
                  middle ? pw : 2 * c.hd_corner);
        // These indexes are the left pieces of the three rows. Their picture heights add up to the
        // full panel even when the corners are small, because the middle row takes what the
        // corners give up.
        EXPECT_EQ(quad_vh(quads[0]) + quad_vh(quads[per_row]) + quad_vh(quads[2 * per_row]), ph) << "the panel";
        EXPECT_EQ(quads[2 * per_row].xy[7], c.y + c.h) << "the bottom row ends on the frame's bottom";
        EXPECT_EQ(quads.back().xy[6], c.x + c.w);
        for (const HdQuad &q : quads) EXPECT_EQ(q.rgba, 0x808080FFu) << "neutral and opaque";
    }
}

TEST_F(HdDialogFrames, WithoutTheDialogArtTheConsoleFrameStays) {
    for (int step = 0; step < 2; ++step) {
        if (step == 0) {
            kesh_native_remaster_set_switch(KESH_REMASTER_SWITCH_DIALOG, 0);
        } else {
            // The switch goes back on, so that in this step the remaster not being found is the
            // one reason for the refusal.
            kesh_native_remaster_set_switch(KESH_REMASTER_SWITCH_DIALOG, 1);
            kesh_remaster_set_found(nullptr);
        }
        EXPECT_EQ(kesh_remaster_dialog_ready(), 0);
        SPRT s = screen_sprite(10, 20, 8, 8);
        const SPRT before = s;
        // Both calls have to leave the sprite untouched, since the console's frame and prompt are
        // then what is drawn.
        kesh_remaster_text_window_frame(words_of(s), 4, sizeof(SPRT), 1, 10, 20, 100, 40, 200, 40);
        kesh_remaster_text_window_prompt(words_of(s), 0);
        EXPECT_EQ(0, std::memcmp(&s, &before, sizeof s)) << step;
    }
}

TEST_F(HdDialogFrames, ThePromptsArrowFollowsItsAnimationFrame) {
    ASSERT_EQ(kesh_remaster_dialog_ready(), 1);
    struct Case {
        int frame;
        int w, h;  // the arrow's screen size: (picture * 2 + 4) / 9
    };
    // The + 4 rounds the division to the nearest pixel: a picture 36 wide would give 76 / 9 = 8.
    // Frame 5 takes the size of frame 0, not that of 5 % 3 = 2.
    for (const Case &c : {Case{0, 8, 6}, Case{1, 10, 8}, Case{2, 6, 4}, Case{5, 8, 6}}) {
        SPRT s = screen_sprite(200, 180, 8, 8);
        kesh_remaster_text_window_prompt(words_of(s), c.frame);
        const std::vector<HdQuad> quads = draw(s);
        ASSERT_EQ(quads.size(), 1u) << c.frame;
        EXPECT_EQ(quads[0].xy[0], 200);
        // The arrow is centred in the sprite's height of 8, so heights 8, 6 and 4 start at 180,
        // 181 and 182. Its left edge does not move.
        EXPECT_EQ(quads[0].xy[1], 180 + (8 - c.h) / 2) << c.frame;
        EXPECT_EQ(quad_w(quads[0]), c.w) << c.frame;
        EXPECT_EQ(quad_h(quads[0]), c.h) << c.frame;
        EXPECT_EQ(quads[0].rgba, 0x808080FFu);
    }
}

class HdDialogFallback : public HdScreenFixture {
protected:
    // Leaves the exlarge panels out of the art, so the lookup for a very wide window fails.
    HdDialogFallback() : HdScreenFixture(kesh::test::ScreenArtOptions{.exlarge = false}) {}
};

// A window of 340 x 30 takes the exlarge one-line panel when that exists, as the frame cases above
// show. Without it both the kind and the number of lines change, to 1 and 3, although the window
// is one line high.
TEST_F(HdDialogFallback, AMissingPanelFallsBackToTheWideThreeLineOne) {
    std::vector<SPRT> frame(3, screen_sprite(0, 150, 8, 8));
    kesh_remaster_text_window_frame(words_of(frame[0]), 4, sizeof(SPRT), 3, 0, 150, 320, 30, 340, 30);
    const std::vector<HdQuad> quads = draw(frame);
    ASSERT_EQ(quads.size(), 9u);
    EXPECT_EQ(quad_uw(quads[0]) + quad_uw(quads[1]) + quad_uw(quads[2]), kesh::test::screen_art_panel_width(1));
    EXPECT_EQ(quad_vh(quads[0]) + quad_vh(quads[3]) + quad_vh(quads[6]), kesh::test::screen_art_panel_height(3));
}

class HdShop : public HdScreenFixture {};

TEST_F(HdShop, WhileAShopIsOpenMenuFramesAndArrowsTakeItsArt) {
    std::vector<SPRT> frame(4, screen_sprite(40, 40, 8, 8));
    const std::vector<SPRT> before = frame;
    // Before the shop begins, 0 says that nothing was replaced; the comparison below also covers
    // the arrow call, which is made here without checking a result.
    EXPECT_EQ(kesh_remaster_field_menu_frame(words_of(frame[0]), sizeof(SPRT), 4, 40, 40, 100, 60), 0)
        << "no shop open";
    kesh_remaster_field_menu_arrow(words_of(frame[0]), sizeof(SPRT), 1, 60, 60, 1);
    EXPECT_EQ(0, std::memcmp(frame.data(), before.data(), sizeof(SPRT) * 4));

    ASSERT_EQ(kesh_remaster_shop_begin(), 1);
    EXPECT_EQ(kesh_remaster_shop_hd(), 1);
    EXPECT_EQ(kesh_remaster_field_menu_frame(words_of(frame[0]), sizeof(SPRT), 4, 40, 40, 100, 60), 1);
    EXPECT_TRUE(kesh::test::draws_nothing(words_of(frame[3])));
    std::vector<HdQuad> quads = draw(frame);
    ASSERT_EQ(quads.size(), 9u);
    // The frame reaches half its corner of 6 beyond the menu on each side: 40 - 3 = 37 at the left
    // and top, 40 + 100 + 3 = 143 at the right and 40 + 60 + 3 = 103 at the bottom.
    EXPECT_EQ(quads[0].xy[0], 37);
    EXPECT_EQ(quads[0].xy[1], 37);
    EXPECT_EQ(quad_w(quads[0]), 6);
    EXPECT_EQ(quad_uw(quads[0]), 27);
    EXPECT_EQ(quads[8].xy[6], 143);
    EXPECT_EQ(quads[8].xy[7], 103);
    EXPECT_EQ(quad_uw(quads[0]) + quad_uw(quads[1]) + quad_uw(quads[2]), 129) << "the shop box's area";

    struct Arrow {
        int up, w, h, left, top;
    };
    // The arrow is centred on the point given, not on the sprite's old place at (0, 0): 12 x 8
    // about (60, 60) starts at (54, 56), and 10 x 6 at (55, 57).
    for (const Arrow &a : {Arrow{1, 12, 8, 60 - 6, 60 - 4}, Arrow{0, 10, 6, 60 - 5, 60 - 3}}) {
        std::vector<SPRT> arrow(2, screen_sprite(0, 0, 8, 8));
        kesh_remaster_field_menu_arrow(words_of(arrow[0]), sizeof(SPRT), 2, 60, 60, a.up);
        // One quad needs one sprite, so the second is emptied.
        EXPECT_TRUE(kesh::test::draws_nothing(words_of(arrow[1])));
        quads = draw(arrow);
        ASSERT_EQ(quads.size(), 1u);
        EXPECT_EQ(quads[0].xy[0], a.left) << a.up;
        EXPECT_EQ(quads[0].xy[1], a.top) << a.up;
        EXPECT_EQ(quad_w(quads[0]), a.w) << a.up;
        EXPECT_EQ(quad_h(quads[0]), a.h) << a.up;
    }
    kesh_remaster_shop_end();
    EXPECT_EQ(kesh_remaster_field_menu_frame(words_of(frame[0]), sizeof(SPRT), 4, 40, 40, 100, 60), 0);
}

class HdEncyclopedia : public HdScreenFixture {};

TEST_F(HdEncyclopedia, StaysInItsConsoleLookWithoutWideScreen) {
    // Wide screen was not turned on with wide(), so the start is refused. The calls after it must
    // cope with that: the picture leaves its sprite alone and the word answers 0.
    EXPECT_EQ(kesh_remaster_zukan_begin(), 0);
    SPRT s = screen_sprite(0, 0, 16, 16);
    const SPRT before = s;
    kesh_remaster_zukan_picture(words_of(s), 1, 0, 0, 16, 16, 0x808080);
    EXPECT_EQ(kesh_remaster_zukan_word(nullptr, 0, 0, 0, 0, 0, nullptr), 0);
    EXPECT_EQ(0, std::memcmp(&s, &before, sizeof s));
}

TEST_F(HdEncyclopedia, PicturesAndWordsAreDrawnInHd) {
    const int margin = wide();
    ASSERT_EQ(kesh_remaster_zukan_begin(), 1);
    SPRT background = screen_sprite(0, 0, 16, 16);
    // Picture 0 ignores the size it is given: with 0 x 0 it still covers the screen and the margin
    // on either side, from -margin to 320 + margin.
    kesh_remaster_zukan_picture(words_of(background), 0, 0, 0, 0, 0, 0x404040);
    std::vector<HdQuad> quads = draw(background);
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].xy[0], -margin);
    EXPECT_EQ(quads[0].xy[2], 320 + margin);
    EXPECT_EQ(quads[0].xy[5], 224);
    EXPECT_EQ(quads[0].rgba, 0x404040FFu) << "tinted and opaque";

    SPRT arrow = screen_sprite(0, 0, 16, 16);
    // The tint holds red in its lowest byte, while a recorded quad holds it in the highest:
    // 0x0000FF comes back as 0xFF0000 with alpha FF. The grey used for the background would not
    // show a swap.
    kesh_remaster_zukan_picture(words_of(arrow), 2, 30, 40, 12, 14, 0x0000FF);
    quads = draw(arrow);
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].xy[0], 30);
    EXPECT_EQ(quad_w(quads[0]), 12);
    EXPECT_EQ(quad_h(quads[0]), 14);
    EXPECT_EQ(quads[0].rgba, 0xFF0000FFu);
    SPRT empty = screen_sprite(0, 0, 16, 16);
    // Unlike the background, this picture uses the size given, and a width of 0 leaves a sprite
    // that draws nothing.
    kesh_remaster_zukan_picture(words_of(empty), 3, 30, 40, 0, 14, 0x808080);
    EXPECT_TRUE(kesh::test::draws_nothing(words_of(empty))) << "no size: nothing placed";

    // The second word holds the cancel button's mark, drawn as the multiplication sign.
    KeshRemasterLine line;
    // Lays out the same text directly, to learn the width and ascent that the encyclopedia's word
    // must have. C3 97 is the multiplication sign in UTF-8.
    ASSERT_EQ(kesh_remaster_line(KESH_REMASTER_TEXT_JAPANESE, "JaBack\xC3\x97", 0xF8F8F8, 0x202020, &line), 0);
    int width = 0;
    // With no sprite the word is measured and not drawn. The calls below pass a null width
    // instead, so either pointer may be left out.
    EXPECT_EQ(kesh_remaster_zukan_word(nullptr, 1, 100, 50, 0, 0x808080, &width), 1) << "measured only";
    EXPECT_EQ(width, line.w);
    struct Align {
        int align, left;
    };
    // The x of 100 is the left end, the right end or the middle of the word for alignment 0, 1 and
    // 2. The y of 50 is the baseline, so the quad starts the line's ascent above it.
    for (const Align &a : {Align{0, 100}, Align{1, 100 - line.w}, Align{2, 100 - line.w / 2}}) {
        SPRT word = screen_sprite(0, 0, 16, 16);
        ASSERT_EQ(kesh_remaster_zukan_word(words_of(word), 1, 100, 50, a.align, 0x808080, nullptr), 1);
        quads = draw(word);
        ASSERT_EQ(quads.size(), 1u);
        EXPECT_EQ(quads[0].xy[0], a.left) << a.align;
        EXPECT_EQ(quads[0].xy[1], 50 - line.ascent);
        EXPECT_EQ(quad_w(quads[0]), line.w);
    }
    EXPECT_EQ(kesh_remaster_zukan_word(nullptr, 3, 0, 0, 0, 0, nullptr), 0) << "no such word";
    kesh_remaster_zukan_end();
    EXPECT_EQ(kesh_remaster_zukan_on(), 0);
}

class HdWords : public HdScreenFixture {
protected:
    // English words are left out of the art at first, so that the test can add them midway.
    HdWords() : HdScreenFixture(kesh::test::ScreenArtOptions{.english_words = false}) {}

    // English is asked for either way; `on` says whether it is supported. With false the words
    // come from the Japanese archive, so the art language changes although the choice does not.
    void english(bool on) {
        kesh_native_remaster_set_text_supported(on ? 1 : 0);
        kesh_native_remaster_set_switch(KESH_REMASTER_SWITCH_TEXT, 1);
        kesh_native_remaster_set_text(KESH_REMASTER_TEXT_ENGLISH);
    }
};

TEST_F(HdWords, TablesAreReadOncePerArtLanguageAndAFailedReadWaitsForTheNextChange) {
    // The same two references serve to the end of the test; the words behind them change with the
    // art language.
    RemasterWords &hero = kesh_remaster_hero_words();
    RemasterWords &zukan = kesh_remaster_zukan_words();
    const std::vector<std::string> ja = kesh::test::screen_art_words(KESH_REMASTER_TEXT_JAPANESE);
    // The list holds the 13 hero words first and the encyclopedia's after them, so word 2 of the
    // second table is entry 13 + 2 = 15. Indexes outside 0 to 12 give null for the hero table.
    for (int i = 0; i < 13; ++i) ASSERT_STREQ(remaster_word(hero, i), ja[static_cast<size_t>(i)].c_str()) << i;
    EXPECT_STREQ(remaster_word(zukan, 2), ja[15].c_str());
    EXPECT_EQ(remaster_word(hero, 13), nullptr);
    EXPECT_EQ(remaster_word(hero, -1), nullptr);

    // The same language again: the table is kept, whatever the file now says.
    const auto words = [](const std::string &first) {
        return kesh::test::translation_archive({{"graphic_str", {{"font00.png_NewGame_Character_Select", first}}}});
    };
    kesh::test::write_file(root_.path() / "text/JA_JP.psb.m", words(std::string(200, 'x')));
    EXPECT_STREQ(remaster_word(hero, 0), ja[0].c_str());

    // English has no archive: no words, and none after it appears until the language changes again.
    english(true);
    EXPECT_EQ(remaster_word(hero, 0), nullptr);
    kesh::test::write_file(root_.path() / "text/EN_US.psb.m", words("EnFirst"));
    EXPECT_EQ(remaster_word(hero, 0), nullptr);
    // Going back to Japanese counts as a change, so the file overwritten earlier is read now, and
    // its 200 letters show the cut.
    english(false);
    const char *cut = remaster_word(hero, 0);
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(std::string(cut), std::string(127, 'x')) << "a word is cut at 127 bytes";
    // A new read replaces the whole table: word 1 of the old archive does not live on beside the
    // new word 0.
    EXPECT_EQ(remaster_word(hero, 1), nullptr) << "the new archive lacks it";
    // This change brings the second attempt at English, and by now the file is there.
    english(true);
    EXPECT_STREQ(remaster_word(hero, 0), "EnFirst");
}

}  // namespace
