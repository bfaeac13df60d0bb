// Fakes of the battle rules' neighbours not built, in place of their stand-ins.
#include "tests/support/battle_neighbour_fakes.h"

#include "game/src/overlays/field/actors/actor_services.h"
#include "game/src/overlays/field/records/field_services.h"
#include "tests/support/field_fakes.h"

// The next item dialog's list (field-unit globals).
extern const uint8_t *g_field_dialog_item_texts[10];
extern uint8_t g_field_dialog_item_quantities[12];
extern int32_t g_field_dialog_item_count;

namespace kesh::test {

BattleNeighbourFakes g_battle_neighbour_fakes;

}  // namespace kesh::test

using kesh::test::g_battle_neighbour_fakes;
using kesh::test::record_field_call;

const uint8_t *field_pair_indicators_get_list() { return g_battle_neighbour_fakes.pairs.data(); }

void field_award_experience(int32_t record, int32_t amount) { record_field_call("field_award_experience", record, amount); }

int32_t field_add_stat_increase(int32_t value, int32_t increase, int32_t flags) {
    const auto step = static_cast<uint32_t>(increase);
    uint32_t sum = static_cast<uint32_t>(value) + ((flags & 1) && step > 5 ? 5 + (step - 5) / 2 : step);
    return static_cast<int32_t>((flags & 2) && sum > 999 ? 999 : sum);
}

void field_grant_actor_pickup(int32_t recipient, int32_t owner_id) {
    record_field_call("field_grant_actor_pickup", recipient, owner_id);
    if (g_battle_neighbour_fakes.pickup_text != nullptr && g_field_dialog_item_count >= 0 && g_field_dialog_item_count < 10) {
        g_field_dialog_item_texts[g_field_dialog_item_count] = g_battle_neighbour_fakes.pickup_text;
        g_field_dialog_item_quantities[g_field_dialog_item_count] = g_battle_neighbour_fakes.pickup_quantity;
        ++g_field_dialog_item_count;
    }
}
