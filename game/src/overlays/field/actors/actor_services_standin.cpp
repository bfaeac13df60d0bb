// Stand-in for the actors' services of the field's set-up and frame until they are built: there is no
// command history or prompt to reset or advance, so each call does nothing and the field goes on; the
// pair-indicator list is empty.
#include "game/src/overlays/field/actors/actor_services.h"

namespace {
constexpr uint8_t kEmptyPairList[] = {255};
}  // namespace

void field_command_history_reset() {}
void field_pair_indicators_reset() {}
const uint8_t *field_pair_indicators_get_list() { return kEmptyPairList; }
void field_update_return_to_title_prompt(FieldRenderHalf *) {}
void field_update_gover_load() {}

