// The effect records drawn as sprite strips: one sprite frame with its footprint shadow, a closed star of
// lines, a band to the previous record of a chain, and a jittering ribbon to the record's target.
#include "game/src/overlays/field/render/effect_strips.h"

#include "game/src/overlays/field/actors/animation_slots.h"
#include "game/src/overlays/field/actors/map_actors.h"
#include "game/src/overlays/field/actors/sprite_frames.h"
#include "game/src/overlays/field/actors/streamed_packages.h"
#include "game/src/overlays/field/render/effect_part_bits.h"
#include "game/src/overlays/field/render/effect_placement.h"
#include "game/src/overlays/field/render/effect_records.h"
#include "game/src/overlays/field/render/fade_prims.h"
#include "game/src/overlays/field/render/render_context.h"
#include "game/src/overlays/field/render/sprite_renderers.h"
#include "psrt/gpu.h"
#include "psrt/libgte.h"
#include "src/core/random.h"
#include "src/field/field_math.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

using namespace kesh::field_effects;

// These command codes are ORed with the semi-transparency bit in `set_color`; a textured quad so
// marked goes out as 0x2C | 0x02 = 0x2E.
constexpr uint8_t kLineF2 = 0x40;
constexpr uint8_t kPolyF4 = 0x28;
constexpr uint8_t kPolyFT4 = 0x2C;
constexpr uint8_t kSemiTransparentCode = 0x02;
constexpr uint32_t kEffectPage = 5;
constexpr int kBlendShiftToPage = 17;  // behavior_flags' blend bits 22-23 to the page word's bits 5-6
// The shift also brings neighbouring bits of `behavior_flags` down, so the mask must follow it.
// Blend mode 2 is 0x800000, which becomes 0x40 in the page word.
constexpr uint32_t kPageBlendMask = 0x60;

constexpr uint32_t kRecordTopEntryBit = 1u << 12;   // of the record's flags: drawn into entry 0
constexpr uint8_t kFacingMirroredBit = 0x80;        // of facing_or_reward_kind
constexpr uint32_t kRaisedBit = field_part_bits("track_flags", "sprite_raised");
constexpr uint32_t kSecondRowBit = field_part_bits("track_flags", "palette_track");
constexpr uint32_t kFootprintShadowBit = field_part_bits("effect_flags", "footprint_shadow");
constexpr uint32_t kPaletteModeMask = field_part_bits("placement_flags", "palette_mode");
constexpr uint32_t kBlendModeMask = field_part_bits("behavior_flags", "blend_mode");

// A sprite frame: a count byte, then pieces of nine bytes.
constexpr size_t kPieceBytes = 9;
enum PieceByte { kX, kY, kU, kV, kWidth, kHeight, kClutColumn, kFlags, kTilt };
// One flags byte is read two ways: a drawn piece keeps its texture source in the low two bits,
// while a hidden piece keeps a control code in the low four.
constexpr uint8_t kSourceMask = 0x03;
constexpr uint8_t kControlMask = 0x0F;
constexpr uint8_t kHiddenBit = 0x20;
constexpr uint8_t kMirrorUBit = 0x40;
constexpr uint8_t kMirrorVBit = 0x80;
constexpr uint8_t kFootprintControl = 2;
constexpr int32_t kRaisedRows = 112;

// The texture page word (before blending) and CLUT row of each texture source.
struct TextureSource {
    int32_t page;
    int32_t row;
};
// Indexed by the source bits. Entry 2 is a placeholder, because `texture_source` works that source
// out from the slot's owner instead.
constexpr TextureSource kFixedSources[4] = {{6, 490}, {7, 492}, {0, 0}, {9, 496}};
constexpr int32_t kOwnerSource = 2;
constexpr int32_t kOwnerPageBase = 13;
constexpr int32_t kOwnerPageHigh = 16;
constexpr int32_t kOwnerRowBase = 494;
constexpr int32_t kSharedPage = 5;
constexpr int32_t kSharedRow = 498;
constexpr int32_t kPixelModeShiftToPage = 7;
constexpr int32_t kFirstMonsterObject = 3;

constexpr uint32_t kPaletteColumn = 0;
constexpr uint32_t kPaletteSelector = 1;
constexpr uint32_t kPaletteMonsterSelector = 2;

constexpr int32_t kFanOuterRadius = 80;
// Also the size of the ribbon's joint array, so the clamp on the quad count and this limit must
// stay together.
constexpr int32_t kMostRibbonQuads = 20;
constexpr int kRibbonFrames = 12;
constexpr uint16_t kRibbonClut = 0x7B05;  // row 492, column 5
constexpr int32_t kRibbonPage = 7;

// The cast converts nothing: it relies on both structs having the same member layout, so a member
// moved in one must move in the other.
FieldActor *as_actor(FieldMotionRecord *e) { return reinterpret_cast<FieldActor *>(e); }

struct Point {
    int16_t x, y;
};

// Primitive vertices are 16 bits wide, so the projected coordinates are narrowed here and a value
// outside that range wraps.
Point screen_of(int32_t x, int32_t y, int32_t z) {
    const FieldScreenPoint p = field_screen_point(x, y, z);
    return {static_cast<int16_t>(p.x), static_cast<int16_t>(p.y)};
}

Point plus(Point p, int32_t dx, int32_t dy) { return {static_cast<int16_t>(p.x + dx), static_cast<int16_t>(p.y + dy)}; }

// What every strip starts with: its owner, its part matrix loaded, its colour and code bit, its entry.
struct Strip {
    FieldActorSlot *slot = nullptr;
    FieldObjectPart *part = nullptr;
    MATRIX matrix{};
    uint32_t color = 0;  // r, g, b and the semi-transparency bit of the command byte
    OT_TYPE *entry = nullptr;
};

// Common set-up of the four renderers. On a missing slot or part it returns false before the
// matrix, colour and entry are filled. The fan, trail and ribbon test both pointers themselves
// beforehand and so ignore the result; the sprite frames rely on it. It also leaves the part's
// rotation loaded in the GTE, which the fan's `ApplyRotMatrix` calls need.
bool begin(FieldMotionRecord *e, OT_TYPE *table, Strip &s) {
    s.slot = slot_of(*e);
    s.part = part_of(*e);
    if (s.slot == nullptr || s.part == nullptr) {
        return false;
    }
    field_build_effect_part_matrix(as_actor(e), s.part, &s.matrix, s.slot);
    SetRotMatrix(&s.matrix);
    FieldPrimitiveColor c{};
    field_resolve_effect_part_color(s.slot, as_actor(e), s.part, &c);
    // The code byte is the top byte of the colour word and is later ORed into the command byte, so
    // it is overwritten here: any other bit left in it would change the kind of primitive.
    c.code = (e->flags & kRecordSemitransparentBit) != 0 ? kSemiTransparentCode : 0;
    s.color = c.word;
    s.entry = &table[field_depth_entry(e->z)];
    return true;
}

// The primitive's colour and command byte: its code with the colour word's semi-transparency bit.
template <typename Primitive>
void set_color(Primitive *primitive, uint32_t color, uint8_t code) {
    primitive->r0 = static_cast<uint8_t>(color);
    primitive->g0 = static_cast<uint8_t>(color >> 8);
    primitive->b0 = static_cast<uint8_t>(color >> 16);
    // Writes the whole command byte, so it has to come after the library's `Set...` call, which
    // stores a code without the semi-transparency bit.
    primitive->code = static_cast<uint8_t>(code | color >> 24);
}

uint32_t blend_of(const FieldObjectPart &part) { return (part.behavior_flags >> kBlendShiftToPage) & kPageBlendMask; }

// Flat lines and quads carry no texture page word, so their blend mode has to come from a separate
// draw-mode primitive. The fan and the trail each link one last, into the same entry as their
// shapes. Textured quads put the blend bits in their own `tpage`.
uint8_t *draw_mode(const FieldObjectPart &part, uint8_t *cursor, OT_TYPE *entry) {
    auto *mode = reinterpret_cast<DR_TPAGE *>(cursor);
    SetDrawTPage(mode, 0, 0, static_cast<int>(kEffectPage | blend_of(part)));
    field_link_primitive(entry, mode);
    return cursor + sizeof(DR_TPAGE);
}

// Doesn't check for room; the caller has to reserve space for all its lines first.
uint8_t *flat_line(uint8_t *cursor, OT_TYPE *entry, uint32_t color, Point a, Point b) {
    auto *line = reinterpret_cast<LINE_F2 *>(cursor);
    SetLineF2(line);
    set_color(line, color, kLineF2);
    line->x0 = a.x, line->y0 = a.y;
    line->x1 = b.x, line->y1 = b.y;
    field_link_primitive(entry, line);
    return cursor + sizeof(LINE_F2);
}

// Where a frame's pieces may be read to: the end of the built-in track data or of the field image's blob.
const uint8_t *frame_end(const uint8_t *frame) {
    const FieldSpriteData builtin = field_builtin_sprite_data();
    if (builtin.start != nullptr && frame >= builtin.start && frame < builtin.end) {
        return builtin.end;
    }
    if (frame >= g_field_resource_blob && frame < g_field_resource_blob + kFieldResourceBlobBytes) {
        return g_field_resource_blob + kFieldResourceBlobBytes;
    }
    return nullptr;
}

TextureSource texture_source(const FieldActorSlot &slot, uint8_t flags) {
    const int32_t source = flags & kSourceMask;
    if (source != kOwnerSource) {
        return kFixedSources[source];
    }
    const int32_t owner = slot.owner_object_index;
    // Owners 0 and 1 have texture flags of their own, and all higher owners share entry 2. With
    // pixel mode 1, owner 1 gets page ((13 + 1) | 16) + 128 = 158 and row 496, while owner 5 gets
    // page 5 + 128 = 133 and row 498.
    const int32_t group = owner <= 1 ? owner : 2;
    const int32_t pixel_mode = (g_field_texture_slot_flags[group] & 3) << kPixelModeShiftToPage;
    if (owner <= 1) {
        return {((kOwnerPageBase + owner) | kOwnerPageHigh) + pixel_mode, kOwnerRowBase + 2 * owner};
    }
    return {kSharedPage + pixel_mode, kSharedRow};
}

// The piece's CLUT word. A part with palette mode 3 names no palette: its pieces take mode 0's word.
uint16_t piece_clut(const FieldActorSlot &slot, const FieldObjectPart &part, int32_t row, uint8_t column) {
    // A CLUT word is the row times 64 plus a column of 16 colours. The second-row bit wins over
    // every palette mode and takes column 0 of the next row.
    if ((part.track_flags & kSecondRowBit) != 0) {
        return static_cast<uint16_t>((row + 1) * 64);
    }
    const uint8_t s = part.palette_selector;
    switch (word_field(part.placement_flags, kPaletteModeMask)) {
    // Sixteen selectors fit the first row and higher ones move down a single row. For row 490,
    // selector 18 gives 491 * 64 + 2 = 31426.
    case kPaletteSelector: return static_cast<uint16_t>((row + (s >= 16 ? 1 : 0)) * 64 + (s & 15));
    case kPaletteMonsterSelector:
        // For lower object numbers this mode has no effect and the piece's own column is used
        // below.
        if (slot.owner_object_index >= kFirstMonsterObject) {
            return static_cast<uint16_t>(row * 64 + (s & 63));
        }
        break;
    default: break;
    }
    return static_cast<uint16_t>(row * 64 + (column & 63));
}

uint8_t *sprite_piece(FieldMotionRecord *e, const Strip &s, FieldScreenPoint origin, const uint8_t *piece,
                      uint8_t *cursor, OT_TYPE *entry) {
    auto *quad = reinterpret_cast<POLY_FT4 *>(cursor);
    SetPolyFT4(quad);
    set_color(quad, s.color, kPolyFT4);
    const int32_t width = piece[kWidth];
    const int32_t height = piece[kHeight];
    // Overwritten by each drawn piece, so after a frame the record holds the height of the last
    // one drawn.
    e->sprite_height_minus_one = static_cast<uint8_t>(height - 1);
    const bool facing_mirrored = (e->facing_or_reward_kind & kFacingMirroredBit) != 0;
    const int32_t px = static_cast<int8_t>(piece[kX]);
    const int32_t py = static_cast<int8_t>(piece[kY]);
    // Mirrors the piece's span about the record's origin, not just its texture. A piece at -8 with
    // width 24 covers -8 to 16; mirrored it starts at -(24 - 8) = -16 and covers -16 to 8.
    const int32_t x = facing_mirrored ? -(width + px) : px;
    const int32_t y = (s.part->track_flags & kRaisedBit) != 0 ? py - kRaisedRows : py;
    field_project_effect_sprite_quad(as_actor(e), origin, quad, width - 1, height - 1, x, y, piece, &s.matrix);
    const uint8_t flags = piece[kFlags];
    uint8_t u0 = piece[kU];
    // Texture coordinates name the last texel, not the one after it. With u 240 and width 16 this
    // is 255; without the -1 it would wrap to 0.
    uint8_t u1 = static_cast<uint8_t>(piece[kU] + width - 1);
    uint8_t v0 = piece[kV];
    uint8_t v1 = static_cast<uint8_t>(piece[kV] + height - 1);
    // The facing and the piece's own mirror bit cancel out: the texture is flipped only when
    // exactly one of them is set.
    if (facing_mirrored != ((flags & kMirrorUBit) != 0)) {
        std::swap(u0, u1);
    }
    if ((flags & kMirrorVBit) != 0) {
        std::swap(v0, v1);
    }
    // Corners go top left, top right, bottom left, bottom right, the order in which the GPU splits
    // a quad into two triangles.
    quad->u0 = u0, quad->v0 = v0;
    quad->u1 = u1, quad->v1 = v0;
    quad->u2 = u0, quad->v2 = v1;
    quad->u3 = u1, quad->v3 = v1;
    const TextureSource source = texture_source(*s.slot, flags);
    quad->tpage = static_cast<uint16_t>(source.page | blend_of(*s.part));
    quad->clut = piece_clut(*s.slot, *s.part, source.row, piece[kClutColumn]);
    field_link_primitive(entry, quad);
    return cursor + sizeof(POLY_FT4);
}

void footprint_points(const FieldObjectPart &part, const uint8_t *piece, Vec2s out[4]) {
    // The four corners are packed in the piece's bytes as signed (x, y) pairs. Byte 7 is skipped
    // because it holds the flags that marked the piece as a footprint.
    static constexpr int kBytes[4][2] = {{0, 1}, {2, 3}, {4, 5}, {6, 8}};
    for (int i = 0; i < 4; ++i) {
        // A scale of 64 leaves the size as it is: -10 at scale 96 becomes -960 >> 6 = -15.
        out[i].x = static_cast<int16_t>((static_cast<int8_t>(piece[kBytes[i][0]]) * part.scale_xz) >> 6);
        out[i].y = static_cast<int16_t>((static_cast<int8_t>(piece[kBytes[i][1]]) * part.scale_y) >> 6);
    }
}

}  // namespace

uint8_t *field_render_effect_sprite_frames(FieldMotionRecord *record, uint8_t *cursor, OT_TYPE *ordering_table,
                                           const uint8_t *frame) {
    const uint8_t *end = frame != nullptr ? frame_end(frame) : nullptr;
    Strip s;
    // The null test comes first, so `begin` doesn't touch the GTE for a frame that can't be read.
    if (end == nullptr || !begin(record, ordering_table, s)) {
        return cursor;
    }
    const FieldScreenPoint origin = field_screen_point(record->x, record->y, record->z);
    OT_TYPE *entry = (record->flags & kRecordTopEntryBit) != 0 ? &ordering_table[0] : s.entry;
    // Only the pieces the data holds are read.
    const size_t count = std::min<size_t>(frame[0], static_cast<size_t>(end - frame - 1) / kPieceBytes);
    bool footprint = false;
    Vec2s points[4]{};
    for (size_t i = 0; i < count; ++i) {
        const uint8_t *piece = frame + 1 + i * kPieceBytes;
        const uint8_t flags = piece[kFlags];
        if ((flags & kHiddenBit) != 0) {
            // Hidden pieces are never drawn, but one with the footprint code supplies the shadow's
            // corners if the part wants a shadow. When a frame has several, the last one counts.
            if ((flags & kControlMask) == kFootprintControl && (s.part->effect_flags & kFootprintShadowBit) != 0) {
                footprint_points(*s.part, piece, points);
                footprint = true;
            }
            continue;
        }
        if (!field_primitive_fits(cursor, sizeof(POLY_FT4))) {
            // Goes on rather than stopping, so a footprint piece further along is still found when
            // the buffer has no room for more quads.
            continue;
        }
        cursor = sprite_piece(record, s, origin, piece, cursor, entry);
    }
    return footprint ? field_render_actor_ground_shadow(as_actor(record), cursor, ordering_table, points) : cursor;
}

uint8_t *field_render_effect_radial_fan(FieldMotionRecord *record, uint8_t *cursor, OT_TYPE *ordering_table) {
    // At least one point avoids a division by zero below; the field is a byte, so at most 255
    // points go into the array of 256.
    const int32_t n = std::max<int32_t>(record->animation_active, 1);
    // Room for the whole shape is checked before anything is linked, so the star is drawn complete
    // or not at all.
    if (slot_of(*record) == nullptr || part_of(*record) == nullptr ||
        !field_primitive_fits(cursor, n * sizeof(LINE_F2) + sizeof(DR_TPAGE))) {
        return cursor;
    }
    Strip s;
    begin(record, ordering_table, s);
    const Point o = screen_of(record->x, record->y, record->z);
    // Five sixteenths of `linked_part` + 1: 63 gives 320 >> 4 = 20, and 255 would give 80, the
    // same as the outer radius.
    const int32_t inner = (s.part->linked_part * 5 + 5) >> 4;
    std::array<Point, 256> points{};
    for (int32_t k = 0; k < n; ++k) {
        // A full turn is 4096. Even points lie on the outer radius and odd ones on the inner, so
        // 10 points make a five-pointed star, with point 3 at 12288 / 10 = 1228.
        const int32_t a = static_cast<int32_t>(4096u * static_cast<uint32_t>(k) / static_cast<uint32_t>(n));
        const int32_t radius = (k & 1) == 0 ? kFanOuterRadius : inner;
        const SVECTOR v{static_cast<int16_t>((radius * rsin(a)) >> 12), 0, static_cast<int16_t>((radius * rcos(a)) >> 12), 0};
        VECTOR r{};
        ApplyRotMatrix(&v, &r);
        // The rotated offset is added straight to the screen position, so the star's size doesn't
        // change with depth.
        points[k] = plus(o, r.vx, r.vy);
    }
    for (int32_t k = 0; k < n; ++k) {
        // The last line returns to point 0, which closes the outline.
        cursor = flat_line(cursor, s.entry, s.color, points[k], points[k + 1 < n ? k + 1 : 0]);
    }
    return draw_mode(*s.part, cursor, s.entry);
}

uint8_t *field_render_effect_trail(FieldMotionRecord *record, uint8_t *cursor, OT_TYPE *ordering_table) {
    const uint8_t p = record->previous_effect_index;
    // The index is tested before it is used. A previous record that is only hidden still serves as
    // the band's other end; a free one doesn't.
    if (p == kFieldNoEffect || g_field_effect_records[p].state == kFieldEffectFree ||
        slot_of(*record) == nullptr || part_of(*record) == nullptr ||
        !field_primitive_fits(cursor, sizeof(POLY_F4) + sizeof(DR_TPAGE))) {
        return cursor;
    }
    Strip s;
    begin(record, ordering_table, s);
    const FieldMotionRecord &b = g_field_effect_records[p];
    const Point pa = screen_of(record->x, record->y, record->z);
    const Point pb = screen_of(b.x, b.y, b.z);
    // The low 16 bits of the work words are taken as a signed offset from the record's centre to
    // the band's edge. Each end uses its own record's offset, so the band can change width along
    // the chain. A centre at (100, 50) with offset (0, 4) gives edges at (100, 46) and (100, 54).
    const int16_t ax = static_cast<int16_t>(record->work_x), ay = static_cast<int16_t>(record->work_y);
    const int16_t bx = static_cast<int16_t>(b.work_x), by = static_cast<int16_t>(b.work_y);
    auto *band = reinterpret_cast<POLY_F4 *>(cursor);
    SetPolyF4(band);
    set_color(band, s.color, kPolyF4);
    const Point c[4] = {plus(pa, -ax, -ay), plus(pb, -bx, -by), plus(pa, ax, ay), plus(pb, bx, by)};
    band->x0 = c[0].x, band->y0 = c[0].y;
    band->x1 = c[1].x, band->y1 = c[1].y;
    band->x2 = c[2].x, band->y2 = c[2].y;
    band->x3 = c[3].x, band->y3 = c[3].y;
    field_link_primitive(s.entry, band);
    return draw_mode(*s.part, cursor + sizeof(POLY_F4), s.entry);
}

void field_ribbon_frame_uv(uint32_t frame, uint16_t uv[4]) {
    const uint8_t f = g_field_ribbon_frame_flags[frame % kRibbonFrames];
    // Works on a copy, so the mirroring below leaves the shared corner table unchanged.
    std::memcpy(uv, g_field_ribbon_uv_corners[f & 1], 4 * sizeof(uint16_t));
    // Exchanges just the masked byte of two corner words: u is the low byte and v the high one.
    // Mask 0x00FF turns 0x1020 and 0x1830 into 0x1030 and 0x1820.
    const auto swap_bytes = [&](int a, int b, uint16_t mask) {
        const uint16_t ka = uv[a] & mask, kb = uv[b] & mask;
        uv[a] = static_cast<uint16_t>((uv[a] & ~mask) | kb);
        uv[b] = static_cast<uint16_t>((uv[b] & ~mask) | ka);
    };
    // Mirroring u swaps the corners within each row (0 with 1, 2 with 3); mirroring v swaps the
    // rows (0 with 2, 1 with 3).
    if ((f & 0x80) != 0) {
        swap_bytes(0, 1, 0x00FF), swap_bytes(2, 3, 0x00FF);
    }
    if ((f & 0x40) != 0) {
        swap_bytes(0, 2, 0xFF00), swap_bytes(1, 3, 0xFF00);
    }
}

uint8_t *field_render_effect_ribbon(FieldMotionRecord *record, uint8_t *cursor, OT_TYPE *ordering_table) {
    // The lower bound keeps the divisions by `n` valid and the upper one keeps the joint index
    // inside its array.
    const int32_t n = std::clamp<int32_t>(record->animation_active, 1, kMostRibbonQuads);
    if (slot_of(*record) == nullptr || part_of(*record) == nullptr ||
        !field_primitive_fits(cursor, n * sizeof(POLY_FT4))) {
        return cursor;
    }
    Strip s;
    begin(record, ordering_table, s);
    FieldObjectPart &part = *s.part;
    // The cast to unsigned keeps the remainder between 0 and 11 even for a negative age.
    const uint8_t f = g_field_ribbon_frame_flags[static_cast<uint16_t>(record->age) % kRibbonFrames];
    uint16_t uv[4];
    field_ribbon_frame_uv(static_cast<uint16_t>(record->age), uv);
    const int32_t step = static_cast<int32_t>(2048u / static_cast<uint32_t>(n));
    VECTOR t{record->x, record->y, record->z, 0};
    // `t` goes in as the record's own position and is then used as the ribbon's far end.
    field_resolve_effect_position(record, &part, &t);
    const VECTOR p{record->x, record->y, record->z, 0};
    const VECTOR mid{(p.vx + t.vx) >> 1, t.vy, (p.vz + t.vz) >> 1, 0};
    // x and z run through the cosine about the midpoint, while y runs linearly from the start to
    // the target, which is why its middle is the target's y and its span is not halved.
    const VECTOR half{(t.vx - p.vx) >> 1, p.vy - t.vy, (t.vz - p.vz) >> 1, 0};
    // The numbers of the game's sequence, in their order: each joint's y and z angles, the arc, its sign.
    std::array<MATRIX, kMostRibbonQuads> joints{};
    for (int32_t k = 0; k < n - 1; ++k) {
        // Both numbers are drawn even if the jitter is zero, so a drawn ribbon takes 2 * (n - 1) +
        // 2 numbers whatever its part's flags, 16 for 8 quads. Skipping or reordering a draw would
        // change every later random result.
        const int32_t y_angle = kesh_native_rand() >> 3;
        const int32_t z_angle = kesh_native_rand() >> 4;
        const SVECTOR angles{0, static_cast<int16_t>(y_angle), static_cast<int16_t>(z_angle), 0};
        RotMatrix_gte(&angles, &joints[k]);
    }
    const bool jitter = (part.behavior_flags & kScaleTrackedBit) != 0;
    // The top four bits of `behavior_flags` give the jitter length in steps of 256, so 3 gives
    // 768. Each joint's random matrix later turns this one vector its own way.
    const SVECTOR j{0, static_cast<int16_t>(jitter ? (part.behavior_flags >> 20) & 0xF00 : 0), 0, 0};
    const int32_t a = word_field(part.track_flags, kRotationModeMask) != 0
                          ? static_cast<int32_t>(word_field(part.track_flags, kRotationTrackMask)) * 1024
                          : 0;
    // Scales the arc's height by a random fraction: with `a` at 2048, a draw of 16384 gives 1024.
    // The 64-bit product can't overflow before the shift.
    int32_t arc = static_cast<int32_t>((static_cast<int64_t>(kesh_native_rand()) * a) >> 15);
    if ((kesh_native_rand() & 1) != 0) {
        arc = -arc;
    }
    // One angle taken from end to end sets the width direction of all the quads. For a target
    // straight along x, theta is 1024, so the cosine is 0 and the whole width falls on screen y.
    const int32_t theta = ratan2(t.vx - p.vx, ((t.vz - p.vz) >> 1) + (p.vy - t.vy));
    const int32_t wide = (f & 1) != 0 ? 2 : 1;
    const int32_t wx = ((part.scale_y * rcos(theta)) >> 12) * wide;
    const int32_t wy = ((part.scale_y * rsin(theta)) >> 12) * wide;
    Point from = screen_of(p.vx, p.vy, p.vz);
    // Draws one segment and moves `from` and `cursor` on. Neighbouring quads share the same edge
    // because the width offset is constant, and each segment shows the full texture frame.
    const auto quad = [&](Point to) {
        auto *q = reinterpret_cast<POLY_FT4 *>(cursor);
        SetPolyFT4(q);
        set_color(q, s.color, kPolyFT4);
        const Point c[4] = {plus(from, -wx, -wy), plus(from, wx, wy), plus(to, -wx, -wy), plus(to, wx, wy)};
        q->x0 = c[0].x, q->y0 = c[0].y, q->u0 = uv[0] & 0xFF, q->v0 = uv[0] >> 8;
        q->x1 = c[1].x, q->y1 = c[1].y, q->u1 = uv[1] & 0xFF, q->v1 = uv[1] >> 8;
        q->x2 = c[2].x, q->y2 = c[2].y, q->u2 = uv[2] & 0xFF, q->v2 = uv[2] >> 8;
        q->x3 = c[3].x, q->y3 = c[3].y, q->u3 = uv[3] & 0xFF, q->v3 = uv[3] >> 8;
        q->clut = kRibbonClut;
        q->tpage = static_cast<uint16_t>(kRibbonPage | blend_of(part));
        field_link_primitive(s.entry, q);
        cursor += sizeof(POLY_FT4);
        from = to;
    };
    for (int32_t k = 0; k < n - 1; ++k) {
        const int32_t jn = n - 1 - k;
        // `jn` counts down, so the angle falls from just under half a turn, near the record,
        // towards 0 at the target. With 4 quads and x from 0 to 100 the joints lie near 15, 50 and
        // 85, and y has 3/4, 1/2 and 1/4 of its span left.
        const int32_t g = step * jn;
        VECTOR w{};
        ApplyMatrix(&joints[k], &j, &w);
        const int32_t x = mid.vx + static_cast<int32_t>((int64_t{half.vx} * rcos(g)) >> 12) + w.vx;
        const int32_t z = mid.vz + static_cast<int32_t>((int64_t{half.vz} * rcos(g)) >> 12) + w.vz;
        int32_t y = mid.vy + static_cast<int32_t>(int64_t{half.vy} * jn / n) + w.vy;
        if (arc != 0) {
            // The sine is zero at both ends and largest halfway, so the arc bends the ribbon
            // without moving its ends.
            y -= (arc * rsin(g)) >> 12;
        }
        quad(screen_of(x, y, z));
    }
    // The last quad goes to the exact target with no jitter, bringing the total to the `n` quads
    // reserved. With `n` at 1 it is the only one, a straight strip.
    quad(screen_of(t.vx, t.vy, t.vz));
    return cursor;
}
