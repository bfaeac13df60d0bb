// Stand-in for the actors' services of the field's frame until they are built: there is no prompt to
// advance, so each call does nothing and the field goes on.
#include "game/src/overlays/field/actors/actor_services.h"

void field_update_return_to_title_prompt(FieldRenderHalf *) {}
void field_update_gover_load() {}

