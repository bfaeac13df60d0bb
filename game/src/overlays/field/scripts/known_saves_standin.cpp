// Stand-in for the scripts' known saves until they are built: no code is known, so no flag is set.
#include "game/src/overlays/field/scripts/known_saves.h"

void field_flag_known_save(const char *) {}
