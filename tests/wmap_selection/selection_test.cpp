// The selection phases on the map and on the ring, the ring's reset, the preview's travel, bob and quad,
// the ring's drawing and the restore callback, each driven by hand over the world map's fakes.
#include "game/src/overlays/field/records/saved_game.h"
#include "game/src/overlays/wmap/map/wmap_land_layout.h"
#include "game/src/overlays/wmap/map/wmap_land_preview.h"
#include "game/src/overlays/wmap/map/wmap_land_selection.h"
#include "game/src/overlays/wmap/map/wmap_land_transition.h"
#include "game/src/overlays/wmap/render/wmap_sprite_render.h"
#include "game/src/overlays/wmap/render/wmap_view_effects.h"
#include "game/src/overlays/wmap/travel/wmap_party_travel.h"
#include "game/src/overlays/wmap/travel/wmap_sequence_runtime.h"
#include "game/src/overlays/wmap/wmap_main.h"
#include "game/src/overlays/wmap/wmap_resources.h"
#include "generated/effects/wmap_effect_entry_points.h"
#include "tests/support/wmap_carousel_fixtures.h"
#include "tests/support/wmap_fakes.h"
#include "tests/support/wmap_fixtures.h"
#include "tests/support/wmap_lands.h"
#include "tests/wmap_render/render_frame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

// Steps the selection by hand, one simulated frame per call. A test writes the phase, frame
// counters and button words into the map's globals, calls wmap_update_artifact_selection for input
// or wmap_update_land_preview for movement and drawing, and then reads the same globals back.
// Sounds and disc reads come from the fakes' logs, and drawn primitives from linked(), which gives
// each one with its entry. Table-driven tests call SetUp again for each case, because the globals
// would otherwise carry one case's outcome into the next.
extern int32_t g_wmap_party_moving, g_wmap_map_button_mask, g_wmap_view_mode, g_wmap_event_active;
extern int32_t g_wmap_placement_overlay_hidden, g_wmap_carousel_mode, g_wmap_status_panel_mode;
extern uint8_t *g_wmap_sfx_buffers[63];
extern SVECTOR g_wmap_camera_rotation;
extern VECTOR g_wmap_camera_translation;

namespace {

using kesh::test::kWmapPreviewPathLength;
using kesh::test::kWmapTransferFrames;
using wmap_render_test::linked;

// Single-bit masks that press() writes into the button words. kBack doubles as the expected value
// of g_wmap_map_button_mask while a placement runs; outside a placement that mask is -1, all bits
// set.
constexpr int32_t kPlace = 0x20, kBack = 0x40, kOpen = 0x80, kRight = 0x2000, kLeft = 0x8000;

// Only the addresses matter. SetUp points g_wmap_sfx_buffers[i] at s_sounds[i], so a logged
// pointer minus the array start gives the buffer index, and one more gives the sound number:
// &s_sounds[3] reads back as sound 4.
uint8_t s_sounds[63];

// The map's sounds played, as (sound number, pan).
std::vector<std::pair<int, int>> sounds_played() {
    std::vector<std::pair<int, int>> out;
    const auto &f = wmap_test::fakes();
    // Moves on only for play_effect_data lines, so the nth such line pairs with the nth logged
    // pointer. Both logs must therefore be cleared together; clearing just the text would pair new
    // calls with old pointers.
    size_t effect = 0;
    for (const std::string &call : f.sound) {
        int tag = 0, pan = 0, volume = 0;
        // The result is 3 only if the literal text and all three numbers match, which skips other
        // logged calls such as "fade 0 60 127 1". The tag and volume are parsed only to get past
        // them.
        if (std::sscanf(call.c_str(), "play_effect_data %d %d %d", &tag, &pan, &volume) == 3) {
            const auto *data = static_cast<const uint8_t *>(f.effect_data.at(effect++));
            out.emplace_back(static_cast<int>(data - s_sounds) + 1, pan);
        }
    }
    return out;
}

// Looks through the whole log, whatever the order or number of plays. A test that needs the sound
// to come from particular frames has to clear both logs before those frames.
bool played(int sound, int pan) {
    const auto s = sounds_played();
    return std::find(s.begin(), s.end(), std::pair{sound, pan}) != s.end();
}

// Sets both words, and they keep their value over later updates until something writes them again.
// press(0) is the release.
void press(int32_t buttons) {
    g_wmap_buttons_repeat = buttons;
    g_wmap_buttons_held = buttons;
}

class Selection : public testing::Test {
protected:
    // Must put back every global a case may have changed, since gtest runs it once per test while
    // the loops below run it once per case.
    void SetUp() override {
        wmap_test::reset();
        std::fill(std::begin(g_wmap_sequences), std::end(g_wmap_sequences), nullptr);
        kesh::test::wmap_install_land_tables(kesh::test::WmapLandTable{});
        kesh::test::wmap_install_carousel_tables();
        kesh::test::wmap_install_preview_tables();
        // Has to come before wmap_reset_artifact_carousel below, which turns the ring according to
        // the artifacts owned; with none owned the front slot ends up as -1.
        kesh::test::WmapSaveBuilder().own(5, 3).own(22, 2).own(9, 1);
        wmap_test::fakes().resources = kesh::test::wmap_visit_disc();
        // Added after the assignment above, which replaces the whole set of resources, and before
        // the load that needs the layout.
        wmap_test::fakes().resources[WMAP_LAYOUT_RESOURCE] = kesh::test::wmap_layout_bytes({});
        wmap_load_land_layout();
        for (int i = 0; i < 63; ++i) {
            g_wmap_sfx_buffers[i] = &s_sounds[i];
        }
        g_wmap_view = {0, 0, 0x6000, 0};
        // With the view at 0, 0 the window and the map agree on the cell. Window cells count three
        // to a row, 1 + 3 * 1 = 4, but g_wmap_land_lookup counts six, so the same cell is entry 1
        // + 6 * 1 = 7 there.
        g_wmap_cursor_column = g_wmap_cursor_row = 1;  // window cell 4, map cell (1, 1)
        g_wmap_selection_phase = WMAP_SELECT_ON_MAP;
        g_wmap_selected_artifact = -1;
        g_wmap_map_button_mask = -1;
        g_wmap_view_mode = g_wmap_event_active = g_wmap_placement_overlay_hidden = 0;
        g_wmap_view_scroll_mode = 0;
        g_wmap_party_moving = g_wmap_input_locked = 0;
        g_wmap_artifact_placement_active = g_wmap_artifact_placement_frame = 0;
        // -1 stands for no pick-up or return in progress; 0 would be a real frame, the first one
        // of artifact 0.
        g_wmap_artifact_transfer_frame = -1;
        g_wmap_placement_preview_locked = g_wmap_preview_artifact_visible = 0;
        g_wmap_preview_shape = g_wmap_preview_texture = g_wmap_preview_foreground = 0;
        g_wmap_preview_bob_frame = g_wmap_preview_bob_y = 0;
        g_wmap_carousel_turn_frames = 0;
        // The reset further down turns the ring on from this frame, so a fixed start makes its
        // result fixed too: frame 32, with artifact 5 in front.
        g_wmap_carousel_frame = 0;
        g_wmap_carousel_mode = WMAP_CAROUSEL_SHOWN;
        g_wmap_artifact_shadows_enabled = 1;
        std::fill(std::begin(g_wmap_land_count_tiers), std::end(g_wmap_land_count_tiers), 0);
        wmap_reset_artifact_carousel();
        // The reset leaves the rotation at its frame's angle. Zeroing it afterwards gives the
        // drawing test an unturned ring, whose points it can place by plain arithmetic.
        g_wmap_carousel_rotation = {0, 0, 0, 0};
        g_wmap_carousel_translation = {0, 0, 1024, 0};
        kesh::test::wmap_begin_camera_frame(1024);
        // Drops whatever the set-up itself logged, so that a test can demand an empty sound log or
        // exactly one disc read.
        wmap_test::fakes().sound.clear();
        wmap_test::fakes().effect_data.clear();
        wmap_test::fakes().disc.clear();
    }
};

// --- The map phase.

TEST_F(Selection, TheRingOpensOnlyWhenItMay) {
    struct Case {
        const char *what;
        int32_t chosen;
        int32_t moving;
        int32_t placement_frame;
        int32_t button;
        int32_t phase;
        int32_t placement_frame_after;
    };
    const Case cases[] = {
        {"0x80 with empty hands opens", -1, 0, 0, kOpen, WMAP_SELECT_TO_CAROUSEL, 0},
        {"not while the party travels", -1, 1, 0, kOpen, WMAP_SELECT_ON_MAP, 0},
        {"0x40 with empty hands does nothing", -1, 0, 0, kBack, WMAP_SELECT_ON_MAP, 0},
        {"0x40 holding an artifact carries it back", 22, 0, 0, kBack, WMAP_SELECT_TO_CAROUSEL, 0},
        {"0x80 holding an artifact does nothing", 22, 0, 0, kOpen, WMAP_SELECT_ON_MAP, 0},
        {"0x40 during a placement stops it instead", 22, 0, 5, kBack, WMAP_SELECT_ON_MAP, 0},
    };
    for (const Case &c : cases) {
        SetUp();
        g_wmap_selected_artifact = c.chosen;
        g_wmap_party_moving = c.moving;
        g_wmap_artifact_placement_frame = c.placement_frame;
        // Matches what choosing on the ring leaves behind: an artifact in hand goes with an active
        // placement.
        g_wmap_artifact_placement_active = c.chosen != -1 ? 1 : 0;
        // Puts the mask in the state a running placement has, so the check further down can see it
        // return to -1.
        g_wmap_map_button_mask = c.placement_frame != 0 ? kBack : -1;
        press(c.button);
        wmap_update_artifact_selection();
        EXPECT_EQ(c.phase, g_wmap_selection_phase) << c.what;
        // The expected count is 0 in each case. For the running placement that means a drop from 5
        // to 0, with the phase still on the map and no sound played.
        EXPECT_EQ(c.placement_frame_after, g_wmap_artifact_placement_frame) << c.what;
        if (c.phase == WMAP_SELECT_TO_CAROUSEL) {
            // Each window cell has its own stretch of kWmapPreviewPathLength frames. Cell 4 starts
            // at four lengths and ends one frame before cell 5's stretch; travel to the ring runs
            // through it upwards.
            EXPECT_EQ(4 * kWmapPreviewPathLength, g_wmap_preview_travel_frame) << c.what;
            EXPECT_EQ(5 * kWmapPreviewPathLength - 1, g_wmap_preview_travel_end) << c.what;
            EXPECT_EQ(0, g_wmap_artifact_placement_active) << c.what;
            // Holds for a carried artifact as well: its return frames start only after the path
            // has been travelled.
            EXPECT_EQ(-1, g_wmap_artifact_transfer_frame) << c.what;
            EXPECT_TRUE(played(4, 128)) << c.what;
        } else {
            EXPECT_TRUE(sounds_played().empty()) << c.what;
        }
        if (c.placement_frame != 0) {
            EXPECT_EQ(-1, g_wmap_map_button_mask) << c.what;
        }
    }
}

TEST_F(Selection, APlacementStartsOnlyOnACellThatTakesTheArtifact) {
    for (const int16_t allowed : {int16_t{0}, int16_t{1}}) {
        SetUp();
        g_wmap_selected_artifact = 22;
        g_wmap_artifact_placement_active = 1;
        // Set by hand here, in place of the working-out that choosing an artifact on the ring does
        // for the cells.
        g_wmap_cells[1][1].placement_allowed = allowed;
        press(kPlace);
        wmap_update_artifact_selection();
        // Counted once already in the button's own frame.
        EXPECT_EQ(allowed != 0 ? 2 : 0, g_wmap_artifact_placement_frame) << allowed;
        // The 22 is a sound number here, not the artifact in hand.
        EXPECT_EQ(allowed != 0, played(22, 128)) << allowed;
        EXPECT_EQ(allowed != 0 ? kBack : -1, g_wmap_map_button_mask) << allowed;
        // An accepted press is taken out of the repeat word, while a refused one is left there.
        EXPECT_EQ(allowed != 0 ? 0 : kPlace, g_wmap_buttons_repeat) << allowed;
    }
}

TEST_F(Selection, ThePlacementStartsTheEffectOnThe28thFrameAfterTheButton) {
    struct Case {
        // The land need not have the artifact's number: artifact 22 leaves land 16 in the cell,
        // artifact 5 leaves land 5.
        int32_t artifact;
        int32_t land;  // the land the cell then holds
        WmapSequenceCallback effect;
    };
    for (const Case c : {Case{22, 16, wmap_land_effect_22_run}, Case{5, 5, wmap_land_effect_05_run}}) {
        SetUp();
        g_wmap_selected_artifact = c.artifact;
        g_wmap_artifact_placement_active = 1;
        g_wmap_cells[1][1].placement_allowed = 1;
        press(kPlace);
        wmap_update_artifact_selection();
        int after = 0;
        // The limit of 40 turns an effect that never starts into a failed check instead of an
        // endless loop.
        while (g_wmap_sequence_count == 0 && after < 40) {
            ++after;
            press(0);
            wmap_update_artifact_selection();
        }
        // The button's own frame leaves the count at 2, so 28 more frames bring it to 30, the
        // frame of the placement.
        EXPECT_EQ(28, after) << c.artifact;
        // An assertion, because the next check reads the first sequence entry and means nothing if
        // no sequence was started.
        ASSERT_EQ(1, g_wmap_sequence_count) << c.artifact;
        EXPECT_EQ(c.effect, g_wmap_sequences[0]) << c.artifact;
        EXPECT_EQ(c.land, wmap_get_land_at_cell(1, 1)) << c.artifact;
        EXPECT_EQ(1, g_wmap_input_locked);
        EXPECT_EQ(1, g_wmap_event_active);
        EXPECT_EQ(1, g_wmap_placement_preview_locked);
        const auto &sound = wmap_test::fakes().sound;
        EXPECT_NE(sound.end(), std::find(sound.begin(), sound.end(), "fade 0 60 127 1"));
        // The count stops one past the placement.
        for (int i = 0; i < 3; ++i) {
            wmap_update_artifact_selection();
        }
        EXPECT_EQ(31, g_wmap_artifact_placement_frame);
        // The updates after the placement must not start the effect a second time.
        EXPECT_EQ(1, g_wmap_sequence_count);
    }
}

// --- On the ring.

TEST_F(Selection, TurningTheRingWrapsItsFrames) {
    struct Case {
        int32_t start;
        int32_t button;
        // Expected frames for the four updates after the press. The ring has 48 frames, four to a
        // slot, so a turn right from 46 gives 47, then 48 wrapped to 0, and a turn left from 0
        // gives 47.
        int32_t frames[4];
        std::pair<int, int> sound;
    };
    const Case cases[] = {
        {46, kRight, {47, 0, 1, 2}, {8, 143}},
        {1, kLeft, {0, 47, 46, 45}, {9, 143}},
    };
    for (const Case &c : cases) {
        SetUp();
        g_wmap_selection_phase = WMAP_SELECT_ON_CAROUSEL;
        g_wmap_carousel_frame = c.start;
        press(c.button);
        wmap_update_artifact_selection();
        EXPECT_EQ(1, g_wmap_input_locked) << c.start;
        EXPECT_TRUE(played(c.sound.first, c.sound.second)) << c.start;
        for (int i = 0; i < 4; ++i) {
            // The button is up for the whole turn, which shows that one press is enough to carry
            // the ring a full slot.
            press(0);
            wmap_update_artifact_selection();
            EXPECT_EQ(c.frames[i], g_wmap_carousel_frame) << c.start << " turn frame " << i;
            EXPECT_EQ(kesh::test::wmap_carousel_angle(c.frames[i]), g_wmap_carousel_rotation.vy) << c.start;
        }
        // The lock set by the press lasts exactly as long as the turn and is gone on its fourth
        // frame.
        EXPECT_EQ(0, g_wmap_input_locked) << c.start;
        EXPECT_EQ(0, g_wmap_carousel_turn_frames) << c.start;
    }
}

TEST_F(Selection, ResettingTheRingTurnsItUntilItsFrontHoldsAnArtifact) {
    struct Case {
        const char *what;
        bool owned;
        int32_t start;
        // Each turn adds 4 frames modulo 48. Eight turns take 0 to 32 and 12 to 44; thirteen turns
        // make 52, which wraps to 4, so a ring with no artifacts ends one slot on from its start.
        int32_t frame;
    };
    const Case cases[] = {
        {"three artifacts", true, 0, 32},
        {"three artifacts from slot 3", true, 12, 44},
        {"none: thirteen turns", false, 0, 4},
    };
    for (const Case &c : cases) {
        SetUp();
        if (!c.owned) {
            // Building a save without any own() call is enough to replace the one from SetUp with
            // a save that holds no artifacts.
            kesh::test::WmapSaveBuilder();
        }
        // Set after SetUp, whose own reset has already turned the ring away from frame 0.
        g_wmap_carousel_frame = c.start;
        wmap_reset_artifact_carousel();
        EXPECT_EQ(c.frame, g_wmap_carousel_frame) << c.what;
        EXPECT_EQ(kesh::test::wmap_carousel_angle(c.frame), g_wmap_carousel_rotation.vy) << c.what;
        // Reads the artifact at the front of the ring through the function;
        // g_wmap_selected_artifact, the one in hand, is a separate value and is not changed by
        // this.
        EXPECT_EQ(c.owned ? 5 : -1, wmap_get_selected_artifact()) << c.what;
        const int32_t front = wmap_carousel_front_slot();
        EXPECT_EQ(c.owned ? 5 : -1, g_wmap_carousel_artifacts[front]) << c.what;
    }
}

TEST_F(Selection, ChoosingTakesTheFrontArtifactAndCancellingTakesNone) {
    struct Case {
        const char *what;
        int32_t button;
        int back_turns;  // turns back before the button, onto an empty slot
        int32_t phase;
        int32_t chosen;
        std::pair<int, int> sound;  // 0: none
    };
    const Case cases[] = {
        {"choose the front artifact", kPlace, 0, WMAP_SELECT_TO_MAP, 5, {0, 0}},
        {"choose an empty slot", kPlace, 1, WMAP_SELECT_ON_CAROUSEL, -1, {0, 0}},
        {"cancel with 0x40", kBack, 0, WMAP_SELECT_TO_MAP, -1, {24, 128}},
        {"cancel with 0x80", kOpen, 0, WMAP_SELECT_TO_MAP, -1, {24, 128}},
    };
    for (const Case &c : cases) {
        SetUp();
        for (int i = 0; i < c.back_turns; ++i) {
            // With 0 as its first argument this turns the ring back by one slot, which brings an
            // empty slot to the front in place of artifact 5.
            wmap_scroll_artifact_list(0, g_wmap_carousel_artifacts);
        }
        g_wmap_selection_phase = WMAP_SELECT_ON_CAROUSEL;
        // Starts as refused, so that the 1 expected after choosing can only come from the update
        // itself.
        g_wmap_cells[1][1].placement_allowed = 0;
        press(c.button);
        wmap_update_artifact_selection();
        EXPECT_EQ(c.phase, g_wmap_selection_phase) << c.what;
        EXPECT_EQ(c.chosen, g_wmap_selected_artifact) << c.what;
        if (c.sound.first != 0) {
            EXPECT_TRUE(played(c.sound.first, c.sound.second)) << c.what;
        } else {
            // Choosing is silent in this frame; its sound belongs to the pick-up frames, which
            // wmap_update_land_preview plays later.
            EXPECT_TRUE(sounds_played().empty()) << c.what;
        }
        if (c.phase == WMAP_SELECT_TO_MAP) {
            // Back along the cursor cell's path, from its last point to its first.
            EXPECT_EQ(5 * kWmapPreviewPathLength - 1, g_wmap_preview_travel_frame) << c.what;
            EXPECT_EQ(4 * kWmapPreviewPathLength, g_wmap_preview_travel_end) << c.what;
            EXPECT_EQ(1, g_wmap_input_locked) << c.what;
        }
        if (c.chosen != -1) {
            EXPECT_EQ(1, g_wmap_artifact_placement_active);
            EXPECT_EQ(1, g_wmap_cells[1][1].placement_allowed);  // worked out for the chosen artifact
            // Each artifact has its own stretch of kWmapTransferFrames frames. The end lies one
            // past the start, so the pick-up lasts two frames, the two steps that the travel test
            // checks.
            EXPECT_EQ(c.chosen * kWmapTransferFrames, g_wmap_artifact_transfer_frame);
            EXPECT_EQ(c.chosen * kWmapTransferFrames + 1, g_wmap_artifact_transfer_end);
        }
    }
}

// --- The preview.

struct Step {
    int32_t x, y, phase;
};

// Runs one update per step and resets nothing, so consecutive calls follow a single journey and a
// missing step shifts all the later ones.
void expect_steps(const char *what, const std::vector<Step> &steps) {
    for (size_t i = 0; i < steps.size(); ++i) {
        wmap_update_land_preview();
        EXPECT_EQ(steps[i].x, g_wmap_preview_x) << what << " frame " << i;
        EXPECT_EQ(steps[i].y, g_wmap_preview_y) << what << " frame " << i;
        EXPECT_EQ(steps[i].phase, g_wmap_selection_phase) << what << " frame " << i;
    }
}

TEST_F(Selection, ThePreviewTravelsToTheRingAndBack) {
    using kesh::test::wmap_path_point_x;
    using kesh::test::wmap_path_point_y;
    constexpr int32_t kCell = 4;
    const int32_t p0x = wmap_path_point_x(kCell, 0), p1x = wmap_path_point_x(kCell, 1),
                  p2x = wmap_path_point_x(kCell, 2);
    const int32_t p0y = wmap_path_point_y(0), p1y = wmap_path_point_y(1), p2y = wmap_path_point_y(2);

    // Empty hands to the ring: along the path, then the ring takes input.
    press(kOpen);
    wmap_update_artifact_selection();
    // The button frame stands at point 0, so the first update already shows point 1. The last
    // point is shown twice: the phase changes one update after the preview gets there.
    expect_steps("to the ring", {{p1x, p1y, 3}, {p2x, p2y, 3}, {p2x, p2y, 2}});
    EXPECT_EQ(0, g_wmap_input_locked);

    // Choosing artifact 5: its pick-up frames, then the artifact leaves its slot and the path runs back.
    const int32_t front = wmap_carousel_front_slot();
    // The slot in front is remembered before this press, because the artifact leaves that same
    // slot and must come back to it.
    press(kPlace);
    wmap_update_artifact_selection();
    ASSERT_EQ(5, g_wmap_selected_artifact);
    // Cleared so that the sound found below must come from the pick-up frames.
    wmap_test::fakes().sound.clear();
    wmap_test::fakes().effect_data.clear();
    expect_steps("pick-up", {{205, 10, 4}, {205, 11, 4}});
    EXPECT_TRUE(played(kesh::test::kWmapPickupSound, 143));
    // Both pick-up frames have been shown and the slot is still filled; it empties during the path
    // back.
    EXPECT_EQ(5, g_wmap_carousel_artifacts[front]);
    expect_steps("back to the map", {{p2x, p2y, 4}, {p1x, p1y, 4}, {p0x, p0y, 0}});
    EXPECT_EQ(-1, g_wmap_carousel_artifacts[front]);
    EXPECT_EQ(1, g_wmap_preview_artifact_visible);
    EXPECT_EQ(0, g_wmap_input_locked);

    // Carrying it back: the path, then the return frames put it into its slot one frame before their end.
    press(kBack);
    wmap_update_artifact_selection();
    // The third update already shows the first return frame, where empty hands would have reached
    // phase 2 on the same update.
    expect_steps("carried back", {{p1x, p1y, 3}, {p2x, p2y, 3}, {305, 20, 3}});
    EXPECT_EQ(5, g_wmap_carousel_artifacts[front]);
    // The artifact is in its slot again, so the preview must stop showing it as carried even
    // though the phase is still 3.
    EXPECT_EQ(0, g_wmap_preview_artifact_visible);
    wmap_test::fakes().sound.clear();
    wmap_test::fakes().effect_data.clear();
    expect_steps("last return frame", {{305, 21, 2}});
    EXPECT_TRUE(played(kesh::test::kWmapReturnSound, 152));
    EXPECT_EQ(-1, g_wmap_selected_artifact);
    EXPECT_EQ(0, g_wmap_input_locked);
}

TEST_F(Selection, ThePreviewBobsOnTheCosineWave) {
    struct Case {
        const char *what;
        int32_t bob_frame;  // before the frame
        int32_t placement_frame;
        int32_t bob_y;      // before the frame
        int32_t phase;
        // The frame goes up first, then entry (frame + 32) modulo 256 of the wave is divided by
        // 32. Before-frame 95 becomes 96, entry 128, so -127 / 32 = -3, where an arithmetic shift
        // would give -4. During a placement the bob moves by 1 per frame towards 0 instead.
        int32_t expected;
    };
    const Case cases[] = {
        {"wave entry 32", -1, 0, 0, 0, 90 / 32},
        {"a quarter on: 0", 31, 0, 0, 0, 0},
        {"the trough truncates towards zero", 95, 0, 0, 0, -127 / 32},
        {"the frame wraps at 256", 255, 0, 0, 0, 90 / 32},
        {"a placement moves it to 0 from above", 10, 5, 3, 0, 2},
        {"and from below", 10, 5, -2, 0, -1},
        {"on the ring it stays 0", 10, 0, 3, 2, 0},
    };
    for (const Case &c : cases) {
        SetUp();
        g_wmap_preview_bob_frame = c.bob_frame;
        g_wmap_artifact_placement_frame = c.placement_frame;
        g_wmap_preview_bob_y = c.bob_y;
        g_wmap_selection_phase = c.phase;
        // Equal frame and end leave no path to travel, so only the bob is under test.
        g_wmap_preview_travel_frame = g_wmap_preview_travel_end = 0;
        wmap_update_land_preview();
        EXPECT_EQ(c.expected, g_wmap_preview_bob_y) << c.what;
        // The counter itself is not wrapped: 255 becomes 256, and only the wave lookup takes it
        // modulo 256.
        EXPECT_EQ(c.bob_frame + 1, g_wmap_preview_bob_frame) << c.what;
    }
}

TEST_F(Selection, ThePreviewQuadGoesWhereItsPhaseDrawsIt) {
    struct Case {
        const char *what;
        int32_t foreground;
        int32_t phase;
        int32_t transfer_frame;
        int32_t texture;
        // A lower entry is drawn later and so lies on top. The ring's slot sprites use 11, so a
        // quad at 13 goes behind them and one at 5 in front.
        int entry;
        // Texture 0 gives one quad and any other value tried here gives two, the second taking its
        // image from 32 texture rows further down.
        int copies;
    };
    const Case cases[] = {
        {"foreground on the map", 1, 0, -1, 0, 5, 1},
        {"background on the map", 0, 0, -1, 0, 6, 1},
        {"behind the ring while choosing", 0, 2, -1, 0, 13, 1},
        {"foreground wins on the ring", 1, 2, -1, 0, 5, 1},
        {"behind the ring while picking up", 0, 4, 10, 3, 13, 2},
        {"a textured preview twice", 0, 0, -1, 2, 6, 2},
    };
    for (const Case &c : cases) {
        SetUp();
        g_wmap_selection_phase = c.phase;
        g_wmap_preview_travel_frame = g_wmap_preview_travel_end = 0;
        g_wmap_artifact_transfer_frame = c.transfer_frame;
        // Equal to the frame, so the pick-up case is already on its last transfer frame.
        g_wmap_artifact_transfer_end = c.transfer_frame;
        g_wmap_selected_artifact = -1;
        g_wmap_preview_foreground = c.foreground;
        g_wmap_preview_texture = c.texture;
        // A land under the cursor: no empty-cell marker.
        g_wmap_land_lookup[1 + 6 * 1] = 3;
        wmap_update_land_preview();
        // The pick-up frames set their own texture and foreground first.
        const int32_t texture = g_wmap_preview_texture;
        std::vector<const POLY_FT4 *> quads;
        for (const auto &l : linked()) {
            // The quad is recognised by its primitive code, so anything else linked in the same
            // frame is left out of the count.
            if (l.prim->code == g_wmap_preview_quad_template.code) {
                EXPECT_EQ(c.entry, l.entry) << c.what;
                quads.push_back(reinterpret_cast<const POLY_FT4 *>(l.prim));
            }
        }
        // Must stop the test on a wrong count, as front() and back() on an empty list are
        // undefined. With a single copy both name the same quad and both expect row v.
        ASSERT_EQ(static_cast<size_t>(c.copies), quads.size()) << c.what;
        const int32_t v = g_wmap_preview_textures[texture].v;
        // The copy linked last is drawn first: the lower one.
        EXPECT_EQ(v + 32 * (c.copies - 1), quads.front()->v0) << c.what;
        EXPECT_EQ(v, quads.back()->v0) << c.what;
    }
}

TEST_F(Selection, AnEmptyCellUnderTheCursorIsMarked) {
    struct Case {
        const char *what;
        uint8_t land;
        int32_t scroll_mode;
        int32_t event;
        bool marked;
    };
    const Case cases[] = {
        {"empty cell", kWmapNoLand, 0, 0, true},
        {"a land", 3, 0, 0, false},
        {"during a free scroll", kWmapNoLand, 2, 0, false},
        {"during an event", kWmapNoLand, 0, 1, false},
    };
    for (const Case &c : cases) {
        SetUp();
        g_wmap_land_lookup[1 + 6 * 1] = c.land;
        g_wmap_view_scroll_mode = c.scroll_mode;
        g_wmap_event_active = c.event;
        wmap_update_land_preview();
        const POLY_FT4 *marker = nullptr;
        for (const auto &l : linked()) {
            // The marker is found by its entry alone, so the unmarked cases also require that
            // nothing else is linked at 173.
            if (l.entry == 173) {
                marker = reinterpret_cast<const POLY_FT4 *>(l.prim);
            }
        }
        ASSERT_EQ(c.marked, marker != nullptr) << c.what;
        // The unmarked cases pass the assertion with a null pointer, so this guard is still
        // needed.
        if (marker != nullptr) {
            // A textured four-point polygon with semi-transparency on. Its corners span 64 to 96
            // and 74 to 106, a square of 32 pixels.
            EXPECT_EQ(0x2E, marker->code);
            EXPECT_EQ(64, marker->x0);  // window cell 4's position
            EXPECT_EQ(74, marker->y0);
            EXPECT_EQ(96, marker->x3);
            EXPECT_EQ(106, marker->y3);
        }
    }
}

TEST_F(Selection, TheCarriedArtifactFollowsThePreviewUntilItIsPlaced) {
    struct Case {
        const char *what;
        int32_t locked;
        int32_t visible;
        bool drawn;
        // The image's top left lies 8 up and left of the point followed. Following the preview
        // gives x 24 - 8 = 16 and y 34 + 2 - 8 = 28; the placed position gives 62 and 72 with no
        // bob added.
        int32_t x, y;  // the sprite's top left
    };
    // On the map the preview stands at window cell 4's position (24, 34); the bob there is 2.
    const Case cases[] = {
        {"following the preview", 0, 1, true, 24 - 8, 34 + 2 - 8},
        {"at the placed position", 1, 1, true, 70 - 8, 80 - 8},
        {"not while it is in the ring", 0, 0, false, 0, 0},
    };
    for (const Case &c : cases) {
        SetUp();
        g_wmap_selected_artifact = 22;
        g_wmap_preview_artifact_visible = c.visible;
        g_wmap_placement_preview_locked = c.locked;
        g_wmap_placement_preview_x = 70;
        g_wmap_placement_preview_y = 80;
        // Becomes 0 in the update, which reads wave entry 32 and gives the bob of 90 / 32 = 2 used
        // in the expected y.
        g_wmap_preview_bob_frame = -1;
        wmap_update_land_preview();
        std::vector<const SPRT *> sprites;
        for (const auto &l : linked()) {
            if (l.prim->code == 0x66) {
                EXPECT_EQ(5, l.entry) << c.what;
                sprites.push_back(reinterpret_cast<const SPRT *>(l.prim));
            }
        }
        ASSERT_EQ(c.drawn ? 1u : 0u, sprites.size()) << c.what;
        if (c.drawn) {
            EXPECT_EQ(c.x, sprites[0]->x0) << c.what;
            EXPECT_EQ(c.y, sprites[0]->y0) << c.what;
            EXPECT_EQ(kesh::test::wmap_artifact_image_v(22), sprites[0]->v0) << c.what;
        }
    }
}

TEST_F(Selection, DuringTheFocusScrollThePreviewMovesWithTheMap) {
    struct Case {
        const char *what;
        int32_t view_x_moved;  // since the focus began
        bool moves;
    };
    for (const Case c : {Case{"focus begun, view still", 0, false}, Case{"view scrolled on", 48, true}}) {
        SetUp();
        g_wmap_camera_rotation = {736, 0, 432, 0};  // the map camera's start
        g_wmap_camera_translation = {8, -24, 28000, 0};
        wmap_begin_cell_focus();
        ASSERT_EQ(2, g_wmap_view_scroll_mode);
        // Moved only after the focus has begun, since the preview's shift is measured from where
        // the view stood at that moment.
        g_wmap_view.x += c.view_x_moved;
        wmap_update_land_preview();
        EXPECT_EQ(c.moves, g_wmap_preview_draw_x != g_wmap_preview_x) << c.what;
        // The view stays 48 away from its start, yet with the scroll mode at 0 the drawn position
        // has to equal the preview's own again.
        g_wmap_view_scroll_mode = 0;
        wmap_update_land_preview();
        EXPECT_EQ(g_wmap_preview_x, g_wmap_preview_draw_x) << c.what;
    }
}

// --- Drawing the ring.

TEST_F(Selection, TheRingSlidesAndStopsDrawingOnceGone) {
    struct Case {
        const char *what;
        int32_t mode;
        int32_t x;
        int32_t mode_after;
        // The slide moves x and y by 6 per frame and tests the result: 140 gives 146 and goes on,
        // 142 gives 148 and hides the ring within the same frame. Sliding in, 106 gives 100, which
        // is below 101 and ends the slide there.
        int32_t x_after;
        bool drawn;
    };
    const Case cases[] = {
        {"sliding away", WMAP_CAROUSEL_SLIDE_OUT, 140, WMAP_CAROUSEL_SLIDE_OUT, 146, true},
        {"gone past 147", WMAP_CAROUSEL_SLIDE_OUT, 142, WMAP_CAROUSEL_HIDDEN, 148, false},
        {"sliding in", WMAP_CAROUSEL_SLIDE_IN, 110, WMAP_CAROUSEL_SLIDE_IN, 104, true},
        {"in below 101", WMAP_CAROUSEL_SLIDE_IN, 106, WMAP_CAROUSEL_SHOWN, 100, true},
        {"shown", WMAP_CAROUSEL_SHOWN, 0, WMAP_CAROUSEL_SHOWN, 0, true},
        {"not drawn", WMAP_CAROUSEL_HIDDEN, 0, WMAP_CAROUSEL_HIDDEN, 0, false},
    };
    for (const Case &c : cases) {
        SetUp();
        g_wmap_carousel_mode = c.mode;
        g_wmap_carousel_translation = {c.x, c.x, 4096, 0};
        wmap_draw_artifact_carousel();
        EXPECT_EQ(c.mode_after, g_wmap_carousel_mode) << c.what;
        EXPECT_EQ(c.x_after, g_wmap_carousel_translation.vx) << c.what;
        EXPECT_EQ(c.x_after, g_wmap_carousel_translation.vy) << c.what;
        // The ring is all that this frame draws, so an empty list means that it was not drawn.
        EXPECT_EQ(c.drawn, !linked().empty()) << c.what;
    }
}

TEST_F(Selection, TheRingDrawsItsFrontFacesAndItsSlotsFromTheBack) {
    for (const bool shadows : {true, false}) {
        SetUp();
        g_wmap_artifact_shadows_enabled = shadows ? 1 : 0;
        // Replaces the ring built from the save, so that the slots, and with them the drawing
        // order, are known exactly.
        std::fill(std::begin(g_wmap_carousel_artifacts), std::end(g_wmap_carousel_artifacts), -1);
        g_wmap_carousel_artifacts[0] = 5;
        g_wmap_carousel_artifacts[3] = 22;
        g_wmap_carousel_artifacts[7] = 9;
        g_wmap_carousel_artifacts[8] = 255;  // empty
        g_wmap_carousel_frame = 8;           // slot 2
        wmap_draw_artifact_carousel();
        std::vector<int> faces, sprite_lands, shadow_entries, pages;
        const SPRT *slot_3 = nullptr;
        const POLY_FT4 *shadow_3 = nullptr;
        for (const auto &l : linked()) {
            switch (l.prim->code) {
            case 0x24: {
                const auto *face = reinterpret_cast<const POLY_FT3 *>(l.prim);
                // Triangles at x 400 lie off the 320-pixel-wide screen and are there for their
                // texture page: a SPRT has no page field and uses the one set last. The ring's
                // visible faces go to the other branch.
                if (face->x0 == 400) {
                    pages.push_back(l.entry);
                    EXPECT_EQ(174, face->tpage);
                } else {
                    // Taking 0x100 off the clut gives the face number. Only face 0 is expected in
                    // the list, as a face turned away must not be linked.
                    faces.push_back(face->clut - 0x100);
                    EXPECT_EQ(30, l.entry);
                    EXPECT_EQ(27, face->tpage);
                }
                break;
            }
            case 0x66: {
                const auto *sprite = reinterpret_cast<const SPRT *>(l.prim);
                EXPECT_EQ(11, l.entry);
                sprite_lands.push_back(sprite->u0);  // an artifact's u is its land
                if (sprite->u0 == 22) {
                    slot_3 = sprite;
                }
                break;
            }
            case 0x2E:
                shadow_entries.push_back(l.entry);
                if (reinterpret_cast<const POLY_FT4 *>(l.prim)->u0 == 22) {
                    shadow_3 = reinterpret_cast<const POLY_FT4 *>(l.prim);
                }
                break;
            // Any other primitive fails the test, so the lists above account for all that the ring
            // draws.
            default:
                ADD_FAILURE() << "code " << int(l.prim->code);
            }
        }
        EXPECT_EQ(std::vector<int>{0}, faces);
        // Slot 2's neighbours on from the back: slots 3, 7 and then 0 reach the screen in that order.
        EXPECT_EQ((std::vector<int>{22, 9, 5}), sprite_lands);
        EXPECT_EQ(std::vector<int>(shadows ? 3 : 0, 29), shadow_entries);
        // One page setter for the shadows' entry 29 and one for the sprites' entry 11; both are
        // linked even when shadows are off.
        EXPECT_EQ((std::vector<int>{29, 11}), pages);
        ASSERT_NE(nullptr, slot_3);
        // Ring point 3 is (-40, 0, 0): a quarter of it left of the centre at 1024 away, then the image offset.
        EXPECT_EQ(160 - 10 - 8, slot_3->x0);
        EXPECT_EQ(120 - 8, slot_3->y0);
        EXPECT_EQ(44, slot_3->v0);
        EXPECT_EQ(32748, slot_3->clut);
        if (shadows) {
            ASSERT_NE(nullptr, shadow_3);
            // Upside down below the sprite, its far edge 10 further right.
            EXPECT_EQ(slot_3->x0 + 10, shadow_3->x0);
            // The upper corner is shifted by 10 and the lower one is not, which makes the shadow
            // slant.
            EXPECT_EQ(slot_3->x0, shadow_3->x2);
            EXPECT_EQ(slot_3->y0 + kesh::test::kWmapArtifactImageShadowY, shadow_3->y0);
            EXPECT_EQ(slot_3->y0 + 16 + kesh::test::kWmapArtifactImageShadowY, shadow_3->y2);
            // The upper edge reads the image's row 60 and the lower edge row 44, which turns the
            // 16-row image upside down.
            EXPECT_EQ(44 + 16, shadow_3->v0);
            EXPECT_EQ(44, shadow_3->v2);
            EXPECT_EQ(32704, shadow_3->clut);
            // Half of 0x80, the value at which a texture keeps its own brightness, so the shadow
            // is darkened.
            EXPECT_EQ(0x40, shadow_3->r0);
        }
    }
}

// --- The way back.

TEST_F(Selection, TheRestoreWaitsForEverySequence) {
    g_wmap_sequence_count = 1;
    g_wmap_carousel_mode = WMAP_CAROUSEL_HIDDEN;
    g_wmap_selected_artifact = 22;
    // 1 means call again: with a sequence still running the callback must neither read the disc
    // nor let go of the artifact in hand.
    EXPECT_EQ(1, wmap_begin_land_placement(0));
    EXPECT_EQ(22, g_wmap_selected_artifact);
    EXPECT_TRUE(wmap_test::fakes().disc.empty());

    g_wmap_sequence_count = 0;
    g_wmap_transition_mesh_hidden = 1;
    g_wmap_event_active = 1;
    EXPECT_EQ(0, wmap_begin_land_placement(0));
    // Compares the whole log, so a second read of any resource would fail as well.
    EXPECT_EQ(std::vector<std::string>{"read " + std::to_string(WMAP_STAGE_IMAGE_RESOURCE)},
              wmap_test::fakes().disc);
    // The ring goes from hidden to sliding in, not straight to shown; wmap_draw_artifact_carousel
    // finishes the slide over later frames.
    EXPECT_EQ(WMAP_CAROUSEL_SLIDE_IN, g_wmap_carousel_mode);
    EXPECT_EQ(0, g_wmap_transition_mesh_hidden);
    EXPECT_EQ(0, g_wmap_event_active);
    EXPECT_EQ(2, g_wmap_status_panel_mode);
    EXPECT_EQ(WMAP_FADE_INCREASE, g_wmap_screen_fade_mode);
    EXPECT_EQ(128, g_wmap_sprite_actors[0].target_shade);
    // Clears the artifact in hand, so the next 0x80 on the map finds empty hands and can open the
    // ring.
    EXPECT_EQ(-1, g_wmap_selected_artifact);
}

}  // namespace
