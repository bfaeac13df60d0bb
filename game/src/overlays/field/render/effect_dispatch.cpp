// The effect records' render pass: each record drawn by the renderer its state names, and the four
// geometric renderers (marker line, ring, star fan and jagged radial lines).
#include "game/src/overlays/field/render/effect_dispatch.h"

#include "game/src/overlays/field/actors/map_actors.h"
#include "game/src/overlays/field/actors/sprite_frames.h"
#include "game/src/overlays/field/render/effect_meshes.h"
#include "game/src/overlays/field/render/effect_part_bits.h"
#include "game/src/overlays/field/render/effect_placement.h"
#include "game/src/overlays/field/render/effect_strips.h"
#include "game/src/overlays/field/render/render_context.h"
#include "game/src/overlays/field/render/sprite_renderers.h"
#include "psrt/gpu.h"
#include "psrt/libgte.h"
#include "src/core/random.h"
#include "src/field/field_math.h"
#include "src/gpu/draw_labels.h"

#include <array>
#include <cstring>

namespace {

using namespace kesh::field_effects;


// The renderers of `state` this pass picks itself.
constexpr uint8_t FIELD_EFFECT_RENDER_RADIAL_FAN = 4;
constexpr uint8_t FIELD_EFFECT_RENDER_RIBBON = 6;
constexpr uint8_t FIELD_EFFECT_RENDER_RADIAL_LINES = 246;
// States 247 to 249 name the slot's meshes in reverse: draw_record takes 249 minus the state as
// the mesh index, so 249 draws mesh 0, 248 mesh 1 and 247 mesh 2.
constexpr uint8_t FIELD_EFFECT_RENDER_MESH_2 = 247;
constexpr uint8_t FIELD_EFFECT_RENDER_MESH_0 = 249;
constexpr uint8_t FIELD_EFFECT_RENDER_RING = 250;
constexpr uint8_t FIELD_EFFECT_RENDER_FAN = 251;
constexpr uint8_t FIELD_EFFECT_RENDER_MARKER = 252;
constexpr uint8_t kLastFlatMeshLight = 7;  // a part's linked_part above it draws its mesh unlit

// Command bytes of the primitives built by hand below. They leave bit 0x02 clear, so the
// semi-transparency bit can be ORed in: 0x40 becomes 0x42.
constexpr uint8_t kLineF2 = 0x40;
constexpr uint8_t kLineG2 = 0x50;
constexpr uint8_t kPolyG3 = 0x30;
constexpr uint8_t kSemiTransparentCode = 0x02;
// The draw mode after an effect: texture page 5 (x 320, y 0) and the part's blending from bits 22-23.
constexpr uint32_t kEffectPage = 5;
// Moves bits 22-23 of behavior_flags down to bits 5-6, where a texture page word keeps its
// blending mode: 0x400000 >> 17 is 0x20.
constexpr int kBlendShiftToPage = 17;
constexpr uint32_t kPageBlendMask = 0x60;

constexpr int kRingSegments = 32;
// A full turn is 4096 angle units, so 32 segments of 128 close the circle. Change the two
// together, and kFieldRingBytes in the header with them.
constexpr int kRingStep = 128;
constexpr int kFewestFanPoints = 2;
constexpr int kMostFanPoints = 32;
// Also the size of the turn table in field_render_effect_radial_lines, so the line count must not
// pass it.
constexpr int kMostRadialLines = 20;
constexpr int kMarkerStroke = 30;
// The placements from which a linked sprite shows the track's target rather than the owner.
constexpr uint32_t kFirstTargetPlacement = 10;
// Both ends belong to the range: placement 10 and placement 19 show the target, 9 and 20 do not by
// this test.
constexpr uint32_t kLastTargetPlacement = 19;

constexpr uint32_t kBlack = 0;

// What begin hands to a renderer. The record, slot and part are references to the caller's
// objects, so an Effect must not outlive them; entry is the one ordering-table slot that the
// primitives of a record share.
struct Effect {
    FieldMotionRecord &e;
    FieldActorSlot &slot;
    FieldObjectPart &part;
    OT_TYPE *entry;
    uint32_t color;  // r, g, b and the command byte's semi-transparency bit
};

// Reads the record through the actor type for the shared matrix, colour and frame calls, so the
// fields those calls use must lie at the same places in both types.
FieldActor *as_actor(FieldMotionRecord &e) { return reinterpret_cast<FieldActor *>(&e); }

// The part matrix loaded and the colour resolved: what every geometric renderer starts with.
Effect begin(FieldMotionRecord &e, FieldActorSlot &slot, FieldObjectPart &part, OT_TYPE *table) {
    MATRIX m{};
    field_build_effect_part_matrix(as_actor(e), &part, &m, &slot);
    // This rotation stays loaded after begin returns and offset relies on it; loading another one
    // before the last offset call would turn the rest of the shape differently.
    SetRotMatrix(&m);
    FieldPrimitiveColor c{};
    field_resolve_effect_part_color(&slot, as_actor(e), &part, &c);
    // Replaces whatever command byte came with the colour. The top byte is now 0x02 or 0, which
    // lets with_code OR a full command into it.
    c.code = (e.flags & kRecordSemitransparentBit) != 0 ? kSemiTransparentCode : 0;
    return {e, slot, part, &table[field_depth_entry(e.z)], c.word};
}

// ORs rather than replaces, so a semi-transparency bit already in the top byte survives. Any other
// bit left there would corrupt the command.
uint32_t with_code(uint32_t color, uint8_t code) { return color | static_cast<uint32_t>(code) << 24; }

struct Point {
    int16_t x, y;
};

// Narrows to 16 bits because that is the size of a primitive's vertex fields.
Point screen_of(int32_t x, int32_t y, int32_t z) {
    const FieldScreenPoint p = field_screen_point(x, y, z);
    return {static_cast<int16_t>(p.x), static_cast<int16_t>(p.y)};
}

// Q plus the rotated vector's x and y.
Point offset(Point q, int32_t vx, int32_t vy, int32_t vz) {
    // The vector is turned by the rotation begin loaded. Its z result is dropped, so a shape keeps
    // the one depth of its record and is flattened around q on screen.
    const SVECTOR v{static_cast<int16_t>(vx), static_cast<int16_t>(vy), static_cast<int16_t>(vz), 0};
    VECTOR r{};
    ApplyRotMatrix(&v, &r);
    return {static_cast<int16_t>(q.x + r.vx), static_cast<int16_t>(q.y + r.vy)};
}

// Makes no check for room: the callers count sizeof(DR_TPAGE) in the size they test before writing
// anything. The returned cursor lies just past the draw mode.
uint8_t *emit_draw_mode(const FieldObjectPart &part, uint8_t *cursor, OT_TYPE *entry) {
    auto *mode = reinterpret_cast<DR_TPAGE *>(cursor);
    SetDrawTPage(mode, 0, 0, static_cast<int>(kEffectPage | ((part.behavior_flags >> kBlendShiftToPage) & kPageBlendMask)));
    field_link_primitive(entry, mode);
    return cursor + sizeof(DR_TPAGE);
}

struct Corner {
    Point p;
    uint32_t color;
};

// Expects code to be the whole command byte, semi-transparency included, and a.color to have an
// empty top byte, since the two are ORed together.
uint8_t *triangle(uint8_t *cursor, OT_TYPE *entry, uint8_t code, Corner a, Corner b, Corner c) {
    auto *t = reinterpret_cast<POLY_G3 *>(cursor);
    SetPolyG3(t);
    const uint32_t words[3] = {with_code(a.color, code), b.color & 0xFFFFFF, c.color & 0xFFFFFF};
    // Each copy covers r, g, b and the byte behind them. For the first corner that byte is the
    // command, so this has to follow SetPolyG3, which writes its own; for the other two it is
    // cleared.
    std::memcpy(&t->r0, &words[0], 4);
    std::memcpy(&t->r1, &words[1], 4);
    std::memcpy(&t->r2, &words[2], 4);
    t->x0 = a.p.x, t->y0 = a.p.y;
    t->x1 = b.p.x, t->y1 = b.p.y;
    t->x2 = c.p.x, t->y2 = c.p.y;
    field_link_primitive(entry, t);
    return cursor + sizeof(POLY_G3);
}

// The colour may carry the semi-transparency bit in its top byte, so the command word becomes 0x40
// or 0x42. As in triangle, it is written after the Set call so that it is the one that stays.
uint8_t *flat_line(uint8_t *cursor, OT_TYPE *entry, uint32_t color, Point a, Point b) {
    auto *line = reinterpret_cast<LINE_F2 *>(cursor);
    SetLineF2(line);
    const uint32_t word = with_code(color, kLineF2);
    std::memcpy(&line->r0, &word, 4);
    line->x0 = a.x, line->y0 = a.y;
    line->x1 = b.x, line->y1 = b.y;
    field_link_primitive(entry, line);
    return cursor + sizeof(LINE_F2);
}

// The renderers below take a record whose slot and part exist.
using Renderer = uint8_t *(*)(FieldMotionRecord *, uint8_t *, OT_TYPE *);

// Fills both pointers even when it returns false, and one of them may then be valid. Callers leave
// with the cursor unchanged in that case.
bool with_owner(FieldMotionRecord *record, FieldActorSlot *&slot, FieldObjectPart *&part) {
    slot = slot_of(*record);
    part = part_of(*record);
    return slot != nullptr && part != nullptr;
}

// A record without a source (or whose source is gone) takes its own position.
VECTOR source_point(FieldMotionRecord &e, FieldObjectPart &part) {
    VECTOR t{e.x, e.y, e.z, 0};
    field_resolve_effect_position(&e, &part, &t);
    return t;
}

// The sprite of map object o, drawn for record i.
uint8_t *draw_object_sprite(int i, FieldMotionRecord &e, FieldObjectPart &part, int32_t o, uint8_t *cursor,
                            OT_TYPE *table) {
    // Checked before the object and actor arrays are indexed, so an owner or target outside the
    // map actors draws nothing and leaves no link behind.
    if (o < 0 || o >= kFieldActors) {
        return cursor;
    }
    FieldObjectState &object = g_field_object_states[o];
    // Set before the frame is known, so the object is linked to this record even if no frame comes
    // back. A byte is enough because the pass draws records 0 to 255.
    object.linked_effect_index = static_cast<uint8_t>(i);
    // The returned word is an address with a format flag in it. The flag picks the 16-bit or 8-bit
    // renderer below, and the word is passed on with the flag still set.
    const uintptr_t frame = field_advance_actor_part_animation_frame(as_actor(e), field_actor_sprite_data(g_field_actors[o]));
    if (frame == 0) {
        return cursor;
    }
    // A hidden object still goes through the renderer, with a limit of 0 in place of 1.
    const int32_t limit = object.contact.animation_hidden() ? 0 : 1;
    const auto render = (frame & FieldActor::kFrame16Bit) != 0 ? field_render_effect_frame16 : field_render_effect_frame8;
    return render(as_actor(e), cursor, table, reinterpret_cast<const uint8_t *>(frame), limit, &part);
}

// The slot's own frame tables are read only where their end is known: inside the field image's blob.
FieldSpriteData slot_sprite_data(const FieldActorSlot &slot) {
    const auto *start = static_cast<const uint8_t *>(slot.track_data);
    if (start >= g_field_resource_blob && start < g_field_resource_blob + kFieldResourceBlobBytes) {
        return {start, g_field_resource_blob + kFieldResourceBlobBytes};
    }
    // The null start makes draw_sprite_frames return its cursor untouched, so a slot with tables
    // elsewhere draws nothing.
    return {};
}

uint8_t *draw_sprite_frames(FieldMotionRecord &e, FieldSpriteData data, uint8_t *cursor, OT_TYPE *table) {
    if (data.start == nullptr) {
        return cursor;
    }
    const uintptr_t frame = field_advance_actor_part_animation_frame(as_actor(e), data);
    return frame != 0 ? field_render_effect_sprite_frames(&e, cursor, table, reinterpret_cast<const uint8_t *>(frame))
                      : cursor;
}

// A track index past the slot's tracks counts as no target, which keeps the read inside
// slot.targets.
int32_t track_target(const FieldActorSlot &slot, const FieldMotionRecord &e) {
    return e.track_index < FieldActorSlot::kTracks ? slot.targets[e.track_index] : kFieldNoTarget;
}

// Returns the cursor after what was drawn, or the same cursor when the owner is missing or the
// state names no renderer. The index i matters to the object sprites alone, which store it in the
// object.
uint8_t *draw_record(int i, FieldMotionRecord &e, uint8_t *cursor, OT_TYPE *table) {
    FieldActorSlot *slot = nullptr;
    FieldObjectPart *part = nullptr;
    if (!with_owner(&e, slot, part)) {
        return cursor;
    }
    const uint8_t state = e.state;
    switch (state) {
    case FIELD_EFFECT_RENDER_SPRITE: return draw_sprite_frames(e, field_builtin_sprite_data(), cursor, table);
    case FIELD_EFFECT_RENDER_ACTOR_SPRITE: return draw_sprite_frames(e, slot_sprite_data(*slot), cursor, table);
    case FIELD_EFFECT_RENDER_OWNER_SPRITE: return draw_object_sprite(i, e, *part, slot->owner_object_index, cursor, table);
    case FIELD_EFFECT_RENDER_TRACK_SPRITE: {
        // A track that lost its target shows nobody.
        const int32_t o = track_target(*slot, e);
        return o == kFieldNoTarget ? cursor : draw_object_sprite(i, e, *part, o, cursor, table);
    }
    case FIELD_EFFECT_RENDER_RADIAL_FAN: return field_render_effect_radial_fan(&e, cursor, table);
    case FIELD_EFFECT_RENDER_TRAIL: return field_render_effect_trail(&e, cursor, table);
    case FIELD_EFFECT_RENDER_RIBBON: return field_render_effect_ribbon(&e, cursor, table);
    // The renderers defined in this file look up slot and part again and test for room themselves,
    // since they can also be called from outside this pass.
    case FIELD_EFFECT_RENDER_RADIAL_LINES: return field_render_effect_radial_lines(&e, cursor, table);
    case FIELD_EFFECT_RENDER_RING: return field_render_effect_ring(&e, cursor, table);
    case FIELD_EFFECT_RENDER_FAN: return field_render_effect_fan(&e, cursor, table);
    case FIELD_EFFECT_RENDER_MARKER: return field_render_effect_marker(&e, cursor, table);
    case FIELD_EFFECT_RENDER_LINKED_SPRITE: {
        const uint32_t placement = placement_of(*part);
        // Placements 10 to 19 and the track offset follow a track, so the sprite shown is the
        // object that track aims at. With placement 9, for example, it is the slot's owner.
        const bool target = (placement >= kFirstTargetPlacement && placement <= kLastTargetPlacement) ||
                            placement == FIELD_PLACEMENT_TRACK_OFFSET;
        return draw_object_sprite(i, e, *part, target ? track_target(*slot, e) : slot->owner_object_index, cursor,
                                  table);
    }
    default: break;
    }
    if (state >= FIELD_EFFECT_RENDER_MESH_2 && state <= FIELD_EFFECT_RENDER_MESH_0) {
        const int32_t mesh = FIELD_EFFECT_RENDER_MESH_0 - state;
        // The same limit appears in the mesh renderer, which takes linked_part as the part number
        // of its first light: 0 to 7 can name a light, 8 and up cannot.
        return part->linked_part > kLastFlatMeshLight ? field_render_effect_mesh(&e, cursor, table, mesh)
                                                      : field_render_lit_effect_mesh(&e, cursor, table, mesh);
    }
    return cursor;
}

}  // namespace

// One cursor runs through all 256 records, each renderer starting where the last one stopped. The
// context gets it back after the loop, so during the pass context->packet_cursor still holds the
// starting value.
void field_render_effects(FieldRenderContext *context) {
    uint8_t *cursor = context->packet_cursor;
    for (int i = 0; i < kFieldEffectRecordsDrawn; ++i) {
        FieldMotionRecord &e = g_field_effect_records[i];
        // Set before the state test, so hidden and free records change it too; while a record is
        // drawn it matches that record, and after the pass it holds the track index of the last
        // one.
        g_field_track_index = e.track_index;
        const uint8_t state = e.state;
        if (state == kFieldEffectHidden || state == kFieldEffectFree) {
            continue;
        }
        // The label covers the bytes between before and cursor, an empty range when the record
        // drew nothing.
        uint8_t *before = cursor;
        cursor = draw_record(i, e, cursor, context->ordering_table);
        kesh_native_draw_label(KESH_LABEL_FIELD_EFFECT, i, state, before, cursor);
    }
    context->packet_cursor = cursor;
}

uint8_t *field_emit_effect_texture_page(FieldMotionRecord *record, FieldObjectPart *part, uint8_t *cursor,
                                        OT_TYPE *ordering_table) {
    // emit_draw_mode does not test for room, so it has to happen here. The part comes from the
    // caller and is not looked up from the record.
    if (!field_primitive_fits(cursor, sizeof(DR_TPAGE))) {
        return cursor;
    }
    return emit_draw_mode(*part, cursor, &ordering_table[field_depth_entry(record->z)]);
}

// Draws one line that fades from the effect's colour at its start to black at its end. Without a
// position source and without the oriented bit, both ends stay on the record's own screen point.
uint8_t *field_render_effect_marker(FieldMotionRecord *record, uint8_t *cursor, OT_TYPE *ordering_table) {
    FieldActorSlot *slot = nullptr;
    FieldObjectPart *part = nullptr;
    if (!with_owner(record, slot, part) || !field_primitive_fits(cursor, kFieldMarkerBytes)) {
        return cursor;
    }
    const Effect fx = begin(*record, *slot, *part, ordering_table);
    const Point p0 = screen_of(record->x, record->y, record->z);
    Point from = p0;
    Point to = p0;
    // A position source wins over the oriented bit: the line then runs from the record to the
    // source.
    if (record->color_position.position_source != FIELD_POSITION_NONE) {
        const VECTOR t = source_point(*record, *part);
        to = screen_of(t.vx, t.vy, t.vz);
    } else if ((part->behavior_flags & kOrientedBit) != 0) {
        // The stroke starts 30 units along the turned negative x axis and ends at the record, so
        // the bright end is the far one.
        from = offset(p0, -kMarkerStroke, 0, 0);
    }
    auto *line = reinterpret_cast<LINE_G2 *>(cursor);
    SetLineG2(line);
    const uint32_t words[2] = {with_code(fx.color, kLineG2), kBlack};
    std::memcpy(&line->r0, &words[0], 4);
    std::memcpy(&line->r1, &words[1], 4);
    line->x0 = from.x, line->y0 = from.y;
    line->x1 = to.x, line->y1 = to.y;
    field_link_primitive(fx.entry, line);
    return emit_draw_mode(*part, cursor + sizeof(LINE_G2), fx.entry);
}

// Draws a disc of radius 64 whose colour peaks on a circle inside it and fades to black at both
// the centre and the rim. Room for all 96 triangles and the draw mode is tested first, so a ring
// is written whole or not at all.
uint8_t *field_render_effect_ring(FieldMotionRecord *record, uint8_t *cursor, OT_TYPE *ordering_table) {
    FieldActorSlot *slot = nullptr;
    FieldObjectPart *part = nullptr;
    if (!with_owner(record, slot, part) || !field_primitive_fits(cursor, kFieldRingBytes)) {
        return cursor;
    }
    const Effect fx = begin(*record, *slot, *part, ordering_table);
    const Point q = screen_of(record->x, record->y, record->z);
    // Position of the bright circle in 256ths of the rim radius. rcos peaks at 4096, and 4096 >> 6
    // is 64, so t = 128 gives (64 * 128) >> 8 = 32 and t = 256 puts it on the rim.
    const int32_t t = record->animation_active;
    const auto band = [&](int32_t angle) {
        return offset(q, ((rcos(angle) >> 6) * t) >> 8, 0, ((rsin(angle) >> 6) * t) >> 8);
    };
    const auto rim = [&](int32_t angle) { return offset(q, rcos(angle) >> 6, 0, rsin(angle) >> 6); };
    const uint8_t code = kPolyG3 | static_cast<uint8_t>(fx.color >> 24);
    const uint32_t c = fx.color & 0xFFFFFF;
    for (int k = 0; k < kRingSegments; ++k) {
        const int32_t a = kRingStep * k;
        // The last segment starts at 3968 and ends at angle 0 instead of 4096, so it meets the
        // first segment at exactly the same points.
        const int32_t b = k == kRingSegments - 1 ? 0 : a + kRingStep;
        const Corner ta{band(a), c}, tb{band(b), c}, center{q, kBlack}, ra{rim(a), kBlack}, rb{rim(b), kBlack};
        // One triangle fills the wedge from the centre to the bright circle; the next two split
        // the four-cornered piece between that circle and the rim.
        cursor = triangle(cursor, fx.entry, code, ta, center, tb);
        cursor = triangle(cursor, fx.entry, code, ta, ra, tb);
        cursor = triangle(cursor, fx.entry, code, tb, ra, rb);
    }
    return emit_draw_mode(*part, cursor, fx.entry);
}

// A count out of range falls back to 2 and is not clamped to the nearer limit: 33 gives 2, not 32.
int32_t field_fan_points(const FieldObjectPart &part) {
    const int32_t n = part.effect_animation_active;
    return n >= kFewestFanPoints && n <= kMostFanPoints ? n : kFewestFanPoints;
}

uint8_t *field_render_effect_fan(FieldMotionRecord *record, uint8_t *cursor, OT_TYPE *ordering_table) {
    FieldActorSlot *slot = nullptr;
    FieldObjectPart *part = nullptr;
    if (!with_owner(record, slot, part)) {
        return cursor;
    }
    // The size depends on the number of points, so this comes before the test for room. The loop
    // must write four triangles per point to agree with field_fan_bytes.
    const int32_t n = field_fan_points(*part);
    if (!field_primitive_fits(cursor, field_fan_bytes(n))) {
        return cursor;
    }
    const Effect fx = begin(*record, *slot, *part, ordering_table);
    const Point q = screen_of(record->x, record->y, record->z);
    // Rounded up when 4096 does not divide evenly. For n = 3 the step is 1366 and three steps make
    // 4098, which is why the last point below wraps to fixed angles instead of adding another
    // step.
    const int32_t step = static_cast<int16_t>(4096 / n) + (4096 % n != 0 ? 1 : 0);
    const int32_t half = (4096 / n) >> 1;
    // The shift sets the radius: 8 gives 16 for the coloured inner circle, 7 gives 32 for the
    // notches and 6 gives 64 for the tips.
    const auto at = [&](int32_t angle, int shift) { return offset(q, rcos(angle) >> shift, 0, rsin(angle) >> shift); };
    const uint8_t code = kPolyG3 | static_cast<uint8_t>(fx.color >> 24);
    const uint32_t c = fx.color & 0xFFFFFF;
    for (int32_t k = 0; k < n; ++k) {
        const bool last = k == n - 1;
        const int32_t a = k * step;
        const int32_t a2 = last ? 0 : (k + 1) * step;
        const int32_t m = a + half;
        // The tip following the last one is the first, at angle half, so the star closes without a
        // gap.
        const int32_t m2 = last ? half : m + step;
        const Corner inner{at(a, 8), c}, inner2{at(a2, 8), c}, center{q, c};
        const Corner tip{at(m, 6), kBlack}, notch{at(a2, 7), kBlack}, tip2{at(m2, 6), kBlack};
        // The first triangle fills the solid core, the second is the spike, and the last two fill
        // the sides between this tip, the notch and the next tip, fading from the inner circle to
        // black.
        cursor = triangle(cursor, fx.entry, code, inner, center, inner2);
        cursor = triangle(cursor, fx.entry, code, inner, tip, inner2);
        cursor = triangle(cursor, fx.entry, code, inner2, tip, notch);
        cursor = triangle(cursor, fx.entry, code, inner2, notch, tip2);
    }
    return emit_draw_mode(*part, cursor, fx.entry);
}

// Limits the count to 1 to 20: 0 and negative values give 1, 19 stays 19, and 20 or more gives 20.
int32_t field_radial_line_count(const FieldMotionRecord &record) {
    const int32_t n = record.animation_active;
    return n > kMostRadialLines - 1 ? kMostRadialLines : n < 2 ? 1 : n;
}

// Draws a chain of n lines from the record to its source point, with n - 1 inner points displaced
// by jitter and an optional arc. A chain that does not fit returns before it takes any random
// numbers.
uint8_t *field_render_effect_radial_lines(FieldMotionRecord *record, uint8_t *cursor, OT_TYPE *ordering_table) {
    FieldActorSlot *slot = nullptr;
    FieldObjectPart *part = nullptr;
    if (!with_owner(record, slot, part)) {
        return cursor;
    }
    const int32_t n = field_radial_line_count(*record);
    if (!field_primitive_fits(cursor, field_radial_lines_bytes(n))) {
        return cursor;
    }
    const Effect fx = begin(*record, *slot, *part, ordering_table);
    const FieldMotionRecord &e = *record;
    Point from = screen_of(e.x, e.y, e.z);
    // Spreads half a turn over the n lines, so n = 4 gives steps of 512. The cosine of these
    // angles carries the inner points from the record's end at 2048 to the source's end at 0.
    const int32_t d = static_cast<int16_t>(2048 / n);
    const VECTOR t = source_point(*record, *part);
    // x and z are measured from the midpoint, but y from the source, so half.vy below is the full
    // height difference and not half of it.
    const VECTOR mid{(e.x + t.vx) >> 1, t.vy, (e.z + t.vz) >> 1, 0};
    const VECTOR half{(t.vx - e.x) >> 1, e.y - t.vy, (t.vz - e.z) >> 1, 0};
    // The turns of the inner points' jitter, each from two numbers of the game's sequence, y angle first.
    std::array<MATRIX, kMostRadialLines> turns{};
    // Two numbers are taken per inner point even when jitter is off, so the flag does not shift
    // the random sequence for later users. Entry 0 stays unused, as the loop below reads entries 1
    // to n - 1.
    for (int32_t k = 1; k < n; ++k) {
        const int32_t y_angle = kesh_native_rand() >> 3;
        const int32_t z_angle = kesh_native_rand() >> 4;
        const SVECTOR angles{0, static_cast<int16_t>(y_angle), static_cast<int16_t>(z_angle), 0};
        RotMatrix_gte(&angles, &turns[k]);
    }
    const bool jitter = (part->behavior_flags & kScaleTrackedBit) != 0;
    // Here the scale track number is a length: the jitter vector is 256 units long per step, so 3
    // gives 768. Each inner point turns it by its own matrix.
    const SVECTOR j{0, static_cast<int16_t>(jitter ? 256 * word_field(part->behavior_flags, kScaleTrackMask) : 0), 0, 0};
    const uint32_t rotation_track = word_field(part->track_flags, kRotationTrackMask);
    // The arc needs both a rotation mode and a nonzero track number, which serves as its height
    // here: 2 gives w = 1024, and since rsin(1024) is 4096, that is the full lift at the middle.
    const bool arc = word_field(part->track_flags, kRotationModeMask) != 0 && rotation_track != 0;
    const int32_t w = 512 * static_cast<int32_t>(rotation_track);
    const uint32_t color = fx.color & 0xFFFFFF;
    const uint32_t line_color = color | (fx.color & 0xFF000000);
    // Runs down from the record's side. With n = 4, i = 2 gives r = 1024 and a cosine of 0, the
    // midpoint in x and z, and exactly half the height difference in y.
    for (int32_t i = n - 1; i >= 1; --i) {
        const int32_t r = d * i;
        VECTOR g{};
        ApplyMatrix(&turns[n - i], &j, &g);
        // The product is taken in 64 bits because half.vx times 4096 passes 32 bits from 524288
        // upward.
        const int32_t x = mid.vx + static_cast<int32_t>((int64_t{half.vx} * rcos(r)) >> 12) + g.vx;
        const int32_t y = mid.vy + static_cast<int32_t>((int64_t{half.vy} * i) / n) + g.vy - (arc ? (rsin(r) * w) >> 12 : 0);
        const int32_t z = mid.vz + static_cast<int32_t>((int64_t{half.vz} * rcos(r)) >> 12) + g.vz;
        const Point to = screen_of(x, y, z);
        cursor = flat_line(cursor, fx.entry, line_color, from, to);
        from = to;
    }
    // The nth line ends on the source point itself, with no jitter or arc. With n = 1 the loop
    // above does not run and this is a straight line from the record.
    cursor = flat_line(cursor, fx.entry, line_color, from, screen_of(t.vx, t.vy, t.vz));
    return emit_draw_mode(*part, cursor, fx.entry);
}
