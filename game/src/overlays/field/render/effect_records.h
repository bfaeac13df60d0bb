#pragma once
// The field's effect records. A record shares the member layout of `FieldActor`, so the sprite-frame
// operations run on both; until the effects' own code names them, only the address is a named member.

#include <cstddef>
#include <cstdint>

struct FieldMotionRecord {
    uint8_t leading[64];
    uintptr_t frame_data;
    int32_t work_x;
    int32_t work_y;
    int32_t work_z;
    uint8_t unused_50[4];
};

static_assert(offsetof(FieldMotionRecord, frame_data) == 64 && sizeof(FieldMotionRecord) == 88);

// Ends a live effect record: it frees its place and may spawn its follow-ups.
void field_retire_effect(FieldMotionRecord *record);
