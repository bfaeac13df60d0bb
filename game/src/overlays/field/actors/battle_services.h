#pragma once
// What the field's scripts call of the battle, the companions' logic, the status records and the hand-overs
// to the title and game-over screens. The status records and the companions' logic are the battle context's
// (records/battle_context.*), the monsters' records the battle rules' (records/battle_rules.h); the battle's
// suspension and entry changes are the battle phase's (runtime/battle_entry.*); the screen hand-overs are the
// return-to-title prompt's and the game-over hand-over's (ui/return_to_title.h).

#include "game/src/overlays/field/records/battle_context.h"

#include <cstdint>

// The battle context while a battle runs, else null, and the bank of action descriptors in use (field-unit
// words).
extern FieldBattleContext *g_field_battle;
extern const uint8_t *g_field_action_bank;

void field_battle_suspend();
// Defeats the record of `record_id` as if it had fallen, and ends the battle when its side is wiped out.
void field_battle_defeat_record(int32_t record_id);
// Queues one of up to 8 changes applied at battle entry (-1 each for none): 0, or -1 with 8 queued or for a
// key that names no present actor. A second change for an object replaces its first.
int32_t field_queue_battle_entry_change(int32_t actor, int32_t animation, int32_t builtin_animation, int32_t sound);
// The first status record from index 3 on that is not in use, or null.
FieldStatusRecord *field_find_free_status_record();
// The first status record of `record_id`, or null (with a diagnostic).
FieldStatusRecord *field_find_status_record(int32_t record_id);
// Fills a monster's record from the template of its object state, at its level; a record whose object state
// or template is missing stays as it was.
void field_init_monster_record(int32_t actor, FieldStatusRecord *record, FieldObjectState *state);
void field_request_return_to_title(int32_t value);
void field_begin_gover_transition(int32_t image, int32_t music, int32_t clip);
// The golem companion's logic-cell choice for the actor, and its publication to the scripts.
void field_golem_select_logic_cell(int32_t actor);
void field_golem_publish_logic_cell(int32_t cell);
// Raises the companion's technique gauge, faster while it is low.
void field_raise_companion_intensity(int32_t amount);
