// Slot groups and pet effects. Group and slot numbers come from scripts and menus, item kinds, yields and
// pending effects from saves, and the three tables from the disc: only the item kinds the yield table has
// rows for (88..95) and the yields it describes (96..135) are looked up, at most four items draw, and every
// read is bounded by its resource.
#include "game/src/overlays/field/records/slot_groups.h"

#include "game/src/main/game_diagnostic.h"
#include "game/src/overlays/field/records/saved_game.h"
#include "game/src/overlays/field/records/shared_lookups.h"
#include "src/core/random.h"

#include <algorithm>
#include <iterator>
#include <optional>

namespace {

constexpr int32_t kNoThresholds = 999;

// Resource 11: a 16-byte row for each item kind from 88, then a result byte for each combination.
constexpr uint32_t kFirstRowKind = 88;
constexpr uint32_t kLastRowKind = 95;
constexpr size_t kRows = 4;
constexpr size_t kRowBytes = 16;
constexpr size_t kResults = 132;
constexpr uint32_t kYieldMask = 0x3F;
constexpr uint32_t kResultTypeShift = 6;
constexpr size_t kMostItems = std::size(FieldMenuSlotGroup{}.items);

// Resource 16: eight threshold indexes per yield, and the (lower, upper) pair each index names.
constexpr size_t kThresholdPairs = 4;
constexpr size_t kThresholdIndexes = 20;
constexpr size_t kCounters = std::size(FieldMenuSlot{}.counters);

// Resource 18: a 20-byte entry per effect.
constexpr size_t kEffects = 4;
constexpr size_t kEffectBytes = 20;
constexpr size_t kTotalChanges = 8;
constexpr size_t kPairs = 12;
constexpr uint32_t kLastSettingEffect = 103;   // 96..103 set behaviour bits
constexpr uint32_t kLastClearingEffect = 111;  // 104..111 clear them; the rest change equipment
constexpr uint8_t kSetsWeapon = 240;
constexpr uint8_t kSetsFirstArmor = 241;
constexpr uint32_t kBehaviourBits = 8;
constexpr uint32_t kAccumulatorLimit = 15;
constexpr size_t kPendingEffects = 3;
constexpr uint32_t kNoEffect = 255;

SavedGameLayout &saved() { return *g_field_game_state; }

FieldMenuSlotGroup *group_at(int32_t group) {
    return group >= 0 && static_cast<size_t>(group) < std::size(saved().menu_slots) ? &saved().menu_slots[group]
                                                                                   : nullptr;
}

uint32_t draw_low_byte() { return static_cast<uint32_t>(kesh_native_rand()) & 0xFF; }

// A random byte of item `kind`'s row; the kinds without a row add nothing (the draw is made all the same).
uint8_t row_byte(const FieldSceneTable &yields, uint8_t kind) {
    const uint32_t column = static_cast<uint32_t>(kesh_native_rand()) & (kRowBytes - 1);
    if (kind < kFirstRowKind || kind > kLastRowKind) {
        return 0;
    }
    return yields.u8(kRows + kRowBytes * (kind - kFirstRowKind) + column);
}

bool described(uint32_t yield) { return yield >= kFieldFirstYield && yield <= kFieldLastYield; }

uint32_t slot_class(const FieldSceneTable &thresholds, const FieldMenuSlot &slot) {
    const size_t indexes = kThresholdIndexes + kCounters * (slot.index() - kFieldFirstYield);
    bool all_upper = true;
    bool all_lower = true;
    bool any = false;
    for (size_t k = 0; k < kCounters; ++k) {
        const size_t q = thresholds.u8(indexes + k);
        const uint8_t counter = slot.counters[k];
        all_upper = all_upper && counter >= thresholds.u8(kThresholdPairs + 2 * q + 1);
        all_lower = all_lower && counter >= thresholds.u8(kThresholdPairs + 2 * q);
        any = any || counter != 0;
    }
    return all_upper ? 3 : all_lower ? 2 : any ? 1 : 0;
}

void apply_effect(PetRecord &pet, uint32_t effect, const FieldSceneTable &effects) {
    const size_t entry = kEffects + kEffectBytes * (effect - kFieldFirstYield);
    for (size_t k = 0; k < std::size(pet.stat_growth); ++k) {
        const uint8_t change = effects.u8(entry + k);
        const int32_t accumulator = static_cast<int32_t>(pet.stat_growth[k].accumulator()) + (change & 0xF) - (change >> 4);
        pet.stat_growth[k].set_accumulator(static_cast<uint32_t>(std::clamp<int32_t>(accumulator, 0, kAccumulatorLimit)));
    }
    for (size_t k = 0; k < std::size(pet.total_growth); ++k) {
        const uint8_t change = effects.u8(entry + kTotalChanges + k);
        const uint32_t accumulator = pet.total_growth[k].accumulator() + (change & 0xF) + (change >> 4);
        pet.total_growth[k].set_accumulator(std::min(accumulator, kAccumulatorLimit));
    }
    for (size_t p = 0; p < 4; ++p) {
        const uint8_t x = effects.u8(entry + kPairs + 2 * p);
        const uint8_t y = effects.u8(entry + kPairs + 2 * p + 1);
        auto flags = static_cast<uint32_t>(pet.companion_flags);
        if (effect <= kLastSettingEffect) {
            // Bits past the behaviour byte are none of its bits: the draw is made, nothing changes.
            if (draw_low_byte() < y && x < kBehaviourBits) {
                flags |= 1u << x;
            }
        } else if (effect <= kLastClearingEffect) {
            if (draw_low_byte() < y && x >= kBehaviourBits && x < 2 * kBehaviourBits) {
                flags &= ~(1u << (x - kBehaviourBits));
            }
        } else if (x == kSetsWeapon) {
            pet.weapon_id = y;
        } else if (x == kSetsFirstArmor) {
            pet.armor_ids[0] = y;
        }
        pet.companion_flags = static_cast<int32_t>(flags);
    }
}

}  // namespace

void field_roll_menu_slot_effect(int32_t g, int32_t s) {
    FieldMenuSlotGroup *group = group_at(g);
    if (group == nullptr || s < 0 || static_cast<size_t>(s) >= std::size(group->slots)) {
        return;
    }
    const FieldSceneTable yields = field_scene_table(kFieldYieldResource);
    uint32_t e = row_byte(yields, group->items[0]);
    const uint32_t items = std::min<uint32_t>(group->item_count(), kMostItems);
    if (items == 1) {
        e |= row_byte(yields, group->items[0]);
    }
    for (uint32_t k = 1; k < items; ++k) {
        e |= row_byte(yields, group->items[k]);
    }
    const uint8_t result = yields.u8(kResults + e);
    FieldMenuSlot &slot = group->slots[s];
    slot.set_index((result & kYieldMask) + kFieldFirstYield);
    slot.set_result_type(result >> kResultTypeShift);
    std::fill(std::begin(slot.counters), std::end(slot.counters), uint8_t{0});
}

void field_classify_menu_slots(int32_t g) {
    FieldMenuSlotGroup *group = group_at(g);
    if (group == nullptr) {
        return;
    }
    const FieldSceneTable thresholds = field_scene_table(kFieldClassThresholdResource);
    if (!thresholds.present()) {
        record_game_diagnostic(0x8001, kNoThresholds, g, 0);
        return;
    }
    for (FieldMenuSlot &slot : group->slots) {
        // Yields outside the described ones (a save's, or a roll's 136..159) keep their class.
        if (slot.index() != FieldMenuSlot::kEmpty && described(slot.index())) {
            slot.handle = static_cast<int32_t>(slot_class(thresholds, slot));
        }
    }
}

void field_apply_pending_region_effects() {
    std::optional<FieldSceneTable> effects;  // looked up once an effect needs it
    for (PetRecord &pet : saved().pets) {
        if (!pet.present()) {
            continue;
        }
        for (size_t j = 0; j < kPendingEffects; ++j) {
            const uint32_t effect = (pet.status.pending_effects() >> (8 * j)) & 0xFF;
            const uint32_t applied = pet.status.applied_effects();
            if (effect == kNoEffect || (applied >> j & 1) != 0) {
                continue;
            }
            pet.status.set_applied_effects(applied | 1u << j);
            if (described(effect)) {
                if (!effects) {
                    effects = field_scene_table(kFieldPetEffectResource);
                }
                apply_effect(pet, effect, *effects);
            }
        }
    }
}
