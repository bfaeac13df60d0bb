// What a defeated monster leaves: one of its template's eight drops, rolled by its level and its drop
// modifiers, turned by the drop's handler into a kind of pickup and what it carries.
#include "game/src/overlays/field/actors/map_actors.h"
#include "game/src/overlays/field/records/actor_records.h"
#include "game/src/overlays/field/records/battle_context.h"
#include "game/src/overlays/field/records/battle_rules.h"
#include "src/core/random.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr uint32_t kMoreDropsBit = 0x04000000;  // of the modifier flags: two more drop slots
constexpr uint32_t kNoFirstSlotsBit = 0x08000000;  // slots 0 and 1 are never rolled
constexpr uint32_t kFirstSlotBits = 0x3;
constexpr int32_t kRolledSlotBits = 7;  // slots 0 to 6 come from bits of the roll; 7 when none is set
constexpr int32_t kLevelsPerBracket = 16;
constexpr uint16_t kItemPickupBit = 0x8000;
constexpr int32_t kTemplateItemsPerId = 16;

int32_t key_of(const FieldStatusRecord &record) { return static_cast<int32_t>(record.meta.id()); }

bool boss(const FieldStatusRecord &record) {
    return record.template_ != nullptr && (record.template_->flags & FieldActorTemplate::kBossBit);
}

// The drop slot a roll picks among the first n: the lowest set bit of the roll below n, else n, at most 7.
int32_t rolled_slot(int32_t n, uint32_t roll, uint32_t first_bits) {
    if (n == 0) {
        return 0;
    }
    const uint32_t bits = (roll & ~kFirstSlotBits) | (first_bits & kFirstSlotBits);
    const int32_t limit = std::min(n, kRolledSlotBits);
    for (int32_t k = 0; k < limit; ++k) {
        if (bits & (uint32_t{1} << k)) {
            return k;
        }
    }
    return limit;
}

}  // namespace

int32_t field_roll_defeat_drop(FieldStatusRecord *record) {
    if (record == nullptr || record->state == nullptr || record->template_ == nullptr) {
        return FIELD_PICKUP_NONE;
    }
    const uint32_t level = record->state->hud.level();
    int32_t n = g_field_drop_slots_by_level[level / kLevelsPerBracket];
    if (record->modifier_flags & kMoreDropsBit) {
        n += 2;
    }
    const auto roll = static_cast<uint32_t>(kesh_native_rand());
    const uint32_t first = (record->modifier_flags & kNoFirstSlotsBit) ? 0 : roll;
    const FieldActorDrop drop = record->template_->drops[rolled_slot(n, roll, first)];
    if (drop.handler >= kFieldDropHandlers) {
        return FIELD_PICKUP_NONE;
    }
    // An entry the unit refused is no handler.
    const FieldDropHandler handler = g_field_drop_handlers[drop.handler];
    return handler != nullptr ? handler(drop.handler, drop.value, record) : FIELD_PICKUP_NONE;
}

int32_t field_drop_pickups(int32_t, int32_t value, FieldStatusRecord *record) {
    const auto m = static_cast<int32_t>(record->modifier_flags);
    const auto v = static_cast<uint32_t>(value);
    const auto money = static_cast<uint8_t>((v & 0x0F) + (m < 0 ? v >> 4 : 0) + ((m >> 28) & 3));
    const auto experience = static_cast<uint8_t>((m < 0 ? 0 : v >> 4) + ((m >> 24) & 3));
    uint8_t(&counters)[4] = record->state->signal.reward_counters;
    // A boss leaves the large pickups, any other monster the small ones.
    const bool large = boss(*record);
    counters[FIELD_REWARD_EXPERIENCE_LARGE] = large ? experience : 0;
    counters[FIELD_REWARD_EXPERIENCE_SMALL] = large ? 0 : experience;
    counters[FIELD_REWARD_MONEY_LARGE] = large ? money : 0;
    counters[FIELD_REWARD_MONEY_SMALL] = large ? 0 : money;
    return FIELD_PICKUP_EXPERIENCE_OR_CURRENCY;
}

int32_t field_drop_restore(int32_t, int32_t value, FieldStatusRecord *) {
    return (kesh_native_rand() & 0xFF) < value ? FIELD_PICKUP_RESTORE_HALF : FIELD_PICKUP_RESTORE_QUARTER;
}

int32_t field_drop_counter(int32_t, int32_t value, FieldStatusRecord *record) {
    field_find_actor_record_or_default(key_of(*record))->pickup = static_cast<uint16_t>(value | kItemPickupBit);
    return FIELD_PICKUP_ITEM;
}

int32_t field_drop_template_item(int32_t, int32_t value, FieldStatusRecord *record) {
    const int32_t id = record->template_ != nullptr ? record->template_->id : 0;
    field_find_actor_record_or_default(key_of(*record))->pickup = static_cast<uint16_t>(value + kTemplateItemsPerId * id);
    return FIELD_PICKUP_ITEM;
}

