#pragma once
// The animation slots' data as the field image and the packages hold it: parameter curves with their
// segments, and the built-in animation blob (a 16-byte header, 255 entries of 16 bytes, the definition index
// bytes, the 28-byte definitions, then each animation's parts, curves and segments).

#include "game/src/overlays/field/actors/animation_slots.h"
#include "tests/support/bytes.h"

#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace kesh::test {

// A segment running `length` frames to `level` 32nds of the way from the start to the end value.
constexpr uint16_t curve_segment(uint16_t length, uint8_t level) {
    return static_cast<uint16_t>((length & 0x3FF) | (level << 10));
}

struct CurveSpec {
    int16_t start_value = 0;
    int16_t end_value = 0;
    bool random = false;
    std::vector<uint16_t> segments;
    // Written in place of the head's count and the first segment's index.
    std::optional<uint8_t> segment_count;
    std::optional<uint8_t> first_segment;
};

inline CurveSpec curve(int16_t start_value, int16_t end_value, std::vector<uint16_t> segments = {}, bool random = false) {
    CurveSpec c;
    c.start_value = start_value;
    c.end_value = end_value;
    c.random = random;
    c.segments = std::move(segments);
    return c;
}

// Curves of 6 bytes (head, first segment, end value, start value), their segments one after another.
struct CurveBytes {
    Bytes curves;
    std::vector<uint16_t> segments;
};
CurveBytes curve_bytes(const std::vector<CurveSpec> &curves);

struct BuiltinAnimation {
    uint16_t duration = 0;  // the entry's
    std::vector<FieldObjectPart> parts;
    std::vector<CurveSpec> curves;
    FieldAnimationDef definition{};
    std::optional<uint8_t> part_count;       // written in place of the parts' count
    std::optional<uint16_t> parts_offset;    // written in place of where the writer put them
};

struct BuiltinBlob {
    std::map<int, BuiltinAnimation> animations;  // by id, 1..255
    Bytes track_data;
    std::optional<uint32_t> animation_area;  // written in place of A
    std::map<int, uint8_t> definition_index; // by id, written in place of the index byte

    // The blob's 59,440 bytes.
    Bytes bytes() const;
};

// A part that spawns `count` effects (a literal count) from `start_frame` on, nothing else set.
FieldObjectPart spawning_part(uint8_t count, uint8_t start_frame = 0);

}  // namespace kesh::test
