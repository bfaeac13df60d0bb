// The new-game hero choice: a choice written into the saved game, the weapon list's wrap and scroll, the
// layout's primitives within the packet area, and layout textures that do not lie in the image table.
#include <cstring>

#include "game/src/overlays/field/records/saved_game.h"
#include "game/src/overlays/title/title_frames.h"
#include "psrt/gpu.h"
#include "src/core/random.h"
#include "tests/support/title_image.h"
#include "tests/title/title_fixture.h"

namespace title_test {
namespace {

using kesh::test::TitleImage;

constexpr uint32_t kCircle = 0x0020, kCross = 0x0040, kUp = 0x1000, kDown = 0x4000, kRight = 0x2000;
// Only the low seven bits hold the type, so a choice must leave bit 7 as it was: 0x85 becomes 0x80
// or 0x81.
constexpr uint32_t kHeroTypeWithEighthBit = 0x80 | 5;

class HeroChoice : public TitleTest {
protected:
    // A template whose techniques and hero records can be told apart, word 127 with bit 0 clear.
    static TitleImage image() {
        TitleImage t = TitleImage::defaults();
        SavedGameLayout layout;
        std::memcpy(&layout, t.new_game.data(), sizeof layout);
        // Weapon type i gets 0x100 + i, so a value that survives the choice also tells which type
        // it came from.
        for (uint32_t i = 0; i < kFieldWeaponTypes; ++i) {
            layout.technique_bits[i] = 0x100 + i;
        }
        // Bit 6 is set beside the clear bit 0, so hero 1 must give 0x41; a plain overwrite with 1
        // would show.
        layout.words[127] = 0x40;
        std::memcpy(t.new_game.data(), &layout, sizeof layout);
        for (kesh::test::Bytes *hero : {&t.hero0, &t.hero1}) {
            FieldCharacterRecord r;
            std::memcpy(&r, hero->data(), sizeof r);
            r.info.word = (r.info.word & ~0xFFu) | kHeroTypeWithEighthBit;
            std::memcpy(hero->data(), &r, sizeof r);
        }
        return t;
    }

    // The base loads the default image first; the marked image then replaces it before the
    // template is loaded and the menu initialised.
    void SetUp() override {
        TitleTest::SetUp();
        load_title(image());
        load_saved_game_template(0);
        init_save_slot_menu();
    }

    // One frame of the panel with `buttons` held.
    void frame(uint32_t buttons) {
        kesh::title::begin_frame(context(), context()->screen, 0);
        hold(buttons);
        render_save_slot_menu(context());
    }
    void frames(const std::vector<uint32_t> &script) {
        for (uint32_t b : script) {
            frame(b);
        }
    }
    // One frame of circle opens the panel of the highlighted hero; the eight frames with nothing
    // held let the slide reach its end.
    void open_panel() { frames({kCircle, 0, 0, 0, 0, 0, 0, 0, 0}); }
    static SavedGameLayout &game() { return kesh_saved_game_record(); }
};

TEST_F(HeroChoice, AChoiceWritesTheHeroItsWeaponTheTechniquesAndANewIdentity) {
    struct Case {
        const char *name;
        std::vector<uint32_t> highlight;
        uint32_t hero;
        int32_t word_127;
    };
    const Case cases[] = {
        {"hero 0", {}, 0, 0x40},
        {"hero 1", {kRight, 0}, 1, 0x41},
    };
    const TitleImage t = image();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The case before has written the saved game and moved the menu, so each case loads the
        // image and template afresh.
        SetUp();
        frames(c.highlight);
        open_panel();
        EXPECT_EQ(c.hero == 0 ? 160 : -160, g_slot_slide_x_lerped);
        // The empty frame between the presses makes the second down a new press, so the cursor
        // goes from weapon 0 to weapon 2.
        frames({kDown, 0, kDown, 0});
        // Draws the two numbers the choice will draw, then seeds again so that it gets the same
        // ones. They fix the expected identity below: of r2 only bit 0 reaches the 16 bits kept,
        // as bit 15.
        kesh_native_srand(77);
        const uint32_t r1 = static_cast<uint32_t>(kesh_native_rand());
        const uint32_t r2 = static_cast<uint32_t>(kesh_native_rand());
        kesh_native_srand(77);
        frame(kCircle);
        EXPECT_EQ(1, g_title_menu_exit_state);

        FieldCharacterRecord expected;
        std::memcpy(&expected, (c.hero == 0 ? t.hero0 : t.hero1).data(), sizeof expected);
        expected.info.word = (expected.info.word & ~0x7Fu) | c.hero;  // the eighth bit as the template has it
        std::memcpy(&expected.equipment[0], t.weapons[2].data(), sizeof expected.equipment[0]);
        EXPECT_EQ(0, std::memcmp(&expected, &game().characters[0], sizeof expected));
        EXPECT_EQ(c.word_127, game().words[127]);
        for (uint32_t i = 0; i < kFieldWeaponTypes; ++i) {
            EXPECT_EQ(i == 2 ? 0x102u : 0u, game().technique_bits[i]) << i;
        }
        EXPECT_EQ(static_cast<uint16_t>((r1 | r2 << 15) & 0xFFFF), game().identity.ids.game_id);
    }
}

TEST_F(HeroChoice, CancellingSlidesBackFromAPanelAndLeavesFromTheOverview) {
    open_panel();
    // The slide's target returns to 0 at once while the drawn position follows over the next
    // frames, so the second cross comes only after it has arrived and then leaves with state 2,
    // not the 1 of a choice.
    frames({0, kCross});
    EXPECT_EQ(0, g_slot_slide_x);
    EXPECT_EQ(0, g_title_menu_exit_state);
    frames({0, 0, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(0, g_slot_slide_x_lerped);
    frame(kCross);
    EXPECT_EQ(2, g_title_menu_exit_state);
}

TEST_F(HeroChoice, TheWeaponListWrapsAndScrollsWithTheCursorInItsSevenRows) {
    const SaveLayoutEntry &cursor = g_save_layout_table[SAVE_LAYOUT_HERO0_CURSOR];
    const SaveLayoutEntry &icons = g_save_layout_table[SAVE_LAYOUT_HERO1_ICONS];
    open_panel();
    frame(0);
    EXPECT_EQ(0, g_weapon_list_scroll);
    EXPECT_EQ(64, cursor.y);
    EXPECT_EQ(0, g_save_layout_table[SAVE_LAYOUT_HERO0_UP_L].type);
    EXPECT_EQ(1, g_save_layout_table[SAVE_LAYOUT_HERO1_DOWN_R].type);

    struct Step {
        const char *name;
        uint32_t press;
        int32_t weapon, scroll;
        uint8_t up_arrows, down_arrows;
        int16_t cursor_y;
    };
    // Rows are 16 pixels apart, from 64 to 160. Weapon 10 lies 160 pixels down the list; less a
    // scroll of 64 and plus the first row's 64, its cursor stands at 160.
    const Step steps[] = {
        {"up at weapon 0 selects weapon 10 and scrolls to the list's end", kUp, 10, 64, 1, 0, 160},
        {"down at weapon 10 selects weapon 0 and scrolls to the top", kDown, 0, 0, 0, 1, 64},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.name);
        frame(s.press);
        EXPECT_EQ(s.weapon, g_slot_selected_index);
        // The scroll gets five frames to settle, and the cursor must stay within the seven rows in
        // each of them, not just at the end.
        for (int i = 0; i < 5; ++i) {
            frame(0);
            EXPECT_GE(cursor.y, 64);
            EXPECT_LE(cursor.y, 160);
        }
        EXPECT_EQ(s.scroll, g_weapon_list_scroll);
        EXPECT_EQ(s.scroll, icons.v0);
        EXPECT_EQ(s.scroll + 32, g_save_layout_table[SAVE_LAYOUT_HERO0_NAMES].v0);
        EXPECT_EQ(s.up_arrows, g_save_layout_table[SAVE_LAYOUT_HERO1_UP_R].type);
        EXPECT_EQ(s.down_arrows, g_save_layout_table[SAVE_LAYOUT_HERO0_DOWN_L].type);
        EXPECT_EQ(s.cursor_y, cursor.y);
        EXPECT_EQ(s.cursor_y, g_save_layout_table[SAVE_LAYOUT_HERO1_CURSOR].tile_y);
    }
}

TEST_F(HeroChoice, StripsShadesAndPicturesAreBuiltOnlyWithinThePacketArea) {
    TitleImage t = image();
    t.layout[SAVE_LAYOUT_HERO1_LIST_FRAME].y = 250;  // a fixed strip of 300 pixels, found by its line
    load_title(t);
    init_save_slot_menu();
    ScreenFrame &f = context()->screen;
    frame(0);
    std::vector<Prim> pieces, modes_before;
    const std::vector<Prim> prims = prims_at(f, 0);
    // Each sprite's texture page is set by the packet just before it, so the two are taken as a
    // pair; 250 in the high half of word 1 is the marked strip's y.
    for (size_t i = 0; i + 1 < prims.size(); ++i) {
        if (prims[i + 1].code == 0x64 && (prims[i + 1].word(1) >> 16) == 250) {
            modes_before.push_back(prims[i]);
            pieces.push_back(prims[i + 1]);
        }
    }
    // Drawn in reverse: the last piece first.
    ASSERT_EQ(3u, pieces.size());
    // The 300 pixels are cut at 128: pieces of 128, 128 and 44 start at x 10, 10 + 128 = 138 and
    // 138 + 128 = 266.
    const uint32_t widths[] = {44, 128, 128}, xs[] = {266, 138, 10}, us[] = {0, 128, 0};
    const int pages[] = {672 + 64, 672 + 32, 672};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(xs[i], pieces[i].word(1) & 0xFFFF);
        EXPECT_EQ(us[i], pieces[i].word(2) & 0xFF);
        EXPECT_EQ(GetClut(0, 491), pieces[i].word(2) >> 16);
        EXPECT_EQ(widths[i] | 16u << 16, pieces[i].word(3));
        EXPECT_EQ(0xE1000000u | GetTPage(0, 0, pages[i], 256), modes_before[i].word(0));
    }
    // Set when a shade is found, as the checks inside the loop would pass unseen if none were
    // drawn.
    bool shade = false;
    for (size_t i = 0; i + 1 < prims.size(); ++i) {
        if (prims[i + 1].code == 0x62) {
            shade = true;
            EXPECT_EQ(0xE1000025u, prims[i].word(0));
            EXPECT_EQ(0x62000040u, prims[i + 1].word(0));
            EXPECT_EQ(20u | 30u << 16, prims[i + 1].word(1));
            EXPECT_EQ(100u | 50u << 16, prims[i + 1].word(2));
        }
    }
    EXPECT_TRUE(shade);

    // Every element a strip of 65,535 pixels: far more pieces than the packet area holds.
    for (kesh::test::TitleLayoutRow &row : t.layout) {
        row = {0x1, 1, 0, 0, 0, 0, 0, 0, 0, 65535, 16};
    }
    load_title(t);
    init_save_slot_menu();
    frame(0);
    const uint8_t *end = kesh::title::packets_end(f);
    // The cursor may not pass the end, yet less than one more sprite with its mode packet may be
    // left: drawing goes on until the next piece doesn't fit.
    EXPECT_LE(f.prim_cursor, end);
    EXPECT_GT(f.prim_cursor + sizeof(SPRT) + sizeof(DR_TPAGE), end);
}

TEST_F(HeroChoice, ATextureOutsideTheImageTableOrWithoutColoursIsNotUploadedNorDrawn) {
    TitleImage t = image();
    // Texture 1 keeps its place in the image table but loses its colour table; texture 0 is
    // pointed at the address of another table, so each fails for its own reason.
    t.textures[1].image.flags = 0;
    t.textures[1].image.palette.reset();
    kesh::test::UnitImage unit = t.image();
    unit.u32(kesh::test::title_row_address("g_save_layout_tex_table") + 8,
             kesh::test::title_row_address("g_cursor_blink_u_offsets"));
    load_title_image(unit);
    testing::internal::CaptureStderr();
    init_save_slot_menu();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(std::string::npos, err.find("Hero choice texture 0 isn't uploaded: its image doesn't lie in the title's "
                                          "image table.")) << err;
    EXPECT_NE(std::string::npos, err.find("Hero choice texture 1 isn't uploaded: its image carries no colour table."))
        << err;
    frame(0);
    for (const Prim &p : prims_at(context()->screen, 0)) {
        if (p.code == 0x64) {
            const uint16_t clut = static_cast<uint16_t>(p.word(2) >> 16);
            // Rows 490 and 491 are where the two textures' colours would lie, so a sprite naming
            // either would draw with colours that were never uploaded.
            EXPECT_NE(GetClut(0, 490), clut);
            EXPECT_NE(GetClut(0, 491), clut);
        }
    }
}

}  // namespace
}  // namespace title_test
