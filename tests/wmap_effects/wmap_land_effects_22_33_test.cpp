// Land effects 22, 23 and 33 on the harness's fixture cell: the top level that plays without a land focus
// and leaves the map once the busy flag clears, the map shake's offsets, the fixed cell writes whatever
// artifact is placed, and a focus cell off the grid.
#include "game/src/overlays/wmap/travel/wmap_sequence_runtime.h"
#include "game/src/overlays/wmap/wmap_main.h"
#include "generated/effects/wmap_effect_entry_points.h"
#include "psrt/geometry_types.h"
#include "tests/support/wmap_effect_harness.h"
#include "tests/wmap_effects/wmap_effect_member_list.h"
#include "tests/wmap_effects/wmap_effect_steps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

extern int32_t *g_wmap_effect_params;
extern int32_t g_wmap_selected_artifact, g_wmap_forced_animated_land_id, g_wmap_land_display_limit;
extern int32_t g_wmap_focus_screen_position, g_wmap_effect_sprite_position_b, g_wmap_effect_sprite_position_c;
extern SVECTOR g_wmap_effect_camera_rotation_offset;
extern VECTOR g_wmap_effect_camera_translation_offset;
extern WmapSequenceStep g_wmap_land_effect_22_steps[4], g_wmap_land_effect_23_steps[4], g_wmap_land_effect_33_steps[4];

namespace {

using kesh::test::WmapEffectMember;
using kesh::test::WmapEffectPlay;
using kesh::test::WmapEffectTrace;
using wmap_effect_steps::timeline_frame;

constexpr int32_t kFocusAt = 0x006900A4;  // x 164, y 105
constexpr int32_t kUntouched = 99;        // what the test leaves in the forced land before the start

struct Member {
    const char *prefix;
    WmapSequenceStep *top_steps;
    int32_t forced_land;  // while the timeline starts; kUntouched where the top level leaves it
    int finish;           // the timeline's frame of its finish
    int32_t cell;
};
const Member kMembers[] = {
    {"wmap_land_effect_22", g_wmap_land_effect_22_steps, 23, 621, 0x110},
    {"wmap_land_effect_23", g_wmap_land_effect_23_steps, 16, 712, 0x117},
    {"wmap_land_effect_33", g_wmap_land_effect_33_steps, kUntouched, 492, 0x121},
};

int s_step_3_ran = 0;

// The top level's step 3 is passed over: the wait starts the exit on the first frame it finds the busy flag
// clear, which, its slot coming before the timeline's, is the frame after the finish.
TEST(WmapLandEffects22To33, TheExitStartsOnceTheBusyFlagClearsAndStep3IsPassedOver) {
    for (const Member &m : kMembers) {
        const WmapEffectMember &member = wmap_effect_required_member(m.prefix);
        std::vector<int32_t> exit_frames, busy, forced;
        int32_t focus_at_start = 0, limit_at_start = -2;
        WmapEffectPlay play;
        play.before_start = [&] {
            s_step_3_ran = 0;
            m.top_steps[3] = [] { ++s_step_3_ran; };
            g_wmap_exit_frame = 0;
            g_wmap_exit_mode = WMAP_EXIT_SCREEN_PANELS;
            g_wmap_forced_animated_land_id = kUntouched;
            g_wmap_land_display_limit = 5;
        };
        play.after_frame = [&](int frame) {
            if (frame == 1) {
                focus_at_start = g_wmap_focus_screen_position;
                limit_at_start = g_wmap_land_display_limit;
            }
            exit_frames.push_back(g_wmap_exit_frame);
            busy.push_back(g_wmap_sequence_busy);
            forced.push_back(g_wmap_forced_animated_land_id);
        };
        const WmapEffectTrace trace = kesh::test::wmap_play_effect(member, play);
        const int first = kesh::test::wmap_effect_entry_frame(trace, 1);
        ASSERT_EQ(1, first) << m.prefix << ": the timeline starts with the top level";
        EXPECT_EQ(kFocusAt, focus_at_start) << m.prefix;
        EXPECT_EQ(m.forced_land, forced.front()) << m.prefix;
        EXPECT_EQ(-1, forced.back()) << m.prefix << ": no land is forced once the grid is hidden";
        if (m.forced_land == kUntouched) {
            EXPECT_EQ(0, limit_at_start) << m.prefix << ": the grid is hidden from the start";
        }
        const auto requested = std::find(exit_frames.begin(), exit_frames.end(), 1);
        ASSERT_NE(exit_frames.end(), requested) << m.prefix;
        const int exit_frame = static_cast<int>(requested - exit_frames.begin()) + 1;
        EXPECT_EQ(m.finish + 1, timeline_frame(trace, exit_frame)) << m.prefix;
        EXPECT_EQ(1, busy[size_t(exit_frame) - 3]) << m.prefix;
        EXPECT_EQ(0, busy[size_t(exit_frame) - 2]) << m.prefix << ": the finish cleared the flag";
        EXPECT_EQ(WMAP_EXIT_FADE_OVERLAY, g_wmap_exit_mode) << m.prefix;
        EXPECT_EQ(exit_frame + 1, kesh::test::wmap_effect_end_frame(trace, &kesh::test::WmapEffectFrame::top_level))
            << m.prefix << ": the counter is past the table once the exit is requested";
        EXPECT_EQ(0, s_step_3_ran) << m.prefix;
    }
}

// Every offset the shake gives lies in 0 to 7 (the amplitude climbs to 128, sixteenths of which are 8), the
// largest is reached, the z members are the camera's own, and both offsets are 0 once the shake has ended.
TEST(WmapLandEffects22To33, TheShakeStaysWithin0To7AndEndsAtRest) {
    struct Case {
        const char *prefix;
        WmapSequenceCallback shake;
        int frames;  // shaking frames, and one that ends it
    };
    for (const Case c : {Case{"wmap_land_effect_22", wmap_land_effect_22_run_sequence_6, 315},
                         Case{"wmap_land_effect_23", wmap_land_effect_23_run_sequence_14, 205}}) {
        int held = 0, out_of_range = 0, largest = 0, after = 0, not_at_rest = 0, z_moved = 0;
        WmapEffectPlay play;
        play.before_start = [] {
            g_wmap_effect_camera_rotation_offset = {0, 0, 11, 0};
            g_wmap_effect_camera_translation_offset = {0, 0, 13, 0};
        };
        play.after_frame = [&](int) {
            const int32_t offsets[] = {g_wmap_effect_camera_rotation_offset.vx, g_wmap_effect_camera_rotation_offset.vy,
                                       g_wmap_effect_camera_translation_offset.vx,
                                       g_wmap_effect_camera_translation_offset.vy};
            z_moved += g_wmap_effect_camera_rotation_offset.vz != 11 || g_wmap_effect_camera_translation_offset.vz != 13;
            if (kesh::test::wmap_effect_holds_slot(c.shake)) {
                ++held;
                for (const int32_t o : offsets) {
                    out_of_range += o < 0 || o > 7;
                    largest = std::max(largest, o);
                }
            } else if (held > 0) {
                ++after;
                not_at_rest += std::any_of(std::begin(offsets), std::end(offsets), [](int32_t o) { return o != 0; });
            }
        };
        kesh::test::wmap_play_effect(wmap_effect_required_member(c.prefix), play);
        EXPECT_EQ(c.frames, held) << c.prefix;
        EXPECT_EQ(0, out_of_range) << c.prefix;
        EXPECT_EQ(7, largest) << c.prefix;
        EXPECT_GT(after, 0) << c.prefix;
        EXPECT_EQ(0, not_at_rest) << c.prefix;
        EXPECT_EQ(0, z_moved) << c.prefix;
    }
}

// The fixed cell writes give their own land whatever artifact is placed.
TEST(WmapLandEffects22To33, TheCellGetsItsOwnLandWhateverArtifactIsPlaced) {
    for (const Member &m : kMembers) {
        WmapEffectPlay play;
        play.before_start = [] { g_wmap_selected_artifact = 5; };
        const WmapEffectTrace trace = kesh::test::wmap_play_effect(wmap_effect_required_member(m.prefix), play);
        ASSERT_FALSE(trace.frames.empty());
        EXPECT_EQ(m.cell, trace.frames.back().cell) << m.prefix;
    }
}

// An event whose land is not on the grid leaves a focus cell outside it: the cell write is left out with one
// line, and the map is left all the same.
TEST(WmapLandEffects22To33, AFocusCellOffTheGridSkipsTheCellWriteAndStillLeaves) {
    for (const Member &m : kMembers) {
        WmapEffectPlay play;
        play.cell_x = 6;
        play.before_start = [] { g_wmap_exit_frame = 0; };
        testing::internal::CaptureStderr();
        kesh::test::wmap_play_effect(wmap_effect_required_member(m.prefix), play);
        const std::string err = testing::internal::GetCapturedStderr();
        size_t off_grid = 0;
        for (size_t at = err.find("outside the map"); at != std::string::npos; at = err.find("outside the map", at + 1)) {
            ++off_grid;
        }
        EXPECT_EQ(1u, off_grid) << m.prefix << ": " << err;
        EXPECT_EQ(1, g_wmap_exit_frame) << m.prefix;
    }
}

// Sequence 12 of land effect 22 leaves its record's lifetimes as the block holds them.
TEST(WmapLandEffects22To33, Effect22LeavesItsFirstSystemsLifetimesToTheBlock) {
    constexpr size_t kLifetimeMin = 13, kLifetimeRange = 14;  // words 3 and 4 of the record at word 10
    int32_t seen_min = 0, seen_range = 0;
    WmapEffectPlay play;
    play.fill_params = [](uint8_t *block, size_t bytes) { std::fill(block, block + bytes, uint8_t{0x21}); };
    play.after_frame = [&](int) {
        if (kesh::test::wmap_effect_holds_slot(wmap_land_effect_22_run_sequence_12)) {
            seen_min = g_wmap_effect_params[kLifetimeMin];
            seen_range = g_wmap_effect_params[kLifetimeRange];
        }
    };
    kesh::test::wmap_play_effect(wmap_effect_required_member("wmap_land_effect_22"), play);
    EXPECT_EQ(0x21212121, seen_min);
    EXPECT_EQ(0x21212121, seen_range);
}

// Land effect 23's moving sprites draw first at the focus screen position, then at the height / 16: sequence
// 9's one pixel lower a frame from y 40 until y 100, where it stays; sequence 12's half a pixel a frame.
TEST(WmapLandEffects22To33, Effect23sSpritesMoveFromTheFocusByTheirHeights) {
    struct Case {
        WmapSequenceCallback run;
        int32_t *position;
        std::vector<int32_t> first_ys;
        int32_t last_y;
    };
    const Case cases[] = {
        {wmap_land_effect_23_run_sequence_9, &g_wmap_effect_sprite_position_c, {105, 40, 41, 42}, 100},
        {wmap_land_effect_23_run_sequence_12, &g_wmap_effect_sprite_position_b, {105, 50, 50, 51, 51}, 89},
    };
    for (const Case &c : cases) {
        std::vector<int32_t> ys = {kFocusAt >> 16};  // the setup frame draws at the focus screen position
        WmapEffectPlay play;
        play.after_frame = [&](int) {
            if (kesh::test::wmap_effect_holds_slot(c.run)) {
                ys.push_back(*c.position >> 16);
                EXPECT_EQ(kFocusAt & 0xFFFF, *c.position & 0xFFFF);
            }
        };
        kesh::test::wmap_play_effect(wmap_effect_required_member("wmap_land_effect_23"), play);
        ys.pop_back();  // the last position is never drawn at
        ASSERT_GE(ys.size(), c.first_ys.size());
        EXPECT_EQ(c.first_ys, std::vector<int32_t>(ys.begin(), ys.begin() + c.first_ys.size()));
        EXPECT_EQ(c.last_y, ys.back());
    }
}

}  // namespace
