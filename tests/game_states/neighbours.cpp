/*
 * Takes the place of what surrounds the game-state code: other screens, movies, sound, graphics
 * and the frame wait. Calls are noted in g, and the answers come from fields of g that the test
 * sets beforehand. Screens, sound, movies and file loads go to g.trace, while drawing goes to
 * g.graphics, so order can be compared within one list but not between the two. A reset must come
 * before the scripting, because it wipes g and installs the three overlay entries. Waiting for
 * time drives the scripted pads through one blank.
 */
#include "tests/game_states/neighbours.h"

#include <cstdio>
#include <cstring>

#include "game/src/main/field_loop.h"
#include "game/src/main/resident_globals.h"
#include "game/src/main/screen_transition.h"
#include "game/src/overlays/cload/cload.h"
#include "game/src/overlays/field/runtime/field_audio.h"
#include "game/src/overlays/field/scene/scene_transition.h"
#include "game/src/overlays/wmap/wmap.h"
#include "psrt/gpu.h"
#include "src/audio/sound_boundary.h"
#include "src/cd/cdrom.h"
#include "src/core/game_loop.h"
#include "src/core/overlay.h"
#include "src/core/overlay_hooks.h"
#include "src/field/field_run.h"
#include "src/gpu/draw_hooks.h"
#include "src/gpu/graphics.h"
#include "src/gpu/graphics_boundary.h"
#include "src/gpu/widescreen.h"
#include "src/mods/mods.h"
#include "src/movie/movie.h"
#include "src/remaster/remaster.h"
#include "tests/game_states/fake_pads.h"

namespace game_test {

Neighbours g;

namespace {

void trace(std::string line) { g.trace.push_back(std::move(line)); }

std::string rect_text(const RECT &r) {
    return std::to_string(r.x) + " " + std::to_string(r.y) + " " + std::to_string(r.w) + " " + std::to_string(r.h);
}

int32_t title_entry(intptr_t) {
    trace("title");
    return g.title_result;
}
int32_t wsel_entry(intptr_t render) {
    trace("wsel");
    // Keeps the arguments of the latest call only; an earlier call survives just as its trace
    // line.
    g.wsel_args = {render};
    return g.wsel_result;
}
int32_t gname_entry(intptr_t render, intptr_t initial, intptr_t active, int32_t source, int32_t history,
                    intptr_t custom, int32_t allow_empty_cancel) {
    trace("gname");
    g.gname_args = {render, initial, active, source, history, custom, allow_empty_cancel};
    return g.gname_result;
}

// A packet of the transition as the test reads it: its first GPU word names it.
std::string packet_text(const void *packet) {
    const auto *bytes = static_cast<const uint8_t *>(packet);
    uint32_t word = 0;
    // The command is in the top byte of this word and, for tiles and sprites, the colour below it
    // as blue, green, red. A tile of red 0x10, green 0x20, blue 0x30 prints as 62302010.
    std::memcpy(&word, bytes + PSRT_PACKET_HEADER_BYTES, sizeof word);
    char text[96];
    if (word >> 24 == 0xE1) {
        std::snprintf(text, sizeof text, "mode %08X", word);
    } else if (const auto *tile = static_cast<const TILE *>(packet); tile->code == 0x62) {
        // 0x62 is the tile code with the semi-transparency bit set. An opaque tile, 0x60,
        // therefore comes out as a plain packet line.
        std::snprintf(text, sizeof text, "shade %08X %d %d %d %d", word, tile->x0, tile->y0, tile->w, tile->h);
    } else if (const auto *sprite = static_cast<const SPRT *>(packet); sprite->code == 0x64) {
        // 0x64 is an opaque sprite of free size; with semi-transparency it would be 0x66 and print
        // as a plain packet.
        std::snprintf(text, sizeof text, "sprite %08X %d %d %d %d", word, sprite->x0, sprite->y0, sprite->w, sprite->h);
    } else {
        std::snprintf(text, sizeof text, "packet %08X", word);
    }
    return text;
}

// The table's entries from the one given down to 0 ("#3 #2 #1 #0") and the packets linked into each.
std::string table_text(const OT_TYPE *head) {
    std::string text;
    // Follows the links as the GPU would, so the text shows drawing order. A mode packet linked
    // into entry 2 reads "#3 #2, mode E1000000 #1 #0".
    for (const void *node = head;; node = NextPrim(node)) {
        bool entry = false;
        // Table entries and packets share one chain and are told apart by address alone. The index
        // is printed without its frame, so the text is the same whichever frame is drawn.
        for (const TransitionFrame &f : g_transition_frames) {
            for (int i = 0; i < TransitionFrame::kOrderingTableEntries; ++i) {
                if (node == &f.ot[i]) {
                    text += (text.empty() ? "" : " ") + std::string("#") + std::to_string(i);
                    entry = true;
                }
            }
        }
        // Tested after the entry's name is added, so an entry that ends the chain is still
        // printed, and before the packet branch, so the terminator is not read as a packet.
        if (IsEndPrim(node)) {
            return text;  // the library's terminator, after entry 0
        }
        if (!entry) {
            text += ", " + packet_text(node);
        }
    }
}

}  // namespace

void reset_neighbours() {
    // Also drops scripted results, fade answers and the continue hook, so a test sets those after
    // this call.
    g = {};
    reset_pads();
    kesh_native_overlay_set_title_entry(title_entry);
    kesh_native_overlay_set_wsel_entry(wsel_entry);
    kesh_native_overlay_set_gname_entry(gname_entry);
}

void clear_neighbours() {
    // Only the entries are taken out. The records in g stay readable until the next reset.
    kesh_native_overlay_set_title_entry(nullptr);
    kesh_native_overlay_set_wsel_entry(nullptr);
    kesh_native_overlay_set_gname_entry(nullptr);
}

}  // namespace game_test

using game_test::g;
using game_test::rect_text;
using game_test::trace;

// The screens and runs.
int32_t run_field_scene() {
    trace("field_scene");
    // Copies the entry globals at the moment of the call, so a test can compare several field runs
    // even though the game overwrites the globals between them.
    g.field_entries.push_back({g_field_entry_scene, g_field_spawn_id, g_field_object_id, g_field_music_id,
                               g_field_sound_bank_id, g_field_secondary_music_id});
    return g.field_result;
}
int32_t run_world_map() {
    trace("world_map");
    return g.world_map_result;
}
int32_t cload_main() {
    trace("continue");
    // The hook is optional and runs before the result is read, so it can change game state or even
    // continue_result itself.
    if (g.on_continue) g.on_continue();
    return g.continue_result;
}
void field_restore_entry_music() { trace("restore_entry_music"); }
void field_scene_reset() { trace("scene_reset"); }

// The checkpoints: the entries run straight away.
int kesh_native_field_run_entry(int (*enter)(), int32_t *next_state) {
    *next_state = enter();
    // The state the game goes to next travels through the pointer; this return value is separate
    // from it.
    return 0;
}
int kesh_native_wmap_run_entry(int (*enter)(), int32_t *next_state) {
    *next_state = enter();
    return 0;
}

KeshNativeMovieStatus kesh_native_movie_play(int index) {
    trace("movie " + std::to_string(index));
    return KESH_NATIVE_MOVIE_OK;
}

// The sound boundary.
int32_t kesh_sound_play_song(const void *song_data) {
    trace("play_song");
    // Only the address is kept, enough to check which data was chosen; the song's bytes are not
    // copied.
    g.played_song = song_data;
    return g.song_handle;
}
int32_t kesh_sound_stop_all_songs() {
    trace("stop_songs");
    return 0;
}
int32_t kesh_sound_set_song_volume(int32_t handle, int32_t volume) {
    trace("song_volume " + std::to_string(handle) + " " + std::to_string(volume));
    return 0;
}
int32_t kesh_sound_fade_song_volume(int32_t handle, int32_t ticks, int32_t volume) {
    // Handle, ticks, volume: fading handle 5 to 0 over 60 ticks gives "fade 5 60 0".
    trace("fade " + std::to_string(handle) + " " + std::to_string(ticks) + " " + std::to_string(volume));
    return 0;
}
int32_t kesh_sound_release_all_effects() {
    trace("release_effects");
    return 0;
}
void kesh_sound_upload_bank(const void *bank, int32_t wait) {
    trace("upload_bank " + std::to_string(wait));
    g.uploaded_bank = bank;
}

// The graphics boundary and the title's frame calls; the environments and tables are the library's own.
int kesh_graphics_copy(const RECT *area, int x, int y) {
    g.graphics.push_back("copy " + rect_text(*area) + " to " + std::to_string(x) + " " + std::to_string(y));
    return 0;
}
// Green is called gr because a parameter named g would hide the global record used in the body.
int kesh_graphics_fill(RECT *area, int r, int gr, int b) {
    g.graphics.push_back("fill " + rect_text(*area) + " colour " + std::to_string(r) + " " + std::to_string(gr) + " " +
                         std::to_string(b));
    return 0;
}
int kesh_graphics_wait(int) { return 0; }
void kesh_graphics_show(int on) { g.graphics.push_back("show " + std::to_string(on)); }
// Passed on to the library, so the environments hold real values for the display and drawing lines
// to print later.
DISPENV *kesh_graphics_default_display(DISPENV *env, int x, int y, int w, int h) { return SetDefDispEnv(env, x, y, w, h); }
DRAWENV *kesh_graphics_default_drawing(DRAWENV *env, int x, int y, int w, int h) { return SetDefDrawEnv(env, x, y, w, h); }

// The table must be really linked, last entry to first, since the draw call below walks it.
OT_TYPE *kesh_native_title_ClearOTagR(OT_TYPE *ot, int entry_count) { return ClearOTagR(ot, entry_count); }
DISPENV *kesh_native_title_PutDispEnv(DISPENV *env) {
    g.graphics.push_back("display " + rect_text(env->disp));
    return env;
}
DRAWENV *kesh_native_title_PutDrawEnv(DRAWENV *env) {
    g.graphics.push_back("drawing " + rect_text(env->clip) + " dither " + std::to_string(env->dtd));
    return env;
}
// The table is turned into text at once, because the game reuses its packets for later frames.
// Packets must still be alive and linked at this point.
void kesh_native_title_DrawOTag(OT_TYPE *ot) { g.graphics.push_back("draw " + game_test::table_text(ot)); }

int kesh_native_widescreen_margin() { return g.margin; }
// The trace line "transition" stands for this reset.
void kesh_native_widescreen_reset() { trace("transition"); }

int kesh_draw_fade(uint32_t *, int brightness, int x, int y, int w, int h) {
    g.graphics.push_back("fade " + std::to_string(brightness) + " " + std::to_string(x) + " " + std::to_string(y) + " " +
                         std::to_string(w) + " " + std::to_string(h));
    // One answer is used per call and 0 follows when they run out: {1, 1} gives 1, 1, 0.
    if (g.fade_answers.empty()) return 0;
    const int answer = g.fade_answers.front();
    g.fade_answers.pop_front();
    return answer;
}
void kesh_draw_cards_end() {}

// The frame boundary: one vertical blank passes.
int kesh_time_wait(int) {
    // Counted before the blank, so a callback that looks at the count already sees this wait. The
    // argument is ignored: a call is one blank, whatever was asked for.
    ++g.waits;
    game_test::blank();
    return 0;
}

int kesh_native_gpu_quit_requested() { return g.quit_requested; }
void kesh_native_mods_game_start(uint32_t, uint32_t) {}
// The disc layer hands every file it placed to the mods.
int kesh_native_mods_file_load(const char *relative_path, uint8_t *, int32_t) {
    // Puts file loads in the same list as screens and songs, so a test can check that a file was
    // loaded before the call that uses it.
    trace(std::string("load ") + relative_path);
    return 0;
}
int kesh_remaster_gname_begin() { return 0; }
void kesh_remaster_gname_end() {}
