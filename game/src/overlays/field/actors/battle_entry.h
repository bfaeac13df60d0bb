#pragma once
// The start of a field battle from a battle group, and the battle's per-frame status.

#include <cstdint>

struct FieldObjectState;

void field_battle_start(int32_t group);
// Non-zero when battle group `group` has a boss.
int32_t field_group_has_boss(int32_t group);
// The running battle's per-frame tick: partner abilities, the party's ability codes, natural healing, the
// status timers, drains and stat drift (records/battle_tick.cpp).
void field_tick_battle_status();
// A fallen party member gets up without healing: its hit points become the get-up value.
void field_get_up_without_healing(FieldObjectState *object);
