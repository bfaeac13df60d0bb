// Land effects 00 and 01 on the harness's fixture cell, beyond what their frames files pin: effect 00's
// turning model stands still once it is no longer drawn, and effect 01 leaves the busy flag clear while its
// timeline runs, its top level long gone, until the finish clears it again and records the land.
#include "game/src/overlays/wmap/travel/wmap_sequence_runtime.h"
#include "generated/effects/wmap_effect_entry_points.h"
#include "psrt/geometry_types.h"
#include "tests/support/wmap_effect_harness.h"

#include <gtest/gtest.h>

#include <vector>

extern SVECTOR g_wmap_effect_model_d_rotation;
extern int32_t g_wmap_effect_fade_d;
extern uint32_t g_wmap_land_effect_00_timeline_step, g_wmap_land_effect_01_timeline_step;
extern uint32_t g_wmap_land_effect_00_sequence_6_step;

namespace {

using kesh::test::WmapEffectFrame;
using kesh::test::WmapEffectMember;
using kesh::test::WmapEffectPlay;

const WmapEffectMember kEffect00 = {"wmap_land_effect_00", 0, wmap_land_effect_00_run,
                                    wmap_land_effect_00_run_timeline, &g_wmap_land_effect_00_timeline_step, 18};
const WmapEffectMember kEffect01 = {"wmap_land_effect_01", 1, wmap_land_effect_01_run,
                                    wmap_land_effect_01_run_timeline, &g_wmap_land_effect_01_timeline_step, 14};

TEST(WmapLandEffects, Effect00sModelTurnsOnlyWhileItIsDrawn) {
    struct Case {
        const char *what;
        int32_t fade;  // given to the model after its second phase's first frame; -1 leaves it
        int turns;     // frames of the second phase's other 31 on which the model turns
    };
    // The second phase draws, turns and takes 4 from the fade while the fade is not 0.
    const Case cases[] = {{"as played, the fade never reaches 0", -1, 31},
                          {"a fade of 8 lasts two drawings", 8, 2},
                          {"a fade of 0 is never drawn", 0, 0}};
    for (const Case &c : cases) {
        std::vector<int16_t> angles;
        WmapEffectPlay play;
        play.after_frame = [&](int) {
            // Entry 3 sets the second phase up and advances to its draw step, 4.
            if (!kesh::test::wmap_effect_holds_slot(wmap_land_effect_00_run_sequence_6) ||
                g_wmap_land_effect_00_sequence_6_step < 4) {
                return;
            }
            if (angles.empty() && c.fade >= 0) {
                g_wmap_effect_fade_d = c.fade;
            }
            angles.push_back(g_wmap_effect_model_d_rotation.vz);
        };
        kesh::test::wmap_play_effect(kEffect00, play);
        ASSERT_FALSE(angles.empty()) << c.what;
        int turns = 0;
        for (size_t i = 1; i < angles.size(); ++i) {
            const int16_t step = static_cast<int16_t>(angles[i] - angles[i - 1]);
            EXPECT_TRUE(step == 0 || step == 220) << c.what << " " << i;
            turns += step != 0;
        }
        EXPECT_EQ(c.turns, turns) << c.what;
    }
}

TEST(WmapLandEffects, Effect01LeavesTheBusyFlagClearUntilItsFinishRecordsTheLand) {
    std::vector<int32_t> busy;
    WmapEffectPlay play;
    play.after_frame = [&](int) { busy.push_back(g_wmap_sequence_busy); };
    const auto trace = kesh::test::wmap_play_effect(kEffect01, play);
    const int start = kesh::test::wmap_effect_entry_frame(trace, 1);
    const int finish = kesh::test::wmap_effect_entry_frame(trace, 13);
    ASSERT_GT(start, 1);
    ASSERT_GT(finish, start);
    // The land focus held the flag, and cleared it the frame before the timeline starts.
    EXPECT_EQ(1, busy[size_t(start - 3)]);
    for (int frame = start - 1; frame <= int(busy.size()); ++frame) {
        EXPECT_EQ(0, busy[size_t(frame - 1)]) << frame;
    }
    EXPECT_EQ(start + 1, kesh::test::wmap_effect_end_frame(trace, &WmapEffectFrame::top_level));
    EXPECT_EQ(0, trace.frames[size_t(finish - 2)].cell);
    EXPECT_EQ(0x101, trace.frames[size_t(finish - 1)].cell);

    // A flag set while the timeline runs is cleared by its finish.
    WmapEffectPlay set_late;
    set_late.after_frame = [&](int frame) {
        if (frame == finish - 1) {
            g_wmap_sequence_busy = 1;
        } else if (frame == finish) {
            EXPECT_EQ(0, g_wmap_sequence_busy);
        }
    };
    kesh::test::wmap_play_effect(kEffect01, set_late);
}

}  // namespace
