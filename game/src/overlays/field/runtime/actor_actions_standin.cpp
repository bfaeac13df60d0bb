// Stand-in for the field runtime's actor actions until they are built: a layout record installs nothing,
// so a scene's actors stand without their actions and the field goes on.
#include "game/src/overlays/field/runtime/actor_actions.h"

void field_install_actor_action(int32_t, const FieldLayoutRecord *) {}
