// The hidden mini-game on the lands of a 3 x 3 window: its start, the prompt between rounds, the countdown,
// the spawns on the shared generator, hits and misses, timeouts, and the score's count-up.
#include "tests/wmap_display/display_kit.h"

#include "game/src/overlays/wmap/map/wmap_land_preview.h"
#include "game/src/overlays/wmap/map/wmap_land_selection.h"
#include "src/core/random.h"
#include "tests/support/wmap_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

using display_test::Linked;
using display_test::linked;

// The tests drive the game through these globals: they set them, run one update and read them
// back. A value a test leaves changed is seen by the next call, so a new test must set what it
// depends on, either itself or in SetUp.
extern int32_t g_wmap_game_start_delay, g_wmap_game_phase, g_wmap_game_timer, g_wmap_game_spawn_timer;
extern int32_t g_wmap_game_round, g_wmap_game_hits, g_wmap_game_score, g_wmap_game_displayed_score;
extern int32_t g_wmap_game_origin_x, g_wmap_game_origin_y;
extern int32_t g_wmap_selection_phase, g_wmap_party_moving, g_wmap_map_button_mask, g_wmap_view_scroll_enabled;
extern int32_t g_wmap_land_label_updates_enabled, g_wmap_auxiliary_labels_hidden;
extern uint8_t *g_wmap_sfx_buffers[63];

namespace {

// The start button is read from g_wmap_buttons_held, since it has to be kept down; the other three
// are read from g_wmap_buttons_repeat.
constexpr int32_t kButtonStart = 0x04, kButtonHit = 0x20, kButtonLeave = 0x40, kButtonNextRound = 0x80;

// The lands of the window whose first cell is (1, 1): land 10 + 3 row + column, land 31 in the centre.
int32_t window_land(int column, int row) { return column == 1 && row == 1 ? 31 : 10 + 3 * row + column; }

// Puts a running game on nine steady lands. The table tests also call SetUp by hand before each
// case, because all their cases run in one test body and would otherwise inherit the lands, score
// and sounds of the case before.
class MapGame : public testing::Test {
protected:
    void SetUp() override {
        display_test::fresh_map();
        for (int row = 0; row < 3; ++row) {
            for (int column = 0; column < 3; ++column) {
                // Cells are indexed column first and offset by the window's origin, so this 1 must
                // agree with the origin set below. Window column 2, row 0 is cell [3][1] and holds
                // land 12.
                g_wmap_cells[1 + column][1 + row].land_id = window_land(column, row);
                WmapLandDisplay &d = land(column, row);
                // Mode 1 with transition 1 is a land at rest, which is what a spawn may raise; a
                // raised land shows mode 2 and transition 3.
                d.display_mode = 1;
                d.transition = 1;
            }
        }
        g_wmap_game_origin_x = g_wmap_game_origin_y = 1;
        // A delay of 0 means the game has already started, so the update runs the current phase at
        // once instead of waiting for the start button.
        g_wmap_game_start_delay = 0;
        g_wmap_game_round = 1;
        g_wmap_game_score = g_wmap_game_displayed_score = 0;
        g_wmap_cursor_column = g_wmap_cursor_row = 0;
        for (int k = 0; k < 63; ++k) {
            // Each sound gets its own address, which lets sounds() tell them apart by pointer
            // alone; the bytes' contents do not matter. Sound numbers start at 1, so sound 61 is
            // element 60.
            g_wmap_sfx_buffers[k] = &s_sound_data[k];
        }
    }

    static WmapLandDisplay &land(int column, int row) { return g_wmap_land_display[window_land(column, row)]; }

    // How often sound `sound` played: each sound's effect data is a byte of its own here.
    static int sounds(int sound) {
        return static_cast<int>(std::count(wmap_test::fakes().effect_data.begin(), wmap_test::fakes().effect_data.end(),
                                           &s_sound_data[sound - 1]));
    }
    static inline uint8_t s_sound_data[63];
};

}  // namespace

TEST_F(MapGame, SpawnsFollowTheSharedGeneratorCallByCall) {
    // From state 1 the generator gives 16838, 5758, 10113, 17515, 31051: a delay of 40 + 10, column
    // 5758 % 3 = 1, row 10113 % 3 = 0, a low byte of 107 (one land) and a timer of 25 + 28.
    kesh_native_srand(1);
    g_wmap_game_spawn_timer = 1;
    // The arguments are a base and a range for the next spawn delay, then a base and a range for
    // the land's timer. A draw r adds r * range / 32768: 16838 * 20 / 32768 is 10, giving 50, and
    // 31051 * 30 / 32768 is 28, giving 53.
    wmap_spawn_map_game_lands(40, 20, 25, 30);
    EXPECT_EQ(50, g_wmap_game_spawn_timer);
    EXPECT_EQ(53, land(1, 0).game_timer);
    EXPECT_EQ(2, land(1, 0).display_mode);
    EXPECT_EQ(3, land(1, 0).transition);
    EXPECT_EQ(1, sounds(61));
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            if (column != 1 || row != 0) {
                EXPECT_EQ(1, land(column, row).transition) << column << " " << row;
            }
        }
    }
    // The generator moved on by exactly five calls.
    kesh_native_srand(1);
    for (int k = 0; k < 5; ++k) {
        kesh_native_rand();
    }
    const int next = kesh_native_rand();
    kesh_native_srand(1);
    g_wmap_game_spawn_timer = 1;
    // The first spawn left this land at transition 3. It has to be steady again for the second run
    // to take the same path and draw the same number of values.
    land(1, 0).transition = 1;
    wmap_spawn_map_game_lands(40, 20, 25, 30);
    EXPECT_EQ(next, kesh_native_rand());
    // While the spawn timer is still positive after its count-down, nothing is drawn from the generator.
    kesh_native_srand(1);
    g_wmap_game_spawn_timer = 2;
    wmap_spawn_map_game_lands(40, 20, 25, 30);
    EXPECT_EQ(1, g_wmap_game_spawn_timer);
    EXPECT_EQ(16838, kesh_native_rand());
}

TEST_F(MapGame, ALowByteOfZeroPopsTheRoundsPattern) {
    // From state 221: 18481 (delay 5 + 11), 23099 and 5008 (the cell, unused), 20992 (low byte 0), then one
    // value for each steady land of round 2's pattern (cells 1, 4 and 7), in window order.
    kesh_native_srand(221);
    g_wmap_game_round = 2;
    // A timer already at 0 spawns just as one that reaches 0 in this call does.
    g_wmap_game_spawn_timer = 0;
    land(1, 1).transition = 3;  // the centre is already up: the pattern passes over it
    wmap_spawn_map_game_lands(5, 20, 8, 15);
    EXPECT_EQ(5 + 18481 * 20 / 32768, g_wmap_game_spawn_timer);
    // Cells are numbered 3 * row + column, so 1 is (1, 0) and 7 is (1, 2). Cell 4, the centre, is
    // left out because it is already up.
    const int cells_up[] = {1, 7};
    int32_t state_values[2];
    kesh_native_srand(221);
    // Skips the delay, the two cell values and the low byte, so the next two values are the
    // timers. If the centre used up a value as well, cell 7's timer would not match.
    for (int k = 0; k < 4; ++k) {
        kesh_native_rand();
    }
    state_values[0] = kesh_native_rand();
    state_values[1] = kesh_native_rand();
    for (int k = 0; k < 2; ++k) {
        const int cell = cells_up[k];
        EXPECT_EQ(8 + state_values[k] * 15 / 32768, land(cell % 3, cell / 3).game_timer) << cell;
        EXPECT_EQ(3, land(cell % 3, cell / 3).transition) << cell;
    }
    EXPECT_EQ(0, land(1, 1).game_timer);
    EXPECT_EQ(1, land(0, 0).transition);
    // Two lands came up, but the sound plays once for the whole pattern.
    EXPECT_EQ(1, sounds(61));
}

TEST_F(MapGame, HitsScoreAndMissesCost) {
    struct Case {
        const char *what;
        int column, row;
        uint8_t transition;
        int32_t round, score, want_score, want_hits;
    };
    // Hits start at 15, so 16 marks a hit and 14 a miss. In round 1 land 31 earns 20 where another
    // land earns 10; in round 3 an ordinary land takes 7 to 27. A miss in round 2 costs 6, from 50
    // to 44.
    const Case cases[] = {
        {"a land rising", 0, 0, 3, 1, 0, 10, 16},
        {"an animated land", 2, 2, 2, 3, 7, 27, 16},
        {"land 31 scores twice", 1, 1, 2, 1, 0, 20, 16},
        {"a miss at score 3 in round 1", 0, 0, 1, 1, 3, 0, 14},
        {"a land shrinking is a miss", 0, 0, 4, 2, 50, 44, 14},
    };
    for (const Case &c : cases) {
        SetUp();
        g_wmap_game_phase = WMAP_GAME_PLAYING;
        // Both timers are far from running out, so the single update below neither ends the round
        // nor raises a land that would disturb the result.
        g_wmap_game_timer = 500;
        g_wmap_game_spawn_timer = 100;
        g_wmap_game_round = c.round;
        g_wmap_game_score = c.score;
        g_wmap_game_hits = 15;
        g_wmap_cursor_column = c.column;
        g_wmap_cursor_row = c.row;
        WmapLandDisplay &d = land(c.column, c.row);
        d.transition = c.transition;
        // A land at transition 4 also gets mode 2 here, the same as one at transition 3, yet the
        // first is a miss and the second a hit. The transition has to decide, not the mode.
        d.display_mode = c.transition == 1 ? 1 : 2;
        g_wmap_buttons_repeat = kButtonHit;
        wmap_update_map_game_round();
        EXPECT_EQ(c.want_score, g_wmap_game_score) << c.what;
        EXPECT_EQ(c.want_hits, g_wmap_game_hits) << c.what;
        const bool hit = c.want_hits > 15;
        EXPECT_EQ(hit ? 1 : 0, sounds(62)) << c.what;
        EXPECT_EQ(hit ? 0 : 1, sounds(63)) << c.what;
        if (hit) {
            EXPECT_EQ(1, d.display_mode) << c.what;
            EXPECT_EQ(4, d.transition) << c.what;
            EXPECT_EQ(1, d.scale_frame) << c.what;
        }
    }
}

TEST_F(MapGame, ALandWhoseTimerRunsOutHides) {
    g_wmap_game_phase = WMAP_GAME_PLAYING;
    g_wmap_game_timer = 500;
    g_wmap_game_spawn_timer = 100;
    // Clears every field first, so the checks below rest only on the four values set here.
    land(2, 0) = {};
    land(2, 0).display_mode = 2;
    land(2, 0).transition = 2;
    land(2, 0).scale_frame = 15;
    land(2, 0).game_timer = 2;
    land(0, 2).game_timer = 1;  // steady already: it only stops counting
    wmap_update_map_game_round();
    EXPECT_EQ(1, land(2, 0).game_timer);
    EXPECT_EQ(2, land(2, 0).transition);
    EXPECT_EQ(0, land(0, 2).game_timer);
    EXPECT_EQ(1, land(0, 2).transition);
    // The land at (0, 2) ran out on this frame without a sound; sound 2 belongs to a land that
    // actually goes down, as (2, 0) does on the next update.
    EXPECT_EQ(0, sounds(2));
    wmap_update_map_game_round();
    EXPECT_EQ(0, land(2, 0).game_timer);
    EXPECT_EQ(1, land(2, 0).display_mode);
    EXPECT_EQ(4, land(2, 0).transition);
    EXPECT_EQ(4, land(2, 0).scale_frame);
    EXPECT_EQ(1, sounds(2));
    // The round ends when its timer runs out.
    g_wmap_game_timer = 1;
    wmap_update_map_game_round();
    EXPECT_EQ(WMAP_GAME_PROMPT, g_wmap_game_phase);
}

TEST_F(MapGame, ThePromptOffersAnotherRoundWhileTheGameGoesWell) {
    struct Case {
        const char *what;
        int32_t round, hits;
        bool offered;
    };
    // Twelve hits are enough in round 4 and eleven are not, while round 8 is the last whatever the
    // hits. Round 0 with 15 hits is the state a fresh start leaves, so the first prompt passes the
    // same test.
    const Case cases[] = {
        {"the first prompt of a game", 0, 15, true},
        {"a good round", 4, 12, true},
        {"too few hits", 4, 11, false},
        {"round 8 ended", 8, 20, false},
    };
    for (const Case &c : cases) {
        SetUp();
        g_wmap_game_phase = WMAP_GAME_PROMPT;
        g_wmap_game_round = c.round;
        g_wmap_game_hits = c.hits;
        display_test::fresh_frame();
        // Pressed in the refused cases too, to show that the button does nothing when no round is
        // offered.
        g_wmap_buttons_repeat = kButtonNextRound;
        wmap_update_map_game();
        // The prompt drawn is the continue prompt (at y 60) or the exit prompt (at y 80).
        bool continue_shown = false, exit_shown = false;
        for (const Linked &l : linked()) {
            // Code 0x64 is a sized sprite primitive. Only sprites at x 100 count as prompts, and
            // one at any y other than 60 is taken for the exit prompt.
            if (l.prim->code == 0x64 && l.as<SPRT>().x0 == 100) {
                (l.as<SPRT>().y0 == 60 ? continue_shown : exit_shown) = true;
            }
        }
        EXPECT_EQ(c.offered, continue_shown) << c.what;
        EXPECT_EQ(!c.offered, exit_shown) << c.what;
        if (c.offered) {
            EXPECT_EQ(WMAP_GAME_COUNTING_DOWN, g_wmap_game_phase) << c.what;
            EXPECT_EQ(c.round + 1, g_wmap_game_round) << c.what;
            EXPECT_EQ(0, g_wmap_game_hits) << c.what;
            EXPECT_EQ(120, g_wmap_game_timer) << c.what;
        } else {
            EXPECT_EQ(WMAP_GAME_PROMPT, g_wmap_game_phase) << c.what;
        }
        // The game takes the buttons it read.
        EXPECT_EQ(0, g_wmap_buttons_repeat);
    }
}

TEST_F(MapGame, TheCountdownPutsTheLandsBackAndStartsTheRound) {
    g_wmap_game_phase = WMAP_GAME_COUNTING_DOWN;
    g_wmap_game_timer = 120;
    land(0, 0).display_mode = 2;
    land(0, 0).transition = 2;
    land(0, 0).scale_frame = 15;
    land(0, 0).game_timer = 9;
    land(1, 0).display_mode = 0;
    land(1, 0).transition = 0;
    int frames = 0;
    // The limit of 200 frames keeps a countdown that never ends from hanging the test; the frame
    // count checked afterwards would then fail.
    while (g_wmap_game_phase == WMAP_GAME_COUNTING_DOWN && frames < 200) {
        display_test::fresh_frame();
        wmap_update_map_game();
        ++frames;
        if (frames == 59) {
            EXPECT_EQ(2, land(0, 0).transition);
        }
        // Halfway through, with 60 of the 120 frames left, a raised land starts to shrink and
        // loses its timer, while a land at mode 0 goes straight to steady.
        if (frames == 60) {
            EXPECT_EQ(1, land(0, 0).display_mode);
            EXPECT_EQ(4, land(0, 0).transition);
            EXPECT_EQ(0, land(0, 0).game_timer);
            EXPECT_EQ(1, land(1, 0).display_mode);
            EXPECT_EQ(1, land(1, 0).transition);
        }
    }
    EXPECT_EQ(120, frames);
    EXPECT_EQ(WMAP_GAME_PLAYING, g_wmap_game_phase);
    EXPECT_EQ(900, g_wmap_game_timer);
    EXPECT_EQ(30, g_wmap_game_spawn_timer);
}

TEST_F(MapGame, TheDisplayedScoreCountsUpFastThenOneAFrame) {
    g_wmap_game_phase = WMAP_GAME_PROMPT;
    g_wmap_game_round = 8;  // only the exit prompt: no button starts anything
    g_wmap_game_score = 40;
    std::vector<int32_t> shown;
    std::vector<std::map<int, int>> digits;  // x to u
    for (int frame = 0; frame < 30; ++frame) {
        display_test::fresh_frame();
        // Taken before the update, and the digits drawn by that update match it: frame 1 records
        // 15 and draws 15. The score is therefore drawn first and counted up afterwards.
        shown.push_back(g_wmap_game_displayed_score);
        wmap_update_map_game();
        std::map<int, int> us;
        for (const Linked &l : linked()) {
            if (l.prim->code == 0x64 && l.as<SPRT>().y0 == 10 && l.as<SPRT>().x0 >= 224) {
                us[l.as<SPRT>().x0] = l.as<SPRT>().u0;
            }
        }
        digits.push_back(us);
    }
    std::vector<int32_t> expected = {0};
    for (int v = 15; v <= 40; ++v) {
        expected.push_back(v);
    }
    // The list holds 0 and then 15 to 40, which is 27 values; the last three frames stay at 40
    // because the count stops at the real score.
    expected.resize(30, 40);
    EXPECT_EQ(expected, shown);
    EXPECT_TRUE(digits[0].empty());  // nothing while the shown score is still 0
    // A digit's u is the digit times 16, so 15 gives 16 and 80, and 40 below gives 64 and 0.
    EXPECT_EQ((std::map<int, int>{{224, 1 * 16}, {240, 5 * 16}}), digits[1]);  // 15: the lowest digit at x 240
    EXPECT_EQ((std::map<int, int>{{224, 4 * 16}, {240, 0}}), digits[29]);
}

TEST_F(MapGame, HoldingTheButtonOnAFullWindowStartsTheGameAndLeavingGivesTheMapBack) {
    wmap_test::fakes().resources = kesh::test::wmap_visit_disc();
    g_wmap_game_start_delay = 60;
    g_wmap_view = {48, 48, 0x6000, 0};
    g_wmap_carousel_mode = WMAP_CAROUSEL_SHOWN;
    g_wmap_selection_phase = WMAP_SELECT_ON_MAP;
    g_wmap_party_moving = 0;
    g_wmap_spirit_brightness = g_wmap_spirit_target_brightness = 128;
    // One frame short of the delay: 60 less 59 leaves 1, and the game has not started.
    for (int frame = 0; frame < 59; ++frame) {
        g_wmap_buttons_held = kButtonStart;
        wmap_update_map_game();
    }
    EXPECT_EQ(1, g_wmap_game_start_delay);
    // Letting go puts the delay back.
    g_wmap_buttons_held = 0;
    wmap_update_map_game();
    EXPECT_EQ(60, g_wmap_game_start_delay);
    // The release threw away the 59 frames already held, so a full 60 are needed again.
    for (int frame = 0; frame < 60; ++frame) {
        g_wmap_buttons_held = kButtonStart;
        wmap_update_map_game();
    }
    EXPECT_EQ(0, g_wmap_game_start_delay);
    EXPECT_EQ(1, g_wmap_game_origin_x);
    EXPECT_EQ(1, g_wmap_game_origin_y);
    EXPECT_EQ(WMAP_GAME_PROMPT, g_wmap_game_phase);
    EXPECT_EQ(0, g_wmap_game_round);
    EXPECT_EQ(15, g_wmap_game_hits);
    EXPECT_EQ(1800, g_wmap_game_timer);
    EXPECT_EQ(WMAP_CAROUSEL_SLIDE_OUT, g_wmap_carousel_mode);
    EXPECT_EQ(0, g_wmap_spirit_brightness);
    EXPECT_EQ(0, g_wmap_spirit_target_brightness);
    // The mask keeps 0x20, 0x40 and 0x80, the hit, leave and next-round buttons, and drops 0x04,
    // the start button. Leaving sets it to -1, which lets every bit through.
    EXPECT_EQ(0xF0E0, g_wmap_map_button_mask);
    EXPECT_EQ(0, g_wmap_view_scroll_enabled);
    EXPECT_EQ(0, g_wmap_land_label_updates_enabled);
    EXPECT_EQ(1, g_wmap_auxiliary_labels_hidden);
    EXPECT_EQ("read 4436", wmap_test::fakes().disc.back());
    // Leaving at the prompt gives the map back.
    g_wmap_buttons_repeat = kButtonLeave;
    wmap_update_map_game();
    // The phase still reads as the prompt after leaving, so it cannot tell whether a game is on;
    // the delay can, being 0 during a game and 60 again here.
    EXPECT_EQ(60, g_wmap_game_start_delay);
    EXPECT_EQ(WMAP_GAME_PROMPT, g_wmap_game_phase);
    EXPECT_EQ(1, g_wmap_view_scroll_enabled);
    EXPECT_EQ(1, g_wmap_land_label_updates_enabled);
    EXPECT_EQ(-1, g_wmap_map_button_mask);
    EXPECT_EQ(128, g_wmap_spirit_target_brightness);
    EXPECT_EQ(0, g_wmap_auxiliary_labels_hidden);
}
