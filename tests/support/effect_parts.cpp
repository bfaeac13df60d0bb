/*
 * Sets up the game's effect state for tests. EffectPartWriter edits a part as raw bytes, finding
 * members by name in the field's layout table, and part() turns the bytes into a FieldObjectPart.
 * prepare_effect_slot hangs such parts on an actor slot, and the other functions fill the colour
 * buffers, the trail records and the sine table. All but the writer and clut_row change global
 * state that outlasts the call.
 */
#include "tests/support/effect_parts.h"

#include "game/src/overlays/field/render/effect_part_layout.h"
#include "game/src/overlays/field/actors/streamed_packages.h"
#include "game/src/overlays/field/render/effect_records.h"

#include <gtest/gtest.h>

#include "src/core/arena.h"
#include "src/core/unit.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <numbers>

namespace kesh::test {

namespace {

constexpr uint32_t kSineCosineTable = 0x8003744C;

// Written where the field's rotations read it: the loaded resident program's image, else the arena.
void put_s16(uint32_t address, int16_t value) {
    std::memcpy(kesh_unit_host_address(address, "the sine table"), &value, sizeof value);
}

}  // namespace

// Stores the low bytes of the value, lowest first, as many as the member is wide: -2 in a two-byte
// member becomes FE FF. An unknown name fails the test and changes nothing.
EffectPartWriter &EffectPartWriter::set(std::string_view member, int64_t value) {
    const FieldPartMember *m = field_part_member(member);
    if (m == nullptr) {
        ADD_FAILURE() << "no part member " << member;
        return *this;
    }
    for (int i = 0; i < m->width; ++i) {
        bytes_[m->offset + i] = static_cast<uint8_t>(static_cast<uint64_t>(value) >> (8 * i));
    }
    return *this;
}

// Does not extend the sign: -2 set in a two-byte member comes back as 65534. The name must be one
// that field_part_member knows.
int64_t EffectPartWriter::get(std::string_view member) const {
    const FieldPartMember *m = field_part_member(member);
    uint64_t v = 0;
    for (int i = 0; i < m->width; ++i) {
        v |= uint64_t{bytes_[m->offset + i]} << (8 * i);
    }
    return static_cast<int64_t>(v);
}

EffectPartWriter &EffectPartWriter::set_bits(std::string_view member, std::string_view field, uint32_t value) {
    const uint32_t mask = field_part_bits(member, field);
    if (mask == 0) {
        ADD_FAILURE() << "no bit field " << member << "." << field;
        return *this;
    }
    const auto word = static_cast<uint32_t>(get(member));
    // The value is moved to the mask's lowest bit and cut to the mask: with mask 0x30, 2 becomes
    // 0x20, and 5 loses its top bit and becomes 0x10.
    const int shift = std::countr_zero(mask);
    return set(member, (word & ~mask) | ((value << shift) & mask));
}

EffectPartWriter &EffectPartWriter::placement(uint32_t value) { return set_bits("placement_flags", "placement", value); }

FieldObjectPart EffectPartWriter::part() const {
    FieldObjectPart part{};
    std::memcpy(&part, bytes_.data(), sizeof part);
    return part;
}

// The slot points into `storage`, so the caller must keep that vector alive and unresized while
// the slot is in use.
FieldActorSlot &prepare_effect_slot(const EffectSlotSetup &setup, std::vector<FieldObjectPart> &storage) {
    field_reset_effect_pool();
    storage = setup.parts;
    for (size_t i = 0; i < storage.size(); ++i) {
        // The position replaces whatever index the setup's part carried.
        storage[i].part_index = static_cast<uint8_t>(i);
    }
    FieldActorSlot &slot = g_field_actor_slots[setup.slot_index];
    // Clears what an earlier test left in the slot before the fields are set.
    slot = FieldActorSlot{};
    slot.parts = storage.data();
    slot.part_count = static_cast<uint8_t>(storage.size());
    slot.slot_index = static_cast<uint8_t>(setup.slot_index);
    slot.owner_object_index = setup.owner;
    for (uint8_t &target : slot.targets) {
        target = setup.target;
    }
    slot.status.set_flags(setup.status_flags);
    slot.active = 1;
    return slot;
}

// Colours count up from `first`, so a value shows its place in the buffer: entry 5 of row 2 holds
// first + 517. All three buffers get the same values, and the count wraps past 65535.
void fill_clut_buffers(uint16_t first) {
    uint8_t *buffers[3] = {g_field_actor_clut_buffers[0], g_field_actor_clut_buffers[1], g_field_shared_clut_buffer};
    for (uint8_t *buffer : buffers) {
        for (int i = 0; i < kFieldClutBytes / 2; ++i) {
            const auto colour = static_cast<uint16_t>(first + i);
            std::memcpy(buffer + 2 * i, &colour, sizeof colour);
        }
    }
}

std::vector<uint16_t> clut_row(int group, int row) {
    // Groups 0 and 1 are the actors' buffers, any higher one the shared buffer. A row is 256
    // colours of two bytes.
    const uint8_t *buffer = group < 2 ? g_field_actor_clut_buffers[group] : g_field_shared_clut_buffer;
    std::vector<uint16_t> colours(256);
    std::memcpy(colours.data(), buffer + 512 * row, 512);
    return colours;
}

void chain_trail(int first, int slot_index, uint8_t part, uint8_t state, const std::vector<TrailJoint> &joints) {
    for (size_t i = 0; i < joints.size(); ++i) {
        FieldMotionRecord &e = g_field_effect_records[first + static_cast<int>(i)];
        e = FieldMotionRecord{};
        e.state = state;
        e.owner_slot = static_cast<uint8_t>(slot_index);
        e.owner_part = part;
        e.x = joints[i].x, e.y = joints[i].y, e.z = joints[i].z;
        // Widened through int32_t so that a negative value keeps its sign: -3 is stored as
        // 0xFFFFFFFD.
        e.work_x = static_cast<uint32_t>(static_cast<int32_t>(joints[i].half_x));
        e.work_y = static_cast<uint32_t>(static_cast<int32_t>(joints[i].half_y));
        // Links run backwards and 255 ends the chain: three joints from record 10 link to 255, 10
        // and 11, so a walk has to start at the last joint.
        e.previous_effect_index = i == 0 ? 255 : static_cast<uint8_t>(first + static_cast<int>(i) - 1);
    }
}

// Each entry is a sine and a cosine of two bytes, with 4096 steps to the turn and 4096 standing
// for 1.0: entry 1024 holds 4096 and 0, entry 512 holds 2896 twice.
void write_resident_sine_table() {
    for (uint32_t i = 0; i < 4096; ++i) {
        const double angle = 2 * std::numbers::pi * i / 4096;
        put_s16(kSineCosineTable + 4 * i, static_cast<int16_t>(std::lround(4096 * std::sin(angle))));
        put_s16(kSineCosineTable + 4 * i + 2, static_cast<int16_t>(std::lround(4096 * std::cos(angle))));
    }
}

}  // namespace kesh::test
