#pragma once
// The field's animation slots: the records that tie an actor's sprite or status visual to its resource's
// parts, curves, animations, tracks, meshes and sounds. So far only the members that point into other data
// are named; the bytes between them are carried as they are until the slots' own code names them.

#include <cstddef>
#include <cstdint>

struct FieldActorSlot {
    void *parts;
    void *curves;
    void *curve_segments;
    void *animation;
    void *animations;
    void *track_data;
    void *meshes;
    void *sound_data[2];
    uint8_t body[540];
    void *part_masks;
};

static_assert(offsetof(FieldActorSlot, body) == 72 && offsetof(FieldActorSlot, part_masks) == 616 &&
              sizeof(FieldActorSlot) == 624);
