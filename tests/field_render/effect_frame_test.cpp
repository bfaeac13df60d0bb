// A whole field frame of the renderers: the 13 map actors from 8-bit and 16-bit sheets (one mirrored, one
// with a tilted piece) and a marker, a ring, a fan and radial lines, drawn twice from the same random
// sequence; and, drawn by the real renderer through psrt-gpu-replay, the picture of its ring and marker.
#include "tests/field_render/render_fixture.h"

#include "game/src/overlays/field/render/effect_dispatch.h"
#include "game/src/overlays/field/render/sprite_renderers.h"
#include "src/core/random.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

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
    const ProgramResult r = run_program("/usr/bin/convert", {png.string(), "-format",
                                                             "%[fx:int(255*p{" + std::to_string(x) + "," +
                                                                 std::to_string(y) + "}.r)],%[fx:int(255*p{" +
                                                                 std::to_string(x) + "," + std::to_string(y) +
                                                                 "}.g)]",
                                                             "info:"});
    return r.out;
}

int channel(const std::string &rg, int index) {
    const size_t comma = rg.find(',');
    return std::stoi(index == 0 ? rg.substr(0, comma) : rg.substr(comma + 1));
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

}  // namespace
}  // namespace kesh::test
