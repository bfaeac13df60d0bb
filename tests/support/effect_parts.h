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

// The three owner groups' CLUT buffers (objects 0 and 1, then every other object): both rows of 256 colours
// filled with colours counting up from `first`, and a row's colours read back.
void fill_clut_buffers(uint16_t first);
std::vector<uint16_t> clut_row(int group, int row = 0);

// A trail: records `first`, `first` + 1, ... of the slot's part, each at its point (in record units) with its
// band's half-width offsets, each chained to the one before it (the first to none).
struct TrailJoint {
    int32_t x = 0, y = 0, z = 0;
    int16_t half_x = 0, half_y = 0;
};
void chain_trail(int first, int slot_index, uint8_t part, uint8_t state, const std::vector<TrailJoint> &joints);

// The resident program's sine and cosine table, round(4096 sin) and round(4096 cos) of each of the 4096
// angles, at the place the field's rotations read it.
void write_resident_sine_table();

}  // namespace kesh::test
