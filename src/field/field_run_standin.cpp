// Stand-in for the field's native services until the field subsystem is built: the frame hook is
// kept, and there is no field frame to call it; there is no field run to enter or to stop.
#include "src/field/field_run.h"

#include "src/core/diag.h"
#include "src/core/exit_status.h"
#include "src/core/game.h"

namespace {
void (*s_frame_hook)() = nullptr;
}  // namespace

void kesh_native_field_set_frame_hook(void (*hook)()) { s_frame_hook = hook; }

int kesh_native_field_run_entry(int (*)(), int32_t *) {
    kesh_native_diag("The field isn't built yet, so the game stops here.");
    return -1;
}

void kesh_native_field_fail(const char *reason) {
    // No field run can be active before the field is built.
    kesh_native_diag("FIELD stopped: %s", reason);
    kesh_native_exit_now(KESH_NATIVE_GAME_UNSUPPORTED_STATE);
}
