#include "src/core/host_hooks.h"

#include <gtest/gtest.h>

#include "psrt/platform.h"
#include "src/audio/volume.h"
#include "src/gpu/presentation_filters.h"
#include "src/gpu/widescreen.h"
#include "src/input/controls.h"
#include "src/settings/menu.h"

// The layer reaches the host only through this table, so an entry left out is a host service the game
// silently goes without (bindings that never reach the pads, a master volume that never reaches the stream).
TEST(HostHooks, TheGameProgramsTableReachesTheLayerAndLeavesAgain) {
    kesh_native_install_host_hooks();
    const PsrtHostHooks *installed = Psrt_SetHostHooks(nullptr);
    ASSERT_NE(nullptr, installed);
    EXPECT_EQ(&kesh_native_menu_blocks_input, installed->menu_blocks_input);
    EXPECT_EQ(&kesh_native_menu_refresh_capture, installed->menu_refresh_capture);
    EXPECT_EQ(&kesh_native_controls_key, installed->controls_key);
    EXPECT_EQ(&kesh_native_controls_read_gamepad, installed->controls_read_gamepad);
    EXPECT_EQ(&kesh_native_menu_audio_stream, installed->menu_audio_stream);
    EXPECT_EQ(&kesh_native_menu_pause_movie, installed->menu_pause_movie);
    EXPECT_EQ(&kesh_native_menu_update, installed->menu_update);
    EXPECT_EQ(&kesh_present_apply_resolution, installed->present_apply);
    EXPECT_EQ(&kesh_present_request_resolution, installed->present_request_resolution);
    EXPECT_EQ(&kesh_present_resolution_pending, installed->present_resolution_pending);
    EXPECT_EQ(&kesh_present_blit, installed->present_blit);
    EXPECT_EQ(&kesh_hd_movie_present, installed->hd_movie_present);
    EXPECT_EQ(&kesh_native_menu_open, installed->menu_open);
    EXPECT_EQ(&kesh_native_menu_draw, installed->menu_draw);
    EXPECT_EQ(&kesh_native_widescreen_margin, installed->widescreen_margin);

    Psrt_SetHostHooks(installed);
    kesh_native_remove_host_hooks();
    EXPECT_EQ(nullptr, Psrt_SetHostHooks(nullptr)) << "no table is left behind";
}
