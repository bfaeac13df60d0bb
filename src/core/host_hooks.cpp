/*
 * Builds one table of host functions and hands its address to the console layer, or null to take
 * it out.
 */
#include "src/core/host_hooks.h"

#include "psrt/platform.h"
#include "src/audio/volume.h"
#include "src/gpu/presentation_filters.h"
#include "src/gpu/widescreen.h"
#include "src/input/controls.h"
#include "src/settings/menu.h"

namespace {

PsrtHostHooks host_table() {
    PsrtHostHooks hooks;
    hooks.menu_init = kesh_native_menu_init;
    hooks.menu_destroy = kesh_native_menu_destroy;
    hooks.menu_event = kesh_native_menu_event;
    hooks.menu_blocks_input = kesh_native_menu_blocks_input;
    hooks.menu_paused = kesh_native_menu_paused;
    hooks.menu_pause_movie = kesh_native_menu_pause_movie;
    hooks.menu_refresh_capture = kesh_native_menu_refresh_capture;
    hooks.controls_key = kesh_native_controls_key;
    hooks.controls_read_gamepad = kesh_native_controls_read_gamepad;
    hooks.menu_audio_stream = kesh_native_menu_audio_stream;
    hooks.menu_update = kesh_native_menu_update;
    // Fields assigned after this call hold the values written here, whatever the call itself puts
    // in the table.
    kesh_present_install(hooks);
    hooks.menu_open = kesh_native_menu_open;
    hooks.menu_draw = kesh_native_menu_draw;
    hooks.widescreen_margin = kesh_native_widescreen_margin;
    return hooks;
}

// Static storage keeps the address valid for as long as the layer may call through it.
const PsrtHostHooks s_hooks = host_table();

}  // namespace

void kesh_native_install_host_hooks() { Psrt_SetHostHooks(&s_hooks); }

void kesh_native_remove_host_hooks() { Psrt_SetHostHooks(nullptr); }
