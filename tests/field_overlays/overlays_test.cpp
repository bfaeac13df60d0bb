// The field's small overlays drawn into a frame half and read back: the sprite digits and outlines, the item
// drop menu with the dropped item's actor and its pickup, the pair indicators, the timed picture panel, the
// texts over the actors with the reward feed, and the pause screen's hints and labels.
#include "game/src/main/field_loop.h"
#include "game/src/overlays/field/actors/animation_slots.h"
#include "game/src/overlays/field/actors/command_history.h"
#include "game/src/overlays/field/actors/map_actors.h"
#include "game/src/overlays/field/actors/pad_movement.h"
#include "game/src/overlays/field/actors/party_setup.h"
#include "game/src/overlays/field/records/field_services.h"
#include "game/src/overlays/field/render/effects_hud.h"
#include "game/src/overlays/field/runtime/field_runtime.h"
#include "game/src/overlays/field/runtime/frame_commands.h"
#include "game/src/overlays/field/scene/actor_movement.h"
#include "game/src/overlays/field/scene/scene_data.h"
#include "game/src/overlays/field/ui/actor_texts.h"
#include "game/src/overlays/field/ui/dialog_screens.h"
#include "game/src/overlays/field/ui/field_input.h"
#include "game/src/overlays/field/ui/field_menus.h"
#include "game/src/overlays/field/ui/item_drop.h"
#include "game/src/overlays/field/ui/menu_windows.h"
#include "game/src/overlays/field/ui/shared_text.h"
#include "game/src/overlays/field/ui/sprite_digits.h"
#include "game/src/overlays/field/ui/text_session.h"
#include "game/src/overlays/field/ui/timed_panel.h"
#include "psrt/gpu.h"
#include "psrt/libgte.h"
#include "src/field/reward_feed.h"
#include "src/input/published_state.h"
#include "src/mods/switches.h"
#include "tests/field_results/results_fixture.h"
#include "tests/support/card_screen_tables.h"
#include "tests/support/game_texts.h"
#include "tests/support/run_program.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <sstream>

// Runs one overlay routine at a time, mostly a frame per call, then checks both the primitives it
// drew and the global state it left. The fixtures share the program's own globals, so each set-up
// first puts them in a known state, and the derived fixtures build on that for pair indicators,
// panels and the pause screen. A typical test fills in actors, item counts or tables, starts the
// overlay, feeds it frames with chosen buttons, and compares positions, colours, counters and
// sound numbers. Screen positions come out predictable because the view offsets are held at zero.
extern uint8_t g_field_timed_panel_modes[kFieldTimedPanels];
extern uint8_t g_field_timed_panel_quads[kFieldTimedPanelQuadBytes];
extern uint16_t g_field_timed_panel_timer;
extern uint16_t g_field_timed_panel_brightness;
extern uint8_t g_field_item_names[2480];
extern uint8_t g_field_item_list[128];
extern uint8_t g_field_command_names[708];
extern uint8_t g_field_technique_names[2980];
extern uint8_t g_field_label_actor_indices[16];
extern uint8_t g_field_pair_indicator_corners[64];

using kesh::test::Bytes;
using kesh::test::DrawnPrimitive;
using kesh::test::with_code;

namespace {

// These are the GPU's command codes for an opaque textured rectangle and an opaque textured quad.
// Adding 2 gives the semi-transparent form, which is why tests below also look for 0x66 and 0x2E.
constexpr uint8_t kSprite = 0x64;
constexpr uint8_t kTexturedQuad = 0x2C;

// Base fixture for every test here. It gives each one an empty field: no actor present, no menu,
// panel or text session open, item names filled in and the reward feed off. Tests then switch on
// just what they need.
class OverlaysTest : public results_test::ResultsTest {
protected:
    void SetUp() override {
        ResultsTest::SetUp();
        // With every actor absent, the item slots are free too, so a drop lands in slot 12 unless
        // a test occupies it.
        for (FieldActor &actor : g_field_actors) actor.presence = FieldActor::kAbsent;
        // The zero view offsets matter to the position checks: a test places an actor at screen x
        // with (x - 160) * 256, which holds only while the view is not shifted.
        for (int32_t *word : {&g_field_item_drop_menu_open, &g_field_item_list_count, &g_field_item_list_cursor,
                              &g_field_timed_panel_active, &g_field_text_session_active, &g_field_text_session_cd_error,
                              &g_field_actor_text_count, &g_field_pair_indicators_disabled, &g_field_view_offset_x,
                              &g_field_view_offset_y, &g_field_view_offset_z, &g_field_modal_state}) {
            *word = 0;
        }
        std::memset(g_field_timed_panel_modes, 0, sizeof g_field_timed_panel_modes);
        // The cast to void * marks the raw clearing of a class type as intended, which some
        // compilers otherwise warn about.
        std::memset(static_cast<void *>(g_field_actor_texts), 0, sizeof g_field_actor_texts);
        std::vector<std::string> names;
        // Kinds 0 to 149 are named N0 to N149, which covers the highest kind the tests hold, 144.
        // The copy below has no bound of its own, so the finished table has to fit in the 2480
        // bytes of g_field_item_names.
        for (int k = 0; k < 150; ++k) names.push_back("N" + std::to_string(k));
        const Bytes table = kesh::test::overlay_text_table(names);
        std::memset(g_field_item_names, 0, sizeof g_field_item_names);
        std::copy(table.begin(), table.end(), g_field_item_names);
        kesh_reward_feed_clear();
        kesh_native_switch_set_setting(KESH_SWITCH_BATTLE_REWARDS_FEED, 0);
    }
    void TearDown() override {
        // The switch setting and the feed are global, so they are put back here as well as in the
        // set-up; otherwise a test that turned the feed on would leave it on for whatever runs
        // next.
        kesh_native_switch_set_setting(KESH_SWITCH_BATTLE_REWARDS_FEED, 0);
        kesh_reward_feed_clear();
        ResultsTest::TearDown();
    }

    // What one call drawing into a fresh entry at the scratch area drew, on the whole screen.
    template <typename Draw>
    std::vector<DrawnPrimitive> drawn(Draw draw) {
        // A table of one entry is enough, since only the order within that entry is read.
        // Primitives are linked in at its head, so the last one added is drawn first and comes
        // first in the returned list.
        OT_TYPE entry{};
        ClearOTagR(&entry, 1);
        field_text_reset_scratch();
        draw(&entry, scratch());
        return read_unclipped(&entry);
    }

    // Opens the drop menu and runs frames until its window is open.
    void open_drop_menu() {
        // The cursor and the item counts must be set before this call, because the list is built
        // and the cursor brought into range on opening. The loop gives up after 20 frames, so a
        // menu that never opens fails the check below instead of hanging.
        field_open_item_drop_menu();
        for (int i = 0; i < 20 && g_field_menu_elements[0].state() != FIELD_MENU_ELEMENT_OPEN; ++i) {
            // Clearing the buffered word keeps a press left from an earlier frame from acting on
            // the menu while it opens.
            g_field_buffered_input = 0;
            frame_with(field_update_item_menu, 0);
        }
        // A fatal check in a helper leaves only the helper: the calling test goes on after a
        // failure here.
        ASSERT_EQ(FIELD_MENU_ELEMENT_OPEN, g_field_menu_elements[0].state());
    }
    // The press goes in through the buffered word, while the pad argument of the frame stays 0.
    std::vector<DrawnPrimitive> drop_frame(uint32_t event) {
        g_field_buffered_input = static_cast<int32_t>(event);
        return frame_with(field_update_item_menu, 0);
    }
    static void hold_kinds(int first, int count) {
        for (int k = 0; k < count; ++k) g_field_game_state->item_counts[first + k] = 1;
    }
};

// --- Sprite digits and outlines -------------------------------------------------------------------------

TEST_F(OverlaysTest, SpriteNumbersAreRightAlignedInTheirColumnsAndMoveThePositionPastThem) {
    struct Case {
        int32_t value, digits;
        std::vector<int32_t> columns;  // x of each digit drawn, from the start
        std::vector<int32_t> u;
    };
    // Columns are 8 pixels wide and a digit's u is 8 times its value. For 45 in 4 columns the
    // first two stay blank, 4 is drawn at 16 with u 32 and 5 at 24 with u 40, and the position
    // moves from 100 to 132. Zero still draws one digit, in the last column.
    const Case cases[] = {{0, 3, {16}, {0}}, {45, 4, {16, 24}, {32, 40}}, {7, 1, {0}, {56}},
                          // Beyond nine columns the extra columns stay empty; nothing overflows.
                          {5, 12, {88}, {40}}};
    for (const Case &c : cases) {
        FieldSpritePoint at{100, 50};
        auto sprites = with_code(drawn([&](OT_TYPE *entry, uint8_t *cursor) {
            field_draw_sprite_number(entry, cursor, c.value, c.digits, &at, 0);
        }), kSprite);
        // Sorting by x makes the comparison independent of the order in which the digits were
        // linked in.
        std::sort(sprites.begin(), sprites.end(), [](const auto &a, const auto &b) { return a.x < b.x; });
        EXPECT_EQ(100 + 8 * c.digits, at.x) << c.value;
        ASSERT_EQ(c.columns.size(), sprites.size()) << c.value;
        for (size_t i = 0; i < sprites.size(); ++i) {
            EXPECT_EQ(100 + c.columns[i], sprites[i].x) << c.value;
            EXPECT_EQ(8, sprites[i].w);
            EXPECT_EQ(c.u[i], static_cast<int32_t>(sprites[i].words[2] & 0xFF)) << c.value;
        }
    }
}

TEST_F(OverlaysTest, AnOutlineWritesFourBlackCopiesOfEachSpriteUnderThem) {
    const auto all = drawn([](OT_TYPE *entry, uint8_t *cursor) {
        FieldSpritePoint a{40, 60}, b{48, 60};
        cursor = field_draw_sprite_glyph(cursor, entry, 3, &a, 1);
        cursor = field_draw_sprite_glyph(cursor, entry, 12, &b, 1);
        // The outline call gets no positions, just the cursor left after the two glyphs and their
        // number. Two glyphs with four copies each give the 10 sprites counted below.
        field_add_sprite_outline(entry, cursor, 2);
    });
    const auto sprites = with_code(all, kSprite);
    ASSERT_EQ(10u, sprites.size());
    // Drawn first, so they lie under the glyphs: the copies at x + 1, x - 1, y + 1, y - 1, in reverse.
    for (size_t i = 0; i < 8; ++i) EXPECT_EQ(0, sprites[i].r);
    // The list runs backwards from the order of adding, so index 7 is the first copy made: glyph 3
    // at 40 + 1 = 41. Index 6 is glyph 12 at 48 + 1 = 49, and index 0 is the last copy, one line
    // up at 60 - 1 = 59. The glyphs themselves follow, glyph 12 at index 8 before glyph 3 at index
    // 9.
    EXPECT_EQ(41, sprites[7].x);
    EXPECT_EQ(49, sprites[6].x);
    EXPECT_EQ(59, sprites[0].y);
    EXPECT_EQ(128, sprites[8].r);
    EXPECT_EQ(40u, (sprites[8].words[2] >> 8) & 0xFF);  // glyph 12: the second row of the sheet
}

// --- Item drop menu ----------------------------------------------------------------------------------------

TEST_F(OverlaysTest, TheDropListHoldsTheHeldKindsInOrderAndAnEmptyOneRefuses) {
    // Nothing is held yet, so the menu must stay closed and answer with sound 120 alone.
    field_open_item_drop_menu();
    EXPECT_EQ(0, g_field_item_drop_menu_open);
    EXPECT_EQ(std::vector<int>{120}, sounds);

    // The higher kind is set first, so that a list in kind order cannot be confused with one in
    // the order of setting.
    g_field_game_state->item_counts[140] = 2;
    g_field_game_state->item_counts[97] = 5;
    g_field_game_state->item_counts[144] = 9;  // not droppable
    open_drop_menu();
    EXPECT_EQ(1, g_field_item_drop_menu_open);
    EXPECT_EQ(2, g_field_item_list_count);
    // The list is made of byte pairs, kind then count: 97 with 5, then 140 with 2. Kind 144 is
    // held but missing.
    EXPECT_EQ((std::vector<uint8_t>{97, 5, 140, 2}), std::vector<uint8_t>(g_field_item_list, g_field_item_list + 4));
    // Two rows, each a name and a count, over the cursor bar.
    const auto frame = drop_frame(0);
    const auto tiles = with_code(frame, 0x62);
    EXPECT_EQ(1, std::count_if(tiles.begin(), tiles.end(), [](const DrawnPrimitive &t) {
                  return t.r == 240 && t.g == 128 && t.b == 240 && t.w == 232 && t.h == 14;
              }));
}

TEST_F(OverlaysTest, TheDropCursorWrapsAndPagesStopAtTheEnds) {
    struct Case {
        int listed, start;
        uint32_t event;
        int expected;
    };
    // A start past the end is pulled back to the last row: 7 with 3 rows gives 2. Up and Down wrap
    // round. A page is 10 rows, so 3 goes to 13, but 15 stops at 19 and 2 stops at 0. Only from
    // the last row itself does R1 wrap, 19 to 0.
    const Case cases[] = {{3, 7, 0, 2},   {5, 4, PAD_BTN_DOWN, 0}, {5, 0, PAD_BTN_UP, 4},
                          {20, 3, PAD_BTN_R1, 13}, {20, 19, PAD_BTN_R1, 0}, {20, 15, PAD_BTN_R1, 19},
                          {20, 2, PAD_BTN_L1, 0}};
    for (const Case &c : cases) {
        // The counts of the previous case are wiped so that exactly c.listed kinds are held; 20
        // kinds from 96 reach 115.
        std::memset(g_field_game_state->item_counts, 0, sizeof g_field_game_state->item_counts);
        hold_kinds(96, c.listed);
        g_field_item_list_cursor = c.start;
        open_drop_menu();
        drop_frame(c.event);
        EXPECT_EQ(c.expected, g_field_item_list_cursor) << c.listed << " " << c.start << " " << c.event;
        // Input waits while the view eases toward the cursor.
        for (int i = 0; i < 8 && g_field_menu_elements[0].scroll_ticks != 0; ++i) drop_frame(0);
        // Circle closes the menu, so the next case opens it afresh with its own list and cursor.
        // It has to come after the easing, or the press would be ignored.
        drop_frame(PAD_BTN_CIRCLE);
        EXPECT_EQ(0, g_field_item_drop_menu_open);
    }
}

TEST_F(OverlaysTest, DroppingPutsAnItemActorBehindTheLeaderAndPickingItUpRestoresTheCount) {
    g_field_game_state->item_counts[97] = 3;
    g_field_game_state->item_counts[99] = 1;
    g_field_actors[0].presence = 0;
    g_field_actors[0].x = 100 * 256;
    g_field_actors[0].z = 80 * 256;
    // The leader is mirrored so the check on the item's animation can show that the bit is carried
    // over to the dropped item.
    g_field_actors[0].animation = FieldActor::kMirroredBit;
    g_field_item_list_cursor = 0;
    open_drop_menu();
    // Opening the menu may have played sounds of its own; clearing them ties sound 126 below to
    // the drop.
    sounds.clear();
    drop_frame(PAD_BTN_CROSS);
    EXPECT_EQ(0, g_field_item_drop_menu_open);
    EXPECT_EQ(FIELD_MENU_ELEMENT_FREE, g_field_menu_elements[0].state());
    EXPECT_EQ(2, g_field_game_state->item_counts[97]);
    // A reference, not a copy: after the pickup the same name shows the slot's new state. For kind
    // 97 the slot holds animation 1, and its key is the slot number plus 20, so 12 gives 32.
    const FieldActor &item = g_field_actors[12];
    EXPECT_EQ(FieldActor::kHidden, item.presence);
    EXPECT_EQ(1 | FieldActor::kMirroredBit, item.animation);
    EXPECT_EQ(FIELD_ACTOR_COMMAND_HOLD, item.command);
    EXPECT_EQ(FIELD_ACTOR_MODE_COMMAND, item.control.mode());
    EXPECT_EQ(32, g_field_object_states[12].key);
    EXPECT_EQ(1, g_field_object_states[12].interaction_kind);
    EXPECT_TRUE(std::find(sounds.begin(), sounds.end(), 126) != sounds.end());

    // The leader's probe ahead of it meets the item (outside a map it lies where the leader stands).
    g_field_object_states[0].collision.extent = 40;
    g_field_object_states[12].collision.extent = 40;
    // The probe alone performs the pickup: the count returns from 2 to 3, and the slot is freed,
    // with its interaction kind back at 0.
    field_probe_actor_interaction(&g_field_actors[0]);
    EXPECT_EQ(3, g_field_game_state->item_counts[97]);
    EXPECT_EQ(FieldActor::kAbsent, item.presence);
    EXPECT_EQ(0, g_field_object_states[12].interaction_kind);

    // At the cap of 99 a pickup keeps the count.
    g_field_game_state->item_counts[97] = 99;
    // Animation 1 stands for kind 97, as in the drop above. The pickup is called directly here, so
    // actor 5 needs no position or footprint.
    g_field_actors[5].animation = 1;
    field_pick_up_item_actor(5);
    EXPECT_EQ(99, g_field_game_state->item_counts[97]);
}

TEST_F(OverlaysTest, ADropWithEveryItemSlotTakenLosesTheItemAndPlacesNothing) {
    g_field_game_state->item_counts[97] = 1;
    // Actors 0 to 12 present leave no slot to place the item in. The count still falls from 1 to
    // 0, and the keys still at 0 show that no slot was filled in.
    for (int a = 0; a <= 12; ++a) g_field_actors[a].presence = 0;
    open_drop_menu();
    drop_frame(PAD_BTN_CROSS);
    EXPECT_EQ(0, g_field_game_state->item_counts[97]);
    for (int a = 3; a <= 12; ++a) EXPECT_EQ(0, g_field_object_states[a].key);
}

// --- Pair indicators ---------------------------------------------------------------------------------------

class PairTest : public OverlaysTest {
protected:
    // The base set-up has to run first, since it marks every actor absent and would undo the two
    // members made present here. A counter of -2 means the two are apart, and -1 that their
    // indicator has run out while they are still close.
    void SetUp() override {
        OverlaysTest::SetUp();
        g_field_scene_mode_bit = 1;
        g_field_active_group = 1;
        for (int a = 0; a < 2; ++a) {
            g_field_actors[a].presence = 0;
            g_field_object_states[a].flags = 0;
        }
        for (int32_t &c : g_field_pair_indicator_counters) c = -2;
        std::memset(g_field_pair_indicator_corners, 0, sizeof g_field_pair_indicator_corners);
    }
    // Distances are in map units and positions in 256ths of one. Only x is moved, so the gap is
    // measured along that axis.
    void apart_by(int32_t units) { g_field_actors[1].x = g_field_actors[0].x + units * 256; }
};

TEST_F(PairTest, TwoMembersWithin31UnitsArePairedAndListed) {
    // 31 units is the last distance that pairs and 32 the first that does not. The list names
    // members 0 and 1 and closes with 255; parting puts the counter back to -2.
    apart_by(31);
    frame_with(field_update_pair_indicators, 0);
    EXPECT_EQ(1, g_field_pair_indicator_count);
    EXPECT_EQ(0, g_field_pair_indicator_list[0]);
    EXPECT_EQ(1, g_field_pair_indicator_list[1]);
    EXPECT_EQ(255, g_field_pair_indicator_list[2]);
    EXPECT_EQ(1, g_field_pair_indicator_counters[0]);

    apart_by(32);
    frame_with(field_update_pair_indicators, 0);
    EXPECT_EQ(0, g_field_pair_indicator_count);
    EXPECT_EQ(-2, g_field_pair_indicator_counters[0]);
}

TEST_F(PairTest, TheIndicatorFadesAfter256FramesRunsOutAt384AndHoldsDuringThePause) {
    apart_by(10);
    g_field_pair_indicator_counters[0] = 300;
    const auto quads = with_code(frame_with(field_update_pair_indicators, 0), 0x2E);
    ASSERT_EQ(1u, quads.size());
    // From 256 on the brightness loses 2 a frame: 300 is 44 frames into the fade, so 255 - 2 * 44
    // = 167.
    EXPECT_EQ(167, quads[0].r);
    EXPECT_EQ(301, g_field_pair_indicator_counters[0]);

    g_field_text_session_active = 1;
    frame_with(field_update_pair_indicators, 0);
    EXPECT_EQ(301, g_field_pair_indicator_counters[0]);
    g_field_text_session_active = 0;

    // At 384 nothing is drawn and the counter becomes -1. The members have not moved, so the next
    // frame shows that being close no longer lists them.
    g_field_pair_indicator_counters[0] = 384;
    EXPECT_TRUE(with_code(frame_with(field_update_pair_indicators, 0), 0x2E).empty());
    EXPECT_EQ(-1, g_field_pair_indicator_counters[0]);
    frame_with(field_update_pair_indicators, 0);
    EXPECT_EQ(0, g_field_pair_indicator_count);  // run out: no longer listed until the two part
}

// --- Timed panel -------------------------------------------------------------------------------------------

class PanelTest : public OverlaysTest {
protected:
    // A quad set of one quad: (x, y) w × h with its motion type; nothing for a set past the table.
    void one_quad(int set, uint16_t x, uint16_t y, uint16_t w, uint16_t h, uint16_t motion) {
        // A set is four 12-byte records, 48 bytes. Returning early keeps the writes inside the
        // table when a test asks for a set it does not hold.
        if (48 * (set + 1) > kFieldTimedPanelQuadBytes) return;
        for (int k = 0; k < 4; ++k) {
            FieldTransitionQuad q{};
            // The other three records are marked empty through their x, so the panel has a single
            // quad to draw.
            q.x = k == 0 ? x : FieldTransitionQuad::kEmpty;
            q.y = y, q.width = w, q.height = h;
            q.flags = static_cast<uint16_t>(motion << 11);
            std::memcpy(g_field_timed_panel_quads + 48 * set + 12 * k, &q, sizeof q);
        }
    }
    std::vector<DrawnPrimitive> panel_frame(uint32_t pad = 0) { return frame_with(field_update_timed_panel, pad); }
};

TEST_F(PanelTest, APanelLeftAloneLasts150FramesWithItsBrightnessCurve) {
    field_start_timed_panel(3);
    EXPECT_EQ(std::vector<int>{280}, sounds);
    std::vector<int> brightness;
    int frames = 0;
    // The limit of 200 ends the loop if the panel never closes; the count of 150 below then fails.
    while (g_field_timed_panel_active != 0 && frames < 200) {
        panel_frame();
        ++frames;
        brightness.push_back(g_field_timed_panel_brightness);
    }
    EXPECT_EQ(150, frames);
    // The first frame already shows timer 149, so timer t is found at index 150 - t - 1.
    // Brightness rises by 4 a frame, reaching 4 * 32 = 128 at timer 118, holds until timer 32,
    // then falls as 4 * t: 124 at 31 and 4 at 1.
    EXPECT_EQ(4, brightness[0]);                 // timer 149
    EXPECT_EQ(128, brightness[150 - 118 - 1]);   // timer 118
    EXPECT_EQ(128, brightness[150 - 32 - 1]);
    EXPECT_EQ(124, brightness[150 - 31 - 1]);    // timer 31, with the end sound
    EXPECT_EQ(4, brightness[150 - 1 - 1]);
    EXPECT_EQ((std::vector<int>{280, 281}), sounds);
}

TEST_F(PanelTest, AConfirmCutsThePanelShortOnlyFromTimer102) {
    field_start_timed_panel(0);
    while (g_field_timed_panel_timer > 104) panel_frame();
    // The timer counts down before the press is looked at: this frame goes from 104 to 103 and
    // ignores Cross, the next reaches 102 and accepts it. The jump to 32 skips the rest of the
    // full-brightness stretch, so the following frame is the first of the fade, 31 * 4 = 124.
    panel_frame(PAD_BTN_CROSS);  // timer 103
    EXPECT_EQ(103, g_field_timed_panel_timer);
    panel_frame(PAD_BTN_CROSS);  // timer 102
    EXPECT_EQ(32, g_field_timed_panel_timer);
    panel_frame();
    EXPECT_EQ(124, g_field_timed_panel_brightness);
}

TEST_F(PanelTest, ModesChooseTheSoundsAndAnIndexOrSetOutsideTheTablesDoesNothing) {
    struct Case {
        uint8_t mode;
        std::vector<int> sounds;
    };
    // The low seven bits of a mode choose the quad set, and the whole mode chooses the start and
    // end sounds. Mode 0x83 asks for set 3, which lies past the table, so neither a sound nor a
    // quad is expected.
    for (const Case &c : {Case{0x81, {282, 283}}, Case{0x01, {280, 281}}, Case{0x80, {284, 285}},
                          Case{0x83, {}}}) {
        g_field_timed_panel_modes[5] = c.mode;
        one_quad(c.mode & 0x7F, 10, 10, 16, 16, 3);
        sounds.clear();
        field_start_timed_panel(5);
        bool drew = false;
        while (g_field_timed_panel_active != 0) drew |= !with_code(panel_frame(), 0x2E).empty();
        // The cast makes a failure print the mode as a number; a uint8_t would be printed as a
        // character.
        EXPECT_EQ(c.sounds, sounds) << int(c.mode);
        EXPECT_EQ(c.mode != 0x83, drew) << int(c.mode);
    }
    sounds.clear();
    field_start_timed_panel(100);
    EXPECT_EQ(0, g_field_timed_panel_active);
    EXPECT_TRUE(sounds.empty());
}

TEST_F(PanelTest, ASpinningQuadMatchesThePythonModelAcrossTheFade) {
    // Mode 2 selects quad set 2, and the last argument below gives its quad motion type 2, the
    // spinning one.
    g_field_timed_panel_modes[1] = 0x02;
    one_quad(2, 100, 60, 40, 24, 2);
    field_start_timed_panel(1);
    std::ostringstream lines;
    std::vector<std::vector<int32_t>> corners;
    while (g_field_timed_panel_active != 0) {
        const auto quads = panel_frame();
        const auto textured = with_code(quads, 0x2E);
        const auto opaque = with_code(quads, kTexturedQuad);
        // The quad is semi-transparent while the panel fades and opaque at full brightness, so
        // either code may carry it. The frame that ends the panel has neither and is skipped.
        const DrawnPrimitive *q = !textured.empty() ? &textured[0] : !opaque.empty() ? &opaque[0] : nullptr;
        if (q == nullptr) continue;
        // The angle follows the brightness: 50 units for each step below 128, with 4096 to a full
        // turn. The first frame has e = 124 and so 6200 units, about one and a half turns,
        // shrinking to none at full brightness. The model is handed the program's own sine and
        // cosine, so differences can come only from the corner arithmetic.
        const int32_t e = 128 - g_field_timed_panel_brightness;
        lines << "100 60 40 24 " << e << " " << rcos(50 * e) << " " << rsin(50 * e) << ";";
        std::vector<int32_t> c;
        for (int k = 0; k < 4; ++k) {
            // In a textured quad's words the corners alternate with texture coordinates after the
            // colour word, so corner k is at 1 + 2 * k: x in the low half, y in the high half,
            // both signed.
            const uint32_t word = q->words[1 + 2 * k];
            c.push_back(static_cast<int16_t>(word & 0xFFFF));
            c.push_back(static_cast<int16_t>(word >> 16));
        }
        corners.push_back(c);
    }
    // Timers 149 down to 1 each draw one quad. The count must hold before the indexing below;
    // index 40 is timer 109, well inside the full-brightness stretch.
    ASSERT_EQ(149u, corners.size());
    const std::vector<int32_t> model =
        kesh::test::model_numbers(KESH_PYTHON3, "tests/field_overlays/spin_model.py", lines.str());
    ASSERT_EQ(8 * corners.size(), model.size());
    for (size_t f = 0; f < corners.size(); ++f) {
        EXPECT_EQ(std::vector<int32_t>(model.begin() + 8 * f, model.begin() + 8 * f + 8), corners[f]) << f;
    }
    // At full brightness the quad stands unturned at its place.
    EXPECT_EQ((std::vector<int32_t>{100, 60, 140, 60, 100, 84, 140, 84}), corners[40]);
}

// --- Actor texts and the reward feed -----------------------------------------------------------------------

TEST_F(OverlaysTest, ActorTextsAreCentredOverTheActorWithinTheScreen) {
    std::vector<std::string> techniques(30, "");
    techniques[3] = "ABCDEFGHIJ";  // 10 glyphs: half a width of 60
    const Bytes table = kesh::test::overlay_text_table(techniques);
    std::copy(table.begin(), table.end(), g_field_technique_names);
    struct Case {
        int32_t x, y;
        int32_t centre, top;
    };
    // A glyph is 12 pixels wide, so the centre is held 60 from the right edge, 320 - 60 = 260, and
    // 60 + 8 = 68 from the left. The top is the actor's y plus 4, kept between 54 and 180: 100
    // gives 104, 20 gives 54 and 200 gives 180.
    for (const Case &c : {Case{300, 20, 260, 54}, Case{10, 200, 68, 180}, Case{160, 100, 160, 104}}) {
        field_clear_actor_texts();
        g_field_actors[0].x = (c.x - 160) * 256;
        g_field_actors[0].y = (c.y - 112) * 256;
        g_field_actors[0].z = 0;
        field_start_actor_text(0, 3);
        EXPECT_EQ(c.centre, g_field_actor_texts[0].x()) << c.x;
        EXPECT_EQ(c.top, g_field_actor_texts[0].y()) << c.y;
    }
    EXPECT_EQ(1, field_actor_text_pending());
    field_start_actor_text(2, 3);  // only texts 0 and 1 start
    EXPECT_EQ(0, g_field_actor_texts[2].countdown());
    int frames = 0;
    while (field_actor_text_pending() != 0 && frames < 100) {
        frame_with(field_update_actor_texts, 0);
        ++frames;
    }
    EXPECT_EQ(63, frames);
}

TEST_F(OverlaysTest, TheFeedIsEmptiedWhileItsSwitchIsOffAndAnItemOfOneShowsOnlyItsName) {
    static const uint8_t kName[] = {'G', 'e', 'm', 0};
    kesh_reward_feed_add(KESH_REWARD_FEED_ITEM, kName, 1);
    frame_with(field_update_actor_texts, 0);
    EXPECT_EQ(0, kesh_reward_feed_visible());

    kesh_native_switch_set_setting(KESH_SWITCH_BATTLE_REWARDS_FEED, 1);
    // The reward has to be added again, because the frame with the switch off threw the first one
    // away.
    kesh_reward_feed_add(KESH_REWARD_FEED_ITEM, kName, 1);
    const auto frame = frame_with(field_update_actor_texts, 0);
    EXPECT_EQ(1, g_field_actor_text_count);
    const auto name = text_sprites({'G', 'e', 'm'}, 4, 0, 0, 0);
    const auto sprites = with_code(frame, kSprite);
    // One text only (its sprites and their four outline copies): the name without a quantity.
    ASSERT_FALSE(name.empty());
    // Opaque and semi-transparent sprites are counted together, so the check does not depend on
    // how the feed blends its text. A quantity after the name would raise the total.
    EXPECT_EQ(5 * name.size(), sprites.size() + with_code(frame, 0x66).size());
}

// --- The pause screen --------------------------------------------------------------------------------------

class PauseTest : public OverlaysTest {
protected:
    void SetUp() override {
        OverlaysTest::SetUp();
        // Group 1 matches the group labelled_actor gives its actors; labels are recorded only for
        // the active group.
        g_field_active_group = 1;
        std::vector<std::string> commands(40, "");
        commands[7] = "CMD";
        const Bytes table = kesh::test::overlay_text_table(commands);
        std::memset(g_field_command_names, 0, sizeof g_field_command_names);
        std::copy(table.begin(), table.end(), g_field_command_names);
    }
    // Makes an actor eligible for a label: present, with hit points, in group 1 and with its own
    // object state. The label is given the name's pointer and later frames read through it, so
    // callers pass static arrays.
    void labelled_actor(int index, int32_t screen_x, int32_t screen_y, const uint8_t *name) {
        g_field_actors[index].presence = 0;
        g_field_actors[index].x = (screen_x - 160) * 256;
        g_field_actors[index].y = (screen_y - 112) * 256;
        g_field_actors[index].object_index = static_cast<uint8_t>(index);
        FieldObjectState &s = g_field_object_states[index];
        s.current_hp.word = 10;
        s.group.set_group(1);
        s.label.name = name;
    }
    std::vector<DrawnPrimitive> pause_frame() { return frame_with(field_draw_text_session, 0); }
};

TEST_F(PauseTest, LabelsAreRecordedForTheActiveGroupAndPushedInsideTheScreen) {
    static const uint8_t kName[] = {'A', 'B', 'C', 'D', 0};  // half a width of 24
    labelled_actor(3, 318, 20, kName);
    labelled_actor(4, 5, 200, kName);
    labelled_actor(5, 100, 100, kName);
    // This must follow labelled_actor, which puts the actor in group 1.
    g_field_object_states[5].group.set_group(2);  // another group
    field_begin_text_session();
    EXPECT_EQ(1, g_field_text_session_active);
    ASSERT_EQ(2, g_field_label_actor_count);
    EXPECT_EQ(3, g_field_label_actor_indices[0]);
    EXPECT_EQ(4, g_field_label_actor_indices[1]);
    // Four glyphs are 48 pixels wide. The label at 318 is pushed left to 320 - 24 = 296 and the
    // one at 5 right to 24 + 8 = 32, while their heights 20 and 200 become 50 and 176.
    const auto frame = pause_frame();
    EXPECT_TRUE(results_test::shows(frame, text_sprites({'A', 'B', 'C', 'D'}, 4, 320 - 24, 50, 2)));
    EXPECT_TRUE(results_test::shows(frame, text_sprites({'A', 'B', 'C', 'D'}, 5, 24 + 8, 176, 2)));
}

TEST_F(PauseTest, TheSelectedActorGrowsUnlessItIsABossAndTheRestKeepTheirScales) {
    static const uint8_t kName[] = {'A', 0};
    labelled_actor(3, 100, 100, kName);
    labelled_actor(4, 200, 100, kName);
    FieldObjectPart *first = field_actor_object_part(g_field_actors[3]);
    FieldObjectPart *second = field_actor_object_part(g_field_actors[4]);
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, second);
    // Two different scales, so that restoring one actor with the other's value would show.
    first->scale_xz = first->scale_y = 64;
    second->scale_xz = second->scale_y = 70;
    field_begin_text_session();
    pause_frame();
    EXPECT_EQ(128, first->scale_xz);
    EXPECT_EQ(70, second->scale_xz);
    // Label 1 is actor 4. Marked as a boss, it keeps its 70 although selected, while actor 3 loses
    // the selection and returns from 128 to 64.
    g_field_selected_actor_label = 1;
    g_field_object_states[4].hp_display.word = FieldValueWord::kBossBit;
    pause_frame();
    EXPECT_EQ(64, first->scale_xz);
    EXPECT_EQ(70, second->scale_xz);
    field_restore_label_actor_parts();
    EXPECT_EQ(64, first->scale_y);
}

TEST_F(PauseTest, TheHintShowsTheFirstHeldButtonsCommandAndNothingForANameOutsideItsTable) {
    g_field_player_records[0].head.flags = FieldPlayerHead::kActiveBit;
    ControllerSample &pad = kesh_input_ports()[0].published_sample;
    pad.device_type = 4;
    // R1 (bit 3 of the high byte) with Triangle (bit 7): R1's hint.
    pad.held_buttons = static_cast<uint16_t>((0x08 | 0x80) << 8);
    // The hint is found in steps: button bit 3 maps to action entry 1, that entry holds 2 for the
    // first command slot, and the slot's command 7 is named CMD. Triangle's bit 7 leads to entry
    // 2, which holds 0, so a hint taken from it would not show CMD.
    g_field_hint_button_map[3] = 1;
    g_field_hint_button_map[7] = 2;
    g_field_game_state->characters[0].button_actions[1] = 2;  // the first command slot
    g_field_game_state->characters[0].button_actions[2] = 0;
    g_field_resource_actions[0].slots[0].command = 7;
    field_begin_text_session();
    EXPECT_TRUE(results_test::shows(pause_frame(), text_sprites({'C', 'M', 'D'}, 4, 128, 64, 0)));

    // The session is not reopened: the name is looked up again as the frame is drawn, so the
    // changed command takes effect at once.
    g_field_resource_actions[0].slots[0].command = 0x7FFF;  // past the table
    const auto frame = pause_frame();
    EXPECT_FALSE(results_test::shows(frame, text_sprites({'C', 'M', 'D'}, 4, 128, 64, 0)));
    // The input port is global and the set-ups shown here do not clear it, so the held buttons are
    // released by hand.
    pad.held_buttons = 0;
    pad.device_type = 0;
}

TEST_F(PauseTest, ADiscErrorPauseShowsOnlyItsMessage) {
    static const uint8_t kName[] = {'A', 0};
    labelled_actor(3, 100, 100, kName);
    // The error flag is set before the session begins. An actor that would otherwise get a label
    // is present, so its absence from the frame is due to the flag.
    g_field_text_session_cd_error = 1;
    field_begin_text_session();
    const auto frame = pause_frame();
    EXPECT_TRUE(results_test::shows(frame, text_sprites(ui(8), 4, 160, 100, 2)));
    EXPECT_FALSE(results_test::shows(frame, text_sprites({'A'}, 4, 100, 100, 2)));
}

// --- Through the field's input -----------------------------------------------------------------------------

TEST_F(PauseTest, TheFieldsInputOpensTheDropListAndWithTheMenuLockedThePause) {
    static const uint8_t kName[] = {'A', 'B', 0};
    g_field_actors[0].presence = 0;
    g_field_game_state->item_counts[97] = 1;
    g_field_game_state->item_counts[100] = 4;
    g_field_item_drop_enabled = 1;
    frame_with(field_process_input, PAD_BTN_TRIANGLE);
    EXPECT_EQ(1, g_field_item_drop_menu_open);
    EXPECT_EQ(2, g_field_item_list_count);
    // The drop menu is closed first so that Start below reaches the field and not the open list.
    field_reset_item_menu();

    labelled_actor(3, 100, 120, kName);
    g_field_menu_locked = 1;
    frame_with(field_process_input, PAD_BTN_START);
    EXPECT_EQ(1, g_field_text_session_active);
    ASSERT_EQ(1, g_field_label_actor_count);
    // The next frames draw the label until Start ends the pause.
    EXPECT_TRUE(results_test::shows(frame_with(field_process_input, 0), text_sprites({'A', 'B'}, 4, 100, 120, 2)));
    // The frame before this one had no button down, so Start arrives as a second press and not as
    // the first one still held.
    frame_with(field_process_input, PAD_BTN_START);
    EXPECT_EQ(0, g_field_text_session_active);
    // The lock is not among the globals the set-up clears, so it is released here for the tests
    // that follow.
    g_field_menu_locked = 0;
}

}  // namespace
