#pragma once
// The lands' state as the field sees it (unlocking, awarding artifacts, the consolation item, the reset and
// a land's distance), the money, the 64 game flags and the encyclopedia's bits.

#include <cstdint>

// The stackable item given for each land distance 0..31 (field image).
extern uint8_t g_field_land_distance_items[32];

inline constexpr uint32_t kFieldMoneyLimit = 10'000'000;

// FIELD_LAND_STATE_LOCKED .. FIELD_LAND_STATE_CLEARED; a land above 63 reads LOCKED with (0x8001, 115).
int32_t field_get_land_state(int32_t land);
void field_unlock_land_artifact(int32_t land);
void field_award_land_artifact(int32_t land);
// Awards one or both artifacts at the end of an event: the count awarded, with their lands then 255 in
// `awarded` (room for three); the distance's consolation item when none is.
int32_t field_award_land_artifacts(int32_t first_land, int32_t second_land, int32_t *awarded);
int32_t field_get_land_distance(int32_t land);
void field_reset_lands();

void field_add_money(int32_t recipient, int32_t amount);  // recipients above 2 are ignored
int32_t field_receive_money(int32_t amount);              // 1
int32_t field_spend_money(int32_t amount);                // 1 when paid, 0 when not

int32_t field_set_game_flag(int32_t bit);  // -1
void field_unlock_encyclopedia_entry(int32_t entry);
