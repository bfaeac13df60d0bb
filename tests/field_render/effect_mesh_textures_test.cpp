// The meshes' animation at the end of a slot's effect advance: palette cycling of the owner group's first
// CLUT row, texture scrolling in the four directions and frame flipping, each read back from video memory.
#include "game/src/overlays/field/actors/animation_slots.h"
#include "game/src/overlays/field/actors/streamed_packages.h"
#include "game/src/overlays/field/render/effect_meshes.h"
#include "psrt/gpu.h"
#include "tests/support/effect_parts.h"
#include "tests/support/recording_renderer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <numeric>
#include <vector>

namespace kesh::test {
namespace {

// The uploads of the animation, as the renderer is given them.
struct Uploads {
    RecordingRenderer recorder;
    Uploads() { recorder.keep_loads(true); }
    // The words last uploaded to the rectangle (none when it got none).
    std::vector<uint16_t> video(int16_t x, int16_t y, int16_t w, int16_t h) {
        DrawSync(0);
        std::vector<uint16_t> words;
        for (const RecordingRenderer::Load &load : recorder.loads()) {
            if (load.rect.x == x && load.rect.y == y && load.rect.w == w && load.rect.h == h) {
                words = load.words;
            }
        }
        return words;
    }
};

std::vector<uint16_t> row_of(int group, int first, int count) {
    const std::vector<uint16_t> row = clut_row(group);
    return {row.begin() + first, row.begin() + first + count};
}

TEST(MeshPaletteAnimation, CyclesOnePaletteOrTheWholeRowAroundColourZero) {
    struct Case {
        const char *name;
        uint8_t owner;
        uint16_t animation;  // period, mode, direction, palette
        uint16_t frame;
        int first, count;   // the colours that turn
        bool up;
        int16_t row;
    } cases[] = {
        {"object 0, palette 3 down, period 1", 0, 0x0321, 7, 48, 16, false, 494},
        {"object 1, palette 0 up, period 2", 1, 0x00A2, 4, 0, 16, true, 496},
        {"another object, the whole row, period 1", 5, 0x0031, 3, 0, 256, false, 498},
        {"off the period", 0, 0x0323, 4, 48, 0, false, 494},
        {"mode 1 does nothing", 0, 0x0311, 4, 48, 0, false, 494},
    };
    for (const Case &c : cases) {
        Uploads uploads;
        fill_clut_buffers(1000);
        const int group = std::min<int>(c.owner, 2);
        const std::vector<uint16_t> before = row_of(group, 0, 256);
        FieldAnimationDef animation{};
        animation.palette_animation = c.animation;
        FieldActorSlot slot{};
        slot.animation = &animation;
        slot.owner_object_index = c.owner;
        slot.track_frames[0] = c.frame;
        field_update_actor_palette_animation(&slot);
        std::vector<uint16_t> expected = before;
        if (c.count != 0) {
            uint16_t *p = expected.data() + c.first;
            c.up ? std::rotate(p + 1, p + c.count - 1, p + c.count) : std::rotate(p + 1, p + 2, p + c.count);
            EXPECT_EQ(std::vector<uint16_t>(expected.begin() + c.first, expected.begin() + c.first + c.count),
                      uploads.video(static_cast<int16_t>(c.first), c.row, static_cast<int16_t>(c.count), 1))
                << c.name;
        }
        EXPECT_EQ(expected, row_of(group, 0, 256)) << c.name;
        EXPECT_EQ(before[c.first], row_of(group, c.first, 1)[0]) << c.name << ": colour 0 stays";
        EXPECT_EQ(clut_row(group, 1)[0], 1256) << c.name << ": the second row stays";
    }
}

// A slot of object 0 whose part 0 draws mesh 0 with parts of 3 × 2 words.
struct MeshSlot {
    std::vector<FieldObjectPart> parts;
    FieldMeshResource meshes[3]{};
    FieldMeshTexturePart texture[3]{};
    std::vector<uint16_t> pixels[3];
    FieldActorSlot slot{};

    explicit MeshSlot(EffectPartWriter part) {
        parts = {part.set("effect_kind", 249).part()};
        for (int i = 0; i < 3; ++i) {
            pixels[i].resize(6);
            std::iota(pixels[i].begin(), pixels[i].end(), static_cast<uint16_t>(100 * i + 1));
            texture[i] = {static_cast<uint8_t>(8 * i), 4, 3, 2, pixels[i].data()};
        }
        meshes[0].texture_part_count = 3;
        meshes[0].texture_parts = texture;
        slot.meshes = meshes;
        slot.parts = parts.data();
        slot.part_count = 1;
    }
    void animate() { field_animate_mesh_textures(&slot, parts.data(), 1); }
};

TEST(MeshTextureAnimation, ScrollsEveryPartByItsStepInItsDirection) {
    struct Case {
        uint32_t direction;
        uint32_t step_minus_one;
        std::vector<uint16_t> after;  // of 1 2 3 / 4 5 6
    } cases[] = {
        {0, 0, {4, 5, 6, 1, 2, 3}},
        {1, 0, {4, 5, 6, 1, 2, 3}},
        {2, 0, {2, 3, 1, 5, 6, 4}},
        {3, 0, {3, 1, 2, 6, 4, 5}},
        {2, 3, {2, 3, 1, 5, 6, 4}},  // four words left on a row of three
        {0, 7, {1, 2, 3, 4, 5, 6}},  // eight rows up of two
    };
    for (const Case &c : cases) {
        Uploads uploads;
        MeshSlot m(EffectPartWriter{}.set_bits("behavior_flags", "texture_scrolls", 1)
                       .set_bits("track_flags", "texture_scroll_direction", c.direction)
                       .set_bits("track_flags", "texture_scroll_step", c.step_minus_one));
        m.animate();
        EXPECT_EQ(c.after, m.pixels[0]) << c.direction << " " << c.step_minus_one;
        EXPECT_EQ(c.after, uploads.video(832, 260, 3, 2)) << c.direction;
        // Every part scrolls and goes up to its own rectangle.
        std::vector<uint16_t> third = c.after;
        for (uint16_t &w : third) w = static_cast<uint16_t>(w + 200);
        EXPECT_EQ(third, uploads.video(832 + 16, 260, 3, 2));
    }
}

TEST(MeshTextureAnimation, FramesCycleAndJumpWhenTheCounterWraps) {
    MeshSlot m(EffectPartWriter{}.set_bits("track_flags", "texture_frames", 1).set("texture_frame_period", 1));
    Uploads uploads;
    const auto shown = [&] { return uploads.video(832, 260, 3, 2).at(0); };
    std::vector<int> frames;
    for (int i = 0; i < 4; ++i) {
        m.animate();
        frames.push_back((shown() - 1) / 100);
    }
    EXPECT_EQ((std::vector<int>{1, 2, 0, 1}), frames);
    m.slot.mesh_texture_frames[0] = 254;
    m.animate();  // 255: frame 0
    EXPECT_EQ(0, (shown() - 1) / 100);
    m.animate();  // 0: frame 0 again
    EXPECT_EQ(0, (shown() - 1) / 100);
    m.animate();
    EXPECT_EQ(1, (shown() - 1) / 100);
    // A mesh without texture parts is left alone.
    m.meshes[0].texture_part_count = 0;
    m.slot.mesh_texture_frames[0] = 9;
    m.animate();
    EXPECT_EQ(9, m.slot.mesh_texture_frames[0]);
}

}  // namespace
}  // namespace kesh::test
