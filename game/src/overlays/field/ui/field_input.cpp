// What the pads do on the field outside the actors' own control, each frame: the soft reset, the pause
// screen's input, the menu (also when a pad is pulled out), the disc-error pause, the low-HP warning and the
// item drop menu.
#include "game/src/overlays/field/ui/field_input.h"

#include "game/src/main/controllers.h"
#include "game/src/main/field_loop.h"
#include "game/src/overlays/field/actors/actor_services.h"
#include "game/src/overlays/field/actors/map_actors.h"
#include "game/src/overlays/field/actors/party_routes.h"
#include "game/src/overlays/field/actors/party_setup.h"
#include "game/src/overlays/field/records/field_services.h"
#include "game/src/overlays/field/runtime/field_audio.h"
#include "game/src/overlays/field/runtime/field_runtime.h"
#include "game/src/overlays/field/runtime/screen_fade.h"
#include "game/src/overlays/field/scene/scene_control.h"
#include "game/src/overlays/field/ui/dialog_screens.h"
#include "game/src/overlays/field/ui/item_drop.h"
#include "game/src/overlays/field/ui/modal_runtime.h"
#include "game/src/overlays/field/ui/text_session.h"
#include "game/src/overlays/field/ui/text_windows.h"
#include "src/audio/sound_boundary.h"
#include "src/cd/cdrom.h"
#include "src/input/published_state.h"

#include <algorithm>
#include <iterator>

namespace {

// L2, R2, L1, R1, Select and Start in the pad's own order, and nothing else.
constexpr uint16_t kSoftResetButtons = 0x0F09;
constexpr int32_t kTitleState = 4;
constexpr int32_t kSongFadeTicks = 60;
constexpr int32_t kFullSongVolume = 127;
constexpr int32_t kResumeAfterReset = 0;
constexpr int32_t kResumeAfterPause = 2;
constexpr int32_t kLabelMoveSound = 125;
constexpr int32_t kRefusedSound = 120;
constexpr int32_t kPanCentre = 128;
// Dropped items are actors whose key is 20 or more; at most 4 may lie about.
constexpr int32_t kFirstDroppedItemKey = 20;
constexpr int32_t kMostDroppedItems = 4;

ControllerPortState *ports() { return kesh_input_ports(); }

bool present(const FieldActor &actor) { return actor.presence != FieldActor::kAbsent; }

// Pad 2 counts while the second character is present and under its own pad's control.
bool second_pad_plays() {
    const FieldActor &second = g_field_actors[1];
    return present(second) && second.control.mode() == FIELD_ACTOR_MODE_PAD;
}

// Compares the whole word rather than testing a bit, so a press together with another button does
// not count: 0x0800 is Start alone, 0x0810 is Start with Square and fails.
bool pressed_alone(int32_t event, uint32_t button) { return static_cast<uint32_t>(event) == button; }

bool either_pad_pressed_alone(uint32_t button) {
    return pressed_alone(g_pad_input, button) || (second_pad_plays() && pressed_alone(g_pad_input_inject, button));
}

// With the session flag cleared, the next frame's input no longer goes to the pause but on to the
// field's own checks.
void end_pause() {
    g_field_draw_count = 0;
    g_field_text_session_active = 0;
    field_restore_fade_target();
    field_restore_label_actor_parts();
    field_reset_input_repeat();
    field_text_reset_windows();
    kesh_sound_resume(kResumeAfterPause);
    field_fade_song(0, kSongFadeTicks, kFullSongVolume);
}

// Moves the selection by one and wraps at both ends: with 3 labels, up from 0 gives 2 and right
// from 2 gives 0. Up or left wins when both directions are pressed. The caller makes sure there
// are at least two labels.
void move_label() {
    // Pad 2's presses are merged into pad 1's word so that either pad can move the label; here pad
    // 2 counts even when its character is not under pad control.
    g_pad_input |= g_pad_input_inject;
    const uint32_t event = static_cast<uint32_t>(g_pad_input);
    const uint8_t last = static_cast<uint8_t>(g_field_label_actor_count - 1);
    if ((event & (PAD_BTN_UP | PAD_BTN_LEFT)) != 0) {
        g_field_selected_actor_label =
            g_field_selected_actor_label == 0 ? last : static_cast<uint8_t>(g_field_selected_actor_label - 1);
        kesh_sound_play_sound(kLabelMoveSound);
    } else if ((event & (PAD_BTN_RIGHT | PAD_BTN_DOWN)) != 0) {
        g_field_selected_actor_label =
            g_field_selected_actor_label >= last ? 0 : static_cast<uint8_t>(g_field_selected_actor_label + 1);
        kesh_sound_play_sound(kLabelMoveSound);
    }
}

void run_pause(FieldRenderHalf *render) {
    // A pause begun by a disc error ends only when the drive reports no error, and no button can
    // end it; the ordinary pause ends on Start alone.
    const bool ends = g_field_text_session_cd_error != 0 ? cdrom_get_error_status() == 0
                                                         : either_pad_pressed_alone(PAD_BTN_START);
    if (ends) {
        end_pause();
        return;
    }
    g_field_draw_count = 1;
    if (g_field_label_actor_count > 1) {
        move_label();
    }
    field_draw_text_session(render);
}

// Holds back everything after it in the frame, the disc-error pause and the pulled-out check
// included, while the first character is not under pad control, a party actor is idling after a
// reload, or a text, panel, dialog, prompt or drop menu is open.
bool input_blocked() {
    if (g_field_actors[0].control.mode() != FIELD_ACTOR_MODE_PAD) {
        return true;
    }
    for (int actor = 0; actor < 3; ++actor) {
        if (present(g_field_actors[actor]) && g_field_actors[actor].command == FIELD_ACTOR_COMMAND_IDLE_AFTER_RELOAD) {
            return true;
        }
    }
    constexpr int32_t kClosed = -1;
    return field_text_get_status(0) != kClosed || g_field_timed_panel_active != 0 ||
           g_field_dialog_screen_mode != 0 || g_field_return_to_title_prompt_state != 0 ||
           g_field_item_drop_menu_open != 0 || field_party_reload_pending() != 0;
}

// Compares the device type remembered from an earlier frame with the present one, so a port that
// was already empty does not count.
bool pulled_out(int32_t port) {
    return g_field_menu_controller_types[port] != CONTROLLER_DEVICE_DISCONNECTED &&
           ports()[port].published_sample.device_type == CONTROLLER_DEVICE_DISCONNECTED;
}

// With the menu locked, Square no longer asks for it, and Start does so only while no scene fade
// is running.
bool menu_requested() {
    if (g_field_menu_locked == 0) {
        return either_pad_pressed_alone(PAD_BTN_SQUARE) || either_pad_pressed_alone(PAD_BTN_START);
    }
    return either_pad_pressed_alone(PAD_BTN_START) && field_is_scene_fading() == 0;
}

void offer_item_drop() {
    const int32_t dropped = static_cast<int32_t>(std::count_if(
        std::begin(g_field_actors), std::end(g_field_actors), [](const FieldActor &actor) {
            // Object states share the actors' indices, so the actor's place in its array finds its
            // key.
            const auto index = &actor - g_field_actors;
            return present(actor) && g_field_object_states[index].key >= kFirstDroppedItemKey;
        }));
    if (dropped > kMostDroppedItems) {
        field_play_sound(kRefusedSound, kPanCentre);
    } else {
        field_open_item_drop_menu();
    }
}

}  // namespace

// The checks run in order of precedence, and most of them end the frame's input when they apply. A
// modal screen shuts out all the rest, even the soft reset, while the soft reset still works
// during an interaction or a pause.
void field_process_input(FieldRenderHalf *render) {
    if (g_field_modal_state != FIELD_MODAL_NONE) {
        return;
    }
    // The held word must match exactly, so one extra button on pad 1 prevents the reset. This is
    // the pad's own word, not the field's button order.
    if (ports()[0].published_sample.held_buttons == kSoftResetButtons) {
        g_pending_game_state = kTitleState;
        kesh_input_stop_vibration();
        kesh_sound_resume(kResumeAfterReset);
        field_fade_song(0, kSongFadeTicks, kFullSongVolume);
        return;
    }
    if (g_field_interaction_active != 0) {
        // The routes are only marked here; the refresh waits for the first frame after the
        // interaction and runs once.
        g_field_party_routes_stale = 1;
        return;
    }
    if (g_field_party_routes_stale != 0) {
        g_field_party_routes_stale = 0;
        field_refresh_party_routes();
    }
    if (g_field_text_session_active != 0) {
        run_pause(render);
        // Returning here keeps the Start press that ended the pause from opening the menu in the
        // same frame.
        return;
    }
    if (input_blocked()) {
        return;
    }
    // Must come before the device types are stored below: once they are, the old and new types
    // agree and a pulled-out pad would go unnoticed. While input is blocked neither runs, so a pad
    // pulled out then is noticed afterwards.
    for (int32_t port = 0; port < 2; ++port) {
        if (pulled_out(port)) {
            field_run_menu();
        }
    }
    if (cdrom_get_error_status() != 0) {
        // Tells the pause to wait for the drive instead of the Start button.
        g_field_text_session_cd_error = 1;
        kesh_input_stop_vibration();
        field_begin_text_session();
        return;
    }
    for (int32_t port = 0; port < 2; ++port) {
        g_field_menu_controller_types[port] = ports()[port].published_sample.device_type;
    }
    if (menu_requested()) {
        field_run_menu();
    }
    field_play_low_hp_warning();
    // Only pad 1 opens the drop menu, and Triangle is tested by its bit, so other buttons pressed
    // with it do not matter.
    if ((static_cast<uint32_t>(g_pad_input) & PAD_BTN_TRIANGLE) != 0 && g_field_item_drop_enabled != 0) {
        offer_item_drop();
    }
}
