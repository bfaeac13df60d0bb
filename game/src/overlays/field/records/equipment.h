#pragma once
// Equipment and stats: which item a character may wear in which slot (with the type conflicts between worn
// items), equipping by exchanging records, the power, equipment totals and effective stats recomputed from
// what a character wears, the refresh of a party member's field object, and the equipped stat.

#include "game/src/overlays/field/actors/map_actors.h"
#include "game/src/overlays/field/records/saved_game.h"

#include <cstdint>

// Tables of the field image. A conflict entry is a set of conflict classes, indexed by item type; a stat
// nibble code c changes a stat by `g_field_stat_modifier_values`[c].
inline constexpr uint32_t kFieldConflictTypes = 12;
extern uint8_t g_field_weapon_type_conflicts[kFieldConflictTypes];
extern uint8_t g_field_armor_type_conflicts[kFieldConflictTypes];
extern int8_t g_field_stat_modifier_values[16];
// The record that stands in the weapon slot when no weapon is worn.
extern unsigned char g_field_bare_hands_item[sizeof(FieldItemRecord)];
inline const FieldItemRecord &field_bare_hands_item() {
    return *reinterpret_cast<const FieldItemRecord *>(g_field_bare_hands_item);
}

// Puts `item` into slot 0..7 of the character, the record worn there into `item`; -1 when equipped (the
// equipment stats are refreshed), 0 when the slot or a conflict refuses it (nothing changes).
int32_t field_equip_item(FieldCharacterRecord *character, int32_t slot, FieldItemRecord *item);
// Power, equipment totals and the effective stats from the worn items; the stat points stay.
void field_refresh_equipment_stats(FieldCharacterRecord *character);
// Refreshes party member `index` (0..2) and its field object's hit points; the object, or null for an index
// outside the party.
FieldObjectState *field_refresh_party_member(int32_t index);
// Adds the item's eight stat modifiers to the character's effective stats, modulo 128.
void field_add_item_stat_modifiers(const FieldItemRecord *item, FieldCharacterRecord *character);
// The bare stat with the modifiers of the worn items, 1..99; 1 for a stat index outside 0..7.
int32_t field_get_equipped_stat(const FieldCharacterRecord *character, int32_t stat);
