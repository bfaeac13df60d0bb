// The mesh renderers over one slot's meshes: the oblique projection and its culling, the kinds and their
// colours, the depth entry, the lit faces against a model of the lights, and the meshes they refuse.
#include "tests/field_render/render_fixture.h"

#include "game/src/main/game_diagnostic.h"
#include "game/src/overlays/field/render/effect_meshes.h"
#include "game/src/overlays/field/render/sprite_renderers.h"

#include <array>
#include <cmath>
#include <cstring>

namespace kesh::test {
namespace {

constexpr int kSlot = 3;
// Records at (50, 0, 20) in map units: screen (210, 92).
constexpr int kQx = 210;
constexpr int kQy = 92;

struct Triangle {
    std::array<SVECTOR, 3> corners;
    SVECTOR normal{0, 0, 0, 0};
    FieldMeshFace face{};
};

class EffectMeshesTest : public RenderTest {
public:
    void SetUp() override {
        RenderTest::SetUp();
        storage_.clear();
        g_field_mesh_screen_vertices = screen_.data();
        g_field_mesh_depth_offsets = depth_.data();
        g_field_mesh_transformed_normals = normals_.data();
    }

    FieldMotionRecord &record(EffectPartWriter part, const std::vector<Triangle> &faces, uint8_t kind,
                              size_t face_count = 0) {
        EffectSlotSetup setup;
        setup.slot_index = kSlot;
        setup.owner = 0;
        setup.target = 2;
        setup.parts = {part.set("scale_xz", 64).set("scale_y", 64).part()};
        prepare_effect_slot(setup, storage_);
        vertices_.clear(), face_normals_.clear(), offsets_.clear(), faces_.clear();
        for (const Triangle &t : faces) {
            vertices_.insert(vertices_.end(), t.corners.begin(), t.corners.end());
            face_normals_.push_back(t.normal);
            offsets_.push_back({});
            faces_.push_back(t.face);
            faces_.back().kind = static_cast<uint8_t>(kind << 1);
        }
        meshes_[0] = {};
        meshes_[0].face_count = static_cast<uint16_t>(face_count != 0 ? face_count : faces.size());
        meshes_[0].vertices = vertices_.data();
        meshes_[0].normals = face_normals_.data();
        meshes_[0].offsets = offsets_.data();
        meshes_[0].faces = faces_.data();
        g_field_actor_slots[kSlot].meshes = meshes_;
        FieldMotionRecord &e = g_field_effect_records[0];
        e = FieldMotionRecord{};
        e.state = 249;
        e.owner_slot = kSlot;
        e.x = 50 * 256;
        e.z = 20 * 512;
        return e;
    }

    FieldPrimitiveColor base(FieldMotionRecord &e) {
        FieldPrimitiveColor c{};
        field_resolve_effect_part_color(&g_field_actor_slots[kSlot], reinterpret_cast<FieldActor *>(&e),
                                        &storage_.at(0), &c);
        return c;
    }

    std::vector<FieldObjectPart> storage_;
    std::array<uint32_t, 3 * 256> screen_{};
    std::array<int32_t, 256> depth_{};
    std::array<SVECTOR, 256> normals_{};
    std::vector<SVECTOR> vertices_, face_normals_, offsets_;
    std::vector<FieldMeshFace> faces_;
    FieldMeshResource meshes_[3]{};
};

SVECTOR v(int x, int y, int z) { return {static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(z), 0}; }

// The projection x = 2X, y = 2Y + Z and the sign of the screen triangle's area, as the model has them.
struct Projected {
    int x[3], y[3];
    int area;
};
Projected project(const Triangle &t) {
    Projected p{};
    for (int c = 0; c < 3; ++c) {
        p.x[c] = kQx + 2 * t.corners[c].vx;
        p.y[c] = kQy + 2 * t.corners[c].vy + t.corners[c].vz;
    }
    p.area = (p.x[1] - p.x[0]) * (p.y[2] - p.y[0]) - (p.x[2] - p.x[0]) * (p.y[1] - p.y[0]);
    return p;
}

TEST_F(EffectMeshesTest, OnlyFacesOfPositiveScreenAreaAreDrawnWhereTheProjectionPutsThem) {
    const std::vector<Triangle> faces = {
        {{v(0, 0, 0), v(10, 0, 0), v(0, 10, 0)}},     // facing
        {{v(0, 0, 0), v(0, 10, 0), v(10, 0, 0)}},     // turned away
        {{v(0, 0, 0), v(10, 0, 0), v(0, 0, 10)}},     // facing through its depth
        {{v(0, 0, 0), v(10, 0, 0), v(20, 0, 0)}},     // edge on
        {{v(-5, -5, 3), v(-5, 5, 3), v(5, -5, -3)}},  // turned away
    };
    FieldMotionRecord &e = record(EffectPartWriter{}.set("linked_part", 8), faces, 1);
    uint8_t *end = field_render_effect_mesh(&e, cursor(), table(), 0);
    std::vector<Projected> expected;
    for (const Triangle &t : faces) {
        const Projected p = project(t);
        if (p.area > 0) expected.push_back(p);
    }
    ASSERT_EQ(2u, expected.size());
    ASSERT_EQ(expected.size() * (sizeof(POLY_F3) + sizeof(DR_TPAGE)), static_cast<size_t>(end - cursor()));
    for (size_t i = 0; i < expected.size(); ++i) {
        const POLY_F3 &p = *reinterpret_cast<POLY_F3 *>(cursor() + i * (sizeof(POLY_F3) + sizeof(DR_TPAGE)));
        EXPECT_EQ(0x20, p.code);
        EXPECT_EQ(expected[i].x[0], p.x0) << i;
        EXPECT_EQ(expected[i].y[1], p.y1) << i;
        EXPECT_EQ(expected[i].x[2], p.x2) << i;
        EXPECT_EQ(expected[i].y[2], p.y2) << i;
    }
}

TEST_F(EffectMeshesTest, TheFirstFacesKindDecidesTheMeshAndItsColours) {
    Triangle t{{v(0, 0, 0), v(10, 0, 0), v(0, 10, 0)}};
    std::memcpy(t.face.texture, "\xF0\x10\x80\x00\x00\x00", 6);
    std::memcpy(t.face.vertex_colors, "\xFF\x00\x80\x10\x20\x30\x80\x80\x80", 9);
    struct Case {
        uint8_t kind;
        size_t bytes;
    } cases[] = {{0, sizeof(POLY_FT3)}, {1, sizeof(POLY_F3) + sizeof(DR_TPAGE)}, {2, sizeof(POLY_GT3)}, {3, 0}, {15, 0}};
    for (const Case &c : cases) {
        SetUp();
        FieldMotionRecord &e = record(EffectPartWriter{}.set("linked_part", 8), {t}, c.kind);
        uint8_t *end = field_render_effect_mesh(&e, cursor(), table(), 0);
        ASSERT_EQ(c.bytes, static_cast<size_t>(end - cursor())) << int{c.kind};
        const FieldPrimitiveColor b = base(e);
        const auto wrap = [](int v) { return static_cast<uint8_t>(v & 0xFF); };
        const auto clamp = [](int v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); };
        if (c.kind == 1) {
            const POLY_F3 &p = *reinterpret_cast<POLY_F3 *>(cursor());
            EXPECT_EQ(wrap(b.r + 0xF0 - 128), p.r0);
            EXPECT_EQ(wrap(b.g + 0x10 - 128), p.g0);
            EXPECT_EQ(wrap(b.b + 0x80 - 128), p.b0);
        } else if (c.kind == 2) {
            const POLY_GT3 &p = *reinterpret_cast<POLY_GT3 *>(cursor());
            EXPECT_EQ(0x34, p.code);
            EXPECT_EQ(clamp(b.r + 0xFF - 128), p.r0);
            EXPECT_EQ(clamp(b.g - 128), p.g0);
            EXPECT_EQ(clamp(b.g + 0x20 - 128), p.g1);
            EXPECT_EQ(b.b, p.b2);
        } else if (c.kind == 0) {
            const POLY_FT3 &p = *reinterpret_cast<POLY_FT3 *>(cursor());
            EXPECT_EQ(0x24, p.code);
            EXPECT_EQ(0x7B80, p.clut);
            EXPECT_EQ((13 | 16), p.tpage);
            EXPECT_EQ(0xF0, p.u0);
            EXPECT_EQ(0x10, p.v0);
            EXPECT_EQ(b.r, p.r0);
        }
    }
}

TEST_F(EffectMeshesTest, FacesGoToTheirDepthEntryWithinTheTable) {
    const Triangle t{{v(0, 0, 0), v(10, 0, 4), v(0, 10, 8)}};
    struct Case {
        int32_t z;
        int entry;
    } cases[] = {{20 * 512, (20 * 512 >> 7) - 16}, {-100000, 0}, {4096 * 128 + 5000, 4095}};
    for (const Case &c : cases) {
        SetUp();
        FieldMotionRecord &e = record(EffectPartWriter{}.set("linked_part", 8), {t}, 0);
        e.z = c.z;
        uint8_t *end = field_render_effect_mesh(&e, cursor(), table(), 0);
        ASSERT_NE(cursor(), end) << c.z;
        EXPECT_EQ(reinterpret_cast<uintptr_t>(cursor()), table()[c.entry].tag) << c.z;
    }
}

TEST_F(EffectMeshesTest, ALitMeshShowsTheBackgroundPlusEachLightsShare) {
    const std::vector<Triangle> faces = {
        {{v(0, 0, 0), v(10, 0, 0), v(0, 10, 0)}, v(0, -4096, 0)},
        {{v(0, 0, 0), v(10, 0, 0), v(0, 10, 0)}, v(0, -2896, 2896)},
        {{v(0, 0, 0), v(10, 0, 0), v(0, 10, 0)}, v(0, 4096, 0)},
    };
    struct Case {
        const char *name;
        uint8_t light;
        bool light_record;
    } cases[] = {{"light from part 1", 1, true}, {"light 8 or more", 9, true}, {"no record of the light", 1, false}};
    for (const Case &c : cases) {
        SetUp();
        // Part 0 draws, lit by the records of part 1, whose tint is (20, 10, 5).
        FieldMotionRecord &e = record(EffectPartWriter{}.set("linked_part", c.light).set("effect_flags", 0xFFFF), faces, 0);
        storage_.push_back(EffectPartWriter{}.set("tint_red", 20).set("tint_green", 10).set("tint_blue", 5).part());
        g_field_actor_slots[kSlot].parts = storage_.data();
        g_field_actor_slots[kSlot].part_count = 2;
        if (c.light_record) {
            FieldMotionRecord &l = g_field_effect_records[1];
            l = FieldMotionRecord{};
            l.owner_slot = kSlot;
            l.owner_part = 1;
            l.state = 255;  // found whether live or not
        }
        uint8_t *end = field_render_lit_effect_mesh(&e, cursor(), table(), 0);
        ASSERT_EQ(3 * sizeof(POLY_FT3), static_cast<size_t>(end - cursor())) << c.name;
        const FieldPrimitiveColor b = base(e);
        for (size_t k = 0; k < faces.size(); ++k) {
            // The light points along (0, -4096, 0): each channel gains tint × max(0, L · n) / 4096².
            const SVECTOR &n = faces[k].normal;
            const double share = c.light_record && c.light < 8 ? std::max(0.0, -4096.0 * n.vy) / (4096.0 * 4096.0) : 0;
            const auto expect = [&](int bk, int tint) { return std::clamp(static_cast<int>(bk + tint * share), 0, 255); };
            const POLY_FT3 &p = *reinterpret_cast<POLY_FT3 *>(cursor() + k * sizeof(POLY_FT3));
            EXPECT_NEAR(expect(b.r, 20), p.r0, 1) << c.name << " face " << k;
            EXPECT_NEAR(expect(b.g, 10), p.g0, 1) << c.name << " face " << k;
            EXPECT_NEAR(expect(b.b, 5), p.b0, 1) << c.name << " face " << k;
        }
        const bool lit = c.light_record && c.light < 8;
        EXPECT_EQ(lit ? b.r + 20 : b.r, reinterpret_cast<POLY_FT3 *>(cursor())->r0) << c.name;
    }
}

TEST_F(EffectMeshesTest, AMeshOfMoreFacesThanTheBuffersHoldIsSkippedWithOneDiagnostic) {
    std::vector<Triangle> faces(257, Triangle{{v(0, 0, 0), v(10, 0, 0), v(0, 10, 0)}});
    FieldMotionRecord &e = record(EffectPartWriter{}.set("linked_part", 8), faces, 0);
    g_game_diagnostic_code = 0;
    EXPECT_EQ(cursor(), field_render_effect_mesh(&e, cursor(), table(), 0));
    EXPECT_EQ(cursor(), field_render_lit_effect_mesh(&e, cursor(), table(), 0));
    EXPECT_EQ(FIELD_DIAG_MESH_FACES, g_game_diagnostic_code);
    EXPECT_TRUE(drawn().empty());
}

TEST_F(EffectMeshesTest, AMeshWithoutRoomWritesOnlyTheFacesThatFit) {
    const std::vector<Triangle> faces(3, Triangle{{v(0, 0, 0), v(10, 0, 0), v(0, 10, 0)}});
    FieldMotionRecord &e = record(EffectPartWriter{}.set("linked_part", 8), faces, 0);
    uint8_t *start = with_room(2 * sizeof(POLY_FT3) + 8);
    EXPECT_EQ(start + 2 * sizeof(POLY_FT3), field_render_effect_mesh(&e, start, table(), 0));
}

}  // namespace
}  // namespace kesh::test
