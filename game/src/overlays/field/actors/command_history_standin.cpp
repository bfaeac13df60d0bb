// Stand-in for the command history until it is built: clearing it names itself and stops the field.
#include "game/src/overlays/field/actors/command_history.h"

#include "src/field/field_run.h"

void field_command_history_clear(int32_t) {
    kesh_native_field_fail(
        "The command history (field_command_history_clear) isn't built yet, so the field stops here.");
}

// Until the history is built no input forms an action.
void field_command_history_record(int32_t, int32_t) {}
int32_t field_command_history_match(int32_t, int32_t, int32_t) { return 255; }
