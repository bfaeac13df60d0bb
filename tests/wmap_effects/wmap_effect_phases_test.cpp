// The shared phase kinds on their own, frame by frame: the models' fades, switches and turning with the
// falling depth divisor, the spinning models' wave images and the hovering model's floor, the cell sprite's
// kept shade step and gain, sprite pairs, the orbiting ring and the spiral, the parameter-block
// configurations and trails, the settings systems that stop or follow a fade, and the flat burst; then the
// kinds of the later effects: the spiral's copies, the bouncing box, the model stack's image cycle, the fan
// and its copies, the options the older kinds gained, and the model cycling through its images.
#include "game/src/overlays/wmap/effects/wmap_effect_engine.h"
#include "game/src/overlays/wmap/effects/wmap_effect_phases.h"
#include "game/src/overlays/wmap/effects/wmap_effect_primitives.h"
#include "game/src/overlays/wmap/map/wmap_land_preview.h"
#include "game/src/overlays/wmap/render/wmap_sprite_render.h"
#include "psrt/libgte.h"
#include "src/core/arena.h"
#include "src/core/random.h"
#include "tests/support/wmap_effect_harness.h"
#include "tests/wmap_render/render_frame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <tuple>
#include <vector>

extern int32_t g_wmap_effect_fade_a, g_wmap_effect_fade_d, g_wmap_particle_velocity_min, g_wmap_particle_intensity;
extern int32_t g_wmap_particle_sequence;
extern int32_t g_wmap_effect_fade_e, g_wmap_effect_fade_f, g_wmap_effect_wave_phase, g_wmap_particle_shade;
extern int32_t g_wmap_particle_spawn_interval, g_wmap_focus_screen_position, g_wmap_particle_velocity_range;
extern int32_t g_wmap_effect_sprite_position_a, g_wmap_effect_sprite_position_b, g_wmap_effect_fade_c;
extern int32_t g_wmap_land_effect_27_model_frames[6], g_wmap_particle_arc_peak, g_wmap_falling_spawn_counts[4];
extern SVECTOR g_wmap_effect_model_b_rotation, g_wmap_effect_model_c_rotation;
extern SVECTOR g_wmap_effect_model_d_rotation, g_wmap_zero_rotation, g_wmap_camera_rotation;
extern SVECTOR g_wmap_effect_model_e_rotation, g_wmap_effect_model_f_rotation;
extern VECTOR g_wmap_camera_translation, g_wmap_effect_model_d_position;
extern uint8_t g_wmap_actor_motions[256][20];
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

// How many primitives each ordering entry holds.
std::map<int, int> per_entry() {
    std::map<int, int> out;
    for (const auto &l : linked()) {
        ++out[l.entry];
    }
    return out;
}

WmapMotion &motion(int i) { return *reinterpret_cast<WmapMotion *>(g_wmap_actor_motions[i]); }

// The sprite fixtures: every bank plays one held single-part frame, the pools start clear.
void fresh_sprites() {
    kesh::test::wmap_effect_load_image();
    fresh_model_frame();
    kesh::test::wmap_fill_sprite_textures();
    kesh::test::wmap_fill_quad_scales(0, 256);
    std::fill(std::begin(g_wmap_sprite_actors), std::end(g_wmap_sprite_actors), WmapSpriteActor{});
    std::memset(g_wmap_actor_motions, 0, sizeof g_wmap_actor_motions);
    g_wmap_effect_params = reinterpret_cast<int32_t *>(kesh_native_scratchpad);  // as the map's start points it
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

// Two models on the cosine wave: with a wave whose image is its phase / 32, model A shows the image of a
// phase growing by 4 a frame and model B that of one growing by 2, both wrapping at 256; each model's image
// k has k + 1 faces, so the frame's primitives count the two images.
// A model file of eight images, image k with k + 1 pairs of faces, and what one drawing of each links.
struct EightImages {
    kesh::test::Bytes file;
    std::vector<int> faces;
};
EightImages eight_images() {
    std::vector<kesh::test::WmapModelMesh> meshes;
    for (int k = 0; k < 8; ++k) {
        kesh::test::WmapModelMesh mesh{{{-64, -64, 500}, {64, -64, 500}, {-64, 64, 500}, {64, 64, 500}}, {}};
        kesh::test::WmapModelFace front;
        front.code = 0x28;
        kesh::test::WmapModelFace back = front;
        back.vertices = {0, 2, 1, 3};
        for (int f = 0; f <= k; ++f) {
            mesh.faces.push_back(front);
            mesh.faces.push_back(back);
        }
        meshes.push_back(mesh);
    }
    EightImages out{kesh::test::wmap_model_file(meshes), std::vector<int>(8)};
    for (int k = 0; k < 8; ++k) {
        fresh_model_frame();
        std::copy(out.file.begin(), out.file.end(), g_wmap_load_buffer);
        wmap_set_model_transform(&g_wmap_camera_translation, &g_wmap_zero_rotation);
        wmap_draw_model_default(g_wmap_load_buffer, k, 20, 53, 30720, 4096, 64);
        out.faces[k] = static_cast<int>(linked().size());
    }
    return out;
}

TEST(WmapEffectPhases, SpinningModelsFollowTheWaveAtTwoRatesAndWrap) {
    for (int i = 0; i < 256; ++i) {
        g_wmap_cosine_wave[i] = static_cast<int8_t>(i - 128);
    }
    const auto [file, faces] = eight_images();
    ASSERT_LT(faces[0], faces[1]);
    // table_a rotation_a turn_a table_b rotation_b turn_b fade ot tpage clut blend fade_step limit flags wave_a
    // wave_b | start_fade
    const std::vector<int32_t> params = {0, 4, -24, 0, 5, 48, 5, 20, 53, 30720, 4096, 1, 128, 18, 4, 2, 1};
    g_wmap_effect_wave_phase = g_wmap_effect_fade_e = 77;
    g_wmap_effect_model_e_rotation = g_wmap_effect_model_f_rotation = SVECTOR{5, 6, 7, 8};
    wmap_fx_phase_spinning_models_setup(phase_of(params));
    EXPECT_EQ((std::vector<int32_t>{0, 0, 1, 0, 0, 0, 8}),
              (std::vector<int32_t>{g_wmap_effect_wave_phase, g_wmap_effect_fade_e, g_wmap_effect_fade_f,
                                    g_wmap_effect_model_e_rotation.vz, g_wmap_effect_model_f_rotation.vx,
                                    g_wmap_effect_model_f_rotation.vz, g_wmap_effect_model_f_rotation.pad}));
    for (int n = 0; n < 70; ++n) {
        fresh_model_frame();
        std::copy(file.begin(), file.end(), g_wmap_load_buffer);
        wmap_fx_phase_spinning_models_draw(phase_of(params));
        const int a = ((4 * n) & 255) >> 5, b = ((2 * n) & 255) >> 5;
        EXPECT_EQ(faces[a] + faces[b], static_cast<int>(linked().size())) << "frame " << n;
        EXPECT_EQ((4 * (n + 1)) & 255, g_wmap_effect_wave_phase) << n;
        EXPECT_EQ((2 * (n + 1)) & 255, g_wmap_effect_fade_e) << n;
    }
    EXPECT_EQ(71, g_wmap_effect_fade_f);  // one a frame from 1, below its limit of 128
    EXPECT_EQ(static_cast<int16_t>(-24 * 70), g_wmap_effect_model_e_rotation.vz);
    EXPECT_EQ(static_cast<int16_t>(48 * 70), g_wmap_effect_model_f_rotation.vz);
    // The later phase draws both at any fade.
    std::vector<int32_t> fading = params;
    fading.pop_back();
    fading[11] = -4;
    fading[12] = 0;
    g_wmap_effect_fade_f = 0;
    fresh_model_frame();
    std::copy(file.begin(), file.end(), g_wmap_load_buffer);
    wmap_fx_phase_spinning_models_setup(phase_of(fading));
    wmap_fx_phase_spinning_models_draw(phase_of(fading));
    EXPECT_TRUE(drawn_at(20));
    EXPECT_EQ(0, g_wmap_effect_fade_f);
    EXPECT_EQ((4 * 71) & 255, g_wmap_effect_wave_phase);
}

// A model above the map: its depth falls to its floor and stays there, and in the fading phase a fade of 0
// draws nothing and stops the turning.
TEST(WmapEffectPhases, HoveringModelKeepsItsFloorAndStopsOnceFaded) {
    fresh_model_frame();
    // table position rotation turn fade ot tpage clut blend fade_step limit flags descent floor | start_fade
    // start_depth
    const std::vector<int32_t> rising = {0, 3, 3, 2, 3, 12, 53, 30784, 1, 1, 65, kWmapFxDrawAtZero, 1500, 30000, 1,
                                         30000};
    const std::vector<int32_t> fading = {0, 3, 3, 2, 3, 12, 53, 30784, 1, -1, 0, 0, 0, 30000};
    g_wmap_zero_rotation = SVECTOR{0, 0, 9, 0};  // the image's zero, whatever it holds
    g_wmap_camera_translation = VECTOR{11, 12, 1000, 0};
    wmap_fx_phase_hovering_model_setup(phase_of(rising));
    EXPECT_EQ((std::vector<int32_t>{11, 12, 30000, 9, 1}),
              (std::vector<int32_t>{g_wmap_effect_model_d_position.vx, g_wmap_effect_model_d_position.vy,
                                    g_wmap_effect_model_d_position.vz, g_wmap_effect_model_d_rotation.vz,
                                    g_wmap_effect_fade_d}));
    g_wmap_effect_model_d_position.vz = 31000;
    struct Frame {
        int32_t depth, fade;
        int16_t turn;
        bool drawn;
    };
    const auto play = [](const std::vector<int32_t> &params, const std::vector<Frame> &frames) {
        for (const Frame &f : frames) {
            fresh_model_frame();
            wmap_fx_phase_hovering_model_draw(phase_of(params));
            EXPECT_EQ((std::vector<int32_t>{f.depth, f.fade, f.turn, f.drawn}),
                      (std::vector<int32_t>{g_wmap_effect_model_d_position.vz, g_wmap_effect_fade_d,
                                            g_wmap_effect_model_d_rotation.vz, drawn_at(12)}));
        }
    };
    play(rising, {{30000, 2, 11, true}, {30000, 3, 13, true}});
    wmap_fx_phase_hovering_model_setup(phase_of(fading));
    EXPECT_EQ(3, g_wmap_effect_fade_d);
    g_wmap_effect_model_d_position.vz = 20000;
    play(fading, {{30000, 2, 15, true}, {30000, 1, 17, true}, {30000, 0, 19, true}, {30000, 0, 19, false},
                  {30000, 0, 19, false}});
}

// The second sprite of a pair copies every field of the first, its animation state included, but plays its
// own sequence; the pair's place moves x within its 16 bits, without a carry into y.
TEST(WmapEffectPhases, SpritePairCopiesTheFirstAndWrapsItsXAlone) {
    fresh_sprites();
    WmapSpriteActor &first = g_wmap_sprite_actors[6];
    first.index = 42;
    first.remaining = 3;
    // first second bank sequence second_sequence target shade shade_step dx dy texture ot
    const std::vector<int32_t> params = {6, 7, 1, 2, 3, 129, 1, 8, 20, -10, 19, 1};
    wmap_fx_phase_focus_sprite_pair_setup(phase_of(params));
    const auto fields = [](const WmapSpriteActor &a) {
        return std::make_tuple(a.index, a.resource_index, a.scale_index, a.previous_sequence, a.cursor,
                               a.sequence_start, a.frame_data, a.remaining, a.target_shade, a.shade, a.shade_step);
    };
    EXPECT_EQ(3, g_wmap_sprite_actors[7].sequence);
    EXPECT_EQ(fields(first), fields(g_wmap_sprite_actors[7]));
    EXPECT_EQ(42, g_wmap_sprite_actors[7].index);
    EXPECT_EQ(g_wmap_actor_animations[6].data, g_wmap_actor_animations[7].data);
    EXPECT_EQ(2, first.sequence);

    // x -8 (0xFFF8) + 20 is 12 in the low half; y 100 - 10 in the high half, with nothing carried.
    g_wmap_focus_screen_position = static_cast<int32_t>((100u << 16) | 0xFFF8u);
    const WmapSpriteActor a = g_wmap_sprite_actors[6], b = g_wmap_sprite_actors[7];
    const WmapAnimationSlot sa = g_wmap_actor_animations[6], sb = g_wmap_actor_animations[7];
    fresh_model_frame();
    wmap_step_actor_animation(&g_wmap_sprite_actors[6], &g_wmap_actor_animations[6]);
    wmap_draw_actor_sprite(&g_wmap_sprite_actors[6], static_cast<int32_t>((90u << 16) | 12u), 19, 1, 0);
    wmap_step_actor_animation(&g_wmap_sprite_actors[7], &g_wmap_actor_animations[7]);
    wmap_draw_actor_sprite(&g_wmap_sprite_actors[7], static_cast<int32_t>((90u << 16) | 12u), 19, 1, 0);
    const std::vector<wmap_render_test::Linked> expected = linked();
    std::vector<std::vector<uint32_t>> expected_words;
    for (const auto &l : expected) {
        const auto *w = reinterpret_cast<const uint32_t *>(&l.prim->r0);
        expected_words.emplace_back(w, w + l.prim->len);
    }
    g_wmap_sprite_actors[6] = a, g_wmap_sprite_actors[7] = b;
    g_wmap_actor_animations[6] = sa, g_wmap_actor_animations[7] = sb;
    fresh_model_frame();
    wmap_fx_phase_focus_sprite_pair_draw(phase_of(params));
    std::vector<std::vector<uint32_t>> words;
    for (const auto &l : linked()) {
        EXPECT_EQ(1, l.entry);
        const auto *w = reinterpret_cast<const uint32_t *>(&l.prim->r0);
        words.emplace_back(w, w + l.prim->len);
    }
    ASSERT_EQ(2u, expected_words.size());
    EXPECT_EQ(expected_words, words);
}

// The ring's sprites take their angle, then their speed, from the generator; every radius lies on the far
// side (negative) of the centre; a sprite whose angle is 0 is drawn in the front entry for that frame.
TEST(WmapEffectPhases, OrbitRingDrawsFromTheGeneratorAndFrontsASpriteAtAngleZero) {
    fresh_sprites();
    // first count texture ot | bank sequence target shade shade_step radius_scale z_step z_divisor speed_min
    // speed_range
    const std::vector<int32_t> params = {100, 30, 8, 4, 2, 2, 129, 1, 1, 140, 140, 30, 40, 100};
    kesh_native_srand(5);
    std::vector<std::pair<int32_t, int32_t>> drawn_randoms;
    for (int k = 0; k < 30; ++k) {
        const int32_t angle = kesh_native_rand() & 4095;
        const int32_t speed = 40 + ((kesh_native_rand() * 100) >> 15);
        drawn_randoms.emplace_back(angle, speed);
    }
    kesh_native_srand(5);
    wmap_fx_phase_orbit_ring_setup(phase_of(params));
    for (int k = 0; k < 30; ++k) {
        const WmapMotion &m = motion(100 + k);
        EXPECT_EQ(drawn_randoms[size_t(k)], std::make_pair(int32_t{m.angle}, m.velocity)) << k;
        EXPECT_LT(m.radius, 0) << k;
        EXPECT_EQ(140 * k / 30, m.z) << k;
    }
    EXPECT_EQ(140 * rcos(2048), motion(100).radius);
    motion(105).angle = 0;
    motion(105).velocity = 0x10000;  // only the low half turns it
    fresh_model_frame();
    wmap_fx_phase_orbit_ring_draw(phase_of(params));
    EXPECT_EQ((std::map<int, int>{{0, 1}, {4, 29}}), per_entry());
    EXPECT_EQ(0, motion(105).angle);
    EXPECT_EQ((drawn_randoms[0].first + drawn_randoms[0].second) & 4095, motion(100).angle);
    // first count texture ot | target shade_step
    g_wmap_sprite_actors[130].target_shade = 77;
    wmap_fx_phase_orbit_ring_fade_setup(phase_of({100, 30, 8, 4, 0, 2}));
    EXPECT_EQ(0, g_wmap_sprite_actors[129].target_shade);
    EXPECT_EQ(2, g_wmap_sprite_actors[129].shade_step);
    EXPECT_EQ(77, g_wmap_sprite_actors[130].target_shade);  // past the ring: the pool as it was
}

// Spiral angles are 16-bit patterns, negative above 32767; the turn takes them into 0..4095 a fifth of a
// turn apart.
TEST(WmapEffectPhases, SpiralStartsItsSpritesOnSixteenBitAngles) {
    fresh_sprites();
    // first end frame z_step depth | intensity bank sequence target shade shade_step angle angle_spread
    // velocity radius lifetime z turn
    const std::vector<int32_t> params = {200, 205, 8, 0, 14, 5, 2, 0, 127, 1, 8, 32728, 819, 0, 380000, 9999, 0, 80};
    wmap_fx_phase_spiral_start_setup(phase_of(params));
    EXPECT_EQ(5, g_wmap_particle_intensity);
    const int expected[] = {4056, 779, 1598, 2417, 3236};
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(static_cast<int16_t>(32728 + 819 * k), motion(200 + k).angle) << k;
        EXPECT_EQ(expected[k], motion(200 + k).angle & 4095) << k;
        EXPECT_EQ(1, motion(200 + k).state) << k;
    }
    EXPECT_EQ(0, motion(205).state);
    fresh_model_frame();
    wmap_fx_phase_spiral_start_draw(phase_of(params));
    EXPECT_EQ((expected[1] + 80) & 4095, motion(201).angle);
    wmap_fx_phase_spiral_fade_setup(phase_of({200, 205, 8, 0, 14, 0, 8}));
    EXPECT_EQ(0, g_wmap_sprite_actors[204].target_shade);
    EXPECT_EQ(8, g_wmap_sprite_actors[204].shade_step);
}

// The trail configuration at the start of the block; heads every 15 records a quarter turn apart, the
// configuration's initial angle left past the last head.
TEST(WmapEffectPhases, TrailsStartTheirHeadsFromTheBlocksConfiguration) {
    fresh_sprites();
    std::vector<int32_t> block(KESH_NATIVE_SCRATCHPAD_BYTES / 4, -7);
    g_wmap_effect_params = block.data();
    for (int i = 20; i < 80; ++i) {
        motion(i).state = 1;
    }
    // first count expire element | spawn_interval next_slot spawn_timer initial_angle radial_step angle_step
    // shade_step target_shade depth texture | bank sequence head_target head_shade head_shade_step radius
    // angle_spread
    const std::vector<int32_t> params = {20, 60, 0, 0, 2, 1, 2, 0, 3500, 96, 4, 0, 10, 8, 2, 0, 1, 129, 4,
                                         150000, 1024};
    wmap_fx_phase_trails_start_setup(phase_of(params));
    const auto &config = *reinterpret_cast<const WmapTrailConfig *>(block.data());
    EXPECT_EQ((std::vector<int32_t>{2, 1, 2, 4096, 3500, 96, 4, 0, 10, 8}),
              (std::vector<int32_t>{config.spawn_interval, config.next_slot, config.spawn_timer, config.initial_angle,
                                    config.radial_step, config.angle_step, config.shade_step, config.target_shade,
                                    config.depth, config.texture_index}));
    for (int i = 20; i < 80; ++i) {
        const bool head = (i - 20) % 15 == 0;
        EXPECT_EQ(head ? 1 : 0, motion(i).state) << i;
        if (head) {
            EXPECT_EQ((i - 20) / 15 * 1024, motion(i).angle) << i;
            EXPECT_EQ(150000, motion(i).radius) << i;
            EXPECT_EQ(129, g_wmap_sprite_actors[i].shade) << i;
        }
    }
    // The first drawing counts the timer down to 1; the second copies each head into the record behind it.
    for (int frame = 0; frame < 2; ++frame) {
        fresh_model_frame();
        wmap_fx_phase_trails_start_draw(phase_of(params));
    }
    EXPECT_EQ(1, motion(21).state);
    EXPECT_EQ(0, motion(22).state);
    EXPECT_EQ(2, config.next_slot);
    g_wmap_effect_params = reinterpret_cast<int32_t *>(kesh_native_scratchpad);
}

// A system that writes only the named fields of its configuration: the others keep what the block held,
// and a field number outside the ten is left out.
TEST(WmapEffectPhases, BlockParticlesWriteOnlyTheirNamedFields) {
    fresh_sprites();
    std::vector<int32_t> block(KESH_NATIVE_SCRATCHPAD_BYTES / 4, -7);
    g_wmap_effect_params = block.data();
    // actors count peak initial step mode element | intensity bank | (field value) pairs
    const std::vector<int32_t> params = {104, 20, 127, 127, 4, 0, 10, 20, 3, 0, 0, 1, 0, 4, 1, 5, 120,
                                         6, 100, 7, 15, 8, 2, 9, 18500, 10, 55};
    testing::internal::CaptureStderr();
    wmap_fx_phase_block_particles_write_setup(phase_of(params));
    EXPECT_NE(std::string::npos, testing::internal::GetCapturedStderr().find("configuration field 10"));
    EXPECT_EQ((std::vector<int32_t>{-7, 0, 0, -7, -7, 1, 120, 100, 15, 2, 18500, -7}),
              std::vector<int32_t>(block.begin() + 10, block.begin() + 22));
    EXPECT_EQ(20, g_wmap_particle_intensity);
    g_wmap_effect_params = reinterpret_cast<int32_t *>(kesh_native_scratchpad);
}

// A spray whose peak and initial shade follow a fade (here the wave phase): a newborn takes the fade's value
// as it is when it spawns; once stopped, a frame on which the fade is 0 runs nothing at all.
TEST(WmapEffectPhases, SettingsSystemFollowsItsFadeAndStops) {
    fresh_sprites();
    // actors count peak initial step mode fade | intensity bank | pairs: spawn_interval 1, first_motion 100,
    // lifetime_min 16
    const std::vector<int32_t> start = {104, 12, kWmapFxFromFade, 127, 0, 0, 11, 12, 1, 4, 1, 6, 100, 2, 16};
    wmap_fx_phase_particles_start_setup(phase_of(start));
    EXPECT_EQ(127, g_wmap_effect_wave_phase);
    g_wmap_frame_count = 0;
    wmap_fx_phase_particles_start_draw(phase_of(start));
    EXPECT_EQ(127, g_wmap_sprite_actors[104].target_shade);
    EXPECT_EQ(127, g_wmap_sprite_actors[104].shade);
    g_wmap_effect_wave_phase = 40;
    wmap_fx_phase_particles_start_draw(phase_of(start));
    EXPECT_EQ(40, g_wmap_sprite_actors[105].target_shade);
    EXPECT_EQ(40, g_wmap_sprite_actors[105].shade);

    // actors count peak initial step mode fade | flags
    const std::vector<int32_t> stop = {104, 12, kWmapFxFromFade, 127, 0, 0, 11, kWmapFxNoneAtZero};
    wmap_fx_phase_particles_stop_setup(phase_of(stop));
    EXPECT_EQ(-1, g_wmap_particle_spawn_interval);
    const int16_t lifetime = motion(100).lifetime;
    g_wmap_effect_wave_phase = 0;
    fresh_model_frame();
    wmap_fx_phase_particles_stop_draw(phase_of(stop));
    EXPECT_TRUE(linked().empty());
    EXPECT_EQ(lifetime, motion(100).lifetime);
    g_wmap_effect_wave_phase = 1;
    wmap_fx_phase_particles_stop_draw(phase_of(stop));
    EXPECT_EQ(lifetime - 1, motion(100).lifetime);
    EXPECT_EQ(0, motion(102).state);  // stopped: no newborn
}

// The flat burst swells by one on frames with the grow mask's bits set and dies down by one on frames with
// none of the fall mask's, never below 0, while its shade falls by its step, not below 0.
TEST(WmapEffectPhases, FlatBurstSwellsAndDiesDownOnItsFrames) {
    fresh_sprites();
    for (int i = 204; i < 210; ++i) {
        motion(i).state = 1;
        motion(i).lifetime = 999;
    }
    // first end frame depth velocity_base velocity_divisor lifetime_base sequence | grow_mask bank shade
    const std::vector<int32_t> start = {204, 210, 19, 32, 1616, 8, 96, 0, 1, 1, 127};
    g_wmap_particle_intensity = 9;
    wmap_fx_phase_flat_burst_start_setup(phase_of(start));
    EXPECT_EQ(0, g_wmap_particle_intensity);
    EXPECT_EQ(127, g_wmap_particle_shade);
    for (int i = 204; i < 210; ++i) {
        EXPECT_EQ(0, motion(i).state) << "the burst's own records start free: " << i;
    }
    std::vector<int32_t> intensities;
    for (int32_t frame = 7; frame < 13; ++frame) {
        g_wmap_frame_count = frame;
        wmap_fx_phase_flat_burst_start_draw(phase_of(start));
        intensities.push_back(g_wmap_particle_intensity);
    }
    EXPECT_EQ((std::vector<int32_t>{1, 1, 2, 2, 3, 3}), intensities);
    // first end frame depth velocity_base velocity_divisor lifetime_base sequence | fall_mask shade_step
    const std::vector<int32_t> fade = {204, 210, 19, 32, 1616, 8, 96, 0, 3, 2};
    g_wmap_particle_intensity = 1;
    g_wmap_particle_shade = 3;
    std::vector<std::pair<int32_t, int32_t>> falling;
    for (int32_t frame = 12; frame < 18; ++frame) {
        g_wmap_frame_count = frame;
        if (frame == 14) {
            g_wmap_particle_intensity = -3;  // a negative intensity is put back to 0 on any frame
        }
        wmap_fx_phase_flat_burst_fade_draw(phase_of(fade));
        falling.emplace_back(g_wmap_particle_intensity, g_wmap_particle_shade);
    }
    EXPECT_EQ((std::vector<std::pair<int32_t, int32_t>>{{0, 1}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}), falling);
}

// The head spirals outward from the centre, kept in its screen position; a copy goes every second frame to
// the next record after it until LAST, after which copying stops for good; every copy but the newest is
// drawn where it was made, and a later phase fades them as it draws them.
TEST(WmapEffectPhases, SpiralCopiesStopPastTheirLastRecord) {
    fresh_sprites();
    g_wmap_effect_sprite_position_a = 0;
    // head last bank sequence target shade shade_step radius_step angle_step copy_every texture ot at
    const std::vector<int32_t> start = {60, 63, 2, 0, 129, 129, 8, 1500, 192, 2, 8, 10, 1};
    wmap_fx_phase_spiral_copies_start_setup(phase_of(start));
    std::vector<int> drawn;
    for (int frame = 1; frame <= 12; ++frame) {
        fresh_model_frame();
        wmap_fx_phase_spiral_copies_start_draw(phase_of(start));
        drawn.push_back(static_cast<int>(linked().size()));
    }
    EXPECT_EQ((std::vector<int>{0, 0, 0, 1, 1, 2, 2, 3, 3, 3, 3, 3}), drawn);
    EXPECT_EQ((std::vector<int16_t>{1, 1, 1, 0}),
              (std::vector<int16_t>{motion(61).state, motion(62).state, motion(63).state, motion(64).state}));
    EXPECT_EQ(4, g_wmap_particle_velocity_min) << "the count went one past the last record";
    EXPECT_LT(g_wmap_particle_velocity_range, 0) << "and the countdown was not started again";
    EXPECT_EQ(12 * 1500, motion(60).radius);
    EXPECT_EQ(12 * 192, motion(60).angle);
    const auto &head = *reinterpret_cast<const WmapTrailMotion *>(g_wmap_actor_motions[60]);
    EXPECT_EQ(head.screen_position, g_wmap_effect_sprite_position_a);

    // head last texture ot | target shade_step
    const std::vector<int32_t> fading = {60, 63, 8, 10, 0, 2};
    fresh_model_frame();
    wmap_fx_phase_spiral_copies_draw(phase_of(fading));
    EXPECT_EQ(3u, linked().size());
    for (int j = 61; j <= 63; ++j) {
        EXPECT_EQ(0, g_wmap_sprite_actors[j].target_shade) << j;
        EXPECT_EQ(2, g_wmap_sprite_actors[j].shade_step) << j;
    }
}

// The points take their positions, speeds and the sprites' sequences from the generator in that order, one
// point after the other; the box goes into the point after the range and no pad word is written. Without
// room for the box in the load buffer nothing is set up or moved.
TEST(WmapEffectPhases, BouncingPointsStartInOrderAndKeepTheirPads) {
    fresh_sprites();
    constexpr int32_t kOffset = 0x8000;
    auto *points = reinterpret_cast<WmapMovingPoint *>(g_wmap_load_buffer + kOffset);
    for (int i = 0; i < 4; ++i) {
        points[i].position.pad = points[i].velocity.pad = 0x7777;
    }
    // first end offset frame depth | bank sequences target shade shade_step x_range x_min y_range y_min z_range
    // z_min speed_shift speed_min low_x low_y low_z high_x high_y high_z
    const std::vector<int32_t> params = {1, 3, kOffset, 8, 10, 2, 3, 129, 1, 4, 200, -100, 200, -100,
                                         150, -150, 9, -20, -100, -100, -150, 300, 300, 300};
    kesh_native_srand(9);
    std::vector<int32_t> expected;
    for (int i = 1; i < 3; ++i) {
        const int32_t x = (kesh_native_rand() * 200 >> 15) - 100, y = (kesh_native_rand() * 200 >> 15) - 100;
        const int32_t z = (kesh_native_rand() * 150 >> 15) - 150;
        const int32_t vx = (kesh_native_rand() >> 9) - 20, vy = (kesh_native_rand() >> 9) - 20;
        const int32_t vz = (kesh_native_rand() >> 9) - 20;
        expected.insert(expected.end(), {x, y, z, vx, vy, vz, kesh_native_rand() * 3 >> 15});
    }
    kesh_native_srand(9);
    wmap_fx_phase_bouncing_start_setup(phase_of(params));
    std::vector<int32_t> got;
    for (int i = 1; i < 3; ++i) {
        const WmapMovingPoint &p = points[i];
        got.insert(got.end(), {p.position.vx, p.position.vy, p.position.vz, p.velocity.vx, p.velocity.vy,
                               p.velocity.vz, g_wmap_sprite_actors[i].sequence});
    }
    EXPECT_EQ(expected, got);
    EXPECT_EQ((std::vector<int32_t>{-100, -100, -150, 300, 300, 300}),
              (std::vector<int32_t>{points[3].position.vx, points[3].position.vy, points[3].position.vz,
                                    points[3].velocity.vx, points[3].velocity.vy, points[3].velocity.vz}));
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(0x7777, points[i].position.pad) << i;
        EXPECT_EQ(0x7777, points[i].velocity.pad) << i;
    }
    fresh_model_frame();
    wmap_fx_phase_bouncing_start_draw(phase_of(params));
    EXPECT_EQ(2u, linked().size());

    // Four points from the buffer's last bytes: the box would lie past it.
    constexpr int32_t kNearEnd = static_cast<int32_t>(sizeof g_wmap_load_buffer) - 3 * 16;
    std::vector<int32_t> past = params;
    past[2] = kNearEnd;
    auto *tail = reinterpret_cast<WmapMovingPoint *>(g_wmap_load_buffer + kNearEnd);
    tail[1] = WmapMovingPoint{{5, 5, 5, 0}, {1, 1, 1, 0}};
    wmap_fx_phase_bouncing_start_setup(phase_of(past));
    fresh_model_frame();
    wmap_fx_phase_bouncing_start_draw(phase_of(past));
    EXPECT_TRUE(linked().empty());
    EXPECT_EQ(5, tail[1].position.vx);
}

// The stack's image is the frame table's entry at its counter, which counts 0 to CYCLE - 1 and over again
// (a counter left outside the cycle starts it over); a rotation that two models share turns once.
TEST(WmapEffectPhases, ModelStackCyclesItsImagesAndTurnsEachRotationOnce) {
    fresh_sprites();
    const int32_t tables[6] = {0, 7, 0, 7, 0, 0};  // the fixture file has model 0 only: image 7 draws nothing
    std::copy(std::begin(tables), std::end(tables), g_wmap_land_effect_27_model_frames);
    g_wmap_zero_rotation = SVECTOR{0, 0, 0, 0};
    g_wmap_effect_model_b_rotation = SVECTOR{0, 0, 100, 0};
    // fade ot tpage clut blend fade_step limit frames cycle counter start_fade start_rotation | (table rotation
    // y_offset turn)...
    const std::vector<int32_t> rising = {2, 10, 54, 30912, 4097, 2, 129, 0, 6, 0, 1, 2,
                                         0, 2, -10, 340, 0, 1, -40, 10, 0, 2, -70, 0};
    g_wmap_particle_velocity_min = 3;
    wmap_fx_phase_model_stack_setup(phase_of(rising));
    EXPECT_EQ(1, g_wmap_effect_fade_c);
    EXPECT_EQ(0, g_wmap_particle_velocity_min);
    EXPECT_EQ(0, g_wmap_effect_model_c_rotation.vz);
    EXPECT_EQ(100, g_wmap_effect_model_b_rotation.vz) << "only the start rotation is zeroed";
    std::vector<int32_t> counters;
    std::vector<bool> drawn;
    for (int frame = 0; frame < 7; ++frame) {
        fresh_model_frame();
        wmap_fx_phase_model_stack_draw(phase_of(rising));
        counters.push_back(g_wmap_particle_velocity_min);
        drawn.push_back(!linked().empty());
    }
    EXPECT_EQ((std::vector<int32_t>{1, 2, 3, 4, 5, 0, 1}), counters);
    EXPECT_EQ((std::vector<bool>{true, false, true, false, true, true, true}), drawn);
    EXPECT_EQ(static_cast<int16_t>(7 * 340), g_wmap_effect_model_c_rotation.vz);
    EXPECT_EQ(100 + 7 * 10, g_wmap_effect_model_b_rotation.vz);
    EXPECT_EQ(15, g_wmap_effect_fade_c);
    g_wmap_particle_velocity_min = 99;
    wmap_fx_phase_model_stack_draw(phase_of(rising));
    EXPECT_EQ(1, g_wmap_particle_velocity_min);

    // Without a frame table the counter is the image: 16 of land effect 16's 8 images, in two rounds.
    const std::vector<int32_t> counted = {2, 4, 53, 30720, 4097, 2, 129, -1, 8, 1, 0, 2, 0, 2, 0, 16};
    wmap_fx_phase_model_stack_setup(phase_of(counted));
    std::vector<int32_t> images;
    for (int frame = 0; frame < 16; ++frame) {
        images.push_back(g_wmap_particle_velocity_range);
        wmap_fx_phase_model_stack_draw(phase_of(counted));
    }
    EXPECT_EQ((std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 2, 3, 4, 5, 6, 7}), images);
    EXPECT_EQ(32, g_wmap_effect_fade_c) << "the fade rose from 0 by 2 a frame";
    std::fill(std::begin(g_wmap_land_effect_27_model_frames), std::end(g_wmap_land_effect_27_model_frames), 0);
}

// The fan's leaders start 341 apart from its angle, live, on the record of the block; after the system each
// leader ages, flies out and turns, and on even frames it is copied whole into the record the counter names
// (whatever the counter's word held), where the copy only fades.
TEST(WmapEffectPhases, FanLeadersLeaveCopiesInTurn) {
    fresh_sprites();
    std::vector<int32_t> block(KESH_NATIVE_SCRATCHPAD_BYTES / 4, -7);
    g_wmap_effect_params = block.data();
    // first count spacing element bank sequence sequence_random target shade shade_step angle angle_spread
    // lifetime radius_step turn apex arc_peak arc_divisor peak initial step mode texture system_sequence
    const std::vector<int32_t> params = {15, 60, 5, 30, 4, 0, 0, 129, 8, 2, 256, 341,
                                         60, 5000, 128, 60, 4, 5000, 128, 128, 8, 3, 19, 0};
    wmap_fx_phase_fan_setup(phase_of(params));
    const auto &config = *reinterpret_cast<const WmapParticleConfig *>(block.data() + 30);
    EXPECT_EQ((std::vector<int32_t>{15, 19, 0, -1, 0, -7}),
              (std::vector<int32_t>{config.first_motion, config.texture_index, config.sequence,
                                    config.spawn_interval, config.radius, config.velocity_min}));
    EXPECT_EQ(256 + 12 * 341, config.lifetime_min) << "the angle word after the twelfth leader";
    EXPECT_EQ(4, g_wmap_particle_arc_peak);
    for (int k = 0; k < 12; ++k) {
        EXPECT_EQ(256 + 341 * k, motion(15 + 5 * k).angle) << k;
        EXPECT_EQ(1, motion(15 + 5 * k).state) << k;
        EXPECT_EQ(0, motion(16 + 5 * k).state) << k;
    }
    g_wmap_frame_count = 2;
    wmap_fx_phase_fan_draw(phase_of(params));
    EXPECT_EQ((std::vector<int32_t>{59, 5000, 256 + 128}),
              (std::vector<int32_t>{motion(15).lifetime, motion(15).radius, motion(15).angle}));
    EXPECT_EQ(1, motion(16).state);
    EXPECT_EQ(5000, motion(16).radius);
    EXPECT_EQ(0, g_wmap_sprite_actors[16].target_shade);
    EXPECT_EQ(129, g_wmap_sprite_actors[15].target_shade);
    EXPECT_EQ(1, config.radius);
    g_wmap_frame_count = 3;
    wmap_fx_phase_fan_draw(phase_of(params));
    EXPECT_EQ(0, motion(17).state) << "no copy on odd frames";
    block[40] = 1000003;  // names the fourth copy record (1000003 % 4 is 3)
    g_wmap_frame_count = 4;
    wmap_fx_phase_fan_draw(phase_of(params));
    EXPECT_EQ(1, motion(19).state);
    EXPECT_EQ(15000, motion(19).radius);
    EXPECT_EQ(0, config.radius);
    g_wmap_effect_params = reinterpret_cast<int32_t *>(kesh_native_scratchpad);
}

// The options the older kinds gained: a falling group's spawn count and its sprites' random or alternating
// sequences, a settings system's fade stepping after each run, a block system that leaves the intensity and
// starts its particles live a given spread apart, a cell sprite kept at a screen position placed above the
// cell and a sequence changed without restarting its animation, trails that stop, and a turning model at
// its own depths.
TEST(WmapEffectPhases, OlderKindsTakeTheirNewOptions) {
    fresh_sprites();
    // first end spawn_interval scale_override velocity_min velocity_range initial_z frame x_min x_range y_min
    // y_range fade_z initial_scale_target initial_scale scale_step group | bank sequence spawn_timer
    // spawn_count sequence_random sequence_alternate
    const std::vector<int32_t> alternate = {150, 156, 1, -1, -1, -3, 0, 8, -180, 400, -160, 400, 1, 1, 129, 4, 2,
                                            2, 0, 1, 12, 0, 2};
    wmap_fx_phase_falling_start_setup(phase_of(alternate));
    EXPECT_EQ(12, g_wmap_falling_spawn_counts[2]);
    for (int i = 150; i < 156; ++i) {
        EXPECT_EQ(i % 2, g_wmap_sprite_actors[i].sequence) << i;
    }
    std::vector<int32_t> random = alternate;
    random[17] = 1, random[18] = 2, random[20] = 1, random[21] = 3, random[22] = 0;
    kesh_native_srand(4);
    std::vector<int16_t> expected;
    for (int i = 150; i < 156; ++i) {
        expected.push_back(static_cast<int16_t>(kesh_native_rand() % 3 + 2));
    }
    kesh_native_srand(4);
    wmap_fx_phase_falling_start_setup(phase_of(random));
    EXPECT_EQ(1, g_wmap_falling_spawn_counts[2]);
    for (int i = 150; i < 156; ++i) {
        EXPECT_EQ(expected[size_t(i - 150)], g_wmap_sprite_actors[i].sequence) << i;
    }

    // actors count peak initial step mode fade | flags fade_step fade_limit
    const std::vector<int32_t> stream = {104, 24, kWmapFxFromFade, 127, 0, 0, 11, kWmapFxNoneAtZero, -8, 0};
    g_wmap_effect_wave_phase = 20;
    std::vector<int32_t> phases;
    for (int frame = 0; frame < 4; ++frame) {
        wmap_fx_phase_particles_draw(phase_of(stream));
        phases.push_back(g_wmap_effect_wave_phase);
    }
    EXPECT_EQ((std::vector<int32_t>{12, 4, 0, 0}), phases);

    // actors count peak initial step mode element | intensity bank (ten configuration values) | sequence
    // target shade shade_step lifetime z radius angle angle_spread
    const std::vector<int32_t> spread = {20, 12, 0, 127, 2, 0, 20, kWmapFxKeep, 2, 128, 1, 128, 0, -1, 1500,
                                         20, 8, 1, 10, 1, 0, 127, 2, 128, 0, 10, 0, 341};
    g_wmap_particle_intensity = 5;
    wmap_fx_phase_block_particles_spread_start_setup(phase_of(spread));
    EXPECT_EQ(5, g_wmap_particle_intensity);
    EXPECT_EQ(3 * 341, motion(23).angle) << "a step of 341, not an equal share of the turn";
    EXPECT_EQ((std::vector<int32_t>{1, 10, 128, 0, 127, 0, 1}),
              (std::vector<int32_t>{motion(31).state, motion(31).radius, motion(31).lifetime, motion(31).z,
                                    g_wmap_sprite_actors[31].shade, g_wmap_sprite_actors[31].target_shade,
                                    g_wmap_sprite_actors[31].sequence}));

    // actor bank sequence target shade step texture ot | gain at dx dy
    g_wmap_focus_screen_position = static_cast<int32_t>((105u << 16) | 164u);
    const std::vector<int32_t> above = {11, 2, 1, 129, 1, 32, 19, 2, 0, 2, 0, -56};
    wmap_fx_phase_focus_sprite_setup(phase_of(above));
    EXPECT_EQ(static_cast<int32_t>((49u << 16) | 164u), g_wmap_effect_sprite_position_b);
    // actor sequence texture ot | gain at
    g_wmap_sprite_actors[11].previous_sequence = 1;
    wmap_fx_phase_focus_sprite_sequence_setup(phase_of({11, 3, 19, 2, 0, 2}));
    EXPECT_EQ(3, g_wmap_sprite_actors[11].sequence);
    EXPECT_EQ(1, g_wmap_sprite_actors[11].previous_sequence);

    std::vector<int32_t> block(KESH_NATIVE_SCRATCHPAD_BYTES / 4, -7);
    g_wmap_effect_params = block.data();
    // first count expire element | head_target head_shade_step
    wmap_fx_phase_trails_stop_setup(phase_of({20, 30, 1, 0, 0, 8}));
    const auto &trail = *reinterpret_cast<const WmapTrailConfig *>(block.data());
    EXPECT_EQ((std::vector<int32_t>{-1, 0, 0, -7}),
              (std::vector<int32_t>{trail.spawn_interval, trail.radial_step, trail.angle_step, trail.depth}));
    EXPECT_EQ((std::vector<int16_t>{0, 8, 0, 8}),
              (std::vector<int16_t>{g_wmap_sprite_actors[20].target_shade, g_wmap_sprite_actors[20].shade_step,
                                    g_wmap_sprite_actors[35].target_shade, g_wmap_sprite_actors[35].shade_step}));
    g_wmap_effect_params = reinterpret_cast<int32_t *>(kesh_native_scratchpad);

    // table rotation fade ot tpage clut blend fade_step limit flags x_offset y_offset turn | start_fade
    // start_depth
    const int32_t own = kWmapFxDrawAtZero | kWmapFxNoMatrixSave | kWmapFxMapCamera | kWmapFxOwnDepth;
    const std::vector<int32_t> turning = {0, 3, 3, 10, 54, 30848, 4097, 4, 129, own, 0, 10, 22, 1, 512};
    g_wmap_zero_rotation = SVECTOR{0, 0, 0, 0};
    g_wmap_particle_velocity_min = 77;
    wmap_fx_phase_turning_model_setup(phase_of(turning));
    fresh_model_frame();
    wmap_fx_phase_turning_model_draw(phase_of(turning));
    EXPECT_EQ(77, g_wmap_particle_velocity_min);
    EXPECT_EQ(5, g_wmap_effect_fade_d);
    EXPECT_EQ(22, g_wmap_effect_model_d_rotation.vz);
    EXPECT_TRUE(drawn_at(10));
}

// A model cycling through its images: the image is the counter / 16, truncated, under the mask, so a counter
// running below zero picks 0, 0, 7, 7, 6 for 0, -8, -16, -24, -32; it is drawn at fade 0 too, and after each
// drawing its rotation turns and its fade moves towards its limit.
TEST(WmapEffectPhases, CyclingModelTruncatesItsCounterAndDrawsAtEveryFade) {
    const auto [file, faces] = eight_images();
    // table flags rotation fade ot tpage clut blend x y counter counter_step mask turn fade_step limit | start
    const std::vector<int32_t> first = {0, 0, 2, 3, 20, 53, 30720, 4096, 0, 0, 8, -8, 7, 100, -1, 0, 2};
    g_wmap_particle_sequence = 999;
    g_wmap_effect_model_c_rotation = SVECTOR{1, 2, 3, 0};
    wmap_fx_phase_cycling_model_setup(phase_of(first));
    EXPECT_EQ(0, g_wmap_particle_sequence);
    EXPECT_EQ(0, g_wmap_effect_model_c_rotation.vz);
    EXPECT_EQ(2, g_wmap_effect_fade_d);
    const int images[] = {0, 0, 7, 7, 6};
    for (int n = 0; n < 5; ++n) {
        fresh_model_frame();
        std::copy(file.begin(), file.end(), g_wmap_load_buffer);
        wmap_fx_phase_cycling_model_draw(phase_of(first));
        EXPECT_EQ(faces[images[n]], static_cast<int>(linked().size())) << "frame " << n;
    }
    EXPECT_EQ(0, g_wmap_effect_fade_d) << "from 2 down by 1, not below 0, drawn at 0 as well";
    EXPECT_EQ(500, g_wmap_effect_model_c_rotation.vz);
    EXPECT_EQ(-40, g_wmap_particle_sequence);
}

}  // namespace
