// Binding the field's and the screens' pointers to the saved game, and storing the field's entry in it.
#include "game/src/overlays/field/records/saved_game.h"

#include "game/src/main/resident_globals.h"

// Both pointers alias one record, so a write through either shows through the other.
void field_bind_saved_game_context() {
    SavedGameLayout *record = &kesh_saved_game_record();
    g_saved_game_ctx = record;
    g_field_game_state = record;
}

// Writes to the resident record directly, so it does not depend on the pointers being bound first.
void field_store_entry_settings(int32_t scene, int32_t object, int32_t music, int32_t spawn, int32_t sound_bank,
                                int32_t secondary_music) {
    SavedGameLayout &saved = kesh_saved_game_record();
    saved.scene_id = static_cast<uint16_t>(scene);
    // The cast keeps the low eight bits: 258 would be stored as 2.
    saved.object_id = static_cast<uint8_t>(object);
    saved.music_id = static_cast<uint8_t>(music);
    // Replaces the low 25 bits only; the party icon shares this word.
    saved.spawn.set_id(static_cast<uint32_t>(spawn));
    saved.sound_bank_id = static_cast<int16_t>(sound_bank);
    // Signed, so -1 reads back as -1, where `music_id` would give 255.
    saved.secondary_music_id = static_cast<int8_t>(secondary_music);
    saved.location.set_current_land(g_current_land);
    saved.compatibility_tag = static_cast<uint8_t>(g_save_compatibility_tag);
}
