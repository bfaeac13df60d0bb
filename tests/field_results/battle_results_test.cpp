// The battle results' screens: opening, the confirm steps, the windows' places and contents, the skip switch,
// the unlock names' resource, the ranking and the close.
#include "game/src/main/game_diagnostic.h"
#include "game/src/overlays/field/actors/map_actors.h"
#include "game/src/overlays/field/actors/party_setup.h"
#include "game/src/overlays/field/runtime/battle_entry.h"
#include "game/src/overlays/field/ui/battle_results.h"
#include "game/src/overlays/field/ui/dialog_screens.h"
#include "game/src/overlays/field/ui/field_input.h"
#include "game/src/overlays/field/ui/menu_windows.h"
#include "game/src/overlays/field/ui/shared_text.h"
#include "game/src/overlays/field/ui/text_texture.h"
#include "psrt/gpu.h"
#include "src/cd/resource_table.h"
#include "src/mods/switches.h"
#include "tests/field_results/results_fixture.h"
#include "tests/support/game_texts.h"

#include <gtest/gtest.h>

#include <string>

namespace results_test {
namespace {

using kesh::test::Bytes;
using kesh::test::DrawnPrimitive;

// 0x60 is the plain rectangle of free size and bit 1 makes it semi-transparent.
constexpr uint8_t kTile = 0x62;  // a window's darkened background
constexpr uint32_t kConfirm = PAD_BTN_CROSS;

Bytes ascii(const std::string &s) { return Bytes(s.begin(), s.end()); }
// Takes the final zero byte too, so "Herb" gives 5 bytes here and 4 from ascii().
Bytes terminated(const std::string &s) { return Bytes(s.c_str(), s.c_str() + s.size() + 1); }

// Steps the screens a frame at a time and reads back either a whole frame or one drawer's output.
// A confirm belongs after settle(), since a window that is still opening drops it.
class BattleResults : public ResultsTest {
protected:
    // Rules that unlock `abilities` abilities (40, 41, ...) and `techniques` sword techniques (word 1, bits 3,
    // 4, ...) for member 0 with a sword.
    void unlocking(int abilities, int techniques) {
        // Ability 40 + r appears in the list as A40, A41 and so on; the first technique below,
        // word 1 and bit 3, appears as T27.
        for (int r = 0; r < abilities; ++r) {
            g_field_ability_unlock_rules[r] = {{{255, 0}, {255, 0}}, static_cast<uint8_t>(40 + r)};
        }
        for (int r = 0; r < techniques; ++r) {
            g_field_technique_unlock_rules[r] = {{{255, 0}, {255, 0}, {255, 0}, {255, 0}},
                                                 (1 << 4) | FIELD_WEAPON_SWORD, static_cast<int8_t>(3 + r), 0};
        }
    }
    // Frames until no window opens or closes (at most 20); the last frame drawn.
    std::vector<DrawnPrimitive> settle() {
        std::vector<DrawnPrimitive> last;
        // One frame runs even if nothing is moving yet, and another is drawn after the movement
        // ends, so a call takes at least two frames. The limit of 20 ends the loop should a window
        // never come to rest.
        for (int f = 0; f < 20 && (f == 0 || field_menu_elements_animating() != 0); ++f) last = results_frame();
        return results_frame();
    }
    // What a drawer draws at offsets 0 into an entry of its own.
    std::vector<DrawnPrimitive> drawn(FieldMenuDrawFn draw, int32_t height, int32_t y = 0) {
        // A table of one entry is both start and end of the list, so the primitives read back are
        // this drawer's alone. The y passed on is the scroll offset.
        OT_TYPE entry{};
        ClearOTagR(&entry, 1);
        field_text_reset_scratch();
        draw(&entry, scratch(), 0, y, height, nullptr);
        return read_unclipped(&entry);
    }
    static std::vector<DrawnPrimitive> tiles(const std::vector<DrawnPrimitive> &frame) {
        return kesh::test::with_code(frame, kTile);
    }
    static bool box(const DrawnPrimitive &p, int x, int y, int w, int h) {
        return p.x == x && p.y == y && p.w == w && p.h == h;
    }
};

// Two abilities and one technique with their two headers make five rows of 16, hence 80, and 112 -
// 80 / 2 = 72 for the top. From there each accepted confirm moves on by one screen: items, totals,
// closed.
TEST_F(BattleResults, UnlocksItemsAndTotalsStepByConfirmAndTheCloseGetsThePartyUp) {
    member(0);
    member(1, 1, FIELD_WEAPON_AXE);
    member(2, 2);
    // Set before the results open, so that the close has a member to get up; the menu lock of 1 is
    // likewise there to be seen returning to 0.
    g_field_actors[2].command = FIELD_ACTOR_COMMAND_KNOCKED_DOWN;
    g_field_menu_locked = 1;
    unlocking(2, 1);
    const Bytes potion = ascii("Potion"), herb = ascii("Herb");
    const Bytes potion_text = terminated("Potion"), herb_text = terminated("Herb");
    field_append_dialog_item(potion_text.data(), 2);
    field_append_dialog_item(herb_text.data(), 0);

    field_show_battle_results();
    ASSERT_EQ(FIELD_DIALOG_UNLOCKS, g_field_dialog_screen_mode);
    EXPECT_EQ((std::vector<int>{161}), sounds);
    const FieldMenuElement &unlocks = g_field_menu_elements[0];
    EXPECT_EQ(32, unlocks.x());
    EXPECT_EQ(72, unlocks.y()) << "3 × 16 + 2 headers of 16: 80 high, centred on 112";
    EXPECT_EQ(256, unlocks.width());
    EXPECT_EQ(80, unlocks.height());
    EXPECT_TRUE(unlocks.blink());
    EXPECT_EQ(FIELD_MENU_SCROLL_NONE, unlocks.scroll_mode());

    // The list: a header before each kind, the names centred on 128.
    const std::vector<DrawnPrimitive> list = drawn(field_draw_unlock_list, 80);
    EXPECT_TRUE(shows(list, text_sprites(ui(4), 4, 32, 0, kFieldTextLeft)));
    EXPECT_TRUE(shows(list, text_sprites(ascii("A40"), 4, 128, 16, kFieldTextCentred)));
    EXPECT_TRUE(shows(list, text_sprites(ascii("A41"), 4, 128, 32, kFieldTextCentred)));
    EXPECT_TRUE(shows(list, text_sprites(ui(5), 4, 32, 48, kFieldTextLeft)));
    EXPECT_TRUE(shows(list, text_sprites(ascii("T27"), 4, 128, 64, kFieldTextCentred)));

    // A confirm while the window grows is dropped.
    results_frame();
    results_frame(kConfirm);
    EXPECT_EQ(FIELD_DIALOG_UNLOCKS, g_field_dialog_screen_mode);
    settle();
    results_frame(kConfirm);
    ASSERT_EQ(FIELD_DIALOG_ITEMS, g_field_dialog_screen_mode);
    EXPECT_EQ(185, sounds.back());

    // The items: 3 rows, 48 high at y = 8 × (14 − 3).
    const std::vector<DrawnPrimitive> items = settle();
    ASSERT_EQ(1u, tiles(items).size()) << "the unlock window has closed";
    // A header and two items make three rows: 8 × 11 = 88, so the window runs from 88 to 136 and
    // is centred on 112 like the unlocks.
    EXPECT_TRUE(box(tiles(items)[0], 64, 88, 192, 48));
    EXPECT_TRUE(shows(items, text_sprites(ui(10), 4, 32, 0, kFieldTextLeft)));
    EXPECT_TRUE(shows(items, text_sprites(potion, 4, 16, 16, kFieldTextLeft)));
    EXPECT_TRUE(shows(items, text_sprites(ascii("2"), 4, 176, 16, kFieldTextRight)));
    EXPECT_TRUE(shows(items, text_sprites(herb, 4, 16, 32, kFieldTextLeft)));
    EXPECT_FALSE(shows(items, text_sprites(ascii("0"), 4, 176, 32, kFieldTextRight))) << "a unique item has no count";

    results_frame(kConfirm);
    ASSERT_EQ(FIELD_DIALOG_TOTALS, g_field_dialog_screen_mode);
    const std::vector<DrawnPrimitive> totals = settle();
    ASSERT_EQ(2u, tiles(totals).size());
    // Three members of 28 and a header of 16 make 100. The totals window above it ends at 48 + 32
    // = 80, 8 short of the ranking's top.
    EXPECT_TRUE(box(tiles(totals)[0], 32, 88, 256, 3 * 28 + 16)) << "the ranking of three active members";
    EXPECT_TRUE(box(tiles(totals)[1], 32, 48, 256, 32));
    EXPECT_TRUE(shows(totals, text_sprites(ui(9), 4, 16, 0, kFieldTextLeft)));
    EXPECT_TRUE(shows(totals, text_sprites(ui(1), 4, 16, 0, kFieldTextLeft)));

    // The totals wait four open frames before they take a confirm; two have passed (the item list shrinks
    // one frame longer than the totals grow).
    EXPECT_EQ(2, g_field_results_wait_frames);
    // The count is still 2, so this confirm is dropped. After this frame and the two that follow,
    // the count is 0 and the next confirm closes the screen.
    results_frame(kConfirm);
    results_frame();
    results_frame();
    EXPECT_EQ(FIELD_DIALOG_TOTALS, g_field_dialog_screen_mode);
    EXPECT_EQ(0, g_field_results_wait_frames);
    results_frame(kConfirm);
    EXPECT_EQ(FIELD_DIALOG_NONE, g_field_dialog_screen_mode);
    EXPECT_EQ(FIELD_ACTOR_COMMAND_NONE, g_field_actors[2].command) << "the knocked-down member is back";
    EXPECT_EQ(FIELD_ACTOR_COMMAND_IDLE_AFTER_RELOAD, g_field_actors[0].command);
    EXPECT_EQ(FIELD_ACTOR_COMMAND_IDLE_AFTER_RELOAD, g_field_actors[1].command);
    EXPECT_EQ(0, g_field_dialog_item_count);
    EXPECT_EQ(0, g_field_menu_locked);
}

// A header and 12 names make 13 × 16 = 208 of content, more than the window's 160, so the pad
// scrolls it. The top is 112 - 160 / 2 = 32.
TEST_F(BattleResults, TwelveUnlocksOfOneKindScrollInAWindowOfOneHundredSixty) {
    member(0);
    unlocking(12, 0);
    field_show_battle_results();
    const FieldMenuElement &e = g_field_menu_elements[0];
    EXPECT_EQ(32, e.y());
    EXPECT_EQ(160, e.height());
    EXPECT_EQ(FIELD_MENU_SCROLL_PAD, e.scroll_mode());
    EXPECT_EQ(13 * 16, e.content_height());
    // Scrolled by 48, rows 3 on are drawn from the top; row 12 (the last name) lies below the view.
    const std::vector<DrawnPrimitive> list = drawn(field_draw_unlock_list, 160, 48);
    EXPECT_FALSE(shows(list, text_sprites(ui(4), 4, 32, -48, kFieldTextLeft)));
    // Ability 40 + n stands in row n + 1: A42 in row 3, at 48 - 48 = 0, and A50 in row 11, at 176
    // - 48 = 128.
    EXPECT_TRUE(shows(list, text_sprites(ascii("A42"), 4, 128, 0, kFieldTextCentred)));
    EXPECT_TRUE(shows(list, text_sprites(ascii("A50"), 4, 128, 128, kFieldTextCentred)));
    EXPECT_FALSE(shows(list, text_sprites(ascii("A51"), 4, 128, 144, kFieldTextCentred)));
    // The last name stands at 12 × 16 = 192, so a scroll of 64 brings it to 128, where it is
    // drawn.
    EXPECT_TRUE(
        shows(drawn(field_draw_unlock_list, 160, 64), text_sprites(ascii("A51"), 4, 128, 128, kFieldTextCentred)));
}

// Without unlocks the mode goes straight to waiting for the reload, and the next frame closes it.
// With an unlock its window is shown first, and its confirm leads to the same wait.
TEST_F(BattleResults, WithTheSkipSwitchOnlyUnlocksAreShownAndTheirConfirmEndsEverything) {
    kesh_native_switch_set_setting(KESH_SWITCH_SKIP_BATTLE_RESULTS, 1);
    member(0);
    field_show_battle_results();
    EXPECT_EQ(FIELD_DIALOG_WAIT_RELOAD, g_field_dialog_screen_mode);
    EXPECT_EQ(FIELD_MENU_ELEMENT_FREE, g_field_menu_elements[0].state()) << "no window";
    EXPECT_TRUE(sounds.empty());
    results_frame();
    EXPECT_EQ(FIELD_DIALOG_NONE, g_field_dialog_screen_mode) << "closed once the sheets are in";
    EXPECT_EQ(FIELD_ACTOR_COMMAND_IDLE_AFTER_RELOAD, g_field_actors[0].command);

    // The second run starts from a fresh fixture, with the switch set again after SetUp rather
    // than relied on to carry over.
    SetUp();
    kesh_native_switch_set_setting(KESH_SWITCH_SKIP_BATTLE_RESULTS, 1);
    member(0);
    unlocking(1, 0);
    const Bytes herb_text = terminated("Herb");
    // An item is waiting this time: its list is passed over, yet the close must still empty the
    // item count.
    field_append_dialog_item(herb_text.data(), 1);
    field_show_battle_results();
    ASSERT_EQ(FIELD_DIALOG_UNLOCKS, g_field_dialog_screen_mode);
    settle();
    results_frame(kConfirm);
    EXPECT_EQ(FIELD_DIALOG_WAIT_RELOAD, g_field_dialog_screen_mode) << "no item list";
    results_frame();
    EXPECT_EQ(FIELD_DIALOG_NONE, g_field_dialog_screen_mode);
    EXPECT_EQ(0, g_field_dialog_item_count);
}

// The unlock does not depend on its name: the screen opens in each case and the header is drawn.
// The diagnostic's argument is the resource's number when the read fails, and ability 40 when its
// name cannot be found.
TEST_F(BattleResults, WithoutTheNamesResourceOrWithANameOutsideItTheListShowsNoName) {
    struct Case {
        const char *what;
        Bytes resource;
        int32_t code, arg0;
    };
    Bytes bad_offset = unlock_names(50);
    bad_offset[6] = 0x7F;  // the ability table far past the resource's end
    Bytes unterminated = kesh::test::text_resource({kesh::test::text_table({}), kesh::test::text_table({})});
    const Case cases[] = {
        {"no resource", {}, FIELD_DIAG_RESOURCE_READ, CD_RES_FIELD_UNLOCK_NAMES},
        {"an ability table outside it", bad_offset, FIELD_DIAG_UNLOCK_NAME, 40},
        {"too short for its header", Bytes{1, 2, 3}, FIELD_DIAG_UNLOCK_NAME, 40},
        {"an empty table", unterminated, FIELD_DIAG_UNLOCK_NAME, 40},
    };
    for (const Case &c : cases) {
        SetUp();
        names_on_disc(c.resource);
        unlocking(1, 0);  // an ability needs no member; without one no sheet read follows
        field_show_battle_results();
        ASSERT_EQ(FIELD_DIALOG_UNLOCKS, g_field_dialog_screen_mode) << c.what;
        EXPECT_EQ(0x8001, g_game_diagnostic_status) << c.what;
        EXPECT_EQ(c.code, g_game_diagnostic_code) << c.what;
        EXPECT_EQ(c.arg0, g_game_diagnostic_arg0) << c.what;
        const std::vector<DrawnPrimitive> list = drawn(field_draw_unlock_list, 32);
        EXPECT_TRUE(shows(list, text_sprites(ui(4), 4, 32, 0, kFieldTextLeft))) << c.what;
        // 0x64 is the code of a textured sprite. Finding just as many as the header needs means
        // that no letter of a name was drawn.
        EXPECT_EQ(text_sprites(ui(4), 4, 32, 0, kFieldTextLeft).size(), kesh::test::with_code(list, 0x64).size())
            << c.what << ": the header alone";
    }
}

// The gain is the experience now less the snapshot. Gains of 5, 9 and 9 put members 1, 2 and 0 at
// y 24, 52 and 80, one row every 28.
TEST_F(BattleResults, TheRankingListsTheLargestGainFirstAndTiesInPartyOrder) {
    const uint32_t gains[3] = {5, 9, 9};
    // Different for each member, because the two gains of 9 could not show who stands in which
    // row.
    const uint8_t pickups[3] = {1, 22, 233};
    for (int k = 0; k < 3; ++k) {
        member(k);
        g_field_experience_snapshot[k] = 100;
        saved().characters[k].progress.set_experience(100 + gains[k]);
        g_field_player_records[k].pickup_counts[0] = pickups[k];
    }
    const std::vector<DrawnPrimitive> ranking = drawn(field_draw_experience_ranking, 100);
    EXPECT_TRUE(shows(ranking, text_sprites(ascii("22"), 4, 72, 24, kFieldTextLeft)));
    EXPECT_TRUE(shows(ranking, text_sprites(ascii("233"), 4, 72, 52, kFieldTextLeft)));
    EXPECT_TRUE(shows(ranking, text_sprites(ascii("1"), 4, 72, 80, kFieldTextLeft)));
    EXPECT_TRUE(shows(ranking, text_sprites(ascii("5"), 4, 224, 80, kFieldTextRight)));
}

// The ability's rule is set up as in the tests above, yet with the duel mode on the unlock count
// stays 0 and no dialog screen opens.
TEST_F(BattleResults, ADuelEndsWithTheDuelResultInsteadOfTheWindows) {
    member(0);
    member(1);
    unlocking(1, 0);
    g_field_duel_mode = 1;
    field_show_battle_results();
    EXPECT_EQ(FIELD_DIALOG_NONE, g_field_dialog_screen_mode);
    EXPECT_EQ(0, g_field_progression_unlock_count) << "a duel teaches nothing";
    EXPECT_EQ(8, g_field_modal_state) << "the duel result panel";
}

}  // namespace
}  // namespace results_test
