// Land effect 01's own drawing over the map's pools, drawn into a frame: the spark spray's births, limit
// and lifetimes, the ring's growth, limit and fade, and the sprite that follows the focused cell.
#include "game/src/overlays/wmap/effects/wmap_effect_engine.h"
#include "game/src/overlays/wmap/effects/wmap_effect_primitives.h"
#include "game/src/overlays/wmap/effects/wmap_land_effect_01.h"
#include "game/src/overlays/wmap/render/wmap_sprite_render.h"
#include "psrt/gte.h"
#include "src/core/random.h"
#include "tests/support/wmap_render_fixtures.h"
#include "tests/wmap_render/render_frame.h"

#include <gtest/gtest.h>

#include <vector>

// Drives the spark spray, the ring and the following sprite through their own update, setup and
// draw calls, then checks the motion records, actors and sprites they leave behind. All of that
// state is global and outlives a call, so the fixture reloads it before a case and the cases that
// loop over independent inputs call SetUp again. The ordering table is emptied between frames, so
// that linked() counts one frame's sprites while the motion records carry on from frame to frame.
extern uint8_t g_wmap_actor_motions[256][20];
extern uint8_t g_wmap_animation_bank_0[49152];
extern int32_t g_wmap_particle_intensity, g_wmap_particle_shade, g_wmap_focus_cell_x, g_wmap_focus_cell_y;
extern SVECTOR g_wmap_effect_model_a_rotation;
extern WmapMotion *g_wmap_land_effect_01_ring_motions;

using namespace wmap_render_test;

namespace {

// Returns a reference into the pool, so an assignment through it plants a record for the effect to
// find.
WmapMotion &motion(int i) { return *reinterpret_cast<WmapMotion *>(g_wmap_actor_motions[i]); }

// Counts records in the half-open range from first to end; any nonzero state counts as one.
int live(int first, int end) {
    int n = 0;
    for (int i = first; i < end; ++i) {
        n += motion(i).state != 0;
    }
    return n;
}

// The phase keeps a pointer into params, so the vector must outlive every use of the phase. A
// temporary passed inside a call lasts just until that call's statement ends.
WmapFxPhase phase(const std::vector<int32_t> &params, void (*setup)(const WmapFxPhase &) = nullptr,
                  void (*draw)(const WmapFxPhase &) = nullptr) {
    return {setup, draw, params.data(), static_cast<uint16_t>(params.size()), 1};
}

class WmapLandEffect01 : public testing::Test {
protected:
    void SetUp() override {
        // The overlay image with every animation bank playing one frame that holds.
        static kesh::test::WmapImage image;
        const kesh::test::Bytes bank = kesh::test::wmap_sprite_bank({{{0, 255}}}, {{{}}});
        // Six banks of 8192 bytes fill the 49152 bytes of the array exactly.
        for (uint32_t b = 0; b < 6; ++b) {
            image.global("g_wmap_animation_bank_0", bank, b * 8192);
        }
        image.load();
        fresh_frame();
        kesh::test::wmap_fill_sprite_textures();
        kesh::test::wmap_fill_quad_scales(0, 256);
        kesh::test::wmap_clear_effect_pools();
        // A fixed seed makes the draws repeatable; the birth limit test relies on this same value
        // to foresee the next draw.
        kesh_native_srand(11);
    }

    // Empties the table and rewinds the packet buffer without touching the motion pool. Without
    // it, linked() would still find the previous frame's sprites.
    static void next_frame() {
        ClearOTagR(g_wmap_frames[0].ordering_table, 179);
        g_wmap_frames[0].packet_cursor = g_wmap_packet_buffer_0;
        g_wmap_packet_bytes = 0;
    }

    static void sparks(int32_t count) {
        next_frame();
        wmap_land_effect_01_update_particles(&g_wmap_sprite_actors[204], &g_wmap_actor_animations[204], count);
    }
};

TEST_F(WmapLandEffect01, TheSprayAddsAtMostOneSparkAFrameAndDrawsTheLiveOnes) {
    // The limit stays above the six sparks born here, so it never holds back a birth.
    g_wmap_particle_intensity = 24;
    for (int frame = 1; frame <= 6; ++frame) {
        sparks(24);
        EXPECT_EQ(frame, live(0, 24)) << frame;
        EXPECT_EQ(static_cast<size_t>(frame - 1), linked().size()) << "a newborn spark is drawn from the next frame";
    }
    for (const auto &l : linked()) {
        EXPECT_EQ(10, l.entry);
    }
}

TEST_F(WmapLandEffect01, TheSprayBearsNoSparkWhileMoreAreAliveThanTheIntensityAllows) {
    struct Case {
        int32_t intensity;
        int alive;
        int32_t count;
        bool born;
    };
    const Case cases[] = {
        {2, 2, 24, true},    // as many alive as allowed: one more is born
        {2, 3, 24, false},   // more alive than allowed
        {-1, 0, 24, false},  // a negative limit bears none
        {24, 3, 3, false},   // no free record
        {24, 0, 0, false},   // no sparks at all
    };
    for (const Case &c : cases) {
        // Clears the records planted by the previous case and seeds with 11 again.
        SetUp();
        g_wmap_particle_intensity = c.intensity;
        for (int k = 0; k < c.alive; ++k) {
            // The planted records must outlive the single update below, because the live count
            // after it is compared with c.alive.
            motion(k) = {1, 0, 1, 10000, 10, 0, 0};
        }
        // The first value after seed 11 is noted, then the seed is restored. If the update draws
        // nothing, the next call returns this value again.
        const int seed_next = kesh_native_rand();
        kesh_native_srand(11);
        sparks(c.count);
        const bool born = live(0, 24) > c.alive;
        EXPECT_EQ(c.born, born) << c.intensity << " " << c.alive << " " << c.count;
        EXPECT_EQ(born ? 1 : 0, live(0, 24) - c.alive);
        if (!born) {
            EXPECT_EQ(seed_next, kesh_native_rand()) << "no random value is drawn without a birth";
        }
    }
}

TEST_F(WmapLandEffect01, ASparkIsBornFromThreeDrawsAndLives24Or25Frames) {
    std::vector<int> lives;
    for (uint32_t seed = 1; seed <= 8; ++seed) {
        SetUp();
        kesh_native_srand(seed);
        // The draws must stay in this order, angle, velocity, lifetime, to match the order in
        // which a birth uses them.
        const int r_angle = kesh_native_rand(), r_velocity = kesh_native_rand(), r_lifetime = kesh_native_rand();
        kesh_native_srand(seed);
        g_wmap_particle_intensity = 24;
        sparks(24);
        // A copy, since later updates change the record and the birth values are needed after the
        // spark has died.
        const WmapMotion born = motion(0);
        // For example, a velocity draw of 20000 gives 100000 >> 15 = 3, plus 1 is 4; a lifetime
        // draw of 20000 gives 1 + 24 = 25.
        EXPECT_EQ((std::vector<int>{1, int16_t(r_angle), 10000, (r_velocity * 5 >> 15) + 1, (r_lifetime >> 14) + 24, 0}),
                  (std::vector<int>{born.state, born.angle, born.radius, born.velocity, born.lifetime, born.z}));
        const WmapSpriteActor &a = g_wmap_sprite_actors[204];
        EXPECT_EQ((std::vector<int>{15, 0, 1, -1, 129, 129}),
                  (std::vector<int>{a.scale_index, a.resource_index, a.sequence, a.previous_sequence, a.target_shade,
                                    a.shade}));
        // Otherwise new sparks would add to the drawn count and could take the freed record.
        g_wmap_particle_intensity = -1;  // no more births
        int drawn = 0;
        while (motion(0).state != 0 && drawn < 100) {
            sparks(24);
            drawn += static_cast<int>(linked().size());
        }
        EXPECT_EQ(born.lifetime, drawn);
        // The freed record keeps its last values: a spark drawn 24 times ends at radius 34000.
        EXPECT_EQ(10000 + 1000 * drawn, motion(0).radius);
        EXPECT_EQ(drawn * born.velocity, motion(0).z) << "rising by its velocity each frame";
        lives.push_back(drawn);
    }
    for (int life : lives) {
        EXPECT_TRUE(life == 24 || life == 25) << life;
    }
}

TEST_F(WmapLandEffect01, TheRingGrowsUpTo900000AndTurns) {
    const std::vector<int32_t> none;
    const WmapFxPhase ring = phase(none);
    wmap_fx_phase_land_effect_01_ring_setup(ring);
    ASSERT_EQ(&motion(10), g_wmap_land_effect_01_ring_motions);
    EXPECT_EQ(20, live(10, 30));
    EXPECT_EQ((std::vector<int>{0, 204 * 3, 30, 0}),
              (std::vector<int>{motion(10).angle, motion(13).angle, motion(13).z, motion(14).z}));
    struct Case {
        int32_t radius;
        int32_t after;
    };
    // Growth is 30000 a draw, cut off at the limit: 870000 lands exactly on 900000, while 890000
    // would reach 920000 and is held. Each case gets its own ring record, so one draw covers all
    // five.
    const Case cases[] = {{0, 30000}, {869999, 899999}, {870000, 900000}, {890000, 900000}, {900000, 900000}};
    for (size_t i = 0; i < std::size(cases); ++i) {
        motion(10 + static_cast<int>(i)).radius = cases[i].radius;
    }
    const int16_t turn = g_wmap_effect_model_a_rotation.vz;
    next_frame();
    wmap_fx_phase_land_effect_01_ring_draw(ring);
    EXPECT_EQ(20u, linked().size());
    EXPECT_EQ(turn - 80, g_wmap_effect_model_a_rotation.vz);
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(cases[i].after, motion(10 + static_cast<int>(i)).radius) << cases[i].radius;
    }
}

TEST_F(WmapLandEffect01, TheRingFadesToZeroAndDrawsNothingOutsideThePool) {
    // The fade takes its step from the first parameter: 128 goes to 124 and 6 to 2, while 3 stops
    // at zero instead of going negative.
    const std::vector<int32_t> step = {4};
    wmap_fx_phase_land_effect_01_ring_setup(phase({}));
    for (const int32_t shade : {128, 6, 3, 0}) {
        g_wmap_particle_shade = shade;
        wmap_fx_phase_land_effect_01_ring_fade_draw(phase(step));
        EXPECT_EQ(std::max(shade - 4, 0), g_wmap_particle_shade);
        EXPECT_EQ(std::max(shade - 4, 0), g_wmap_sprite_actors[25].shade);
    }
    // Record 240 lies inside the 256-record array, but twenty ring records starting there would
    // run to 259.
    for (WmapMotion *outside : {static_cast<WmapMotion *>(nullptr), &motion(240)}) {
        g_wmap_land_effect_01_ring_motions = outside;
        next_frame();
        wmap_land_effect_01_draw_ring();
        EXPECT_TRUE(linked().empty());
    }
}

TEST_F(WmapLandEffect01, TheFollowingSpriteIsDrawnWhereTheLandFocusProjectsTheCell) {
    // The first value picks the sprite actor, and the last two are the same 12 and 10 handed to
    // the direct draw below.
    const std::vector<int32_t> params = {5, 0, 0, 128, 128, 12, 10};
    g_wmap_view = {0, 0, 4096, 0};
    g_wmap_focus_cell_x = 2;
    g_wmap_focus_cell_y = 3;
    g_wmap_sprite_actors[5].shade_step = 7;
    wmap_fx_phase_land_effect_01_follow_setup(phase(params));
    EXPECT_EQ(7, g_wmap_sprite_actors[5].shade_step) << "its shade step is kept";
    std::vector<int32_t> xs;
    for (const int32_t view_x : {0, 64}) {
        g_wmap_view.x = view_x;
        next_frame();
        wmap_fx_phase_land_effect_01_follow_draw(phase(params));
        // Read before the next frame is started, which empties the table for the direct draw.
        const auto followed = drawn();
        ASSERT_EQ(1u, followed.size());
        EXPECT_EQ(10, linked()[0].entry);
        // The projection leaves its result in the GTE, and the store below fetches it as one word
        // holding both screen coordinates. It runs under the same view as the followed draw, so
        // the two positions are comparable.
        wmap_project_focus_cell();
        int32_t expected = 0;
        Psrt_GteStsxy(&expected);
        next_frame();
        wmap_draw_actor_sprite(&g_wmap_sprite_actors[5], expected, 12, 10, 0);
        const auto direct = drawn();
        ASSERT_EQ(1u, direct.size());
        EXPECT_EQ((std::vector<int32_t>{direct[0].x, direct[0].y}), (std::vector<int32_t>{followed[0].x, followed[0].y}))
            << view_x;
        xs.push_back(followed[0].x);
    }
    // Matching positions alone would also hold if the projection ignored the view, so the two
    // scroll values must give different x.
    EXPECT_NE(xs[0], xs[1]) << "the sprite follows the view's scroll";
}

}  // namespace
