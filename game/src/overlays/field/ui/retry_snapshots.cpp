// The snapshots of the saved game a continue restores: the retry snapshot taken at every scene change, and
// the entrance snapshot taken at the first one after the field started; and the continue itself.
#include "game/src/main/resident_globals.h"
#include "game/src/overlays/field/actors/map_actors.h"
#include "game/src/overlays/field/records/saved_game.h"
#include "game/src/overlays/field/runtime/field_runtime.h"
#include "game/src/overlays/field/scene/scene_transition.h"
#include "game/src/overlays/field/ui/field_menus.h"
#include "game/src/overlays/field/ui/return_to_title.h"
#include "src/input/published_state.h"
#include "src/mods/switches.h"

#include <cstring>

namespace {

// Keeps byte copies of the carried part of the saved game and puts one back when the player
// continues. A mod switch chooses between the latest scene change and the field's entrance. The
// copy back must come first, since the retry count, the party's actions and the entrance's scene
// are then worked out from the restored data. Hit points are kept beside the snapshots, because
// they are read from the field objects.
constexpr int32_t kRebuildAll = 0;
constexpr uint8_t kReloadPortrait = 255;
constexpr uint16_t kFullGauge = 255;
constexpr int32_t kUncounted = -1;

uint8_t s_field_entrance_snapshot[KESH_SAVED_GAME_CARRIED_BYTES];
uint8_t s_field_entrance_pending = 0;
uint32_t s_field_entry_hp[kFieldPartyMembers];

// The saved game and the two words after it, as one block of bytes.
uint8_t *carried() { return reinterpret_cast<uint8_t *>(&kesh_saved_game_block().carried); }

// The entrance's entry as the restored save holds it; the party's resources are read again there.
void enter_saved_scene() {
    for (FieldPlayerRecord &player : g_field_player_records) {
        player.resource_id = 0;
        player.portrait_index = kReloadPortrait;
    }
    // Read after the snapshot has been copied back, so these are the entrance's values and not
    // those of the scene being left.
    const SavedGameLayout &s = kesh_saved_game_record();
    g_current_land = static_cast<uint16_t>(s.location.current_land());
    field_set_scene_parameters(s.scene_id, s.object_id, static_cast<int32_t>(s.spawn.id()), s.music_id,
                               s.sound_bank_id, s.secondary_music_id);
}

void heal_party(bool from_entrance) {
    // The kept hit points belong to the latest scene change, so they are not used for a continue
    // from the entrance.
    const bool keep_entry_hp = !from_entrance && kesh_native_switch(KESH_SWITCH_CONTINUE_WITHOUT_HEALING) != 0;
    for (int32_t k = 0; k < kFieldPartyMembers; ++k) {
        FieldObjectState &object = g_field_object_states[k];
        uint32_t hp = object.maximum_hp & FieldValueWord::kValueMask;
        // With a maximum of 300, a kept 120 gives 120, while a kept 0 or 350 gives the full 300.
        // Nobody comes back with zero because of the kept value.
        if (keep_entry_hp && s_field_entry_hp[k] != 0 && s_field_entry_hp[k] < hp) {
            hp = s_field_entry_hp[k];
        }
        object.current_hp.word = hp;
        // Replaces the value bits and keeps the rest of the display word, unlike the current hit
        // points, whose whole word is written.
        object.hp_display.word = (object.hp_display.word & ~FieldValueWord::kValueMask) | hp;
        if (g_field_player_records[k].head.active()) {
            object.technique_gauge = kFullGauge;
        }
    }
}

}  // namespace

void field_mark_entrance() { s_field_entrance_pending = 1; }

void field_save_retry_snapshot() {
    std::memcpy(g_field_retry_snapshot, carried(), KESH_SAVED_GAME_CARRIED_BYTES);
    if (s_field_entrance_pending != 0) {
        std::memcpy(s_field_entrance_snapshot, carried(), KESH_SAVED_GAME_CARRIED_BYTES);
        // Cleared so that later scene changes renew the retry snapshot and leave the entrance's
        // alone until the next mark.
        s_field_entrance_pending = 0;
    }
    for (int32_t k = 0; k < kFieldPartyMembers; ++k) {
        s_field_entry_hp[k] = g_field_object_states[k].current_hp.value();
    }
}

void field_continue_from_snapshot() {
    const bool from_entrance = kesh_native_switch(KESH_SWITCH_CONTINUE_FROM_ENTRANCE) != 0;
    std::memcpy(carried(), from_entrance ? s_field_entrance_snapshot : g_field_retry_snapshot,
                KESH_SAVED_GAME_CARRIED_BYTES);
    SavedGameLayout &s = kesh_saved_game_record();
    // Counted after the copy, which would otherwise put the old number back. A count of -1 stays
    // as it is.
    if (s.retry_count != kUncounted) {
        ++s.retry_count;
    }
    kesh_input_stop_vibration();
    field_rebuild_party_actions(kRebuildAll);
    if (from_entrance) {
        enter_saved_scene();
    } else {
        // A retry enters the scene still described by the pending values, so it needs nothing from
        // the restored location.
        field_set_scene_parameters(g_field_pending_scene_id, g_field_pending_object_id, g_field_pending_spawn_id,
                                   g_field_pending_music_id, g_field_pending_sound_bank_id,
                                   g_field_pending_secondary_music_id);
    }
    heal_party(from_entrance);
}
