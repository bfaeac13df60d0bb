// The screen transition: the classic fade's 16 frames, each table drawn one frame after it was built; the
// remaster's fade and what happens when it declines; and how every transition ends.
#include "game/src/main/screen_transition.h"
#include "tests/game_states/fake_pads.h"
#include "tests/game_states/neighbours.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace {

using game_test::g;
using Lines = std::vector<std::string>;

const std::string kEmptyTable = "draw #3 #2 #1 #0";
const Lines kShowsFrame0 = {"display 0 0 320 240", "drawing 0 240 320 224 dither 0"};
const Lines kShowsFrame1 = {"display 0 232 320 240", "drawing 0 8 320 224 dither 0"};

std::string shaded_table(int margin) {
    return kEmptyTable + ", mode E1000040, shade 62202020 " + std::to_string(-margin) + " 0 " +
           std::to_string(320 + 2 * margin) + " 224";
}
std::string fade_offer(int margin) {
    return "fade 200 " + std::to_string(-margin) + " 0 " + std::to_string(320 + 2 * margin) + " 240";
}

// The classic fade's frames: step k builds frame k % 2 and draws the other frame, built one step before (the
// first draws frame 1's table as cleared).
Lines classic_frames(bool darken, int margin) {
    Lines lines = {"display 0 0 320 240"};
    for (int step = 0; step < 16; ++step) {
        const Lines &shown = step % 2 == 0 ? kShowsFrame1 : kShowsFrame0;
        lines.insert(lines.end(), shown.begin(), shown.end());
        lines.push_back(step > 0 && darken ? shaded_table(margin) : kEmptyTable);
    }
    return lines;
}

Lines operator+(Lines a, const Lines &b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class Transition : public ::testing::Test {
protected:
    void SetUp() override { game_test::reset_neighbours(); }
    void TearDown() override { game_test::clear_neighbours(); }
};

TEST_F(Transition, TheClassicFadeDarkensBothAreasInTurnOverSixteenFrames) {
    for (int margin : {0, 53}) {
        SCOPED_TRACE(margin);
        game_test::reset_neighbours();
        g.margin = margin;
        screen_transition(0);
        // The remaster is asked first (and declines) after the last picture was copied to both areas.
        EXPECT_EQ((Lines{"copy 0 240 320 224 to 0 8", fade_offer(margin)} + classic_frames(true, margin) + Lines{"show 0"}),
                  g.graphics);
        EXPECT_EQ(18, g.waits);  // before, one a frame, after
        EXPECT_EQ(16, game_test::g_pads.publications);
        EXPECT_EQ((std::vector<std::string>{"transition"}), g.trace);
    }
}

TEST_F(Transition, TheRemastersFadeRunsWhileItDrawsAndEndsInBlack) {
    struct Case {
        const char *what;
        std::deque<int> answers;
        int frames;  // drawn by the remaster's fade
    };
    const Case cases[] = {
        {"every step drawn", std::deque<int>(16, 1), 16},
        {"declined after two", {1, 1, 0}, 2},
        {"declined at the last step", std::deque<int>(15, 1), 15},
    };
    const int margin = 53;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        game_test::reset_neighbours();
        g.margin = margin;
        g.fade_answers = c.answers;
        screen_transition(0);
        Lines expected = {"copy 0 240 320 224 to 0 8"};
        for (int i = 0; i < c.frames; ++i) {
            expected = expected + Lines{fade_offer(margin), "display 0 232 320 240", "drawing 0 240 320 224 dither 0",
                                        kEmptyTable + ", sprite 64808080 -53 0 426 240"};
        }
        if (c.frames < 16) {
            expected.push_back(fade_offer(margin));  // the one declined
        }
        expected = expected + Lines{"fill 0 0 320 472 colour 0 0 0", "show 0"};
        EXPECT_EQ(expected, g.graphics);
        EXPECT_EQ(c.frames, game_test::g_pads.publications);
        EXPECT_EQ((std::vector<std::string>{"transition"}), g.trace);
    }
}

TEST_F(Transition, WithoutTheFadeTheFramesAreDrawnPlainAndTheDisplayStaysOn) {
    screen_transition(1);
    EXPECT_EQ(classic_frames(false, 0), g.graphics);
    EXPECT_EQ(16, game_test::g_pads.publications);
    EXPECT_EQ((std::vector<std::string>{"transition"}), g.trace);
}

}  // namespace
