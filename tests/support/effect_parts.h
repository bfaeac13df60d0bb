#pragma once
// Fixtures of the effect records: object parts written member by member at the places the part layout
// table gives, and animation slots holding those parts with their counters, owner and targets.

#include "game/src/overlays/field/actors/animation_slots.h"

#include <array>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace kesh::test {

// A part of 72 console bytes; every member starts at 0.
class EffectPartWriter {
public:
    // Writes the member named in the layout table, little-endian in its width; an unknown name fails the test.
    EffectPartWriter &set(std::string_view member, int64_t value);
    // Writes `value` into the member's bit field named in the layout table, the member's other bits kept.
    EffectPartWriter &set_bits(std::string_view member, std::string_view field, uint32_t value);
    // The placement field of placement_flags.
    EffectPartWriter &placement(uint32_t value);
    FieldObjectPart part() const;
    const std::array<uint8_t, 72> &bytes() const { return bytes_; }

private:
    int64_t get(std::string_view member) const;
    std::array<uint8_t, 72> bytes_{};
};

// An animation slot of the pool for the effect tests: its parts (part_index set to their places), its owner
// and a target on every track.
struct EffectSlotSetup {
    int slot_index = 0;
    uint8_t owner = 0;
    uint8_t target = 255;  // of every track
    std::vector<FieldObjectPart> parts;
    uint32_t status_flags = 0;
};

// Frees every record, clears the slot and fills it from the set-up; the parts live in `storage`, which must
// outlive the slot's use.
FieldActorSlot &prepare_effect_slot(const EffectSlotSetup &setup, std::vector<FieldObjectPart> &storage);

// The resident program's sine and cosine table, round(4096 sin) and round(4096 cos) of each of the 4096
// angles, at the place the field's rotations read it.
void write_resident_sine_table();

}  // namespace kesh::test
