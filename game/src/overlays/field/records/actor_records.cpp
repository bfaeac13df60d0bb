// The field runtime's scripted records, reached by actor id.
#include "game/src/overlays/field/records/actor_records.h"

#include "game/src/main/game_diagnostic.h"
#include "game/src/overlays/field/actors/hits.h"
#include "game/src/overlays/field/actors/map_actors.h"
#include "game/src/overlays/field/records/shared_lookups.h"
#include "game/src/overlays/field/runtime/field_runtime.h"

#include <algorithm>
#include <iterator>

namespace {

// Looks up, allocates, spawns and stops the scripted records of the shared field runtime context.
// An actor id, not an index, is the handle: the lookup turns it into a record and the other
// functions build on that. A pickup goes through allocation, takes its event mask and scripts from
// a template record, then runs its item event; the nearest-item search later finds it by its
// active and spawned flags. Stopping a script and stopping an actor are separate steps, and the
// flags arguments choose whether both happen.
constexpr int32_t kPartyRecords = 3;
constexpr int32_t kFirstEventId = 128;
constexpr int32_t kDefaultEventId = 129;
constexpr int32_t kNoItem = 255;
constexpr int32_t kItemTemplateRecord = 4;  // the scene's template of item pickup records
constexpr int32_t kItemEvent = 7;
constexpr int32_t kHeroKey = 6;
constexpr int32_t kFirstSceneRecord = 3;
constexpr int32_t kOutOfSightX = -1024;
constexpr int32_t kStopsActorBit = 0x1;
constexpr int32_t kMovesOutOfSightBit = 0x2;
constexpr uint16_t kEventEightBit = 0x100;
constexpr uint16_t kAllEvents = 0xFFFF;

FieldRuntimeContext &runtime() { return g_field_runtime_context; }

// Clears the pc of frame 0 only and drops just the running bit; deeper frames and the other status
// bits keep what they held.
void stop_script(FieldActorRecord &record) {
    record.script.depth = 0;
    record.script.frames[0].pc = nullptr;
    record.script.status &= ~FieldScriptState::kRunningBit;
}

}  // namespace

FieldActorRecord *field_find_actor_record(int32_t id) {
    FieldRuntimeContext &rt = runtime();
    // Party ids index the array directly and without an active test, so the record returned here
    // can be inactive.
    if (id >= 0 && id < kPartyRecords) {
        return &rt.actors[id];
    }
    if (id == kFirstEventId || id == kDefaultEventId) {
        return &rt.events[id - kFirstEventId];
    }
    if (id < 0 || id > kDefaultEventId) {
        return nullptr;
    }
    // Inactive records are skipped because they can still hold the id of an earlier owner. If two
    // active records share an id, the lower index wins.
    for (FieldActorRecord &record : rt.actors) {
        if (record.active() && record.id == id) {
            return &record;
        }
    }
    return nullptr;
}

// Never returns null, so callers write through the result untested; for an unknown id those writes
// land on event record 129.
FieldActorRecord *field_find_actor_record_or_default(int32_t id) {
    FieldActorRecord *record = field_find_actor_record(id);
    return record != nullptr ? record : &runtime().events[kDefaultEventId - kFirstEventId];
}

FieldActorRecord *field_alloc_actor_record(int32_t id) {
    for (FieldActorRecord &record : runtime().actors) {
        if (record.active()) {
            continue;
        }
        record.id = static_cast<uint8_t>(id);
        record.event = FieldActorRecord::kNoEvent;
        record.enabled_events = kAllEvents;
        // The slot may have been used before, so its old scripts, event and flags are all reset
        // before it becomes active.
        std::fill(std::begin(record.scripts), std::end(record.scripts), FieldActorRecord::kNoScript);
        record.set_trigger_group(0);
        record.set_spawned(false);
        record.set_script_only(false);
        record.set_active(true);
        return &record;
    }
    return nullptr;
}

void field_spawn_item_record(int32_t key, int32_t item) {
    if (item == kNoItem) {
        FieldActorRecord *record = field_find_actor_record_or_default(key);
        record->set_spawned(false);
        record->set_active(false);
        return;
    }
    FieldActorRecord *record = field_alloc_actor_record(key);
    if (record == nullptr) {
        // With no free record the pickup is not made: the diagnostic is recorded and the item
        // event does not run.
        record_game_diagnostic(0x8001, 1, 1, 1);
        return;
    }
    record->set_spawned(true);
    const FieldActorRecord &item_template = runtime().actors[kItemTemplateRecord];
    // Copied after the allocation, which has just enabled all events and emptied the scripts. The
    // template is found by index 4, not by id.
    record->enabled_events = item_template.enabled_events;
    std::copy(std::begin(item_template.scripts), std::end(item_template.scripts), std::begin(record->scripts));
    // Runs last, so that the record already has its scripts and event mask when the event reaches
    // it.
    field_run_actor_event(key, kItemEvent, item);
}

void field_set_actor_record_script_only(int32_t key, int32_t flags) {
    FieldActorRecord *record = field_find_actor_record(key);
    if (record == nullptr) {
        return;
    }
    // The script is stopped whatever the flags say. Flags 3, for example, also stop the actor and
    // move it to x -1024.
    record->set_script_only(true);
    field_stop_actor_script(key, flags & kStopsActorBit);
    if (flags & kMovesOutOfSightBit) {
        field_set_actor_position(key, kOutOfSightX, 0, 0);
    }
}

void field_clear_actor_record_script_only(int32_t key) {
    field_find_actor_record_or_default(key)->set_script_only(false);
    field_stop_actor_script(key, 0);
}

FieldActorRecord *field_stop_actor_script(int32_t id, int32_t flags) {
    if (flags & kStopsActorBit) {
        field_stop_actor(id);
    }
    FieldActorRecord *record = field_find_actor_record_or_default(id);
    stop_script(*record);
    return record;
}

void field_stop_non_script_actors() {
    FieldRuntimeContext &rt = runtime();
    // The count comes from the scene; the records end at 16 whatever it says.
    const uint32_t count = std::min<uint32_t>(rt.actor_count(), FieldRuntimeContext::kActorRecords);
    for (uint32_t i = 0; i < count; ++i) {
        FieldActorRecord &record = rt.actors[i];
        if (record.script_only()) {
            continue;
        }
        // Clears the bit of event 8 and leaves the others: 0xFFFF becomes 0xFEFF.
        record.enabled_events &= static_cast<uint16_t>(~kEventEightBit);
        field_stop_actor_script(record.id, kStopsActorBit);
    }
}

int32_t field_find_nearest_faced_item() {
    const FieldActor *hero = field_lookup_actor(kHeroKey);
    if (field_is_no_actor(hero)) {
        return kNoItem;
    }
    FieldKeyedList list{};
    // Starting at 3 leaves out the party records, so the list gets at most 13 entries.
    for (int32_t i = kFirstSceneRecord; i < FieldRuntimeContext::kActorRecords; ++i) {
        const FieldActorRecord &record = runtime().actors[i];
        if (!record.active() || !record.spawned() || field_actor_faces_actor(kHeroKey, record.id) != 1) {
            continue;
        }
        const FieldActor *item = field_lookup_actor(record.id);
        if (field_is_no_actor(item)) {
            continue;
        }
        list.entries[list.count++] = {record.id, field_distance_xz(hero, item)};
    }
    // The search keeps no minimum of its own: the answer is entry 0, so it relies on the sort
    // putting the smallest distance first.
    field_sort_keyed_list(&list);
    return list.count > 0 ? list.entries[0].id : kNoItem;
}

void field_actor_loop_stub() {}
