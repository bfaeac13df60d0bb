// Ground effects: the shapes that grow under a charging actor, the charge they give, and the aimed dome's
// steering from the pads.
#include "game/src/overlays/field/actors/ground_effects.h"

#include "game/src/main/field_loop.h"
#include "game/src/overlays/field/actors/camera.h"
#include "game/src/overlays/field/records/saved_game.h"
#include "game/src/overlays/field/render/render_context.h"
#include "game/src/overlays/field/scene/scene_data.h"
#include "psrt/gpu.h"
#include "psrt/libgte.h"
#include "src/core/random.h"
#include "src/field/field_math.h"
#include "src/input/published_state.h"

#include <cstring>
#include <iterator>

namespace {

// The kinds' constants: the radius limits, the start radius and its growth a frame, and the phase's step a
// frame (back to 0 on reaching `phase_wrap` when that is not 0).
struct GroundEffectShape {
    // The charge is measured between these two limits, so the maximum must stay above the minimum:
    // the charge divides by their difference.
    int32_t minimum;
    int32_t maximum;
    int32_t start;
    // Added while the radius is below the maximum, with no clamp afterwards. The distance from
    // start to maximum must therefore be a multiple of it for the radius to end exactly on the
    // maximum: 30 to 96 by 2 takes 33 frames.
    int32_t growth;
    int32_t phase_step;
    // Compared for equality, so it must be a multiple of the step: by 4, the phase reaches 80
    // after 20 frames and starts again.
    int32_t phase_wrap;
};
// Indexed by GroundEffectKind, so the rows must stand in the enum's order; the assertion below
// checks their number and not their order.
constexpr GroundEffectShape kShapes[] = {
    {30, 96, 30, 2, -128, 0},   // dome
    {64, 128, 64, 2, -128, 0},  // strips
    {16, 64, 16, 1, 4, 80},     // spiral
    {30, 200, 30, 2, 4, 80},    // curves
    {30, 64, 30, 2, -128, 0},   // scattered domes
    {0, 100, 0, 2, -128, 0},    // drifting dome
    {30, 64, 30, 1, -128, 0},   // aimed dome
};
static_assert(std::size(kShapes) == GROUND_EFFECT_LAST + 1);

// At the maximum radius the charge formula gives 256, one more than the largest charge stored.
constexpr uint16_t kFullCharge = 255;
constexpr int kScatteredPoints = 3;
constexpr int32_t kScatterSpacing = 64;
constexpr int32_t kDriftStep = 2;
constexpr int32_t kGolemType = 4;
constexpr int kSuppressedMember = 2;
constexpr uint32_t kAdditivePage = 0x25;  // page 5, blend mode 1: additive
constexpr uint8_t kBaseLevel = 160;
constexpr int32_t kArchStep = 256;
constexpr int32_t kHalfTurn = 2048;
constexpr int32_t kWedgeWidth = 384;
// Equal to the phase period of 40 times 256. When the phase returns to 0 the loops have moved
// exactly one loop length, so the motion shows no jump.
constexpr int32_t kCurveLoopLength = 10240;
constexpr int32_t kCurveWidth = 5120;
constexpr int32_t kCurveDepth = 8192;
constexpr int kCurveLoops = 4;
constexpr int32_t kCurvePhasePeriod = 40;
constexpr int32_t kSpiralDenominator = 100;
constexpr int kStrands = 4;
constexpr int kStrandSegments = 8;
constexpr int32_t kStrandWidth = 20;
constexpr int32_t kStrandPhaseStep = 80;
// Four strands at a phase step of 80. The spiral's phase restarts at 80, where each strand has
// reached the start of the next one, so the flow looks continuous.
constexpr int32_t kStrandPhaseEnd = 320;
constexpr int32_t kSpiralTwist = -256;
constexpr int32_t kFullDirection = 4096;
constexpr uint8_t kLastConnectedDevice = 253;
constexpr int32_t kStickScale = 16;
constexpr int32_t kScreenWidth = 320;
constexpr int32_t kScreenHeight = 224;
// Held buttons in the field's order (the raw word's two bytes exchanged).
constexpr uint32_t kUpBit = 0x1000;
constexpr uint32_t kRightBit = 0x2000;
constexpr uint32_t kDownBit = 0x4000;
constexpr uint32_t kLeftBit = 0x8000;

// Guards the lookups in kShapes; the kind is signed, so both ends are tested.
bool known(int32_t kind) { return kind >= 0 && kind <= GROUND_EFFECT_LAST; }

struct Color {
    uint8_t r, g, b;
};
// Under additive blending black adds nothing, so a corner of this colour is where a quad fades
// out.
constexpr Color kBlack = {0, 0, 0};
constexpr Color kBlue160 = {0, 0, kBaseLevel};
constexpr Color kGreen160 = {0, kBaseLevel, 0};
// Depth shading by the offset from the centre in pixels (z / 256): 0 gives 160, +50 gives 110 and
// -50 gives 210. The result is kept to eight bits, so at -96 it passes 255 and comes round to 0.
uint8_t level(int32_t z) { return static_cast<uint8_t>((kBaseLevel - ((z >> 8) & 255)) & 255); }
Color blue(int32_t z) { return {0, 0, level(z)}; }
Color green(int32_t z) { return {0, level(z), 0}; }

VECTOR add(const VECTOR &a, const VECTOR &b) { return {a.vx + b.vx, a.vy + b.vy, a.vz + b.vz, 0}; }
VECTOR at(const VECTOR &p, int32_t x, int32_t y, int32_t z) { return {p.vx + x, p.vy + y, p.vz + z, 0}; }

VECTOR apply(const MATRIX &m, int32_t x, int32_t y, int32_t z) {
    const VECTOR v = {x, y, z, 0};
    VECTOR r{};
    ApplyMatrixLV(&m, &v, &r);
    return r;
}

// Narrowing the angle to 16 bits loses no rotation, because 65536 is a whole number of 4096-unit
// turns. The endlessly running phase can therefore be passed in as it is.
MATRIX turned_about_y(int32_t angle) {
    const SVECTOR angles = {0, static_cast<int16_t>(angle), 0, 0};
    MATRIX m{};
    RotMatrix_gte(&angles, &m);
    return m;
}

// The frame's primitives: quads and draw modes written at the cursor while they fit.
struct Builder {
    OT_TYPE *table;
    // Moves only past primitives that were written. Whoever makes a Builder must take this value
    // back, or the next primitives overwrite these.
    uint8_t *cursor;

    // The corners are two opposite edges, 0-1 and 2-3, as the GPU splits a quad into triangles
    // 0-1-2 and 1-2-3; giving them in circular order would fold it. The whole quad sorts by the
    // one depth `entry_z`. Without room nothing is written and the cursor stays.
    void quad(int32_t entry_z, const VECTOR (&p)[4], const Color (&c)[4]) {
        if (!field_primitive_fits(cursor, sizeof(POLY_G4))) {
            return;
        }
        auto *q = reinterpret_cast<POLY_G4 *>(cursor);
        std::memset(q, 0, sizeof *q);
        SetPolyG4(q);
        // Has to follow SetPolyG4, which writes the whole code byte that this sets a bit in.
        SetSemiTrans(q, 1);
        // The packet interleaves each corner's colour with its position, so these tables of
        // pointers let one loop fill all four corners.
        uint8_t *colors[4][3] = {{&q->r0, &q->g0, &q->b0}, {&q->r1, &q->g1, &q->b1}, {&q->r2, &q->g2, &q->b2},
                                 {&q->r3, &q->g3, &q->b3}};
        int16_t *points[4][2] = {{&q->x0, &q->y0}, {&q->x1, &q->y1}, {&q->x2, &q->y2}, {&q->x3, &q->y3}};
        for (int i = 0; i < 4; ++i) {
            *colors[i][0] = c[i].r;
            *colors[i][1] = c[i].g;
            *colors[i][2] = c[i].b;
            const FieldScreenPoint s = field_screen_point(p[i].vx, p[i].vy, p[i].vz);
            *points[i][0] = static_cast<int16_t>(s.x);
            *points[i][1] = static_cast<int16_t>(s.y);
        }
        field_link_primitive(&table[field_depth_entry(entry_z)], q);
        cursor += sizeof(POLY_G4);
    }

    // An untextured quad carries no blend mode of its own and uses the drawing state current when
    // it is drawn, so the builders put a draw mode into the ordering table along with their quads.
    void draw_mode(int32_t entry_z) {
        if (!field_primitive_fits(cursor, sizeof(DR_TPAGE))) {
            return;
        }
        auto *mode = reinterpret_cast<DR_TPAGE *>(cursor);
        SetDrawTPage(mode, 0, 0, kAdditivePage);
        field_link_primitive(&table[field_depth_entry(entry_z)], mode);
        cursor += sizeof(DR_TPAGE);
    }
};

// The four quarter turns about the vertical axis that the dome's wedges take.
using GroundTurn = VECTOR (*)(const VECTOR &);
// The order matters to the dome: entry 0 leaves the vector alone, which its first wedge's colour
// relies on, and entry 2 is the quarter turn that places its second arch. A vector along +x goes
// to +x, -x, +z and -z in turn.
constexpr GroundTurn kQuarterTurns[] = {
    [](const VECTOR &v) { return VECTOR{v.vx, v.vy, v.vz, 0}; },
    [](const VECTOR &v) { return VECTOR{-v.vx, v.vy, -v.vz, 0}; },
    [](const VECTOR &v) { return VECTOR{-v.vz, v.vy, v.vx, 0}; },
    [](const VECTOR &v) { return VECTOR{v.vz, v.vy, -v.vx, 0}; },
};

// Four arches a quarter turn apart around the centre, each with a strip on the ground. Every quad
// runs from the line through p1 to the same line moved to p2, 22.5 degrees back on the circle,
// where it fades to black.
void build_strips(Builder &b, const VECTOR &p, int32_t r, int32_t angle) {
    const int32_t reach = r / 2 + 64;
    for (int i = 0; i < 4; ++i) {
        const int32_t a1 = 1024 * i - angle;
        const int32_t a2 = 1024 * i - 256 - angle;
        // rcos and rsin give 4096 for 1.0; shifted by 4 that is 256, one pixel in record units.
        // The product is then `reach` pixels: a radius of 64 puts the arches 96 pixels out.
        const VECTOR p1 = at(p, (rcos(a1) >> 4) * reach, 0, (rsin(a1) >> 4) * reach);
        const VECTOR p2 = at(p, (rcos(a2) >> 4) * reach, 0, (rsin(a2) >> 4) * reach);
        const MATRIX m = turned_about_y(1024 * i + angle);
        // 128 record units a pixel of radius is half the radius to each side: with 64, the arch's
        // feet stand 32 pixels either side of its centre.
        const VECTOR v = apply(m, 128 * r, 0, 0);
        const VECTOR w = apply(m, -128 * r, 0, 0);
        b.quad(p1.vz + v.vz, {add(p1, v), add(p1, w), add(p2, v), add(p2, w)},
               {green(v.vz), green(w.vz), kBlack, kBlack});
        b.draw_mode(p1.vz + v.vz);
        // The arch starts at foot v, its point at angle 0; at the half turn the cosine is -1 and
        // the sine 0, so the last segment ends at foot w.
        VECTOR prev = v;
        for (int32_t l = kArchStep; l <= kHalfTurn; l += kArchStep) {
            // The height is negated because y is negative above the ground.
            const VECTOR u = apply(m, ((rcos(l) >> 4) * r) >> 1, -((rsin(l) >> 4) * r) >> 1, 0);
            b.quad(p1.vz + prev.vz, {add(p1, prev), add(p1, u), add(p2, prev), add(p2, u)},
                   {blue(prev.vz), blue(u.vz), kBlack, kBlack});
            b.draw_mode(p1.vz + prev.vz);
            prev = u;
        }
    }
}

void build_spiral(Builder &b, const VECTOR &p, int32_t r, int32_t angle, bool mirrored) {
    // The strands open as the effect grows: a radius of 16 gives an angle of about 103 units and
    // 64 about 371, out of 4096 to a turn.
    const int32_t q = ratan2(r, kSpiralDenominator);
    const int32_t side = mirrored ? 1 : -1;
    auto point = [&](const MATRIX &m, int32_t t) {
        const VECTOR v = apply(m, t, 0, 0);
        // The matrix works in whole pixels; the factor 256 turns its result into record units, and
        // `side` flips the spiral to suit the actor's facing.
        return at(p, side * v.vx * 256, v.vy * 256, v.vz * 256);
    };
    int32_t u = angle;
    for (int strand = 0; strand < kStrands; ++strand) {
        if (strand > 0) {
            // Steps by 80 and stays below 320: from 100 the strands lie at 100, 180, 260 and 20.
            u = u + kStrandPhaseStep < kStrandPhaseEnd ? u + kStrandPhaseStep
                                                       : u - (kStrandPhaseEnd - kStrandPhaseStep);
        }
        // Each strand needs a fresh identity matrix, since the segment loop keeps turning this
        // one.
        MATRIX m{};
        m.m[0][0] = m.m[1][1] = m.m[2][2] = kFullDirection;
        RotMatrixY(q, &m);
        const VECTOR first0 = point(m, u);
        const VECTOR first1 = point(m, u + kStrandWidth);
        VECTOR c0 = first0;
        VECTOR c1 = first1;
        for (int j = 0; j < kStrandSegments; ++j) {
            // The turns add up: eight steps of -256 take the strand half a turn about the x axis.
            RotMatrixX(kSpiralTwist, &m);
            // The distance grows by 1/32 of u a segment: u = 64 gives 66, 68 and so on to 80,
            // which makes the strand widen as it winds.
            const int32_t t = ((u * (j + 1)) >> 5) + u;
            const VECTOR c2 = point(m, t);
            const VECTOR c3 = point(m, t + kStrandWidth);
            b.quad(p.vz, {c0, c1, c2, c3}, {kBlack, kBlue160, kBlack, kBlue160});
            c0 = c2;
            c1 = c3;
        }
        // Joins the strand's last edge straight back to its first, in green where the wound part
        // is blue.
        b.quad(p.vz, {c0, c1, first0, first1}, {kBlack, kGreen160, kBlack, kGreen160});
    }
    b.draw_mode(p.vz);
}

// The centre of a dome that the object's ground-effect point k places.
VECTOR point_centre(const VECTOR &p, const FieldObjectState &object, int k) {
    // The points are offsets from the actor in whole pixels, and their second coordinate is the
    // depth z, not a height.
    return at(p, object.ground_effect_points[k].x * 256, 0, object.ground_effect_points[k].y * 256);
}

void draw_shape(FieldRenderHalf *render, FieldActor &actor, FieldObjectState &object, int32_t kind) {
    Builder b{render->ordering_table, render->primitive_cursor};
    const VECTOR p = {actor.x, actor.y, actor.z, 0};
    const int32_t r = static_cast<int32_t>(object.movement.scale());
    switch (kind) {
    case GROUND_EFFECT_DOME: b.cursor = field_build_effect_dome(b.table, b.cursor, &p, r); break;
    case GROUND_EFFECT_STRIPS: build_strips(b, p, r, g_field_effect_angle); break;
    case GROUND_EFFECT_SPIRAL: build_spiral(b, p, r, g_field_effect_angle, actor.mirrored()); break;
    case GROUND_EFFECT_CURVES:
        // The remainder of a negative phase would be negative too and would start the curves on
        // the wrong side of the actor. Only the shared phase is changed here, not the object's.
        if (g_field_effect_angle < 0) {
            g_field_effect_angle = 0;
        }
        b.cursor = field_build_effect_curves(b.table, b.cursor, &p, r, 0);
        b.cursor = field_build_effect_curves(b.table, b.cursor, &p, r, 1);
        break;
    case GROUND_EFFECT_SCATTERED_DOMES:
        for (int k = 0; k < kScatteredPoints; ++k) {
            const VECTOR c = point_centre(p, object, k);
            b.cursor = field_build_effect_dome(b.table, b.cursor, &c, r);
        }
        break;
    // The drifting and the aimed dome, which both keep their single centre in point 0; the caller
    // has already turned unknown kinds away.
    default: {
        const VECTOR c = point_centre(p, object, 0);
        b.cursor = field_build_effect_dome(b.table, b.cursor, &c, r);
        break;
    }
    }
    // Publishes the space used, so that whatever is drawn next continues after it.
    render->primitive_cursor = b.cursor;
}

// The pad's direction for the aimed dome: the direction buttons at full length plus the left stick of an
// analog pad, y up.
struct Aim {
    int32_t x = 0;
    int32_t y = 0;
};

Aim aim_of(int32_t pad) {
    const ControllerSample &sample = kesh_input_ports()[pad].published_sample;
    if (sample.device_type > kLastConnectedDevice) {
        return {};
    }
    const uint32_t held = static_cast<uint32_t>(((sample.held_buttons & 0xFF) << 8) | (sample.held_buttons >> 8));
    Aim a;
    // Opposite buttons held together cancel out.
    a.x = ((held & kRightBit) ? kFullDirection : 0) - ((held & kLeftBit) ? kFullDirection : 0);
    a.y = ((held & kUpBit) ? kFullDirection : 0) - ((held & kDownBit) ? kFullDirection : 0);
    if (sample.device_type != CONTROLLER_DEVICE_DIGITAL) {
        a.x += sample.left_stick_x * kStickScale;
        // Subtracted because the stick's value grows downwards while the aim's y points up.
        a.y -= sample.left_stick_y * kStickScale;
    }
    return a;
}

// Moves the aimed dome's centre one step along the pad's direction, unless that leaves the screen away from
// it.
void steer(const FieldActor &actor, FieldObjectState &object) {
    const Aim a = aim_of(actor.object_index);
    // A zero vector has no direction to normalise.
    if (a.x == 0 && a.y == 0) {
        return;
    }
    const VECTOR raw = {a.x, a.y, 0, 0};
    VECTOR d{};
    kesh_native_vector_normal(&raw, &d);
    Vec2s &point = object.ground_effect_points[0];
    // The normalised length is 4096, so a straight push moves 4 pixels a frame. On a diagonal each
    // part is about 2896, which gives 2, or -3 on the negative side because the shift rounds down.
    const int32_t x = point.x + (d.vx >> 10);
    const int32_t z = point.y + (d.vy >> 10);
    const FieldScreenPoint s = field_screen_point(actor.x + 256 * x, actor.y, actor.z + 256 * z);
    // Each edge is tested only against movement towards it, so a centre already off the screen can
    // still be steered back. An axis without movement must lie within both its edges. If either
    // axis fails, neither coordinate changes.
    if ((d.vx > 0 || s.x > 0) && (d.vx < 0 || s.x <= kScreenWidth - 1) && (d.vy < 0 || s.y > 0) &&
        (d.vy > 0 || s.y < kScreenHeight)) {
        point = {static_cast<int16_t>(x), static_cast<int16_t>(z)};
    }
}

// Holds back only the drawing; the charge, the phase and the radius go on as for other actors.
bool suppressed(const FieldActor &actor) {
    return actor.object_index == kSuppressedMember && g_field_game_state != nullptr &&
           static_cast<int32_t>(g_field_game_state->characters[kSuppressedMember].info.type()) == kGolemType;
}

int32_t distance(const Vec2s &a, const Vec2s &b) {
    const int32_t dx = a.x - b.x;
    const int32_t dz = a.y - b.y;
    return SquareRoot0(dx * dx + dz * dz);
}

Vec2s scattered_point(const FieldActor &actor) {
    // Taking off the view offset and the actor's position makes the point relative to the actor.
    // When drawing adds the position back, the dome lies around the middle of the view, wherever
    // the actor stood at the start.
    const int32_t x = (kesh_native_rand() >> 7) - 128 - g_field_view_offset_x / 256 - actor.x / 256;
    const int32_t z = (kesh_native_rand() >> 7) - 128 - g_field_view_offset_z / 256 - actor.z / 256;
    return {static_cast<int16_t>(x), static_cast<int16_t>(z)};
}

}  // namespace

void field_get_ground_effect_radius_limits(int32_t kind, int32_t *minimum, int32_t *maximum) {
    if (!known(kind)) {
        return;
    }
    *minimum = kShapes[kind].minimum;
    *maximum = kShapes[kind].maximum;
}

void field_start_object_ground_effect(FieldActor *actor, int32_t kind) {
    FieldObjectState *object = field_actor_object_state(*actor);
    if (object == nullptr) {
        return;
    }
    object->effect_angle = 0;
    if (!known(kind)) {
        return;
    }
    // The radius lives in the scale field of the movement word, so other code that changes the
    // object's scale during the effect also changes its radius and charge.
    object->movement.set_scale(static_cast<uint32_t>(kShapes[kind].start));
    Vec2s *points = object->ground_effect_points;
    if (kind == GROUND_EFFECT_SCATTERED_DOMES) {
        for (int k = 0; k < kScatteredPoints; ++k) {
            bool apart = false;
            // Draws point k again until it is at least 64 pixels from each earlier one; exactly 64
            // is accepted. The first point has none to compare with and passes at once, and points
            // already accepted are not moved.
            while (!apart) {
                points[k] = scattered_point(*actor);
                apart = true;
                for (int j = 0; j < k; ++j) {
                    apart = apart && distance(points[k], points[j]) >= kScatterSpacing;
                }
            }
        }
    } else if (kind == GROUND_EFFECT_DRIFTING_DOME || kind == GROUND_EFFECT_AIMED_DOME) {
        points[0] = {0, 0};
    }
}

void field_draw_object_ground_effect(FieldActor *actor, int32_t kind) {
    FieldObjectState *object = field_actor_object_state(*actor);
    if (object == nullptr || !known(kind)) {
        return;
    }
    const GroundEffectShape &shape = kShapes[kind];
    const int32_t radius = static_cast<int32_t>(object->movement.scale());
    // For the dome, limits 30 and 96, a radius of 63 gives 33 * 256 / 66 = 128. The radius must
    // not be below the minimum: the negative result would turn into a large 16-bit value and count
    // as full charge.
    const auto charge = static_cast<uint16_t>(((radius - shape.minimum) * 256) / (shape.maximum - shape.minimum));
    object->action_charge = charge >= 256 ? kFullCharge : charge;
    // The shape builders read the phase from this global, so it has to be loaded from the object
    // before each drawing.
    g_field_effect_angle = object->effect_angle;

    if (!suppressed(*actor) && g_field_current_render_half != nullptr) {
        draw_shape(g_field_current_render_half, *actor, *object, kind);
    }

    // The phase runs on without end while an effect is held: it wraps as the console's word does.
    object->effect_angle = static_cast<int32_t>(static_cast<uint32_t>(object->effect_angle) +
                                                static_cast<uint32_t>(shape.phase_step));
    if (shape.phase_wrap != 0 && object->effect_angle == shape.phase_wrap) {
        object->effect_angle = 0;
    }
    // Taken from the radius as it was drawn. The drifting dome uses it too, so it stops moving
    // when it stops growing: 50 frames of 2 pixels, 100 in all.
    const bool grows = radius < shape.maximum;
    if (grows) {
        object->movement.set_scale(static_cast<uint32_t>(radius + shape.growth) & FieldMovementWord::kScaleMask);
    }
    if (kind == GROUND_EFFECT_DRIFTING_DOME && grows) {
        Vec2s &point = object->ground_effect_points[0];
        point.x = static_cast<int16_t>(point.x + (actor->mirrored() ? kDriftStep : -kDriftStep));
    } else if (kind == GROUND_EFFECT_AIMED_DOME && actor->object_index <= 1) {
        // The object index serves as the pad number, hence the limit to objects 0 and 1; the aimed
        // dome of another object stays where it is.
        steer(*actor, *object);
    }
}

// A ring of four flat wedges on the ground and two arches crossing at right angles above it. Each
// arch is a band between the vertical planes at the phase and 384 units (33.75 degrees) further.
// With room for everything this makes 20 quads.
uint8_t *field_build_effect_dome(OT_TYPE *ordering_table, uint8_t *cursor, const VECTOR *position, int32_t radius) {
    Builder b{ordering_table, cursor};
    const VECTOR &p = *position;
    const int32_t angle = g_field_effect_angle;
    const MATRIX m0 = turned_about_y(angle);
    const MATRIX m1 = turned_about_y(angle + kWedgeWidth);
    const VECTOR a = apply(m0, 256 * radius, 0, 0);
    const VECTOR bb = apply(m1, 256 * radius, 0, 0);
    for (int w = 0; w < 4; ++w) {
        const VECTOR ra = kQuarterTurns[w](a);
        const VECTOR rb = kQuarterTurns[w](bb);
        const Color first = w == 0 ? blue(a.vz) : green(ra.vz);
        // The centre is given twice, so the quad collapses into a triangle from the centre to the
        // rim.
        b.quad(p.vz, {add(p, ra), p, add(p, rb), p}, {first, kGreen160, kBlack, kBlack});
    }
    b.draw_mode(p.vz + a.vz);
    VECTOR a_prev = a;
    VECTOR b_prev = bb;
    for (int32_t l = kArchStep; l <= kHalfTurn; l += kArchStep) {
        const int32_t vx = (rcos(l) >> 4) * radius;
        const int32_t vy = -((rsin(l) >> 4) * radius);
        const VECTOR a_next = apply(m0, vx, vy, 0);
        const VECTOR b_next = apply(m1, vx, vy, 0);
        // Both arches share the colours and depth entry worked out for the first; only the
        // positions of the second are turned.
        const Color colors[4] = {blue(a_prev.vz), blue(a_next.vz), kBlack, kBlack};
        const GroundTurn across = kQuarterTurns[2];
        b.quad(p.vz + a_prev.vz, {add(p, a_prev), add(p, a_next), add(p, b_prev), add(p, b_next)}, colors);
        b.draw_mode(p.vz + a_prev.vz);
        b.quad(p.vz + a_prev.vz,
               {add(p, across(a_prev)), add(p, across(a_next)), add(p, across(b_prev)), add(p, across(b_next))},
               colors);
        b.draw_mode(p.vz + a_prev.vz);
        // The next segment starts on this one's far edge, which keeps the band closed.
        a_prev = a_next;
        b_prev = b_next;
    }
    return b.cursor;
}

uint8_t *field_build_effect_curves(OT_TYPE *ordering_table, uint8_t *cursor, const VECTOR *position, int32_t extent,
                                   int32_t forward) {
    Builder b{ordering_table, cursor};
    const VECTOR &p = *position;
    const int32_t side = forward != 0 ? 1 : -1;
    // Only the phase within one period counts: 44 leaves 4, a shift of 1024 units or 4 pixels.
    int32_t o = (g_field_effect_angle % kCurvePhasePeriod) * 256;
    for (int loop = 0; loop < kCurveLoops; ++loop) {
        const VECTOR first0 = at(p, side * o, 0, kCurveDepth);
        const VECTOR first1 = at(p, side * (o + kCurveWidth), 0, kCurveDepth);
        VECTOR c0 = first0;
        VECTOR c1 = first1;
        for (int32_t theta = kArchStep; theta <= kHalfTurn; theta += kArchStep) {
            // A half circle of 8192 units, 32 pixels, in height and depth, which slides 8 pixels
            // sideways from its start to its end. At angle 0 it equals the first edge above.
            const VECTOR c2 = at(p, side * (o + theta), -2 * rsin(theta), 2 * rcos(theta));
            const VECTOR c3 = at(p, side * (o + kCurveWidth + theta), -2 * rsin(theta), 2 * rcos(theta));
            b.quad(p.vz, {c0, c1, c2, c3}, {kBlack, kBlue160, kBlack, kBlue160});
            c0 = c2;
            c1 = c3;
        }
        b.quad(p.vz, {c0, c1, first0, first1}, {kBlack, kGreen160, kBlack, kGreen160});
        o += kCurveLoopLength;
        // Tested after drawing, so at least one loop appears. An extent of 30 gives one loop, 100
        // gives three, and 200 is held to four by the loop count.
        if (o >= extent * 256) {
            break;
        }
    }
    b.draw_mode(p.vz);
    return b.cursor;
}
