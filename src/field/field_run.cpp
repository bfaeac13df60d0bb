#include "src/field/field_run.h"

#include <csetjmp>
#include <cstdio>

#include "game/src/main/controllers.h"
#include "game/src/main/main_game.h"
#include "psrt/platform.h"
#include "psrt/video_clock.h"
#include "src/audio/driver_lock.h"
#include "src/cd/cdrom.h"
#include "src/core/checkpoint.h"
#include "src/core/diag.h"
#include "src/core/game.h"
#include "src/field/field_disc_hooks.h"
#include "src/field/field_failure.h"
#include "src/field/widescreen_layers.h"
#include "src/gpu/graphics.h"
#include "src/movie/field_movie.h"

// A jump to the checkpoint skips every destructor between it and the raiser, so run_field and what it
// calls before the entry hold plain data only, and what must outlive a jump is file state.

namespace {

// Why the run came back to its checkpoint.
enum JumpReason : int {
    kEntryReturned = 0,
    kQuit = 1,
    kNotRaised = 2,
    kBoundedEnd = 3,
    kFailure = 4,
    kGameStop = 5,
};

// The status the run returns for each reason; a game stop returns its own status instead.
constexpr int kStatusForReason[] = {
    KESH_NATIVE_GAME_RUNNING,            // the entry returned
    KESH_NATIVE_GAME_QUIT,               // quit
    KESH_NATIVE_GAME_ERROR,              // not raised by the field
    KESH_NATIVE_GAME_RUNNING,            // end of a bounded run
    KESH_NATIVE_GAME_UNSUPPORTED_STATE,  // field failure: the host ends with exit status 3
    KESH_NATIVE_GAME_RUNNING,            // game stop, replaced by its status
};

int s_active = 0;
KeshJumpBuffer s_checkpoint;
volatile int s_reason = kEntryReturned;
uint32_t s_frames = 0;
uint32_t s_frame_limit = 0;
int (*s_stop_condition)() = nullptr;
int s_stopped = 0;
int s_stop_status = 0;
void (*s_frame_hook)() = nullptr;
// How deeply the game thread held the sound driver's lock when the run began: a jump taken with the lock
// held deeper would leave the audio thread locked out.
uint32_t s_lock_depth = 0;

// Outside a run there is no checkpoint to go back to: a quit or a stop then takes the game's own stop path.
[[noreturn]] void jump(JumpReason reason, int status) {
    if (!s_active) {
        kesh_native_game_stop(status);
    }
    s_reason = reason;
    std::longjmp(s_checkpoint, 1);
}

void release_sound_lock() {
    while (kesh_native_tesk_data_lock_depth() > s_lock_depth) {
        kesh_native_tesk_data_unlock();
    }
}

void quit_hook() { field_quit(); }

[[noreturn]] void unwind_failure() { jump(kFailure, KESH_NATIVE_GAME_UNSUPPORTED_STATE); }

}  // namespace

int run_field(uint32_t limit, int (*enter)(), int32_t *next_state) {
    if (enter == nullptr || next_state == nullptr || s_active) {
        return KESH_NATIVE_GAME_ERROR;
    }
    s_active = 1;
    s_frames = 0;
    s_frame_limit = limit;
    s_reason = kEntryReturned;
    s_lock_depth = kesh_native_tesk_data_lock_depth();
    if (setjmp(s_checkpoint) == 0) {
        kesh_native_psrt_set_quit_hook(quit_hook);
        kesh_native_cd_set_hooks(&kesh_native_field_cd_hooks);
        kesh_native_game_set_guard(field_abort);
        kesh_native_field_set_failure_unwind(unwind_failure);
        *next_state = enter();
        kesh_native_game_set_guard(nullptr);
    } else {
        kesh_native_game_set_guard(nullptr);
        Psrt_VideoAbortVBlankDelivery();
        release_sound_lock();
    }
    kesh_native_field_set_failure_unwind(nullptr);
    kesh_native_field_widescreen_end();
    kesh_native_field_movie_shutdown();
    kesh_native_psrt_set_quit_hook(nullptr);
    kesh_native_cd_set_hooks(nullptr);
    s_active = 0;
    reset_controller_vsync_state();
    return s_reason == kGameStop ? s_stop_status : kStatusForReason[s_reason];
}

int kesh_native_field_run_entry(int (*enter)(), int32_t *next_state) { return run_field(0, enter, next_state); }

int kesh_native_field_checkpoint_until(int (*stop)(), uint32_t limit) {
    if (stop == nullptr || limit == 0) {
        return -1;
    }
    s_stop_condition = stop;
    s_stopped = 0;
    int32_t next_state = 0;  // a bounded run's next state goes nowhere
    const int status = run_field(limit, main_enter_field, &next_state);
    s_stop_condition = nullptr;
    return status == KESH_NATIVE_GAME_RUNNING && s_stopped ? 0 : -1;
}

void kesh_native_field_frame_begin() {
    if (kesh_native_gpu_quit_requested()) {
        jump(kQuit, KESH_NATIVE_GAME_QUIT);
    }
    if (s_frame_hook != nullptr) {
        s_frame_hook();
    }
}

void kesh_native_field_frame_end() {
    ++s_frames;
    // Unsigned: a limit of 0 wraps to the largest count and never ends the run.
    if (!s_active) {
        return;
    }
    if (s_frame_limit - 1 < s_frames) {
        jump(kBoundedEnd, KESH_NATIVE_GAME_RUNNING);
    }
    if (s_stop_condition != nullptr && s_stop_condition() != 0) {
        s_stopped = 1;
        jump(kBoundedEnd, KESH_NATIVE_GAME_RUNNING);
    }
}

void kesh_native_field_set_frame_hook(void (*hook)()) { s_frame_hook = hook; }

uint32_t kesh_native_field_draw_count() { return s_frames; }

void field_quit() { jump(kQuit, KESH_NATIVE_GAME_QUIT); }

void field_abort(int status) {
    s_stop_status = status;
    jump(kGameStop, status);
}

