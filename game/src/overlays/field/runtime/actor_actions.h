#pragma once
// The field runtime's actor actions: what a scene's layout record installs, by the action kind in bits 4-7 of
// its `control`. The scene loader calls the install once per layout record, record 0 first; the record is
// changed in place, and the loader places a body on the map only for a record still `active` afterwards.

#include <cstdint>

struct FieldLayoutRecord;

enum FieldActionKind : uint32_t {
    FIELD_ACTION_ACTOR = 0,
    FIELD_ACTION_EVENT = 1,
    FIELD_ACTION_PARTY_0 = 2,
    FIELD_ACTION_PARTY_1 = 3,
    FIELD_ACTION_PARTY_2 = 4,
    FIELD_ACTION_MENU = 5,
    FIELD_ACTION_SCRIPT = 6,
    FIELD_ACTION_GROUP_ACTOR = 7,
};

// Installs layout record `record_index`; record 0 resets the runtime for the new scene first.
void field_install_actor_action(FieldLayoutRecord *layout_record, int32_t record_index);
