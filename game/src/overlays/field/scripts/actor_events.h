#pragma once
// One scripted record: a party member, a scene actor or an event record, with its own interpreter state.

#include "game/src/overlays/field/word_fields.h"
#include "game/src/overlays/field/scripts/script_machine.h"

#include <cstddef>
#include <cstdint>

struct FieldActorRecord {
    static constexpr uint32_t kTriggerGroupMask = 0x0000000F;
    static constexpr uint32_t kSourceMask = 0x00003FF0;  // the encyclopedia entry an interaction unlocks, 0 none
    static constexpr uint32_t kSpawnedBit = 0x20000000;
    static constexpr uint32_t kScriptOnlyBit = 0x40000000;
    static constexpr uint32_t kActiveBit = 0x80000000;
    static constexpr uint8_t kNoEvent = 255;
    static constexpr uint16_t kNoScript = 0xFFFF;

    uint8_t id;
    uint8_t selector;
    uint16_t pickup;
    uint8_t event;  // pending event, 255 none
    uint8_t event_argument;
    uint16_t enabled_events;  // bit n: event n may start
    uint16_t scripts[16];     // event script of each event, 0xFFFF none
    FieldScriptState script;
    uint32_t flags;

    uint32_t trigger_group() const { return word_field(flags, kTriggerGroupMask); }
    uint32_t source() const { return word_field(flags, kSourceMask); }
    bool spawned() const { return flags & kSpawnedBit; }
    bool script_only() const { return flags & kScriptOnlyBit; }
    bool active() const { return flags & kActiveBit; }
    void set_trigger_group(uint32_t v) { flags = with_word_field(flags, kTriggerGroupMask, v); }
    void set_source(uint32_t v) { flags = with_word_field(flags, kSourceMask, v); }
    void set_spawned(bool on) { flags = with_word_flag(flags, kSpawnedBit, on); }
    void set_script_only(bool on) { flags = with_word_flag(flags, kScriptOnlyBit, on); }
    void set_active(bool on) { flags = with_word_flag(flags, kActiveBit, on); }
};

static_assert(offsetof(FieldActorRecord, event) == 4 && offsetof(FieldActorRecord, enabled_events) == 6 &&
              offsetof(FieldActorRecord, scripts) == 8 && offsetof(FieldActorRecord, script) == 40 &&
              offsetof(FieldActorRecord, flags) == 176 && sizeof(FieldActorRecord) == 184);

// Leaves event `event` pending on the record of `owner`, to run at its next update: the event, or -1 when the
// event is not enabled (events 16 and up never are) or another one is pending.
int32_t field_queue_actor_event(int32_t owner, uint8_t event, int32_t argument);
// Runs event `event` of the record with that owner key at once, with the low byte of `argument` as its event
// argument; the event number, or -1 when nothing ran (not enabled, no script, or a full call stack).
int32_t field_run_actor_event(int32_t key, int32_t event, int32_t argument);
