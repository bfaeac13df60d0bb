// Stand-in for the field's scene changes until they are built: no scene has run, so there is nothing to
// reset, and no scene has chosen the party's palettes, so the entries keep theirs.
#include "game/src/overlays/field/scene/scene_transition.h"

void field_scene_reset() {}

void field_set_party_palettes() {}
