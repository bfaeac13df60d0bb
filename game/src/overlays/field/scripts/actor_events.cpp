// The scripted records' events: one pending event a record, and events run at once on the record's
// interpreter state.
#include "game/src/overlays/field/scripts/actor_events.h"

#include "game/src/main/game_diagnostic.h"
#include "game/src/overlays/field/actors/map_actors.h"
#include "game/src/overlays/field/records/actor_records.h"
#include "game/src/overlays/field/records/shared_lookups.h"
#include "game/src/overlays/field/runtime/field_runtime.h"

namespace {

constexpr int32_t kEvents = 16;
constexpr int32_t kPartyRecords = 3;
constexpr uint16_t kEventScriptIndexMask = 0x7FFF;

// The range is tested first because the shift needs a valid bit number. With enabled_events at
// 0x0005, events 0 and 2 pass and event 1 doesn't.
bool enabled(const FieldActorRecord &record, int32_t event) {
    return event >= 0 && event < kEvents && (record.enabled_events >> event & 1);
}

}  // namespace

// Only one event can wait on a record, so a second request is refused rather than replacing the
// first. The argument keeps its low byte: 0x105 is stored as 5.
int32_t field_queue_actor_event(int32_t owner, uint8_t event, int32_t argument) {
    FieldActorRecord &record = *field_find_actor_record_or_default(owner);
    if (!enabled(record, event) || record.event != FieldActorRecord::kNoEvent) {
        return -1;
    }
    record.event = event;
    record.event_argument = static_cast<uint8_t>(argument);
    return event;
}

int32_t field_run_actor_event(int32_t key, int32_t event, int32_t argument) {
    // Only the low byte counts, so -1 becomes 255 and is turned away by the next test.
    event &= 0xFF;
    if (event >= kEvents) {
        return -1;
    }
    FieldActorRecord &record = *field_find_actor_record_or_default(key);
    if (!enabled(record, event)) {
        return -1;
    }
    FieldScriptState &state = record.script;
    state.set_owner_id(static_cast<uint32_t>(key));
    // Kept so that a missing script can undo the push below.
    const int32_t depth = state.depth;
    // The depth range is tested before active() is used. A frame with no pc is free and is reused;
    // a busy one makes the event go one frame deeper, as a call on top of the script already
    // there.
    if (depth < 0 || depth >= FieldScriptState::kFrames || state.active().pc != nullptr) {
        if (depth < 0 || depth >= FieldScriptState::kFrames - 1) {
            record_game_diagnostic(FIELD_SCRIPT_DIAG_STATUS, FIELD_SCRIPT_DIAG_STACK_FULL, record.id, event);
            return -1;
        }
        state.depth += 1;
    }
    const uint8_t *script = nullptr;
    // In battle the party's scripts come from their own lookup, whatever the record's script list
    // holds, kNoScript included.
    if (key >= 0 && key < kPartyRecords && g_field_runtime_context.battle_active()) {
        script = field_get_party_event_script(key, event);
    } else if (record.scripts[event] != FieldActorRecord::kNoScript) {
        script = field_get_event_script(record.scripts[event] & kEventScriptIndexMask);
    }
    if (script == nullptr) {
        // No script for the event (none listed, or a listed one the scene lacks): nothing starts.
        state.depth = depth;
        return -1;
    }
    // Taken after the depth is final, so this is the free or newly pushed frame.
    FieldScriptFrame &frame = state.active();
    frame.pc = script;
    frame.wait = 0;
    record.event_argument = static_cast<uint8_t>(argument);
    field_script_run(&state);
    // Cleared after the run, so the record can take a queued event again.
    record.event = FieldActorRecord::kNoEvent;
    record.event_argument = 0;
    return event;
}
