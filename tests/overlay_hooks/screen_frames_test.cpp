// The 2D screens' frame hooks: the title's bookkeeping, automatic exit, wide-screen decision and frames; the
// name entry's, game over's and home-placement screen's frame starts and ends.
#include <gtest/gtest.h>

#include <vector>

#include "game/src/overlays/title/title.h"
#include "game/src/overlays/wsel/wsel.h"
#include "src/core/overlay_hooks.h"
#include "tests/overlay_hooks/hook_fakes.h"
#include "tests/support/recording_renderer.h"

namespace {

using hooks_test::g_fakes;

class ScreenFrames : public ::testing::Test {
protected:
    // The title hooks keep state of their own outside the fakes, such as the frame count and the
    // environments seen, so both resets are needed.
    void SetUp() override {
        hooks_test::reset();
        kesh_native_title_test_reset();
    }
    void TearDown() override { hooks_test::request_quit(false); }

    kesh::test::RecordingRenderer renderer_;
    OT_TYPE ot_[4096] = {};
};

TEST_F(ScreenFrames, TheTitleNotesTheEnvironmentsItKnows) {
    struct Case {
        int display_y, clip_y;
        unsigned display_set, draw_set;
    };
    // Each known position sets one bit: display y 0 and clip y 240 set bit 0, display y 232 and
    // clip y 8 set bit 1. Other positions, such as 100 and 16, set none.
    const Case cases[] = {
        {0, 240, 0x1, 0x1},
        {232, 8, 0x2, 0x2},
        {100, 16, 0x0, 0x0},
    };
    for (const Case &c : cases) {
        // The bits add up over calls, so each case has to begin from an empty set.
        kesh_native_title_test_reset();
        DISPENV display{};
        display.disp = {0, static_cast<int16_t>(c.display_y), 320, 240};
        DRAWENV drawing{};
        drawing.clip = {0, static_cast<int16_t>(c.clip_y), 320, 232};
        EXPECT_EQ(&display, kesh_native_title_PutDispEnv(&display));
        EXPECT_EQ(&drawing, kesh_native_title_PutDrawEnv(&drawing));
        EXPECT_EQ(c.display_set, kesh_native_title_test_display_envs()) << c.display_y;
        EXPECT_EQ(c.draw_set, kesh_native_title_test_draw_envs()) << c.clip_y;
    }
    DISPENV top{};
    DISPENV bottom{};
    bottom.disp.y = 232;
    // Both positions in one run give 0x1 | 0x2 = 0x3.
    kesh_native_title_PutDispEnv(&top);
    kesh_native_title_PutDispEnv(&bottom);
    EXPECT_EQ(0x3u, kesh_native_title_test_display_envs());
}

TEST_F(ScreenFrames, AnArmedCountdownIsWrittenOnceAtTheFirstMenuClear) {
    g_title_idle_countdown = 900;
    // Arming stores the value without touching the game's countdown. The 8-entry clear leaves 900
    // alone, the first 4096-entry clear writes 120, and the value is then spent, so the 77 set
    // afterwards survives the next clear.
    kesh_native_title_test_set_idle_countdown(120);
    kesh_native_title_ClearOTagR(ot_, 8);  // the transition's tables do not count
    EXPECT_EQ(900, g_title_idle_countdown);
    kesh_native_title_ClearOTagR(ot_, 4096);
    EXPECT_EQ(120, g_title_idle_countdown);
    g_title_idle_countdown = 77;
    kesh_native_title_ClearOTagR(ot_, 4096);
    EXPECT_EQ(77, g_title_idle_countdown);

    // A negative value arms nothing.
    kesh_native_title_test_set_idle_countdown(-1);
    kesh_native_title_ClearOTagR(ot_, 4096);
    EXPECT_EQ(77, g_title_idle_countdown);
    // Zero is set and then reset before a clear can write it, so the countdown keeps its 77.
    kesh_native_title_test_set_idle_countdown(0);
    kesh_native_title_test_reset();
    kesh_native_title_ClearOTagR(ot_, 4096);
    EXPECT_EQ(77, g_title_idle_countdown) << "a reset disarms";
}

// A title loop standing in for the title's own: a frame a pass until the idle countdown runs out.
int run_title_loop(OT_TYPE *ot, int quit_at_frame) {
    int frames = 0;
    while (g_title_idle_countdown > 0) {
        kesh_native_title_ClearOTagR(ot, 4096);
        kesh_native_title_begin_frame(1);
        DISPENV display{};
        DRAWENV drawing{};
        kesh_native_title_PutDispEnv(&display);
        kesh_native_title_PutDrawEnv(&drawing);
        // The count is raised before the comparison, so the first frame is 1 and a quit_at_frame
        // of 0 means no quit. The request is made before the draw, which lets that same frame's
        // end notice it.
        if (++frames == quit_at_frame) {
            hooks_test::request_quit(true);
        }
        // Drawing starts at the last entry, because a table cleared in reverse links each entry to
        // the one before it.
        kesh_native_title_DrawOTag(&ot[4095]);
        // On a quit the draw hook itself sets the countdown to 0. Counting down regardless would
        // leave -1, and the caller expects 0.
        if (g_title_idle_countdown > 0) {
            --g_title_idle_countdown;
        }
    }
    return frames;
}

TEST_F(ScreenFrames, TheTitlePresentsOneFrameADrawAndLeavesAtOnceOnQuit) {
    g_title_idle_countdown = 5;
    // The countdown runs 5, 4, 3, 2, 1, which makes five frames, each with one present and one
    // label check.
    EXPECT_EQ(5, run_title_loop(ot_, 0));
    EXPECT_EQ(5, g_fakes.presents);
    EXPECT_EQ(5, kesh_native_title_test_frames());
    EXPECT_EQ(std::vector<std::string>(5, "TITLE"), g_fakes.labels);

    hooks_test::reset();
    kesh_native_title_test_reset();
    g_title_idle_countdown = 100;
    // With 97 or more passes still to go, the quit asked for in frame 3 ends the loop there, and
    // that third frame is still presented.
    EXPECT_EQ(3, run_title_loop(ot_, 3));
    EXPECT_EQ(3, g_fakes.presents);
    EXPECT_EQ(0, g_title_idle_countdown);
}

TEST_F(ScreenFrames, TitleFramesAreWideOnlyWithWideScreenAndWideArt) {
    struct Case {
        int enabled, menu, title_wide, hero_wide;
        int wide;
    };
    // The menu flag picks whose art is asked about: the title's when it is 1, the hero select's
    // when it is 0. So {1, 1, 0, 1} stays narrow although the hero art is wide, and {1, 0, 0, 1}
    // is wide although the title's is not.
    const Case cases[] = {
        {0, 1, 1, 1, 0}, {1, 1, 1, 0, 1}, {1, 1, 0, 1, 0}, {1, 0, 0, 1, 1}, {1, 0, 1, 0, 0},
    };
    for (const Case &c : cases) {
        hooks_test::reset();
        g_fakes.widescreen_enabled = c.enabled;
        g_fakes.title_wide = c.title_wide;
        g_fakes.hero_select_wide = c.hero_wide;
        EXPECT_EQ(c.wide != 0 ? 53 : 0, kesh_native_title_begin_frame(c.menu));
        // Comparing the whole list also proves that one frame makes one request, and that a narrow
        // frame still makes its request, with 0.
        EXPECT_EQ(std::vector<int>{c.wide}, g_fakes.wide_requests)
            << c.enabled << " " << c.menu << " " << c.title_wide << " " << c.hero_wide;
    }
}

TEST_F(ScreenFrames, NameEntryAndGameOverEndTheirFramesUnderTheLastScreensName) {
    struct Case {
        int layout;
        std::string last_name;
        std::string label;
    };
    // The label is the name of the last overlay loaded. When that is empty, GNAME is used, by the
    // game over screen's draw as well.
    const Case cases[] = {{0, "", "GNAME"}, {1, "NIKI", "NIKI"}};
    for (const Case &c : cases) {
        hooks_test::reset();
        g_fakes.gname_layout = c.layout;
        g_fakes.widescreen_enabled = 0;  // the HD layout asks for a wide frame whatever the switch
        g_fakes.last_overlay_name = c.last_name;
        EXPECT_EQ(ot_, kesh_native_gname_ClearOTagR(ot_, 16));
        // The layout number itself is the request: 1 asks for a wide frame even with the switch
        // off.
        EXPECT_EQ(std::vector<int>{c.layout}, g_fakes.wide_requests);
        kesh_native_gname_DrawOTag(&ot_[15]);
        kesh_native_gover_DrawOTag(&ot_[15]);
        EXPECT_EQ(std::vector<std::string>(2, c.label), g_fakes.labels);
        EXPECT_EQ(2, g_fakes.presents);
    }
    // Emptying the fakes drops the requests that the name entry made above, so the list checked
    // below belongs to game over alone.
    hooks_test::reset();
    DRAWENV drawing{};
    EXPECT_EQ(ot_, kesh_native_gover_ClearOTagR(ot_, 16));
    EXPECT_EQ(&drawing, kesh_native_gover_PutDrawEnv(&drawing));
    EXPECT_TRUE(g_fakes.wide_requests.empty()) << "game over begins no frame of its own";
}

TEST_F(ScreenFrames, TheHomePlacementScreenIsWideWithItsArtAndLeavesOnQuit) {
    // The switch and the art must both be on for a wide frame.
    const int cases[][3] = {{0, 1, 0}, {1, 0, 0}, {1, 1, 1}};  // switch, wide art, wide frame
    for (const auto &c : cases) {
        hooks_test::reset();
        g_fakes.widescreen_enabled = c[0];
        g_fakes.wsel_wide = c[1];
        EXPECT_EQ(ot_, kesh_native_wsel_ClearOTagR(ot_, 16));
        EXPECT_EQ(std::vector<int>{c[2]}, g_fakes.wide_requests);
    }
    // The last case's reset left the counters at zero, so the two draws from here on account for
    // the two presents and labels checked below.
    kesh_native_wsel_DrawOTag(&ot_[15]);
    EXPECT_EQ(0, g_wsel_exit_state);
    hooks_test::request_quit(true);
    kesh_native_wsel_DrawOTag(&ot_[15]);
    // A quit sets the exit state to 2, which the first draw left at 0, and the frame is presented
    // all the same.
    EXPECT_EQ(2, g_wsel_exit_state);
    EXPECT_EQ(2, g_fakes.presents);
    EXPECT_EQ(std::vector<std::string>(2, "WSEL"), g_fakes.labels);
}

}  // namespace
