// The map's labels and its status panel: a label's picture by its selection, the fade between two labels,
// the auxiliary labels, the day's cross-fade, and what each frame hands to the remaster's hooks.
#include "tests/wmap_display/display_kit.h"

#include <gtest/gtest.h>

#include <string>

using display_test::Linked;
using display_test::linked;
using display_test::with_code;

extern SPRT g_wmap_label_sprite, g_wmap_outgoing_label_sprite, g_wmap_day_icon_sprite;
extern SPRT g_wmap_outgoing_day_icon_sprite;
extern int32_t g_wmap_label_selection, g_wmap_label_clut_row;
extern int16_t g_wmap_label_texture_page;
extern int32_t g_wmap_status_panel_mode, g_wmap_travel_day, g_wmap_auxiliary_label_mode;
extern int32_t g_wmap_auxiliary_labels_hidden, g_wmap_cursor_column, g_wmap_cursor_row;
extern int16_t g_wmap_land_label_cells[64];

namespace {

class MapLabels : public testing::Test {
protected:
    void SetUp() override {
        display_test::fresh_map();
        wmap_init_label_sprites();
        g_wmap_view_scroll_mode = 0;
        g_wmap_cursor_column = 2;
        g_wmap_cursor_row = 1;  // window cell 5: the label sits at (180, 90)
        g_wmap_status_panel_mode = 0;
        g_wmap_auxiliary_labels_hidden = 1;
    }
};

// Draws the labels' frame `frames` times.
void draw_labels(int frames = 1) {
    for (int f = 0; f < frames; ++f) {
        display_test::fresh_frame();
        wmap_draw_map_labels();
    }
}

}  // namespace

TEST_F(MapLabels, ASelectionPicksItsPictureTemplateAndPage) {
    struct Case {
        int32_t selection;
        int16_t picture;
        bool cleared;
        uint8_t u, v;
        int16_t page, x, y;
        int32_t clut_row;
    };
    const int16_t land_x = 180 - (40 + 9) / 2;
    const Case cases[] = {
        {9, 0, false, 0, 0, 43, land_x, 90, 508},     {9, 13, true, 0, 208, 43, land_x, 90, 506},
        {9, 14, false, 112, 0, 43, land_x, 90, 508},  {9, 27, false, 112, 208, 43, land_x, 90, 508},
        {9, 28, false, 224, 0, 43, land_x, 90, 508},  {9, 50, false, 80, 128, 43, land_x, 90, 508},
        {9, 63, false, 192, 112, 43, land_x, 90, 508}, {64 + 9, 27, false, 112, 208, 45, 100, 150, 506},
    };
    for (const Case &c : cases) {
        SetUp();
        kesh::test::WmapSaveBuilder().place(9, 4, 4, c.cleared);
        g_wmap_land_label_cells[9] = c.picture;
        wmap_set_map_label(c.selection);
        EXPECT_EQ(c.selection, g_wmap_label_selection);
        EXPECT_EQ(c.u, g_wmap_label_sprite.u0) << c.selection << " " << c.picture;
        EXPECT_EQ(c.v, g_wmap_label_sprite.v0) << c.selection << " " << c.picture;
        EXPECT_EQ(c.page, g_wmap_label_texture_page) << c.selection;
        EXPECT_EQ(c.x, g_wmap_label_sprite.x0) << c.selection;
        EXPECT_EQ(c.y, g_wmap_label_sprite.y0) << c.selection;
        EXPECT_EQ(c.clut_row, g_wmap_label_clut_row) << c.selection << " " << c.cleared;
        EXPECT_EQ(8, g_wmap_label_sprite.r0);
    }
    // Land 33 shows land 24's label.
    SetUp();
    g_wmap_land_label_cells[24] = 40;
    wmap_set_map_label(33);
    EXPECT_EQ(24, g_wmap_label_selection);
    EXPECT_EQ(2 * 112 % 256, g_wmap_label_sprite.u0);
    // While the view scrolls every label is cleared.
    g_wmap_view_scroll_mode = 2;
    wmap_set_map_label(9);
    EXPECT_EQ(-1, g_wmap_label_selection);
}

TEST_F(MapLabels, ANewLabelWaitsForTheOldOneToFadeOut) {
    wmap_set_map_label(5);
    draw_labels(15);  // fully in: 8, 16, ... 128
    EXPECT_EQ(128, g_wmap_label_sprite.r0);
    wmap_set_map_label(6);  // accepted: nothing was fading out
    EXPECT_EQ(6, g_wmap_label_selection);
    EXPECT_EQ(128, g_wmap_outgoing_label_sprite.r0);
    wmap_set_map_label(7);  // land 5 still fades out
    EXPECT_EQ(6, g_wmap_label_selection);
    wmap_set_map_label(-1);  // a clear is always taken
    EXPECT_EQ(-1, g_wmap_label_selection);
    EXPECT_EQ(8, g_wmap_outgoing_label_sprite.r0);  // the fading label is now land 6's
    draw_labels();
    EXPECT_EQ(0, g_wmap_outgoing_label_sprite.r0);
    wmap_set_map_label(7);
    EXPECT_EQ(7, g_wmap_label_selection);
    // The old label goes on fading with its own selection and page while the next one waits.
    draw_labels(3);
    wmap_set_map_label(-1);
    wmap_set_map_label(8);
    EXPECT_EQ(-1, g_wmap_label_selection);
    wmap_test::fakes().record_hooks = true;
    draw_labels();
    ASSERT_EQ(1u, wmap_test::fakes().hooked.size());
    EXPECT_EQ("label", wmap_test::fakes().hooked[0].hook);
    EXPECT_EQ(7, wmap_test::fakes().hooked[0].a);
    EXPECT_EQ(43, wmap_test::fakes().hooked[0].b);
}

TEST_F(MapLabels, TheCurrentLabelTakesTheShownClutOnceFull) {
    wmap_set_map_label(5);
    std::vector<int> cluts;
    for (int f = 0; f < 17; ++f) {
        draw_labels();
        const std::vector<Linked> sprites = with_code(linked(), 0x66);
        ASSERT_EQ(1u, sprites.size()) << f;
        EXPECT_EQ(3, sprites[0].entry);
        EXPECT_EQ(sprites[0].as<SPRT>().r0, sprites[0].as<SPRT>().b0);
        cluts.push_back(sprites[0].as<SPRT>().clut);
    }
    EXPECT_EQ(508 * 64 + 47, cluts[0]);
    EXPECT_EQ(508 * 64 + 47, cluts[14]);  // level 120
    EXPECT_EQ(508 * 64 + 111, cluts[15]);
    EXPECT_EQ(508 * 64 + 111, cluts[16]);
}

TEST_F(MapLabels, AuxiliaryLabelsShowTheirModesGlyphs) {
    g_wmap_auxiliary_labels_hidden = 0;
    g_wmap_auxiliary_label_mode = 2;
    draw_labels();
    const std::vector<Linked> all = linked();
    const std::vector<Linked> glyphs = with_code(all, 0x64);
    ASSERT_EQ(2u, glyphs.size());
    // Glyphs 4 and 5 of the table: glyph numbers 0 and 1, linked in order (the last drawn first).
    const SPRT &first = glyphs[1].as<SPRT>();
    EXPECT_EQ(1, glyphs[1].entry);
    EXPECT_EQ(10 + 30 * 4, first.x0);
    EXPECT_EQ(200, first.y0);
    EXPECT_EQ(0, first.u0);
    EXPECT_EQ(40 - 32, first.v0);
    EXPECT_EQ(24, first.w);
    EXPECT_EQ(12, first.h);
    EXPECT_EQ(32558, first.clut);
    EXPECT_EQ(32, glyphs[0].as<SPRT>().u0);
    EXPECT_EQ(11, display_test::page_before(all, all.size() - 1));
    g_wmap_auxiliary_labels_hidden = 1;
    draw_labels();
    EXPECT_TRUE(linked().empty());
}

TEST_F(MapLabels, ADayChangeCrossFadesThePanel) {
    wmap_test::fakes().record_hooks = true;
    g_wmap_travel_day = 3;
    // The first frame shows day 3 from dark: icon u 56 (odd), v 1 x 56 + 14; name v 96.
    display_test::fresh_frame();
    wmap_draw_status_panel();
    EXPECT_EQ(56, g_wmap_day_icon_sprite.u0);
    EXPECT_EQ(70, g_wmap_day_icon_sprite.v0);
    for (int f = 1; f < 16; ++f) {
        display_test::fresh_frame();
        wmap_draw_status_panel();
    }
    EXPECT_EQ(128, g_wmap_day_icon_sprite.r0);
    g_wmap_travel_day = 4;
    std::vector<std::pair<int, int>> levels;  // the new icon's and the old one's, as hooked
    for (int f = 0; f < 17; ++f) {
        wmap_test::fakes().hooked.clear();
        display_test::fresh_frame();
        wmap_draw_status_panel();
        std::vector<int> icons, names;
        int panels = 0;
        for (const auto &h : wmap_test::fakes().hooked) {
            ASSERT_EQ("status", h.hook);
            // The level on green and blue; a name's red has moved on a step with its icon's fade.
            const int level = static_cast<int>((h.color_word >> 8) & 0xFF);
            EXPECT_EQ(level, static_cast<int>((h.color_word >> 16) & 0xFF));
            panels += h.a == 0 ? 1 : 0;
            if (h.a == 1) {
                icons.push_back(level);
            } else if (h.a == 2) {
                names.push_back(level);
            }
        }
        EXPECT_EQ(1, panels) << f;
        ASSERT_EQ(f < 16 ? 2u : 1u, icons.size()) << f;
        EXPECT_EQ(8 * f, icons[0]) << f;
        if (f < 16) {
            EXPECT_EQ(128 - 8 * f, icons[1]) << f;
        }
        EXPECT_EQ(8 * f, names[0]) << f;
        // The old name follows the old icon while it is above 8.
        EXPECT_EQ(128 - 8 * (f + 1) > 8 ? 2u : 1u, names.size()) << f;
    }
    EXPECT_EQ(8, g_wmap_day_icon_sprite.u0);
    EXPECT_EQ(2 * 56 + 14, g_wmap_day_icon_sprite.v0);
    // Its 36 shade triangles at entry 8 with their page.
    const std::vector<Linked> all = linked();
    int shades = 0;
    for (const Linked &l : all) {
        shades += l.entry == 8 && l.prim->code == 0x32 ? 1 : 0;
    }
    EXPECT_EQ(36, shades);
    // Mode 3 draws nothing.
    g_wmap_status_panel_mode = 3;
    display_test::fresh_frame();
    wmap_draw_status_panel();
    EXPECT_TRUE(linked().empty());
}
