/*
 * Stands in at link time for functions that the frame hooks call, recording their arguments in
 * g_fakes or answering from values a test put there. A test calls reset, sets the answers it
 * wants, runs a hook and then reads back what was recorded. The screens' own globals are defined
 * here too, so the hooks read and write real objects that a test can prepare and inspect. The quit
 * request lives apart from both, in the platform layer's flag, and reset clears it as well.
 */
#include "tests/overlay_hooks/hook_fakes.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "game/src/overlays/wmap/effects/wmap_effect_backdrop.h"
#include "game/src/overlays/wmap/wmap_main.h"
#include "src/core/game.h"
#include "src/core/overlay.h"
#include "src/gpu/draw_hooks.h"
#include "src/gpu/draw_labels.h"
#include "src/gpu/graphics.h"
#include "src/gpu/widescreen.h"
#include "src/remaster/hd_screen_art.h"
#include "video/platform_state.h"

// The screens' objects.
int32_t g_title_idle_countdown;
int32_t g_wsel_exit_state;
WmapFrame g_wmap_frames[2];
WmapFrame *g_wmap_current_frame;
alignas(8) uint8_t g_wmap_packet_buffer_0[kWmapPacketBufferBytes];
alignas(8) uint8_t g_wmap_packet_buffer_1[kWmapPacketBufferBytes];
int32_t g_wmap_packet_bytes;
int32_t g_wmap_frame_count;
WmapMeshPoint g_wmap_transition_mesh_vertices[kWmapMeshPoints];
WmapTriangle g_wmap_transition_mesh_triangles_0[kWmapMeshTriangles];
WmapTriangle g_wmap_transition_mesh_triangles_1[kWmapMeshTriangles];
int32_t g_wmap_transition_mesh_hidden;

namespace hooks_test {

Fakes g_fakes;

void reset() {
    // Assigning a fresh Fakes brings back the member defaults: recorded lists are empty, the hook
    // and guard pointers are null and a wide frame answers 53 again.
    g_fakes = {};
    g_title_idle_countdown = 0;
    g_wsel_exit_state = 0;
    // The cast to a void pointer tells the compiler that overwriting the raw bytes of a class type
    // is intended.
    std::memset(static_cast<void *>(g_wmap_frames), 0, sizeof g_wmap_frames);
    g_wmap_current_frame = nullptr;
    g_wmap_packet_bytes = 0;
    g_wmap_frame_count = 0;
    std::memset(g_wmap_transition_mesh_vertices, 0, sizeof g_wmap_transition_mesh_vertices);
    std::memset(static_cast<void *>(g_wmap_transition_mesh_triangles_0), 0, sizeof g_wmap_transition_mesh_triangles_0);
    std::memset(static_cast<void *>(g_wmap_transition_mesh_triangles_1), 0, sizeof g_wmap_transition_mesh_triangles_1);
    g_wmap_transition_mesh_hidden = 0;
    // The flag is not part of g_fakes, so without this a quit asked for in one test would still
    // stand in the next.
    request_quit(false);
}

void request_quit(bool on) { psrt::video::quit_requested.store(on ? 1 : 0); }

}  // namespace hooks_test

using hooks_test::g_fakes;

void kesh_native_gpu_present() { ++g_fakes.presents; }
void kesh_native_draw_labels_check(const char *screen, const void *) { g_fakes.labels.emplace_back(screen); }

int kesh_native_widescreen_enabled() { return g_fakes.widescreen_enabled; }
// Notes the request, narrow ones included, and answers with the new margin: 53 by default for a
// wide frame, 0 for a narrow one. The wide-screen switch is not consulted, so the recorded
// argument is the hook's own decision.
int kesh_native_widescreen_begin_frame(int wide) {
    g_fakes.wide_requests.push_back(wide);
    g_fakes.margin = wide != 0 ? g_fakes.margin_when_wide : 0;
    return g_fakes.margin;
}
int kesh_native_widescreen_margin() { return g_fakes.margin; }
void kesh_native_widescreen_reset() {
    ++g_fakes.widescreen_resets;
    g_fakes.margin = 0;
}

int kesh_draw_gname_column() { return g_fakes.gname_layout; }
int kesh_remaster_title_wide() { return g_fakes.title_wide; }
int kesh_remaster_hero_select_wide() { return g_fakes.hero_select_wide; }
int kesh_remaster_wsel_wide() { return g_fakes.wsel_wide; }
const char *kesh_native_overlay_last_name() { return g_fakes.last_overlay_name.c_str(); }

KeshNativeCdError kesh_native_cd_get_last_error() { return g_fakes.cd_error; }
void kesh_native_cd_set_hooks(const KeshNativeCdHooks *hooks) { g_fakes.cd_hooks = hooks; }
// The first span that holds the address decides, and its end counts as inside with a room of 0. In
// a span of 20 bytes, offset 12 has room 8, offset 20 has room 0 and offset 21 is not known. When
// nothing matches, *room is left unwritten.
bool kesh_native_cd_known_room(const void *p, size_t *room) {
    const auto at = reinterpret_cast<uintptr_t>(p);
    for (const auto &span : g_fakes.known_rooms) {
        const auto start = reinterpret_cast<uintptr_t>(span.start);
        if (at >= start && at - start <= span.size) {
            *room = span.size - (at - start);
            return true;
        }
    }
    return false;
}

void kesh_native_game_set_guard(void (*abort)(int)) { g_fakes.guard = abort; }
// Does not return to its caller: either the guard leaves by a jump, or the process aborts, which
// also happens if a guard should return.
void kesh_native_game_stop(int status) {
    if (g_fakes.guard != nullptr) {
        g_fakes.guard(status);
    }
    std::fprintf(stderr, "a game stop with %d and no guard\n", status);
    std::abort();
}

// The pattern is recorded for the test to read and filters nothing; rewinding the cursor makes a
// second search start again from the first entry.
KeshNativeCardEntry *kesh_native_card_first(const char *pattern, KeshNativeCardEntry *entry) {
    g_fakes.card_pattern = pattern;
    g_fakes.card_cursor = 0;
    return kesh_native_card_next(entry);
}
KeshNativeCardEntry *kesh_native_card_next(KeshNativeCardEntry *entry) {
    // At the end the caller's entry stays untouched and the cursor does not move, so further calls
    // also return null.
    if (g_fakes.card_cursor >= g_fakes.card_entries.size()) {
        return nullptr;
    }
    *entry = g_fakes.card_entries[g_fakes.card_cursor++];
    return entry;
}
