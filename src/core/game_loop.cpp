/*
 * Drives a step function on the game's own stack, one slice per host step. The host's step call
 * switches in, the body repeats the function until a frame boundary switches back out, and the
 * next call resumes there. Shared flags record which side is running and keep the final status.
 */
#include "src/core/game_loop.h"

#include "src/core/diag.h"
#include "src/core/exit_status.h"
#include "src/core/game.h"
#include "src/core/game_context.h"
#include "src/gpu/draw_labels.h"

namespace {

// Deep enough for the game's call chains and the large buffers its screens keep on the stack.
constexpr size_t GAME_STACK_BYTES = 16 * 1024 * 1024;

int (*s_step)() = nullptr;
int s_inside = 0;
int s_started = 0;
int s_finished = 0;
int s_result = 0;

[[noreturn]] void finish(int status) {
    // The status and flag are stored first because the switch below never returns; the host's step
    // then reads them.
    s_result = status;
    s_finished = 1;
    s_inside = 0;
    game_context_end();
}

void game_body() {
    for (;;) {
        const int status = s_step();
        if (status != 0) {
            finish(status);
        }
    }
}

}  // namespace

int kesh_native_game_loop_step(int (*step)()) {
    if (s_finished) {
        return s_result;
    }
    // A failed creation leaves this clear, so the next call tries again.
    if (!s_started) {
        s_step = step;
        if (step == nullptr || game_context_create(game_body, GAME_STACK_BYTES) != 0) {
            kesh_native_diag("couldn't make the game's coroutine");
            return -1;
        }
        s_started = 1;
    }
    s_inside = 1;
    game_context_to_game();
    return s_finished ? s_result : 0;
}

void kesh_native_frame_done() {
    kesh_native_draw_labels_next_frame();
    if (!s_inside) {
        return;
    }
    s_inside = 0;
    game_context_to_host();
    s_inside = 1;
}

void kesh_native_game_loop_finish(int status) {
    // Ending from the host's own stack would jump to a stale saved context.
    if (!s_inside) {
        kesh_native_diag("the game stopped (%d) outside its coroutine", status);
        kesh_native_exit_now(KESH_NATIVE_GAME_UNSUPPORTED_STATE);
    }
    finish(status);
}

void kesh_native_game_loop_reset_for_test() {
    s_step = nullptr;
    s_inside = 0;
    s_started = 0;
    s_finished = 0;
    s_result = 0;
}
