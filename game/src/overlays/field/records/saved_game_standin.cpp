// Stand-in for the field's records until the field unit is described: the pointer that the field unit's
// bindings will define and fill.
#include "game/src/overlays/field/records/saved_game.h"

SavedGameLayout *g_saved_game_ctx = nullptr;
