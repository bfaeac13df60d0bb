#include "src/core/game.h"

#include <csetjmp>

#include "game/src/main/controllers.h"
#include "game/src/main/main_game.h"
#include "psrt/fatal_stop.h"
#include "psrt/geom.h"
#include "psrt/gpu.h"
#include "psrt/kernel.h"
#include "psrt/platform.h"
#include "src/audio/tesk_host.h"
#include "src/cd/cdrom.h"
#include "src/core/arena.h"
#include "src/core/checkpoint.h"
#include "src/core/crash_report.h"
#include "src/core/diag.h"
#include "src/core/exit_status.h"
#include "src/core/game_loop.h"
#include "src/core/host_hooks.h"
#include "src/core/overlay.h"
#include "src/core/overlay_hooks.h"
#include "src/core/resident_loader.h"
#include "src/core/unit.h"
#include "src/field/field_run.h"
#include "src/gpu/graphics.h"
#include "src/movie/movie.h"
#include "src/remaster/remaster.h"

// Everything here runs on the main thread. kesh_native_game_initialize arms the start checkpoint
// and runs the boot routine under it, so that function and kesh_native_game_stop stay plain code.

namespace {

// How far start-up has come, so that a failure or a stop part-way and the full shutdown stop the same
// services in the same order.
enum class Started { kNothing, kHostHooks, kGraphics, kControllers, kSound };

int s_initialized = 0;
int s_starting = 0;
Started s_started = Started::kNothing;
KeshJumpBuffer s_start;
int s_start_status = 0;
void (*s_guard_abort)(int) = nullptr;

void ignore_quit() {}

// The console layer ends the game through the host's stop path, so the run's checkpoint, the
// shutdown and the exit status are the same as for any other stop.
void stop_from_console_layer(int exit_status, const char *message) {
    kesh_native_diag("%s", message);
    kesh_native_game_stop(kesh_native_status_for_exit(exit_status));
}

// A unit image that names what the program cannot follow is bad input: the game ends as an error.
[[noreturn]] void stop_on_refused_data() { kesh_native_game_stop(KESH_NATIVE_GAME_ERROR); }

void stop_services() {
    if (s_started >= Started::kSound) {
        kesh_native_tesk_shutdown();
    }
    if (s_started >= Started::kControllers) {
        reset_controller_vsync_state();
        shutdown_controllers();
    }
    if (s_started >= Started::kHostHooks) {
        // Before graphics: their shutdown quits SDL, which reports the movie's converter thread as leaked
        // while it is not yet waited for.
        kesh_native_movie_release_prepared();
    }
    if (s_started >= Started::kGraphics) {
        kesh_native_gpu_shutdown();
    }
    if (s_started >= Started::kHostHooks) {
        kesh_native_remove_host_hooks();
    }
    s_started = Started::kNothing;
}

// The services in their order, from the disc's resident program to the native overlay entries: 0, or the status
// that ended start-up after its line was said. Stops on the way unwind to the start checkpoint.
int start_services() {
    kesh_native_remaster_initialize();
    // The boot routine starts the game with the opening movie: its disc movie is converted while graphics
    // and sound start, so that the movie's first frame does not wait for it.
    kesh_native_movie_prepare(MOVIE_INDEX_INTRO);
    kesh_native_install_host_hooks();
    s_started = Started::kHostHooks;
    if (kesh_native_gpu_init() != 0) {
        return KESH_NATIVE_GAME_GRAPHICS_UNAVAILABLE;
    }
    s_started = Started::kGraphics;
    SetGraphDebug(0);
    ResetCallback();
    InitGeom();
    s_started = Started::kControllers;
    initialize_controllers(0);
    initialize_controller_vsync();
    // The sound driver's start loads the resident program too; every way it fails says its own line first.
    if (kesh_native_tesk_initialize(kesh_native_cd_get_disc_root()) != 0) {
        kesh_native_diag("TESK/SPU initialization failed.");
        return KESH_NATIVE_GAME_ERROR;
    }
    s_started = Started::kSound;
    kesh_native_remaster_start_music();
    kesh_native_title_test_reset();
    kesh_native_field_set_frame_hook(nullptr);
    kesh_native_overlay_set_wsel_entry(kesh_native_run_wsel);
    kesh_native_overlay_set_title_entry(kesh_native_run_title);
    kesh_native_overlay_set_gname_entry(kesh_native_run_gname);
    return 0;
}

// Runs inside the game coroutine, once per iteration of its loop: one game state.
int game_step() {
    if (!s_initialized) {
        return KESH_NATIVE_GAME_ERROR;
    }
    if (kesh_native_gpu_quit_requested()) {
        return KESH_NATIVE_GAME_QUIT;
    }
    main_game_run_state();
    return kesh_native_gpu_quit_requested() ? KESH_NATIVE_GAME_QUIT : KESH_NATIVE_GAME_RUNNING;
}

}  // namespace

int kesh_native_game_initialize(const char *disc_root) {
    if (s_initialized) {
        return 0;
    }
    if (kesh_native_map_ps1_ram() != 0) {
        return KESH_NATIVE_GAME_ERROR;
    }
    Psrt_SetFatalStopHandler(stop_from_console_layer);
    kesh_unit_set_refusal_stop(stop_on_refused_data);
    kesh_native_diagnostics_watch_state(&g_game_state, &g_current_land, &g_field_entry_scene);
    if (disc_root != nullptr && kesh_native_cd_set_disc_root(disc_root) != 0) {
        kesh_native_diag("Invalid extracted-disc root: %s", disc_root);
        return KESH_NATIVE_GAME_ERROR;
    }
    cdrom_init();
    if (kesh_native_check_disc_folder(kesh_native_cd_get_disc_root(), disc_root != nullptr) != 0) {
        return KESH_NATIVE_GAME_ERROR;
    }

    // From here to the end of the boot routine a stop unwinds to the start checkpoint: a unit image refused
    // while the resident program loads ends the start as a stop in the boot routine does.
    s_starting = 1;
    if (setjmp(s_start) != 0) {
        // s_start_status holds the stop's status.
        s_starting = 0;
        if (s_initialized) {
            kesh_native_game_shutdown();
        } else {
            stop_services();
        }
        return s_start_status;
    }
    if (const int status = start_services(); status != 0) {
        s_starting = 0;
        stop_services();
        return status;
    }
    s_initialized = 1;
    // The boot routine runs here on the main stack, before the coroutine exists: its frame
    // boundaries return at once.
    main_game_start();
    s_starting = 0;
    return 0;
}

int kesh_native_game_step() { return kesh_native_game_loop_step(game_step); }

void kesh_native_game_shutdown() {
    if (!s_initialized) {
        return;
    }
    kesh_native_psrt_set_quit_hook(ignore_quit);
    kesh_native_field_set_frame_hook(nullptr);
    kesh_native_overlay_set_wsel_entry(nullptr);
    kesh_native_overlay_set_gname_entry(nullptr);
    kesh_native_overlay_set_title_entry(nullptr);
    stop_services();
    kesh_native_psrt_set_quit_hook(nullptr);
    s_initialized = 0;
}

void kesh_native_game_stop(int status) {
    if (status == KESH_NATIVE_GAME_RUNNING) {
        // "Keep going" cannot end a game: the host loop would spin on a finished coroutine.
        kesh_native_diag("the game was stopped without a final status; taking it as an error");
        status = KESH_NATIVE_GAME_ERROR;
    }
    if (s_guard_abort != nullptr) {
        s_guard_abort(status);  // unwinds to its run's checkpoint and does not come back
    }
    if (s_starting) {
        s_start_status = status;
        std::longjmp(s_start, 1);
    }
    kesh_native_game_loop_finish(status);
}

void kesh_native_game_set_guard(void (*abort)(int)) { s_guard_abort = abort; }

int kesh_native_game_circle_confirms() { return 1; }
