// Land effects 16, 17, 19, 21, 27, 30 and 32 on the harness's fixture cell, where their sub-sequences meet
// beyond what their frames files pin: systems and trails that stop spawning, a flash that outlives the
// finish, bounce points whose pads stay, a system started twice, models left loaded that later slots do not
// see, the spiral's copies, the stack's frame counter, the fan's copies, the flying model, and the bounce
// points and model-frame table from outside.
#include "game/src/overlays/wmap/effects/wmap_effect_primitives.h"
#include "game/src/overlays/wmap/wmap_main.h"
#include "generated/effects/wmap_effect_entry_points.h"
#include "tests/support/wmap_effect_harness.h"
#include "tests/wmap_effects/wmap_effect_member_list.h"
#include "tests/wmap_effects/wmap_effect_pools.h"
#include "tests/wmap_effects/wmap_effect_steps.h"
#include "tests/wmap_render/render_frame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <tuple>
#include <utility>
#include <vector>

extern uint8_t g_wmap_actor_motions[256][20];
extern uint8_t g_wmap_load_buffer[262144];
extern int32_t *g_wmap_effect_params;
extern int32_t g_wmap_effect_fade_b, g_wmap_effect_fade_c, g_wmap_effect_fade_d, g_wmap_effect_wave_phase;
extern int32_t g_wmap_particle_velocity_min, g_wmap_particle_velocity_range;
extern int32_t g_wmap_effect_sprite_position_a, g_wmap_land_effect_27_model_frames[6];
extern VECTOR g_wmap_effect_model_b_position;
extern uint32_t g_wmap_land_effect_19_timeline_step;

namespace {

using kesh::test::WmapEffectFrame;
using kesh::test::WmapEffectMember;
using kesh::test::WmapEffectPlay;
using kesh::test::WmapEffectTrace;

constexpr int32_t kPacketBudget = 32000;

using wmap_effect_pools::births;
using wmap_effect_pools::live;
using wmap_effect_pools::motion_in;
using wmap_effect_steps::expect_steps;
using wmap_effect_steps::Record;
using wmap_effect_steps::timeline_frame;
using wmap_effect_steps::park_until;
using wmap_effect_steps::slot_of;

const WmapEffectMember &member(const char *prefix) { return wmap_effect_required_member(prefix); }

// The frames (from 1) on which a particle of the range was born: a system respawns a record in the frame it
// dies, so a birth is a live record holding the whole lifetime it was given, which counts down from the next.
std::vector<int> newborns(const WmapEffectTrace &trace, int first, int end, int16_t lifetime) {
    std::vector<int> out;
    for (size_t i = 0; i < trace.frames.size(); ++i) {
        for (int m = first; m < end; ++m) {
            const WmapMotion now = motion_in(trace.frames[i], m);
            if (now.state != 0 && now.lifetime == lifetime &&
                (i == 0 || motion_in(trace.frames[i - 1], m).lifetime != lifetime)) {
                out.push_back(static_cast<int>(i) + 1);
                break;
            }
        }
    }
    return out;
}


// Effect 16's trails copy no more once their second phase begins (its frame 49 is the timeline's 97): the
// trail configuration's next slot stops moving and the copies die out. Its system spawns nothing after its
// 80th frame (the timeline's 238) while the particles alive run on.
TEST(WmapLandEffects, Effect16sTrailsAndSystemStopSpawningInTheirSecondPhase) {
    Record<int32_t> next_slot{[] { return g_wmap_effect_params[1]; }, {}};
    WmapEffectPlay play;
    play.after_frame = next_slot.recorder();
    const WmapEffectTrace trace = kesh::test::wmap_play_effect(member("wmap_land_effect_16"), play);
    // The stopping frame still moves the slot on, copying nothing; the timer then never comes round again.
    EXPECT_NE(next_slot.at(trace, 95), next_slot.at(trace, 96));
    for (int f = 98; f <= 112; ++f) {
        EXPECT_EQ(next_slot.at(trace, 97), next_slot.at(trace, f)) << f;
    }
    const int first = kesh::test::wmap_effect_entry_frame(trace, 1);
    EXPECT_GT(live(trace.frames[size_t(first + 96 - 2)], 20, 80), 4);
    EXPECT_LT(live(trace.frames[size_t(first + 112 - 2)], 20, 80), live(trace.frames[size_t(first + 96 - 2)], 20, 80));
    const std::vector<int> born = newborns(trace, 200, 240, 32);
    ASSERT_FALSE(born.empty());
    EXPECT_EQ(159, timeline_frame(trace, born.front()));
    EXPECT_EQ(159 + 78, timeline_frame(trace, born.back())) << "every second frame up to its 80th";
    EXPECT_GT(live(trace.frames[size_t(first + 159 + 90 - 2)], 200, 240), 0);
}

// Effect 16's turning model is drawn first at fade 0, climbs by 2 to 129 (not 128) and falls back to 1 over
// its last 64 frames, its image cycling through 8.
TEST(WmapLandEffects, Effect16sTurningModelClimbsTo129AndItsImageCycles) {
    Record<std::pair<int32_t, int32_t>> model{[] { return std::make_pair(g_wmap_effect_fade_c, g_wmap_particle_velocity_range); }, {}};
    WmapEffectPlay play;
    play.after_frame = model.recorder();
    const WmapEffectTrace trace = kesh::test::wmap_play_effect(member("wmap_land_effect_16"), play);
    // Sequence 8 draws on the timeline's frames 150 to 313.
    EXPECT_EQ(2, model.at(trace, 150).first);
    EXPECT_EQ(128, model.at(trace, 213).first);
    EXPECT_EQ(129, model.at(trace, 214).first);
    EXPECT_EQ(129, model.at(trace, 249).first);
    EXPECT_EQ(1, model.at(trace, 313).first);
    for (int f = 150; f <= 313; ++f) {
        EXPECT_EQ((f - 150 + 1) % 8, model.at(trace, f).second) << f;
    }
}

// Effect 17's bounce points keep whatever their pad words held, and its box is the point after them;
// its long flash, started on the timeline's frame 85, has faded out after its first 128 frames and holds its
// slot past the finish, to the end of its 256.
TEST(WmapLandEffects, Effect17sBouncePadsStayAndItsFlashOutlivesTheFinish) {
    auto *points = reinterpret_cast<WmapMovingPoint *>(g_wmap_load_buffer + 0x8000);
    std::vector<int32_t> flash_fade;
    std::vector<bool> flash_held;
    WmapEffectPlay play;
    play.before_start = [&] {
        for (int i = 100; i <= 124; ++i) {
            points[i].position.pad = points[i].velocity.pad = static_cast<int16_t>(0x5A00 + i);
        }
    };
    play.after_frame = [&](int) {
        flash_held.push_back(kesh::test::wmap_effect_holds_slot(wmap_land_effect_17_run_sequence_4));
        flash_fade.push_back(g_wmap_effect_fade_b);
    };
    const WmapEffectTrace trace = kesh::test::wmap_play_effect(member("wmap_land_effect_17"), play);
    for (int i = 100; i <= 124; ++i) {
        EXPECT_EQ(0x5A00 + i, points[i].position.pad) << i;
        EXPECT_EQ(0x5A00 + i, points[i].velocity.pad) << i;
    }
    EXPECT_EQ((std::vector<int>{-100, -100, -150, 300, 300, 300}),
              (std::vector<int>{points[124].position.vx, points[124].position.vy, points[124].position.vz,
                                points[124].velocity.vx, points[124].velocity.vy, points[124].velocity.vz}));
    // Its first step runs in the frame of its start or the next, by the slot it got.
    const auto held_from = std::find(flash_held.begin(), flash_held.end(), true) - flash_held.begin();
    const auto held_to = std::find(flash_held.begin() + held_from, flash_held.end(), false) - flash_held.begin();
    EXPECT_GE(held_to - held_from, 257);
    EXPECT_GT(timeline_frame(trace, static_cast<int>(held_to)), 333) << "it ends after the finish";
    const auto drawn_after = std::count_if(flash_fade.begin() + held_from, flash_fade.begin() + held_to,
                                           [](int32_t fade) { return fade > 0; });
    EXPECT_EQ(127, drawn_after) << "128 drawings, the last leaving it at 0";
}

// Effect 19 starts its system twice: the second start, on the timeline's frame 315 after the first run has
// ended, writes the configuration again and spawns again.
TEST(WmapLandEffects, Effect19sSecondStartOfItsSystemResetsIt) {
    Record<int32_t> interval{[] { return g_wmap_effect_params[5]; }, {}};  // element 0's spawn interval
    WmapEffectPlay play;
    play.after_frame = interval.recorder();
    const WmapEffectTrace trace = kesh::test::wmap_play_effect(member("wmap_land_effect_19"), play);
    EXPECT_EQ(2, interval.at(trace, 209));
    EXPECT_EQ(-1, interval.at(trace, 233));
    EXPECT_EQ(-1, interval.at(trace, 314));
    EXPECT_EQ(2, interval.at(trace, 315));
    EXPECT_EQ(-1, interval.at(trace, 339));
    std::vector<int> runs(2);
    for (const int f : births(trace, 20, 32)) {
        const int t = timeline_frame(trace, f);
        EXPECT_TRUE((t >= 209 && t <= 233) || (t >= 315 && t <= 339)) << t;
        ++runs[t >= 315];
    }
    // Each run spawns every second frame for 24 frames (one more or less by the parity its slot gives).
    EXPECT_GE(runs[0], 11);
    EXPECT_GE(runs[1], 11);
}

// What the frame draws, one primitive's code, place, size, texture page, palette and colour each, in sorted
// order: the picture without the order of the slots that drew it. A texture-page switch lies right of the
// screen and leaves its colour unwritten, so only its page counts.
using Picture = std::vector<std::tuple<uint8_t, int32_t, int32_t, int32_t, int32_t, uint16_t, uint16_t, uint32_t>>;
Picture picture() {
    constexpr int32_t kScreenWidth = 320;
    Picture out;
    for (const kesh::test::DrawnPrimitive &p : wmap_render_test::drawn()) {
        const uint32_t colour = p.x >= kScreenWidth ? 0 : uint32_t(p.r) << 16 | uint32_t(p.g) << 8 | p.b;
        out.emplace_back(p.code, p.x, p.y, p.w, p.h, p.texture_page, p.palette, colour);
    }
    std::sort(out.begin(), out.end());
    return out;
}

// Effect 19's turning models (sequences 5 and 6) leave their model transform loaded. The falling sprites of
// sequence 10 draw the same picture whether their slot comes after those models or, with a slot parked
// until just before their start, before them: the engine makes the effect camera current for each machine.
TEST(WmapLandEffects, Effect19sModelsLeftLoadedDoNotMoveLaterSlots) {
    struct Run {
        std::vector<Picture> pictures;  // by timeline frame, from 89
        int sequence_10 = -1, sequence_5 = -1;
    };
    const auto run = [](bool parked) {
        Run r;
        bool started = false;
        int first = 0;
        WmapEffectPlay play;
        play.after_frame = [&](int frame) {
            if (first == 0 && g_wmap_land_effect_19_timeline_step >= 2) {
                first = frame;
                if (parked) {
                    // Taken after sequence 7's slot; free again on the timeline's frame 88.
                    started = park_until(frame + 87);
                }
            }
            const int t = first == 0 ? 0 : frame - first + 1;
            if (t == 100) {
                r.sequence_10 = slot_of(wmap_land_effect_19_run_sequence_10);
                r.sequence_5 = slot_of(wmap_land_effect_19_run_sequence_5);
            }
            if (t >= 89 && t <= 157) {
                r.pictures.push_back(picture());
            }
        };
        kesh::test::wmap_play_effect(member("wmap_land_effect_19"), play);
        EXPECT_EQ(parked, started);
        return r;
    };
    const Run plain = run(false), parked = run(true);
    ASSERT_GT(plain.sequence_10, plain.sequence_5);
    ASSERT_LT(parked.sequence_10, parked.sequence_5);
    ASSERT_EQ(plain.pictures.size(), parked.pictures.size());
    for (size_t i = 0; i < plain.pictures.size(); ++i) {
        EXPECT_FALSE(plain.pictures[i].empty());
        EXPECT_EQ(plain.pictures[i], parked.pictures[i]) << "timeline frame " << 89 + i;
    }
}

// Effect 21's spiral copies its head on its second frame and every second frame after, 56 copies in the 112
// frames of its first phase (the copy count it borrows), and draws all but the newest: none until it has
// two. Sprites 1 and 6, drawn at sprite position a, follow the head meanwhile.
TEST(WmapLandEffects, Effect21sSpiralLeavesACopyEverySecondFrame) {
    struct Spiral {
        int32_t copies, position_a, head;
        bool drawn;  // a copy was drawn in the spiral's entry 10
    };
    Record<Spiral> spiral{[] {
        const auto &head = *reinterpret_cast<const WmapTrailMotion *>(g_wmap_actor_motions[60]);
        const std::vector<wmap_render_test::Linked> l = wmap_render_test::linked();
        const bool drawn = std::any_of(l.begin(), l.end(), [](const auto &p) { return p.entry == 10; });
        return Spiral{g_wmap_particle_velocity_min, g_wmap_effect_sprite_position_a, head.screen_position, drawn};
    }, {}};
    WmapEffectPlay play;
    play.after_frame = spiral.recorder();
    const WmapEffectTrace trace = kesh::test::wmap_play_effect(member("wmap_land_effect_21"), play);
    // Sequence 5 starts on the timeline's frame 125; its first phase runs 112 frames from then or the next.
    const int from = spiral.at(trace, 125).copies == 0 && spiral.at(trace, 126).copies == 1 ? 125 : 126;
    for (int k = 0; k < 112; ++k) {
        const Spiral &s = spiral.at(trace, from + k);
        EXPECT_EQ((k + 1) / 2, s.copies) << k;
        EXPECT_EQ(s.copies >= 2, s.drawn) << k;
        EXPECT_EQ(s.head, s.position_a) << k;
    }
    EXPECT_EQ(56, spiral.at(trace, from + 200).copies);
    EXPECT_NE(spiral.at(trace, from).position_a, spiral.at(trace, from + 111).position_a);
}

// Effects 19 and 21 at their busiest: the falling groups with the most sprites in flight (three groups at
// once from the timeline's frame 192), and the spiral's trail with all 55 of its drawn copies, spend less
// than the frame's packet budget.
TEST(WmapLandEffects, Effects19And21StayInTheBudgetAtTheirPeaks) {
    struct Case {
        const char *prefix;
        int from, to;    // the timeline frames searched
        int first, end;  // the records counted
        int at_least;    // live at the peak
    };
    for (const Case c : {Case{"wmap_land_effect_19", 192, 255, 80, 230, 90}, Case{"wmap_land_effect_21", 240, 290, 61, 116, 55}}) {
        const WmapEffectTrace trace = kesh::test::wmap_play_effect(member(c.prefix));
        const int first = kesh::test::wmap_effect_entry_frame(trace, 1);
        int peak = c.from;
        for (int f = c.from; f <= c.to; ++f) {
            const size_t i = size_t(first + f - 2);
            if (live(trace.frames[i], c.first, c.end) > live(trace.frames[size_t(first + peak - 2)], c.first, c.end)) {
                peak = f;
            }
        }
        const WmapEffectFrame &at = trace.frames[size_t(first + peak - 2)];
        EXPECT_GE(live(at, c.first, c.end), c.at_least) << c.prefix;
        EXPECT_LE(at.packet_bytes, kPacketBudget) << c.prefix;
        EXPECT_GT(at.packet_bytes, 0) << c.prefix;
    }
}

// Effect 27's stack counts 0 to 5 through the model-frame table across both its phases; its fade is 129
// from its 65th frame until the second phase and 1 after it.
TEST(WmapLandEffects, Effect27sStackCountsThroughItsFramesAndPeaksAt129) {
    Record<std::pair<int32_t, int32_t>> stack{[] { return std::make_pair(g_wmap_effect_fade_c, g_wmap_particle_velocity_min); }, {}};
    WmapEffectPlay play;
    play.after_frame = stack.recorder();
    const WmapEffectTrace trace = kesh::test::wmap_play_effect(member("wmap_land_effect_27"), play);
    // Sequence 5 draws on the timeline's frames 59 to 186.
    for (int f = 59; f <= 186; ++f) {
        EXPECT_EQ((f - 59 + 1) % 6, stack.at(trace, f).second) << f;
    }
    EXPECT_EQ(127, stack.at(trace, 59 + 62).first);
    EXPECT_EQ(129, stack.at(trace, 59 + 63).first) << "after its 64th drawing, so drawn at 129 from its 65th";
    EXPECT_EQ(129, stack.at(trace, 59 + 95).first);
    EXPECT_EQ(1, stack.at(trace, 186).first);
}

// Effect 30's first fan: on even frames each leader is copied into the next of its four records, where the
// copy keeps the leader's lifetime and radius of that frame and only fades; a record is written again eight
// frames later.
TEST(WmapLandEffects, Effect30sFanCopiesStayWhereTheirLeaderWas) {
    const WmapEffectTrace trace = kesh::test::wmap_play_effect(member("wmap_land_effect_30"));
    const int first = kesh::test::wmap_effect_entry_frame(trace, 1);
    std::vector<int> written;  // the timeline frames on which record 121 took a new copy
    for (int f = 62; f <= 121; ++f) {
        const WmapEffectFrame &now = trace.frames[size_t(first + f - 2)];
        const WmapEffectFrame &before = trace.frames[size_t(first + f - 3)];
        const WmapMotion copy = motion_in(now, 121), was = motion_in(before, 121);
        if (copy.state != 0 && (was.state == 0 || was.radius != copy.radius)) {
            written.push_back(f);
            EXPECT_EQ(motion_in(now, 120).radius, copy.radius) << f;
            EXPECT_EQ(motion_in(now, 120).lifetime, copy.lifetime) << f;
        } else if (copy.state != 0) {
            EXPECT_EQ(was.lifetime, copy.lifetime) << f;
        }
    }
    ASSERT_GE(written.size(), 6u);
    for (size_t i = 1; i < written.size(); ++i) {
        EXPECT_EQ(8, written[i] - written[i - 1]) << i;
    }
}

// Effect 32's flying model is first drawn at depth 43000, reaches its stop of 8000 on its 19th frame and is
// drawn on its first 22 frames only (fade 128 down by 6 to 2, then 0). Its stream's last phase draws all 16
// frames at the wave phase 127 down to 7 and leaves it at 0.
TEST(WmapLandEffects, Effect32sFlyingModelAndStreamFadeOnTheirFrames) {
    std::vector<std::pair<int32_t, int32_t>> model;  // depth and fade, while sequence 7 holds its slot
    std::vector<int32_t> wave;                       // while sequence 2 does
    WmapEffectPlay play;
    play.after_frame = [&](int) {
        if (kesh::test::wmap_effect_holds_slot(wmap_land_effect_32_run_sequence_7)) {
            model.emplace_back(g_wmap_effect_model_b_position.vz, g_wmap_effect_fade_d);
        }
        if (kesh::test::wmap_effect_holds_slot(wmap_land_effect_32_run_sequence_2)) {
            wave.push_back(g_wmap_effect_wave_phase);
        }
    };
    kesh::test::wmap_play_effect(member("wmap_land_effect_32"), play);
    std::vector<std::pair<int32_t, int32_t>> model_steps;
    for (int n = 1; n <= 40; ++n) {
        model_steps.emplace_back(std::max(45000 - 2000 * n, 8000), std::max(128 - 6 * n, 0));
    }
    EXPECT_EQ(43000, model_steps[0].first);
    EXPECT_EQ(8000, model_steps[18].first);
    EXPECT_EQ(2, model_steps[20].second);
    EXPECT_EQ(0, model_steps[21].second);
    expect_steps(model, model_steps);
    std::vector<int32_t> wave_steps(40, 127);
    for (int n = 1; n <= 16; ++n) {
        wave_steps.push_back(std::max(127 - 8 * n, 0));
    }
    expect_steps(wave, wave_steps);
}

// 17's bounce points and 27's model-frame table come from the load buffer and the overlay image: random
// values there leave the timeline on its frames and every machine ending, within the packet budget.
TEST(WmapLandEffects, RandomBouncePointsAndModelFramesPlayThrough) {
    for (const uint32_t seed : {3u, 17u}) {
        std::mt19937 bytes(seed);
        WmapEffectPlay play;
        play.before_start = [&] {
            std::generate(g_wmap_load_buffer + 0x8000, g_wmap_load_buffer + 0x8000 + 125 * 16,
                          [&] { return static_cast<uint8_t>(bytes()); });
            std::generate(std::begin(g_wmap_land_effect_27_model_frames), std::end(g_wmap_land_effect_27_model_frames),
                          [&] { return static_cast<int32_t>(bytes()); });
        };
        for (const char *prefix : {"wmap_land_effect_17", "wmap_land_effect_27"}) {
            const WmapEffectMember &m = member(prefix);
            const WmapEffectTrace trace = kesh::test::wmap_play_effect(m, play);
            ASSERT_FALSE(trace.frames.empty()) << prefix;
            EXPECT_NE(0, kesh::test::wmap_effect_entry_frame(trace, m.timeline_length - 1)) << prefix;
            EXPECT_EQ(0, trace.frames.back().slots) << prefix;
            for (const WmapEffectFrame &f : trace.frames) {
                EXPECT_LE(f.packet_bytes, kPacketBudget) << prefix;
            }
        }
    }
    std::fill(std::begin(g_wmap_land_effect_27_model_frames), std::end(g_wmap_land_effect_27_model_frames), 0);
}

}  // namespace
