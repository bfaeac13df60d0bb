// The world map's entry: the visit's loop between the sound and picture resets around it, and the state it
// hands back.
#include "game/src/overlays/wmap/wmap.h"

#include "game/src/overlays/wmap/wmap_main.h"
#include "psrt/gpu.h"
#include "src/audio/sound_calls.h"
#include "src/core/game_loop.h"
#include "src/gpu/graphics_boundary.h"

extern RECT g_wmap_vram_clear_rect;

int32_t run_world_map() {
    const RECT kept = g_wmap_vram_clear_rect;
    kesh_sound_stop_all_songs();
    kesh_sound_release_all_effects();
    wmap_init_frame_buffers();
    g_wmap_loop_result = wmap_run_loop();
    kesh_sound_stop_all_songs();
    kesh_sound_release_all_effects();
    if (g_wmap_loop_result == 2) {
        kesh_graphics_wait(0);
        kesh_time_wait(0);
        kesh_graphics_show(0);
        kesh_graphics_reset(0);
        RECT area = kept;
        kesh_graphics_fill(&area, 0, 0, 0);
        return 2;
    }
    if (g_wmap_attract_1_requested != 0) {
        return 9;
    }
    if (g_wmap_attract_2_requested != 0) {
        return 10;
    }
    return g_wmap_loop_result;
}
