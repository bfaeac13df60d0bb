// The land effects' particle primitives over the map's pools: spawn draws and order, motion modes, caps,
// bursts, trails, box particles, and the effect camera's easing.
#include "game/src/overlays/wmap/effects/wmap_effect_primitives.h"
#include "game/src/overlays/wmap/render/wmap_sprite_render.h"
#include "src/core/random.h"
#include "tests/support/wmap_render_fixtures.h"
#include "tests/wmap_render/render_frame.h"

#include <gtest/gtest.h>

// Calls the particle and camera functions of the land effects directly on the global pools, then
// reads back the motion records, the sprite actors and the ordering table. The fixture empties the
// pools and seeds the random generator, so a test can place a particle by hand or predict a
// spawned one. A motion record and a sprite actor work as a pair, though their slot numbers may
// differ, as in the particle system, where motion 100 belongs to the first actor passed in. Tests
// that run many steps need a cleared ordering table and packet buffer between them.
extern uint8_t g_wmap_actor_motions[256][20];
extern int32_t g_wmap_particle_arc_apex_lifetime, g_wmap_particle_arc_peak, g_wmap_particle_arc_divisor;
extern int32_t g_wmap_particle_arc_base, g_wmap_particle_fall_range;
extern int32_t g_wmap_particle_intensity, g_wmap_particle_shade;
extern int32_t g_wmap_falling_spawn_timers[4], g_wmap_falling_spawn_counts[4];
extern SVECTOR g_wmap_effect_camera_rotation_offset, g_wmap_effect_camera_rotation_target;
extern SVECTOR g_wmap_effect_camera_rotation_step;
extern VECTOR g_wmap_effect_camera_translation_offset, g_wmap_effect_camera_translation_target;
extern VECTOR g_wmap_effect_camera_translation_step;
extern int32_t g_wmap_effect_camera_move_active, g_wmap_focus_screen_position;
extern SVECTOR g_wmap_camera_rotation;
extern VECTOR g_wmap_camera_translation;

using namespace wmap_render_test;

namespace {

// Views a raw 20-byte pool slot as a motion record. The result refers to the pool itself, so
// assigning to it sets up a particle and reading it after an update shows the new state. Trails
// use the same bytes with a different layout, hence the type parameter.
template <typename Motion = WmapMotion>
Motion &motion(int i) {
    return *reinterpret_cast<Motion *>(g_wmap_actor_motions[i]);
}

// Counts slots with a nonzero state in a half-open range: live(100, 104) looks at 100 to 103.
int live(int first, int end) {
    int n = 0;
    for (int i = first; i < end; ++i) {
        n += motion(i).state != 0;
    }
    return n;
}

// Several tests call SetUp again for each case, so it has to restore everything a case may have
// changed: frame, pools, frame count and seed.
class WmapParticles : public testing::Test {
protected:
    void SetUp() override {
        fresh_frame();
        kesh::test::wmap_fill_sprite_textures();
        kesh::test::wmap_fill_quad_scales(0, 256);
        std::memset(g_wmap_actor_motions, 0, sizeof g_wmap_actor_motions);
        uint8_t *bank = loaded(kesh::test::wmap_sprite_bank({{{0, 255}}}, {{{}}}), g_wmap_resident_land_animation_data);
        for (int i = 0; i < 256; ++i) {
            g_wmap_sprite_actors[i] = {};
            g_wmap_sprite_actors[i].shade = g_wmap_sprite_actors[i].target_shade = 128;
            g_wmap_sprite_actors[i].previous_sequence = -1;  // the first advance starts the animation
            g_wmap_actor_animations[i].data = bank;
        }
        g_wmap_frame_count = 0;
        kesh_native_srand(7);
    }

    // A new frame to draw into, the pools as they are.
    static void next_frame() {
        // Repeated draws would otherwise pile up in the same table and use up the packet buffer.
        ClearOTagR(g_wmap_frames[0].ordering_table, 179);
        g_wmap_frames[0].packet_cursor = g_wmap_packet_buffer_0;
        g_wmap_packet_bytes = 0;
    }

    // A new particle gets a velocity of 40 plus a random part of 1000 and a lifetime of 30 plus a
    // random part of 20. Its motion slots begin at 100.
    WmapParticleConfig config(int32_t radius) const {
        return {0, 40, 1000, 30, 20, 1, 3, 100, 2, 0, radius};
    }
};

TEST_F(WmapParticles, TheSystemSpawnsFromTheStatedDrawsAndDrawsTheParticleOneCallLater) {
    struct Case {
        int32_t radius;
        bool packed;
    };
    // A radius with the top bit set is packed: 5 in the upper half is the base and 3000 in the
    // lower half the range. Without that bit the number is the radius itself.
    for (const Case c : {Case{500, false}, Case{int32_t(0x80050000u | 3000), true}}) {
        SetUp();
        WmapParticleConfig params = config(c.radius);
        // Draws the numbers in advance in the order the spawn uses them: angle, radius, velocity,
        // lifetime. A plain radius takes no draw, which shifts the later ones forward by one.
        // Seeding again with 99 lets the system see the same sequence.
        kesh_native_srand(99);
        const int32_t r_angle = kesh_native_rand();
        const int32_t r_radius = c.packed ? kesh_native_rand() : 0;
        const int32_t r_velocity = kesh_native_rand();
        const int32_t r_lifetime = kesh_native_rand();
        kesh_native_srand(99);
        wmap_update_particle_system(g_wmap_sprite_actors, g_wmap_actor_animations, 4, 120, 10, 6, 0, &params);
        EXPECT_TRUE(linked().empty()) << "a new particle waits for the next call";
        const WmapMotion &m = motion(100);
        EXPECT_EQ(1, m.state);
        EXPECT_EQ(int16_t(r_angle), m.angle);
        // The product wraps at 32 bits before the shift.
        EXPECT_EQ(c.packed ? 5 * 4 + (int32_t(uint32_t(r_radius) * 3000u * 32u) >> 15) : 500, m.radius);
        // The draw is scaled by its 15 bits: 16384 is half the range, so it would give 40 + 500 =
        // 540, and a lifetime of 30 + 10 = 40 in the line below.
        EXPECT_EQ(40 + (r_velocity * 1000 >> 15), m.velocity);
        EXPECT_EQ(30 + (r_lifetime * 20 >> 15), m.lifetime);
        EXPECT_EQ(0, m.z);
        const WmapSpriteActor &a = g_wmap_sprite_actors[0];
        // The new actor starts at shade 10 and heads for 120 in steps of 6, the three numbers
        // passed in the call.
        EXPECT_EQ((std::vector<int>{120, 10, 6, 15, -1}),
                  (std::vector<int>{a.target_shade, a.shade, a.shade_step, a.scale_index, a.previous_sequence}));
        EXPECT_EQ(0, live(101, 104));

        // Frame 1 is not a multiple of the interval 2, so the call below only moves and draws the
        // particle that is already there.
        g_wmap_frame_count = 1;
        params.spawn_interval = 2;  // no spawn this call
        wmap_update_particle_system(g_wmap_sprite_actors, g_wmap_actor_animations, 4, 120, 10, 6, 0, &params);
        const std::vector<Linked> got = linked();
        ASSERT_EQ(1u, got.size());
        EXPECT_EQ(4, got[0].entry);
        EXPECT_EQ(1, live(100, 104));
    }
}

// Each case puts one particle in slot 100, runs one call and compares the record and the table
// entry it was drawn at. In mode 0 the velocity 7 lifts z from 3 to 10, the radius grows by 3 and
// the lifetime goes from 1 to 0, which ends the particle. Mode 7 leaves the lifetime alone and
// ends the particle when z drops below zero: 3 - 7 = -4.
TEST_F(WmapParticles, ModesMoveDepthAndEndParticles) {
    g_wmap_particle_arc_apex_lifetime = 5;
    g_wmap_particle_arc_peak = 10;
    g_wmap_particle_arc_divisor = 1;
    g_wmap_particle_arc_base = 2;
    g_wmap_particle_fall_range = 1;
    struct Case {
        const char *what;
        uint32_t mode;
        WmapMotion start;
        int depth;
        WmapMotion after;
    };
    const Case cases[] = {
        {"mode 0 moves and counts down, drawn as it dies", 0, {1, 0, 7, 100, 1, 3, 0}, 4, {0, 0, 7, 103, 0, 10, 0}},
        {"mode 7 turns and never counts down", 7, {1, 10, 7, 100, 1, 3, 0}, 4, {1, 30, 7, 103, 1, 10, 0}},
        {"mode 7 ends on a negative z", 7, {1, 10, -7, 100, 1, 3, 0}, 4, {0, 30, -7, 103, 1, -4, 0}},
        {"mode 1 rising, near angle", 1, {1, 100, 0, 100, 9, 0, 0}, 10, {1, 100, 0, 103, 8, 10, 0}},
        {"mode 1 at angle 4096 draws far", 1, {1, 4096, 0, 100, 9, 0, 0}, 12, {1, 4096, 0, 103, 8, 10, 0}},
        {"mode 3 follows the arc only", 3, {1, 0, 0, 100, 2, 0, 0}, 4, {1, 0, 0, 100, 2, 0, 0}},  // (5 - 2)² / 10
        {"mode 2 rises to the apex", 2, {1, 0, 0, 100, 6, 0, 0}, 4, {1, 0, 0, 103, 5, 11, 0}},
        {"mode 6 ends below zero", 6, {1, 0, 0, 100, 2, -1, 0}, 4, {0, 0, 0, 100, 2, -1, 0}},
        {"mode 9 leaves it", 9, {1, 0, 5, 100, 2, 1, 0}, 4, {1, 0, 5, 100, 2, 1, 0}},
    };
    for (const Case &c : cases) {
        SetUp();
        WmapParticleConfig params = config(0);
        // Turns spawning off, so the hand-placed particle is the only one that can be drawn.
        params.spawn_interval = -1;
        // Mode 7 turns by this amount: the angle goes from 10 to 30.
        params.lifetime_range = 20;
        motion(100) = c.start;
        wmap_update_particle_system(g_wmap_sprite_actors, g_wmap_actor_animations, 1, 120, 10, 6, c.mode, &params);
        const WmapMotion &m = motion(100);
        EXPECT_EQ(c.after.state, m.state) << c.what;
        EXPECT_EQ(c.after.angle, m.angle) << c.what;
        EXPECT_EQ(c.after.radius, m.radius) << c.what;
        EXPECT_EQ(c.after.lifetime, m.lifetime) << c.what;
        EXPECT_EQ(c.after.z, m.z) << c.what;
        const std::vector<Linked> got = linked();
        // One primitive is expected even in the cases where the particle ends, because it is still
        // drawn in its last call.
        ASSERT_EQ(1u, got.size()) << c.what;
        EXPECT_EQ(c.depth, got[0].entry) << c.what;
    }
}

TEST_F(WmapParticles, APackedRadiusWithoutRangeIsFourTimesItsBase) {
    // The upper half gives the base 5 and the lower half is zero, so the random part vanishes
    // whatever is drawn: 5 * 4 = 20.
    WmapParticleConfig params = config(int32_t(0x80050000u));
    for (int i = 0; i < 3; ++i) {
        // One particle is spawned per frame, into the next free slot, so frame i fills slot 100 +
        // i.
        g_wmap_frame_count = i;
        wmap_update_particle_system(g_wmap_sprite_actors, g_wmap_actor_animations, 3, 120, 10, 6, 6, &params);
        EXPECT_EQ(20, motion(100 + i).radius);
    }
}

TEST_F(WmapParticles, BurstsKeepAtMostOneAboveTheirIntensity) {
    // With intensity 0 the cap is one live particle: the flat burst holds exactly one in every
    // frame, the radial one never more than that.
    g_wmap_particle_intensity = 0;
    for (int frame = 0; frame < 20; ++frame) {
        g_wmap_frame_count = frame;
        next_frame();
        wmap_update_radial_burst(g_wmap_sprite_actors, g_wmap_actor_animations, 10, 30, 256, 8, 4, 50, 0, 1, 2, 1);
        wmap_update_flat_radial_burst(40, 60, 2, 6, 1, 100, 50, 0);
        EXPECT_LE(live(10, 30), 1) << frame;
        EXPECT_EQ(1, live(40, 60)) << frame;
    }
    // A zero divisor or interval spawns nothing.
    SetUp();
    // The zero is the last argument here and the sixth in the flat burst below. A fresh SetUp has
    // emptied the pool, so any live slot would come from these two calls.
    wmap_update_radial_burst(g_wmap_sprite_actors, g_wmap_actor_animations, 10, 30, 256, 8, 4, 50, 0, 1, 2, 0);
    wmap_update_flat_radial_burst(40, 60, 2, 6, 1, 0, 50, 0);
    EXPECT_EQ(0, live(0, 256));
}

// Both slots of the range 10 to 11 are occupied, so the call has no free one to fill. Particle 10
// moves out from radius 0 to 5, climbs by one and loses one of its two remaining calls. Particle
// 11 keeps its z, radius and lifetime and is not drawn.
TEST_F(WmapParticles, RadialBurstsFlyOutDimmingAndSkipAParticleAtZeroHeight) {
    motion(10) = {1, 0, 5, 0, 2, 4, 0};
    motion(11) = {1, 0, 5, 0, 2, 0, 0};  // a zero z would divide by zero
    g_wmap_sprite_actors[10].shade_step = 16;
    wmap_update_radial_burst(g_wmap_sprite_actors, g_wmap_actor_animations, 10, 12, 256, 8, 4, 50, 0, 1, 2, 3);
    const std::vector<Linked> got = linked();
    ASSERT_EQ(1u, got.size());
    EXPECT_EQ(10, got[0].entry);
    EXPECT_EQ((std::vector<int>{5, 5, 1, 0, 129 - 16}),
              (std::vector<int>{motion(10).z, motion(10).radius, motion(10).lifetime, g_wmap_sprite_actors[10].target_shade,
                                g_wmap_sprite_actors[10].shade}));
    EXPECT_EQ((std::vector<int>{0, 0, 2}), (std::vector<int>{motion(11).z, motion(11).radius, motion(11).lifetime}));
}

TEST_F(WmapParticles, FallingGroupsBurstThenSpawnOncePerInterval) {
    // Timer and count are kept per group, and the last argument of the call selects group 2. The
    // count of 3 is released in the first call; after that the interval of 3 adds one particle
    // every third call, giving 3, 3, 3, 4 and so on.
    g_wmap_falling_spawn_timers[2] = 1;
    g_wmap_falling_spawn_counts[2] = 3;
    std::vector<int> counts;
    for (int frame = 0; frame < 9; ++frame) {
        next_frame();
        wmap_update_falling_particles(0, 40, 3, -1, 0, 1, 200, 2, 0, 16, 0, 16, -100, 128, 128, 8, 2);
        counts.push_back(live(0, 40));
    }
    EXPECT_EQ((std::vector<int>{3, 3, 3, 4, 4, 4, 5, 5, 5}), counts);
    // An unknown group changes nothing.
    wmap_update_falling_particles(0, 40, 3, -1, 0, 1, 200, 2, 0, 16, 0, 16, -100, 128, 128, 8, 4);
}

// A copy goes into the head's slot plus next_slot. For the head in slot 15 an offset of 3 gives
// slot 18, inside the range that ends at 20, whereas 7 would give 22 and is dropped.
TEST_F(WmapParticles, TrailsCopyHeadsOnlyInsideTheirRange) {
    struct Case {
        const char *what;
        int32_t spawn_interval;
        int32_t next_slot;
        int copies_at;  // -1: none
    };
    for (const Case c : {Case{"a copy behind the head", 1, 3, 18}, Case{"never with interval -1", -1, 3, -1},
                         Case{"none past a short last group", 1, 7, -1}}) {
        SetUp();
        motion<WmapTrailMotion>(0) = {1, 0, 0, 80, 10, 0, 0};
        motion<WmapTrailMotion>(15) = {1, 0, 0, 80, 10, 0, 0};
        WmapTrailConfig config{c.spawn_interval, c.next_slot, 1, 0, 2, 16, 8, 0, 7, 2};
        wmap_update_particle_trails(0, 20, &config, 0);
        for (int i = 16; i < 23; ++i) {
            EXPECT_EQ(i == c.copies_at ? 1 : 0, motion(i).state) << c.what << " " << i;
        }
        if (c.copies_at >= 0) {
            EXPECT_EQ(8, g_wmap_sprite_actors[c.copies_at].shade_step) << c.what;
            EXPECT_EQ(1, g_wmap_sprite_actors[c.copies_at].sequence) << c.what;
            // The offset moves on after a copy, so the next one lands in the following slot.
            EXPECT_EQ(c.next_slot + 1, config.next_slot) << c.what;
        }
        // The head itself moves in all three cases, from radius 80 to 78, whether or not it was
        // copied.
        EXPECT_EQ(78, motion<WmapTrailMotion>(15).radius) << c.what;
    }
}

TEST_F(WmapParticles, BoxParticlesStayInsideThePools) {
    // A count of 100 from slot 250 would reach 350, but the pools end at 256, so six slots remain
    // to be filled. The check on slots 0 to 249 shows that the rest do not wrap around to the
    // front.
    WmapBoxParticleConfig config{100, 250, 0, 16, 0, 16, 0, 16, 128, 128, 8, 5, 2, 0};
    for (int i = 0; i < 10; ++i) {
        wmap_update_box_particles(&config);
    }
    EXPECT_EQ(6, live(250, 256));
    EXPECT_EQ(0, live(0, 250));
    config.count = 0;
    config.first = 0;
    wmap_update_box_particles(&config);
    EXPECT_EQ(0, live(0, 250));
}

TEST_F(WmapParticles, BouncingPointsTurnBackAtTheBox) {
    // The third entry is the box, with its lower corner -3 in the position and its upper corner 10
    // in the velocity. Point 0 reaches y = -5, below -3, and its y velocity turns to 5; point 1
    // reaches x = 11, above 10, and turns to -2. Positions are not pulled back to the edge; the
    // turned velocity brings them in again later.
    WmapMovingPoint points[3] = {{{0, 0, 0, 0}, {5, -5, 0, 0}}, {{9, 0, 0, 0}, {2, 0, 0, 0}}, {{-3, -3, -3, 0}, {10, 10, 10, 0}}};
    wmap_update_bouncing_particles(0, 2, points, 3, 2, 6);
    EXPECT_EQ(2u, linked().size());
    EXPECT_EQ((std::vector<int>{5, -5, 5, 5, 11, -2}),
              (std::vector<int>{points[0].position.vx, points[0].position.vy, points[0].velocity.vx,
                                points[0].velocity.vy, points[1].position.vx, points[1].velocity.vx}));
}

// The box is the point after the range; an array that ends before it is neither read past nor moved.
TEST_F(WmapParticles, BouncingPointsWithoutTheirBoxStayPut) {
    WmapMovingPoint points[2] = {{{0, 0, 0, 0}, {5, -5, 0, 0}}, {{9, 0, 0, 0}, {2, 0, 0, 0}}};
    wmap_update_bouncing_particles(0, 2, points, 2, 2, 6);
    // A range ending at -1 holds no points and must leave the array alone as well.
    wmap_update_bouncing_particles(0, -1, points, 2, 2, 6);
    EXPECT_EQ(0u, linked().size());
    EXPECT_EQ(0, points[0].position.vx);
    EXPECT_EQ(9, points[1].position.vx);
}

// Particle 3 turns from 1000 to 1100, past the quarter turn at 1024, and is drawn at 50 + 2.
// Particle 4 turns from 4090 to 4100, which wraps at 4096 to 4, and is drawn at 50 - 2. Its
// lifetime runs out in this call, yet it still appears in the list.
TEST_F(WmapParticles, SpiralsTurnClimbAndDrawTheFarHalfBehind) {
    motion(3) = {1, 1000, 5, 640, 2, 0, 100};  // turns into the far half
    motion(4) = {1, 4090, 5, 640, 1, 0, 10};   // wraps past a whole turn into the near half
    wmap_update_spiral_particles(3, 5, 2, 7, 50);
    const std::vector<Linked> got = linked();
    ASSERT_EQ(2u, got.size());
    EXPECT_EQ(52, got[0].entry);
    EXPECT_EQ(48, got[1].entry);
    EXPECT_EQ((std::vector<int>{1100, 7, 645, 1, 1, 4, 0}),
              (std::vector<int>{motion(3).angle, motion(3).z, motion(3).radius, motion(3).lifetime, motion(3).state,
                                motion(4).angle, motion(4).state}));
}

TEST(WmapEffectCamera, TheModelTransformComposesTheRotationsAndKeepsTheCameraTranslation) {
    g_wmap_camera_rotation = {0, 0, 0, 0};
    g_wmap_effect_camera_rotation_offset = {0, 0, 1024, 0};  // a quarter turn about z
    g_wmap_camera_translation = {1, 2, 3, 0};
    g_wmap_effect_camera_translation_offset = {10, 20, 30, 0};
    VECTOR position = {500, 600, 700, 0};
    SVECTOR rotation = {0, 0, 1024, 0};
    wmap_set_effect_model_transform(&position, &rotation);
    MATRIX m = {};
    ReadRotMatrix(&m);
    // Two quarter turns of 1024 add up to 2048, whose cosine is -1, or -4096 in the matrix's fixed
    // point.
    EXPECT_EQ(-4096, m.m[0][0]);  // half a turn
    EXPECT_EQ(-4096, m.m[1][1]);
    // The translation is camera plus offset, 1 + 10, 2 + 20 and 3 + 30. The position passed in
    // does not show up in it.
    EXPECT_EQ((std::vector<int>{11, 22, 33}), (std::vector<int>{m.t[0], m.t[1], m.t[2]}));
    // The offsets are globals that later tests share, so they go back to zero.
    g_wmap_effect_camera_rotation_offset = {};
    g_wmap_effect_camera_translation_offset = {};
}

// The offset takes whole steps towards the target and may overshoot: with target 10 and step 3, x
// goes 3, 6, 9, 12 and then back to 9. It rests only where a step hits the target exactly, as z
// does at -4. The steps are given as positive amounts, and the side of the target decides the
// sign.
TEST(WmapEffectCamera, TheOffsetSwingsAroundItsTargetAndGoesBackWhenTheMoveEnds) {
    fresh_frame();
    g_wmap_view = {0, 0, 4096, 0};
    g_wmap_effect_camera_rotation_offset = {};
    g_wmap_effect_camera_rotation_target = {10, 0, -4, 0};
    g_wmap_effect_camera_rotation_step = {3, 1, 2, 0};
    g_wmap_effect_camera_translation_offset = {0, 0, 77, 0};
    g_wmap_effect_camera_translation_target = {-6, 0, 0, 0};
    g_wmap_effect_camera_translation_step = {4, 4, 4, 0};
    g_wmap_effect_camera_move_active = 1;
    std::vector<int> x, z, tx;
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(1, wmap_run_effect_camera_move(i == 0));
        x.push_back(g_wmap_effect_camera_rotation_offset.vx);
        z.push_back(g_wmap_effect_camera_rotation_offset.vz);
        tx.push_back(g_wmap_effect_camera_translation_offset.vx);
    }
    EXPECT_EQ((std::vector<int>{3, 6, 9, 12, 9, 12}), x);
    EXPECT_EQ((std::vector<int>{-2, -4, -4, -4, -4, -4}), z);
    EXPECT_EQ((std::vector<int>{-4, -8, -4, -8, -4, -8}), tx);
    // An axis whose target is zero is not moved: 77 survives six calls although its step is 4.
    EXPECT_EQ(77, g_wmap_effect_camera_translation_offset.vz);

    // Ending the move makes the next call return 0 and clear offsets and targets, including the 77
    // the steps had left alone.
    g_wmap_effect_camera_move_active = 0;
    EXPECT_EQ(0, wmap_run_effect_camera_move(0));
    EXPECT_EQ(0, g_wmap_effect_camera_rotation_offset.vx);
    EXPECT_EQ(0, g_wmap_effect_camera_rotation_target.vx);
    EXPECT_EQ(0, g_wmap_effect_camera_translation_offset.vz);
    // Two halves in one word: 164 in the lower 16 bits and 105 in the upper ones.
    EXPECT_EQ(164 | 105 << 16, g_wmap_focus_screen_position);
}

}  // namespace
