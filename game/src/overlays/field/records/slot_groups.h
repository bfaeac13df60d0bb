#pragma once
// The saved game's four slot groups and the stored pets' effects: rolling a slot's yield from the items
// placed in its group, classifying the group's slots by how far their counters have come, and applying the
// pets' pending effects to their growth, behaviour and equipment.

#include <cstdint>

inline constexpr int32_t kFieldYieldResource = 11;
inline constexpr int32_t kFieldClassThresholdResource = 16;
inline constexpr int32_t kFieldPetEffectResource = 18;
// The yields (and pet effects) the tables describe.
inline constexpr uint32_t kFieldFirstYield = 96;
inline constexpr uint32_t kFieldLastYield = 135;

// Rolls the yield of slot `slot` (0..7) of group `group` (0..3) and starts its counters again.
void field_roll_menu_slot_effect(int32_t group, int32_t slot);
// Sets the class of every used slot of group `group` (0..3).
void field_classify_menu_slots(int32_t group);
// Applies every pending effect not yet applied of every stored pet.
void field_apply_pending_region_effects();
