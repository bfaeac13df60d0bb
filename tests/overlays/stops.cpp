#include "tests/overlays/stops.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "src/core/game.h"

namespace overlay_test {

std::jmp_buf *g_catcher = nullptr;
Stop g_stop;

void unwind() {
    if (g_catcher == nullptr) {
        ADD_FAILURE() << "a stop outside stop_of()";
        std::abort();
    }
    std::longjmp(*g_catcher, 1);
}

}  // namespace overlay_test

void kesh_native_game_stop(int status) {
    overlay_test::g_stop.kind = overlay_test::Stop::kGame;
    overlay_test::g_stop.status = status;
    overlay_test::unwind();
}

// No run here installs a guard that the stop above would have to run.
void kesh_native_game_set_guard(void (*)(int)) {}
