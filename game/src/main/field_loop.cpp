/*
 * Runs the field from entry to exit, alternating between two halves that each have their own
 * ordering table and packet region. run_field_scene sets up display and scene, then hands over to
 * field_run_frame_loop, where run_frame updates the scene, builds one half and passes it to
 * kesh_native_field_show_frame. g_pending_game_state ties these together: field_init_display
 * clears it, a non-zero value ends the loop between two frames, and run_field_scene derives its
 * result from it.
 */
#include "game/src/main/field_loop.h"

#include "game/src/main/controllers.h"
#include "game/src/main/main_game.h"
#include "game/src/main/resident_globals.h"
#include "game/src/overlays/field/render/effects_hud.h"
#include "game/src/overlays/field/runtime/field_audio.h"
#include "game/src/overlays/field/runtime/frame_commands.h"
#include "game/src/overlays/field/runtime/screen_fade.h"
#include "game/src/overlays/field/scene/scene_data.h"
#include "game/src/overlays/field/scene/scene_drawing.h"
#include "game/src/overlays/field/scene/scene_transition.h"
#include "game/src/overlays/field/actors/actor_services.h"
#include "psrt/gpu.h"
#include "psrt/libgte.h"
#include "src/audio/sound_boundary.h"
#include "src/cd/cdrom.h"
#include "src/core/arena.h"
#include "src/core/game_loop.h"
#include "src/core/overlay.h"
#include "src/field/field_run.h"
#include "src/field/widescreen_layers.h"
#include "src/gpu/draw_labels.h"
#include "src/gpu/draw_labels.h"
#include "src/gpu/graphics.h"
#include "src/gpu/graphics_boundary.h"
#include "src/gpu/graphics.h"
#include "src/mods/mod_hooks.h"

int32_t g_field_scene_request_pending = 0;
int32_t g_field_draw_count = 0;
int32_t g_text_cursor_x = 0;
int32_t g_text_cursor_y = 0;
int32_t g_text_clut_base = 0;

namespace {

constexpr int32_t kProjectionDistance = 1500;
constexpr int32_t kScreenCentreX = 160;
constexpr int32_t kScreenCentreY = 120;
constexpr RECT kWholeVideoMemory = {0, 0, 1024, 512};

// Each half is shown from one area and drawn 8 lines inside the other; when it is presented its display
// moves to the area it was drawn in, so the 224 lines just drawn appear with 8 lines above and below.
struct HalfLayout {
    RECT display;
    RECT drawing;
    int16_t presented_y;
};
constexpr HalfLayout kHalfLayouts[2] = {
    {{0, 0, 320, 240}, {0, 240, 320, 224}, 232},
    {{0, 232, 320, 240}, {0, 8, 320, 224}, 0},
};

constexpr int16_t kNeutralFade = 256;
// At two blanks a frame this is 60 blanks, about a second on a 60 Hz display.
constexpr int16_t kEntryFadeFrames = 30;
// The field's frame rate: one frame every two vertical blanks.
constexpr uint32_t kBlanksPerFrame = 2;
// A frame's primitives must stop this many bytes before the end of its packet region.
constexpr uintptr_t kPacketReserve = 32;
// A pending game state from here on is no state the field hands on; it leaves for the world map.
constexpr int32_t kFirstForeignState = 5;
constexpr int32_t kWorldMapState = 1;

// The debug text renderer: its font, where it goes and its draw mode.
constexpr int32_t kDebugFontResource = 1500;
constexpr RECT kDebugFontArea = {288, 480, 256, 511};
constexpr int32_t kDebugFontMode = 0;
constexpr int32_t kDebugTextClut = 0x7FD0;
constexpr int kDebugTextPage = 0x34;
bool s_text_renderer_noted = false;

// True when the cursor lies before the region or within the reserve at its end. In a region ending
// at address 1000, a cursor at 967 passes and one at 968 does not. Addresses are compared as
// integers because a stray cursor may no longer point into the region.
bool overruns(const uint8_t *cursor, const uint8_t *start, const uint8_t *end) {
    const auto c = reinterpret_cast<uintptr_t>(cursor);
    const auto s = reinterpret_cast<uintptr_t>(start);
    const auto e = reinterpret_cast<uintptr_t>(end);
    return c < s || c + kPacketReserve >= e;
}

// Builds the frame of one half and presents it, unless the field is leaving or a scene change is pending.
void run_frame(FieldRenderHalf *render, int32_t half) {
    kesh_native_field_frame_begin();
    // Set before the scene update, so code running in it finds this frame's half and an empty
    // primitive area.
    g_field_current_render_half = render;
    g_field_primitive_cursor = render->primitive_arena;
    field_update_scene();
    kesh_native_mods_hook(KESH_MOD_HOOK_FRAME, 0);
    field_skip_battle();
    kesh_overlay_check_reads();
    g_field_render_half = render;

    const FieldPacketRegions &regions = field_packet_regions();
    uint8_t *start = half == 0 ? regions.half0_start : regions.half1_start;
    // The regions lie back to back: half 0 must stop where half 1 begins, or it would overwrite
    // the other half's packets.
    const uint8_t *end = half == 0 ? regions.half1_start : regions.half1_end;
    // The table is linked from its last entry down to its first, which is why
    // kesh_native_field_show_frame starts drawing at the last one.
    ClearOTagR(render->ordering_table, FieldRenderHalf::kOrderingTableEntries);
    render->primitive_cursor = start;
    field_clear_node_accumulators(g_field_draw_count);
    kesh_native_field_widescreen_begin_frame();
    kesh_native_draw_labels_next_frame();
    field_build_frame_commands(render, half);

    // Tested after the scene update and the command building, so a request raised in either
    // already keeps this frame from being drawn. Nothing is uploaded or presented on this path,
    // but the widescreen frame begun above is still ended.
    if (g_pending_game_state != 0 || g_field_scene_request_pending != 0) {
        kesh_native_field_widescreen_end();
    } else {
        field_draw_frame(half, render, g_field_draw_count);
        // Checked before anything is drawn, so an overrun frame is never shown.
        if (overruns(render->primitive_cursor, start, end)) {
            kesh_native_field_widescreen_end();
            kesh_overlay_fail("FIELD packet arena exhausted");
        }
        // Uploads go ahead of the drawing, so that the primitives find their image data in video
        // memory.
        field_flush_vram_uploads();
        kesh_native_field_show_frame(render, half);
        kesh_overlay_check_reads();
    }
    kesh_native_field_frame_end();

    // Pacing, controller input and disc work run for undrawn frames too, so a pending scene change
    // does not hold them up.
    set_controller_vsync_interval(kBlanksPerFrame);
    kesh_time_wait_menu(static_cast<int>(kBlanksPerFrame));
    update_controllers();
    cdrom_process_state();
}

}  // namespace

int32_t run_field_scene() {
    FieldRenderHalf *halves = get_field_render_buffers();
    field_init_display(halves);
    SceneState &scene = field_scene_state();
    scene.map_id = 0;
    scene.object_index = 0;
    scene.camera_x = scene.camera_y = scene.camera_z = 0;
    do {
        // Left set, the request would keep run_frame from drawing any frame of the scene.
        g_field_scene_request_pending = 0;
        field_set_scene_parameters(static_cast<int32_t>(g_field_entry_scene), g_field_object_id, g_field_spawn_id,
                                   g_field_music_id, g_field_sound_bank_id, g_field_secondary_music_id);
        field_set_fade_target(kNeutralFade, kNeutralFade, kNeutralFade, kEntryFadeFrames);
        field_run_frame_loop(halves);
    } while (g_pending_game_state == 0);
    field_stop_song();
    kesh_sound_stop_all_songs();
    kesh_sound_release_all_effects();
    // States below 5 are returned as they are, and others become the world map: 4 stays 4, while 7
    // turns into 1.
    return g_pending_game_state < kFirstForeignState ? g_pending_game_state : kWorldMapState;
}

void field_init_display(FieldRenderHalf *render_buffers) {
    SetGeomScreen(kProjectionDistance);
    SetGeomOffset(kScreenCentreX, kScreenCentreY);
    for (int half = 0; half < 2; ++half) {
        render_buffers[half].display_rect = kHalfLayouts[half].display;
    }
    RECT everything = kWholeVideoMemory;
    // Clearing everything also blackens the 8 lines above and below each picture, which lie
    // outside both drawing areas.
    kesh_graphics_fill(&everything, 0, 0, 0);
    for (int half = 0; half < 2; ++half) {
        FieldRenderHalf &render = render_buffers[half];
        const HalfLayout &layout = kHalfLayouts[half];
        kesh_graphics_default_display(&render.disp_env, layout.display.x, layout.display.y, layout.display.w,
                                      layout.display.h);
        kesh_graphics_default_drawing(&render.draw_env, layout.drawing.x, layout.drawing.y, layout.drawing.w,
                                      layout.drawing.h);
        // Turns dithering off; it has to follow the call that fills in the defaults.
        render.draw_env.dtd = 0;
    }
    field_restore_entry_music();
    // A value left from before would end the frame loop ahead of its first frame. It is cleared
    // before the subsystems start, so a state requested during their set-up is kept.
    g_pending_game_state = 0;
    field_initialize_subsystems(render_buffers);
    g_field_draw_count = 0;
    field_scene_reset();
}

void field_run_frame_loop(FieldRenderHalf *render_buffers) {
    // Later polls come at the end of each frame, so this one supplies the first frame's input.
    update_controllers();
    kesh_graphics_show(1);
    // The halves go 0, 1, 0, 1. The state is looked at only between frames, so the frame that sets
    // it still runs to its end.
    for (int32_t half = 0; g_pending_game_state == 0; half ^= 1) {
        run_frame(&render_buffers[half], half);
    }
    // Switches the pads' vibration motors off, so that none stays enabled after the field.
    for (ControllerPortState &port : controller_state().ports) {
        port.actuators_enabled = 0;
    }
    reset_controller_vsync_state();
    kesh_sound_stop_all_songs();
    kesh_sound_release_all_effects();
    // The display is hidden only once both waits are over.
    kesh_graphics_wait(0);
    kesh_time_wait(0);
    kesh_graphics_show(0);
}

void kesh_native_field_show_frame(FieldRenderHalf *render, int32_t half) {
    // The drawing environment goes first, because it sets the area and clipping that the table's
    // primitives are drawn with.
    PutDrawEnv(&render->draw_env);
    kesh_native_draw_labels_check("FIELD", render->ordering_table);
    DrawOTag(&render->ordering_table[FieldRenderHalf::kOrderingTableEntries - 1]);
    // Drawing has to finish before the display moves onto the area being drawn, or a half-built
    // picture would show.
    kesh_graphics_wait(0);
    const HalfLayout &layout = kHalfLayouts[half & 1];
    kesh_graphics_default_display(&render->disp_env, layout.display.x, layout.presented_y, layout.display.w,
                                  layout.display.h);
    PutDispEnv(&render->disp_env);
    kesh_native_gpu_present();
}

void field_init_text_renderer(FieldRenderHalf *render_buffers) {
    g_text_cursor_x = 0;
    g_text_cursor_y = 0;
    // The flag outlives the call, so the note is made once however often the renderer is set up.
    if (!s_text_renderer_noted) {
        s_text_renderer_noted = true;
        kesh_native_note_undefined_path("field_init_text_renderer: field_load_vram_resource mode");
    }
    RECT font_area = kDebugFontArea;
    field_load_vram_resource(kDebugFontResource, &font_area, kDebugFontMode);
    kesh_overlay_wait();
    g_text_clut_base = kDebugTextClut;
    for (int half = 0; half < 2; ++half) {
        // Each half needs a primitive of its own, because linking one into an ordering table
        // writes the link into the primitive itself.
        SetDrawTPage(&render_buffers[half].draw_mode, 0, 1, kDebugTextPage);
    }
}
