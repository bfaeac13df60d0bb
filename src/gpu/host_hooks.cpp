// The game program's entries in the console layer's host table: the settings menu's part of each frame,
// the presentation's filters and resolution requests, the HD movie layer and the wide-screen margin.
#include "src/gpu/host_hooks.h"

#include "psrt/platform.h"
#include "src/gpu/presentation_filters.h"
#include "src/gpu/widescreen.h"
#include "src/settings/menu.h"

namespace {

constexpr PsrtHostHooks kHostHooks{
    .menu_update = kesh_native_menu_update,
    .present_apply = kesh_present_apply_resolution,
    .present_request_resolution = kesh_present_request_resolution,
    .present_resolution_pending = kesh_present_resolution_pending,
    .present_blit = kesh_present_blit,
    .hd_movie_present = kesh_hd_movie_present,
    .menu_open = kesh_native_menu_open,
    .menu_draw = kesh_native_menu_draw,
    .widescreen_margin = kesh_native_widescreen_margin,
};

}  // namespace

void kesh_native_gpu_install_host_hooks() { Psrt_SetHostHooks(&kHostHooks); }
