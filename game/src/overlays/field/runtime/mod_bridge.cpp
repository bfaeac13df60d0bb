/*
 * Lets the mods' scripts act on the running field through the live saved-game, player and
 * object-state records, keeping no state of its own. The party calls go through the slot test
 * before they touch a record, the money calls test the amount, and the changes themselves are made
 * by the field's own services.
 */
#include "game/src/overlays/field/runtime/mod_bridge.h"

#include "game/src/overlays/field/actors/map_actors.h"
#include "game/src/overlays/field/records/battle_context.h"
#include "game/src/overlays/field/records/field_services.h"
#include "game/src/overlays/field/records/saved_game.h"

namespace {

// Who is credited with money the mods add: the hero.
constexpr int32_t kMoneyRecipient = 0;

}  // namespace

bool field_mod_slot_active(int32_t slot) {
    // The range is tested first, so a slot outside it never indexes the player records.
    return slot >= 0 && slot < kFieldPartyMembers && g_field_player_records[slot].head.active();
}

uint32_t field_mod_money() { return kesh_saved_game_record().money; }

int32_t field_mod_add_money(int32_t amount) {
    if (amount <= 0) {
        return 0;
    }
    field_add_money(kMoneyRecipient, amount);
    return 1;
}

// An amount below 1 never reaches field_spend_money; otherwise its non-zero answer becomes 1.
int32_t field_mod_spend_money(int32_t amount) { return amount >= 1 && field_spend_money(amount) != 0 ? 1 : 0; }

int32_t field_mod_party_member(int32_t slot, int32_t *hit_points, int32_t *maximum) {
    if (!field_mod_slot_active(slot)) {
        return 0;
    }
    const FieldObjectState &state = g_field_object_states[slot];
    // Either output may be null when the caller wants only the other value.
    if (hit_points != nullptr) {
        *hit_points = static_cast<int32_t>(state.current_hp.value());
    }
    if (maximum != nullptr) {
        *maximum = static_cast<int32_t>(state.maximum_hp);
    }
    return 1;
}

int32_t field_mod_heal(int32_t slot, int32_t amount) {
    // Hit points of 0 are refused, so a heal cannot bring a member back. The amount is known to be
    // positive before it is cast to unsigned.
    if (amount <= 0 || !field_mod_slot_active(slot) || g_field_object_states[slot].current_hp.value() == 0) {
        return 0;
    }
    field_heal_status(&g_field_object_states[slot], static_cast<uint32_t>(amount));
    return 1;
}
