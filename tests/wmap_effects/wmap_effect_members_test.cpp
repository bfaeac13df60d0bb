// Every member with a data file and an expected-frames file, played from its top level on a fixture cell:
// its timeline on the frames the file lists, within the slots, its pool ranges and the packet budget, the
// same trace for the same seed, and any parameter block. Then land effect 02's own edges.
#include "game/src/overlays/wmap/map/wmap_land_layout.h"
#include "game/src/overlays/wmap/render/wmap_sprite_render.h"
#include "game/src/overlays/wmap/render/wmap_view_effects.h"
#include "game/src/overlays/wmap/wmap_main.h"
#include "generated/effects/wmap_effect_entry_points.h"
#include "tests/support/wmap_effect_harness.h"
#include "tests/wmap_effects/wmap_effect_member_list.h"
#include "tests/wmap_render/render_frame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <optional>
#include <ostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

extern uint8_t g_wmap_actor_motions[256][20];
extern WmapSequenceStep g_wmap_land_effect_02_steps[6];
extern uint32_t g_wmap_land_effect_02_step;
extern int32_t g_wmap_overlay_fade_level, g_wmap_selected_artifact;

namespace kesh::test {
void PrintTo(const WmapEffectMember &member, std::ostream *out) { *out << member.prefix; }
}  // namespace kesh::test

using kesh::test::WmapEffectFrame;
using kesh::test::WmapEffectMember;
using kesh::test::WmapEffectPlay;
using kesh::test::WmapEffectTrace;

namespace {

constexpr int32_t kPacketBudget = 32000;
constexpr int kVehicleActor = 0;

// What a member's frames file expects, in the timeline's frames (1 for its first step).
struct Expected {
    std::vector<std::pair<uint32_t, int>> steps;  // entry, frame
    int finish = 0;
    int end = 0;
    std::optional<int32_t> cell;  // none: the member writes no cell
    std::optional<int> recorded;  // the frame a timeline step records the cell on; none: the finish does
    int top_end = 0;              // 0: not checked
};

Expected read_frames(const std::string &prefix) {
    std::ifstream in(std::string(KESH_WMAP_FRAMES_DIR) + "/" + prefix + ".frames");
    Expected e;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line.substr(0, line.find('#')));
        std::string fact, value;
        if (!(words >> fact)) {
            continue;
        }
        if (fact == "step") {
            uint32_t entry = 0;
            int frame = 0;
            words >> entry >> frame;
            e.steps.emplace_back(entry, frame);
        } else if (fact == "finish") {
            words >> e.finish;
        } else if (fact == "end") {
            words >> e.end;
        } else if (fact == "top_end") {
            words >> e.top_end;
        } else if (fact == "recorded") {
            int frame = 0;
            words >> frame;
            e.recorded = frame;
        } else if (fact == "cell" && words >> value && value != "none") {
            e.cell = static_cast<int32_t>(std::stol(value, nullptr, 0));
        }
    }
    return e;
}

// The pool records a member's data file declares it writes: "ranges actors ..." (actors and animation
// slots) and "ranges motions ...".
struct Ranges {
    std::vector<bool> actors = std::vector<bool>(256), motions = std::vector<bool>(256);
};

// The member's data file: the one whose member line names it.
std::string data_file_of(const std::string &prefix) {
    for (const auto &entry : std::filesystem::directory_iterator(KESH_WMAP_FX_DIR)) {
        std::ifstream in(entry.path());
        std::string line;
        while (entry.path().extension() == ".fx" && std::getline(in, line)) {
            std::istringstream words(line.substr(0, line.find('#')));
            std::string head, name;
            if (words >> head >> name && head == "member" && name == prefix) {
                return entry.path().string();
            }
        }
    }
    return {};
}

Ranges read_ranges(const std::string &prefix) {
    std::ifstream in(data_file_of(prefix));
    Ranges r;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line.substr(0, line.find('#')));
        std::string head, pool, range;
        if (!(words >> head >> pool) || head != "ranges") {
            continue;
        }
        std::vector<bool> &marks = pool == "actors" ? r.actors : r.motions;
        while (words >> range) {
            const size_t dash = range.find('-');
            const int first = std::stoi(range.substr(0, dash));
            const int last = dash == std::string::npos ? first : std::stoi(range.substr(dash + 1));
            for (int i = std::max(first, 0); i <= std::min(last, 255); ++i) {
                marks[i] = true;
            }
        }
    }
    return r;
}

// Records of `stride` bytes that changed from `before` to `after` although `allowed` does not hold them.
std::vector<int> stray_writes(const kesh::test::Bytes &before, const kesh::test::Bytes &after, size_t stride,
                              const std::vector<bool> &allowed) {
    std::vector<int> out;
    for (size_t i = 0; i < allowed.size(); ++i) {
        if (!allowed[i] && !std::equal(before.begin() + i * stride, before.begin() + (i + 1) * stride,
                                       after.begin() + i * stride)) {
            out.push_back(static_cast<int>(i));
        }
    }
    return out;
}

// The timeline's frames of a trace: the frame of its first step is 1.
struct Timeline {
    const WmapEffectTrace &trace;
    int first;
    int frame(uint32_t entry) const {
        const int f = kesh::test::wmap_effect_entry_frame(trace, entry);
        return f == 0 ? 0 : f - first + 1;
    }
    int end(bool WmapEffectFrame::*held) const {
        const int f = kesh::test::wmap_effect_end_frame(trace, held);
        return f == 0 ? 0 : f - first + 1;
    }
    // The frame from which the focused cell holds `land` to the end, or 0.
    int holds_from(int32_t land) const {
        size_t i = trace.frames.size();
        while (i > 0 && trace.frames[i - 1].cell == land) {
            --i;
        }
        return i == trace.frames.size() ? 0 : static_cast<int>(i) + 1 - first + 1;
    }
};

Timeline timeline_of(const WmapEffectTrace &trace) { return {trace, kesh::test::wmap_effect_entry_frame(trace, 1)}; }

class WmapEffectMembers : public testing::TestWithParam<WmapEffectMember> {};

TEST_P(WmapEffectMembers, PlaysOnTheFramesItsFileLists) {
    const WmapEffectMember &m = GetParam();
    const Expected expected = read_frames(m.prefix);
    const WmapEffectTrace trace = kesh::test::wmap_play_effect(m);
    const Timeline t = timeline_of(trace);
    ASSERT_NE(0, t.first) << "the timeline never ran";
    for (const auto &[entry, frame] : expected.steps) {
        EXPECT_EQ(frame, t.frame(entry)) << "timeline entry " << entry;
    }
    EXPECT_EQ(expected.finish, t.frame(m.timeline_length - 1));
    EXPECT_EQ(expected.end, t.end(&WmapEffectFrame::timeline));
    if (expected.top_end != 0) {
        EXPECT_EQ(expected.top_end, t.end(&WmapEffectFrame::top_level));
    }
    ASSERT_FALSE(trace.frames.empty());
    EXPECT_EQ(0, trace.frames.back().slots) << "every machine has ended";
    EXPECT_EQ(expected.cell.value_or(0), trace.frames.back().cell);
    if (expected.cell) {
        EXPECT_EQ(expected.recorded.value_or(expected.finish), t.holds_from(*expected.cell)) << "the cell's land";
    }
}

TEST_P(WmapEffectMembers, StaysInItsSlotsRangesAndPacketBudget) {
    const WmapEffectMember &m = GetParam();
    Ranges ranges = read_ranges(m.prefix);
    ranges.actors[kVehicleActor] = true;  // the land focus fades the vehicle out
    // A scene that hands the map back (the land tour) resets every actor's shade step and every motion
    // with it: the frame that does so is the map's own, not the member's (the map's reset clears the artifact).
    static int s_handed_back = 0;
    s_handed_back = 0;
    WmapEffectPlay play;
    play.after_frame = [](int frame) {
        s_handed_back = s_handed_back == 0 && g_wmap_selected_artifact == -1 ? frame : s_handed_back;
    };
    const WmapEffectTrace trace = kesh::test::wmap_play_effect(m, play);
    const kesh::test::Bytes *actors = &trace.actors, *animations = &trace.animations, *motions = &trace.motions;
    for (size_t i = 0; i < trace.frames.size(); ++i) {
        const WmapEffectFrame &f = trace.frames[i];
        const int frame = static_cast<int>(i) + 1;
        EXPECT_LE(f.slots, kWmapSequenceSlots) << "frame " << frame;
        EXPECT_LE(f.packet_bytes, kPacketBudget) << "frame " << frame;
        if (frame == s_handed_back) {
            actors = &f.actors, animations = &f.animations, motions = &f.motions;
            continue;
        }
        EXPECT_EQ(std::vector<int>{}, stray_writes(*actors, f.actors, sizeof(WmapSpriteActor), ranges.actors))
            << "actors, frame " << frame;
        EXPECT_EQ(std::vector<int>{}, stray_writes(*animations, f.animations, sizeof(WmapAnimationSlot), ranges.actors))
            << "animation slots, frame " << frame;
        EXPECT_EQ(std::vector<int>{}, stray_writes(*motions, f.motions, sizeof g_wmap_actor_motions[0], ranges.motions))
            << "motions, frame " << frame;
        actors = &f.actors, animations = &f.animations, motions = &f.motions;
    }
}

TEST_P(WmapEffectMembers, OneSeedGivesOneTrace) {
    const WmapEffectMember &m = GetParam();
    WmapEffectPlay play;
    play.seed = 12345;
    const WmapEffectTrace a = kesh::test::wmap_play_effect(m, play);
    const WmapEffectTrace b = kesh::test::wmap_play_effect(m, play);
    ASSERT_EQ(a.frames.size(), b.frames.size());
    for (size_t i = 0; i < a.frames.size(); ++i) {
        const WmapEffectFrame &x = a.frames[i], &y = b.frames[i];
        EXPECT_TRUE(x.entries == y.entries && x.slots == y.slots && x.packet_bytes == y.packet_bytes &&
                    x.cell == y.cell && x.actors == y.actors && x.animations == y.animations &&
                    x.motions == y.motions)
            << "frame " << i + 1;
    }
}

// The parameter block is shared scratch memory that other code leaves as it likes: whatever it holds, the
// member plays through on its frames (the sanitizer build checks the arithmetic).
TEST_P(WmapEffectMembers, AnyParameterBlockPlaysThrough) {
    const WmapEffectMember &m = GetParam();
    const Expected expected = read_frames(m.prefix);
    struct Fill {
        const char *name;
        std::function<void(uint8_t *, size_t)> fill;
    };
    const Fill fills[] = {
        {"zeros", [](uint8_t *p, size_t n) { std::fill(p, p + n, uint8_t{0x00}); }},
        {"ones", [](uint8_t *p, size_t n) { std::fill(p, p + n, uint8_t{0xFF}); }},
        {"random", [](uint8_t *p, size_t n) {
             std::mt19937 bytes(61);
             std::generate(p, p + n, [&] { return static_cast<uint8_t>(bytes()); });
         }},
    };
    for (const Fill &f : fills) {
        WmapEffectPlay play;
        play.fill_params = f.fill;
        const WmapEffectTrace trace = kesh::test::wmap_play_effect(m, play);
        const Timeline t = timeline_of(trace);
        EXPECT_EQ(expected.finish, t.frame(m.timeline_length - 1)) << f.name;
        EXPECT_EQ(expected.end, t.end(&WmapEffectFrame::timeline)) << f.name;
        ASSERT_FALSE(trace.frames.empty()) << f.name;
        EXPECT_EQ(0, trace.frames.back().slots) << f.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Built, WmapEffectMembers, testing::ValuesIn(wmap_effect_members_with_frames()),
                         [](const testing::TestParamInfo<WmapEffectMember> &info) { return info.param.prefix; });

// --- Land effect 02.

const WmapEffectMember &land_effect_02() {
    const WmapEffectMember *m = wmap_effect_member("wmap_land_effect_02");
    EXPECT_NE(nullptr, m);
    return *m;
}

// Sequence 1 is started last, after sequence 6 in the same step, and draws its sprite (entry 30 of the
// ordering table, which nothing else of the member uses) on every frame up to the timeline's end.
TEST(WmapLandEffect02, TheLastSpriteStillDrawsAfterTheFinish) {
    std::vector<int> drawn;
    WmapEffectPlay play;
    play.after_frame = [&](int frame) {
        const std::vector<wmap_render_test::Linked> linked = wmap_render_test::linked();
        if (kesh::test::wmap_effect_holds_slot(wmap_land_effect_02_run_sequence_1) &&
            std::any_of(linked.begin(), linked.end(), [](const auto &l) { return l.entry == 30; })) {
            drawn.push_back(frame);
        }
    };
    const WmapEffectTrace trace = kesh::test::wmap_play_effect(land_effect_02(), play);
    const Timeline t = timeline_of(trace);
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(141, drawn.front() - t.first + 1);
    EXPECT_EQ(270, drawn.back() - t.first + 1);
    EXPECT_EQ(130u, drawn.size());
    EXPECT_GT(drawn.back() - t.first + 1, t.frame(11));
}

struct Pools {
    const WmapEffectFrame &f;
    WmapSpriteActor actor(int i) const {
        WmapSpriteActor a;
        std::memcpy(static_cast<void *>(&a), f.actors.data() + i * sizeof a, sizeof a);
        return a;
    }
    int16_t state(int i) const {
        int16_t s = 0;
        std::memcpy(&s, f.motions.data() + i * sizeof g_wmap_actor_motions[0], sizeof s);
        return s;
    }
};

// Every second frame each head leaves a copy of itself in the next of the 14 records behind it: the copy
// takes the head's shade, fades 8 a frame, is retired at 4 or less, and its record is used again 28 frames
// after it was first.
TEST(WmapLandEffect02, TheSpiralsTrailCopiesFadeRetireAndComeBack) {
    const WmapEffectTrace trace = kesh::test::wmap_play_effect(land_effect_02());
    const std::vector<WmapEffectFrame> &frames = trace.frames;
    struct Case {
        int head;
        int copy;  // the record of its first copy
    };
    for (const Case c : {Case{20, 21}, Case{35, 36}, Case{50, 51}, Case{65, 66}}) {
        // The pools start with a pattern: the sequence's setup frees the trail records first.
        size_t made = 0;
        while (made < frames.size() && Pools{frames[made]}.state(c.copy) != 0) {
            ++made;
        }
        while (made < frames.size() && Pools{frames[made]}.state(c.copy) == 0) {
            ++made;
        }
        ASSERT_LT(made + 28, frames.size()) << c.head;
        const Pools at{frames[made]};
        // Both were drawn once since the copy: the head 2 lower, the copy 8.
        EXPECT_EQ(at.actor(c.head).shade - 6, at.actor(c.copy).shade) << c.head;
        EXPECT_EQ(1, at.actor(c.copy).target_shade) << c.head;
        EXPECT_EQ(8, at.actor(c.copy).shade_step) << c.head;
        size_t retired = made + 1;
        for (; retired < frames.size() && Pools{frames[retired]}.state(c.copy) != 0; ++retired) {
            const int16_t was = Pools{frames[retired - 1]}.actor(c.copy).shade;
            EXPECT_EQ(std::max(was - 8, 0), Pools{frames[retired]}.actor(c.copy).shade) << c.head;
            EXPECT_GT(Pools{frames[retired]}.actor(c.copy).shade, 4) << c.head;
        }
        ASSERT_LT(retired, frames.size());
        EXPECT_LE(Pools{frames[retired]}.actor(c.copy).shade, 4) << c.head;
        size_t again = retired;
        while (again < frames.size() && Pools{frames[again]}.state(c.copy) == 0) {
            ++again;
        }
        EXPECT_EQ(made + 28, again) << c.head;
    }
}

// Entries 3 and 5 of the top level are passed over: the second wait starts the timeline and the fourth
// adds 2, so the counter ends one past the table.
TEST(WmapLandEffect02, TheTopLevelPassesOverEntries3And5) {
    static int s_passed_over_ran = 0;
    WmapEffectPlay play;
    play.before_start = [] {
        s_passed_over_ran = 0;
        g_wmap_land_effect_02_steps[3] = g_wmap_land_effect_02_steps[5] = [] { ++s_passed_over_ran; };
    };
    kesh::test::wmap_play_effect(land_effect_02(), play);
    EXPECT_EQ(0, s_passed_over_ran);
    EXPECT_EQ(6u, g_wmap_land_effect_02_step);
}

// The map-event scenes scroll the view to their land's cell, start the timeline only once the scroll is
// over, and ask for the map's exit in their own mode only after the finish.
TEST(WmapLandEvents, ScenesWaitForTheScrollAndLeaveInTheirModeAfterTheFinish) {
    struct Case {
        const char *prefix;
        int32_t land;
        int32_t exit_mode;
    };
    const Case cases[] = {{"wmap_land_event_00_a", 0, WMAP_EXIT_DIRECT},
                          {"wmap_land_event_00_b", 0, WMAP_EXIT_DIRECT},
                          {"wmap_land_event_17", 17, WMAP_EXIT_FADE_OVERLAY}};
    for (const Case &c : cases) {
        const WmapEffectMember &m = wmap_effect_required_member(c.prefix);
        static int32_t s_land = 0;
        static int s_scrolling_at_start = 0, s_exit_at = 0;
        s_land = c.land;
        s_scrolling_at_start = s_exit_at = 0;
        static uint32_t *s_timeline = nullptr;
        s_timeline = m.timeline_step;
        WmapEffectPlay play;
        play.before_start = [] {
            for (auto &column : g_wmap_cells) {
                for (auto &cell : column) {
                    cell.land_id = -1;
                }
            }
            g_wmap_cells[4][5].land_id = s_land;
            g_wmap_view.x = g_wmap_view.y = 0;
            g_wmap_exit_frame = 0;
        };
        play.after_frame = [](int frame) {
            if (*s_timeline == 2 && g_wmap_view_scroll_mode == 2) {
                ++s_scrolling_at_start;
            }
            if (g_wmap_exit_frame != 0 && s_exit_at == 0) {
                s_exit_at = frame;
            }
        };
        const WmapEffectTrace trace = kesh::test::wmap_play_effect(m, play);
        const Timeline t = timeline_of(trace);
        // The view moves 4 units a frame on each axis from (0, 0) to centre cell 4, 5: 192 units in y.
        EXPECT_GT(t.first, 192 / 4) << c.prefix;
        EXPECT_EQ(0, s_scrolling_at_start) << c.prefix;
        EXPECT_EQ(48 * 4 - 48, g_wmap_view.x) << c.prefix;
        EXPECT_EQ(48 * 5 - 48, g_wmap_view.y) << c.prefix;
        const int finish = kesh::test::wmap_effect_entry_frame(trace, m.timeline_length - 1);
        ASSERT_NE(0, finish) << c.prefix;
        EXPECT_GE(s_exit_at, finish) << c.prefix;
        EXPECT_LE(s_exit_at, finish + 1) << c.prefix;
        EXPECT_EQ(c.exit_mode, g_wmap_exit_mode) << c.prefix;
    }
}

// The scenes of map events 9 and 10 start a flash sprite a second time while it runs: the machine then sits in two
// slots and steps twice a frame, so its second flash lasts 8 frames, not 16.
TEST(WmapLandEvents, ASecondStartOfARunningSpriteStepsItTwiceAFrame) {
    struct Case {
        const char *prefix;
        WmapSequenceCallback sprite;
        int started, restarted;  // timeline frames
    };
    const Case cases[] = {{"wmap_land_event_00_a", wmap_land_event_00_a_run_sequence_1, 108, 113},
                          {"wmap_land_event_00_b", wmap_land_event_00_b_run_sequence_2, 92, 97}};
    for (const Case &c : cases) {
        const WmapEffectMember &m = wmap_effect_required_member(c.prefix);
        static std::vector<int> s_slots;
        static WmapSequenceCallback s_sprite = nullptr;
        s_slots.clear();
        s_sprite = c.sprite;
        WmapEffectPlay play;
        play.after_frame = [](int) {
            int held = 0;
            for (int32_t slot = 0; slot < kWmapSequenceSlots; ++slot) {
                held += g_wmap_sequence_active[slot] != 0 && g_wmap_sequences[slot] == s_sprite;
            }
            s_slots.push_back(held);
        };
        const WmapEffectTrace trace = kesh::test::wmap_play_effect(m, play);
        const int first = kesh::test::wmap_effect_entry_frame(trace, 1);
        const int started = first + c.started - 1, restarted = first + c.restarted - 1;
        ASSERT_LT(static_cast<size_t>(restarted + 16), s_slots.size()) << c.prefix;
        EXPECT_EQ(1, s_slots[started - 1]) << c.prefix;
        EXPECT_EQ(2, s_slots[restarted - 1]) << c.prefix;
        int last = restarted;
        while (s_slots[last] != 0) {
            ++last;
        }
        EXPECT_EQ(restarted + 8, last) << c.prefix << ": frames the sequence held a slot after its second start";
    }
}

// Map event 10's scene: its overlay fade starts at 255 and moves 2 grey levels a frame: it sinks to 127, then
// toward 1, but the target 35 turns it back at 11; it climbs to 255 again just before the finish.
TEST(WmapLandEvents, TheOverlayFadeTurnsBackBeforeItReachesItsLowTarget) {
    const WmapEffectMember &m = wmap_effect_required_member("wmap_land_event_00_b");
    static std::vector<int32_t> s_levels;
    s_levels.clear();
    WmapEffectPlay play;
    play.after_frame = [](int) {
        wmap_run_overlay_fade(0);
        s_levels.push_back(g_wmap_overlay_fade_level);
    };
    const WmapEffectTrace trace = kesh::test::wmap_play_effect(m, play);
    const Timeline t = timeline_of(trace);
    const int finish = kesh::test::wmap_effect_entry_frame(trace, m.timeline_length - 1);
    ASSERT_LT(static_cast<size_t>(finish), s_levels.size());
    const auto at = [&](int timeline_frame) { return s_levels[static_cast<size_t>(t.first + timeline_frame - 2)]; };
    EXPECT_EQ(127, at(70));
    const int32_t lowest = *std::min_element(s_levels.begin() + t.first + 215, s_levels.begin() + t.first + 431);
    EXPECT_GE(lowest, 9);
    EXPECT_LE(lowest, 13);
    EXPECT_EQ(35, at(420));
    EXPECT_LT(at(530), 255);
    EXPECT_EQ(255, s_levels[static_cast<size_t>(finish - 1)]);
}

// Map event 10's scene: its sub-sequences all end before its finish at timeline frame 546: 9 and 6 together on
// frame 496, 4 on 501, 3 on 517 and 5 on 531 (a sub-sequence's first step counted on the frame that starts it).
TEST(WmapLandEvents, TheSubSequencesOf00bEndBeforeItsFinish) {
    const WmapEffectMember &m = wmap_effect_required_member("wmap_land_event_00_b");
    struct Last {
        WmapSequenceCallback run;
        int expected;
        int frame;
    };
    static std::vector<Last> s_last;
    s_last = {{wmap_land_event_00_b_run_sequence_9, 496, 0}, {wmap_land_event_00_b_run_sequence_6, 496, 0},
              {wmap_land_event_00_b_run_sequence_4, 501, 0}, {wmap_land_event_00_b_run_sequence_3, 517, 0},
              {wmap_land_event_00_b_run_sequence_5, 531, 0}};
    WmapEffectPlay play;
    play.after_frame = [](int frame) {
        for (Last &l : s_last) {
            if (kesh::test::wmap_effect_holds_slot(l.run)) {
                l.frame = frame;
            }
        }
    };
    const WmapEffectTrace trace = kesh::test::wmap_play_effect(m, play);
    const int first = kesh::test::wmap_effect_entry_frame(trace, 1);
    for (const Last &l : s_last) {
        // The last frame that holds the slot is the end step's, one after the last drawn frame.
        const int last_held = l.frame - first + 1;  // in timeline frames
        EXPECT_EQ(l.expected + 1, last_held) << l.expected;
    }
}

}  // namespace
