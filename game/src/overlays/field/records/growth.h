#pragma once
// Experience, levels and growth: the experience a level needs, a character's level-ups by the weapon it
// carries (or a pet companion's growth bytes), stored pets' level-ups, battle experience with its sharing,
// the scripts' reset of the party to a level, and the capped stat increase the battle uses.

#include <cstdint>

// Per weapon type, eight nibbles: the stat points each stat gains a level (field image).
inline constexpr uint32_t kFieldGrowthTypes = 16;
extern uint32_t g_field_item_type_stat_growth[kFieldGrowthTypes];
// The experience a joining guest starts with, by placed-land count − 1 (field image).
inline constexpr uint32_t kFieldLevelExperienceEntries = 32;
extern uint32_t g_field_level_experience[kFieldLevelExperienceEntries];

inline constexpr int32_t kFieldLevelLimit = 99;
inline constexpr int32_t kFieldExperienceLimit = 9'999'999;
inline constexpr int32_t kFieldHpLimit = 999;
inline constexpr uint32_t kFieldStatPointLimit = 396;
// The shared animation a level-up plays on the member.
inline constexpr int32_t kFieldLevelUpAnimation = 35;

// The experience at which a record of `level` rises: level × (25 × level − 10).
int32_t field_level_experience_needed(int32_t level);
// That of party member `slot`'s level, or for level 99 its own experience (0 outside the party).
int32_t field_get_next_level_experience(int32_t slot);
// One level for party member `slot` when its experience reaches it: -1 when it rose, 0 otherwise. With
// `notify` the level-up effect plays on the member.
int32_t field_try_character_level_up(int32_t slot, int32_t notify);
// As many levels as the experience allows; 0.
int32_t field_apply_character_level_ups(int32_t slot, int32_t notify);
// Battle experience for the party member of battle status record `record` (0..2).
void field_award_experience(int32_t record, int32_t amount);
// As many levels as stored pet `pet`'s experience allows.
void field_apply_pet_level_ups(int32_t pet);
// All three character slots back to level 1 and up again to `level`, each level-up shown.
void field_reset_party_to_level(int32_t level);
// value + increase; with flags bit 0 an increase above 5 counts half beyond 5, with bit 1 the sum stops at 999.
int32_t field_add_stat_increase(int32_t value, int32_t increase, int32_t flags);
