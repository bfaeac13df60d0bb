#pragma once
// What the resident program hands to its neighbours, recorded by this test program's fakes of them: the
// screens (title, name entry, home placement, continue, the field scene, the world map), movies, the field's
// audio and scene reset, the sound boundary, the graphics boundary and the title's frame calls.

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace game_test {

struct Neighbours {
    // In call order: "title", "wsel", "gname", "continue", "field_scene", "world_map", "movie N",
    // "restore_entry_music", "scene_reset", "transition" (the end of one), the sound calls ("stop_songs",
    // "release_effects", "song_volume H V", "fade H T V", "upload_bank W", "play_song") and every file the
    // disc layer streams or reads ("load PATH").
    std::vector<std::string> trace;
    // The graphics boundary and the title's frame calls, for the transition: "copy", "fill", "show",
    // "display", "drawing" and "draw" (the table drawn, entry by entry).
    std::vector<std::string> graphics;

    // What the screens answer.
    int32_t title_result = 3;
    int32_t wsel_result = 1;
    int32_t gname_result = 5;
    int32_t field_result = 1;
    int32_t world_map_result = 0;
    int32_t continue_result = 1;
    std::function<void()> on_continue;  // runs inside the continue screen (a loaded save goes here)
    int quit_requested = 0;
    int32_t song_handle = 0x51;        // what play_song answers
    std::deque<int> fade_answers;      // what the remaster's fade answers, step by step (then 0)
    int margin = 0;                    // the wide-screen margin

    // What the screens were given.
    std::vector<intptr_t> gname_args;
    std::vector<intptr_t> wsel_args;
    struct FieldEntry {
        uint32_t scene;
        int32_t spawn, object, music, sound_bank, secondary_music;
    };
    std::vector<FieldEntry> field_entries;
    const void *played_song = nullptr;
    const void *uploaded_bank = nullptr;
    int waits = 0;  // kesh_time_wait calls
};

extern Neighbours g;

// Fresh answers, empty records, no pads, and the three screens' entries registered.
void reset_neighbours();
// Unregisters the entries.
void clear_neighbours();

}  // namespace game_test
