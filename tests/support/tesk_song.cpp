/*
 * Assembles driver sequences and packs them into a song image that can be copied to a console
 * address. TeskSequence appends bytes and returns itself, so calls chain; opcode numbers come from
 * the build's assignment table, so tests don't depend on their values. tesk_song_image lays out
 * the head, channel offsets, sequences, key maps and note table in that order, and fills in the
 * fields that point to them as their places become known. Each such field holds a distance from
 * its own position, not from the image's start.
 */
#include "tests/support/tesk_song.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game/src/main/audio/tesk_opcodes.h"
#include "game/src/main/audio/tesk_sequencer.h"
#include "game/src/main/audio/tesk_state.h"
#include "src/core/arena.h"

namespace kesh::test {

namespace {

// Compares what follows the 12 characters of "tesk_seq_op_", so callers pass the short name.
// Returns null when no row matches.
const TeskOpcodeAssignment *find(std::string_view name) {
    for (const TeskOpcodeAssignment &row : tesk_opcode_assignment()) {
        if (std::string_view(row.name).substr(12) == name) {
            return &row;
        }
    }
    return nullptr;
}

// Takes a signed value and keeps its low 16 bits, so a backward offset of -6 is stored as FA FF.
void put16(std::vector<uint8_t> &b, size_t at, int32_t v) {
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}

}  // namespace

TeskSequence &TeskSequence::event(uint8_t b) {
    bytes_.push_back(b);
    return *this;
}

TeskSequence &TeskSequence::timed(uint8_t b, uint8_t ticks) {
    bytes_.insert(bytes_.end(), {b, ticks});
    return *this;
}

// Writes only the opcode, and the callers add the operands. A wrong operand count fails the test
// without stopping it, and the bytes are still written.
void TeskSequence::opcode(std::string_view name, size_t operand_count) {
    const TeskOpcodeAssignment *row = find(name);
    if (row == nullptr) {
        ADD_FAILURE() << "no opcode handler tesk_seq_op_" << name;
        return;
    }
    EXPECT_EQ(row->operands, operand_count) << "operands of tesk_seq_op_" << name;
    // Extended opcodes take a prefix byte, then their number within the extended set.
    if (row->extended) {
        bytes_.push_back(TESK_OP_EXTENDED);
    }
    bytes_.push_back(row->number);
}

TeskSequence &TeskSequence::op(std::string_view name, std::initializer_list<int> operands) {
    opcode(name, operands.size());
    for (int v : operands) {
        bytes_.push_back(static_cast<uint8_t>(v));
    }
    return *this;
}

TeskSequence &TeskSequence::flow(std::string_view name, std::initializer_list<int> operands, size_t target) {
    // The assignment counts operands in bytes, so the 16-bit offset adds two.
    opcode(name, operands.size() + 2);
    for (int v : operands) {
        bytes_.push_back(static_cast<uint8_t>(v));
    }
    const size_t at = bytes_.size();
    bytes_.resize(at + 2);
    // The distance runs from the first byte of the offset field itself, not from the opcode or the
    // next event. With the field at position 10 and the target at 4, it is -6.
    put16(bytes_, at, static_cast<int32_t>(target) - static_cast<int32_t>(at));
    return *this;
}

TeskSongImage tesk_song_image(const TeskSongSpec &spec) {
    TeskSongImage image;
    std::vector<uint8_t> &b = image.bytes;
    // The whole offset table is sized before any sequence is added, so that the entries keep their
    // places. Fields not written later stay 0, which is how an absent key-map area or note table
    // appears.
    b.resize(offsetof(TeskSongDescriptor, channel_offsets) + 2 * spec.channels.size());
    std::copy(std::begin(TeskHeader::kMagic), std::end(TeskHeader::kMagic), b.begin());
    put16(b, offsetof(TeskHeader, id), spec.id);
    uint32_t mask = 0;
    size_t entry = offsetof(TeskSongDescriptor, channel_offsets);
    // The map yields channels in ascending order, so the offsets stand in the order of the mask's
    // bits.
    for (const auto &[channel, sequence] : spec.channels) {
        // Channel numbers must be below 32 to have a bit in the mask.
        mask |= 1u << channel;
        image.channel_at[channel] = b.size();
        // With two channels the entries are at 68 and 70 and the first sequence at 72, so the
        // first entry holds 4. If that sequence is 3 bytes long, the second holds 75 - 70 = 5.
        put16(b, entry, static_cast<int32_t>(b.size() - entry));
        entry += 2;
        b.insert(b.end(), sequence.begin(), sequence.end());
    }
    const auto put32 = [&](size_t at, uint32_t v) {
        put16(b, at, static_cast<int32_t>(v & 0xFFFF));
        put16(b, at + 2, static_cast<int32_t>(v >> 16));
    };
    put32(offsetof(TeskSongDescriptor, channel_mask), mask);
    if (!spec.key_maps.empty()) {
        image.key_map_area = b.size();
        // Room for 16 map offsets of two bytes each, so a song can have at most 16 key maps.
        // Offsets count from the end of this table, and unused ones stay 0, the place of the first
        // map.
        b.resize(b.size() + 32);
        size_t map_at = 0;
        for (size_t m = 0; m < spec.key_maps.size(); ++m) {
            put16(b, image.key_map_area + 2 * m, static_cast<int32_t>(map_at));
            for (const auto &e : spec.key_maps[m]) {
                b.insert(b.end(), e.begin(), e.end());
                // Entries are 8 bytes, so after a map of three entries the next one starts at 24.
                map_at += 8;
            }
        }
        put32(offsetof(TeskSongDescriptor, key_map_offset),
              static_cast<uint32_t>(image.key_map_area - offsetof(TeskSongDescriptor, key_map_offset)));
    }
    if (!spec.note_table.empty()) {
        image.note_table = b.size();
        for (const auto &slot : spec.note_table) {
            b.insert(b.end(), slot.begin(), slot.end());
        }
        put32(offsetof(TeskSongDescriptor, note_table_offset),
              static_cast<uint32_t>(image.note_table - offsetof(TeskSongDescriptor, note_table_offset)));
    }
    // The length covers everything appended above, so it has to be set last.
    put16(b, offsetof(TeskHeader, length), static_cast<int32_t>(b.size()));
    return image;
}

// The caller must choose an address with room for the whole image in the arena, since the copy
// does not check it.
uint8_t *tesk_place_song(const TeskSongImage &image, uint32_t console_address) {
    auto *place = static_cast<uint8_t *>(kesh_native_fixed_address(console_address));
    std::memcpy(place, image.bytes.data(), image.bytes.size());
    return place;
}

}  // namespace kesh::test
