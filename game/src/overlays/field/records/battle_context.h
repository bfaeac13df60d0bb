#pragma once
// The battle context and its 11 status records. So far only the members that hold addresses are named; the
// bytes between them are carried as they are until the battle's own code names them.

#include <cstddef>
#include <cstdint>

struct FieldStatusRecord {
    uint8_t head[16];
    void *state;      // the combatant's object state
    void *template_;  // the game's `template`: the monster's template, null for party members
    uint8_t tail[80];
};

struct FieldBattleContext {
    uint8_t head[4];
    void *templates;
    void *rewards;
    uint8_t element_levels[8];
    uint8_t action_flags[4];
    void *action;
    void *descriptor;
    FieldStatusRecord *attacker;
    FieldStatusRecord *target;
    FieldStatusRecord records[11];
    uint8_t tail[4];  // power, power flags
};

static_assert(sizeof(FieldStatusRecord) == 112);
static_assert(offsetof(FieldBattleContext, records) == 72 && sizeof(FieldBattleContext) == 1312);

struct FieldObjectState;

// Heals the object up to its maximum hit points.
void field_heal_status(FieldObjectState *state, uint32_t amount);
