/*
 * Stands in for the services around the host core, so that its start, steps and shutdown can run
 * inside a test process without a window, a disc or a sound device. A test calls reset, sets the
 * answers and the optional callbacks, then runs the core; the functions here add a line to one
 * shared trace, keep a count or do nothing, and give back a preset or fixed answer. Tests compare
 * the trace line by line, so both the wording of a line and the moment it is added matter to them.
 */
#include "tests/core_life/fake_host.h"

#include <cstring>
#include <unistd.h>

#include "game/src/main/controllers.h"
#include "game/src/main/main_game.h"
#include "psrt/fatal_stop.h"
#include "psrt/geom.h"
#include "psrt/gpu.h"
#include "psrt/kernel.h"
#include "psrt/platform.h"
#include "psrt/vsync.h"
#include "src/audio/tesk_host.h"
#include "src/cd/cdrom.h"
#include "src/core/overlay.h"
#include "src/core/overlay_hooks.h"
#include "src/core/resident_loader.h"
#include "src/core/session_record.h"
#include "src/field/field_run.h"
#include "src/gpu/draw_labels.h"
#include "src/gpu/graphics.h"
#include "src/mods/mods.h"
#include "src/movie/movie.h"
#include "src/remaster/remaster.h"
#include "src/settings/menu.h"

namespace fake {

// One list serves all the fakes; separate lists would lose the order between, say, gpu_init and
// initialize_controllers.
std::vector<std::string> trace;
int disc_root_result;
std::string disc_root;
int gpu_init_result;
int tesk_result;
int disc_folder_result;
void (*tesk_start)();
int quit_requested;
int vsync_result;
int legacy_profile;
int remaster_found;
std::string remaster_root;
const char *session_folder;
std::vector<int> vsync_modes;
int label_frames;
std::string session_end;
void (*boot)();
void (*run_state)();

// Call this before setting answers, since it overwrites them; a table-driven test calls it again
// for each case. It does not touch g_game_state, g_field_entry_scene, g_saved_game or the core's
// own state, so a test has to shut down or reset the core separately.
void reset() {
    trace.clear();
    disc_root_result = 0;
    disc_root = "disc";
    gpu_init_result = 0;
    tesk_result = 0;
    disc_folder_result = 0;
    tesk_start = nullptr;
    quit_requested = 0;
    vsync_result = 0;
    legacy_profile = 0;
    remaster_found = 0;
    remaster_root.clear();
    session_folder = nullptr;
    vsync_modes.clear();
    label_frames = 0;
    session_end.clear();
    boot = nullptr;
    run_state = nullptr;
}

namespace {
// Addresses can differ between builds and runs, so the trace says only whether a hook or entry was
// installed or cleared. Tests can then expect fixed text such as "wsel_entry set".
const char *set_or_null(const void *p) { return p != nullptr ? "set" : "null"; }
}  // namespace

}  // namespace fake

using fake::trace;

// The resident program, with the block that holds the current land.
uint32_t g_game_state = 0;
uint32_t g_field_entry_scene = 0;
alignas(8) unsigned char g_saved_game[KESH_SAVED_GAME_BLOCK_BYTES];
void main_game_start() {
    // Noted before the callback runs, because a callback that stops the game does not come back
    // here.
    trace.push_back("main_game_start");
    if (fake::boot != nullptr) {
        fake::boot();
    }
}
// Adds no trace line of its own, so game states can run without disturbing a comparison with the
// start-up trace.
void main_game_run_state() {
    if (fake::run_state != nullptr) {
        fake::run_state();
    }
}
void initialize_controllers(int8_t mode) { trace.push_back("initialize_controllers " + std::to_string(mode)); }
void initialize_controller_vsync() { trace.push_back("initialize_controller_vsync"); }
void shutdown_controllers() { trace.push_back("shutdown_controllers"); }
void reset_controller_vsync_state() { trace.push_back("reset_controller_vsync_state"); }

// Disc layer.
int kesh_native_cd_set_disc_root(const char *path) {
    trace.push_back(std::string("cd_set_disc_root ") + path);
    return fake::disc_root_result;
}
const char *kesh_native_cd_get_disc_root() { return fake::disc_root.c_str(); }
void cdrom_init() { trace.push_back("cdrom_init"); }

// The disc folder's check.
int kesh_native_check_disc_folder(const char *root, bool given) {
    // The flag is part of the text: true gives "check_disc_folder /discs/one given", false the
    // same line without the last word.
    trace.push_back(std::string("check_disc_folder ") + root + (given ? " given" : ""));
    return fake::disc_folder_result;
}

// Remaster.
int kesh_native_remaster_initialize() {
    trace.push_back("remaster_initialize");
    return fake::remaster_found;
}
void kesh_native_remaster_start_music() { trace.push_back("remaster_start_music"); }
int kesh_native_remaster_found() { return fake::remaster_found; }
const char *kesh_native_remaster_root() { return fake::remaster_root.c_str(); }

// Movies.
void kesh_native_movie_prepare(int index) { trace.push_back("movie_prepare " + std::to_string(index)); }
void kesh_native_movie_release_prepared() { trace.push_back("movie_release_prepared"); }

// Graphics, draw labels, sound driver, field.
int kesh_native_gpu_init() {
    trace.push_back("gpu_init");
    return fake::gpu_init_result;
}
// Stays out of the trace, so comparisons do not depend on how often the core asks. A callback may
// change the answer in the middle of a run.
int kesh_native_gpu_quit_requested() { return fake::quit_requested; }
void kesh_native_gpu_shutdown() { trace.push_back("gpu_shutdown"); }

void kesh_native_install_host_hooks() { trace.push_back("host_hooks install"); }
void kesh_native_remove_host_hooks() { trace.push_back("host_hooks remove"); }
void kesh_native_draw_labels_next_frame() { ++fake::label_frames; }
int kesh_native_tesk_initialize(const char *disc_root) {
    // The line goes in first and the callback runs before the answer is read. The callback may
    // therefore change tesk_result, or leave through a stop and never reach the return.
    trace.push_back(std::string("tesk_initialize ") + disc_root);
    if (fake::tesk_start != nullptr) {
        fake::tesk_start();
    }
    return fake::tesk_result;
}
void kesh_native_tesk_shutdown() { trace.push_back("tesk_shutdown"); }
void kesh_native_field_set_frame_hook(void (*hook)()) {
    trace.push_back(std::string("field_frame_hook ") + fake::set_or_null(reinterpret_cast<const void *>(hook)));
}

// Overlays.
void kesh_native_overlay_set_title_entry(KeshNativeTitleEntry entry) {
    trace.push_back(std::string("title_entry ") + fake::set_or_null(reinterpret_cast<const void *>(entry)));
}
void kesh_native_overlay_set_wsel_entry(KeshNativeWselEntry entry) {
    trace.push_back(std::string("wsel_entry ") + fake::set_or_null(reinterpret_cast<const void *>(entry)));
}
void kesh_native_overlay_set_gname_entry(KeshNativeGnameEntry entry) {
    trace.push_back(std::string("gname_entry ") + fake::set_or_null(reinterpret_cast<const void *>(entry)));
}
int32_t kesh_native_run_title(intptr_t) { return 0; }
int32_t kesh_native_run_wsel(intptr_t) { return 0; }
int32_t kesh_native_run_gname(intptr_t, intptr_t, intptr_t, int32_t, int32_t, intptr_t, int32_t) { return 0; }
void kesh_native_title_test_reset() { trace.push_back("title_test_reset"); }

// Session recording. The crash handler's call says its reason on the error stream, so a test that
// watches a crashing child can see it.
int kesh_native_session_record_start(const char *) { return 0; }
void kesh_native_session_finish(const char *end_reason) { fake::session_end = end_reason; }
// Builds the line in a local buffer and sends it with write, which POSIX allows in a signal
// handler, unlike the stdio functions.
void kesh_native_session_crashed(const char *reason) {
    char line[64] = "session crashed: ";
    // The prefix takes 17 of the 64 bytes and 2 are held back for the newline and the terminator,
    // so at most 45 characters of the reason fit; a longer reason is cut.
    std::strncat(line, reason, sizeof line - std::strlen(line) - 2);
    std::strcat(line, "\n");
    (void)!::write(STDERR_FILENO, line, std::strlen(line));
}
const char *kesh_native_session_folder() { return fake::session_folder; }

// Mods and settings.
int kesh_native_mods_start(const char *) { return 0; }
void kesh_native_menu_enable(const char *) {}
void kesh_native_menu_set_circle_confirms(int) {}
const char *kesh_native_menu_settings_path() { return nullptr; }
SDL_GPUDevice *kesh_native_menu_gpu_device() { return nullptr; }

// The console run-time layer.
void kesh_native_psrt_set_quit_hook(void (*hook)()) {
    trace.push_back(std::string("quit_hook ") + fake::set_or_null(reinterpret_cast<const void *>(hook)));
}
int SetGraphDebug(int level) {
    trace.push_back("SetGraphDebug " + std::to_string(level));
    return 0;
}
int ResetCallback() {
    trace.push_back("ResetCallback");
    return 0;
}
void InitGeom() { trace.push_back("InitGeom"); }
void Psrt_SetFatalStopHandler(PsrtFatalStopHandler) {}
int VSync(int mode) {
    // The mode is noted before the size is read, so the first query with a negative mode after a
    // reset answers 1, not 0. Other modes do not wait and give the preset result.
    fake::vsync_modes.push_back(mode);
    return mode < 0 ? static_cast<int>(fake::vsync_modes.size()) : fake::vsync_result;
}
int Psrt_LegacyVSyncReplayProfileActive() { return fake::legacy_profile; }
