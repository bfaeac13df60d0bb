// Stand-in for the actors' and the battle's services of the field's set-up and frame until they are built:
// there is no resource slot, battle, dialog or prompt to reset or advance, so each call does nothing and the
// field goes on; the pair-indicator list is empty and no party reload is ever pending.
#include "game/src/overlays/field/actors/actor_services.h"

namespace {
constexpr uint8_t kEmptyPairList[] = {255};
}  // namespace

void field_command_history_reset() {}
void field_pair_indicators_reset() {}
void field_reset_battle_entry() {}
void field_update_battle_entry() {}
void field_cancel_animation_bindings() {}
const uint8_t *field_pair_indicators_get_list() { return kEmptyPairList; }
void field_update_dialog_runtime(FieldRenderHalf *) {}
void field_update_return_to_title_prompt(FieldRenderHalf *) {}
void field_update_battle_end() {}
void field_update_gover_load() {}
void field_skip_battle() {}
// No battle entry reloads the party until the battle's start is built.
int32_t field_party_reload_pending() { return 0; }
int32_t field_party_reload_reading() { return 0; }
void field_install_party_reload(int32_t, int32_t) {}
void field_battle_end() {}
