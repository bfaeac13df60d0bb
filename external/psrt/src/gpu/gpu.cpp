// Stand-in for the console graphics library until it is built here: only the debug level.
#include "psrt/gpu.h"

namespace {
int s_debug_level = 0;
}  // namespace

int SetGraphDebug(int level) {
    const int previous = s_debug_level;
    s_debug_level = level & 0xFF;
    return previous;
}
