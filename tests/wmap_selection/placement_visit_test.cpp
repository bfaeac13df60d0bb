// A whole placement on a world-map visit: the player opens the ring with three artifacts held, turns it
// over its wrap, chooses, carries the artifact back to the map and places it; the land's effect starts,
// and once it has ended the map is given back.
#include "game/src/overlays/field/records/saved_game.h"
#include "game/src/overlays/wmap/effects/wmap_effect_backdrop.h"
#include "game/src/overlays/wmap/map/wmap_land_layout.h"
#include "game/src/overlays/wmap/map/wmap_land_preview.h"
#include "game/src/overlays/wmap/map/wmap_land_selection.h"
#include "game/src/overlays/wmap/travel/wmap_sequence_runtime.h"
#include "game/src/overlays/wmap/wmap.h"
#include "game/src/overlays/wmap/wmap_main.h"
#include "tests/support/wmap_carousel_fixtures.h"
#include "tests/support/wmap_fakes.h"
#include "tests/support/wmap_fixtures.h"
#include "tests/support/wmap_lands.h"
#include "tests/wmap_selection/effect_start_recorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

extern int32_t g_wmap_map_button_mask, g_wmap_land_display_limit, g_wmap_last_effect_resource_set;
extern int32_t g_wmap_event_active;

namespace {

using wmap_selection_test::effect_starts;
using wmap_selection_test::kEffectFrames;

uint16_t sample_order(uint16_t map_bits) { return static_cast<uint16_t>((map_bits << 8) | (map_bits >> 8)); }

// What the map looked like on the frame it was given back.
struct GivenBack {
    int frame = 0;
    int32_t selected, input_locked, placement_active, placement_frame, preview_locked, button_mask;
    int32_t display_limit, backdrop_target, last_effect_set, event_active, sequences;
};

TEST(WmapPlacementVisit, ChoosingTurningCarryingAndPlacingStartsTheEffectAndGivesTheMapBack) {
    wmap_test::reset();
    wmap_selection_test::reset_effect_starts();
    auto &f = wmap_test::fakes();
    f.resources = kesh::test::wmap_visit_disc();
    kesh::test::wmap_install_land_tables(kesh::test::WmapLandTable{});
    std::fill(std::begin(g_wmap_land_count_tiers), std::end(g_wmap_land_count_tiers), 0);
    kesh::test::wmap_install_carousel_tables();
    kesh::test::wmap_install_preview_tables();
    // Listed latest first: 5, 22, 9. The ring starts three slots on, so that its reset leaves it at frame 44
    // with 5 in front, and one turn right crosses the wrap to frame 0 with 22 in front.
    kesh::test::WmapSaveBuilder().own(5, 3).own(22, 2).own(9, 1);
    g_wmap_carousel_frame = 12;

    // Each step waits for the map to be ready for it, then holds its button for one frame. The map reads no
    // buttons while the backdrop slides.
    const auto settled = [] { return g_wmap_mesh_transition_direction == 0; };
    struct Press {
        std::function<bool()> ready;
        uint16_t button;
    };
    int frame_before_turn = -1, frame_after_turn = -1, place_frame = -1;
    const std::vector<Press> presses = {
        {[&] { return g_wmap_frame_count > 45 && g_wmap_selection_phase == WMAP_SELECT_ON_MAP && settled(); }, 0x80},
        {[&] {
             frame_before_turn = g_wmap_carousel_frame;
             return g_wmap_selection_phase == WMAP_SELECT_ON_CAROUSEL && g_wmap_input_locked == 0 && settled();
         },
         0x2000},
        {[&] {
             frame_after_turn = g_wmap_carousel_frame;
             return g_wmap_carousel_turn_frames == 0 && g_wmap_input_locked == 0 && settled();
         },
         0x20},
        {[&] {
             return g_wmap_selection_phase == WMAP_SELECT_ON_MAP && g_wmap_selected_artifact != -1 &&
                    g_wmap_input_locked == 0 && settled();
         },
         0x20},
    };
    size_t next = 0;
    GivenBack back;
    f.on_frame = [&](int frame) {
        f.pads[0].repeat_buttons = 0;
        if (next < presses.size() && presses[next].ready()) {
            f.pads[0].repeat_buttons = sample_order(presses[next].button);
            if (++next == presses.size()) {
                place_frame = frame + 1;  // the frame that reads the button
            }
        }
        if (!effect_starts().empty() && back.frame == 0) {
            if (g_wmap_selected_artifact == -1) {
                back = {frame,
                        g_wmap_selected_artifact,
                        g_wmap_input_locked,
                        g_wmap_artifact_placement_active,
                        g_wmap_artifact_placement_frame,
                        g_wmap_placement_preview_locked,
                        g_wmap_map_button_mask,
                        g_wmap_land_display_limit,
                        g_wmap_backdrop_target_level,
                        g_wmap_last_effect_resource_set,
                        g_wmap_event_active,
                        g_wmap_sequence_count};
            }
        }
        if (back.frame != 0 || frame > 400) {
            g_wmap_exit_frame = g_wmap_exit_frame == 0 ? 1 : g_wmap_exit_frame;
        }
    };
    EXPECT_EQ(0, run_world_map());

    EXPECT_EQ(44, frame_before_turn);
    EXPECT_EQ(0, frame_after_turn);
    ASSERT_EQ(1u, effect_starts().size());
    EXPECT_EQ(22u, effect_starts()[0].selection);
    EXPECT_EQ(place_frame + 28, effect_starts()[0].frame);

    // Artifact 22 raises land 16 on the cursor's cell.
    const SavedGameLayout &save = kesh_saved_game_record();
    EXPECT_TRUE(save.lands[16].flags.placed());
    EXPECT_EQ(0u, save.lands[16].cell.x());
    EXPECT_EQ(0u, save.lands[16].cell.z());
    EXPECT_FALSE(save.lands[22].flags.placed());

    // The effect runs its first frame in the placement's own; the map is given back on the frame after its
    // last, as the transition's reset leaves it.
    EXPECT_EQ(effect_starts()[0].frame + kEffectFrames, back.frame);
    EXPECT_EQ(kEffectFrames + 1, wmap_selection_test::effect_frames_run());
    EXPECT_EQ(0, back.sequences);
    EXPECT_EQ(0, back.input_locked);
    EXPECT_EQ(0, back.placement_active);
    EXPECT_EQ(0, back.placement_frame);
    EXPECT_EQ(0, back.preview_locked);
    EXPECT_EQ(-1, back.button_mask);
    EXPECT_EQ(2, back.display_limit);
    EXPECT_EQ(16, back.backdrop_target);
    EXPECT_EQ(-1, back.last_effect_set);
    EXPECT_EQ(0, back.event_active);
    // The song fades down at the placement and back up when the map is given back.
    const std::vector<std::string> &sound = f.sound;
    const auto down = std::find(sound.begin(), sound.end(), "fade 0 60 127 1");
    ASSERT_NE(sound.end(), down);
    EXPECT_NE(sound.end(), std::find(down, sound.end(), "fade 0 30 1 127"));
}

}  // namespace
