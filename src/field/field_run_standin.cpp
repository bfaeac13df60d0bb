// Stand-in for the field's native services until the field subsystem is built: the frame hook is
// kept, and there is no field frame to call it.
#include "src/field/field_run.h"

namespace {
void (*s_frame_hook)() = nullptr;
}  // namespace

void kesh_native_field_set_frame_hook(void (*hook)()) { s_frame_hook = hook; }
