/*
 * Logs and records the failure's reason, then leaves through the installed unwind, or ends the
 * process when there is none.
 */
#include "src/field/field_failure.h"

#include "src/core/diag.h"
#include "src/core/exit_status.h"
#include "src/core/game.h"
#include "src/core/session_record.h"
#include "src/field/field_run.h"

namespace {
void (*s_unwind)() = nullptr;
}  // namespace

void kesh_native_field_set_failure_unwind(void (*unwind)()) { s_unwind = unwind; }

void kesh_native_field_fail(const char *reason) {
    kesh_native_diag("FIELD stopped: %s", reason);
    // Has to precede the unwind, which jumps away.
    kesh_native_session_note_stop(reason);
    if (s_unwind != nullptr) {
        s_unwind();  // does not come back
    }
    kesh_native_exit_now(KESH_NATIVE_GAME_UNSUPPORTED_STATE);
}
