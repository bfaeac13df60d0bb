// Land effects 24, 25 and 31 beyond their frames files: the effect camera each moves (the focus following the
// moved camera, the offsets back at rest on the frame after the move's flag is cleared, whatever steps and
// targets it was given), 24's trail of at most 15 copies, 25's models through the effect camera for the whole
// effect and its rings' random values, 31's view mode and backdrop, and the box cloud that shares its first
// word with another record.
#include "game/src/overlays/wmap/effects/wmap_effect_engine.h"
#include "game/src/overlays/wmap/effects/wmap_effect_phases.h"
#include "game/src/overlays/wmap/effects/wmap_effect_primitives.h"
#include "game/src/overlays/wmap/effects/wmap_land_effect_24.h"
#include "game/src/overlays/wmap/effects/wmap_land_effect_25.h"
#include "game/src/overlays/wmap/render/wmap_sprite_render.h"
#include "game/src/overlays/wmap/render/wmap_view_effects.h"
#include "game/src/overlays/wmap/wmap_main.h"
#include "generated/effects/wmap_effect_entry_points.h"
#include "psrt/gte.h"
#include "src/core/arena.h"
#include "src/core/random.h"
#include "tests/support/wmap_effect_harness.h"
#include "tests/support/wmap_render_fixtures.h"
#include "tests/wmap_effects/wmap_effect_member_list.h"
#include "tests/wmap_effects/wmap_effect_steps.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

extern uint8_t g_wmap_actor_motions[256][20];
extern int32_t g_wmap_focus_screen_position, g_wmap_effect_camera_move_active, g_wmap_models_use_effect_camera;
extern int32_t g_wmap_view_mode, *g_wmap_effect_params, g_wmap_particle_intensity;
extern SVECTOR g_wmap_effect_camera_rotation_offset, g_wmap_effect_camera_rotation_target;
extern SVECTOR g_wmap_effect_camera_rotation_step;
extern VECTOR g_wmap_effect_camera_translation_offset, g_wmap_effect_camera_translation_target;
extern VECTOR g_wmap_effect_camera_translation_step;

namespace {

using kesh::test::WmapEffectPlay;
using kesh::test::WmapEffectTrace;
using wmap_effect_steps::Record;

constexpr int32_t kFocusAtRest = (105 << 16) | 164;
constexpr int32_t kCameraDistance = 1024;

const kesh::test::WmapEffectMember &member(const char *prefix) { return wmap_effect_required_member(prefix); }

WmapMotion &motion(int i) { return *reinterpret_cast<WmapMotion *>(g_wmap_actor_motions[i]); }

bool camera_move_installed() {
    for (int32_t slot = 0; slot < kWmapCallbackSlots; ++slot) {
        if (g_wmap_callback_active[slot] != 0 && g_wmap_callbacks[slot] == wmap_run_effect_camera_move) {
            return true;
        }
    }
    return false;
}

// The effect camera after a frame.
struct Camera {
    int16_t rotation_x, rotation_z;
    int32_t translation_x, translation_y;
    int32_t focus;
    bool installed;
    bool at_rest;  // offsets and targets all 0
    bool operator==(const Camera &) const = default;
};
Camera camera_now() {
    const SVECTOR &ro = g_wmap_effect_camera_rotation_offset, &rt = g_wmap_effect_camera_rotation_target;
    const VECTOR &to = g_wmap_effect_camera_translation_offset, &tt = g_wmap_effect_camera_translation_target;
    const bool rest = ro.vx == 0 && ro.vy == 0 && ro.vz == 0 && rt.vx == 0 && rt.vy == 0 && rt.vz == 0 &&
                      to.vx == 0 && to.vy == 0 && tt.vx == 0 && tt.vy == 0;
    return {ro.vx, ro.vz, to.vx, to.vy, g_wmap_focus_screen_position, camera_move_installed(), rest};
}

// --- The camera moves.

struct CameraMove {
    const char *prefix;
    int install;  // the timeline frame whose step installs the move
    int clear;    // and the one whose step clears its flag
};
const CameraMove kMoves[] = {{"wmap_land_effect_24", 178, 382}, {"wmap_land_effect_25", 30, 278},
                             {"wmap_land_effect_31", 214, 539}};

// While the move runs the focus is the focus cell through the moved camera, which the next frame's drawing
// uses; the frame after the flag is cleared puts the camera and the focus back and removes the callback.
TEST(WmapLandEffectCamera, TheFocusFollowsTheMovedCameraAndTheMoveEndsTheFrameAfterItsFlagClears) {
    for (const CameraMove &c : kMoves) {
        Record<Camera> cam{camera_now, {}};
        Record<int32_t> projected{[] {
            // Where the moved camera shows the focus cell now, as the next frame's sprites see it.
            wmap_set_effect_camera_transform();
            wmap_project_focus_cell();
            int32_t at = 0;
            Psrt_GteStsxy(&at);
            return at;
        }, {}};
        WmapEffectPlay play;
        play.after_frame = [&](int frame) {
            cam.recorder()(frame);
            projected.recorder()(frame);
        };
        const WmapEffectTrace trace = kesh::test::wmap_play_effect(member(c.prefix), play);
        ASSERT_NE(0, kesh::test::wmap_effect_entry_frame(trace, 1)) << c.prefix;
        EXPECT_FALSE(cam.at(trace, c.install - 1).installed) << c.prefix;
        for (int f = c.install; f < c.clear; ++f) {
            ASSERT_TRUE(cam.at(trace, f).installed) << c.prefix << " frame " << f;
        }
        // The first frame of the move had the camera as it was; later ones follow it.
        for (int f = c.install + 1; f <= c.clear; ++f) {
            EXPECT_EQ(projected.at(trace, f - 1), cam.at(trace, f).focus) << c.prefix << " frame " << f;
        }
        const Camera after = cam.at(trace, c.clear + 1);
        EXPECT_TRUE(after.at_rest) << c.prefix;
        EXPECT_FALSE(after.installed) << c.prefix;
        EXPECT_EQ(kFocusAtRest, after.focus) << c.prefix;
        EXPECT_EQ(after, cam.values.back()) << c.prefix;
    }
}

// Effect 24 turns 5 and lifts 2 a frame, the callback's first call coming before its targets are set: the
// camera reaches (250, 100) 50 frames after the install. Effect 25 gets there as fast, falls back to 0 in the
// one frame after frame 276 and ends the frame after 278.
TEST(WmapLandEffectCamera, TheOffsetsClimbToTheirTargetsAndFallBackInOneFrame) {
    Record<Camera> cam{camera_now, {}};
    WmapEffectPlay play;
    play.after_frame = cam.recorder();
    const WmapEffectTrace a = kesh::test::wmap_play_effect(member("wmap_land_effect_24"), play);
    EXPECT_EQ(0, cam.at(a, 178).rotation_x);
    EXPECT_EQ(245, cam.at(a, 227).rotation_x);
    EXPECT_EQ(250, cam.at(a, 228).rotation_x);
    EXPECT_EQ(100, cam.at(a, 228).translation_y);
    EXPECT_EQ(250, cam.at(a, 381).rotation_x);

    cam.values.clear();
    const WmapEffectTrace b = kesh::test::wmap_play_effect(member("wmap_land_effect_25"), play);
    EXPECT_EQ(245, cam.at(b, 79).rotation_x);
    EXPECT_EQ(250, cam.at(b, 80).rotation_x);
    EXPECT_EQ(100, cam.at(b, 80).translation_y);
    EXPECT_EQ(250, cam.at(b, 276).rotation_x);
    EXPECT_EQ(0, cam.at(b, 277).rotation_x);
    EXPECT_EQ(0, cam.at(b, 277).translation_y);
    EXPECT_TRUE(cam.at(b, 278).installed);
    EXPECT_FALSE(cam.at(b, 279).installed);
}

// Steps that do not divide the way make the offsets swing about their targets; whatever the steps and
// targets, the move ends on the frame after the timeline clears its flag, with the camera at rest.
TEST(WmapLandEffectCamera, AnyStepsAndTargetsStillEndTheMoveAtRest) {
    const int16_t kRotations[][3] = {{7, -3, 11}, {-32768, 32767, 1}, {0, 0, 0}};
    const int32_t kTranslations[][2] = {{3, -7}, {-2147483647, 2147483647}, {0, 1}};
    for (const CameraMove &c : kMoves) {
        for (size_t k = 0; k < std::size(kRotations); ++k) {
            Record<Camera> cam{camera_now, {}};
            WmapEffectPlay play;
            play.after_frame = [&](int frame) {
                cam.recorder()(frame);
                if (g_wmap_effect_camera_move_active != 0 && camera_move_installed()) {
                    const int16_t *r = kRotations[k];
                    const int32_t *t = kTranslations[k];
                    g_wmap_effect_camera_rotation_step = {r[0], r[1], r[2], 0};
                    g_wmap_effect_camera_rotation_target = {r[2], r[0], r[1], 0};
                    g_wmap_effect_camera_translation_step = {t[0], t[1], t[0], 0};
                    g_wmap_effect_camera_translation_target = {t[1], t[0], t[1], 0};
                }
            };
            const WmapEffectTrace trace = kesh::test::wmap_play_effect(member(c.prefix), play);
            EXPECT_TRUE(cam.at(trace, c.clear).installed) << c.prefix << " " << k;
            EXPECT_TRUE(cam.at(trace, c.clear + 1).at_rest) << c.prefix << " " << k;
            EXPECT_FALSE(cam.at(trace, c.clear + 1).installed) << c.prefix << " " << k;
            EXPECT_EQ(kFocusAtRest, cam.at(trace, c.clear + 1).focus) << c.prefix << " " << k;
        }
    }
}

// --- Land effect 24's trail.

class WmapLandEffect24Trail : public testing::Test {
protected:
    void SetUp() override {
        kesh::test::wmap_effect_load_image();
        kesh::test::wmap_fill_sprite_textures();
        kesh::test::wmap_fill_quad_scales(0, 256);
        kesh::test::wmap_clear_effect_pools();
        // Bright and with no shade step of its own, each copy lives 40 frames, losing 5 a frame.
        wmap_fx_set_up_actor(kWmapLandEffect24TrailSprite, wmap_fx_bank(1), 3, 200, 200, 0);
        wmap_step_actor_animation(&g_wmap_sprite_actors[kWmapLandEffect24TrailSprite],
                                  &g_wmap_actor_animations[kWmapLandEffect24TrailSprite]);
        for (int i = 0; i < kWmapLandEffect24TrailCount; ++i) {
            g_wmap_sprite_actors[kWmapLandEffect24TrailFirst + i].resource_index = -1;
        }
    }
    static int in_use() {
        int n = 0;
        for (int i = 0; i < kWmapLandEffect24TrailCount; ++i) {
            n += g_wmap_sprite_actors[kWmapLandEffect24TrailFirst + i].resource_index == 0;
        }
        return n;
    }
};

// A copy is made on even frames only, into the lowest free record, with the sprite's shade and a target of
// 0; fifteen are the most, and the next copy waits for a record to be freed (the first, 40 frames on).
TEST_F(WmapLandEffect24Trail, HoldsAtMostFifteenCopiesMadeOnEvenFramesIntoTheLowestFreeRecord) {
    std::vector<int> counts;
    for (int32_t frame = 0; frame < 44; ++frame) {
        kesh::test::wmap_begin_camera_frame(kCameraDistance);
        g_wmap_frame_count = frame;
        g_wmap_sprite_actors[kWmapLandEffect24TrailSprite].shade = static_cast<int16_t>(200 - frame);
        wmap_land_effect_24_update_focus_sprites();
        counts.push_back(in_use());
        if (frame == 0) {
            const WmapSpriteActor &copy = g_wmap_sprite_actors[kWmapLandEffect24TrailFirst];
            EXPECT_EQ(200, copy.shade);
            EXPECT_EQ(0, copy.target_shade);
            EXPECT_EQ(3, copy.sequence);
        }
    }
    for (int frame = 0; frame < 30; ++frame) {
        EXPECT_EQ(frame / 2 + 1, counts[size_t(frame)]) << frame;
    }
    EXPECT_EQ(15, counts[30]);
    EXPECT_EQ(15, counts[39]);
    // Frame 40: the first copy's 40th darkening frees it, and the frame's copy takes its record.
    EXPECT_EQ(15, counts[40]);
    const WmapSpriteActor &renewed = g_wmap_sprite_actors[kWmapLandEffect24TrailFirst];
    EXPECT_EQ(0, renewed.resource_index);
    EXPECT_EQ(160 - 3 * 5, renewed.shade) << "made from the sprite's 160 at frame 40, darkened on three frames since";
    for (int count : counts) {
        EXPECT_LE(count, 15);
    }
}

// After the trail's 30 frames the copies are neither drawn nor fed, though they stay marked in use.
TEST(WmapLandEffect24, TheTrailIsFedForThirtyFramesOnly) {
    std::vector<int> in_use;
    WmapEffectPlay play;
    play.after_frame = [&](int) {
        int n = 0;
        for (int i = 0; i < kWmapLandEffect24TrailCount; ++i) {
            n += g_wmap_sprite_actors[kWmapLandEffect24TrailFirst + i].resource_index == 0;
        }
        in_use.push_back(n);
    };
    const WmapEffectTrace trace = kesh::test::wmap_play_effect(member("wmap_land_effect_24"), play);
    // Sequence 4 starts at the timeline's frame 6, its first frame then or on the next.
    const int start = kesh::test::wmap_effect_entry_frame(trace, 3);
    ASSERT_NE(0, start);
    const size_t unfed = size_t(start + 31);  // the index of a frame past the trail's 30
    ASSERT_LT(unfed + 20, in_use.size());
    EXPECT_GT(in_use[unfed], 0);
    for (size_t f = unfed; f < unfed + 20; ++f) {
        EXPECT_EQ(in_use[unfed], in_use[f]) << "frame " << f + 1;
    }
}

// --- Land effect 25.

// The top level sends every model through the effect camera from its first step until it sees the busy
// flag clear after the timeline, and clears that again before it ends.
TEST(WmapLandEffect25, ModelsGoThroughTheEffectCameraForTheWholeEffect) {
    std::vector<int32_t> uses;
    WmapEffectPlay play;
    play.before_start = [] { g_wmap_models_use_effect_camera = 0; };
    play.after_frame = [&](int) { uses.push_back(g_wmap_models_use_effect_camera); };
    const WmapEffectTrace trace = kesh::test::wmap_play_effect(member("wmap_land_effect_25"), play);
    const int finish = kesh::test::wmap_effect_entry_frame(trace, 31);
    ASSERT_NE(0, finish);
    for (int f = 1; f <= finish; ++f) {
        ASSERT_EQ(1, uses[size_t(f - 1)]) << "frame " << f;
    }
    EXPECT_EQ(0, uses.back());
    EXPECT_FALSE(trace.frames.back().top_level);
}

// The ring's particles, in index order, each take three fresh random values: the angle, the velocity (0 only
// for a random 0, -1 up to 16384, -2 above) and the height within its span.
TEST(WmapLandEffect25, TheRingDrawsThreeRandomValuesAParticleInOrder) {
    kesh::test::wmap_effect_load_image();
    kesh::test::wmap_clear_effect_pools();
    g_wmap_effect_params = reinterpret_cast<int32_t *>(kesh_native_scratchpad);
    // Sequence 12's first phase: 10 particles from 20, the configuration at word 10, bank 3, z 220 + rand(50).
    const int32_t params[] = {20, 10, 1, 255, 2, 6, 10, 10, 3, 0, -2, 220, 32, -1, -900, 20, 8, 0, 102000,
                              0, 220, 50, 102000};
    const WmapFxPhase phase = {nullptr, nullptr, params, static_cast<uint16_t>(std::size(params)), 32};
    kesh_native_srand(77);
    std::vector<int> r;
    for (int i = 0; i < 30; ++i) {
        r.push_back(kesh_native_rand());
    }
    kesh_native_srand(77);
    wmap_fx_phase_land_effect_25_ring_setup(phase);
    for (int k = 0; k < 10; ++k) {
        const WmapMotion &m = motion(20 + k);
        EXPECT_EQ(1, m.state) << k;
        EXPECT_EQ(r[size_t(3 * k)] & 4095, m.angle) << k;
        const int expected_velocity = r[size_t(3 * k + 1)] == 0 ? 0 : r[size_t(3 * k + 1)] <= 16384 ? -1 : -2;
        EXPECT_EQ(expected_velocity, m.velocity) << k;
        EXPECT_EQ(102000, m.radius) << k;
        EXPECT_EQ(((r[size_t(3 * k + 2)] * 50) >> 15) + 220, m.z) << k;
        const WmapSpriteActor &a = g_wmap_sprite_actors[20 + k];
        EXPECT_EQ(1, a.shade) << k;
        EXPECT_EQ(255, a.target_shade) << k;
        EXPECT_EQ(0, a.shade_step) << k;
        EXPECT_EQ(wmap_fx_bank(3), g_wmap_actor_animations[20 + k].data) << k;
    }
    EXPECT_EQ(0, motion(30).state) << "no record past the ring";
    EXPECT_EQ(10, g_wmap_particle_intensity);
    const auto *config = reinterpret_cast<const WmapParticleConfig *>(g_wmap_effect_params + 10);
    EXPECT_EQ(-1, config->spawn_interval);
    EXPECT_EQ(-900, config->radial_step);
}

// --- Land effect 31.

// The view loads only the effect camera from frame 141 to frame 538; the screen fades down from frame 120;
// frame 657 clears the colours and gives the backdrop its own gradient back.
TEST(WmapLandEffect31, TheViewModeAndBackdropComeBackToTheMapsOwn) {
    Record<int32_t> view{[] { return g_wmap_view_mode; }, {}};
    Record<int32_t> fade{[] { return g_wmap_screen_fade_mode; }, {}};
    POLY_G4 own = {};
    own.r0 = 11, own.g1 = 22, own.b2 = 33, own.r3 = 44;
    WmapEffectPlay play;
    play.before_start = [&] {
        g_wmap_view_mode = WMAP_VIEW_CLOSE;
        g_wmap_screen_fade_mode = WMAP_FADE_HOLD;
        g_wmap_backdrop_gradient_template = own;
        g_wmap_backdrop_gradient = POLY_G4{};
    };
    play.after_frame = [&](int frame) {
        view.recorder()(frame);
        fade.recorder()(frame);
    };
    const WmapEffectTrace trace = kesh::test::wmap_play_effect(member("wmap_land_effect_31"), play);
    EXPECT_EQ(WMAP_VIEW_CLOSE, view.at(trace, 140));
    EXPECT_EQ(WMAP_VIEW_OFF, view.at(trace, 141));
    EXPECT_EQ(WMAP_VIEW_OFF, view.at(trace, 538));
    EXPECT_EQ(WMAP_VIEW_CLOSE, view.at(trace, 539));
    EXPECT_EQ(WMAP_VIEW_CLOSE, view.values.back());
    EXPECT_EQ(WMAP_FADE_HOLD, fade.at(trace, 119));
    EXPECT_EQ(WMAP_FADE_DECREASE, fade.at(trace, 120));
    EXPECT_EQ(0, std::memcmp(&own, &g_wmap_backdrop_gradient, sizeof own));
    for (const WmapColor3 *c : {&g_wmap_backdrop_target_color_0, &g_wmap_backdrop_target_color_1,
                                &g_wmap_backdrop_target_color_2, &g_wmap_backdrop_target_color_3}) {
        EXPECT_EQ(0, c->r + c->g + c->b);
    }
}

// Sequence 1's configuration at word 30 ends on word 40, the count of sequence 20's box. The member starts
// them far apart; started the other way round, the box's count is 10000 while it runs, and it still keeps
// to its 40 records from 200 and the rest of the pools.
TEST(WmapLandEffect31, TheBoxUnderAnotherRecordsLastWordKeepsToThePools) {
    kesh::test::wmap_effect_load_image();
    kesh::test::wmap_fill_sprite_textures();
    kesh::test::wmap_fill_quad_scales(0, 256);
    kesh::test::wmap_clear_effect_pools();
    wmap_init_sequences();
    wmap_fx_bind_tables_in_place();
    g_wmap_effect_params = reinterpret_cast<int32_t *>(kesh_native_scratchpad);
    std::memset(kesh_native_scratchpad, 0, sizeof kesh_native_scratchpad);
    std::memset(g_wmap_actor_motions, 0, sizeof g_wmap_actor_motions);
    const std::vector<uint8_t> before(&g_wmap_actor_motions[0][0], &g_wmap_actor_motions[0][0] + sizeof g_wmap_actor_motions);
    ASSERT_TRUE(wmap_start_sequence(wmap_land_effect_31_run_sequence_20));
    ASSERT_TRUE(wmap_start_sequence(wmap_land_effect_31_run_sequence_1));
    int32_t count_seen = 0;
    for (int frame = 0; frame < 120 && g_wmap_sequence_count != 0; ++frame) {
        kesh::test::wmap_begin_camera_frame(kCameraDistance);
        ++g_wmap_frame_count;
        wmap_update_sequences();
        count_seen = std::max(count_seen, g_wmap_effect_params[40]);
    }
    EXPECT_EQ(10000, count_seen);
    int live_boxes = 0;
    for (int i = 0; i < 256; ++i) {
        const bool system = i >= 60 && i < 100;  // sequence 1's motions
        const bool box = i >= 200;
        if (!system && !box) {
            EXPECT_EQ(0, std::memcmp(g_wmap_actor_motions[i], &before[size_t(i) * 20], 20)) << "motion " << i;
        }
        live_boxes += box && motion(i).state != 0;
    }
    EXPECT_EQ(56, live_boxes) << "the box ran past its own 40 records to the pools' end and no further";
}

}  // namespace
