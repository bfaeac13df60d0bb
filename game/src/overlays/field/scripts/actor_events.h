#pragma once
// One scripted record: a party member, a scene actor or an event record, with its own interpreter state.

#include "game/src/overlays/field/scripts/script_machine.h"

#include <cstddef>
#include <cstdint>

struct FieldActorRecord {
    uint8_t head[40];  // id .. scripts
    FieldScriptState script;
    uint8_t flags[4];
};

static_assert(offsetof(FieldActorRecord, script) == 40 && sizeof(FieldActorRecord) == 184);
