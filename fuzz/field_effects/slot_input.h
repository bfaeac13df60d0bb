#pragma once
// The effect fuzz targets' slot: whole 72-byte parts (at most 16) taken from the input after its header, in a
// buffer of exactly their size, on slot 5 over cleared actors, objects and records; the header's first two
// bytes give the slot's owner and target.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "game/src/overlays/field/actors/animation_slots.h"
#include "game/src/overlays/field/actors/map_actors.h"
#include "game/src/overlays/field/render/effect_records.h"

namespace fuzz_field_effects {

struct SlotInput {
    std::unique_ptr<FieldObjectPart[]> parts;
    size_t count = 0;
    FieldActorSlot *slot = nullptr;
};

// Null slot when the input holds no whole part after its `header` bytes.
inline SlotInput slot_from_input(const uint8_t *input, size_t size, size_t header) {
    SlotInput in;
    if (size < header + sizeof(FieldObjectPart)) {
        return in;
    }
    in.count = std::min<size_t>((size - header) / sizeof(FieldObjectPart), FieldActorSlot::kParts);
    in.parts = std::make_unique<FieldObjectPart[]>(in.count);
    std::memcpy(static_cast<void *>(in.parts.get()), input + header, in.count * sizeof(FieldObjectPart));

    std::memset(static_cast<void *>(g_field_actor_slots), 0, sizeof g_field_actor_slots);
    std::memset(static_cast<void *>(g_field_actors), 0, sizeof g_field_actors);
    std::memset(static_cast<void *>(g_field_object_states), 0, sizeof g_field_object_states);
    std::memset(static_cast<void *>(g_field_player_records), 0, sizeof g_field_player_records);
    field_reset_effect_pool();
    FieldActorSlot &slot = g_field_actor_slots[5];
    slot.slot_index = 5;
    slot.parts = in.parts.get();
    slot.part_count = static_cast<uint8_t>(in.count);
    slot.owner_object_index = input[0];
    for (uint8_t &target : slot.targets) {
        target = input[1];
    }
    in.slot = &slot;
    return in;
}

// Every part spawned from, on each of the three tracks.
inline void spawn_all(const SlotInput &in) {
    for (int t = 0; t < 3; ++t) {
        g_field_track_index = t;
        for (size_t p = 0; p < in.count; ++p) {
            g_field_spawn_ground_point = 0;
            field_spawn_actor_effect(in.slot, static_cast<int32_t>(p), 0);
        }
    }
}

}  // namespace fuzz_field_effects
