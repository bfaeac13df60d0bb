#pragma once
// The field runtime context that a scene's scripts and actors share, and the text macro slots.

#include "game/src/overlays/field/scripts/actor_events.h"
#include "game/src/overlays/field/scripts/script_machine.h"

#include <cstddef>
#include <cstdint>

struct FieldRuntimeContext {
    uint8_t head[1072];  // the words scripts address, then the runtime's own state
    FieldActorRecord actors[16];
    FieldActorRecord events[2];
    FieldScriptState script;
    void *trigger_table;
};

// A text macro slot: the text and its limit in characters (255: none).
struct FieldTextMacro {
    uint8_t character_limit;
    uint8_t unused[3];
    const uint8_t *text;
};

static_assert(offsetof(FieldRuntimeContext, actors) == 1072 && offsetof(FieldRuntimeContext, script) == 4384 &&
              offsetof(FieldRuntimeContext, trigger_table) == 4520 && sizeof(FieldRuntimeContext) == 4528);
static_assert(offsetof(FieldTextMacro, text) == 8 && sizeof(FieldTextMacro) == 16);
