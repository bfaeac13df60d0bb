#pragma once
// The resident program's own globals. The resident unit's bindings define them and fill them from the
// executable's image; the words that live in the saved-game block behind the saved game are views into that
// block, never objects of their own, because the block is saved, loaded and addressed as one.

#include <cstddef>
#include <cstdint>

#include "game/src/overlays/field/records/saved_game.h"

// The game state to run next and the one that ran last (255 after boot).
extern uint32_t g_game_state;
extern uint32_t g_previous_game_state;
// 7 at boot and before a save is loaded.
extern int32_t g_save_compatibility_tag;

// The song of each land: disc resource 147 + n; 255 is no song.
inline constexpr size_t KESH_LAND_SONG_COUNT = 140;
inline constexpr uint8_t KESH_NO_SONG = 255;
extern uint8_t g_land_songs[KESH_LAND_SONG_COUNT];

// What the field loads on entry.
extern uint32_t g_field_entry_scene;
extern int32_t g_field_spawn_id;
extern int32_t g_field_object_id;
extern int32_t g_field_music_id;
extern int32_t g_field_sound_bank_id;
extern int32_t g_field_audio_timer;

// The title's song area; the resident unit's bindings hold its storage.
inline constexpr size_t KESH_RESIDENT_SONG_BYTES = 16384;
extern unsigned char g_resident_song_buffer[KESH_RESIDENT_SONG_BYTES];

// The handle of the song load_and_play_song started last.
extern int32_t g_current_song_handle;

// The words behind the saved game's 16,384 bytes in the resident block.
struct ResidentBlockWords {
    static constexpr size_t kMusicSequenceBytes = 1024;

    int32_t field_secondary_music_id;  // the scene's second song; -1 none
    uint16_t last_error_status;        // the last diagnostic status with bit 15 set
    uint16_t current_land;             // the land the party is in, an index into g_land_songs
    uint8_t music_sequence[kMusicSequenceBytes];  // the song area of load_and_play_song
};
static_assert(offsetof(ResidentBlockWords, last_error_status) == 4 && offsetof(ResidentBlockWords, current_land) == 6 &&
              offsetof(ResidentBlockWords, music_sequence) == 8);
static_assert(sizeof(SavedGame) == 0x4000 && sizeof(SavedGame) + sizeof(ResidentBlockWords) <= KESH_SAVED_GAME_BLOCK_BYTES,
              "the words lie at offset 0x4000 of the block");

inline ResidentBlockWords &kesh_resident_block_words() {
    return *reinterpret_cast<ResidentBlockWords *>(g_saved_game + sizeof(SavedGame));
}

inline int32_t &g_field_secondary_music_id = kesh_resident_block_words().field_secondary_music_id;
inline uint16_t &g_last_error_status = kesh_resident_block_words().last_error_status;
inline uint16_t &g_current_land = kesh_resident_block_words().current_land;
inline uint8_t (&g_music_sequence)[ResidentBlockWords::kMusicSequenceBytes] = kesh_resident_block_words().music_sequence;
