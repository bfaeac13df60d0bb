#pragma once
// The saved game's land records as the scripts address them by number.

#include "game/src/overlays/field/records/saved_game.h"

#include <cstdint>

// Land `land` of the saved game, or null (with diagnostic (0x8001, 1, 44, land)) for a land above 63.
FieldLandRecord *field_script_land(int32_t land);
