// Land effects 10, 13, 15, 18 and 26 beyond their frames files: the falling sparks' light trails in the frame's
// packet buffer, their landing sprites, the budget and any configuration; the spiral that ends itself; the
// ramped sprites' levels a frame apart and the rushing model's colours; the nine models' divisor and level;
// the spark burst's cap; the flickering model's depths, the fountain that fades below zero and the camera that
// does not spin; the variants that draw twice when their slot follows the timeline's; the shade a negative
// step moves away from its target; and the swaying sprites.
#include "game/src/overlays/wmap/effects/wmap_effect_primitives.h"
#include "game/src/overlays/wmap/effects/wmap_land_effect_10.h"
#include "game/src/overlays/wmap/effects/wmap_land_effect_15.h"
#include "game/src/overlays/wmap/effects/wmap_land_effect_18.h"
#include "game/src/overlays/wmap/effects/wmap_land_effect_26.h"
#include "game/src/overlays/wmap/map/wmap_land_preview.h"
#include "game/src/overlays/wmap/render/wmap_sprite_render.h"
#include "game/src/overlays/wmap/wmap_main.h"
#include "generated/effects/wmap_effect_entry_points.h"
#include "src/core/random.h"
#include "tests/support/wmap_effect_harness.h"
#include "tests/support/wmap_render_fixtures.h"
#include "tests/wmap_effects/wmap_effect_member_list.h"
#include "tests/wmap_effects/wmap_effect_steps.h"
#include "tests/wmap_render/render_frame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <random>
#include <tuple>
#include <vector>

extern uint8_t g_wmap_actor_motions[256][20];
extern uint8_t g_wmap_load_buffer[262144];
extern int32_t g_wmap_particle_intensity, g_wmap_particle_shade;
extern int32_t g_wmap_particle_velocity_min, g_wmap_particle_velocity_range;
extern int32_t g_wmap_effect_fade_d, g_wmap_effect_fade_e, g_wmap_land_effect_18_depth_stage;
extern int32_t g_wmap_focus_screen_position;
extern uint32_t g_wmap_land_effect_15_sequence_1_step;
extern SVECTOR g_wmap_effect_camera_rotation_offset;
extern VECTOR g_wmap_effect_model_c_position;

namespace {

using kesh::test::WmapEffectMember;
using kesh::test::WmapEffectPlay;
using kesh::test::WmapEffectTrace;
using wmap_effect_steps::expect_steps;
using wmap_effect_steps::park_until;
using wmap_effect_steps::slot_of;

constexpr int32_t kPacketBudget = 32000;
constexpr int32_t kCameraDistance = 1024;

const WmapEffectMember &member(const char *prefix) { return wmap_effect_required_member(prefix); }

WmapMotion &motion(int i) { return *reinterpret_cast<WmapMotion *>(g_wmap_actor_motions[i]); }
WmapSparkSlot &spark_slot(int i) { return *reinterpret_cast<WmapSparkSlot *>(g_wmap_actor_motions[i]); }

// What a sprite of this shade shows: 128 is full, both ends are dark.
int brightness(int shade) { return shade <= 128 ? shade : 256 - shade; }

// The quads linked into an entry at a screen point, their brightness in the order they were linked.
std::vector<int> quads_at(int entry, int16_t x, int16_t y) {
    std::vector<int> out;
    for (const wmap_render_test::Linked &l : wmap_render_test::linked()) {
        const auto *q = reinterpret_cast<const POLY_FT4 *>(l.prim);
        if (l.entry == entry && (l.code & 0xFC) == 0x2C && q->x0 == x && q->y0 == y) {
            out.push_back(q->r0);
        }
    }
    std::reverse(out.begin(), out.end());  // an entry is drawn from its last link
    return out;
}

int16_t focus_x() { return static_cast<int16_t>(g_wmap_focus_screen_position); }
int16_t focus_y() { return static_cast<int16_t>(g_wmap_focus_screen_position >> 16); }

// The map's pools and one frame to draw into, as the effects find them.
class WmapEffectRoutines : public testing::Test {
protected:
    void SetUp() override {
        kesh::test::wmap_effect_load_image();
        wmap_render_test::fresh_frame();
        kesh::test::wmap_fill_sprite_textures();
        kesh::test::wmap_fill_quad_scales(0, 256);
        kesh::test::wmap_clear_effect_pools();
        g_wmap_frame_count = 0;
        kesh_native_srand(5);
    }
    static void next_frame() {
        kesh::test::wmap_begin_camera_frame(kCameraDistance);
        ++g_wmap_frame_count;
    }
};

// --- Land effect 10's falling sparks.

class WmapFallingSparks : public WmapEffectRoutines {
protected:
    // The member's own shower.
    WmapSparkConfig config = {1, 2, -1000, 6000, 5000, 5, -100, 0, -300, 8, 19, 3};
    WmapSparkParticle *particles = reinterpret_cast<WmapSparkParticle *>(g_wmap_load_buffer + 0x14800);

    void shower(int32_t first, int32_t end) {
        next_frame();
        wmap_land_effect_10_update_falling_sparks(first, end, particles, &config);
    }
};

// A spark's trail is a semi-transparent gouraud line of four words from its head at full grey to its tail, five
// moves behind, in black. It lands on its 17th move, shows its sprite (fading by 16 from 129) for 9 frames, and
// its record starts a new spark on the frame after.
TEST_F(WmapFallingSparks, ATrailIsAGreyToBlackLineAndASparkLandsOnItsSeventeenthMove) {
    for (int move = 1; move <= 17; ++move) {
        shower(100, 101);
        const std::vector<wmap_render_test::Linked> linked = wmap_render_test::linked();
        ASSERT_EQ(1u, linked.size()) << move;
        EXPECT_EQ(2, linked[0].entry);
        EXPECT_EQ(0x52, linked[0].code);
        const auto *line = reinterpret_cast<const LINE_G2 *>(linked[0].prim);
        EXPECT_EQ(4u, line->len);
        const WmapSparkParticle &p = particles[100];
        const auto was = [&](int16_t at, int16_t v) { return static_cast<int16_t>((at - v) / 16); };
        const auto tail = [&](int16_t at, int16_t v) { return static_cast<int16_t>((at - v - 5 * v) / 16); };
        const int32_t head_at = wmap_project_point(was(p.position.vx, p.velocity.vx), was(p.position.vy, p.velocity.vy),
                                                   was(p.position.vz, p.velocity.vz));
        const int32_t tail_at = wmap_project_point(tail(p.position.vx, p.velocity.vx),
                                                   tail(p.position.vy, p.velocity.vy), tail(p.position.vz, p.velocity.vz));
        const std::vector<kesh::test::DrawnPrimitive> drawn = wmap_render_test::drawn();
        ASSERT_EQ(1u, drawn.size());
        EXPECT_EQ((std::vector<uint32_t>{0x52808080u, uint32_t(head_at), 0u, uint32_t(tail_at)}), drawn[0].words) << move;
        EXPECT_EQ(move == 17 ? 2 : 1, spark_slot(100).state) << move;
        EXPECT_EQ(5000 - 300 * move, p.position.vz) << move;
        if (move == 17) {
            EXPECT_EQ(head_at, spark_slot(100).screen_xy);
        }
    }
    const WmapSpriteActor &landed = g_wmap_sprite_actors[100];
    EXPECT_EQ(3, landed.sequence);
    EXPECT_EQ(16, landed.shade_step);
    const int32_t at = spark_slot(100).screen_xy;
    for (int frame = 1; frame <= 9; ++frame) {
        shower(100, 101);
        const std::vector<wmap_render_test::Linked> linked = wmap_render_test::linked();
        ASSERT_EQ(1u, linked.size()) << frame;
        EXPECT_EQ(0x2E, linked[0].code) << "the sprite, dimmed";
        EXPECT_EQ(std::max(129 - 16 * frame, 1), quads_at(2, int16_t(at), int16_t(at >> 16)).at(0)) << frame;
        EXPECT_EQ(frame == 9 ? 0 : 2, spark_slot(100).state) << frame;
    }
    shower(100, 101);
    EXPECT_EQ(1, spark_slot(100).state) << "the record starts a spark again";
    EXPECT_EQ(0x52, wmap_render_test::linked().at(0).code);
}

// Up to three sparks start a frame, in the lowest free records; a freed record is taken first.
TEST_F(WmapFallingSparks, AtMostThreeStartAFrameInTheLowestFreeRecords) {
    shower(100, 150);
    std::vector<int> falling;
    for (int j = 100; j < 150; ++j) {
        if (spark_slot(j).state == 1) {
            falling.push_back(j);
        }
    }
    EXPECT_EQ((std::vector<int>{100, 101, 102}), falling);
    spark_slot(101).state = 0;
    shower(100, 150);
    for (const int j : {101, 103, 104}) {
        EXPECT_EQ(1, spark_slot(j).state) << j;
    }
    EXPECT_EQ(0, spark_slot(105).state);
    // Below 1, the period starts nothing.
    for (const int32_t period : {0, -3}) {
        config.period = period;
        shower(110, 150);
        EXPECT_EQ(0, spark_slot(110).state) << period;
    }
}

// The land events' showers leave the fade word at 0 and land without a sprite: the spark is retired on the
// frame after it lands, and nothing divides by the zero.
TEST_F(WmapFallingSparks, ASparkWithoutASpriteIsRetiredTheFrameAfterItLands) {
    config.sprite_id = -1;
    config.fade_frames = 0;
    for (int move = 1; move <= 17; ++move) {
        shower(100, 101);
    }
    EXPECT_EQ(2, spark_slot(100).state);
    config.period = 9999;
    shower(100, 101);
    EXPECT_EQ(0, spark_slot(100).state);
    EXPECT_TRUE(wmap_render_test::linked().empty()) << "no sprite";
}

// A trail that the frame's packet budget has no room for is left out; the spark moves all the same.
TEST_F(WmapFallingSparks, TrailsPastThePacketBudgetAreLeftOut) {
    next_frame();
    g_wmap_packet_bytes = kPacketBudget - 2 * 20;
    wmap_land_effect_10_update_falling_sparks(100, 103, particles, &config);
    EXPECT_EQ(2u, wmap_render_test::linked().size());
    EXPECT_EQ(kPacketBudget, g_wmap_packet_bytes);
    for (int j = 100; j < 103; ++j) {
        EXPECT_EQ(4700, particles[j].position.vz) << j;
    }
}

// Configuration words of any value, ranges of any extent and particle memory outside the map's: the shower
// keeps to the records below 150 and to the budget, and memory it cannot use draws nothing.
TEST_F(WmapFallingSparks, AnyConfigurationKeepsToItsRecordsAndTheBudget) {
    alignas(WmapSparkParticle) uint8_t outside[160 * sizeof(WmapSparkParticle)] = {};
    struct Memory {
        const char *name;
        uint8_t *at;
        bool usable;
    };
    const Memory memories[] = {
        {"pack 3", g_wmap_load_buffer + 0x14800, true},
        {"the buffer's last two", g_wmap_load_buffer + sizeof g_wmap_load_buffer - 2 * sizeof(WmapSparkParticle), true},
        {"misaligned", g_wmap_load_buffer + 0x14801, false},
        {"not the map's", outside, false},
        {"none", nullptr, false},
    };
    for (const Memory &m : memories) {
        for (uint32_t seed = 1; seed <= 12; ++seed) {
            SetUp();
            std::mt19937 words(seed);
            std::generate_n(&config.period, sizeof config / sizeof(int32_t), [&] { return static_cast<int32_t>(words()); });
            if (seed % 2 == 0) {
                config.period = 1;  // half the runs start sparks on every frame
                config.ot_index = 2;
            }
            const int32_t first = static_cast<int32_t>(words() % 400) - 100;
            const int32_t end = static_cast<int32_t>(words() % 400) - 100;
            std::memset(&g_wmap_actor_motions[150], 0x5A, sizeof g_wmap_actor_motions[0] * 106);
            const std::vector<uint8_t> before(&g_wmap_actor_motions[0][0], &g_wmap_actor_motions[0][0] + sizeof g_wmap_actor_motions);
            for (int frame = 0; frame < 40; ++frame) {
                next_frame();
                wmap_land_effect_10_update_falling_sparks(first, end, reinterpret_cast<WmapSparkParticle *>(m.at), &config);
                ASSERT_LE(g_wmap_packet_bytes, kPacketBudget) << m.name << " " << seed;
                if (!m.usable) {
                    ASSERT_TRUE(wmap_render_test::linked().empty()) << m.name << " " << seed;
                }
            }
            const std::vector<uint8_t> after(&g_wmap_actor_motions[0][0], &g_wmap_actor_motions[0][0] + sizeof g_wmap_actor_motions);
            const size_t kept_from = m.usable ? 150 * sizeof g_wmap_actor_motions[0] : 0;
            EXPECT_TRUE(std::equal(before.begin() + kept_from, before.end(), after.begin() + kept_from)) << m.name << " " << seed;
        }
    }
}

// --- Land effect 15's burst, which land effect 18 plays too.

// Sparks start while no more are in use than the cap, counting those that leave use this frame, so up to
// cap + 1 are in use; with all eight in use none starts.
TEST_F(WmapEffectRoutines, ABurstStartsSparksUpToOneOverItsCap) {
    struct Case {
        int in_use;
        int leaving;  // of those, the ones whose last frame this is
        int32_t cap;
        int after;
    };
    const Case cases[] = {{8, 0, 100, 8}, {0, 0, 0, 1}, {1, 0, 2, 3}, {3, 1, 2, 2}, {3, 0, 3, 4}};
    for (const Case &c : cases) {
        SetUp();
        g_wmap_particle_intensity = c.cap;
        g_wmap_particle_shade = 127;
        for (int i = 0; i < c.in_use; ++i) {
            motion(i) = {1, 0, 0, 0, static_cast<int16_t>(i < c.leaving ? 1 : 30), 0, 0};
        }
        next_frame();
        wmap_land_effect_15_update_sparks();
        int in_use = 0;
        for (int i = 0; i < 8; ++i) {
            in_use += motion(i).state != 0;
        }
        EXPECT_EQ(c.after, in_use) << c.in_use << " " << c.leaving << " " << c.cap;
        EXPECT_EQ(0, motion(8).state);
    }
    // A new spark of land effect 18's burst: its direction, speed and lifetime from three draws.
    SetUp();
    g_wmap_particle_intensity = 0;
    next_frame();
    wmap_land_effect_18_update_sparks();
    const WmapMotion &m = motion(0);
    EXPECT_EQ(1, m.state);
    EXPECT_GE(m.lifetime, 75);
    EXPECT_EQ(0, (m.lifetime - 75) & ~60);
    EXPECT_GE(m.velocity, 4096);
    EXPECT_LT(m.velocity, 4096 + 16384);
    EXPECT_EQ(-1, g_wmap_sprite_actors[6].previous_sequence) << "spark 0 is actor 6";
}

// --- Land effect 26's swaying sprites.

// A sprite that falls past the bottom starts again at the top, its other values kept; the sway's quotients
// truncate towards zero; a range that does not go up draws nothing.
TEST_F(WmapEffectRoutines, SwayingSpritesWrapAtTheBottomAndSwayByTheWave) {
    auto &a = *reinterpret_cast<WmapSwayParticle *>(g_wmap_actor_motions[124]);
    auto &b = *reinterpret_cast<WmapSwayParticle *>(g_wmap_actor_motions[125]);
    a = {1, 0, 16, 0, 8, 3830, 16, 0};
    b = {1, 320, 16, 0, 0, 100, 16, 0};
    for (const int i : {124, 125}) {
        g_wmap_sprite_actors[i].previous_sequence = -1;  // its animation starts at its next step
    }
    g_wmap_cosine_wave[1] = -3;  // the phase steps to 16, wave entry 1
    g_wmap_effect_fade_d = 100;
    next_frame();
    wmap_land_effect_26_update_sway_particles(124, 126, 13);
    EXPECT_EQ(0, a.y);
    EXPECT_EQ(16, a.fall_speed);
    EXPECT_EQ(8, a.sway_amplitude);
    EXPECT_EQ(16, a.sway_phase);
    EXPECT_EQ(1u, quads_at(4, 0, 0).size()) << "(0 + 8 x -3 / 16) / 16 is 0, not -1";
    EXPECT_EQ((std::vector<int>{100}), quads_at(4, 20, 7));
    for (const auto &[start, end] : {std::pair{130, 130}, std::pair{140, 130}}) {
        next_frame();
        wmap_land_effect_26_update_sway_particles(start, end, 13);
        EXPECT_TRUE(wmap_render_test::linked().empty()) << start << " " << end;
    }
}

// --- The members on the harness.

// The values read after each frame on which the machine held its slot.
template <typename T>
std::vector<T> while_held(const WmapEffectMember &m, WmapSequenceCallback machine, std::function<T()> read,
                          std::function<void(WmapEffectPlay &)> adjust = nullptr) {
    std::vector<T> values;
    WmapEffectPlay play;
    if (adjust) {
        adjust(play);
    }
    play.after_frame = [&, also = play.after_frame](int frame) {
        if (also) {
            also(frame);
        }
        if (kesh::test::wmap_effect_holds_slot(machine)) {
            values.push_back(read());
        }
    };
    kesh::test::wmap_play_effect(m, play);
    return values;
}

// Effect 10's spiral starts a sprite on each of its first 24 frames and ends once none is left: it holds its
// slot for the frame that finds none and the frame of its end step, not for its 65535 frames.
TEST(WmapLandEffects10To26, Effect10sSpiralEndsOnTheFirstFrameWithoutASprite) {
    struct Frame {
        int live;
        bool held;
    };
    std::vector<Frame> frames;
    WmapEffectPlay play;
    play.after_frame = [&](int) {
        int live = 0;
        for (int i = 60; i < 84; ++i) {
            live += motion(i).state != 0;
        }
        frames.push_back({live, kesh::test::wmap_effect_holds_slot(wmap_land_effect_10_run_sequence_10)});
    };
    kesh::test::wmap_play_effect(member("wmap_land_effect_10"), play);
    const auto first_held = std::find_if(frames.begin(), frames.end(), [](const Frame &f) { return f.held && f.live > 0; });
    ASSERT_NE(frames.end(), first_held);
    for (auto f = first_held; f != first_held + 24; ++f) {
        EXPECT_EQ(f - first_held + 1, f->live) << "one more a frame";
    }
    const auto gone = std::find_if(first_held, frames.end(), [](const Frame &f) { return f.live == 0; });
    ASSERT_LT(gone + 3, frames.end());
    EXPECT_TRUE((gone + 1)->held && (gone + 2)->held);
    EXPECT_FALSE((gone + 3)->held);
    EXPECT_LT(gone + 3 - first_held, 100);
}

// Effect 13's ramped sprites show each level a frame after it is set in their second phase, and before it
// changes in their first: sequence 8 (at its cell offset 24, 4) climbs by 8 to 129 and falls by 8, showing its
// climb's last level once more; sequence 1 takes its level before each drawing in both phases.
TEST(WmapLandEffects10To26, Effect13sRampedSpritesShowTheirLevels) {
    struct Case {
        WmapSequenceCallback run;
        int16_t dx, dy;
        int entry;
        int up_frames, up, cap, down_frames, down;
        bool after;  // the second phase shows the level of the frame before
    };
    const Case cases[] = {{wmap_land_effect_13_run_sequence_8, 24, 4, 11, 32, 8, 129, 32, 8, true},
                          {wmap_land_effect_13_run_sequence_1, 0, 0, 4, 8, 8, 129, 32, 2, false}};
    for (const Case &c : cases) {
        std::vector<int> shown;
        WmapEffectPlay play;
        play.after_frame = [&](int) {
            if (kesh::test::wmap_effect_holds_slot(c.run)) {
                const std::vector<int> q = quads_at(c.entry, int16_t(focus_x() + c.dx), int16_t(focus_y() + c.dy));
                shown.insert(shown.end(), q.begin(), q.end());
            }
        };
        kesh::test::wmap_play_effect(member("wmap_land_effect_13"), play);
        std::vector<int> expected;
        int level = 0;
        for (int k = 0; k < c.up_frames; ++k) {
            expected.push_back(brightness(level));
            level = std::min(level + c.up, c.cap);
        }
        int shade = expected.back();
        for (int k = 0; k < c.down_frames; ++k) {
            expected.push_back(c.after ? shade : brightness(level));
            shade = brightness(level);
            level = std::max(level - c.down, 0);
        }
        EXPECT_EQ(expected, shown) << c.entry;
    }
}

// Effect 13's model rushes in at its stored colours for 10 frames, then shows its fade, from 128 down by 4.
TEST(WmapLandEffects10To26, Effect13sModelRushesInAtItsStoredColours) {
    // A flat quad seen from both sides, red 200.
    kesh::test::WmapModelFace front;
    front.code = 0x28;
    front.colors[0] = {200, 100, 50, 0};
    kesh::test::WmapModelFace back = front;
    back.vertices = {0, 2, 1, 3};
    const kesh::test::Bytes model = kesh::test::wmap_model_file(
        {kesh::test::WmapModelMesh{{{-64, -64, 0}, {64, -64, 0}, {-64, 64, 0}, {64, 64, 0}}, {front, back}}});
    std::vector<int> reds;
    WmapEffectPlay play;
    play.before_start = [&] { std::copy(model.begin(), model.end(), g_wmap_load_buffer); };
    play.after_frame = [&](int) {
        if (!kesh::test::wmap_effect_holds_slot(wmap_land_effect_13_run_sequence_12)) {
            return;
        }
        std::vector<int> frame;
        for (const wmap_render_test::Linked &l : wmap_render_test::linked()) {
            if (l.entry == 36 && (l.code & 0xFC) == 0x28) {
                frame.push_back(reinterpret_cast<const POLY_F4 *>(l.prim)->r0);
            }
        }
        reds.insert(reds.end(), frame.rbegin(), frame.rend());
    };
    kesh::test::wmap_play_effect(member("wmap_land_effect_13"), play);
    std::vector<int> expected(10, 200);
    for (int fade = 128; fade > 0; fade -= 4) {
        expected.push_back((200 * fade) >> 7);
    }
    EXPECT_EQ(expected, reds);
}

// Effect 15's nine models: the divisor holds 16 for 8 frames, falls by 1 to 1 and stays there, and the
// level then falls by 8 to 64, its last frame drawn with mask 1.
TEST(WmapLandEffects10To26, Effect15sModelsDivisorStopsAt1AndTheirLevelAt64) {
    std::vector<std::pair<int32_t, int32_t>> values;
    WmapEffectPlay play;
    play.after_frame = [&](int) {
        if (kesh::test::wmap_effect_holds_slot(wmap_land_effect_15_run_sequence_1) && g_wmap_land_effect_15_sequence_1_step >= 2) {
            values.emplace_back(g_wmap_particle_velocity_min, g_wmap_particle_velocity_range);
        }
    };
    kesh::test::wmap_play_effect(member("wmap_land_effect_15"), play);
    std::vector<std::pair<int32_t, int32_t>> steps(8, {16, 128});
    for (int k = 1; k <= 40; ++k) {
        steps.emplace_back(std::max(16 - k, 1), 128);
    }
    for (int k = 1; k <= 8; ++k) {
        steps.emplace_back(1, 128 - 8 * k);
    }
    ASSERT_EQ(64, steps.back().second);
    ASSERT_EQ(steps.size() + 1, values.size()) << "its 56 frames, then its end";
    values.pop_back();
    EXPECT_EQ(steps, values);
}

// Effect 18's flickering model: z 8000, 18000, 10000 and 10000 while its stage counts 1 to 4 (past the table),
// then 18000 on even and 28000 on odd frames.
TEST(WmapLandEffects10To26, Effect18sFlickeringModelCountsPastItsDepths) {
    const std::vector<std::tuple<int32_t, int32_t, int32_t>> v = while_held<std::tuple<int32_t, int32_t, int32_t>>(
        member("wmap_land_effect_18"), wmap_land_effect_18_run_sequence_3, [] {
            return std::make_tuple(g_wmap_land_effect_18_depth_stage, g_wmap_effect_model_c_position.vz, g_wmap_frame_count);
        });
    ASSERT_GE(v.size(), 160u);
    const size_t skipped = std::get<0>(v[0]) == 2 ? 1 : 0;  // its first frame ran two steps
    const int32_t depths[] = {8000, 18000, 10000, 10000};
    for (size_t k = skipped; k < 4; ++k) {
        EXPECT_EQ(std::make_tuple(int32_t(k + 1), depths[k]), std::make_tuple(std::get<0>(v[k - skipped]), std::get<1>(v[k - skipped])))
            << k;
    }
    for (size_t i = 4 - skipped; i + 1 < v.size(); ++i) {  // the last is its end step's frame
        EXPECT_EQ(4, std::get<0>(v[i])) << i;
        EXPECT_EQ(std::get<2>(v[i]) % 2 == 0 ? 18000 : 28000, std::get<1>(v[i])) << i;
    }
}

// Effect 18's second fountain draws at 3 on its 32nd frame; its fade, lowered by 4 a frame without floor,
// is below 1 from then on, so its last 16 frames run no system, and it ends at -65.
TEST(WmapLandEffects10To26, Effect18sFountainFadesBelowZeroAndStops) {
    std::vector<int32_t> fades;
    std::vector<kesh::test::Bytes> motions;
    WmapEffectPlay play;
    play.after_frame = [&](int) {
        if (kesh::test::wmap_effect_holds_slot(wmap_land_effect_18_run_sequence_10)) {
            fades.push_back(g_wmap_effect_fade_d);
            motions.emplace_back(&g_wmap_actor_motions[120][0], &g_wmap_actor_motions[160][0]);
        }
    };
    kesh::test::wmap_play_effect(member("wmap_land_effect_18"), play);
    std::vector<int32_t> steps;
    for (int k = 1; k <= 48; ++k) {
        steps.push_back(127 - 4 * k);
    }
    expect_steps(fades, steps);
    EXPECT_EQ(-65, fades.back());
    const auto stopped = std::find(fades.begin(), fades.end(), -1);
    ASSERT_NE(fades.end(), stopped);
    EXPECT_EQ(3, *(stopped - 1)) << "the 32nd frame draws at 3";
    for (auto f = stopped + 1; f != fades.end(); ++f) {
        EXPECT_EQ(motions[size_t(stopped - fades.begin())], motions[size_t(f - fades.begin())]) << *f;
    }
}

// Effect 18's top level leaves the busy flag clear for the whole timeline. Its camera spin starts at speed 0,
// so the effect camera's angle stays where it was, until the spin's end puts it back to 0.
TEST(WmapLandEffects10To26, Effect18sCameraDoesNotSpinAndItsEndPutsTheAngleBack) {
    std::vector<int16_t> angle;
    std::vector<bool> spinning;
    bool busy = false;
    WmapEffectPlay play;
    play.before_start = [] { g_wmap_effect_camera_rotation_offset.vz = 300; };
    play.after_frame = [&](int) {
        busy = busy || (kesh::test::wmap_effect_holds_slot(wmap_land_effect_18_run_timeline) && g_wmap_sequence_busy != 0);
        angle.push_back(g_wmap_effect_camera_rotation_offset.vz);
        spinning.push_back(kesh::test::wmap_effect_holds_slot(wmap_land_effect_18_run_sequence_8));
    };
    kesh::test::wmap_play_effect(member("wmap_land_effect_18"), play);
    EXPECT_FALSE(busy);
    const auto from = std::find(spinning.begin(), spinning.end(), true) - spinning.begin();
    const auto to = std::find(spinning.begin() + from, spinning.end(), false) - spinning.begin();
    ASSERT_GE(to - from, 189);
    for (auto i = from; i < to - 1; ++i) {
        EXPECT_EQ(300, angle[size_t(i)]) << i - from;
    }
    EXPECT_EQ(0, angle[size_t(to - 1)]) << "its end step";
    EXPECT_EQ(0, angle.back());
}

// A sequence that takes its first step in its start call draws twice in its first frame, and ends a frame
// earlier, when its slot follows the timeline's; once when it comes before. Effect 15's sequence 4 (its flash
// fading by 4) and effect 18's sequence 11 (its glow rising by 10), with the slot order chosen by parking
// slots.
TEST(WmapLandEffects10To26, VariantsAfterTheTimelinesSlotDrawTwiceInTheirFirstFrame) {
    struct Case {
        const char *prefix;
        WmapSequenceCallback run;
        int start;  // the timeline frame that starts it
        std::function<int32_t()> read;
        int32_t once, twice;
        size_t frames;  // held with a slot after the timeline's
    };
    const Case cases[] = {
        {"wmap_land_effect_15", wmap_land_effect_15_run_sequence_4, 18, [] { return g_wmap_effect_fade_e; }, 124, 120, 32},
        {"wmap_land_effect_18", wmap_land_effect_18_run_sequence_11, 10, [] { return g_wmap_effect_fade_e; }, 10, 20, 52},
    };
    for (const Case &c : cases) {
        const WmapEffectMember &m = member(c.prefix);
        const int start = kesh::test::wmap_effect_entry_frame(kesh::test::wmap_play_effect(m), 1) + c.start - 1;
        for (const bool after : {true, false}) {
            bool follows = !after;
            const std::vector<int32_t> values = while_held<int32_t>(m, c.run, c.read, [&](WmapEffectPlay &play) {
                play.before_start = [&] {
                    if (!after) {
                        park_until(start);  // slot 0, free again just before the start
                    }
                };
                play.after_frame = [&](int frame) {
                    if (after && frame == start - 1) {
                        for (int slot = 0; slot < slot_of(m.run_timeline); ++slot) {
                            if (g_wmap_sequence_active[slot] == 0) {
                                park_until(start + 1);
                            }
                        }
                    }
                    if (frame == start) {
                        follows = slot_of(c.run) > slot_of(m.run_timeline);
                    }
                };
            });
            EXPECT_EQ(after, follows) << c.prefix;
            ASSERT_FALSE(values.empty()) << c.prefix;
            EXPECT_EQ(after ? c.twice : c.once, values.front()) << c.prefix << " " << after;
            EXPECT_EQ(after ? c.frames : c.frames + 1, values.size()) << c.prefix << " " << after;
        }
    }
}

// Effect 26's sprite of sequence 8 starts at shade 144 above its target 129 with a step of -1: each drawing
// moves it by -step away from the target, so it rises to 164 over its 20 frames, then fades by 8.
TEST(WmapLandEffects10To26, Effect26sNegativeShadeStepRaisesItsShadeTo164) {
    const std::vector<int16_t> shades = while_held<int16_t>(member("wmap_land_effect_26"), wmap_land_effect_26_run_sequence_8,
                                                            [] { return g_wmap_sprite_actors[6].shade; });
    std::vector<int16_t> steps;
    for (int k = 1; k <= 20; ++k) {
        steps.push_back(static_cast<int16_t>(144 + k));
    }
    for (int k = 1; k <= 16; ++k) {
        steps.push_back(static_cast<int16_t>(164 - 8 * k));
    }
    expect_steps(shades, steps);
    EXPECT_EQ(164, steps[19]);
}

}  // namespace
