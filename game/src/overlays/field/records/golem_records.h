#pragma once
// The golems' records: deriving one from the items chosen in the workshop with its generated name, turning it
// into the companion of character slot 2, choosing the golem that joins, and committing the workshop's edits.

#include "game/src/overlays/field/records/saved_game.h"

#include <cstdint>

// The weapon types' logic classes (field image): 27 entries of 4 bytes, the class in the first byte's low nibble.
extern uint8_t g_field_golem_weapon_classes[108];

inline constexpr int32_t kFieldGolemNameResource = 256;
// The workshop's command that moves the joined golem to the current position.
inline constexpr int32_t kFieldGolemReorderCommand = 37564;

void field_golem_build_group_record(int32_t group);
void field_golem_build_companion(int32_t group, FieldCharacterRecord *record);
void field_golem_select_logic_type(int32_t type);
void field_golem_commit_group_edit(int32_t command);
void field_golem_commit_group_edit_unchecked(int32_t command);
