#pragma once
// What the mods' scripts may do to the running field: read and change the money, read the party's hit
// points and heal a member. Every refusal (a slot outside 0-2 or without a member, an amount of 0 or less)
// answers 0 and changes nothing.

#include <cstdint>

// Party slot 0-2 holds a member: its player record is active.
bool field_mod_slot_active(int32_t slot);

// The saved game's money.
uint32_t field_mod_money();
// Adds `amount` (the money stops at 10,000,000): 1, or 0 for an amount of 0 or less.
int32_t field_mod_add_money(int32_t amount);
// Takes `amount` when more than it is held: 1, else 0 with the money unchanged.
int32_t field_mod_spend_money(int32_t amount);
// The member's hit points and their maximum: 1, or 0 with both outputs untouched.
int32_t field_mod_party_member(int32_t slot, int32_t *hit_points, int32_t *maximum);
// Heals a member who is not knocked out by `amount`, up to the maximum: 1, else 0.
int32_t field_mod_heal(int32_t slot, int32_t amount);
