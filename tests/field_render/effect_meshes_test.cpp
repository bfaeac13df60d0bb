// The mesh renderers over one slot's meshes: the oblique projection and its culling, the kinds and their
// colours, the depth entry, the lit faces against a model of the lights, and the meshes they refuse.
#include "tests/field_render/render_fixture.h"

#include "external/psrt/src/geom/tables.h"

#include "game/src/main/game_diagnostic.h"
#include "game/src/overlays/field/actors/streamed_packages.h"
#include "game/src/overlays/field/render/effect_meshes.h"
#include "game/src/overlays/field/render/sprite_renderers.h"
#include "game/src/overlays/field/runtime/block_heap.h"
#include "src/core/arena.h"
#include "tests/support/actor_packages.h"
#include "tests/support/run_program.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <sstream>
#include <string>

namespace kesh::test {
namespace {

// Draws one slot's meshes through effect record 0 and compares the packets in the primitive buffer
// with small models of the expected geometry and colour. EffectMeshesTest builds its mesh arrays
// by hand, while PackagedMeshesTest gets them by unpacking a streamed package, which also brings
// the curves that rotation and morphs need. Both point record 0 at this slot through owner_slot,
// call a renderer with the cursor and the depth table, and read back what lies between the cursor
// and the returned end. Tests with a table of cases call SetUp before each one, then rebuild the
// record, because the slot, the records and the buffers are globals or fixture state shared by the
// cases.
constexpr int kSlot = 3;
// Records at (50, 0, 20) in map units: screen (210, 92).
constexpr int kQx = 210;
constexpr int kQy = 92;

// One face with its own three corners, since the mesh arrays here share no vertices between faces.
// The normal matters only to the lit renderer and may stay zero elsewhere. The kind in face is
// overwritten by record(), so a test sets only its texture and colour bytes.
struct Triangle {
    std::array<SVECTOR, 3> corners;
    SVECTOR normal{0, 0, 0, 0};
    FieldMeshFace face{};
};

// Owns the arrays that the renderers use through global pointers, and the mesh arrays that the
// slot points to. They are members so that they outlive record() and are still there when the test
// renders.
class EffectMeshesTest : public RenderTest {
public:
    // Has to be repeatable, as tests call it again inside their loops. The three work buffers are
    // handed over without being cleared, so a renderer must write an entry before it reads it.
    void SetUp() override {
        RenderTest::SetUp();
        storage_.clear();
        g_field_mesh_screen_vertices = screen_.data();
        g_field_mesh_depth_offsets = depth_.data();
        g_field_mesh_transformed_normals = normals_.data();
    }

    // Fills the slot, mesh 0 and record 0, and returns a reference to the global record itself, so
    // a test can still move it before drawing. The next call resets that same record. All faces
    // get the same kind. A nonzero face_count replaces the number of triangles given.
    FieldMotionRecord &record(EffectPartWriter part, const std::vector<Triangle> &faces, uint8_t kind,
                              size_t face_count = 0) {
        EffectSlotSetup setup;
        setup.slot_index = kSlot;
        setup.owner = 0;
        setup.target = 2;
        // Scale 64 becomes a matrix entry of 64 × 64 = 4096, which is one in the geometry engine's
        // fixed point. Mesh corners thus keep their size and project() needs no scale of its own.
        setup.parts = {part.set("scale_xz", 64).set("scale_y", 64).part()};
        prepare_effect_slot(setup, storage_);
        vertices_.clear(), face_normals_.clear(), offsets_.clear(), faces_.clear();
        for (const Triangle &t : faces) {
            vertices_.insert(vertices_.end(), t.corners.begin(), t.corners.end());
            face_normals_.push_back(t.normal);
            offsets_.push_back({});
            faces_.push_back(t.face);
            // The kind sits above the lowest bit of the byte, which stays clear: kind 2 is stored
            // as 4.
            faces_.back().kind = static_cast<uint8_t>(kind << 1);
        }
        meshes_[0] = {};
        meshes_[0].face_count = static_cast<uint16_t>(face_count != 0 ? face_count : faces.size());
        // The pointers are taken only after the loop has filled the vectors, because an insertion
        // may move their storage.
        meshes_[0].vertices = vertices_.data();
        meshes_[0].normals = face_normals_.data();
        meshes_[0].offsets = offsets_.data();
        meshes_[0].faces = faces_.data();
        g_field_actor_slots[kSlot].meshes = meshes_;
        FieldMotionRecord &e = g_field_effect_records[0];
        e = FieldMotionRecord{};
        e.state = 249;
        e.owner_slot = kSlot;
        // One map unit is 256 in x but 512 in z, so (50, 0, 20) is stored as x = 12800 and z =
        // 10240.
        e.x = 50 * 256;
        e.z = 20 * 512;
        return e;
    }

    // The part's colour before any face colour or light is added. Tests state their expectations
    // relative to it, so they do not depend on the default tint. The record is passed as an actor,
    // the form the resolver takes. Call it after record(): storage_.at(0) throws while there is no
    // part.
    FieldPrimitiveColor base(FieldMotionRecord &e) {
        FieldPrimitiveColor c{};
        field_resolve_effect_part_color(&g_field_actor_slots[kSlot], reinterpret_cast<FieldActor *>(&e),
                                        &storage_.at(0), &c);
        return c;
    }

    std::vector<FieldObjectPart> storage_;
    // Sized for 256 faces: three screen corners for each face here, and one entry a face in the
    // two arrays below. The test with 257 faces relies on this limit.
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
// Places a triangle around the record's screen origin. The corner (10, 0, 0) lands on (230, 92)
// and (0, 0, 10) on (210, 102), so depth alone can open a triangle on the screen.
Projected project(const Triangle &t) {
    Projected p{};
    for (int c = 0; c < 3; ++c) {
        p.x[c] = kQx + 2 * t.corners[c].vx;
        p.y[c] = kQy + 2 * t.corners[c].vy + t.corners[c].vz;
    }
    // Twice the signed area, from the cross product of the two edges leaving corner 0. With y
    // growing downwards, the corners (210, 92), (230, 92), (210, 112) give 20 × 20 = 400, and
    // swapping the last two gives -400. Three corners on a line give 0, which does not count as
    // facing.
    p.area = (p.x[1] - p.x[0]) * (p.y[2] - p.y[0]) - (p.x[2] - p.x[0]) * (p.y[1] - p.y[0]);
    return p;
}

// The first and third faces have areas 400 and 200 and are kept. The second and fifth come to -400
// and the fourth to 0, so they must leave no bytes in the buffer.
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
    // Guards the model itself: if it dropped or kept too many faces, the size check below could
    // agree for the wrong reason.
    ASSERT_EQ(2u, expected.size());
    ASSERT_EQ(expected.size() * (sizeof(POLY_F3) + sizeof(DR_TPAGE)), static_cast<size_t>(end - cursor()));
    for (size_t i = 0; i < expected.size(); ++i) {
        // Each flat face takes a POLY_F3 followed by its DR_TPAGE, hence the stride of both sizes.
        // Culled faces leave no gap, so packet i belongs to the i-th face kept, in mesh order.
        const POLY_F3 &p = *reinterpret_cast<POLY_F3 *>(cursor() + i * (sizeof(POLY_F3) + sizeof(DR_TPAGE)));
        EXPECT_EQ(0x20, p.code);
        EXPECT_EQ(expected[i].x[0], p.x0) << i;
        EXPECT_EQ(expected[i].y[1], p.y1) << i;
        EXPECT_EQ(expected[i].x[2], p.x2) << i;
        EXPECT_EQ(expected[i].y[2], p.y2) << i;
    }
}

// Kind 0 gives textured triangles, 1 flat ones and 2 textured ones with a colour at each corner.
// Kinds 3 and 15 draw nothing and return the cursor unchanged.
TEST_F(EffectMeshesTest, TheFirstFacesKindDecidesTheMeshAndItsColours) {
    Triangle t{{v(0, 0, 0), v(10, 0, 0), v(0, 10, 0)}};
    // The same bytes serve two kinds: the checks below find the first two as u0 and v0 under kind
    // 0, and the first three as the colour under kind 1.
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
        // A face colour is an offset around 128, so 0x80 leaves the base as it is. Flat faces keep
        // only the low byte of the sum, whereas corner colours stop at 0 and 255. With a base of
        // 200, 0xF0 gives 312, which wraps to 56 but would clamp to 255.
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
            // This corner's blue is 0x80, so the base must come through unchanged.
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

// The entry is z / 128 less 16, held within 0 to 4095. For z = 10240 that is 80 - 16 = 64. The
// last case gives 529288 >> 7 = 4135, less 16 is 4119, which must stop at 4095 rather than index
// past the table.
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
        // Only one face is drawn and its packet starts at the cursor, so the entry's tag must hold
        // the cursor's address.
        EXPECT_EQ(reinterpret_cast<uintptr_t>(cursor()), table()[c.entry].tag) << c.z;
    }
}

// The three normals face the light, lean away from it by 45 degrees and point the opposite way.
// All three faces have to be drawn in each case, because the light changes the colour and not the
// culling.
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
        // Adding the second part may have moved the vector's storage, so the slot needs the new
        // address as well as the new count.
        g_field_actor_slots[kSlot].parts = storage_.data();
        g_field_actor_slots[kSlot].part_count = 2;
        // The case without a light record expects no light although the earlier cases wrote record
        // 1, so it depends on the setup having cleared that record again.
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
            // The shares are 1 for the first normal, 2896 / 4096 = 0.707 for the second and 0 for
            // the third. The tint (20, 10, 5) thus adds about (14, 7, 3.5) to the second face.
            const double share = c.light_record && c.light < 8 ? std::max(0.0, -4096.0 * n.vy) / (4096.0 * 4096.0) : 0;
            const auto expect = [&](int bk, int tint) { return std::clamp(static_cast<int>(bk + tint * share), 0, 255); };
            const POLY_FT3 &p = *reinterpret_cast<POLY_FT3 *>(cursor() + k * sizeof(POLY_FT3));
            // One step of tolerance covers the difference between the renderer's fixed-point
            // rounding and the model's floating point.
            EXPECT_NEAR(expect(b.r, 20), p.r0, 1) << c.name << " face " << k;
            EXPECT_NEAR(expect(b.g, 10), p.g0, 1) << c.name << " face " << k;
            EXPECT_NEAR(expect(b.b, 5), p.b0, 1) << c.name << " face " << k;
        }
        const bool lit = c.light_record && c.light < 8;
        // The face turned straight at the light must gain the whole tint exactly, which the
        // tolerance above would not show.
        EXPECT_EQ(lit ? b.r + 20 : b.r, reinterpret_cast<POLY_FT3 *>(cursor())->r0) << c.name;
    }
}

TEST_F(EffectMeshesTest, AMeshOfMoreFacesThanTheBuffersHoldIsSkippedWithOneDiagnostic) {
    // One face more than the work buffers hold. Both renderers have to return the cursor itself
    // and link nothing into the table, so the mesh is dropped whole instead of being cut at 256.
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
    // The 8 spare bytes are too few for a third POLY_FT3, so the end must fall right after the
    // second packet and not at the end of the room.
    uint8_t *start = with_room(2 * sizeof(POLY_FT3) + 8);
    EXPECT_EQ(start + 2 * sizeof(POLY_FT3), field_render_effect_mesh(&e, start, table(), 0));
}

// Meshes unpacked from a streamed package into the slot, its parts and curves with them.
class PackagedMeshesTest : public RenderTest {
public:
    // Runs again before each package is unpacked, so a case does not start with the previous
    // case's actor resources.
    void SetUp() override {
        RenderTest::SetUp();
        g_field_actor_heap = kesh_native_arena_place(kFieldActorHeapAddress);
        field_reset_actor_resources();
    }

    // The package of the part and the meshes, curve i holding values[i]; record 0 draws mesh 0 of it.
    FieldMotionRecord &unpack(EffectPartWriter part, std::vector<StreamedMesh> meshes,
                              const std::vector<int16_t> &values = {}) {
        StreamedPackage p;
        const auto &bytes = part.set("scale_xz", 64).set("scale_y", 64).set("linked_part", 8).bytes();
        p.parts = {Bytes(bytes.begin(), bytes.end())};
        // Curves are joined in order, so a track number is an index into values. Callers pass 0 as
        // curve 0 and put the value under test in curve 1.
        for (int16_t v : values) {
            const Bytes c = constant_curve(v);
            p.curves.insert(p.curves.end(), c.begin(), c.end());
        }
        p.meshes = std::move(meshes);
        p.definition = animation_definition(0);
        // Kept in the fixture so that the package bytes outlive this call.
        package_ = p.bytes();
        // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and this
        // function has to return a reference.
        EXPECT_TRUE(field_unpack_streamed_package(package_, 0, kSlot));
        FieldActorSlot &slot = g_field_actor_slots[kSlot];
        slot.owner_object_index = 0;
        slot.active = 1;
        FieldMotionRecord &e = g_field_effect_records[0];
        e = FieldMotionRecord{};
        e.state = 249;
        e.owner_slot = kSlot;
        e.x = 50 * 256;
        e.z = 20 * 512;
        return e;
    }

    // The corners of the flat faces drawn, as "x0 y0 x1 y1 x2 y2", sorted.
    std::vector<std::string> drawn_faces() const {
        std::vector<std::string> faces;
        for (const DrawnPrimitive &p : with_code(drawn(), 0x20)) {
            std::ostringstream line;
            // Word 0 holds the colour and code, so the corners are words 1 to 3.
            for (int c = 1; c <= 3; ++c) {
                line << (c > 1 ? " " : "") << word_x(p.words[c]) << " " << word_y(p.words[c]);
            }
            faces.push_back(line.str());
        }
        // The order in the depth table is not under test here. Sorting the text leaves a
        // comparison of which faces were drawn, with duplicates still counted.
        std::sort(faces.begin(), faces.end());
        return faces;
    }

    Bytes package_;
};

// An external script models the projection and culling for all cases in one run, then each case is
// rendered and compared with its lines. The last track of axis 2, 100, is the angle 1600 of 4096,
// about 141 degrees.
TEST_F(PackagedMeshesTest, ABoxTurnedByItsRotationTrackDrawsTheFacesTheProjectionModelSees) {
    const StreamedMesh box = box_mesh(20, 1);
    struct Case {
        uint32_t axis;
        int16_t track;  // the angle in 16ths of a turn's 4096ths
    } cases[] = {{0, 0}, {0, 20}, {0, 128}, {1, 32}, {1, 200}, {2, 16}, {2, 64}, {2, 100}};
    std::ostringstream json;
    json << "{\"origin\": [" << kQx << ", " << kQy << "], \"cases\": [";
    for (size_t i = 0; i < std::size(cases); ++i) {
        // The model is given sine and cosine from the library's own table, so a mismatch points to
        // the matrix, projection or culling and not to a different rounding of the angle.
        const psrt::geom::SineCosine sc = psrt::geom::rcossin_tbl[(cases[i].track * 16) & 4095];
        json << (i ? ", " : "") << "{\"axis\": " << cases[i].axis << ", \"sin\": " << sc.sine << ", \"cos\": " << sc.cosine
             << ", \"faces\": [";
        for (size_t k = 0; k < box.faces.size(); ++k) {
            json << (k ? ", " : "") << "[";
            for (int c = 0; c < 3; ++c) {
                const MeshVector &v = box.faces[k].corners[c];
                json << (c ? ", " : "") << "[" << v.x << ", " << v.y << ", " << v.z << "]";
            }
            json << "]";
        }
        json << "]}";
    }
    json << "]}";
    const ProgramResult model = run_program("/usr/bin/python3",
                                            {(source_dir() / "tests/field_render/mesh_projection_model.py").string(), json.str()});
    ASSERT_TRUE(model.exited && model.exit_status == 0) << model.err;
    std::vector<std::vector<std::string>> expected(std::size(cases));
    std::istringstream out(model.out);
    for (std::string line; std::getline(out, line);) {
        // A line holds the case index, the face number and then the corners. The rest still begins
        // with the separating space, which substr(1) drops so that the text matches drawn_faces().
        std::istringstream fields(line);
        size_t index = 0, face = 0;
        fields >> index >> face;
        std::string rest;
        std::getline(fields, rest);
        expected.at(index).push_back(rest.substr(1));
    }
    for (size_t i = 0; i < std::size(cases); ++i) {
        SetUp();
        FieldMotionRecord &e = unpack(EffectPartWriter{}.set_bits("track_flags", "rotation_mode", 1)
                                          .set_bits("track_flags", "rotation_axis", cases[i].axis)
                                          .set_bits("track_flags", "rotation_track", 1),
                                      {box}, {0, cases[i].track});
        field_render_effect_mesh(&e, cursor(), table(), 0);
        // Sorted as text, the same way as drawn_faces() sorts, or equal sets would compare as
        // different.
        std::sort(expected[i].begin(), expected[i].end());
        EXPECT_FALSE(expected[i].empty());
        // A closed box has faces turned away from any view, so a model that returned all of them
        // would not be culling.
        EXPECT_LT(expected[i].size(), box.faces.size());
        EXPECT_EQ(expected[i], drawn_faces()) << "axis " << cases[i].axis << ", track " << cases[i].track;
    }
}

// One facing triangle and its screen corners at the record.
const MeshCorners kSmall = {MeshVector{0, 0, 0}, MeshVector{10, 0, 0}, MeshVector{0, 10, 0}};
// The same shape at three times the size, with its far corners on the screen at (270, 92) and
// (210, 152).
const MeshCorners kLarge = {MeshVector{0, 0, 0}, MeshVector{30, 0, 0}, MeshVector{0, 30, 0}};

// The text drawn_faces() gives for a triangle with its right angle at the record, one leg along x
// and one along y. corners_at(20, 20) is "210 92 250 92 210 132".
std::string corners_at(int x1, int y2) {
    return std::to_string(kQx) + " " + std::to_string(kQy) + " " + std::to_string(kQx + 2 * x1) + " " +
           std::to_string(kQy) + " " + std::to_string(kQx) + " " + std::to_string(kQy + 2 * y2);
}

// Modes 0 to 2 name the target mesh and mode 3 follows the face's offset. The full way is 4096
// toward a mesh but 256 along the offsets. Halfway, a corner at 10 heading for 30 reaches 10 + 20
// × 2048 / 4096 = 20. A missing target, or one with fewer faces than the mesh, leaves the mesh in
// its own shape.
TEST_F(PackagedMeshesTest, MorphsRunTowardTheTargetMeshOrAlongTheOffsetsOnlyWhereTheyCan) {
    StreamedMesh own{{flat_face(kSmall, {128, 128, 128})}, {}, {}};
    // One offset moves all three corners of its face: 20 in x is 40 pixels, so 210 and 230 become
    // 250 and 270.
    own.faces[0].offset = {20, 0, 0};
    StreamedMesh target{{flat_face(kLarge, {128, 128, 128})}, {}, {}};
    StreamedMesh two_faces{{flat_face(kLarge, {128, 128, 128}), flat_face(kLarge, {128, 128, 128})}, {}, {}};
    struct Case {
        const char *name;
        uint32_t mode;
        int16_t m;
        std::vector<StreamedMesh> meshes;
        std::string corners;
    } cases[] = {
        {"toward mesh 1, none of the way", 1, 0, {own, target}, corners_at(10, 10)},
        {"toward mesh 1, all the way", 1, 4096, {own, target}, corners_at(30, 30)},
        {"toward mesh 1, half the way", 1, 2048, {own, target}, corners_at(20, 20)},
        {"toward itself", 0, 4096, {own, target}, corners_at(10, 10)},
        {"toward a mesh the package lacks", 2, 4096, {own, target}, corners_at(10, 10)},
        {"toward a mesh of fewer faces: not at all", 1, 4096, {two_faces, own}, corners_at(30, 30)},
        {"along the offsets, in full", 3, 256, {own}, std::to_string(kQx + 40) + " " + std::to_string(kQy) + " " +
                                                          std::to_string(kQx + 60) + " " + std::to_string(kQy) + " " +
                                                          std::to_string(kQx + 40) + " " + std::to_string(kQy + 20)},
    };
    for (const Case &c : cases) {
        SetUp();
        FieldMotionRecord &e = unpack(EffectPartWriter{}.set_bits("track_flags", "morph", 1)
                                          .set_bits("track_flags", "morph_mode", c.mode)
                                          .set_bits("track_flags", "morph_track", 1),
                                      c.meshes, {0, c.m});
        field_render_effect_mesh(&e, cursor(), table(), 0);
        const std::vector<std::string> faces = drawn_faces();
        // Stops the test before front() is called on an empty list.
        ASSERT_FALSE(faces.empty()) << c.name;
        EXPECT_EQ(c.corners, faces.front()) << c.name;
    }
}

// Checks the matrices directly, so the meshes can be empty.
TEST_F(EffectMeshesTest, TheStretchScalesYByTheDistanceToTheTargetAndTheFootprintNarrows) {
    struct Stretch {
        const char *name;
        int32_t dx;  // of the record from its target, the owner, in record units
        int16_t y_scale;
    } stretches[] = {{"at the target", 0, 64}, {"nearer than 2", 256, 64}, {"30 away", 30 * 256, 30 * 64}};
    // The stretched y entry is the distance times the part's scale of 64: 30 units give 1920. At
    // distances 0 and 1 it stays at 64, so the matrix does not collapse when the record reaches
    // its target.
    for (const Stretch &c : stretches) {
        SetUp();
        FieldMotionRecord &e = record(EffectPartWriter{}.set_bits("placement_flags", "stretch_to_source", 1), {}, 0);
        e.color_position.position_source = 2;  // the owner, object 0
        // The y and z of the owner are copied, so the distance is dx alone, with 256 to a unit.
        e.x = g_field_actors[0].x + c.dx;
        e.y = g_field_actors[0].y;
        e.z = g_field_actors[0].z;
        MATRIX m{}, base{};
        field_build_part_matrix(&g_field_actor_slots[kSlot], &e, &storage_.at(0), &m, &base);
        EXPECT_EQ(c.y_scale, m.m[1][1]) << c.name;
        EXPECT_EQ(4096, m.m[0][0]) << c.name;
        EXPECT_EQ(4096, base.m[1][1]) << c.name << ": the base is the rotation alone";
    }
    struct Footprint {
        uint8_t bits;
        uint16_t strength;
        int16_t xz, y;  // the diagonal's scales
    } footprints[] = {{0x6, 256, 4096, 4096}, {0x6, 0, 39 * 64, 39 * 64}, {0x2, 100, 52 * 64, 4096}, {0x4, 0, 4096, 39 * 64}};
    // Bit 0x2 narrows x and z together and bit 0x4 narrows y. At strength 256 the scale stays 64,
    // giving 4096; at 0 it falls to 39, giving 39 × 64 = 2496; and 100 gives 52. An axis whose bit
    // is clear keeps 4096 whatever the strength.
    for (const Footprint &c : footprints) {
        SetUp();
        FieldMotionRecord &e = record(EffectPartWriter{}.set("scale_extent_flags", c.bits), {}, 0);
        // Object 0 owns the slot, so its strength is the one that applies. It is set after SetUp
        // so that the setup cannot overwrite it.
        g_field_object_states[0].effect_footprint_strength = c.strength;
        MATRIX m{}, base{};
        field_build_part_matrix(&g_field_actor_slots[kSlot], &e, &storage_.at(0), &m, &base);
        EXPECT_EQ(c.xz, m.m[0][0]) << int{c.bits} << " " << c.strength;
        EXPECT_EQ(c.y, m.m[1][1]) << int{c.bits} << " " << c.strength;
        EXPECT_EQ(c.xz, m.m[2][2]) << int{c.bits} << " " << c.strength;
    }
}

}  // namespace
}  // namespace kesh::test
