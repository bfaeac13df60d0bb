// Stand-in for the command history until it is built: no input is recorded, so none forms an action, and
// clearing the history has nothing to clear.
#include "game/src/overlays/field/actors/command_history.h"

void field_command_history_clear(int32_t) {}
void field_command_history_record(int32_t, int32_t) {}
int32_t field_command_history_match(int32_t, int32_t, int32_t) { return 255; }
