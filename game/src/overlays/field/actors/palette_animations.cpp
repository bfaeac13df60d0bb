// The palette animations' colours: cycles rotated into a double buffer, rows and blocks of CLUTs taken from
// the map's colours, and blends of two blocks mixed into a double buffer; each queued as an upload to the
// CLUT rows from video-memory row 472 on.
#include <algorithm>
#include <cstring>

#include "game/src/overlays/field/actors/scene_animation_steps.h"

namespace {

constexpr int16_t kClutRow = 472;
constexpr uint16_t kSemiTransparentBit = 0x8000;

// The map's colours: the palette entries and how many of them are the map's own, the animations' frames
// after them.
struct MapColours {
    const uint16_t *start;
    uint32_t count;
    uint32_t own;

    // The `n` colours from `at`, or null when they are not all the map's.
    const uint16_t *take(uint64_t at, uint64_t n) const {
        return start != nullptr && at + n <= count ? start + at : nullptr;
    }
};

MapColours map_colours() {
    const FieldScene *scene = field_scene();
    const FieldMapObject *map = scene != nullptr ? scene->header : nullptr;
    if (map == nullptr) return {};
    return {map->image, map->image_size, map->pixel_count};
}

struct Slot {
    bool full;     // 256-colour rows
    uint32_t s;    // clut_slot
    uint32_t row;  // colours a row
    int16_t x;     // of colour 0 of the slot
    int16_t y;
    uint64_t first;  // the slot's colour 0 in the map's colours
};

Slot slot_of(const FieldAnimDef *def) {
    const bool full = def->palette.clut_mode != 0;
    const uint32_t s = def->palette.clut_slot;
    if (full) return {true, s, 256, 0, static_cast<int16_t>(kClutRow + s), uint64_t{256} * s};
    return {false, s, 16, static_cast<int16_t>(16 * (s & 15)), static_cast<int16_t>(kClutRow + s / 16), uint64_t{16} * s};
}

void queue(FieldAnim *anim, RECT rect, const uint16_t *data) {
    anim->upload.rect = rect;
    anim->upload.data = data;
    field_queue_vram_upload(&anim->upload);
}

// The half of the double buffer the next colours go to: the other one than last time.
uint16_t *next_half(FieldAnim *anim, uint32_t half_colours) {
    anim->flags.control ^= FieldAnimFlags::kSecondHalfBit;
    return anim->scratch_colours() + (anim->flags.control & FieldAnimFlags::kSecondHalfBit ? half_colours : 0);
}

void prepare_cycle(FieldAnim *anim, const MapColours &colours) {
    const FieldAnimDef *def = anim->def;
    const Slot slot = slot_of(def);
    const uint32_t length = def->palette.length, frames = def->flags.last_frame + 1u;
    const uint32_t n = frames * length;
    const uint32_t state = anim->flags.state;
    const uint32_t w = state == 0 ? 0 : (def->palette.reverse ? (frames - state) * length : state * length);
    const uint16_t *source = colours.take(slot.first + def->palette.clut_offset, n);
    // Each half holds one row of the slot's colours.
    if (source == nullptr || n == 0 || n > slot.row || w > n || frames > slot.row) return;
    uint16_t *half = next_half(anim, slot.row);
    std::memcpy(half, source + w, (n - w) * sizeof *half);
    std::memcpy(half + (n - w), source, w * sizeof *half);
    const int16_t x = static_cast<int16_t>(slot.full ? def->palette.clut_offset : def->palette.clut_offset + slot.x);
    queue(anim, {x, slot.y, static_cast<int16_t>(frames), 1}, half);
}

void prepare_row(FieldAnim *anim, const MapColours &colours) {
    const FieldAnimDef *def = anim->def;
    const Slot slot = slot_of(def);
    const uint32_t length = def->palette.length, state = anim->flags.state;
    const uint32_t offset = def->palette.clut_offset;
    const uint64_t at = state == 0 ? slot.first + (slot.full ? offset : offset & 14)
                                   : uint64_t{colours.own} + def->palette.pixel_offset + uint64_t{state - 1} * length;
    const uint16_t *data = colours.take(at, length);
    if (data == nullptr || length == 0) return;
    const int16_t x = static_cast<int16_t>(slot.full ? offset : offset + slot.x);
    queue(anim, {x, slot.y, static_cast<int16_t>(length), 1}, data);
}

// A block of `length` rows of the slot: its rectangle and where frame `state` takes its colours.
struct Block {
    RECT rect;
    uint32_t colours;  // width × height
};

Block block_of(const FieldAnimDef *def) {
    const Slot slot = slot_of(def);
    const uint32_t length = def->palette.length;
    if (slot.full) return {{0, slot.y, 256, static_cast<int16_t>(length)}, 256 * length};
    const uint32_t width = length > 16 ? 256 : 16 * length, height = (length + 15) / 16;
    return {{slot.x, slot.y, static_cast<int16_t>(width), static_cast<int16_t>(height)}, width * height};
}

const uint16_t *block_colours(const FieldAnimDef *def, const MapColours &colours, uint32_t state, uint32_t n) {
    const Slot slot = slot_of(def);
    const uint64_t at = state == 0 ? slot.first : uint64_t{colours.own} + uint64_t{state - 1} * def->palette.length * slot.row;
    return colours.take(at, n);
}

void prepare_block(FieldAnim *anim, const MapColours &colours) {
    const Block block = block_of(anim->def);
    const uint16_t *data = block_colours(anim->def, colours, anim->flags.state, block.colours);
    if (data != nullptr && block.colours != 0) queue(anim, block.rect, data);
}

// The keyframe after the current one in the animation's direction.
int32_t next_keyframe(const FieldAnim *anim) {
    const int32_t k = anim->flags.keyframe, last = anim->def->flags.last_frame;
    const uint8_t c = anim->flags.control;
    if ((c & FieldAnimFlags::kPingPongBit) && (c & FieldAnimFlags::kBackwardBit)) return k > 0 ? k - 1 : std::min(1, last);
    if (k < last) return k + 1;
    return (c & FieldAnimFlags::kPingPongBit) ? std::max(k - 1, 0) : 0;
}

uint16_t mix(uint16_t a, uint16_t b, int32_t remaining, int32_t duration) {
    if (a == b) return a;
    uint16_t out = (a | b) & kSemiTransparentBit;
    for (int32_t shift = 0; shift < 15; shift += 5) {
        const int32_t ca = a >> shift & 31, cb = b >> shift & 31;
        out |= static_cast<uint16_t>((remaining * ca + (duration - remaining) * cb) / duration << shift);
    }
    return out;
}

void prepare_blend(FieldAnim *anim, const MapColours &colours) {
    const FieldAnimDef *def = anim->def;
    const Block block = block_of(def);
    const uint32_t half_colours = slot_of(def).row * def->palette.length;
    const uint16_t *a = block_colours(def, colours, anim->flags.state, block.colours);
    const uint16_t *b = block_colours(def, colours, field_animation_frame_of(def, next_keyframe(anim)), block.colours);
    // A block wider than the rows the record holds is not mixed.
    if (a == nullptr || b == nullptr || block.colours == 0 || block.colours > half_colours) return;
    const int32_t duration = std::max(field_animation_span(def, anim->flags.keyframe).duration, 1);
    const int32_t remaining = std::min<int32_t>(anim->timer, duration);
    uint16_t *half = next_half(anim, half_colours);
    for (uint32_t i = 0; i < block.colours; ++i) half[i] = mix(a[i], b[i], remaining, duration);
    queue(anim, block.rect, half);
}

}  // namespace

void field_prepare_palette_upload(FieldAnim *anim) {
    anim->flags.control &= static_cast<uint8_t>(~FieldAnimFlags::kUploadBit);
    const MapColours colours = map_colours();
    switch (anim->def->flags.kind()) {
    case FIELD_PALETTE_ANIM_CYCLE: prepare_cycle(anim, colours); break;
    case FIELD_PALETTE_ANIM_CLUT_ROW: prepare_row(anim, colours); break;
    case FIELD_PALETTE_ANIM_CLUT_BLOCK: prepare_block(anim, colours); break;
    case FIELD_PALETTE_ANIM_BLEND: prepare_blend(anim, colours); break;
    default: break;
    }
}
