// The scene of map event 27 on the harness, beyond its frames file: it begins once the view has reached land
// 31's cell and leaves the map directly the frame after its finish; the orbiters wait, move in and fade on
// their own frames; an emitter with every record in use starts nothing; and an emitter record that other
// code overwrote keeps to the pools.
#include "game/src/overlays/wmap/effects/wmap_effect_engine.h"
#include "game/src/overlays/wmap/effects/wmap_effect_primitives.h"
#include "game/src/overlays/wmap/effects/wmap_inward_sprites.h"
#include "game/src/overlays/wmap/map/wmap_land_layout.h"
#include "game/src/overlays/wmap/render/wmap_sprite_render.h"
#include "game/src/overlays/wmap/wmap_main.h"
#include "generated/effects/wmap_effect_entry_points.h"
#include "src/core/arena.h"
#include "tests/support/wmap_effect_harness.h"
#include "tests/wmap_effects/wmap_effect_member_list.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

extern uint32_t g_wmap_effect35_timeline_step;
extern uint8_t g_wmap_actor_motions[256][20];

namespace {

using kesh::test::WmapEffectFrame;
using kesh::test::WmapEffectPlay;
using kesh::test::WmapEffectTrace;

constexpr int32_t kCell = 48;

// The run function of the member's machine: the timeline is 1, sub-sequence K is 1 + K.
WmapSequenceCallback run_of(uint32_t machine) { return wmap_effect35_member().machines[machine].run; }
constexpr uint32_t kSpriteB = kWmapFxTimeline + 4, kOrbiter1 = kWmapFxTimeline + 8, kEmitterA = kWmapFxTimeline + 15;

WmapMotion motion_in(const WmapEffectFrame &f, int i) {
    WmapMotion m;
    std::memcpy(&m, f.motions.data() + i * sizeof g_wmap_actor_motions[0], sizeof m);
    return m;
}
WmapSpriteActor actor_in(const WmapEffectFrame &f, int i) {
    WmapSpriteActor a;
    std::memcpy(static_cast<void *>(&a), f.actors.data() + i * sizeof a, sizeof a);
    return a;
}

const kesh::test::WmapEffectMember &member() { return wmap_effect_required_member("wmap_effect35"); }

TEST(WmapMapEvent27Scene, TheSceneBeginsAtLand31AndLeavesDirectlyTheFrameAfterItsFinish) {
    static int s_scene = 0, s_exit = 0;
    static bool s_scrolling_at_scene = true, s_sprite_b_at_finish = false;
    static std::vector<int32_t> s_view_at_scene;
    s_scene = s_exit = 0;
    s_view_at_scene.clear();
    WmapEffectPlay play;
    play.before_start = [] {
        for (auto &column : g_wmap_cells) {
            for (auto &cell : column) {
                cell.land_id = -1;
            }
        }
        g_wmap_cells[4][5].land_id = 31;
        g_wmap_view.x = g_wmap_view.y = 0;
        g_wmap_exit_frame = 0;
    };
    play.after_frame = [](int frame) {
        if (s_scene == 0 && g_wmap_effect35_timeline_step > 3) {
            s_scene = frame;
            s_scrolling_at_scene = g_wmap_view_scroll_mode == 2;
            s_view_at_scene = {g_wmap_view.x, g_wmap_view.y};
        }
        if (g_wmap_effect35_timeline_step == 38 && g_wmap_sequence_busy == 0 && s_exit == 0) {
            s_sprite_b_at_finish = s_sprite_b_at_finish || kesh::test::wmap_effect_holds_slot(run_of(kSpriteB));
        }
        if (s_exit == 0 && g_wmap_exit_frame != 0) {
            s_exit = frame;
        }
    };
    const WmapEffectTrace trace = kesh::test::wmap_play_effect(member(), play);
    const int finish = kesh::test::wmap_effect_entry_frame(trace, 37);
    ASSERT_NE(0, s_scene);
    // The view moves 4 units a frame on each axis from (0, 0): 192 units in y to centre cell (4, 5).
    EXPECT_GT(s_scene, 192 / 4);
    EXPECT_FALSE(s_scrolling_at_scene);
    EXPECT_EQ((std::vector<int32_t>{kCell * 4 - kCell, kCell * 5 - kCell}), s_view_at_scene);
    EXPECT_EQ(799, finish - s_scene + 1) << "the scene's frames, its first counted 1";
    EXPECT_TRUE(s_sprite_b_at_finish) << "sprite b is still drawn when the finish clears the busy flag";
    EXPECT_EQ(finish + 1, s_exit);
    EXPECT_EQ(WMAP_EXIT_DIRECT, g_wmap_exit_mode);
}

// An orbiter waits out its delay, moves in by 100 a frame while its radius is at least 1401, then fades,
// its sequence ending after 191 frames whatever the sprite does.
TEST(WmapMapEvent27Scene, EachOrbiterWaitsMovesInAndFadesOnItsOwnFrames) {
    struct Case {
        int index;  // its actor and motion
        int32_t delay, radius;
        int moves_from, fades_from;  // the orbiter's frames, its setup frame 1
    };
    static std::vector<int> s_held;
    s_held.clear();
    WmapEffectPlay play;
    play.after_frame = [](int) { s_held.push_back(kesh::test::wmap_effect_holds_slot(run_of(kOrbiter1))); };
    const WmapEffectTrace trace = kesh::test::wmap_play_effect(member(), play);
    for (const Case c : {Case{8, 90, 6500, 91, 142}, Case{9, 61, 10000, 62, 148}}) {
        // Frame 1 is the one whose drawing counted the delay down once.
        size_t first = 0;
        while (first < trace.frames.size() &&
               !(motion_in(trace.frames[first], c.index).lifetime == c.delay - 1 &&
                 motion_in(trace.frames[first], c.index).radius == c.radius)) {
            ++first;
        }
        ASSERT_LT(first + 200, trace.frames.size()) << c.index;
        const auto at = [&](int orbiter_frame) { return trace.frames[first + orbiter_frame - 1]; };
        EXPECT_EQ(c.radius, motion_in(at(c.moves_from - 1), c.index).radius) << c.index;
        EXPECT_EQ(c.radius - 100, motion_in(at(c.moves_from), c.index).radius) << c.index;
        EXPECT_EQ(128, actor_in(at(c.fades_from - 1), c.index).target_shade) << c.index;
        EXPECT_EQ(0, actor_in(at(c.fades_from), c.index).target_shade) << c.index;
        EXPECT_LT(motion_in(at(c.fades_from), c.index).radius, 1401) << c.index;
        if (c.index == 8) {
            // Drawn on frames 1 to 191, and the end step's frame holds the slot once more.
            EXPECT_TRUE(s_held[first + 191]) << "frame 192";
            EXPECT_FALSE(s_held[first + 192]) << "frame 193";
        }
    }
}

// Emitter a starts one particle a frame until its 30 records are all in use; then none starts until one of
// them has stopped, and nothing else changes.
TEST(WmapMapEvent27Scene, AnEmitterWithEveryRecordInUseStartsNoParticle) {
    static std::vector<int> s_live;
    static std::vector<bool> s_running;
    s_live.clear();
    s_running.clear();
    WmapEffectPlay play;
    play.after_frame = [](int) {
        int live = 0;
        for (int i = 20; i < 50; ++i) {
            int16_t state = 0;
            std::memcpy(&state, g_wmap_actor_motions[i], sizeof state);
            live += state != 0;
        }
        s_live.push_back(live);
        s_running.push_back(kesh::test::wmap_effect_holds_slot(run_of(kEmitterA)));
    };
    kesh::test::wmap_play_effect(member(), play);
    size_t start = 0;
    while (start < s_running.size() && !s_running[start]) {
        ++start;
    }
    ASSERT_LT(start + 60, s_live.size());
    for (int k = 0; k < 30; ++k) {
        EXPECT_EQ(k + 1, s_live[start + k]) << "emitter frame " << k + 1;
    }
    // A particle waits 2 frames and needs at least 54 to come in below radius 1401, then fades out.
    for (int k = 30; k < 56; ++k) {
        EXPECT_EQ(30, s_live[start + k]) << "emitter frame " << k + 1;
    }
}

// The emitters' records lie in the shared parameter block: written over while the scene plays, with any
// range, they read no record outside the pools and the scene ends on its frame.
TEST(WmapMapEvent27Scene, AnOverwrittenEmitterRecordKeepsToThePools) {
    const int expected = kesh::test::wmap_effect_entry_frame(kesh::test::wmap_play_effect(member()), 37);
    struct Range {
        int32_t first, end;
    };
    for (const Range r : {Range{-1000, 100000}, Range{250, 20}, Range{INT32_MIN, INT32_MAX}}) {
        static Range s_range;
        s_range = r;
        WmapEffectPlay play;
        play.after_frame = [](int) {
            if (kesh::test::wmap_effect_holds_slot(run_of(kEmitterA))) {
                auto *e = reinterpret_cast<WmapEffectEmitter *>(kesh_native_scratchpad);
                e[0].first = e[1].first = s_range.first;
                e[0].end = e[1].end = s_range.end;
                e[0].delay = e[1].delay = -1;
            }
        };
        const WmapEffectTrace trace = kesh::test::wmap_play_effect(member(), play);
        EXPECT_EQ(expected, kesh::test::wmap_effect_entry_frame(trace, 37)) << r.first << ".." << r.end;
        EXPECT_EQ(0, trace.frames.back().slots) << r.first << ".." << r.end;
    }
}

}  // namespace
