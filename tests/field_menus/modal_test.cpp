// The modal screens: each opener streams its overlay and enters its screen (or does nothing while another
// runs), the frames of each screen until it reports that it has finished and what the field does then, the
// empty-shop notice, and the screens that run to their end.
#include "tests/field_menus/menu_fixture.h"

#include "game/src/main/resident_globals.h"
#include "game/src/overlays/field/actors/animation_slots.h"
#include "game/src/overlays/field/actors/map_actors.h"
#include "game/src/overlays/field/records/field_services.h"
#include "game/src/overlays/field/runtime/field_runtime.h"
#include "game/src/overlays/field/runtime/frame_commands.h"
#include "game/src/overlays/field/runtime/screen_fade.h"
#include "game/src/overlays/field/scene/scene_data.h"
#include "game/src/overlays/field/ui/dialog_screens.h"
#include "game/src/overlays/field/ui/field_input.h"
#include "game/src/overlays/field/ui/field_menus.h"
#include "game/src/overlays/field/ui/modal_runtime.h"
#include "game/src/overlays/field/ui/text_windows.h"
#include "psrt/gpu.h"
#include "src/cd/resource_table.h"
#include "tests/field_menus/menu_fakes.h"
#include "tests/support/field_stop.h"
#include "tests/support/synthetic_disc.h"

#include <cstring>
#include <functional>

namespace menu_test {
namespace {

using kesh::test::FieldCall;
using kesh::test::SubScreenCall;

// These addresses appear only in the expected calls, passed through place(). The shop and golem
// screens share the first, the zukan screen gets the second, the carda, niki and addhero screens
// get the third, and the workshop lists get the fourth.
constexpr intptr_t kShopGolemArea = 0x80150000;
constexpr intptr_t kRenderArea = 0x80160000;
constexpr intptr_t kScreenArea = 0x80170000;
constexpr intptr_t kGosubArea = 0x80175000;

// The buying case passes a count of 2 with this table and then compares the recorded argument with
// the table's own address, so the table needs storage that outlives the opener.
FieldShopEntry s_entries[2] = {{1, 2, 30}, {0x8003, 0, 500}};

// Something to sell.
void stock(SavedGameLayout &saved) { saved.item_counts[4] = 1; }

// The sprites and draw modes linked into ordering-table entry 0 of the half, in drawing order.
std::vector<const uint8_t *> entry_zero(const FieldRenderHalf &half) {
    std::vector<const uint8_t *> found;
    // The walk starts at the primitive after the table entry, so the entry itself is never
    // collected, and an entry with nothing linked to it gives an empty vector.
    for (const void *p = NextPrim(&half.ordering_table[0]); !IsEndPrim(p); p = NextPrim(p)) {
        found.push_back(static_cast<const uint8_t *>(p));
    }
    return found;
}

// A row passes only if the opener streamed exactly one resource and made exactly one call into the
// overlay, because whole vectors are compared. A second stream or an extra call fails the row even
// when the expected one is present.
TEST_F(MenusTest, OpenersStreamTheirOverlayAndEnterTheirScreen) {
    struct Case {
        const char *name;
        // The opener receives the save so that the selling row can stock it first. With nothing to
        // sell, that opener would show the notice and stream nothing.
        std::function<void(SavedGameLayout &)> open;
        int32_t resource;
        uint32_t overlay;
        int32_t state;
        // The rows leave the overlay of the expected call unset. The loop copies it from the
        // overlay field above before comparing.
        SubScreenCall entry;
    } cases[] = {
        {"selling", [](SavedGameLayout &s) { stock(s); field_open_shop_mode_0(17); }, CD_RES_SHOP_BIN,
         kesh::test::kShopOverlayId, FIELD_MODAL_SHOP,
         {"secondary_overlay_entry", {place(kShopGolemArea), 0, 0, 0, 0, 17, 0}}},
        {"buying", [](SavedGameLayout &) { field_open_shop_mode_1(2, s_entries, nullptr, 9, 1, 2, 3); },
         CD_RES_SHOP_BIN, kesh::test::kShopOverlayId, FIELD_MODAL_SHOP,
         {"secondary_overlay_entry",
          {place(kShopGolemArea), 1, 2, reinterpret_cast<intptr_t>(s_entries), 0, 9, 0}}},
        {"workshop lists", [](SavedGameLayout &) { field_open_gosub_screen_sequence(&g_field_gosub_pet_sequence); },
         CD_RES_GOSUB_BIN, kesh::test::kGosubOverlayId, FIELD_MODAL_GOSUB,
         {"gosub_open_screen_sequence",
          {place(kGosubArea), reinterpret_cast<intptr_t>(g_field_gosub_pet_sequence.screens)}}},
        {"saving", [](SavedGameLayout &) { field_open_carda(0); }, CD_RES_CARDA_BIN, kesh::test::kCardaOverlayId,
         FIELD_MODAL_CARDA, {"carda_init", {place(kScreenArea), 0}}},
        {"loading", [](SavedGameLayout &) { field_open_carda(1); }, CD_RES_CARDA_BIN, kesh::test::kCardaOverlayId,
         FIELD_MODAL_CARDA, {"carda_init", {place(kScreenArea), 1}}},
        {"partner save", [](SavedGameLayout &) { field_open_niki(1); }, CD_RES_NIKI_BIN, kesh::test::kNikiOverlayId,
         FIELD_MODAL_NIKI, {"niki_addhero_init", {place(kScreenArea), 1}}},
        {"guest hero", [](SavedGameLayout &) { field_open_addhero(0); }, CD_RES_ADDHERO_BIN,
         kesh::test::kAddheroOverlayId, FIELD_MODAL_ADDHERO, {"niki_addhero_init", {place(kScreenArea), 0}}},
    };
    for (Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each row needs a fresh fixture, because an opener does nothing while the modal screen of
        // the previous row is still recorded as running. The framework has already called SetUp
        // once before the body, so the first row sets up twice.
        SetUp();
        // Marked as loaded beforehand, so that finding the binding free after the opener proves a
        // reset and not just the initial state.
        g_field_actor_bindings[1].state = FieldActorBinding::kLoaded;
        g_gosub_result_count = 5;
        g_gosub_result_values[0] = 44;
        c.open(saved());
        c.entry.overlay = c.overlay;
        EXPECT_EQ(std::vector<int32_t>{c.resource}, streams());
        EXPECT_EQ(std::vector<SubScreenCall>{c.entry}, screens().calls);
        EXPECT_EQ(c.state, g_field_modal_state);
        EXPECT_EQ(FieldActorBinding::kFree, g_field_actor_bindings[1].state) << "the actor resources are reset";
        TearDown();
    }
}

// Openers leave words behind that later frames and the script read. This checks those words
// directly, with stale workshop results planted first to show which of them are cleared and which
// are carried over.
TEST_F(MenusTest, OpenersSetTheirScreensWords) {
    g_gosub_result_count = 5;
    g_gosub_result_values[0] = 44;
    field_open_carda(1);
    // The opener's argument 1 for loading becomes 2 in the mode word, the same value that the
    // finishing frame later treats as a loaded game.
    EXPECT_EQ(2, g_field_card_overlay_mode);
    EXPECT_EQ(kFieldGosubOpened, g_field_gosub_state);
    EXPECT_EQ(0, g_gosub_result_count);
    // The pet slot takes the first workshop result, 44, although the same call sets the result
    // count to 0. The value is therefore carried over whatever the count says afterwards.
    EXPECT_EQ(44, g_field_card_pet_slot);

    // Without a new set-up the card screen would still count as running, and the next opener would
    // return without touching its words.
    SetUp();
    g_gosub_result_count = 5;
    field_open_gosub_screen_sequence(&g_field_gosub_golem_parts_sequence);
    EXPECT_EQ(kFieldGosubOpened, g_field_gosub_state);
    EXPECT_EQ(0, g_gosub_result_count);
    EXPECT_EQ(kFieldGosubPhaseRunning, g_field_gosub_phase);

    SetUp();
    field_open_niki(0);
    EXPECT_EQ(1, g_field_niki_addhero_state);
    SetUp();
    stock(saved());
    field_open_shop_mode_0(0);
    EXPECT_EQ(1, g_field_shop_active);
}

// The running screen is one that none of these openers enters, so an opener that ignored it would
// show up as a changed modal state.
TEST_F(MenusTest, AnOpenerWhileAModalScreenRunsDoesNothing) {
    const std::function<void()> openers[] = {
        [] { field_open_shop_mode_0(0); },
        [] { field_open_shop_mode_1(0, nullptr, nullptr, 0, 0, 0, 0); },
        [] { field_open_gosub_screen_sequence(&g_field_gosub_pet_sequence); },
        [] { field_open_carda(0); },
        [] { field_open_niki(0); },
        [] { field_open_addhero(0); },
    };
    // With stock in the save, a selling opener that ignored the running screen would go on to
    // stream the shop, so the empty stream list at the end covers that path as well.
    stock(saved());
    for (const auto &open : openers) {
        // Both words are set again before each opener, so a change made by one can't hide or cause
        // a failure in the next.
        g_field_modal_state = FIELD_MODAL_DUEL_RESULT;
        g_field_gosub_state = 0;
        open();
        EXPECT_EQ(FIELD_MODAL_DUEL_RESULT, g_field_modal_state);
        EXPECT_EQ(0, g_field_gosub_state);
    }
    EXPECT_TRUE(streams().empty());
    EXPECT_TRUE(screens().calls.empty());
}

TEST_F(MenusTest, ACardModeAboveOneStopsTheFieldEvenWhileAScreenRuns) {
    // The shop state shows the order of the checks: mode 2 is rejected before the opener looks at
    // whether a screen is running. In the other order the call would return quietly and no stop
    // would be reported.
    for (const int32_t state : {FIELD_MODAL_NONE, FIELD_MODAL_SHOP}) {
        g_field_modal_state = state;
        const kesh::test::FieldStop stop = kesh::test::run_until_field_stop([] { field_open_carda(2); });
        EXPECT_TRUE(stop.stopped);
        EXPECT_NE(std::string::npos, stop.error_output.find("CARDA PocketStation mode unavailable"))
            << stop.error_output;
        EXPECT_TRUE(screens().calls.empty());
    }
}

TEST_F(MenusTest, ASequenceOutsideTheFieldImageStopsTheFieldBeforeTheListsOpen) {
    // An address outside the field image gives null, and the opener below is handed that null. The
    // stop comes from the opener, not from the lookup.
    EXPECT_EQ(nullptr, field_gosub_sequence_at(0x00001000));
    const kesh::test::FieldStop stop =
        kesh::test::run_until_field_stop([] { field_open_gosub_screen_sequence(field_gosub_sequence_at(0x00001000)); });
    EXPECT_TRUE(stop.stopped);
    EXPECT_NE(std::string::npos, stop.error_output.find("screen sequence isn't in the loaded field image"))
        << stop.error_output;
    EXPECT_EQ(FIELD_MODAL_NONE, g_field_modal_state);
    EXPECT_TRUE(streams().empty());
    EXPECT_TRUE(screens().calls.empty());
}

TEST_F(MenusTest, NothingToSellShowsTheNoticeUntilAConfirmClosesIt) {
    // Three different channel values, none equal to the notice's own fade target, so that the fade
    // on closing can be recognised as a return to this colour.
    g_field_fade_restore_color = {200, 210, 220};
    field_open_shop_mode_0(3);
    EXPECT_TRUE(streams().empty());
    EXPECT_TRUE(screens().calls.empty());
    EXPECT_EQ(FIELD_MODAL_EMPTY_SHOP, g_field_modal_state);
    EXPECT_EQ((std::vector<FieldCall>{{"field_play_sound", {199, 128}}}), field().named("field_play_sound"));
    // Opening the notice starts an 8-step fade to 192, 128, 128. Closing it later fades back to
    // the restore colour in 5 steps.
    EXPECT_EQ(192, g_field_fade_target.red);
    EXPECT_EQ(128, g_field_fade_target.green);
    EXPECT_EQ(128, g_field_fade_target.blue);
    EXPECT_EQ(8, g_field_fade_target.steps_remaining);

    // Three frames without a button press show that the notice is linked again on each frame and
    // doesn't time out.
    for (int i = 0; i < 3; ++i) {
        frame();
        const std::vector<const uint8_t *> drawn = entry_zero(half());
        // At least one draw mode and one sprite are needed, since the code below reads the first
        // primitive and then measures the rest.
        ASSERT_GE(drawn.size(), 2u);
        // The draw mode is linked last, so it is set before the sprites are drawn.
        uint32_t mode = 0;
        std::memcpy(&mode, drawn.front() + 16, sizeof mode);
        EXPECT_EQ(0xE100001Fu, mode);
        // The starting bounds lie on the wrong sides, so the first sprite replaces both of them.
        int32_t left = 1000;
        int32_t right = -1000;
        // Index 0 is the draw mode, so the sprites start at 1.
        for (size_t k = 1; k < drawn.size(); ++k) {
            const auto *sprite = reinterpret_cast<const SPRT *>(drawn[k]);
            EXPECT_EQ(0x64, sprite->code);
            EXPECT_EQ(0x80, sprite->r0);
            EXPECT_EQ(0x80, sprite->g0);
            EXPECT_EQ(0x80, sprite->b0);
            // The sprites share y 104, so the notice is a single row.
            EXPECT_EQ(104, sprite->y0);
            left = std::min<int32_t>(left, sprite->x0);
            right = std::max<int32_t>(right, sprite->x0 + sprite->w);
        }
        // The sum of the edges is twice the centre, and 320 is twice 160, so a difference of 8
        // allows the centre to be 4 pixels off. Edges at 100 and 224 give 324, a difference of 4,
        // and pass with a centre of 162.
        EXPECT_LE(std::abs(left + right - 320), 8) << "centred on x 160";
        EXPECT_EQ(FIELD_MODAL_EMPTY_SHOP, g_field_modal_state);
    }
    // This word stops the drawing but not the screen. The test leaves it set, so the cross press
    // below also shows that a hidden notice still takes the confirm and closes.
    g_field_shop_notice_hidden = 1;
    frame();
    EXPECT_TRUE(entry_zero(half()).empty());

    g_pad_input = PAD_BTN_CROSS;
    frame();
    EXPECT_EQ(FIELD_MODAL_NONE, g_field_modal_state);
    // The input repeat is reset once, in the frame that closes the notice.
    EXPECT_EQ(1u, field().named("field_reset_input_repeat").size());
    EXPECT_EQ(200, g_field_fade_target.red);
    EXPECT_EQ(220, g_field_fade_target.blue);
    EXPECT_EQ(5, g_field_fade_target.steps_remaining);
    EXPECT_TRUE(entry_zero(half()).empty());
}

// No item count is stocked here. A name in the first inventory record is enough for the selling
// opener to enter the shop and skip the notice.
TEST_F(MenusTest, TheShopOrAFirstInventoryRecordIsSomethingToSell) {
    std::memcpy(saved().items[0].name, "Axe", 3);
    field_open_shop_mode_0(0);
    EXPECT_EQ(FIELD_MODAL_SHOP, g_field_modal_state);
    // The fake shop keeps running for two frames and reports its end on the third, which is why
    // three updates are counted at the bottom.
    screens().shop_frames = 2;
    frame();
    frame();
    EXPECT_EQ(FIELD_MODAL_SHOP, g_field_modal_state);
    // Set just before the last frame, so the free state afterwards must come from closing the shop
    // and not from opening it.
    g_field_actor_bindings[2].state = FieldActorBinding::kLoading;
    frame();
    EXPECT_EQ(FIELD_MODAL_NONE, g_field_modal_state);
    EXPECT_EQ(0, g_field_shop_active);
    EXPECT_EQ(FieldActorBinding::kFree, g_field_actor_bindings[2].state);
    EXPECT_EQ(3u, screens().named("kesh_native_shop_update").size());
}

TEST_F(MenusTest, WorkshopResultsReachTheScriptOneFrameAfterTheListsFinish) {
    // The sequence ends with 254, and the fake records the screens up to and including that value,
    // so the expected list has three numbers.
    g_field_gosub_golem_parts_sequence = {{3, 4, 254}};
    field_open_gosub_screen_sequence(&g_field_gosub_golem_parts_sequence);
    EXPECT_EQ((std::vector<int32_t>{3, 4, 254}), screens().gosub_screens);
    screens().gosub_frames = 2;
    frame();
    frame();
    EXPECT_EQ(kFieldGosubOpened, g_field_gosub_state);
    // The results are planted while the lists still run, as the lists would leave them, to check
    // that closing hands them on unchanged.
    g_gosub_result_count = 1;
    g_gosub_result_values[0] = 12;
    frame();  // the lists report that they are done
    // The finishing report only moves the phase to closing. The modal state and the script's word
    // stay as they were, so the script can't see the results before the text windows have been
    // closed in the next frame.
    EXPECT_EQ(FIELD_MODAL_GOSUB, g_field_modal_state);
    EXPECT_EQ(kFieldGosubOpened, g_field_gosub_state);
    EXPECT_EQ(kFieldGosubPhaseClosing, g_field_gosub_phase);
    // Opened after the lists have finished, so only the closing frame can be what closes it.
    field_workspace().windows[2].flags.set_state(FIELD_TEXT_ACTIVE);
    frame();
    EXPECT_EQ(FIELD_TEXT_CLOSED, field_workspace().windows[2].flags.state()) << "the text windows close";
    EXPECT_EQ(FIELD_MODAL_NONE, g_field_modal_state);
    EXPECT_EQ(kFieldGosubResultsReady, g_field_gosub_state);
    EXPECT_EQ(0, g_field_gosub_phase);
    EXPECT_EQ(1, g_gosub_result_count);
    // Four frames ran but only three updates: two while running and one that reported the end. The
    // closing frame no longer calls into the overlay.
    EXPECT_EQ(3u, screens().named("gosub_update_frame").size());
}

TEST_F(MenusTest, ALoadedGameRebuildsThePartyAndRequestsItsSavedEntry) {
    SavedGameLayout &s = saved();
    // The six values differ from one another, so a swapped argument in the scene request below
    // would be caught.
    s.scene_id = 321;
    s.object_id = 7;
    s.spawn.set_id(0x1ABCDEF);
    s.music_id = 12;
    s.sound_bank_id = 5;
    s.secondary_music_id = -1;
    // The upper half of this word must not reach the current land: 0x3000A in the save becomes
    // 0x000A in the field.
    s.location.set_current_land(0x3000A);
    for (FieldPlayerRecord &player : g_field_player_records) {
        // Stale values, so that 0 and 255 after the load prove that the records were cleared.
        player.resource_id = 99;
        player.portrait_index = 3;
    }
    field_open_carda(1);  // loading: the screen's mode word is 2 unless it reports another outcome
    screens().carda_frames = 1;
    frame();
    EXPECT_EQ(FIELD_MODAL_CARDA, g_field_modal_state);
    // The party is rebuilt only in the frame in which the card screen finishes, not while it is
    // still running.
    EXPECT_TRUE(field().named("field_rebuild_party_actions").empty());
    frame();
    EXPECT_EQ((std::vector<FieldCall>{{"field_rebuild_party_actions", {0}}}), field().named("field_rebuild_party_actions"));
    for (const FieldPlayerRecord &player : g_field_player_records) {
        EXPECT_EQ(0, player.resource_id);
        EXPECT_EQ(255, player.portrait_index);
    }
    EXPECT_EQ(0x000A, g_current_land);
    EXPECT_EQ((std::vector<FieldCall>{{"field_set_scene_parameters", {321, 7, 0x1ABCDEF, 12, 5, -1}}}),
              field().named("field_set_scene_parameters"));
    EXPECT_EQ(256, g_field_fade_target.red);
    EXPECT_EQ(8, g_field_fade_target.steps_remaining);
    // A result count of 1 and the ready state are what the script waits on, and a load sets them
    // just as the other card outcomes do.
    EXPECT_EQ(1, g_gosub_result_count);
    EXPECT_EQ(kFieldGosubResultsReady, g_field_gosub_state);
    EXPECT_EQ(0, g_field_card_overlay_mode);
    EXPECT_EQ(FIELD_MODAL_NONE, g_field_modal_state);
}

// The mode word left by the screen decides the outcome, not the way it was opened. Every row opens
// for saving, yet outcome 2 still requests the saved scene.
TEST_F(MenusTest, TheCardScreensOutcomeDecidesWhatTheFieldKeeps) {
    struct Case {
        int32_t outcome;
        // The first result starts at 41. Outcomes 6 and 7 both replace it with 6, while 1 and 2
        // leave it alone.
        int32_t result;
        bool loaded;
    } cases[] = {{1, 41, false}, {6, 6, false}, {7, 6, false}, {2, 41, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.outcome);
        SetUp();
        field_open_carda(0);
        g_gosub_result_values[0] = 41;
        // The hook runs inside the frame call below, while the row it refers to is still in scope.
        // It stands for the screen writing its outcome as it finishes.
        screens().on_carda_done = [&] { g_field_card_overlay_mode = c.outcome; };
        frame();
        EXPECT_EQ(c.result, g_gosub_result_values[0]);
        EXPECT_EQ(c.loaded, !field().named("field_set_scene_parameters").empty());
        EXPECT_EQ(1, g_gosub_result_count);
        EXPECT_EQ(FIELD_MODAL_NONE, g_field_modal_state);
    }
}

TEST_F(MenusTest, ThePartnerSaveReaderRunsUntilItFinishes) {
    field_open_niki(0);
    // Two running frames and a finishing one make the three updates counted below.
    screens().niki_frames = 2;
    frame();
    frame();
    EXPECT_EQ(FIELD_MODAL_NIKI, g_field_modal_state);
    frame();
    EXPECT_EQ(FIELD_MODAL_NONE, g_field_modal_state);
    EXPECT_EQ(0, g_field_niki_addhero_state);
    EXPECT_EQ(3u, screens().named("niki_update_frame").size());
}

TEST_F(MenusTest, TheGuestHeroImportsOutcomeChangesTheParty) {
    // Result 1 brings the imported hero in, 2 releases the slot, and 3 finishes without a slot
    // call. A result of 0 isn't a row because it means that the screen is still running.
    struct Case {
        const char *name;
        int32_t result;
        std::vector<FieldCall> slots;
        uint8_t head;
    } cases[] = {
        {"imported", 1, {{"field_activate_actor_resource_slot", {-2, 0, 0}}}, FieldPlayerHead::kAltAppearanceBit},
        {"left", 2, {{"field_release_actor_resource_slot", {0}}}, FieldPlayerHead::kActiveBit},
        {"unchanged", 3, {}, FieldPlayerHead::kActiveBit},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        g_field_player_records[1].head.flags = FieldPlayerHead::kActiveBit;
        g_field_player_records[1].character_kind = 4;
        // The imported row expects the alternate appearance because this 3 has bit 0 set. The
        // other rows carry the same value and must ignore it.
        saved().characters[1].info.actions.type = 3;  // bit 0: the alternate appearance
        field_open_addhero(1);
        screens().addhero_frames = 1;
        screens().addhero_result = c.result;
        frame();
        EXPECT_EQ(FIELD_MODAL_ADDHERO, g_field_modal_state) << "0 keeps it running";
        frame();
        EXPECT_EQ(FIELD_MODAL_NONE, g_field_modal_state);
        EXPECT_EQ(0, g_field_niki_addhero_state);
        // Both kinds of slot call go into one list, so a single comparison catches a missing call,
        // an extra one and one of the wrong kind.
        std::vector<FieldCall> slots = field().named("field_activate_actor_resource_slot");
        for (const FieldCall &call : field().named("field_release_actor_resource_slot")) {
            slots.push_back(call);
        }
        EXPECT_EQ(c.slots, slots);
        // For an import the flags must equal the appearance bit alone, so the active bit set at
        // the top has to be gone. In the other rows it survives.
        EXPECT_EQ(c.head, g_field_player_records[1].head.flags);
        // Only an import resets the kind, from 4 to 0.
        EXPECT_EQ(c.result == 1 ? 0 : 4, g_field_player_records[1].character_kind);
    }
}

// No frames are run here: these functions return only once their screen has ended, so the calls
// can be checked straight away.
TEST_F(MenusTest, TheScreensThatRunToTheirEndEnterTheirOverlayAndComeBack) {
    field_run_zukan(4);
    field_run_golem();
    // Only the addresses of the three buffers are compared, to show that they reach the overlay
    // unchanged and in this order.
    uint8_t initial[8] = {1};
    uint8_t target[8] = {2};
    const uint8_t custom[8] = {3};
    field_workspace().windows[0].flags.set_state(FIELD_TEXT_ACTIVE);
    field_run_name_entry(initial, target, 3, 2, custom);
    EXPECT_EQ(FIELD_TEXT_CLOSED, field_workspace().windows[0].flags.state());
    // Three screens ran but only two resources were streamed. Name entry comes from the golem
    // overlay, which the call before it has already brought in.
    EXPECT_EQ((std::vector<int32_t>{CD_RES_ZUKAN_BIN, CD_RES_GOLEM_BIN}), streams());
    EXPECT_EQ((std::vector<SubScreenCall>{
                  {"zukan_run", {place(kRenderArea), 4}, CD_RES_ZUKAN_BIN},
                  {"golem_run", {place(kShopGolemArea), 0}, kesh::test::kGolemOverlayId},
                  {"kesh_overlay_run_name_entry",
                   {reinterpret_cast<intptr_t>(initial), reinterpret_cast<intptr_t>(target), 3, 2,
                    reinterpret_cast<intptr_t>(custom)},
                   kesh::test::kGolemOverlayId},
              }),
              screens().calls);
}

TEST_F(MenusTest, OnlyStoredPetsZeroToFourAreRenamed) {
    // The values sit on and just outside both ends of the valid range, with 255 as a far one. Only
    // 0 and 4 may lead to a call.
    for (const int32_t pet : {-1, 0, 4, 5, 255}) {
        field_rename_stored_companion(pet);
    }
    std::vector<intptr_t> renamed;
    for (const SubScreenCall &call : screens().calls) {
        // Argument 1 is the buffer that receives the new name. It must be the name inside the
        // saved pet record itself, so that the entry changes the save directly.
        if (call.name == "kesh_overlay_run_name_entry") renamed.push_back(static_cast<intptr_t>(call.args[1]));
    }
    EXPECT_EQ((std::vector<intptr_t>{reinterpret_cast<intptr_t>(saved().pets[0].name),
                                     reinterpret_cast<intptr_t>(saved().pets[4].name)}),
              renamed);
}

TEST_F(MenusTest, TheLowHpWarningSoundsEvery32FramesForAnEndangeredMember) {
    // Frame 64 is a multiple of 32 and belongs to the hero, while 48 lies 16 past one and belongs
    // to the second member. The two warnings therefore never fall on the same frame.
    struct Case {
        const char *name;
        int32_t group;
        int32_t frame;
        // With a maximum of 100 the quarter is 25. A value of 24 sounds, 25 doesn't, and 0 is
        // silent because the member is already down.
        uint32_t hp0, hp1;
        uint32_t second_mode;
        bool sounds;
    } cases[] = {
        {"hero below a quarter", 1, 64, 24, 100, 0, true},
        {"hero at a quarter", 1, 64, 25, 100, 0, false},
        {"hero down", 1, 64, 0, 100, 0, false},
        {"no battle", 0, 64, 24, 100, 0, false},
        {"off the hero's turn", 1, 65, 24, 100, 0, false},
        {"second member's turn", 1, 48, 100, 24, FIELD_ACTOR_MODE_PAD, true},
        {"second member not under pad control", 1, 48, 100, 24, FIELD_ACTOR_MODE_FOLLOWER, false},
        {"the hero on the second's turn", 1, 48, 24, 100, FIELD_ACTOR_MODE_PAD, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        g_field_active_group = c.group;
        g_frame_counter = c.frame;
        g_field_object_states[0].maximum_hp = 100;
        g_field_object_states[0].current_hp.word = c.hp0;
        g_field_object_states[1].maximum_hp = 100;
        g_field_object_states[1].current_hp.word = c.hp1;
        // The second member's warning also depends on this mode: the same 24 points sound under
        // pad control and stay silent for a follower.
        g_field_actors[1].control.set_mode(c.second_mode);
        field_play_low_hp_warning();
        const std::vector<FieldCall> sounds = {{"field_play_sound", {166, 128}}};
        EXPECT_EQ(c.sounds ? sounds : std::vector<FieldCall>{}, field().named("field_play_sound"));
    }
}

}  // namespace
}  // namespace menu_test
