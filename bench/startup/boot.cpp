#include "bench/startup/boot.h"

#include <cstdio>
#include <ctime>
#include <unistd.h>

#include "game/src/main/controllers.h"
#include "game/src/main/main_game.h"
#include "src/core/game.h"
#include "src/core/game_loop.h"

BenchBoot g_bench_boot = BenchBoot::kEmptyFrames;

void main_game_start() {}

void main_game_run_state() {
    if (g_bench_boot == BenchBoot::kQuitAtFirstStep) {
        // The first host step has switched into the game: say when, on the monotonic clock.
        timespec now = {};
        clock_gettime(CLOCK_MONOTONIC, &now);
        char line[32];
        const int n = std::snprintf(line, sizeof line, "%lld\n",
                                    static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
        (void)!::write(STDOUT_FILENO, line, static_cast<size_t>(n));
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
