// The sprite-frame renderers: a frame's drawn pieces become textured quads, its control pieces the object's
// contact quads, bounds and footprint, and its trigger pieces are handed to the triggers.
#include "game/src/overlays/field/render/sprite_renderers.h"

#include "game/src/main/game_diagnostic.h"
#include "game/src/overlays/field/actors/map_actors.h"
#include "game/src/overlays/field/actors/resource_entries.h"
#include "game/src/overlays/field/actors/sprite_frames.h"
#include "game/src/overlays/field/render/effect_part_bits.h"
#include "game/src/overlays/field/render/effect_placement.h"
#include "game/src/overlays/field/render/fade_prims.h"
#include "game/src/overlays/field/render/sprite_triggers.h"
#include "game/src/overlays/field/runtime/field_runtime.h"
#include "game/src/overlays/field/word_fields.h"
#include "psrt/gpu.h"
#include "psrt/libgte.h"
#include "src/field/field_math.h"
#include "src/gpu/draw_hooks.h"

#include <cstdlib>
#include <cstring>

namespace {

using namespace kesh::field_effects;

// The masks are asked for by member and field name at compile time, so the bit positions are not
// repeated here. word_field takes such a mask and yields the field's value, which is compared with
// the modes below.
constexpr uint32_t kQuarterTurnXBit = field_part_bits("track_flags", "quarter_turn_x");
constexpr uint32_t kScreenPlaneBit = field_part_bits("track_flags", "screen_plane");
constexpr uint32_t kRotationAxisMask = field_part_bits("track_flags", "rotation_axis");
constexpr uint32_t kScaleModeMask = field_part_bits("behavior_flags", "scale_mode");
constexpr uint32_t kBlendMask = field_part_bits("behavior_flags", "blend_mode");
constexpr uint8_t kNarrowXzBit = static_cast<uint8_t>(field_part_bits("scale_extent_flags", "footprint_narrows_xz"));
constexpr uint8_t kNarrowYBit = static_cast<uint8_t>(field_part_bits("scale_extent_flags", "footprint_narrows_y"));
constexpr uint32_t kFootprintShadowBit = field_part_bits("effect_flags", "footprint_shadow");
constexpr uint32_t kStretchBit = field_part_bits("placement_flags", "stretch_to_source");
constexpr uint32_t kAimBit = field_part_bits("placement_flags", "aim_at_source");
constexpr uint32_t kPaletteModeMask = field_part_bits("placement_flags", "palette_mode");
constexpr uint8_t kRedCurveBit = static_cast<uint8_t>(field_part_bits("color_track_flags", "red_curve"));
constexpr uint8_t kGreenCurveBit = static_cast<uint8_t>(field_part_bits("color_track_flags", "green_curve"));
constexpr uint8_t kBlueCurveBit = static_cast<uint8_t>(field_part_bits("color_track_flags", "blue_curve"));
constexpr uint16_t kMirrorTurnsBit = static_cast<uint16_t>(field_part_bits("motion_flags", "mirror_turns"));
constexpr uint16_t kCenterBit = static_cast<uint16_t>(field_part_bits("motion_flags", "center_on_footprint"));

// Rotation modes and axes of a part.
constexpr uint32_t FIELD_PART_ROTATION_TRACK = 1;
constexpr uint32_t FIELD_PART_ROTATION_HEADING = 2;
constexpr uint32_t FIELD_PART_ROTATION_SPIN = 3;
constexpr uint32_t FIELD_ROTATION_AXIS_X = 0;
constexpr uint32_t FIELD_ROTATION_AXIS_Y = 1;
constexpr uint32_t FIELD_ROTATION_AXIS_Z = 2;
// The rotation switch reaches this through its default case: the same angle is applied about Z,
// then Y, then X.
constexpr uint32_t FIELD_ROTATION_AXIS_ALL = 3;
// Scale modes of the scale track.
constexpr uint32_t FIELD_PART_SCALE_Z = 0;
constexpr uint32_t FIELD_PART_SCALE_X = 1;
// The two-bit field's remaining value has no name here; it scales X and Z by two separate tracks.
constexpr uint32_t FIELD_PART_SCALE_UNIFORM = 2;

// 1.0 in the matrices' fixed point. Angles use the same number for a full turn, so 1024 is a
// quarter turn.
constexpr int32_t kOne = 4096;

// A frame's pieces.
constexpr uint8_t kPieceControlBit = 0x20;
constexpr uint8_t kPieceMirrorUBit = 0x40;
constexpr uint8_t kPieceMirrorVBit = 0x80;
constexpr uint8_t kPiecePageMask = 0x03;
constexpr uint8_t kPieceKindMask = 0x0F;
// Keeps the control bit and the kind and ignores the mirror bits, so a footprint is recognised
// whichever way it is flagged.
constexpr uint8_t kFootprintTestMask = 0x2F;
constexpr uint8_t kFootprintTest = kPieceControlBit | FIELD_FRAME_PIECE_FOOTPRINT;
constexpr uint8_t kLowerHalfPage = 2;
constexpr uint8_t kLowerHalfV = 0x80;
// Piece sizes in bytes. An 8-bit frame has one size for all pieces; in a 16-bit frame the control
// bit in the flags decides between 11 and 17.
constexpr int kPiece8Bytes = 9;
constexpr int kDrawn16Bytes = 11;
constexpr int kControl16Bytes = 17;
// The flags sit at byte 7 in both layouts, which is why the point tables further down step over
// index 7.
constexpr int kFlagsAt = 7;
constexpr uint8_t kSpriteCode = 0x2C;
constexpr uint8_t kSemiTransparentCode = 0x02;

// Palette rows and columns.
constexpr int32_t kStandardRow = 500;
constexpr int32_t kSharedRow = 490;
constexpr int32_t kSharedRowResource = 8;  // the resource entry whose pieces take row 490
constexpr int32_t kSelectorOwnerRow = 494;
constexpr int32_t kSelectorSharedRow = 498;
constexpr int32_t kGroupRow = 495;
constexpr int32_t kGroupColumn = 16;
constexpr int32_t kPetrifiedColumn = 9;
constexpr int32_t kLowerHalfColumns = 12;
constexpr uint8_t kSemiColumn = 11;
// Compared with the column as the piece stores it, before the 12 columns of the lower half are
// added.
constexpr uint8_t kLowerHalfSemiColumn = 1;
constexpr uint8_t kShieldColumn = 2;

constexpr uint32_t kPaletteStandard = 0;
constexpr uint32_t kPaletteSelector = 1;
constexpr uint32_t kPaletteSelectorForMonsters = 2;
constexpr uint32_t kFirstMonsterObject = 3;

// What a frame's data may be read to: the end of the resource entry or built-in data that holds it.
const uint8_t *frame_end(const uint8_t *frame) {
    for (const FieldResourceEntry &entry : g_field_resource_entries) {
        // An entry without data has a null start and is skipped; the end is exclusive.
        if (entry.start != nullptr && frame >= entry.start && frame < entry.end) {
            return entry.end;
        }
    }
    const FieldSpriteData builtin = field_builtin_sprite_data();
    if (builtin.start != nullptr && frame >= builtin.start && frame < builtin.end) {
        return builtin.end;
    }
    // The frame lies in no known data. render_frame then stops before it reads even the piece
    // count.
    return nullptr;
}

// The frame of the last report, so that many bad records in one frame leave a single diagnostic.
int32_t s_bounds_fault_frame = -1;

void note_frame_outside(const FieldActor &record) {
    if (s_bounds_fault_frame != g_frame_counter) {
        s_bounds_fault_frame = g_frame_counter;
        record_game_diagnostic(FIELD_DIAG_STATUS, FIELD_DIAG_FRAME_BOUNDS, record.resource_index, 0);
    }
}

// The member names an effect record gives the actor's members it shares.
int16_t heading_of(const FieldActor &e) { return e.unused_12; }
int16_t pitch_of(const FieldActor &e) { return e.unused_14; }
// The byte counts 256 steps to a turn; the matrix builder multiplies by 16, so 64 becomes 1024, a
// quarter turn.
uint8_t rotation_y_of(const FieldActor &e) { return e.running; }
// Read as a signed 16-bit number, so a stored 0xFFFF is an age of -1.
int32_t age_of(const FieldActor &e) { return static_cast<int16_t>(e.script_offset); }
bool is_mirrored(const FieldActor &e) { return (e.animation & FieldActor::kMirroredBit) != 0; }

// Null when the record names no valid slot; whoever uses the result has to test it.
FieldActorSlot *slot_for(const FieldActor &e) {
    return e.owner_slot < kFieldActorSlots ? &g_field_actor_slots[e.owner_slot] : nullptr;
}

// The object the record shows; an index past the objects writes into a scratch state nobody reads.
FieldObjectState s_no_object;
FieldObjectState &shown_object(const FieldActor &e) {
    if (e.object_index < kFieldActors) {
        return g_field_object_states[e.object_index];
    }
    // Cleared on every use, so nothing written for one such record is read back for the next.
    s_no_object = FieldObjectState{};
    return s_no_object;
}

// The track number wraps at 16, which lets callers pass c + 1 or c + 2 unmasked: 15 + 1 reads
// track 0. Without a slot a curve is 0.
int32_t curve(FieldActorSlot *slot, uint32_t c, int32_t age) {
    return slot != nullptr ? field_evaluate_parameter_track_at_time(slot, static_cast<int32_t>(c & 15), age) : 0;
}

// Turns by whichever rotation matrix was last loaded with SetRotMatrix, so callers must load
// theirs first. The inputs are cut to 16 bits.
VECTOR rotate(int32_t vx, int32_t vy, int32_t vz) {
    const SVECTOR v{static_cast<int16_t>(vx), static_cast<int16_t>(vy), static_cast<int16_t>(vz), 0};
    VECTOR r{};
    ApplyRotMatrix(&v, &r);
    return r;
}

// 4096 leaves an axis unchanged.
void scale(MATRIX *m, int32_t x, int32_t y, int32_t z) {
    const VECTOR v{x, y, z, 0};
    ScaleMatrix(m, &v);
}

void rotate_about(uint32_t axis, int32_t a, MATRIX *m) {
    switch (axis) {
    case FIELD_ROTATION_AXIS_X: RotMatrixX(a, m); break;
    case FIELD_ROTATION_AXIS_Y: RotMatrixY(a, m); break;
    case FIELD_ROTATION_AXIS_Z: RotMatrixZ(a, m); break;
    default:
        // The order matters, because turns about different axes do not commute.
        RotMatrixZ(a, m);
        RotMatrixY(a, m);
        RotMatrixX(a, m);
        break;
    }
}

// The record's point toward its source, in steps of 256.
struct SourceVector {
    VECTOR target;
    // Whole units, whereas target keeps the full 1/256 precision.
    int32_t dx, dy, dz;
    int32_t length;
};

SourceVector toward_source(FieldActor &e, FieldObjectPart &part) {
    // A record without a source (or whose source is gone) aims at itself.
    SourceVector s{};
    s.target = VECTOR{e.x, e.y, e.z, 0};
    field_resolve_effect_position(reinterpret_cast<FieldMotionRecord *>(&e), &part, &s.target);
    // Shifting first keeps the squares below within 32 bits: a difference of 131072 becomes 512,
    // whose square is 262144, while the unshifted square would be 2 to the 34th.
    s.dx = (s.target.vx - e.x) >> 8;
    s.dy = (s.target.vy - e.y) >> 8;
    s.dz = (s.target.vz - e.z) >> 8;
    s.length = SquareRoot0(s.dx * s.dx + s.dy * s.dy + s.dz * s.dz);
    return s;
}

// The piece's byte i as a signed value.
int32_t sb(const uint8_t *piece, int i) { return static_cast<int8_t>(piece[i]); }
// The two halves are given by separate indices because the flags byte can lie between them.
int32_t s16(const uint8_t *piece, int lo, int hi) {
    return static_cast<int16_t>(static_cast<uint16_t>(piece[lo] | piece[hi] << 8));
}

// The four points of a control piece in either layout.
void control_points(const uint8_t *piece, bool wide, int32_t x[4], int32_t y[4]) {
    if (wide) {
        // Byte indices in the order x low, x high, y low, y high. The second point's y is split
        // around the flags, at 6 and 8.
        constexpr int kAt[4][4] = {{0, 1, 2, 3}, {4, 5, 6, 8}, {9, 10, 11, 12}, {13, 14, 15, 16}};
        for (int i = 0; i < 4; ++i) {
            x[i] = s16(piece, kAt[i][0], kAt[i][1]);
            y[i] = s16(piece, kAt[i][2], kAt[i][3]);
        }
        return;
    }
    // One signed byte per coordinate; the fourth point's y moves to byte 8 because byte 7 holds
    // the flags.
    constexpr int kAt[4][2] = {{0, 1}, {2, 3}, {4, 5}, {6, 8}};
    for (int i = 0; i < 4; ++i) {
        x[i] = sb(piece, kAt[i][0]);
        y[i] = sb(piece, kAt[i][1]);
    }
}

void unpack_corners(FieldQuadCorners *corners, bool mirrored, const uint8_t *piece, bool wide) {
    int32_t x[4], y[4];
    control_points(piece, wide, x, y);
    // Mirrored, left and right exchange: 0 with 1 and 2 with 3.
    constexpr int kMirroredFrom[4] = {1, 0, 3, 2};
    for (int i = 0; i < 4; ++i) {
        const int from = mirrored ? kMirroredFrom[i] : i;
        // Negating x alone would put the left corner on the right. With x of -10 and 14 in points
        // 0 and 1, the mirrored corners 0 and 1 are -14 and 10, so corner 0 stays on the left.
        corners->c[i] = {static_cast<int16_t>(mirrored ? -x[from] : x[from]), static_cast<int16_t>(y[from])};
    }
}

void transform_vertices(FieldActor *e, FieldObjectState *o, const uint8_t *piece, int32_t first,
                        FieldScreenPoint origin, VECTOR rotated[4], bool wide) {
    int32_t x[4], y[4];
    control_points(piece, wide, x, y);
    // Here mirroring negates x without exchanging points, unlike unpack_corners, so a mirrored
    // quad keeps its point numbers but runs round the other way.
    const bool m = is_mirrored(*e);
    for (int i = 0; i < 4; ++i) {
        // A piece's y enters as X and its x as Z. The matrix builder assumes this too: it puts the
        // height scale on X and the width scale on Z.
        rotated[i] = rotate(y[i], 0, m ? -x[i] : x[i]);
        // The object holds two quads, at vertices 0 to 3 and 4 to 7, and the mask keeps the index
        // inside them. These are screen points, while rotated keeps the offsets without the
        // origin.
        o->effect_vertices[(first + i) & 7] = {static_cast<int16_t>(origin.x + rotated[i].vx),
                                               static_cast<int16_t>(origin.y + rotated[i].vy)};
    }
}

// One frame layout: where its pieces lie and what they hold.
struct FrameLayout {
    bool wide;
    // Reads the flags in a wide frame, so at least 8 bytes of the piece must be there.
    int piece_bytes(const uint8_t *piece) const {
        return !wide ? kPiece8Bytes : (piece[kFlagsAt] & kPieceControlBit) ? kControl16Bytes : kDrawn16Bytes;
    }
};

// Walks the pieces of a frame up to its data's end; a piece that would cross the end ends the frame.
template <typename Visit>
void for_each_piece(const uint8_t *frame, const uint8_t *end, FrameLayout layout, Visit visit) {
    // The first byte is the piece count and the pieces follow without gaps.
    const int n = frame[0];
    const uint8_t *piece = frame + 1;
    for (int i = 0; i < n; ++i) {
        // The order of the tests matters: the first makes sure the flags byte exists, the second
        // reads it to learn the size. With 10 bytes left a 9-byte piece is visited, an 11-byte one
        // ends the walk.
        if (end - piece < kFlagsAt + 1 || end - piece < layout.piece_bytes(piece)) {
            return;
        }
        visit(i, piece);
        piece += layout.piece_bytes(piece);
    }
}

// The texture page of a piece: the record's layer ℓ and the piece's page offset k.
int32_t texture_page(uint32_t layer, uint32_t k) {
    // Layers 0 and 1 each own a pair of pages: layer 0 gives 14 or 15, layer 1 gives 12 or 13.
    // Here k only tells zero from nonzero.
    if (layer <= 1) {
        return static_cast<int32_t>((k != 0 ? 15 : 14) - 2 * layer);
    }
    // One page further left per layer, moved right by k: layer 2 gives page 11 and layer 8 page 5
    // for k = 0.
    if (layer <= 8) {
        return static_cast<int32_t>(13 + k - layer);
    }
    // Adding 16 selects the lower row of pages. Layer 9 with k = 0 gives -9 & 15 = 7, then 7 ^ 8 =
    // 15, so page 31; layer 10 gives page 30.
    return static_cast<int32_t>((((k - layer) & 15) ^ 8) + 16);
}

// The hardware's CLUT id: the row above six bits of column, a column being 16 pixels wide. Row
// 500, column 11 is 32011.
uint16_t clut(int32_t row, int32_t column) { return static_cast<uint16_t>(row * 64 + column); }

uint16_t selector_clut(const FieldObjectPart &part, const FieldActorSlot *slot, bool owner_rows) {
    const uint8_t s = part.palette_selector;
    // The high four bits count rows from 490 and the low four are the column: 0x25 means row 492,
    // column 5.
    int32_t row = kSharedRow + (s >> 4);
    // From 64 on the high bits no longer name a row. With owner rows, owner 0 takes row 494 and
    // owner 1 row 496; other owners, and a part without a slot, share row 498.
    if (s >= 64) {
        const int32_t owner = slot != nullptr ? slot->owner_object_index : kSelectorSharedRow;
        row = owner_rows && owner <= 1 ? kSelectorOwnerRow + 2 * owner : kSelectorSharedRow;
    }
    return clut(row, s & 15);
}

// The flag is the palette's own wish; draw_piece also makes a piece semi-transparent when the
// record asks for it.
struct Palette {
    uint16_t clut;
    bool semitransparent;
};

// Each resource entry has its own row, 500 plus its index. The mask keeps the column from spilling
// into the row bits.
Palette standard_palette(const FieldActor &e, uint8_t column) {
    return {clut(kStandardRow + e.resource_index, column & 63), column == kSemiColumn};
}

Palette lower_half_palette(const FieldActor &e, uint8_t column) {
    return {clut(kStandardRow + e.resource_index, (column + kLowerHalfColumns) & 63), column == kLowerHalfSemiColumn};
}

// A record without a slot has no owner and does not count as a monster's.
bool owner_is_monster(const FieldActorSlot *slot) {
    return slot != nullptr && slot->owner_object_index >= kFirstMonsterObject;
}

// The 8-bit frames' palette rules, by the part's palette mode and the record's colour group, petrification
// and palette kind. Mode 3 names no palette of its own: the piece takes the standard one.
Palette palette8(const FieldActor &e, const FieldObjectPart &part, const FieldActorSlot *slot, uint8_t column,
                 bool lower_half) {
    const uint32_t mode = word_field(part.placement_flags, kPaletteModeMask);
    const uint32_t flags = e.control.word;
    const uint32_t group = word_field(flags, kGroupMask);
    const bool petrified = (flags & kPetrifiedBit) != 0;
    const uint32_t kind = word_field(flags, kKindMask);
    // Group, petrification and kind recolour column 0 of an ordinary page and nothing else. Other
    // columns and lower-half pieces keep their palettes even on a petrified figure.
    if ((group == 0 && !petrified && kind == 0) || column != 0 || lower_half) {
        if (mode == kPaletteSelector || (mode == kPaletteSelectorForMonsters && owner_is_monster(slot))) {
            return {selector_clut(part, slot, true), false};
        }
        if (lower_half && mode != 3) {
            return lower_half_palette(e, column);
        }
        if (e.resource_index == kSharedRowResource && mode != 3) {
            return {clut(kSharedRow, column & 63), column == kSemiColumn};
        }
        Palette p = standard_palette(e, column);
        p.semitransparent = p.semitransparent && mode != 3;
        return p;
    }
    // The selector still wins over the record's recolouring, but without the owner rows: a
    // selector of 64 or more takes row 498 whoever owns it. Mode 2 is not tested here, so such a
    // part is recoloured.
    if (mode == kPaletteSelector) {
        return {selector_clut(part, slot, false), false};
    }
    if (mode == 3) {
        return {standard_palette(e, column).clut, false};
    }
    // Petrification outranks the kind, and the kind outranks the group. Resource entry 4,
    // petrified, takes row 504, column 9.
    if (petrified) {
        return {clut(kStandardRow + e.resource_index, kPetrifiedColumn), false};
    }
    if (kind != 0) {
        return {clut(kStandardRow + e.resource_index, static_cast<int32_t>(kind)), false};
    }
    // Reached with a nonzero group, since everything else has returned by now: group 1 takes row
    // 496, column 16.
    return {clut(kGroupRow + static_cast<int32_t>(group), kGroupColumn), false};
}

// Wide frames ignore group, petrification and kind and have no lower-half columns, so just the
// part's mode and the piece's column count.
Palette palette16(const FieldActor &e, const FieldObjectPart &part, const FieldActorSlot *slot, uint8_t column) {
    const uint32_t mode = word_field(part.placement_flags, kPaletteModeMask);
    if (mode == kPaletteSelector || (mode == kPaletteSelectorForMonsters && owner_is_monster(slot))) {
        return {selector_clut(part, slot, true), false};
    }
    Palette p = standard_palette(e, column);
    p.semitransparent = p.semitransparent && mode != 3;
    return p;
}

uint8_t edge(int32_t start, int32_t size) {
    // The last texel covered, not the one after it. Start 240 with size 17 gives 256, which would
    // become 0 in a byte and stretch the texture backwards, so it is held at 255.
    const int32_t far = start + size - 1;
    return static_cast<uint8_t>(far == 256 ? 255 : far);
}

// Everything one draw of a frame shares.
struct FrameDraw {
    // References and pointers into the caller's state, valid for one render_frame call; that
    // function fills in the matrix, origin and lift before the first piece is drawn.
    FieldActor &e;
    FieldObjectPart &part;
    FieldActorSlot *slot;
    FieldObjectState &o;
    OT_TYPE *table;
    MATRIX matrix;
    FieldScreenPoint origin;
    // Pixels already taken off origin.y, kept because the frame triggers receive both.
    int32_t lift;
    bool mirrored;
    bool wide;
};

uint8_t *draw_piece(FrameDraw &d, uint8_t *cursor, int index, const uint8_t *piece) {
    const uint8_t flags = piece[kFlagsAt];
    const uint8_t k = flags & kPiecePageMask;
    const uint8_t column = piece[6];
    const bool lower_half = !d.wide && k == kLowerHalfPage;
    // A party member's hidden shield consists of the lower-half pieces of column 2. The index is
    // tested before it is used on the player records.
    if (!d.wide && lower_half && column == kShieldColumn && d.e.object_index < kFieldPartyMembers &&
        g_field_player_records[d.e.object_index].hide_shield_sprite != 0) {
        return cursor;
    }
    // Asked before the first write. A piece without room is left out, but the walk goes on,
    // because its control pieces are still wanted.
    if (!field_primitive_fits(cursor, sizeof(POLY_FT4))) {
        return cursor;
    }
    auto *quad = reinterpret_cast<POLY_FT4 *>(cursor);
    SetPolyFT4(quad);
    FieldPrimitiveColor color{};
    field_resolve_effect_part_color(d.slot, &d.e, &d.part, &color);
    // The copied word starts at r0 and can reach the code byte behind the three colours, so the
    // code is set after it.
    std::memcpy(&quad->r0, &color.word, sizeof color.word);
    const Palette palette = d.wide ? palette16(d.e, d.part, d.slot, column)
                                   : palette8(d.e, d.part, d.slot, column, lower_half);
    const bool semi = (d.e.control.word & kRecordSemitransparentBit) != 0 || palette.semitransparent;
    quad->code = kSpriteCode | (semi ? kSemiTransparentCode : 0);
    // A wide piece keeps the low byte at 0 and the signed high byte at 9: 0xF0 with 0xFF is -256 +
    // 240 = -16. For y the two bytes are 1 and 10.
    const int32_t x = d.wide ? static_cast<int32_t>(sb(piece, 9) * 256 + piece[0]) : sb(piece, 0);
    const int32_t y = d.wide ? static_cast<int32_t>(sb(piece, 10) * 256 + piece[1]) : sb(piece, 1);
    const int32_t width = piece[4];
    const int32_t height = piece[5];
    // The corners lie on the first and last pixel, hence the - 1. Mirrored, a piece at x 4 of
    // width 16 starts at -20, so it covers -20 to -5 instead of 4 to 19.
    field_project_effect_sprite_quad(&d.e, d.origin, quad, width - 1, height - 1, d.mirrored ? -x - width : x, y, piece,
                                     &d.matrix);
    uint8_t u_left = piece[2];
    uint8_t u_right = edge(piece[2], width);
    // Two flips cancel: the texture runs backwards when either the record or the piece is
    // mirrored, but not both.
    if (d.mirrored != ((flags & kPieceMirrorUBit) != 0)) {
        std::swap(u_left, u_right);
    }
    uint8_t v_top = piece[3];
    uint8_t v_bottom = edge(piece[3], height);
    if ((flags & kPieceMirrorVBit) != 0) {
        std::swap(v_top, v_bottom);
    }
    if (lower_half) {
        // Moves the rows into the lower half of the page: row 5 becomes 133.
        v_top |= kLowerHalfV;
        v_bottom |= kLowerHalfV;
    }
    quad->u0 = quad->u2 = u_left;
    quad->u1 = quad->u3 = u_right;
    quad->v0 = quad->v1 = v_top;
    quad->v2 = quad->v3 = v_bottom;
    // Multiplying by 32 puts the blend mode into the page word's two semi-transparency bits, above
    // the page number.
    quad->tpage = static_cast<uint16_t>(texture_page(d.e.texture_slot, k) + 32 * word_field(d.part.behavior_flags, kBlendMask));
    quad->clut = palette.clut;
    // All pieces take the entry of the record's z, so a figure is sorted as a whole and not piece
    // by piece.
    kesh_draw_field_sprite(&d.table[field_depth_entry(d.e.z)], quad, d.e.resource_index, index, d.e.x, d.e.y, d.e.z);
    return cursor + sizeof(POLY_FT4);
}

// Scales a footprint corner by the part's size and the scale track.
Vec2s scaled(Vec2s c, const FieldObjectPart &part) {
    // A part size of 64 and a track scale of 4096 both mean 1: x = 20 at size 32 gives 640 >> 6 =
    // 10. The track scale is whatever field_build_effect_part_matrix left last, so the matrix must
    // be built first for the same part.
    const int32_t x = ((c.x * part.scale_xz) >> 6) * g_field_effect_track_scale[0] >> 12;
    const int32_t y = ((c.y * part.scale_y) >> 6) * g_field_effect_track_scale[2] >> 12;
    return {static_cast<int16_t>(x), static_cast<int16_t>(y)};
}

uint8_t *render_frame(FieldActor *record, uint8_t *cursor, OT_TYPE *table, const uint8_t *frame,
                      int32_t limit_placements, FieldObjectPart *part, bool wide) {
    FieldActor &e = *record;
    FieldObjectState &o = shown_object(e);
    o.collision = {0, 0};
    // A limited placement of an 8-bit frame keeps the contact vertices that an earlier draw stored
    // in the object.
    if (limit_placements == 0 || wide) {
        o.bounds = {0, 0, 0, 0};
        for (Vec2s &v : o.effect_vertices) {
            v = {0, 0};
        }
    }
    const uint8_t *end = frame != nullptr ? frame_end(frame) : nullptr;
    // The object's collision has been cleared by now, so a frame that cannot be read leaves no old
    // footprint behind.
    if (end == nullptr) {
        note_frame_outside(e);
        return cursor;
    }
    FrameDraw d{e, *part, slot_for(e), o, table, {}, {}, 0, is_mirrored(e), wide};
    field_build_effect_part_matrix(&e, part, &d.matrix, d.slot);
    // The centring, the pieces and the contact quads below all turn by this loaded matrix.
    SetRotMatrix(&d.matrix);
    d.origin = field_screen_point(e.x, e.y, e.z);
    const int32_t a = e.height;
    const int32_t b = static_cast<int8_t>(e.next_height);
    if (a != 0 || b != 0) {
        // A frame of no length is taken as one tick long.
        const int32_t length = e.frame_length != 0 ? e.frame_length : 1;
        // The height moves evenly from this frame's to the next one's: from 8 to 16, 3 ticks into
        // a frame of 6, it is 8 + 3 * 8 / 6 = 12.
        d.lift = a + e.frame_ticks * (b - a) / length;
        // Screen y grows downwards, so a positive lift is subtracted.
        d.origin.y -= d.lift;
    }
    FieldQuadCorners corners{};
    // A first walk that just looks for the footprint: centring needs its corners before any piece
    // is placed, wherever the footprint stands in the frame.
    if (wide) {
        field_extract_effect_quad_corners16(&e, frame, end, &corners);
    } else {
        field_extract_effect_quad_corners8(&e, frame, end, &corners);
    }
    field_apply_effect_quad_center_offset(&e, &d.origin, &corners, 0, (part->motion_flags & kCenterBit) != 0 ? 1 : 0);
    // Bounds for a frame without a contact quad; the walk below replaces them when it meets one.
    o.bounds = {corners.c[0].x, corners.c[0].y, corners.c[2].x, corners.c[2].y};
    int footprints = 0;
    for_each_piece(frame, end, FrameLayout{wide}, [&](int index, const uint8_t *piece) {
        const uint8_t flags = piece[kFlagsAt];
        if ((flags & kPieceControlBit) == 0) {
            cursor = draw_piece(d, cursor, index, piece);
            return;
        }
        const uint8_t kind = flags & kPieceKindMask;
        const bool hidden = o.contact.animation_hidden();
        // A limited placement still draws, but of the control pieces it takes only footprints, and
        // the contact quad while the animation is hidden. Triggers therefore do not fire again for
        // the extra placement.
        if (limit_placements != 0 && kind != FIELD_FRAME_PIECE_FOOTPRINT &&
            !(kind == FIELD_FRAME_PIECE_CONTACT_QUAD && hidden)) {
            return;
        }
        VECTOR r[4];
        switch (kind) {
        case FIELD_FRAME_PIECE_CONTACT_QUAD: {
            // The bounds are relative to the record, without the origin, so an 8-bit frame's
            // height has to be taken off here. It is the frame's starting height, not the
            // interpolated lift.
            const int32_t lift = wide ? 0 : a;
            if (wide) {
                field_transform_effect_quad_vertices16(&e, &o, piece, 0, d.origin, r);
            } else {
                field_transform_effect_quad_vertices8(&e, &o, piece, 0, d.origin, r);
            }
            o.bounds = {static_cast<int16_t>(r[0].vx), static_cast<int16_t>(r[0].vy - lift),
                        static_cast<int16_t>(r[2].vx), static_cast<int16_t>(r[2].vy - lift)};
            break;
        }
        case FIELD_FRAME_PIECE_SECOND_CONTACT_QUAD:
            if (wide) {
                // Fills vertices 4 to 7 and leaves the bounds to the first quad.
                field_transform_effect_quad_vertices16(&e, &o, piece, 4, d.origin, r);
            } else {
                field_transform_effect_quad_vertices8(&e, &o, piece, 4, d.origin, r);
            }
            break;
        case FIELD_FRAME_PIECE_FOOTPRINT:
            // Without the shadow bit the piece is passed over, and the object ends up with neither
            // a shadow nor a collision extent.
            if ((part->effect_flags & kFootprintShadowBit) != 0) {
                unpack_corners(&corners, d.mirrored, piece, wide);
                ++footprints;
            }
            break;
        case FIELD_FRAME_PIECE_HIT_QUAD:
        case FIELD_FRAME_PIECE_ACTION_QUAD:
        case FIELD_FRAME_PIECE_SOUND:
        case FIELD_FRAME_PIECE_FRAME_ACTION:
            // The triggers get the origin with the lift already applied, and the lift itself
            // beside it.
            field_run_effect_frame_trigger(&e, part, piece, kind, d.origin, d.lift, wide);
            break;
        default: break;
        }
    });
    // The collision stays at the zeros written on entry.
    if (footprints == 0) {
        return cursor;
    }
    Vec2s c[4];
    for (int i = 0; i < 4; ++i) {
        c[i] = scaled(corners.c[i], *part);
    }
    // The midpoint of the scaled points 0 and 1, relative to the record.
    o.collision.center_offset = static_cast<int16_t>((c[0].x + c[1].x) >> 1);
    const int32_t width = std::abs(c[1].x - c[0].x);
    // A wide frame's extent is cut to seven tenths: a width of 40 counts as 28.
    o.collision.extent = static_cast<uint16_t>(wide ? width * 7 / 10 : width);
    // Points 0 and 1 may share one x in an 8-bit footprint; the width is then taken between points
    // 0 and 2.
    if (!wide && o.collision.extent == 0) {
        o.collision.extent = static_cast<uint16_t>(std::abs(c[2].x - c[0].x));
        o.collision.center_offset = static_cast<int16_t>((c[0].x + c[2].x) >> 1);
    }
    // Comes after the pieces, so that the shadow is linked last into the depth entry. It gets the
    // scaled points and shrinks with the part.
    return field_render_actor_ground_shadow(&e, cursor, table, c);
}

}  // namespace

void field_build_effect_part_matrix(FieldActor *record, FieldObjectPart *part, MATRIX *m, FieldActorSlot *slot) {
    FieldActor &e = *record;
    const int32_t age = age_of(e);
    *m = MATRIX{};
    // Starts from the identity; every later step works on the result of the one before, so their
    // order is part of the outcome.
    m->m[0][0] = m->m[1][1] = m->m[2][2] = kOne;

    const uint32_t mode = word_field(part->track_flags, kRotationModeMask);
    if (mode != 0) {
        const uint32_t track = word_field(part->track_flags, kRotationTrackMask);
        uint32_t axis = word_field(part->track_flags, kRotationAxisMask);
        int32_t a = 0;
        if (mode == FIELD_PART_ROTATION_TRACK) {
            // Tracks count 256 steps to a turn and the matrix routines 4096, hence the factor 16.
            a = curve(slot, track, age) * 16;
        } else if (mode == FIELD_PART_ROTATION_HEADING) {
            a = heading_of(e);
            // A heading turns about Y whatever axis the part names.
            axis = FIELD_ROTATION_AXIS_Y;
        } else {
            // In a spin the track field is a speed, not a track: 3 at age 100 is 300, kept to 44
            // steps of 256, an angle of 704. The unsigned product wraps harmlessly, since just its
            // low byte counts.
            a = static_cast<int32_t>((track * static_cast<uint32_t>(age)) & 255) * 16;
        }
        // With the bit set, the turn is reversed for an owner that is not mirrored; without a slot
        // there is no owner to ask and the angle stays.
        if ((part->motion_flags & kMirrorTurnsBit) != 0 && slot != nullptr && !owner_actor(*slot).mirrored()) {
            a = -a;
        }
        rotate_about(axis, a, m);
    }
    if ((part->track_flags & kQuarterTurnXBit) != 0) {
        RotMatrixX(1024, m);
    }
    if (part->rotation_y_track != 0) {
        RotMatrixY(part->rotation_y_track * 16, m);
    }
    const bool oriented = (part->behavior_flags & kOrientedBit) != 0;
    // An oriented part is turned in the field's space, by its aim or by its own angles; other
    // parts get two fixed quarter turns instead.
    if (oriented) {
        RotMatrixZ(1024, m);
        RotMatrixY(1024, m);
        if ((part->placement_flags & kAimBit) != 0) {
            const SourceVector s = toward_source(e, *part);
            // The length is in whole units and the y difference in 256ths, so the length is
            // multiplied by 256 before the two are compared.
            RotMatrixZ(ratan2((s.length & 0xFFFFFF) * 256, e.y - s.target.vy), m);
            RotMatrixY(ratan2(e.z - s.target.vz, s.target.vx - e.x), m);
            // About 30 degrees; the branch for parts that do not aim ends with 22.5 degrees
            // instead.
            RotMatrixX(341, m);
        } else {
            RotMatrixZ(pitch_of(e), m);
            RotMatrixY(heading_of(e), m);
            RotMatrixZ(e.rotation_z_16 * 16, m);
            RotMatrixY(rotation_y_of(e) * 16, m);
            RotMatrixX(256, m);
        }
    } else {
        RotMatrixY(1024, m);
        RotMatrixX(1024, m);
    }
    if ((part->placement_flags & kStretchBit) != 0) {
        const SourceVector s = toward_source(e, *part);
        // At least 1, so that a source on the same spot does not scale the sprite to nothing.
        const int32_t length = s.length < 2 ? 1 : s.length;
        // The sprite is stretched to reach its source: a distance of 96 with a stored height of 48
        // gives 8192, twice the size. A stored height of 0 takes a fixed factor and avoids the
        // division.
        const int32_t sx = e.sprite_height_minus_one != 0
                               ? static_cast<int32_t>(static_cast<uint32_t>(length) * kOne / e.sprite_height_minus_one)
                               : (length & 0xFFFFF) * 64;
        scale(m, sx, kOne, kOne);
    }
    if ((part->track_flags & kScreenPlaneBit) != 0 && oriented) {
        SetRotMatrix(m);
        // Finds where the sprite's upward direction ends up; upwards is -X because a piece's y is
        // fed in as X.
        const VECTOR w = rotate(-kOne, 0, 0);
        const SVECTOR flat{0, 1024, 1024, 0};
        // Replaces the whole matrix, so the turns and the stretch made so far survive only through
        // w. The sprite is rebuilt flat on the screen, turned to w's direction and shortened to
        // its visible length.
        RotMatrix_gte(&flat, m);
        RotMatrixZ(ratan2(w.vy, w.vx) + 1024, m);
        scale(m, SquareRoot0(w.vx * w.vx + w.vy * w.vy), kOne, kOne);
    }
    int32_t s_xz = part->scale_xz;
    int32_t s_y = part->scale_y;
    if ((part->scale_extent_flags & (kNarrowXzBit | kNarrowYBit)) != 0) {
        // Strength 256 narrows nothing. At 128 k is 2 and two tenths are lost; at 0, or without a
        // slot, k is 4 and a size of 100 becomes 60.
        const int32_t f = slot != nullptr ? owner_state(*slot).effect_footprint_strength : 0;
        const int32_t k = (256 - f) >> 6;
        if ((part->scale_extent_flags & kNarrowXzBit) != 0) s_xz -= k * s_xz / 10;
        if ((part->scale_extent_flags & kNarrowYBit) != 0) s_y -= k * s_y / 10;
    }
    // A size of 64 times 64 is 4096, the natural size. Height goes on X and width on Z, matching
    // how the pieces are fed to rotate.
    scale(m, 64 * s_y, kOne, 64 * s_xz);

    int32_t track_scale[3] = {kOne, kOne, kOne};
    if ((part->behavior_flags & kScaleTrackedBit) != 0) {
        const uint32_t track = word_field(part->behavior_flags, kScaleTrackMask);
        // A curve value of 256 becomes 4096 and leaves the size as it is; without a slot the
        // value, and so the scale, is 0.
        const int32_t q = curve(slot, track, age) * 16;
        switch (word_field(part->behavior_flags, kScaleModeMask)) {
        case FIELD_PART_SCALE_Z: track_scale[2] = q; break;
        case FIELD_PART_SCALE_X: track_scale[0] = q; break;
        case FIELD_PART_SCALE_UNIFORM: track_scale[0] = track_scale[1] = track_scale[2] = q; break;
        default:
            // X follows the track after this one, with track 0 after 15, and Z follows this one.
            track_scale[0] = curve(slot, (track + 1) & 15, age) * 16;
            track_scale[2] = q;
            break;
        }
        // Narrowed before use, so that the matrix and the stored copy for the footprint hold the
        // same values.
        for (int32_t &v : track_scale) {
            v = static_cast<int16_t>(v);
        }
        scale(m, track_scale[0], track_scale[1], track_scale[2]);
    }
    // Written for untracked parts too, as 4096 on each axis, so the footprint does not pick up the
    // previous part's scale.
    for (int i = 0; i < 3; ++i) {
        g_field_effect_track_scale[i] = static_cast<int16_t>(track_scale[i]);
    }
}

void field_resolve_effect_part_color(FieldActorSlot *slot, FieldActor *record, FieldObjectPart *part,
                                     FieldPrimitiveColor *out) {
    const FieldActor &e = *record;
    const uint32_t flags = e.control.word;
    const int32_t age = age_of(e);
    const auto byte_of = [&](uint32_t c) { return static_cast<uint8_t>(curve(slot, c, age)); };
    // A colour set on the record replaces the part's tint altogether: either literal bytes or up
    // to three curves.
    if ((flags & kEffectColorBit) != 0) {
        if ((flags & kLiteralColorBit) != 0) {
            // Copies the word that begins at the record's red byte.
            std::memcpy(&out->word, &e.tint_red, sizeof out->word);
            return;
        }
        const uint32_t c = word_field(part->behavior_flags, kColorTrackMask);
        const uint8_t v = byte_of(c);
        const bool rgb = (part->behavior_flags & kRgbTracksBit) != 0;
        out->r = v;
        // Three neighbouring tracks give red, green and blue, wrapping from 15 to 0; otherwise one
        // track gives a grey.
        out->g = rgb ? byte_of(c + 1) : v;
        out->b = rgb ? byte_of(c + 2) : v;
        return;
    }
    const uint8_t tracks = part->color_track_flags;
    // Each tint byte has two readings: with its curve bit set the low four bits name a track,
    // otherwise the byte is the level itself.
    out->r = (tracks & kRedCurveBit) != 0 ? byte_of(part->tint_red & 15u) : part->tint_red;
    out->g = (tracks & kGreenCurveBit) != 0 ? byte_of(part->tint_green & 15u) : part->tint_green;
    out->b = (tracks & kBlueCurveBit) != 0 ? byte_of(part->tint_blue & 15u) : part->tint_blue;
}

void field_project_effect_sprite_quad(FieldActor *record, FieldScreenPoint o, POLY_FT4 *quad, int32_t w, int32_t h,
                                      int32_t x, int32_t y, const uint8_t *piece, const MATRIX *matrix) {
    const auto at = [&](const VECTOR &base, const VECTOR &r) {
        return std::pair<int16_t, int16_t>{static_cast<int16_t>(base.vx + r.vx), static_cast<int16_t>(base.vy + r.vy)};
    };
    const VECTOR origin{o.x, o.y, 0, 0};
    std::pair<int16_t, int16_t> c[4];
    // For a drawn piece byte 8 is a tilt of 256 steps to a turn; 0 takes the direct path with the
    // part matrix alone.
    const int32_t tilt = piece[8];
    if (tilt == 0) {
        // Corners run top left, top right, bottom left, bottom right, the order POLY_FT4 expects.
        c[0] = at(origin, rotate(y, 0, x));
        c[1] = at(origin, rotate(y, 0, x + w));
        c[2] = at(origin, rotate(y + h, 0, x));
        c[3] = at(origin, rotate(y + h, 0, x + w));
    } else {
        const bool m = is_mirrored(*record);
        MATRIX t{};
        // A mirrored piece tilts the other way, so the result is a mirror image.
        const SVECTOR angles{0, static_cast<int16_t>((m ? -16 : 16) * tilt), 0, 0};
        RotMatrix_gte(&angles, &t);
        // T(v) is kept to 16 bits and turned by the part matrix again.
        const auto tilted = [&](int32_t vx, int32_t vy, int32_t vz) {
            SetRotMatrix(&t);
            const VECTOR v = rotate(vx, vy, vz);
            SetRotMatrix(matrix);
            return rotate(static_cast<int16_t>(v.vx), static_cast<int16_t>(v.vy), static_cast<int16_t>(v.vz));
        };
        // The tilt hinges on one corner, placed by the part matrix alone: corner 0, or corner 1
        // when mirrored. The other three are offsets from it, which is why the widths are negative
        // in the mirrored case.
        if (!m) {
            c[0] = at(origin, rotate(y, 0, x));
            const VECTOR base{c[0].first, c[0].second, 0, 0};
            c[1] = at(base, tilted(0, 0, w));
            c[2] = at(base, tilted(h, 0, 0));
            c[3] = at(base, tilted(h, 0, w));
        } else {
            c[1] = at(origin, rotate(y, 0, x + w));
            const VECTOR base{c[1].first, c[1].second, 0, 0};
            c[0] = at(base, tilted(0, 0, -w));
            c[3] = at(base, tilted(h, 0, 0));
            c[2] = at(base, tilted(h, 0, -w));
        }
    }
    // Leaves the part matrix loaded, because the next piece's rotation depends on it.
    SetRotMatrix(matrix);
    quad->x0 = c[0].first, quad->y0 = c[0].second;
    quad->x1 = c[1].first, quad->y1 = c[1].second;
    quad->x2 = c[2].first, quad->y2 = c[2].second;
    quad->x3 = c[3].first, quad->y3 = c[3].second;
}

uint8_t *field_render_effect_frame8(FieldActor *record, uint8_t *cursor, OT_TYPE *ordering_table, const uint8_t *frame,
                                    int32_t limit_placements, FieldObjectPart *part) {
    return render_frame(record, cursor, ordering_table, frame, limit_placements, part, false);
}

uint8_t *field_render_effect_frame16(FieldActor *record, uint8_t *cursor, OT_TYPE *ordering_table,
                                     const uint8_t *frame, int32_t limit_placements, FieldObjectPart *part) {
    // A flag bit in the pointer marks a 16-bit frame; it must be cleared before the pointer is
    // read through or looked up in the resource entries.
    const auto data = reinterpret_cast<const uint8_t *>(reinterpret_cast<uintptr_t>(frame) & ~FieldActor::kFrame16Bit);
    return render_frame(record, cursor, ordering_table, data, limit_placements, part, true);
}

void field_extract_effect_quad_corners8(FieldActor *record, const uint8_t *frame, const uint8_t *end,
                                        FieldQuadCorners *corners) {
    *corners = {};
    for_each_piece(frame, end, FrameLayout{false}, [&](int, const uint8_t *piece) {
        // A frame with several footprints ends with the last one's corners; without any they stay
        // zero.
        if ((piece[kFlagsAt] & kFootprintTestMask) == kFootprintTest) {
            unpack_corners(corners, is_mirrored(*record), piece, false);
        }
    });
}

void field_extract_effect_quad_corners16(FieldActor *record, const uint8_t *frame, const uint8_t *end,
                                         FieldQuadCorners *corners) {
    *corners = {};
    for_each_piece(frame, end, FrameLayout{true}, [&](int, const uint8_t *piece) {
        if ((piece[kFlagsAt] & kFootprintTestMask) == kFootprintTest) {
            unpack_corners(corners, is_mirrored(*record), piece, true);
        }
    });
}

void field_unpack_effect_quad_corners8(FieldQuadCorners *corners, bool mirrored, const uint8_t *piece) {
    unpack_corners(corners, mirrored, piece, false);
}

void field_unpack_effect_quad_corners16(FieldQuadCorners *corners, bool mirrored, const uint8_t *piece) {
    unpack_corners(corners, mirrored, piece, true);
}

void field_rotate_effect_piece_points(FieldActor *record, const uint8_t *piece, bool wide, VECTOR rotated[4]) {
    int32_t x[4], y[4];
    control_points(piece, wide, x, y);
    const bool m = is_mirrored(*record);
    for (int i = 0; i < 4; ++i) {
        // The same turn as in transform_vertices, but nothing is stored in an object and no origin
        // is added. The caller must have loaded the part matrix.
        rotated[i] = rotate(y[i], 0, m ? -x[i] : x[i]);
    }
}

void field_transform_effect_quad_vertices8(FieldActor *record, FieldObjectState *object, const uint8_t *piece,
                                           int32_t first_vertex, FieldScreenPoint origin, VECTOR rotated[4]) {
    transform_vertices(record, object, piece, first_vertex, origin, rotated, false);
}

void field_transform_effect_quad_vertices16(FieldActor *record, FieldObjectState *object, const uint8_t *piece,
                                            int32_t first_vertex, FieldScreenPoint origin, VECTOR rotated[4]) {
    transform_vertices(record, object, piece, first_vertex, origin, rotated, true);
}

void field_apply_effect_quad_center_offset(FieldActor *record, FieldScreenPoint *origin,
                                           const FieldQuadCorners *corners, int32_t c, int32_t mode) {
    if (mode == 0) {
        return;
    }
    // Any mode other than 0 and 1 uses the caller's c as the horizontal centre and 0 as the
    // vertical one.
    int32_t cx = c;
    int32_t cy = 0;
    if (mode == 1) {
        // Horizontally the middle of points 0 and 1, vertically the middle of points 0 and 2.
        cx = (corners->c[0].x + corners->c[1].x) / 2;
        cy = (corners->c[0].y + corners->c[2].y) / 2;
    }
    // Turns the negated centre by the loaded matrix. Adding centre and result moves the origin so
    // that an unmirrored sprite turns about its footprint's centre; if the matrix leaves the
    // centre in place, the two cancel and nothing moves.
    const VECTOR r = rotate(-cy, 0, -cx);
    origin->x += (is_mirrored(*record) ? -cx : cx) + r.vx;
    origin->y += cy + r.vy;
}
