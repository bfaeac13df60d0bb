#pragma once
// The battle phase of the map: its start for a trigger group (actors/battle_entry.h), the entry sequence in
// which the party takes its battle sheets while queued entry animations play, the party's sheet reloads,
// suspension, the automatic win by switches, the wait until the map is quiet after a battle, and the hand
// back to field control. The frame driver and the party set-up call the rest through actors/actor_services.h.

#include "game/src/overlays/field/actors/battle_entry.h"

#include <cstddef>
#include <cstdint>

enum FieldBattleEntryState : int32_t {
    FIELD_BATTLE_ENTRY_IDLE = 0,
    FIELD_BATTLE_ENTRY_WAIT_BINDINGS = 1,
    FIELD_BATTLE_ENTRY_REQUEST_RESOURCES = 2,
    FIELD_BATTLE_ENTRY_APPLY_CHANGES = 3,
    FIELD_BATTLE_ENTRY_WAIT_SETTLED = 4,
};

// A change applied to an actor when the battle's entry settles; -1 in a field means none.
struct FieldBattleEntryChange {
    static constexpr int16_t kNone = -1;

    int16_t object;
    int16_t animation;
    int16_t builtin_animation;
    int16_t sound;
};
static_assert(sizeof(FieldBattleEntryChange) == 8);

inline constexpr int kFieldBattleEntryChanges = 8;
inline constexpr int kFieldPartyReloads = 2;  // party slots 0 and 1 are reloaded, slot 2 never
// The reloads' areas of the field's disc buffer: slot 0's runs to slot 1's, slot 1's to the actor heap.
inline constexpr size_t kFieldPartyReloadOffsets[kFieldPartyReloads] = {0x8000, 0x20000};
inline constexpr size_t kFieldPartyReloadRooms[kFieldPartyReloads] = {0x18000, 0x40000};
// The quiet frames the post-battle wait counts before the results open.
inline constexpr int32_t kFieldBattleQuietFrames = 15;

// The phase's words (field-unit globals).
extern int32_t g_field_restore_group;
extern int32_t g_field_battle_idle_checks;
extern int32_t g_field_duel_mode;
extern uint32_t g_field_experience_snapshot[3];
extern uint32_t g_field_money_snapshot;
extern int32_t g_field_battle_entry_change_count;
extern FieldBattleEntryChange g_field_battle_entry_changes[kFieldBattleEntryChanges];
extern int32_t g_field_party_reload_resource_ids[kFieldPartyReloads];
extern int32_t g_field_party_reload_sizes[kFieldPartyReloads];

// Enters the battle phase of `group`, or leaves it with 0; the context pointer is not read.
void field_set_battle_group(int32_t group, const void *context);
void field_begin_battle_entry();
// Starts reading the party's sheets of `weapon_set` (1: the battle sheets) into the reload areas.
void field_request_party_reload(int32_t weapon_set);
// 256 + the index of the first present actor running a defeat command, else 0.
int32_t field_find_defeating_actor();
// In a duel, 1 while actor 0 or 1 still shows its defeat or knock-down.
int32_t field_defeat_animation_playing();
// The hit points a fallen member gets up with when it is not healed: 1, or a quarter of its maximum (at
// least 1) with the quarter-HP switch on.
uint32_t field_get_up_value(uint32_t maximum_hp);
