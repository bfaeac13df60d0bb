// The effect render pass over records of one slot: which renderer each state picks, the depth and sizes of
// what the geometric renderers write, their shapes, and the order of their random numbers.
#include "tests/field_render/render_fixture.h"

#include "game/src/overlays/field/render/effect_dispatch.h"
#include "game/src/overlays/field/render/effect_meshes.h"
#include "psrt/libgte.h"
#include "src/core/random.h"
#include "src/field/field_math.h"
#include "src/gpu/draw_labels.h"

#include <string>

namespace {
// Shared by the two fakes below and the dispatch test. SetUp empties it, so each case compares
// only its own calls.
std::vector<std::string> s_mesh_calls;
}  // namespace

// The mesh renderers as this program sees them: each call noted, nothing drawn.
uint8_t *field_render_effect_mesh(FieldMotionRecord *, uint8_t *cursor, OT_TYPE *, int32_t mesh) {
    // The cursor comes back unmoved, which lets the dispatch test require that a mesh state adds
    // no packet bytes of its own.
    s_mesh_calls.push_back("flat " + std::to_string(mesh));
    return cursor;
}
uint8_t *field_render_lit_effect_mesh(FieldMotionRecord *, uint8_t *cursor, OT_TYPE *, int32_t mesh) {
    s_mesh_calls.push_back("lit " + std::to_string(mesh));
    return cursor;
}

namespace kesh::test {
namespace {

constexpr int kSlot = 3;
// Records at (50, 0, 20) in map units: screen (210, 92).
constexpr int kQx = 210;
// The screen point is (160 + x, 112 + y - z) in map units, so (50, 0, 20) gives 210 and 92. By the
// same rule the owner at (100, 0, 40) lands on (260, 72).
constexpr int kQy = 92;

// Puts effect records on one prepared slot and reads back the packets a renderer wrote from
// cursor() on. A test calls record() first, since that prepares the slot and its part, then runs
// one renderer or the whole pass.
class EffectDispatchTest : public RenderTest {
public:
    void SetUp() override {
        RenderTest::SetUp();
        s_mesh_calls.clear();
        kesh_native_draw_labels_clear();
    }

    // A slot of one part, and record i of state `state` on it.
    FieldMotionRecord &record(uint8_t state, EffectPartWriter part = EffectPartWriter{}, int i = 0) {
        // The slot is prepared only while storage_ is empty, and later calls ignore `part`. SetUp
        // doesn't empty storage_, so a loop that runs SetUp again must clear it too, or its next
        // case would get neither a prepared slot nor its own part.
        if (storage_.empty()) {
            EffectSlotSetup setup;
            setup.slot_index = kSlot;
            setup.owner = 0;
            setup.target = 2;
            // The scales are set last and replace whatever the caller gave. The 64 is the outer
            // radius that the ring and fan tests expect.
            setup.parts = {part.set("scale_xz", 64).set("scale_y", 64).part()};
            prepare_effect_slot(setup, storage_);
        }
        FieldMotionRecord &e = g_field_effect_records[i];
        e = FieldMotionRecord{};
        e.state = state;
        e.owner_slot = kSlot;
        // One map unit is 256 in x but 512 in z.
        e.x = 50 * 256;
        e.z = 20 * 512;
        e.flags = 0;
        return e;
    }
    // Valid only after record(), because at(0) throws while storage_ is empty.
    FieldObjectPart &part() { return storage_.at(0); }

    template <typename Primitive>
    Primitive &at(size_t offset) {
        // The offset counts bytes, not primitives, so callers multiply an index by the size of the
        // primitive type.
        return *reinterpret_cast<Primitive *>(cursor() + offset);
    }

    std::vector<FieldObjectPart> storage_;
};

// The entry is z >> 7 held to 0 to 4095: 7 * 128 + 127 = 1023 still gives 7, and 600000 would give
// 4687 but stops at 4095.
TEST_F(EffectDispatchTest, PrimitivesGoToTheEntryOfTheRecordsDepth) {
    struct Case {
        int32_t z;
        int entry;
    } cases[] = {{-5, 0}, {0, 0}, {128 * 7 + 127, 7}, {524287, 4095}, {600000, 4095}};
    for (const Case &c : cases) {
        SetUp();
        storage_.clear();
        FieldMotionRecord &e = record(252);
        e.z = c.z;
        EXPECT_EQ(c.entry, field_depth_entry(c.z));
        uint8_t *end = field_render_effect_marker(&e, cursor(), table());
        // The draw mode, linked last, heads the entry; the line follows it.
        EXPECT_EQ(reinterpret_cast<uintptr_t>(end - sizeof(DR_TPAGE)), table()[c.entry].tag) << c.z;
        // The line was written first, at cursor(), and linked first, so the draw mode's link leads
        // to it. The draw mode thus takes effect before the line is drawn.
        EXPECT_EQ(reinterpret_cast<uintptr_t>(cursor()), reinterpret_cast<P_TAG *>(end - sizeof(DR_TPAGE))->addr) << c.z;
    }
}

// Each size is the primitives plus 24 bytes of draw mode. A line takes 32 bytes and a shaded
// triangle 40, so the ring is 32 steps of three triangles and the fan four triangles a point.
TEST_F(EffectDispatchTest, EachRendererWritesExactlyItsSize) {
    struct Case {
        const char *name;
        uint8_t state;
        uint8_t animation_active;
        uint8_t part_points;
        size_t bytes;
    } cases[] = {
        {"marker", 252, 0, 0, 56},
        {"ring", 250, 40, 0, 32 * 120 + 24},
        {"fan of 3", 251, 0, 3, 3 * 160 + 24},
        {"fan of 32", 251, 0, 32, 32 * 160 + 24},
        {"fan of 33 draws 2", 251, 0, 33, 2 * 160 + 24},
        {"fan of 1 draws 2", 251, 0, 1, 2 * 160 + 24},
        {"radial lines of 1", 246, 1, 0, 32 + 24},
        {"radial lines of 0 draw 1", 246, 0, 0, 32 + 24},
        {"radial lines of 19", 246, 19, 0, 19 * 32 + 24},
        {"radial lines above 19 draw 20", 246, 25, 0, 20 * 32 + 24},
    };
    for (const Case &c : cases) {
        SetUp();
        storage_.clear();
        FieldMotionRecord &e = record(c.state, EffectPartWriter{}.set("effect_animation_active", c.part_points));
        // The fan takes its number of points from the part, while the radial lines take their
        // count from the record's animation_active, set on the next line. The two values must not
        // be mixed up.
        e.animation_active = c.animation_active;
        field_render_effects(context_.get());
        EXPECT_EQ(c.bytes, static_cast<size_t>(context_->packet_cursor - area_.data())) << c.name;
        // What the pass wrote is labelled as the record's.
        const KeshDrawLabel *label = kesh_native_draw_label_find(area_.data());
        ASSERT_NE(nullptr, label) << c.name;
        EXPECT_EQ(KESH_LABEL_FIELD_EFFECT, label->kind);
        EXPECT_EQ(c.state, label->detail);
    }
}

// The shortest output here, one line with its draw mode, needs 56 bytes. Forty would hold the line
// alone, so a renderer has to check the room for its whole output before writing, or a part of it
// would be left behind.
TEST_F(EffectDispatchTest, ARendererWithoutRoomWritesNothing) {
    for (uint8_t state : {246, 250, 251, 252}) {
        SetUp();
        storage_.clear();
        FieldMotionRecord &e = record(state);
        context_->packet_cursor = with_room(40);
        field_render_effects(context_.get());
        EXPECT_EQ(with_room(40), context_->packet_cursor) << int{state};
        EXPECT_TRUE(drawn().empty());
        (void)e;
    }
}

// With three points the step is 4096 / 3 rounded up, 1366, and the half step is 682. Three steps
// make 4098, past the full turn of 4096, so the last point has to close at angle 0 instead of at
// the sum.
TEST_F(EffectDispatchTest, TheFanStepsByTheRoundedUpQuotient) {
    FieldMotionRecord &e = record(251, EffectPartWriter{}.set("effect_animation_active", 3));
    field_render_effect_fan(&e, cursor(), table());
    // Without the part's own turn a vector (x, 0, z) lands at (z, x) from the record's point.
    const auto on_screen = [](int32_t angle, int shift) {
        // rsin and rcos give 4096 for one, so a shift of 8 is radius 16 and a shift of 6 is radius
        // 64.
        return std::pair<int, int>{kQx + (rsin(angle) >> shift), kQy + (rcos(angle) >> shift)};
    };
    const auto vertex = [&](int triangle, int corner) {
        // Each point owns four triangles in a row: 0 to 3 are the first point's, 4 starts the
        // second, and 8 to 11 are the last point's.
        const POLY_G3 &t = at<POLY_G3>(triangle * sizeof(POLY_G3));
        const int16_t xs[3] = {t.x0, t.x1, t.x2}, ys[3] = {t.y0, t.y1, t.y2};
        return std::pair<int, int>{xs[corner], ys[corner]};
    };
    EXPECT_EQ(on_screen(1366, 8), vertex(4, 0)) << "the second point starts at 1366";
    EXPECT_EQ(on_screen(682, 6), vertex(1, 1)) << "the first tip at the half step 682";
    EXPECT_EQ(on_screen(1366 + 682, 6), vertex(3, 2)) << "the next tip";
    EXPECT_EQ(on_screen(0, 8), vertex(8, 2)) << "the last point closes at angle 0";
    EXPECT_EQ(on_screen(682, 6), vertex(11, 2)) << "and its next tip at the half step";
    EXPECT_EQ(0u, at<POLY_G3>(sizeof(POLY_G3)).r1 | at<POLY_G3>(sizeof(POLY_G3)).g1) << "tips are black";
}

// The band's radius is 64 * t / 256, so 128 puts it at 32 and the vertex at y = 92 + 32 = 124. At
// 0 it falls on the centre itself.
TEST_F(EffectDispatchTest, ARingOfNoRadiusCollapsesItsBandOntoTheCentre) {
    for (uint8_t t : {0, 128}) {
        SetUp();
        storage_.clear();
        FieldMotionRecord &e = record(250, EffectPartWriter{}.set("tint_red", 200));
        e.animation_active = t;
        field_render_effect_ring(&e, cursor(), table());
        const POLY_G3 &inner = at<POLY_G3>(0);
        const int band_x = kQx + (((rsin(0) >> 6) * t) >> 8);
        const int band_y = kQy + (((rcos(0) >> 6) * t) >> 8);
        EXPECT_EQ(band_x, inner.x0) << int{t};
        EXPECT_EQ(band_y, inner.y0) << int{t};
        EXPECT_EQ(kQx, inner.x1);
        EXPECT_EQ(kQy, inner.y1);
        EXPECT_EQ(200, inner.r0);
        EXPECT_EQ(0, inner.r1) << "black toward the centre";
        // The third triangle of the first step lies on the outer side of the band, where the
        // colour runs out to black at the full radius.
        const POLY_G3 &outer = at<POLY_G3>(2 * sizeof(POLY_G3));
        EXPECT_EQ(kQy + (rcos(0) >> 6), outer.y1) << "black at radius 64";
    }
}

TEST_F(EffectDispatchTest, AMarkerIsALineToItsSourceAStrokeOrADot) {
    struct Case {
        const char *name;
        uint8_t source;
        uint32_t behavior;
        int x0, y0, x1, y1;
    } cases[] = {
        {"a dot", 0, 0, kQx, kQy, kQx, kQy},
        {"to the owner at (100, 0, 40)", 2, 0, kQx, kQy, 260, 72},
        {"semi-transparent dot", 0, 1u << 1, kQx, kQy, kQx, kQy},
    };
    for (const Case &c : cases) {
        SetUp();
        storage_.clear();
        FieldMotionRecord &e = record(252, EffectPartWriter{}.set("behavior_flags", c.behavior).set("tint_green", 90));
        e.color_position.position_source = c.source;
        // Blending is asked for in two places, bit 1 of the part's behaviour and bit 23 of the
        // record's flags, and the case sets both together. The line's code then gains the GPU's
        // semi-transparency bit, 0x50 becoming 0x52.
        e.flags = (c.behavior & 2) != 0 ? 1u << 23 : 0;
        field_render_effect_marker(&e, cursor(), table());
        const LINE_G2 &line = at<LINE_G2>(0);
        EXPECT_EQ((c.behavior & 2) != 0 ? 0x52 : 0x50, line.code) << c.name;
        EXPECT_EQ(90, line.g0) << c.name;
        EXPECT_EQ(0, line.g1) << c.name << ": black at the source's end";
        EXPECT_EQ(c.x0, line.x0) << c.name;
        EXPECT_EQ(c.y0, line.y0) << c.name;
        EXPECT_EQ(c.x1, line.x1) << c.name;
        EXPECT_EQ(c.y1, line.y1) << c.name;
    }
}

TEST_F(EffectDispatchTest, AnOrientedMarkerIsAStrokeAlongItsAxis) {
    FieldMotionRecord &e = record(252, EffectPartWriter{}.set_bits("behavior_flags", "oriented", 1));
    field_render_effect_marker(&e, cursor(), table());
    const LINE_G2 &line = at<LINE_G2>(0);
    EXPECT_EQ(kQx, line.x1);
    EXPECT_EQ(kQy, line.y1);
    // Thirty units along the part's axis, seen through the sprite plane's tilt of 256 (cos 22.5° × 30 = 28).
    const int dx = line.x0 - line.x1, dy = line.y0 - line.y1;
    // Comparing the squared length, 784, fixes how long the stroke is without saying which way it
    // points on the screen.
    EXPECT_EQ(28 * 28, dx * dx + dy * dy);
}

TEST_F(EffectDispatchTest, OneRadialLineRunsFromTheRecordToItsSource) {
    FieldMotionRecord &e = record(246);
    e.animation_active = 1;
    e.color_position.position_source = 2;
    field_render_effect_radial_lines(&e, cursor(), table());
    const LINE_F2 &line = at<LINE_F2>(0);
    EXPECT_EQ(0x40, line.code);
    EXPECT_EQ(kQx, line.x0);
    EXPECT_EQ(kQy, line.y0);
    EXPECT_EQ(260, line.x1);
    EXPECT_EQ(72, line.y1);
}

// Three lines have two inner points, and each of these turns the same jitter by its own two random
// numbers. The test rebuilds both points from the seeded sequence and compares them with the ends
// of the first two lines.
TEST_F(EffectDispatchTest, RadialLinesTurnEachJitterByTwoRandomNumbersYFirst) {
    // Jitter (0, 256 × 4, 0); the source is the owner.
    FieldMotionRecord &e = record(246, EffectPartWriter{}.set_bits("behavior_flags", "scale_tracked", 1)
                                           .set_bits("behavior_flags", "scale_track", 4));
    e.animation_active = 3;
    e.color_position.position_source = 2;
    kesh_native_srand(1234);
    int numbers[4];
    for (int &n : numbers) n = kesh_native_rand();
    kesh_native_srand(1234);
    field_render_effect_radial_lines(&e, cursor(), table());
    const FieldActor &owner = g_field_actors[0];
    const VECTOR mid{(e.x + owner.x) >> 1, owner.y, (e.z + owner.z) >> 1, 0};
    // y has the opposite sign to x and z because it runs linearly from the owner's height, while x
    // and z follow a cosine about the middle. At i = 0 the formulas give the owner, and at i = 3,
    // an angle of 2046 or nearly half a turn, they come to the record.
    const VECTOR half{(owner.x - e.x) >> 1, e.y - owner.y, (owner.z - e.z) >> 1, 0};
    const int32_t d = 2048 / 3;
    for (int i = 2; i >= 1; --i) {
        const int k = 3 - i;  // the turn of this point
        MATRIX m{};
        // The first number of a pair turns about Y and the second about Z, with different shifts.
        // Swapping them would move the points even though the count of draws stayed right.
        const SVECTOR angles{0, static_cast<int16_t>(numbers[2 * (k - 1)] >> 3),
                             static_cast<int16_t>(numbers[2 * (k - 1) + 1] >> 4), 0};
        RotMatrix_gte(&angles, &m);
        const SVECTOR jitter{0, 1024, 0, 0};
        VECTOR g{};
        ApplyMatrix(&m, &jitter, &g);
        const int32_t r = d * i;
        // The product is widened to 64 bits before the shift removes the cosine's 12 fraction
        // bits, so a long span can't overflow it.
        const int32_t x = mid.vx + static_cast<int32_t>((int64_t{half.vx} * rcos(r)) >> 12) + g.vx;
        const int32_t y = mid.vy + (half.vy * i) / 3 + g.vy;
        const int32_t z = mid.vz + static_cast<int32_t>((int64_t{half.vz} * rcos(r)) >> 12) + g.vz;
        const FieldScreenPoint p = field_screen_point(x, y, z);
        const LINE_F2 &line = at<LINE_F2>((2 - i) * sizeof(LINE_F2));
        EXPECT_EQ(p.x, line.x1) << i;
        EXPECT_EQ(p.y, line.y1) << i;
    }
    // Four numbers drawn, no more: the next one is the fifth of the sequence.
    const int next = kesh_native_rand();
    // `next` has to be read before this reseeding, as it continues the renderer's own sequence.
    kesh_native_srand(1234);
    for (int n = 0; n < 4; ++n) kesh_native_rand();
    EXPECT_EQ(kesh_native_rand(), next);
}

// In these cases the mesh is 249 minus the state, so 247 is mesh 2. A linked part of 8 picks the
// flat renderer, and 7 or 0 the lit one.
TEST_F(EffectDispatchTest, TheDispatchPicksTheRendererByState) {
    struct Case {
        const char *name;
        uint8_t state;
        uint8_t linked_part;
        std::vector<std::string> meshes;
    } cases[] = {
        {"mesh 2, unlit light 8", 247, 8, {"flat 2"}},
        {"mesh 0, lit light 7", 249, 7, {"lit 0"}},
        {"mesh 1", 248, 0, {"lit 1"}},
        {"state 200 draws nothing", 200, 8, {}},
        {"state 254 is passed over", 254, 8, {}},
    };
    for (const Case &c : cases) {
        SetUp();
        storage_.clear();
        record(c.state, EffectPartWriter{}.set("linked_part", c.linked_part));
        field_render_effects(context_.get());
        EXPECT_EQ(c.meshes, s_mesh_calls) << c.name;
        EXPECT_EQ(area_.data(), context_->packet_cursor) << c.name;
    }
}

TEST_F(EffectDispatchTest, ATrackSpriteWithoutATargetShowsNobody) {
    for (uint8_t target : {2, 255}) {
        SetUp();
        storage_.clear();
        record(3, EffectPartWriter{}, 5);
        // Set after record(), which prepares the slot from a setup whose target is 2.
        g_field_actor_slots[kSlot].targets[0] = target;
        // 255 stands for no effect, so the object shows record 5 only if the pass linked it.
        for (FieldObjectState &o : g_field_object_states) o.linked_effect_index = 255;
        field_render_effects(context_.get());
        EXPECT_EQ(target == 2 ? 5 : 255, g_field_object_states[2].linked_effect_index) << int{target};
    }
}

TEST_F(EffectDispatchTest, TheTexturePagePrimitiveCarriesThePartsBlending) {
    for (uint32_t blend : {0u, 1u, 3u}) {
        SetUp();
        storage_.clear();
        FieldMotionRecord &e = record(252, EffectPartWriter{}.set_bits("behavior_flags", "blend_mode", blend));
        uint8_t *end = field_emit_effect_texture_page(&e, &part(), cursor(), table());
        EXPECT_EQ(cursor() + 24, end);
        const DR_TPAGE &mode = at<DR_TPAGE>(0);
        EXPECT_EQ(1u, mode.len);
        // The blend mode sits in bits 5 and 6 of the GPU's draw mode word, so mode 3 gives
        // 0xE1000065.
        EXPECT_EQ(0xE1000005u | blend << 5, static_cast<uint32_t>(mode.code[0]));
        // The record's z of 20 * 512 = 10240 falls in entry 80, the same depth rule as for the
        // primitives it applies to.
        EXPECT_EQ(reinterpret_cast<uintptr_t>(&mode), table()[(20 * 512) >> 7].tag);
    }
}

}  // namespace
}  // namespace kesh::test
