// A whole field frame of the renderers: the 13 map actors from 8-bit and 16-bit sheets (one mirrored, one
// with a tilted piece) and a marker, a ring, a fan and radial lines, drawn twice from the same random
// sequence; and, drawn by the real renderer through psrt-gpu-replay, the pictures of its ring and marker
// and of a frame with a lit mesh, a trail and a ribbon.
#include "tests/field_render/render_fixture.h"

#include "game/src/overlays/field/render/effect_dispatch.h"
#include "game/src/overlays/field/render/effect_meshes.h"
#include "game/src/overlays/field/render/effect_strips.h"
#include "game/src/overlays/field/render/sprite_renderers.h"
#include "src/core/random.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

#include <array>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace kesh::test {
namespace {

constexpr int kSlot = 3;
constexpr uint32_t kSeed = 0x5EED;

class EffectFrameTest : public RenderTest {
public:
    // Screen (sx, sy) of a record at z = 8 (entry 32).
    static void place(FieldMotionRecord &e, int sx, int sy) {
        e.z = 8 * 512;
        e.x = (sx - 160) * 256;
        e.y = (sy - 112 + 8) * 256;
    }

    void build_frame() {
        for (int i = 0; i < kFieldActors; ++i) {
            FieldActor &a = g_field_actors[i];
            a.x = (20 * i - 100) * 256;
            a.z = (10 + i) * 512;
            a.texture_slot = static_cast<uint32_t>(i % 10);
            a.animation = i == 3 ? FieldActor::kMirroredBit : 0;
            FrameSheetWriter w;
            w.drawn({.x = -8, .y = -24, .u = static_cast<uint8_t>(8 * i), .width = 16, .height = 24,
                     .clut_column = static_cast<uint8_t>(i), .tilt = static_cast<uint8_t>(i == 5 ? 16 : 0)})
                .drawn({.x = -4, .y = -8, .u = 200, .v = 64, .width = 8, .height = 8, .flags = 1})
                .footprint(-8, 8);
            g_field_object_parts[i].effect_flags = 1u << 20;
            a.frame_data = reinterpret_cast<uintptr_t>(sheet(i < 7 ? w.frame8() : w.frame16(), i)) |
                           (i < 7 ? 0 : FieldActor::kFrame16Bit);
        }
        EffectSlotSetup setup;
        setup.slot_index = kSlot;
        setup.owner = 0;
        setup.target = 2;
        const auto full = [] { return EffectPartWriter{}.set("scale_xz", 64).set("scale_y", 64); };
        setup.parts = {full().set("tint_green", 255).part(),  // the marker
                       full().set("tint_red", 255).part(),    // the ring
                       full().set("tint_blue", 200).set("effect_animation_active", 5).part(),
                       full().set("tint_red", 90).set("tint_green", 90)
                           .set_bits("behavior_flags", "scale_tracked", 1).set_bits("behavior_flags", "scale_track", 3)
                           .part()};
        prepare_effect_slot(setup, parts_);
        const struct {
            uint8_t state;
            int sx, sy;
            uint8_t animation_active;
            uint8_t source;
        } records[] = {{252, 600, 300, 0, 2}, {250, 400, 300, 128, 0}, {251, 700, 150, 0, 0}, {246, 300, 100, 7, 2}};
        for (int i = 0; i < 4; ++i) {
            FieldMotionRecord &e = g_field_effect_records[10 + i];
            e.state = records[i].state;
            e.owner_slot = kSlot;
            e.owner_part = static_cast<uint8_t>(i);
            e.animation_active = records[i].animation_active;
            e.color_position.position_source = records[i].source;
            place(e, records[i].sx, records[i].sy);
        }
        // The marker's source: the owner, at screen (680, 300).
        g_field_actors[0].x = (680 - 160) * 256;
        g_field_actors[0].z = (112 - 300) * 512;
    }

    // The frame's packets in drawing order, as the console layer's walk hands them over.
    std::vector<std::vector<uint32_t>> draw_frame() {
        kesh_native_srand(kSeed);
        uint8_t *c = cursor();
        for (int i = 0; i < kFieldActors; ++i) {
            FieldActor &a = g_field_actors[i];
            const auto frame = reinterpret_cast<const uint8_t *>(a.frame_data & ~FieldActor::kFrame16Bit);
            const auto render = (a.frame_data & FieldActor::kFrame16Bit) != 0 ? field_render_effect_frame16
                                                                              : field_render_effect_frame8;
            c = render(&a, c, table(), frame, 0, &g_field_object_parts[i]);
        }
        context_->packet_cursor = c;
        field_render_effects(context_.get());
        std::vector<std::vector<uint32_t>> stream;
        for (const DrawnPrimitive &p : drawn()) stream.push_back(p.words);
        return stream;
    }

    std::vector<FieldObjectPart> parts_;
};

TEST_F(EffectFrameTest, TheSameSequenceDrawsTheSameFrame) {
    build_frame();
    const std::vector<std::vector<uint32_t>> first = draw_frame();
    SetUp();
    build_frame();
    const std::vector<std::vector<uint32_t>> second = draw_frame();
    EXPECT_EQ(first, second);
    // 13 × (two quads and a shadow), a marker, a ring, a fan of five and seven radial lines (the walk hands
    // the effects' draw modes over as drawing state, not as primitives).
    EXPECT_EQ(13u * 3 + 1 + 96 + 20 + 7, first.size());
    size_t mirrored_quads = 0;
    for (const std::vector<uint32_t> &p : first) mirrored_quads += p.size() == 9 && (p[2] & 0xFF) > (p[4] & 0xFF);
    EXPECT_LE(1u, mirrored_quads) << "the mirrored actor's u runs right to left";
}

// The picture's colour at (x, y) as "r,g,b", through ImageMagick.
std::string pixel(const std::filesystem::path &png, int x, int y) {
    const std::string at = "p{" + std::to_string(x) + "," + std::to_string(y) + "}";
    const ProgramResult r = run_program("/usr/bin/convert", {png.string(), "-format",
                                                             "%[fx:int(255*" + at + ".r)],%[fx:int(255*" + at +
                                                                 ".g)],%[fx:int(255*" + at + ".b)]",
                                                             "info:"});
    return r.out;
}

int channel(const std::string &rgb, int index) {
    std::istringstream in(rgb);
    std::string value;
    for (int i = 0; i <= index; ++i) std::getline(in, value, ',');
    return std::stoi(value);
}

TEST_F(EffectFrameTest, TheRingShowsItsBandAtAQuarterOfItsRadiusAndTheMarkerFadesToItsSource) {
    build_frame();
    draw_frame();
    TempDir dir;
    write_scene(dir / "frame.scene", drawn());
    const ProgramResult run = run_program(built_program("psrt-gpu-replay"), {dir.str(), (dir / "frame.scene").string()});
    ASSERT_TRUE(run.exited && run.exit_status == 0) << run.err;
    const std::filesystem::path png = dir / "frame.png";
    // The ring at (400, 300) with animation 128: its band at radius 32, black at the centre and at 64.
    const int band = channel(pixel(png, 400, 300 + 32), 0);
    EXPECT_GE(band, 200) << "the band";
    EXPECT_LE(channel(pixel(png, 400, 300 + 4), 0), band / 3) << "toward the centre";
    EXPECT_LE(channel(pixel(png, 400, 300 + 60), 0), band / 3) << "toward radius 64";
    // The marker from (600, 300) to its source at (680, 300): green at the record, black at the source.
    const int near_record = channel(pixel(png, 602, 300), 1);
    const int near_source = channel(pixel(png, 677, 300), 1);
    EXPECT_GE(near_record, 220);
    EXPECT_LE(near_source, 24);
    EXPECT_GT(channel(pixel(png, 640, 300), 1), near_source);
}

// A frame of a lit mesh, a trail and a ribbon, drawn by the dispatch; the ribbon's 4-bit texture (every texel
// colour 1 of its palette, pure blue) goes up before the packets.
TEST_F(EffectFrameTest, ALitMeshATrailAndARibbonShowWhereTheModelsPutThem) {
    EffectSlotSetup setup;
    setup.slot_index = kSlot;
    setup.owner = 0;
    setup.target = 2;
    const auto full = [] { return EffectPartWriter{}.set("scale_xz", 64).set("scale_y", 64); };
    setup.parts = {full().set("tint_red", 60).set("linked_part", 1).set("effect_flags", 0xFFFF).part(),  // the mesh
                   full().set("tint_green", 200).part(),                                               // its light
                   full().set("tint_red", 250).set("tint_green", 250).part(),                          // the trail
                   full().set("scale_y", 8).set("tint_red", 128).set("tint_green", 128).set("tint_blue", 128).part()};
    prepare_effect_slot(setup, parts_);
    // The mesh: one triangle of 40 units a side facing its light, at screen (600, 120): (600, 120),
    // (680, 120), (600, 200) by the projection. Its colour: the background's red, the tint's, and the light's green
    // (its colour column 200 × 16, fully along the normal).
    std::array<SVECTOR, 3> corners = {SVECTOR{0, 0, 0, 0}, SVECTOR{40, 0, 0, 0}, SVECTOR{0, 40, 0, 0}};
    SVECTOR normal{0, -4096, 0, 0}, offset{};
    FieldMeshFace face{};
    face.texture[0] = face.texture[1] = face.texture[2] = 128;
    face.kind = 1 << 1;
    FieldMeshResource meshes[3]{};
    meshes[0] = {1, 0, nullptr, corners.data(), &normal, &offset, &face};
    g_field_actor_slots[kSlot].meshes = meshes;
    std::array<uint32_t, 3 * 256> screen{};
    std::array<int32_t, 256> depth{};
    std::array<SVECTOR, 256> normals{};
    g_field_mesh_screen_vertices = screen.data();
    g_field_mesh_depth_offsets = depth.data();
    g_field_mesh_transformed_normals = normals.data();
    FieldMotionRecord &mesh = g_field_effect_records[10];
    mesh.state = 249;
    mesh.owner_slot = kSlot;
    place(mesh, 600, 120);
    FieldMotionRecord &light = g_field_effect_records[11];
    light.owner_slot = kSlot;
    light.owner_part = 1;  // found although free
    // The trail: a band 12 pixels high from (300, 200) to (500, 200).
    chain_trail(20, kSlot, 2, 5, {{.half_y = 6}, {.half_y = 6}});
    place(g_field_effect_records[20], 500, 200);
    place(g_field_effect_records[21], 300, 200);
    // The ribbon: one quad from (200, 400) to its target, the owner at (500, 400), 2 × 8 pixels high.
    FieldMotionRecord &ribbon = g_field_effect_records[30];
    ribbon.state = 6;
    ribbon.owner_slot = kSlot;
    ribbon.owner_part = 3;
    ribbon.animation_active = 1;
    ribbon.color_position.position_source = 2;
    place(ribbon, 200, 400);
    g_field_actors[0].x = ribbon.x + 300 * 256;
    g_field_actors[0].y = ribbon.y;
    g_field_actors[0].z = ribbon.z;
    g_field_ribbon_frame_flags[0] = 0;
    const uint16_t uv[2][4] = {{0x0000, 0x000F, 0x0F00, 0x0F0F}, {0x0000, 0x000F, 0x0F00, 0x0F0F}};
    std::memcpy(g_field_ribbon_uv_corners, uv, sizeof uv);

    field_render_effects(context_.get());
    g_field_mesh_screen_vertices = nullptr;
    g_field_mesh_depth_offsets = nullptr;
    g_field_mesh_transformed_normals = nullptr;
    TempDir dir;
    write_scene(dir / "packets.scene", drawn());
    std::ostringstream scene;
    scene << "load 448 0 4 16";
    for (int i = 0; i < 4 * 16; ++i) scene << " 1111";
    scene << "\nload 80 492 16 1 0000 7c00";
    for (int i = 2; i < 16; ++i) scene << " 0000";
    scene << "\n" << std::ifstream(dir / "packets.scene").rdbuf();
    std::ofstream(dir / "frame.scene") << scene.str();
    std::filesystem::remove(dir / "packets.scene");
    const ProgramResult run = run_program(built_program("psrt-gpu-replay"), {dir.str(), (dir / "frame.scene").string()});
    ASSERT_TRUE(run.exited && run.exit_status == 0) << run.err;
    const std::filesystem::path png = dir / "frame.png";
    // The lit face: red 60 and green 200 (within a 5-bit step), and nothing beyond its long edge.
    const std::string lit = pixel(png, 620, 140);
    EXPECT_NEAR(60, channel(lit, 0), 9) << lit;
    EXPECT_NEAR(200, channel(lit, 1), 9) << lit;
    EXPECT_EQ(0, channel(pixel(png, 670, 190), 1)) << "beyond the hypotenuse";
    // The trail's band between its records, 6 pixels either side of the line.
    EXPECT_GE(channel(pixel(png, 400, 203), 0), 240);
    EXPECT_EQ(0, channel(pixel(png, 400, 210), 0));
    EXPECT_EQ(0, channel(pixel(png, 290, 200), 0)) << "past the band's end";
    // The ribbon's blue band, 8 pixels either side of the line from the record to its target.
    EXPECT_GE(channel(pixel(png, 350, 405), 2), 240);
    EXPECT_EQ(0, channel(pixel(png, 350, 412), 2));
    EXPECT_EQ(0, channel(pixel(png, 520, 400), 2)) << "past the target";
}

}  // namespace
}  // namespace kesh::test
