// The slots' parameter curves: a start value, an end value and up to 127 segments that each run, over
// their length in frames, to a level in 32nds of the way between them. Curves and segments come from the
// disc and the field image, so every index is held against what the slot was given.
#include "game/src/overlays/field/actors/animation_slots.h"

#include "game/src/overlays/field/ui/text_windows.h"
#include "src/core/little_endian.h"
#include "src/core/random.h"

#include <algorithm>
#include <optional>

namespace {

// The three palette rows of a sequence are used in a ring, so the fourth segment blends from the
// first row again.
constexpr int kNibbleRows = 3;  // a palette sequence's rows, in nibbles 1..3
constexpr int kPaletteColours = 16;
constexpr uint16_t kChannelMask = 0x1F;
constexpr int kChannelShifts[] = {0, 5, 10};
constexpr uint16_t kMaskBit = 0x8000;
constexpr int32_t kRandomShift = 15;
constexpr int32_t kLevelShift = 5;  // levels are 32nds

// What the slot's curve and segment pointers were bound with. The pointers are kept beside the
// counts so that a slot whose pointers have since changed is recognised and not measured by old
// counts.
struct CurveBounds {
    const void *curves = nullptr;
    uint32_t curve_count = 0;
    const void *segments = nullptr;
    uint32_t segment_count = 0;
};

CurveBounds s_bounds[kFieldActorSlots];

// A curve decoded from its bytes. With segment_count at 0 it still has its start value, which is
// then its value at every frame.
struct Curve {
    uint8_t head;
    int16_t end_value;
    int16_t start_value;
    const uint8_t *segments;  // null: none the slot holds
    uint32_t segment_count;
};

// The slot's curve `index`, or nothing when the slot holds no such curve.
std::optional<Curve> read_curve(const FieldActorSlot &slot, int32_t index) {
    // The bounds are found by the slot's place in the global array, so callers must pass an
    // element of that array and not a copy.
    const ptrdiff_t at = &slot - g_field_actor_slots;
    if (at < 0 || at >= kFieldActorSlots || slot.curves == nullptr) {
        return std::nullopt;
    }
    const CurveBounds &b = s_bounds[at];
    // Pointers set on a slot without a matching field_bind_slot_curves call fail here, and the
    // curve then evaluates to 0.
    if (slot.curves != b.curves || index < 0 || static_cast<uint32_t>(index) >= b.curve_count) {
        return std::nullopt;
    }
    const uint8_t *c = static_cast<const uint8_t *>(slot.curves) + sizeof(FieldParameterCurve) * static_cast<size_t>(index);
    Curve curve{c[0], kesh::le::read_s16(c + 2), kesh::le::read_s16(c + 4), nullptr, 0};
    const uint32_t first = c[1];
    const uint32_t count = curve.head & FieldParameterCurve::kSegmentCountMask;
    // A curve whose segments would run past the bound area loses all of them, not just the excess,
    // and so holds its start value.
    if (slot.curve_segments != nullptr && slot.curve_segments == b.segments && first + count <= b.segment_count) {
        curve.segments = static_cast<const uint8_t *>(slot.curve_segments) + 2 * first;
        curve.segment_count = count;
    }
    return curve;
}

uint32_t segment_length(uint16_t segment) { return word_field(segment, FieldParameterCurve::kSegmentLengthMask); }
int32_t segment_level(uint16_t segment) {
    return static_cast<int32_t>(word_field(segment, FieldParameterCurve::kSegmentLevelMask));
}

// The segment the frame lies in: its index and its first frame; nothing past the last one.
struct SegmentAt {
    uint32_t index;
    int32_t start;
    uint32_t length;
};

// Adds up the lengths until one ends after the frame. With lengths 10 and 20, frame 9 lies in
// segment 0, frame 10 in segment 1, which starts at 10, and frame 30 in none. From frame 0 on, a
// segment of length 0 is stepped over.
std::optional<SegmentAt> segment_at(const Curve &curve, int32_t frame) {
    int32_t start = 0;
    for (uint32_t k = 0; k < curve.segment_count; ++k) {
        const uint32_t length = segment_length(kesh::le::read_u16(curve.segments + 2 * k));
        const int32_t end = start + static_cast<int32_t>(length);
        if (frame < end) {
            return SegmentAt{k, start, length};
        }
        start = end;
    }
    return std::nullopt;
}

int32_t track_frame(const FieldActorSlot &slot) {
    return slot.track_frames[std::clamp<int32_t>(g_field_track_index, 0, FieldActorSlot::kTracks - 1)];
}

}  // namespace

// Has to be called each time a slot gets new curve or segment pointers. A slot index out of range
// is ignored.
void field_bind_slot_curves(int32_t slot_index, const void *curves, uint32_t curve_count, const void *segments,
                            uint32_t segment_count) {
    if (slot_index >= 0 && slot_index < kFieldActorSlots) {
        s_bounds[slot_index] = {curves, curve_count, segments, segment_count};
    }
}

int32_t field_evaluate_parameter_track(FieldActorSlot *slot, int32_t curve_index) {
    return field_evaluate_parameter_track_at_time(slot, curve_index, track_frame(*slot));
}

// Each segment runs from the level before it to its own. With start 100, end 420 and segments of
// level 8 over 10 frames and level 16 over 20, frame 5 gives 100 + 0 + 40 = 140 and frame 20 gives
// 100 + 80 + 40 = 220. From frame 30 on the result is 100 again, not the last level, so a curve
// that must hold needs segments to the end of the animation.
int32_t field_evaluate_parameter_track_at_time(FieldActorSlot *slot, int32_t curve_index, int32_t frame) {
    const std::optional<Curve> curve = read_curve(*slot, curve_index);
    if (!curve) {
        return 0;
    }
    const std::optional<SegmentAt> at = segment_at(*curve, frame);
    if (!at) {
        return curve->start_value;  // no segments, or past the last one
    }
    const int32_t range = curve->end_value - curve->start_value;
    const int32_t previous_level =
        at->index == 0 ? 0 : segment_level(kesh::le::read_u16(curve->segments + 2 * (at->index - 1)));
    const int32_t level = segment_level(kesh::le::read_u16(curve->segments + 2 * at->index));
    // The base is rounded exactly as the end of the segment before it, so the value does not jump
    // where two segments meet.
    const int32_t base = (previous_level * range) >> kLevelShift;
    const int32_t delta = ((level * range) >> kLevelShift) - base;
    const int64_t into = static_cast<int64_t>(frame) - at->start;
    const auto step = at->length != 0 ? static_cast<int32_t>(into * delta / static_cast<int64_t>(at->length)) : 0;
    // A random curve scales its distance from the start value by a fresh draw on each call: a draw
    // of 16384 turns a distance of 80 into 40. While a text session is active the plain value is
    // returned and nothing is drawn.
    if ((curve->head & FieldParameterCurve::kRandomBit) != 0 && g_field_text_session_active == 0) {
        // The product passes 32 bits; the console kept its low word.
        const int64_t product = static_cast<int64_t>(kesh_native_rand()) * (base + step);
        return curve->start_value + (static_cast<int32_t>(static_cast<uint32_t>(product)) >> kRandomShift);
    }
    return curve->start_value + base + step;
}

void field_interpolate_palette_track(FieldActorSlot *slot, int32_t palette_sequence, const uint16_t *palette_table,
                                     uint16_t *output) {
    // The low nibble of the sequence picks the curve, which limits palette tracks to curves 0 to
    // 15. The curve serves only as a clock here, as its levels are not read.
    const std::optional<Curve> curve = read_curve(*slot, palette_sequence & 0xF);
    if (!curve || palette_table == nullptr) {
        return;
    }
    const int32_t frame = track_frame(*slot);
    const std::optional<SegmentAt> at = segment_at(*curve, frame);
    // Outside the segments the output is left as it is, so the colours blended last stay.
    if (!at || at->length == 0) {
        return;
    }
    // Segment 0 blends nibble 1 into 2, segment 1 nibble 2 into 3 and segment 2 nibble 3 into 1.
    // For the sequence 0x3210, segment 0 uses curve 0 and goes from palette row 1 to row 2.
    const uint32_t from_nibble = 1 + at->index % kNibbleRows;
    const uint32_t to_nibble = from_nibble % kNibbleRows + 1;
    const uint16_t *from = palette_table + kPaletteColours * ((palette_sequence >> (4 * from_nibble)) & 0xF);
    const uint16_t *to = palette_table + kPaletteColours * ((palette_sequence >> (4 * to_nibble)) & 0xF);
    const int32_t into = frame - at->start;
    for (int i = 0; i < kPaletteColours; ++i) {
        // The top bit is taken from the colour being left and is not blended.
        auto colour = static_cast<uint16_t>(from[i] & kMaskBit);
        for (int shift : kChannelShifts) {
            const int32_t a = (from[i] >> shift) & kChannelMask;
            const int32_t b = (to[i] >> shift) & kChannelMask;
            // Multiplied before it is divided to keep the fraction: from 10 to 20, 3 frames into
            // 8, gives 10 + 30 / 8 = 13.
            const int32_t v = a + (b - a) * into / static_cast<int32_t>(at->length);
            colour = static_cast<uint16_t>(colour | ((v & kChannelMask) << shift));
        }
        output[i] = colour;
    }
}

int32_t field_get_track_counter_modulo(FieldActorSlot *slot, int32_t divisor) {
    return divisor != 0 ? track_frame(*slot) % divisor : 0;
}
