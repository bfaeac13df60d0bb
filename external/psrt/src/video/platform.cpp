// Stand-in for the video platform until the window, GPU device and event loop are built here: the
// platform comes up without a window and never sees a quit event.
#include "psrt/platform.h"

namespace {
void (*s_quit_hook)() = nullptr;
}  // namespace

bool InitPlatform() { return true; }

void ResetPlatform() {}

int Psrt_QuitRequested() { return 0; }

void kesh_native_psrt_set_quit_hook(void (*hook)()) { s_quit_hook = hook; }
