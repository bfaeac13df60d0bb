#include "bench/startup/boot.h"

#include <cstdio>
#include <ctime>
#include <unistd.h>

#include "game/src/main/controllers.h"
#include "psrt/gpu.h"
#include "psrt/platform.h"
#include "psrt/vsync.h"
#include "game/src/main/main_game.h"
#include "src/core/game.h"
#include "src/core/game_loop.h"

BenchBoot g_bench_boot = BenchBoot::kEmptyFrames;

void main_game_start() {}

namespace {

long long s_presented_ns = 0;

long long monotonic_ns() {
    timespec now = {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

void say(long long ns) {
    char line[32];
    const int n = std::snprintf(line, sizeof line, "%lld\n", ns);
    (void)!::write(STDOUT_FILENO, line, static_cast<size_t>(n));
}

}  // namespace

void main_game_run_state() {
    if (g_bench_boot == BenchBoot::kQuitAtFirstStep) {
        // The first host step has switched into the game: say when, on the monotonic clock.
        say(monotonic_ns());
        kesh_native_game_stop(KESH_NATIVE_GAME_QUIT);
    }
    if (g_bench_boot == BenchBoot::kQuitAtFirstFrame) {
        // The display set up as a game's first screen does it, then frames until one reaches the window: say
        // when it was presented.
        Psrt_OverlayFrameCB([] {
            if (s_presented_ns == 0) {
                s_presented_ns = monotonic_ns();
            }
        });
        DISPENV display;
        PutDispEnv(SetDefDispEnv(&display, 0, 0, 320, 240));
        SetDispMask(1);
        for (int frame = 0; frame < 60 && s_presented_ns == 0; ++frame) {
            VSync(0);
        }
        say(s_presented_ns);
        kesh_native_game_stop(KESH_NATIVE_GAME_QUIT);
    }
    for (;;) {
        kesh_native_frame_done();
    }
}

void initialize_controllers(int8_t) {}
void initialize_controller_vsync() {}
void shutdown_controllers() {}
void reset_controller_vsync_state() {}
// The benchmark never enters the field.
int main_enter_field() { return 0; }
