#pragma once
// The field runtime context that a scene's scripts and actors share, and the text macro slots.

#include "game/src/overlays/field/scripts/actor_events.h"
#include "game/src/overlays/field/scripts/script_machine.h"
#include "game/src/overlays/field/word_fields.h"

#include <cstddef>
#include <cstdint>

struct FieldRuntimeContext {
    static constexpr uint32_t kActorCountMask = 0x0000FFFF;  // of `state`: records of `actors` in use
    static constexpr uint32_t kBattleActiveBit = 0x00010000;
    static constexpr int kActorRecords = 16;

    uint8_t script_words[1024];  // the words scripts address
    uint32_t state;
    uint8_t after_state[44];  // the runtime's own state
    FieldActorRecord actors[kActorRecords];
    FieldActorRecord events[2];  // ids 128 and 129
    FieldScriptState script;
    void *trigger_table;

    uint32_t actor_count() const { return word_field(state, kActorCountMask); }
    bool battle_active() const { return state & kBattleActiveBit; }
};

// A text macro slot: the text and its limit in characters (255: none).
struct FieldTextMacro {
    uint8_t character_limit;
    uint8_t unused[3];
    const uint8_t *text;
};

static_assert(offsetof(FieldRuntimeContext, state) == 1024 && offsetof(FieldRuntimeContext, actors) == 1072 &&
              offsetof(FieldRuntimeContext, script) == 4384 && offsetof(FieldRuntimeContext, trigger_table) == 4520 &&
              sizeof(FieldRuntimeContext) == 4528);
static_assert(offsetof(FieldTextMacro, text) == 8 && sizeof(FieldTextMacro) == 16);

extern FieldRuntimeContext g_field_runtime_context;

// The field's frame count, advanced once per field frame.
extern int32_t g_frame_counter;
// Non-zero while an interaction (a talk or a pick-up) runs.
extern int32_t g_field_interaction_active;
// Non-zero while a battle's entry changes the party.
extern int32_t g_field_battle_entry_state;

// The scene's runtime of a frame: room exits, trigger regions and battles.
void field_runtime_update();
// Starts an interaction of `kind` with `target` (for a walk-in marker: 0 and the marker | 0x8000).
void field_start_interaction(int32_t kind, int32_t target);
// The per-frame update of the scripted actor record with the key: its pending event, visibility events and
// script continuation.
int32_t field_update_actor_record(int32_t key);
