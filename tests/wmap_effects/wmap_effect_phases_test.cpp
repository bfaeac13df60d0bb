// The shared phase kinds on their own, frame by frame: the models' fades, switches and turning with the
// falling depth divisor, the cell sprite's kept shade step and gain, and the parameter-block configuration.
#include "game/src/overlays/wmap/effects/wmap_effect_engine.h"
#include "game/src/overlays/wmap/effects/wmap_effect_phases.h"
#include "game/src/overlays/wmap/render/wmap_sprite_render.h"
#include "src/core/arena.h"
#include "tests/support/wmap_effect_harness.h"
#include "tests/wmap_render/render_frame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

extern int32_t g_wmap_effect_fade_a, g_wmap_effect_fade_d, g_wmap_particle_velocity_min, g_wmap_particle_intensity;
extern SVECTOR g_wmap_effect_model_d_rotation, g_wmap_zero_rotation, g_wmap_camera_rotation;
extern VECTOR g_wmap_camera_translation;
extern int32_t *g_wmap_effect_params;
extern uint8_t g_wmap_animation_bank_0[49152];

using wmap_render_test::linked;

namespace {

WmapFxPhase phase_of(const std::vector<int32_t> &params, int32_t length = 1) {
    return {nullptr, nullptr, params.data(), static_cast<uint16_t>(params.size()), length};
}

// A frame to draw into, with one flat quad as model 0 of the load buffer.
void fresh_model_frame() {
    wmap_render_test::fresh_frame();
    const kesh::test::Bytes file = kesh::test::wmap_effect_model_file();
    std::copy(file.begin(), file.end(), g_wmap_load_buffer);
    g_wmap_camera_rotation = SVECTOR{0, 0, 0, 0};
    g_wmap_camera_translation = VECTOR{0, 0, 0, 0};
}

bool drawn_at(int entry) {
    const std::vector<wmap_render_test::Linked> l = linked();
    return std::any_of(l.begin(), l.end(), [entry](const auto &p) { return p.entry == entry; });
}

// table rotation fade ot tpage clut blend fade_step limit flags start
TEST(WmapEffectPhases, FlashModelFadesAndSkipsAsItsSwitchesSay) {
    struct Case {
        int32_t flags;
        int32_t start;
        std::vector<int32_t> fades;  // after each frame
        std::vector<bool> drawn;
    };
    const Case cases[] = {
        {0, 6, {2, 0, 0}, {true, true, false}},
        {kWmapFxFadeFirst, 6, {2, 0, 0}, {true, true, false}},
        {kWmapFxDrawAtZero, 6, {2, 0, 0}, {true, true, true}},
        {kWmapFxNoMatrixSave | kWmapFxMapCamera, 4, {0, 0}, {true, false}},
    };
    for (const Case &c : cases) {
        const std::vector<int32_t> params = {0, 3, 0, 4, 53, 30720, 1, -4, 0, c.flags, c.start};
        const WmapFxPhase phase = phase_of(params);
        g_wmap_effect_model_d_rotation = SVECTOR{1, 2, 3, 0};
        wmap_fx_phase_flash_model_setup(phase);
        EXPECT_EQ(0, g_wmap_effect_model_d_rotation.vz) << c.flags;
        for (size_t f = 0; f < c.fades.size(); ++f) {
            fresh_model_frame();
            wmap_fx_phase_flash_model_draw(phase);
            EXPECT_EQ(c.fades[f], g_wmap_effect_fade_a) << c.flags << " frame " << f;
            EXPECT_EQ(c.drawn[f], drawn_at(4)) << c.flags << " frame " << f;
        }
    }
}

// Land effect 00's turning model: the divisor counter falls 512, 384 ... to its floor of 16, the fade
// climbs to 129 and then falls by 4; the model turns 220 a frame only while it is drawn.
TEST(WmapEffectPhases, TurningModelFallsInDepthAndStopsTurningOnceFaded) {
    const std::vector<int32_t> first = {0, 3, 3, 10, 183, 31296, 4097, 2, 129, kWmapFxMapCamera, 0, 5, 220, 1, 512};
    const std::vector<int32_t> second = {0, 3, 3, 10, 183, 31296, 4097, -4, 0, kWmapFxMapCamera, 0, 5, 220};
    g_wmap_effect_model_d_rotation = SVECTOR{0, 0, 999, 0};
    g_wmap_zero_rotation = SVECTOR{0, 0, 0, 0};
    wmap_fx_phase_turning_model_setup(phase_of(first));
    EXPECT_EQ(1, g_wmap_effect_fade_d);
    EXPECT_EQ(0, g_wmap_effect_model_d_rotation.vz);
    struct Frame {
        int32_t depth;  // the counter after the frame
        int32_t fade;
        int16_t turn;
    };
    const Frame rising[] = {{384, 3, 220}, {256, 5, 440}, {128, 7, 660}, {16, 9, 880}, {16, 11, 1100}};
    for (const Frame &f : rising) {
        fresh_model_frame();
        wmap_fx_phase_turning_model_draw(phase_of(first));
        EXPECT_EQ((std::vector<int32_t>{f.depth, f.fade, f.turn}),
                  (std::vector<int32_t>{g_wmap_particle_velocity_min, g_wmap_effect_fade_d,
                                        g_wmap_effect_model_d_rotation.vz}));
        EXPECT_TRUE(drawn_at(10));
    }
    // The later phase's setup leaves the model as it stands.
    g_wmap_effect_fade_d = 6;
    wmap_fx_phase_turning_model_setup(phase_of(second));
    EXPECT_EQ(6, g_wmap_effect_fade_d);
    const Frame falling[] = {{16, 2, 1320}, {16, 0, 1540}, {16, 0, 1540}, {16, 0, 1540}};
    for (const Frame &f : falling) {
        fresh_model_frame();
        wmap_fx_phase_turning_model_draw(phase_of(second));
        EXPECT_EQ((std::vector<int32_t>{f.depth, f.fade, f.turn}),
                  (std::vector<int32_t>{g_wmap_particle_velocity_min, g_wmap_effect_fade_d,
                                        g_wmap_effect_model_d_rotation.vz}));
    }
}

// actor bank sequence target shade step texture ot [gain]; the fade: actor target step texture ot [gain]
TEST(WmapEffectPhases, CellSpriteKeepsAnUnwrittenShadeStepAndGainsAfterEachDrawing) {
    kesh::test::wmap_effect_load_image();
    fresh_model_frame();
    kesh::test::wmap_fill_sprite_textures();
    kesh::test::wmap_fill_quad_scales(0, 256);
    WmapSpriteActor &a = g_wmap_sprite_actors[4];
    a.shade_step = 7;
    const std::vector<int32_t> sprite = {4, 0, 1, 241, 1, kWmapFxKeep, 12, 10, 2};
    wmap_fx_phase_focus_sprite_setup(phase_of(sprite));
    EXPECT_EQ((std::vector<int>{7, 241, 1, 1, -1, 15}),
              (std::vector<int>{a.shade_step, a.target_shade, a.shade, a.sequence, a.previous_sequence, a.scale_index}));
    EXPECT_EQ(g_wmap_animation_bank_0, g_wmap_actor_animations[4].data);
    wmap_fx_phase_focus_sprite_draw(phase_of(sprite));
    EXPECT_TRUE(drawn_at(10));
    EXPECT_EQ(1 + 7 + 2, a.shade);  // the drawing steps the fade by 7, then the gain

    const std::vector<int32_t> fade = {4, 1, kWmapFxKeep, 12, 10, 2};
    wmap_fx_phase_focus_sprite_fade_setup(phase_of(fade));
    EXPECT_EQ(1, a.target_shade);
    EXPECT_EQ(7, a.shade_step);
    const std::vector<int32_t> fade_with_step = {4, 0, 4, 12, 10};
    wmap_fx_phase_focus_sprite_fade_setup(phase_of(fade_with_step));
    EXPECT_EQ(4, a.shade_step);
}

// The configuration record at element 30 of the block: ten values from word 31; a record that would not
// lie inside the block is left alone.
TEST(WmapEffectPhases, BlockParticlesWriteTheirConfigurationInsideTheBlockOnly) {
    fresh_model_frame();
    std::vector<int32_t> block(KESH_NATIVE_SCRATCHPAD_BYTES / 4, -7);
    g_wmap_effect_params = block.data();
    struct Case {
        int32_t element;
        bool written;
    };
    for (const Case c : {Case{30, true}, Case{1013, true}, Case{1014, false}, Case{-1, false}}) {
        std::fill(block.begin(), block.end(), -7);
        const std::vector<int32_t> params = {24, 25, 0, 127, 2, 0, c.element, 25, 2,
                                             4, 4, 72, 0, 4, 1500, 20, 19, 1, 10000};
        wmap_fx_phase_block_particles_start_setup(phase_of(params));
        EXPECT_EQ(25, g_wmap_particle_intensity);
        if (c.written) {
            EXPECT_EQ((std::vector<int32_t>{4, 4, 72, 0, 4, 1500, 20, 19, 1, 10000}),
                      std::vector<int32_t>(block.begin() + c.element + 1, block.begin() + c.element + 11));
            wmap_fx_phase_block_particles_stop_setup(phase_of(params));
            EXPECT_EQ(-1, block[c.element + 5]);
        } else {
            EXPECT_TRUE(std::all_of(block.begin(), block.end(), [](int32_t w) { return w == -7; })) << c.element;
        }
        wmap_fx_phase_block_particles_draw(phase_of(params));
    }
    g_wmap_effect_params = reinterpret_cast<int32_t *>(kesh_native_scratchpad);
}

}  // namespace
