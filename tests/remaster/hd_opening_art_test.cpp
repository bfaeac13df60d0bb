// The opening screens' HD art: the title's backdrop pieces and menu, the name entry's background, glyphs and
// cursor, and the hero select's slide and strip entries, drawn through the console layer's ordering-table
// walk to a recording HD provider over a remaster folder of screen art.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "src/remaster/hd_opening_art.h"
#include "src/remaster/hd_picture_cache.h"
#include "src/remaster/hd_screen_art.h"
#include "src/remaster/hd_text.h"
#include "tests/remaster/hd_screen_fixture.h"

namespace {

using kesh::test::draws_nothing;
using kesh::test::HdQuad;
using kesh::test::HdScreenFixture;
using kesh::test::quad_h;
using kesh::test::quad_uw;
using kesh::test::quad_vh;
using kesh::test::quad_w;
using kesh::test::rewritten;
using kesh::test::screen_sprite;
using kesh::test::words_of;

// Builds a textured quad with its corners in the order top left, top right, bottom left, bottom
// right. The colour 0x80 is the console's neutral shade, which leaves a texture's brightness as it
// is. Only the first corner's u is set; the other texture coordinates stay zero.
POLY_FT4 quad_over(int x0, int y0, int x1, int y1, int u = 0) {
    POLY_FT4 q{};
    SetPolyFT4(&q);
    q.r0 = q.g0 = q.b0 = 0x80;
    q.x0 = q.x2 = static_cast<int16_t>(x0);
    q.x1 = q.x3 = static_cast<int16_t>(x1);
    q.y0 = q.y1 = static_cast<int16_t>(y0);
    q.y2 = q.y3 = static_cast<int16_t>(y1);
    q.u0 = static_cast<uint8_t>(u);
    return q;
}

// Selects the English remaster text. Tests that do not call this get the Japanese art, and those
// that do can check what happens when the folder lacks an English picture.
void english_text() {
    kesh_native_remaster_set_text_supported(1);
    kesh_native_remaster_set_switch(KESH_REMASTER_SWITCH_TEXT, 1);
    kesh_native_remaster_set_text(KESH_REMASTER_TEXT_ENGLISH);
}

class HdTitle : public HdScreenFixture {};

TEST_F(HdTitle, BackdropPiecesSpreadOverTheMarginsFromTheBackgroundAndTheLogo) {
    struct Case {
        const char *name;
        int rect[4];
        int margin;
        int x0, x1;      // the pieces' screen columns
        int u0, width;   // their HD area's columns
    };
    // The HD background has 4.5 columns for each screen column, and screen column 0 lies at HD
    // column 240. So 100 gives 240 + 450 = 690, and 40 columns give 180. A piece touching a screen
    // edge grows over that margin: -53 gives 240 - 238.5 = 1.5, rounded to 2, and with its right
    // edge at 240 + 288 = 528 the width is 526.
    const Case cases[] = {
        {"left edge, wide", {0, 0, 64, 224}, 53, -53, 64, 2, 526},
        {"right edge, wide", {256, 0, 64, 224}, 53, 256, 373, 1392, 527},
        {"inside", {100, 20, 40, 50}, 53, 100, 140, 690, 180},
        {"left edge, no margin", {0, 0, 64, 224}, 0, 0, 64, 240, 288},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        KeshRemasterPart parts[2];
        ASSERT_EQ(kesh_remaster_title_parts(KESH_REMASTER_TEXT_JAPANESE, c.rect, c.margin, parts, 2), 2);
        EXPECT_STREQ(parts[0].label, "background");
        EXPECT_STREQ(parts[1].label, "logo-ja");
        // Background and logo are cut by the same columns, so that they stay aligned when laid
        // over each other.
        for (const KeshRemasterPart &p : parts) {
            EXPECT_EQ(p.xy[0], c.x0);
            EXPECT_EQ(p.xy[2], c.x1);
            EXPECT_EQ(p.area[0], c.u0);
            EXPECT_EQ(p.area[2], c.width);
        }
    }
    KeshRemasterPart parts[2];
    // Column 400 lies beyond the widened screen, which ends at 320 + 53 = 373, so no piece is
    // left.
    const int outside[4] = {400, 0, 10, 10};
    EXPECT_EQ(kesh_remaster_title_parts(KESH_REMASTER_TEXT_JAPANESE, outside, 53, parts, 2), 0);
    const int rect[4] = {0, 0, 10, 10};
    EXPECT_EQ(kesh_remaster_title_parts(KESH_REMASTER_TEXT_JAPANESE, rect, 0, parts, 1), 1) << "at most max";
    // Languages 0 and 12 fall back to the English logo here.
    for (const auto &[language, logo] :
         {std::pair{1, "logo-en"}, {6, "logo-ko"}, {8, "logo-tw"}, {0, "logo-en"}, {12, "logo-en"}}) {
        ASSERT_EQ(kesh_remaster_title_parts(language, rect, 0, parts, 2), 2);
        EXPECT_STREQ(parts[1].label, logo) << language;
    }
}

TEST_F(HdTitle, TheBackdropAndMenuAreDrawnFromTheTitlesPictures) {
    ASSERT_EQ(kesh_remaster_title_wide(), 1);
    const int margin = wide();
    // Two quads side by side cover the whole 320 by 224 screen, so each touches one edge and grows
    // over one margin.
    std::vector<POLY_FT4> backdrop = {quad_over(0, 0, 160, 224), quad_over(160, 0, 320, 224)};
    kesh_remaster_title_backdrop(words_of(backdrop[0]), sizeof(POLY_FT4), 2);
    std::vector<HdQuad> quads = draw(backdrop);
    ASSERT_EQ(quads.size(), 4u) << "background and logo for each quad";
    // The quads come in pairs, background then logo for each console quad. The first pair
    // therefore starts at the left margin, and the fourth quad ends at the right one.
    EXPECT_EQ(quads[0].xy[0], -margin);
    EXPECT_EQ(quads[1].xy[0], -margin);
    EXPECT_EQ(quads[3].xy[2], 320 + margin);

    struct Item {
        int part, index, selected;
        int x, y, w, h;
        uint32_t rgba;
    };
    // Positions are the quad's corner, 100, 120, plus an offset that depends on the part, while
    // the sizes come from the pictures and not from the 16 by 16 quad. Only part 1 turns grey when
    // not selected: part 0 keeps 0x80 although its selected value is 0.
    const Item items[] = {
        {1, 0, 1, 100 + 1, 120 + 5, 40, 8, 0x808080FFu},
        {1, 1, 0, 100 + 1, 120 + 5, 44, 8, 0x505050FFu},
        {0, 0, 0, 100 + 12, 120 + 4, 80, 6, 0x808080FFu},
    };
    for (const Item &c : items) {
        POLY_FT4 q = quad_over(100, 120, 116, 136);
        kesh_remaster_title_menu(words_of(q), c.part, c.index, c.selected);
        quads = draw(q);
        ASSERT_EQ(quads.size(), 1u) << c.part << " " << c.index;
        EXPECT_EQ(quads[0].xy[0], c.x) << c.part << " " << c.index;
        EXPECT_EQ(quads[0].xy[1], c.y);
        EXPECT_EQ(quad_w(quads[0]), c.w);
        EXPECT_EQ(quad_h(quads[0]), c.h);
        EXPECT_EQ(quads[0].rgba, c.rgba) << "an item not selected is grey";
    }
    // Part 2 is the cursor. It keeps the quad's own width of 16, with one texture column for each
    // screen column.
    POLY_FT4 cursor = quad_over(90, 130, 106, 146, 32);
    kesh_remaster_title_menu(words_of(cursor), 2, 0, 0);
    quads = draw(cursor);
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quad_w(quads[0]), 16);
    EXPECT_EQ(quad_uw(quads[0]), 16);
    // Index 2 of part 1 has no picture. The quad must stay the same byte for byte, so that the
    // console's own drawing is still shown.
    POLY_FT4 other = quad_over(90, 130, 106, 146);
    const POLY_FT4 before = other;
    kesh_remaster_title_menu(words_of(other), 1, 2, 0);
    EXPECT_EQ(0, std::memcmp(&other, &before, sizeof other)) << "no third item";
}

TEST_F(HdTitle, TheLogoAndBackgroundFollowTheTextLanguage) {
    EXPECT_EQ(kesh_remaster_title_wide(), 1) << "no remaster text: the Japanese logo";
    // The name entry's layout also needs wide-screen, so the margin is set first; otherwise begin
    // would return 0 whatever the language.
    wide();
    EXPECT_EQ(kesh_remaster_gname_begin(), 1) << "and the Japanese background";
    kesh_remaster_gname_end();
    english_text();
    EXPECT_EQ(kesh_remaster_title_wide(), 0) << "the folder has no English logo";
    EXPECT_EQ(kesh_remaster_gname_begin(), 0) << "nor an English background";
    // With no logo for the language the backdrop call must leave the quad alone rather than draw a
    // background without its logo.
    POLY_FT4 q = quad_over(0, 0, 160, 224);
    const POLY_FT4 before = q;
    kesh_remaster_title_backdrop(words_of(q), sizeof q, 1);
    EXPECT_EQ(0, std::memcmp(&q, &before, sizeof q));
}

class HdNameEntry : public HdScreenFixture {};

TEST_F(HdNameEntry, TheLayoutNeedsWideScreenAndMovesTheTabAndCursor) {
    EXPECT_EQ(kesh_remaster_gname_begin(), 0) << "no wide-screen";
    EXPECT_EQ(kesh_remaster_gname_tab_shift(), 0);
    int x = 100;
    int y = 100;
    // Before the layout has begun the cursor call leaves the point where it was.
    kesh_remaster_gname_cursor(3, &x, &y);
    EXPECT_EQ(x, 100);
    wide();
    ASSERT_EQ(kesh_remaster_gname_begin(), 1);
    EXPECT_EQ(kesh_remaster_gname_layout(), 1);
    EXPECT_EQ(kesh_remaster_gname_tab_shift(), -60);
    struct Cursor {
        int position, x, y;
    };
    // Each position starts from 100, 100. Position 2 ends at row 103 and position 5 at row 151, 48
    // rows lower over three positions, or 16 for each. Positions 6 and 9 move left by the tab's 60
    // and keep their row. Positions 1 and 10, on either side of the range, are not moved.
    for (const Cursor &c : {Cursor{2, 41, 103}, Cursor{5, 41, 151}, Cursor{6, 40, 100}, Cursor{9, 40, 100},
                            Cursor{1, 100, 100}, Cursor{10, 100, 100}}) {
        // The call changes x and y in place, so both are set again for each position.
        x = 100;
        y = 100;
        kesh_remaster_gname_cursor(c.position, &x, &y);
        EXPECT_EQ(x, c.x) << c.position;
        EXPECT_EQ(y, c.y) << c.position;
    }
    kesh_remaster_gname_end();
    EXPECT_EQ(kesh_remaster_gname_layout(), 0);
    EXPECT_EQ(kesh_remaster_gname_tab_shift(), 0);
    // The layout has ended, yet this call still applies the rule and answers 1: 5 - 60 = -55.
    x = 5;
    EXPECT_EQ(kesh_remaster_gname_cursor_at(7, &x, &y), 1) << "the rule without the layout";
    EXPECT_EQ(x, -55);
}

TEST_F(HdNameEntry, GlyphsAreHiddenMovedOrDrawnAsTheTypewriter) {
    const int margin = wide();
    ASSERT_EQ(kesh_remaster_gname_begin(), 1);
    // The first of the three sprites carries the one HD picture for the whole background and the
    // others are made to draw nothing, which is why a single quad comes out.
    std::vector<SPRT> background(3, screen_sprite(0, 0, 64, 64));
    kesh_remaster_gname_background(words_of(background[0]), sizeof(SPRT), 3);
    EXPECT_TRUE(draws_nothing(words_of(background[1])));
    std::vector<HdQuad> quads = draw(background);
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].xy[0], -margin);
    EXPECT_EQ(quads[0].xy[7], 224);

    // Glyph 31 keeps its first sprite, moved and reshaped; its texture wraps within its bytes.
    std::vector<SPRT> kept = {screen_sprite(200, 20, 30, 30, 250, 253), screen_sprite(202, 22, 30, 30)};
    // The texture start moves by 9 columns and 4 rows and wraps at 256: 250 + 9 = 259 becomes 3,
    // and 253 + 4 = 257 becomes 1. The sprite is edited in place and not turned into an HD quad.
    kesh_remaster_gname_glyph(words_of(kept[0]), 2, sizeof(SPRT), 31);
    EXPECT_FALSE(rewritten(words_of(kept[0])));
    EXPECT_EQ(kept[0].x0, 54);
    EXPECT_EQ(kept[0].y0, 116);
    EXPECT_EQ(kept[0].w, 21);
    EXPECT_EQ(kept[0].h, 9);
    EXPECT_EQ(kept[0].u0, 3);
    EXPECT_EQ(kept[0].v0, 1);
    EXPECT_TRUE(draws_nothing(words_of(kept[1])));
    // For these glyphs both the letter and its shadow disappear, whereas glyph 31 keeps its first
    // sprite.
    for (int glyph : {30, 32, 33}) {
        std::vector<SPRT> gone(2, screen_sprite(200, 20, 30, 30));
        kesh_remaster_gname_glyph(words_of(gone[0]), 2, sizeof(SPRT), glyph);
        EXPECT_TRUE(draws_nothing(words_of(gone[0]))) << glyph;
        EXPECT_TRUE(draws_nothing(words_of(gone[1]))) << glyph;
    }
    // These stay console sprites and move left by the same 60 as the tab, 200 - 60 = 140. Glyph
    // and shadow must move together, or they would come apart.
    for (int glyph : {26, 29, 36, 38}) {
        std::vector<SPRT> moved(2, screen_sprite(200, 20, 30, 30));
        kesh_remaster_gname_glyph(words_of(moved[0]), 2, sizeof(SPRT), glyph);
        EXPECT_EQ(moved[0].x0, 140) << glyph;
        EXPECT_EQ(moved[1].x0, 140) << glyph;
        EXPECT_EQ(moved[1].y0, 20) << glyph;
    }

    struct Drawn {
        int glyph;
        int xy[8];
    };
    // The sprite starts at 100, 20 and is 30 by 30. Glyph 2 is drawn one column to the right of
    // that and 190 by 33, so its size is not the sprite's. Glyphs 34 and 35 keep the sprite's
    // area; 34 swaps the top and bottom rows, 50 before 20, which turns the picture over.
    const Drawn drawn[] = {
        {2, {101, 20, 291, 20, 101, 53, 291, 53}},
        {17, {99, 24, 119, 24, 99, 58, 119, 58}},
        {34, {100, 50, 130, 50, 100, 20, 130, 20}},  // the hand upside down
        {35, {100, 20, 130, 20, 100, 50, 130, 50}},
    };
    for (const Drawn &c : drawn) {
        // The first sprite is the glyph and the second, two pixels further right and down, its
        // shadow. Only the first one is replaced.
        std::vector<SPRT> glyph = {screen_sprite(100, 20, 30, 30), screen_sprite(102, 22, 30, 30)};
        kesh_remaster_gname_glyph(words_of(glyph[0]), 2, sizeof(SPRT), c.glyph);
        EXPECT_FALSE(rewritten(words_of(glyph[1]))) << "the shadow stays";
        quads = draw(glyph[0]);
        ASSERT_EQ(quads.size(), 1u) << c.glyph;
        for (int i = 0; i < 8; ++i) EXPECT_EQ(quads[0].xy[i], c.xy[i]) << c.glyph << " corner word " << i;
    }
    // Glyph 40 has no rule, so its sprite must come back unchanged.
    SPRT other = screen_sprite(100, 20, 30, 30);
    const SPRT before = other;
    kesh_remaster_gname_glyph(words_of(other), 1, sizeof(SPRT), 40);
    EXPECT_EQ(0, std::memcmp(&other, &before, sizeof other));
}

class HdHeroSelect : public HdScreenFixture {
protected:
    // Asks the fixture for a remaster folder that also holds the hero select's art, which the
    // tests of this class need.
    HdHeroSelect() : HdScreenFixture(kesh::test::ScreenArtOptions{.hero_select = true}) {}

    // An HD line of a hero word, as the strip makes it.
    static KeshRemasterLine line_of(const std::string &text, int fill, int shadow) {
        KeshRemasterLine line;
        // A non-fatal check, since googletest's fatal ones cannot be used in a function that
        // returns a value.
        EXPECT_EQ(kesh_remaster_line(KESH_REMASTER_TEXT_JAPANESE, text.c_str(), fill, shadow, &line), 0) << text;
        return line;
    }
};

TEST_F(HdHeroSelect, SlidesSpreadEachSideOverTheMargin) {
    struct Case {
        int entry, slide, margin, result;
    };
    // Entry 2 moves left by the margin: 0 - 53 = -53 and 80 - 53 = 27. Entry 9 moves right, but
    // with a margin its slide counts for less: 80 adds 53, giving 106, and entry 0 turns the same
    // 80 into 53 with no offset. Likewise 16 gives -53 - 26 = -79 and 17 gives 53 + 133 = 186.
    // Without a margin the slide passes through, as 37 does.
    const Case cases[] = {{2, 0, 53, -53}, {9, 0, 53, 53},  {2, 0, 0, 0},   {9, 37, 0, 37},
                          {2, 80, 53, 27}, {9, 80, 53, 106}, {0, 80, 53, 53}, {16, -40, 53, -79},
                          {17, 200, 53, 186}};
    for (const Case &c : cases) {
        EXPECT_EQ(kesh_remaster_hero_select_shift(c.entry, c.slide, c.margin), c.result)
            << c.entry << " " << c.slide << " " << c.margin;
    }
    // Turning the switch off must both end the wide layout and hand slides back as they came.
    kesh_native_remaster_set_switch(KESH_REMASTER_SWITCH_HERO_SELECT, 0);
    EXPECT_EQ(kesh_remaster_hero_select_wide(), 0);
    EXPECT_EQ(kesh_remaster_hero_select_slide(2, 12), 12) << "unchanged without the art";
}

TEST_F(HdHeroSelect, WeaponNamesAreChainedLinesClippedToTheSpritesRows) {
    ASSERT_EQ(kesh_remaster_hero_select_wide(), 1);
    const std::vector<std::string> words = kesh::test::screen_art_words(KESH_REMASTER_TEXT_JAPANESE);
    std::vector<KeshRemasterLine> lines;
    // Words 0 and 1 are the captions, so the eleven weapon names start at word 2. Measuring them
    // here lets the checks follow the font's real widths and ascents instead of fixed numbers.
    for (int i = 0; i < 11; ++i) lines.push_back(line_of(words[static_cast<size_t>(2 + i)], 0xF8F8F8, 0x202020));
    // The sprite's rows 50 to 120 with the list scrolled 10 rows: line i's top is 85 + 16 i - ascent.
    SPRT names = screen_sprite(20, 50, 140, 70, 0, 10);
    kesh_remaster_hero_select_strip(words_of(names), 3, 20, 50);
    ASSERT_TRUE(rewritten(words_of(names)));
    const std::vector<HdQuad> quads = draw(names);
    std::vector<int> visible;
    for (int i = 0; i < 11; ++i) {
        const int top = 85 + 16 * i - lines[static_cast<size_t>(i)].ascent;
        // A line counts as visible when at least one of its rows lies between 50 and 120; one that
        // only touches a border is left out.
        if (top < 120 && top + lines[static_cast<size_t>(i)].h > 50) visible.push_back(i);
    }
    // Some lines must be visible and some hidden, or the test would pass without trying the
    // clipping.
    ASSERT_FALSE(visible.empty());
    ASSERT_LT(visible.size(), 11u);
    ASSERT_EQ(quads.size(), visible.size());
    for (size_t k = 0; k < visible.size(); ++k) {
        const KeshRemasterLine &line = lines[static_cast<size_t>(visible[k])];
        const int top = 85 + 16 * visible[k] - line.ascent;
        const int shown_top = std::max(50, top);
        const int shown_bottom = std::min(120, top + line.h);
        SCOPED_TRACE(visible[k]);
        // The names start 11 columns right of the sprite's x: 20 + 11 = 31.
        EXPECT_EQ(quads[k].xy[0], 31);
        EXPECT_EQ(quad_w(quads[k]), line.w);
        EXPECT_EQ(quads[k].xy[1], shown_top);
        EXPECT_EQ(quads[k].xy[5], shown_bottom);
        // Both cut edges are rounded to the nearest HD row before subtracting. For a line of 10
        // rows with 45 HD rows, cut after its third row, the top is (3 * 45 + 5) / 10 = 14 and the
        // bottom (10 * 45 + 5) / 10 = 45, leaving 31 rows.
        const int rows = ((shown_bottom - top) * line.hd_h + line.h / 2) / line.h -
                         ((shown_top - top) * line.hd_h + line.h / 2) / line.h;
        EXPECT_EQ(quad_vh(quads[k]), rows);
        // Clipping works on rows only, so the full HD width is always used.
        EXPECT_EQ(quad_uw(quads[k]), line.hd_w);
    }
}

TEST_F(HdHeroSelect, StripEntriesTakeTheirPictures) {
    const std::vector<std::string> words = kesh::test::screen_art_words(KESH_REMASTER_TEXT_JAPANESE);
    // The caption: word 1 when the sprite's v is not zero, centred; a later sprite of the strip draws nothing.
    for (int v : {0, 7}) {
        const KeshRemasterLine line = line_of(words[v != 0 ? 1 : 0], 0x684830, 0xE0A858);
        SPRT caption = screen_sprite(40, 20, 64, 16, 0, v);
        kesh_remaster_hero_select_strip(words_of(caption), 0, 40, 20);
        const std::vector<HdQuad> quads = draw(caption);
        ASSERT_EQ(quads.size(), 1u) << v;
        // The caption is centred on column 160, the middle of the 320 column screen, and not on
        // the sprite. Its baseline is 10 rows below the sprite's top, 20 + 10 = 30.
        EXPECT_EQ(quads[0].xy[0], 160 - line.w / 2) << v;
        EXPECT_EQ(quad_w(quads[0]), line.w) << v;
        EXPECT_EQ(quads[0].xy[1], 30 - line.ascent) << v;
        // This sprite's x is 104 while the strip starts at 40, so it is a later piece. The first
        // sprite already shows the whole caption, and drawing it again here would double it.
        SPRT later = screen_sprite(104, 20, 64, 16, 0, v);
        kesh_remaster_hero_select_strip(words_of(later), 0, 40, 20);
        EXPECT_TRUE(draws_nothing(words_of(later)));
    }

    int light_w = 0;
    int light_h = 0;
    // The name holds the cut area and a divisor: 2880 by 1080 divided by 2 gives 1440 by 540.
    ASSERT_EQ(kesh_remaster_picture_ready("hero_select.psb.m", "light_man@0,0,2880,1080/2", &light_w, &light_h), 1);
    EXPECT_EQ(light_w, 1440) << "the lights are cut at half size";
    EXPECT_EQ(light_h, 540);

    struct Entry {
        const char *name;
        int entry;
        int sx;                     // the sprite's x (the strip starts at 30, 40)
        int quads;                  // drawn
        int x, y, w, h, uw, vh;     // of the first quad
        uint32_t rgba;
    };
    // Most pictures have 4.5 texels for each pixel, as 900 / 200 in the banner. The lights, cut at
    // half size, have 2.25, as 1440 / 640, and the list frame stretches 64 by 64 over 144 by 128.
    // The heroine's light starts 160 columns left of the sprite, 30 - 160 = -130. The background's
    // first half ends at 30 + 320 = 350, so a sprite at 300 gets 50 columns from it and a second
    // quad for the rest.
    const Entry entries[] = {
        {"banner", 1, 30, 1, -20, -2, 200, 20, 900, 90, 0x808080FFu},
        {"down arrow", 4, 30, 1, 30, 40, 10, 8, 45, 36, 0x80808080u},
        {"up arrow", 15, 30, 1, 30, 40, 8, 10, 36, 45, 0x80808080u},
        {"list frame", 16, 30, 1, 30, 40, 144, 128, 64, 64, 0x808080FFu},
        {"hero's light", 18, 30, 1, 30, 40, 640, 224, 1440, 504, 0xFFFFFF80u},
        {"heroine's light", 19, 30, 1, -130, 40, 640, 224, 1440, 504, 0xFFFFFF80u},
        {"background over both halves", 26, 300, 2, 300, 40, 50, 224, 225, 1008, 0x808080FFu},
        {"portrait", 24, 30, 0, 0, 0, 0, 0, 0, 0, 0},
        {"a later list frame", 17, 94, 0, 0, 0, 0, 0, 0, 0, 0},
    };
    for (const Entry &c : entries) {
        SCOPED_TRACE(c.name);
        SPRT s = screen_sprite(c.sx, 40, 256, 224);
        kesh_remaster_hero_select_strip(words_of(s), c.entry, 30, 40);
        // The sprite is rewritten even when no quad follows, so the console's own picture does not
        // show through for the portrait or a later list frame.
        ASSERT_TRUE(rewritten(words_of(s)));
        const std::vector<HdQuad> quads = draw(s);
        ASSERT_EQ(quads.size(), static_cast<size_t>(c.quads));
        if (c.quads == 0) continue;
        EXPECT_EQ(quads[0].xy[0], c.x);
        EXPECT_EQ(quads[0].xy[1], c.y);
        EXPECT_EQ(quad_w(quads[0]), c.w);
        EXPECT_EQ(quad_h(quads[0]), c.h);
        EXPECT_EQ(quad_uw(quads[0]), c.uw);
        EXPECT_EQ(quad_vh(quads[0]), c.vh);
        EXPECT_EQ(quads[0].rgba, c.rgba);
    }
    // Unlike the portrait, which is blanked, these entries keep the console's sprite exactly as it
    // was.
    for (int entry : {2, 6, 20, 27}) {
        SPRT s = screen_sprite(30, 40, 16, 16);
        const SPRT before = s;
        kesh_remaster_hero_select_strip(words_of(s), entry, 30, 40);
        EXPECT_EQ(0, std::memcmp(&s, &before, sizeof s)) << entry;
    }
}

}  // namespace
