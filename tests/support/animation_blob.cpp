/*
 * Lays out animation data as bytes, with offsets and counts worked out from the specs unless a
 * spec overrides them. The blob's fixed tables come first, and a running position then places each
 * animation's parts, curves and segments behind the definitions, with the track data last.
 * Overrides change only the stored number, never where the data goes, so a test can build
 * inconsistent blobs.
 */
#include "tests/support/animation_blob.h"

#include <cstring>
#include <stdexcept>

namespace kesh::test {

namespace {

constexpr size_t kEntryBytes = 16;
constexpr uint32_t kArea = kEntryBytes * kFieldBuiltinAnimations + 2;  // index bytes right after the entries
// The index byte of id 255 lies at kArea + 253, so the definitions start right after it.
constexpr size_t kDefinitionsAt = kArea + 254;

void put(Bytes &blob, size_t at, const void *data, size_t size) {
    if (size != 0) {
        // Indexing the last byte through at() makes a write past the blob's end throw out_of_range
        // before anything is copied.
        std::memcpy(&blob.at(at + size - 1) - (size - 1), data, size);
    }
}

}  // namespace

CurveBytes curve_bytes(const std::vector<CurveSpec> &curves) {
    CurveBytes out;
    ByteWriter w;
    for (const CurveSpec &c : curves) {
        const auto count = c.segment_count.value_or(static_cast<uint8_t>(c.segments.size()));
        // The index is one byte: 255 earlier segments still fit, 256 do not. A given first_segment
        // skips this check.
        if (!c.first_segment && out.segments.size() > UINT8_MAX) {
            throw std::length_error("a curve's first segment lies past index 255");
        }
        // Segments of all curves share one array, so curves with 3 and 2 segments get first
        // indices 0 and 3.
        const auto first = c.first_segment.value_or(static_cast<uint8_t>(out.segments.size()));
        w.u8(static_cast<uint8_t>((count & FieldParameterCurve::kSegmentCountMask) |
                                  (c.random ? FieldParameterCurve::kRandomBit : 0)))
            .u8(first)
            .u16le(static_cast<uint16_t>(c.end_value))
            .u16le(static_cast<uint16_t>(c.start_value));
        out.segments.insert(out.segments.end(), c.segments.begin(), c.segments.end());
    }
    out.curves = w.take();
    return out;
}

Bytes BuiltinBlob::bytes() const {
    Bytes blob(kFieldResourceBlobBytes, 0);
    const uint32_t area = animation_area.value_or(kArea);
    put(blob, 8, &area, 4);
    size_t at = kDefinitionsAt + sizeof(FieldAnimationDef) * animations.size();
    const auto take = [&](size_t size, size_t alignment) {
        // Rounds up to the alignment: 4353 with alignment 4 becomes 4356.
        at = (at + alignment - 1) / alignment * alignment;
        const size_t place = at;
        at += size;
        return place;
    };
    uint8_t k = 0;
    for (const auto &[id, a] : animations) {
        put(blob, kDefinitionsAt + sizeof(FieldAnimationDef) * k, &a.definition, sizeof a.definition);
        // Definitions are numbered from 0 in ascending id order, as the map iterates, and the
        // index byte links an id to its number.
        blob[kArea - 2 + id] = k++;
        const size_t parts = take(sizeof(FieldObjectPart) * a.parts.size(), 4);
        put(blob, parts, a.parts.data(), sizeof(FieldObjectPart) * a.parts.size());
        const CurveBytes c = curve_bytes(a.curves);
        const size_t curves = take(c.curves.size(), 2);
        put(blob, curves, c.curves.data(), c.curves.size());
        const size_t segments = take(2 * c.segments.size(), 2);
        put(blob, segments, c.segments.data(), 2 * c.segments.size());
        ByteWriter entry;
        entry.u16le(a.parts_offset.value_or(static_cast<uint16_t>(parts)))
            .u16le(static_cast<uint16_t>(curves))
            .u16le(static_cast<uint16_t>(segments))
            .u16le(a.duration)
            .u8(a.part_count.value_or(static_cast<uint8_t>(a.parts.size())));
        // Entry 0 would fall on the 16-byte header, which is why ids start at 1. Only 9 of the
        // entry's bytes are written; the rest stay zero.
        put(blob, kEntryBytes * id, entry.data().data(), entry.size());
    }
    // Runs after the animations so that a given index wins over the one written above.
    for (const auto &[id, index] : definition_index) {
        blob[kArea - 2 + id] = index;
    }
    const uint32_t track = static_cast<uint32_t>(take(track_data.size(), 4));
    put(blob, 4, &track, 4);
    put(blob, track, track_data.data(), track_data.size());
    return blob;
}

FieldObjectPart spawning_part(uint8_t count, uint8_t start_frame) {
    FieldObjectPart part{};
    part.effect_count = count;
    part.placement_flags = FieldObjectPart::kLiteralCountBit;
    part.start_frame = start_frame;
    return part;
}

}  // namespace kesh::test
