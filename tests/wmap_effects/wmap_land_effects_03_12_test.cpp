// Land effects 03 to 12 on the harness's fixture cell, where their sub-sequences meet beyond what their frames
// files pin: particle systems that stop spawning but keep drawing, configurations of one parameter block
// that stay apart, a spawn interval of -2, lifetimes left to the block, a spray whose shade another sequence
// moves, and sprites that outlive the timeline's finish.
#include "game/src/overlays/wmap/effects/wmap_effect_primitives.h"
#include "generated/effects/wmap_effect_entry_points.h"
#include "tests/support/wmap_effect_harness.h"
#include "tests/wmap_effects/wmap_effect_member_list.h"
#include "tests/wmap_effects/wmap_effect_pools.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

extern uint8_t g_wmap_actor_motions[256][20];
extern int32_t *g_wmap_effect_params;
extern int32_t g_wmap_effect_wave_phase, g_wmap_effect_fade_c;

namespace {

using kesh::test::WmapEffectFrame;
using kesh::test::WmapEffectMember;
using kesh::test::WmapEffectPlay;
using kesh::test::WmapEffectTrace;

using wmap_effect_pools::births;
using wmap_effect_pools::live;
using wmap_effect_pools::motion_in;

const WmapEffectMember &member(const char *prefix) { return wmap_effect_required_member(prefix); }

// A word of the parameter block after each frame.
struct BlockWords {
    std::vector<int> words;
    std::vector<std::vector<int32_t>> frames;
    std::function<void(int)> recorder() {
        return [this](int) {
            std::vector<int32_t> now;
            for (int w : words) {
                now.push_back(g_wmap_effect_params[w]);
            }
            frames.push_back(now);
        };
    }
    int32_t at(int frame, size_t word) const { return frames[size_t(frame - 1)][word]; }
    // The first frame on which the word holds `value`, or 0.
    int first(size_t word, int32_t value) const {
        for (size_t i = 0; i < frames.size(); ++i) {
            if (frames[i][word] == value) {
                return static_cast<int>(i) + 1;
            }
        }
        return 0;
    }
};

// Effect 03's four systems of 50 run side by side in their own blocks; once one's configuration stops it
// spawning, it spawns nothing more but draws its particles in flight for the last 32 frames of its sequence.
TEST(WmapLandEffects, Effect03sSystemsStopSpawningButDrawTheirParticlesInFlight) {
    struct System {
        int element;
        int first_motion;
    };
    const System systems[] = {{0, 20}, {10, 70}, {20, 120}, {30, 170}};
    BlockWords block{{5, 15, 25, 35}, {}};
    WmapEffectPlay play;
    play.after_frame = block.recorder();
    const WmapEffectTrace trace = kesh::test::wmap_play_effect(member("wmap_land_effect_03"), play);
    const int first = kesh::test::wmap_effect_entry_frame(trace, 1);
    ASSERT_GT(first, 0);
    // From the timeline's frame 74 on, all four have particles alive at once.
    const WmapEffectFrame &together = trace.frames[size_t(first + 100 - 2)];
    for (const System &s : systems) {
        EXPECT_GT(live(together, s.first_motion, s.first_motion + 50), 0) << s.element;
    }
    for (size_t k = 0; k < std::size(systems); ++k) {
        const System &s = systems[k];
        const int stop = block.first(k, -1);
        ASSERT_GT(stop, 0) << s.element;
        const std::vector<int> born = births(trace, s.first_motion, s.first_motion + 50);
        ASSERT_FALSE(born.empty()) << s.element;
        EXPECT_LT(born.back(), stop) << s.element;
        EXPECT_GT(live(trace.frames[size_t(stop - 1)], s.first_motion, s.first_motion + 50), 0) << s.element;
        // Its sequence's last drawing is 31 frames after the stop; the others' words stay as they were.
        EXPECT_GT(live(trace.frames[size_t(stop + 30 - 1)], s.first_motion, s.first_motion + 50), 0) << s.element;
    }
}

// Effect 09's three systems keep their configurations apart in the one block (words 0, 30 and 10): ending
// one's spawning leaves the others spawning. Sequence 8's interval of -2 spawns on even frame counts only.
TEST(WmapLandEffects, Effect09sSystemsKeepTheirConfigurationsApart) {
    BlockWords block{{5, 35, 15}, {}};  // the spawn intervals of sequences 5, 8 and 9
    WmapEffectPlay play;
    play.after_frame = block.recorder();
    const WmapEffectTrace trace = kesh::test::wmap_play_effect(member("wmap_land_effect_09"), play);
    const int stop_8 = block.first(1, -1);
    const int stop_9 = block.first(2, -1);
    const int stop_5 = block.first(0, -1);
    ASSERT_GT(stop_8, 0);
    EXPECT_LT(stop_8, stop_9);
    EXPECT_LT(stop_9, stop_5);
    EXPECT_EQ(2, block.at(stop_8, 0));
    EXPECT_EQ(1, block.at(stop_8, 2));
    const std::vector<int> born_5 = births(trace, 200, 250);
    EXPECT_TRUE(std::any_of(born_5.begin(), born_5.end(), [&](int f) { return f > stop_9; }));

    // The harness's frame count is the frame's number.
    const std::vector<int> born_8 = births(trace, 20, 32);
    ASSERT_GE(born_8.size(), 3u);
    for (int f : born_8) {
        EXPECT_EQ(0, f % 2) << f;
        EXPECT_LT(f, stop_8);
    }
}

// Sequence 9 writes no lifetimes: its particles live as long as words 13 and 14 of the block say, whatever
// earlier use left there.
TEST(WmapLandEffects, Effect09sSequence9TakesItsLifetimesFromTheBlock) {
    for (const int32_t lifetime : {7, 12}) {
        WmapEffectPlay play;
        play.fill_params = [&](uint8_t *block, size_t bytes) {
            const int32_t words[2] = {lifetime, 0};  // lifetime_min and lifetime_range
            std::fill(block, block + bytes, uint8_t{0});
            std::memcpy(block + 13 * 4, words, sizeof words);
        };
        const WmapEffectTrace trace = kesh::test::wmap_play_effect(member("wmap_land_effect_09"), play);
        // A particle that dies is born again in the same frame, so the lifetimes it counts down tell.
        // The pools hold the harness's pattern until the sequence's start (timeline step 9) frees its motions.
        const int start = kesh::test::wmap_effect_entry_frame(trace, 9);
        ASSERT_GT(start, 0);
        int newborn = 0;
        for (size_t i = size_t(start - 1); i < trace.frames.size(); ++i) {
            const WmapEffectFrame &f = trace.frames[i];
            for (int m = 100; m < 120; ++m) {
                int16_t left = 0;
                const size_t at = m * sizeof g_wmap_actor_motions[0] + offsetof(WmapMotion, lifetime);
                std::memcpy(&left, f.motions.data() + at, sizeof left);
                if (motion_in(f, m).state != 0) {
                    EXPECT_TRUE(left >= 1 && left <= lifetime) << "motion " << m << " has " << left;
                    newborn += left == lifetime;
                }
            }
        }
        EXPECT_GE(newborn, 10) << lifetime;
    }
}

// Effect 07's spray takes its shade from the wave phase, which it sets to 127 and sequence 1 goes on moving by
// 8 a frame until it ends at the timeline's frame 192; from then on the phase stays as it was.
TEST(WmapLandEffects, Effect07sSprayShadeFollowsTheWaveOfSequence1) {
    std::vector<int32_t> phases;
    WmapEffectPlay play;
    play.after_frame = [&](int) { phases.push_back(g_wmap_effect_wave_phase); };
    const WmapEffectTrace trace = kesh::test::wmap_play_effect(member("wmap_land_effect_07"), play);
    const int first = kesh::test::wmap_effect_entry_frame(trace, 1);
    const int spray = kesh::test::wmap_effect_entry_frame(trace, 19);
    ASSERT_EQ(161, spray - first + 1);
    const auto at = [&](int timeline_frame) { return phases[size_t(first + timeline_frame - 2)]; };
    EXPECT_EQ(1, at(161) % 2) << "127 moved on by eights";
    for (int f = 162; f <= 192; ++f) {
        EXPECT_EQ((at(f - 1) + 8) & 255, at(f)) << f;
    }
    for (int f = 193; f <= 161 + 72 - 1; ++f) {
        EXPECT_EQ(at(192), at(f)) << f;
    }
}

// Effect 11's last sprite fades out after the timeline's finish, and its spinning pair ends its unbounded fall
// at a fade of 1.
TEST(WmapLandEffects, Effect11sSpriteOutlivesTheFinish) {
    std::vector<bool> sprite;
    WmapEffectPlay play;
    play.after_frame = [&](int) {
        sprite.push_back(kesh::test::wmap_effect_holds_slot(wmap_land_effect_11_run_sequence_9));
    };
    const WmapEffectTrace trace = kesh::test::wmap_play_effect(member("wmap_land_effect_11"), play);
    const int finish = kesh::test::wmap_effect_entry_frame(trace, 13);
    ASSERT_GT(finish, 0);
    EXPECT_TRUE(sprite[size_t(finish)]);
    const int end = static_cast<int>(std::find(sprite.begin() + finish, sprite.end(), false) - sprite.begin()) + 1;
    // It draws on frames 108 to 306 and takes its end step on 307, so its slot is free after frame 308; the
    // finish ran on 300.
    EXPECT_EQ(finish + 8, end);
    EXPECT_EQ(1, g_wmap_effect_fade_c);
}

// Effect 12's small system spawns only in its first 10 frames, then lets its particles live on.
TEST(WmapLandEffects, Effect12sSmallSystemSpawnsForItsFirstTenFrames) {
    const WmapEffectTrace trace = kesh::test::wmap_play_effect(member("wmap_land_effect_12"));
    const int first = kesh::test::wmap_effect_entry_frame(trace, 1);
    const int start = kesh::test::wmap_effect_entry_frame(trace, 7);
    ASSERT_EQ(96, start - first + 1);
    const std::vector<int> born = births(trace, 20, 25);
    ASSERT_FALSE(born.empty());
    for (int f : born) {
        EXPECT_GE(f, start);
        EXPECT_LT(f, start + 10);
    }
    EXPECT_GT(live(trace.frames[size_t(start + 10 + 20 - 1)], 20, 25), 0);
}

}  // namespace
