// The battle results' dialog screen: opening it after a battle (or the duel result instead), the confirm
// steps from the unlocks through the items to the totals, and its close, which sets the party back on its
// feet once their field sheets are in.
#include "game/src/overlays/field/ui/battle_results.h"

#include "game/src/main/game_diagnostic.h"
#include "game/src/overlays/field/actors/actor_services.h"
#include "game/src/overlays/field/actors/animation_slots.h"
#include "game/src/overlays/field/actors/camera.h"
#include "game/src/overlays/field/actors/map_actors.h"
#include "game/src/overlays/field/actors/party_setup.h"
#include "game/src/overlays/field/actors/sprite_frames.h"
#include "game/src/overlays/field/runtime/battle_entry.h"
#include "game/src/overlays/field/runtime/field_audio.h"
#include "game/src/overlays/field/runtime/frame_commands.h"
#include "game/src/overlays/field/runtime/screen_fade.h"
#include "game/src/overlays/field/ui/dialog_screens.h"
#include "game/src/overlays/field/ui/field_input.h"
#include "game/src/overlays/field/ui/field_menus.h"
#include "game/src/overlays/field/ui/menu_windows.h"
#include "game/src/overlays/field/ui/modal_runtime.h"
#include "game/src/overlays/field/ui/shared_text.h"
#include "game/src/overlays/field/ui/text_texture.h"
#include "game/src/overlays/field/ui/text_windows.h"
#include "src/cd/cdrom.h"
#include "src/cd/resource_table.h"
#include "src/mods/switches.h"

#include <algorithm>
#include <cstddef>

namespace {

constexpr int32_t kPanCentre = 128;
constexpr int32_t kUnlocksSound = 161;
constexpr int32_t kWindowSound = 185;
constexpr int32_t kFieldSheets = 0;
constexpr int16_t kResultsTint = 192;
constexpr int16_t kTintFrames = 5;
constexpr int32_t kWaitFrames = 4;
// Rows of the unlock list, the item list and the ranking's extra row all use this height, so 160
// (kUnlocksMostHeight) holds ten rows.
constexpr int32_t kRow = 16;

// The windows' places.
constexpr int32_t kUnlocksX = 32, kUnlocksWidth = 256, kUnlocksCentreY = 112, kUnlocksMostHeight = 160;
// The top that a window of kUnlocksMostHeight gets when centred on kUnlocksCentreY: 112 - 160 / 2
// = 32.
constexpr int32_t kUnlocksScrollY = 32;
constexpr int32_t kItemsX = 64, kItemsWidth = 192;
constexpr int32_t kTotalsX = 32, kTotalsY = 48, kTotalsWidth = 256, kTotalsHeight = 32;
constexpr int32_t kRankingY = 88, kRankingRow = 28;

// What the close gives members 0 and 1: waiting for their sheets in the stance animation.
constexpr uint8_t kWaitForSheetAnimation = 18;
// The close restarts members 0 up to this count; a later member gets no reload stance from it.
constexpr int32_t kRestoredMembers = 2;
constexpr int32_t kMenuCommand = 1, kMenuCommandAction = 389;
constexpr int32_t kItemCommand = 5, kItemCommandAction = 1413;

void tint() { field_set_fade_target_only(kResultsTint, kResultsTint, kResultsTint, kTintFrames); }

int32_t active_members() {
    return static_cast<int32_t>(std::count_if(std::begin(g_field_player_records), std::end(g_field_player_records),
                                              [](const FieldPlayerRecord &p) { return p.head.active(); }));
}

// The old windows are told to close before the two new ones are claimed, so the close does not
// reach the new ones. The ranking has one kRankingRow for each active member plus one kRow: three
// members give 28 * 3 + 16 = 100.
void open_totals() {
    g_field_dialog_screen_mode = FIELD_DIALOG_TOTALS;
    field_play_sound(kWindowSound, kPanCentre);
    field_close_menu_elements();
    field_open_dialog_window(field_draw_party_totals, kTotalsX, kTotalsY, kTotalsWidth, kTotalsHeight);
    field_open_dialog_window(field_draw_experience_ranking, kTotalsX, kRankingY, kTotalsWidth,
                             kRankingRow * active_members() + kRow);
}

// The unlock names are read into the start of the field's disc buffer, before the party's sheets.
void read_unlock_names() {
    // The read may fill the buffer only up to the offset of the first party reload, so sheets
    // loaded from there on leave the names intact while the list is still drawing them.
    constexpr size_t kRoom = kFieldPartyReloadOffsets[0];
    const int32_t size =
        g_field_cd_buffer != nullptr ? cdrom_queue_read_room(CD_RES_FIELD_UNLOCK_NAMES, g_field_cd_buffer, kRoom) : -1;
    // The read is only queued above, so the names must not be handed over before the queue has run
    // dry. This blocks until then.
    cdrom_wait_queue_empty();
    if (size <= 0) {
        record_game_diagnostic(FIELD_DIAG_STATUS, FIELD_DIAG_RESOURCE_READ, CD_RES_FIELD_UNLOCK_NAMES, 0);
        // Clears the names, so that the list does not go on using a pointer from an earlier read.
        // A null buffer ends here too, through the size of -1.
        field_set_unlock_names(nullptr, 0);
        return;
    }
    field_set_unlock_names(g_field_cd_buffer, static_cast<size_t>(size));
}

// Expects at least one unlock. The names are read before the window is claimed, since its drawer
// looks them up.
void open_unlocks() {
    read_unlock_names();
    field_play_sound(kUnlocksSound, kPanCentre);
    g_field_dialog_screen_mode = FIELD_DIALOG_UNLOCKS;
    // The cap is the size of the unlock array, which keeps both scans below inside it.
    const uint16_t count = std::min<uint16_t>(g_field_progression_unlock_count, kFieldMostListedUnlocks);
    const bool abilities = std::any_of(g_field_progression_unlocks, g_field_progression_unlocks + count,
                                       [](uint16_t u) { return u < kFieldUnlockTechnique; });
    const bool techniques = std::any_of(g_field_progression_unlocks, g_field_progression_unlocks + count,
                                        [](uint16_t u) { return u >= kFieldUnlockTechnique; });
    // Each kind that is present adds one row to its entries. Three abilities and two techniques
    // give 16 * (5 + 2) = 112, so the window opens at y 112 - 56 = 56. Ten abilities alone give
    // 176, which is over 160 and takes the scrolling window.
    const int32_t content = kRow * (count + (abilities ? 1 : 0) + (techniques ? 1 : 0));
    if (content <= kUnlocksMostHeight) {
        FieldMenuElement &e = field_open_dialog_window(field_draw_unlock_list, kUnlocksX,
                                                       kUnlocksCentreY - content / 2, kUnlocksWidth, content);
        e.set_blink(true);
        return;
    }
    FieldMenuElement &e =
        field_open_dialog_window(field_draw_unlock_list, kUnlocksX, kUnlocksScrollY, kUnlocksWidth, kUnlocksMostHeight);
    e.set_blink(true);
    e.set_scroll_mode(FIELD_MENU_SCROLL_PAD);
    // The window stays at its greatest height while the content keeps its full one; the difference
    // is what the pad scrolls through.
    e.set_content_height(content);
}

// The reload is requested before the mode changes, because the waiting mode closes the screen on
// the first frame that finds no reload being read.
void wait_for_sheets() {
    field_reset_menu_elements();
    field_request_party_reload(kFieldSheets);
    g_field_dialog_screen_mode = FIELD_DIALOG_WAIT_RELOAD;
}

bool skipping() { return kesh_native_switch(KESH_SWITCH_SKIP_BATTLE_RESULTS) != 0; }

}  // namespace

void field_show_battle_results() {
    field_reset_input_repeat();
    if (g_field_duel_mode != 0) {
        tint();
        field_open_duel_results();
        return;
    }
    // The order matters: the progression fills the unlock count that the skip test below reads. A
    // duel has already returned, so it neither merges items nor advances abilities.
    field_merge_dialog_items();
    field_advance_ability_progression();
    if (field_skip_battle_results() == 0) {
        tint();
        field_open_battle_results();
    }
}

int32_t field_skip_battle_results() {
    // Unlocks are shown even with the switch on; only a battle without any goes straight to
    // waiting.
    if (!skipping() || g_field_progression_unlock_count != 0) {
        return 0;
    }
    wait_for_sheets();
    return 1;
}

// The dialog mode is not touched here: the duel panel runs on the modal state. It stays finished
// until the reload is read, then calls field_close_battle_results itself.
void field_open_duel_results() {
    field_reset_input_repeat();
    field_request_party_reload(kFieldSheets);
    field_begin_duel_result();
}

void field_open_battle_results() {
    field_reset_menu_elements();
    g_field_results_wait_frames = kWaitFrames;
    field_reset_input_repeat();
    // Picks the first window that has something to show. The confirm steps later follow the same
    // order, from unlocks to items to totals, and leave out an empty item list.
    if (g_field_progression_unlock_count != 0) {
        open_unlocks();
    } else if (g_field_dialog_item_count > 0) {
        field_open_item_list();
    } else {
        open_totals();
    }
    // Requested last, after open_unlocks has finished its own disc read. The sheets then load
    // while the player steps through the windows.
    field_request_party_reload(kFieldSheets);
}

void field_open_item_list() {
    g_field_dialog_screen_mode = FIELD_DIALOG_ITEMS;
    field_play_sound(kWindowSound, kPanCentre);
    field_close_menu_elements();
    // One row more than the items, with the count held to what the list can store.
    const int32_t rows = std::clamp(g_field_dialog_item_count, 0, kFieldDialogItems) + 1;
    // Up to 15 rows, the top equals 112 - 8 * rows, which centres the window on y 112. Three items
    // make 4 rows: top 80, height 64.
    field_open_dialog_window(field_draw_item_list, kItemsX, 8 * (14 - (rows & 15)), kItemsWidth, kRow * rows);
}

void field_update_battle_results_input() {
    // This mode needs no button: it polls the reload each frame and closes by itself.
    if (g_field_dialog_screen_mode == FIELD_DIALOG_WAIT_RELOAD) {
        if (field_party_reload_reading() == 0) {
            field_close_battle_results();
            g_field_dialog_item_count = 0;
        }
        return;
    }
    // A confirm while a window still grows or shrinks is dropped, not kept for later.
    if (field_menu_elements_animating() != 0 || (static_cast<uint32_t>(g_pad_input) & kFieldConfirmButtons) == 0) {
        return;
    }
    switch (g_field_dialog_screen_mode) {
    case FIELD_DIALOG_UNLOCKS:
        // With the switch on, the items and totals are passed over. The reload was already
        // requested when the results opened, so changing the mode is enough.
        if (skipping()) {
            field_close_menu_elements();
            g_field_dialog_screen_mode = FIELD_DIALOG_WAIT_RELOAD;
        } else if (g_field_dialog_item_count > 0) {
            field_open_item_list();
        } else {
            open_totals();
        }
        break;
    case FIELD_DIALOG_ITEMS:
        open_totals();
        break;
    case FIELD_DIALOG_TOTALS:
        // A confirm on the totals does nothing until the counter, set to kWaitFrames on opening,
        // is down to zero.
        if (g_field_results_wait_frames <= 0) {
            field_close_battle_results();
        }
        break;
    default:
        break;
    }
}

// Ends both the battle results and the duel result. Knocked-down members are released first,
// because field_close_dialog_screen then overwrites the commands of the members it restarts; the
// others keep FIELD_ACTOR_COMMAND_NONE.
void field_close_battle_results() {
    g_field_text_session_active = 0;
    for (int32_t k = 0; k < kFieldPartyMembers; ++k) {
        if (g_field_player_records[k].head.active() && g_field_actors[k].command == FIELD_ACTOR_COMMAND_KNOCKED_DOWN) {
            g_field_actors[k].command = FIELD_ACTOR_COMMAND_NONE;
        }
    }
    field_close_dialog_screen();
    // Runs for inactive members as well, so no slot keeps old flags or stays out of hit tests.
    for (int32_t k = 0; k < kFieldPartyMembers; ++k) {
        g_field_object_states[k].flags = 0;
        g_field_object_states[k].contact.set_no_hit_test(false);
    }
    g_field_dialog_item_count = 0;
}

void field_close_dialog_screen() {
    field_restore_fade_target();
    field_text_reset_windows();
    g_field_dialog_screen_mode = FIELD_DIALOG_NONE;
    for (int32_t k = 0; k < kRestoredMembers; ++k) {
        if (!g_field_player_records[k].head.active()) {
            continue;
        }
        FieldActor &actor = g_field_actors[k];
        actor.command = FIELD_ACTOR_COMMAND_IDLE_AFTER_RELOAD;
        actor.animation_state = 1;
        actor.animation_active = 1;
        // Keeps the mirrored bit, so the actor does not turn round when the stance replaces its
        // animation.
        actor.animation = static_cast<uint8_t>((actor.animation & FieldActor::kMirroredBit) | kWaitForSheetAnimation);
        g_field_object_states[k].movement.clear_sequence();
        actor.animation_frame = 0;
        actor.control.word &=
            ~(FieldActorControl::kModeMask | FieldActorControl::kMovingBit | FieldActorControl::kPlayOnceBit);
        // Comes after the animation, frame and control bits are set, so the restart works from the
        // new values.
        field_restart_actor_animation(&actor);
    }
    for (FieldActionCommandMap &map : g_field_action_command_maps) {
        map.commands[kMenuCommand] = kMenuCommandAction;
        map.commands[kItemCommand] = kItemCommandAction;
        map.disabled[kMenuCommand] = 0;
        map.disabled[kItemCommand] = 0;
    }
    g_field_menu_locked = 0;
    field_camera_select_scroll_limits();
}

// Returns the claimed element so that the caller can add to it, as open_unlocks does with blinking
// and scrolling.
FieldMenuElement &field_open_dialog_window(FieldMenuDrawFn draw, int32_t x, int32_t y, int32_t width, int32_t height) {
    FieldMenuElement &e = *field_claim_menu_element();
    e.set_step(1);
    e.set_x(x);
    e.set_y(y);
    e.set_width(width);
    e.set_height(height);
    e.draw = draw;
    return e;
}

void field_draw_dialog_windows(FieldRenderHalf *render) { field_draw_menu_elements(render); }

void field_update_dialog_runtime(FieldRenderHalf *render) {
    if (g_field_dialog_screen_mode == FIELD_DIALOG_NONE) {
        return;
    }
    field_update_battle_results_input();
    // Tested again because the input step may have just closed the screen; nothing is drawn on
    // that frame.
    if (g_field_dialog_screen_mode != FIELD_DIALOG_NONE) {
        // The scratch is reset before the windows draw and the cache uploaded after them, so the
        // upload takes in this frame's text.
        field_text_reset_scratch();
        field_draw_dialog_windows(render);
        field_text_upload_immediate_cache();
    }
}
