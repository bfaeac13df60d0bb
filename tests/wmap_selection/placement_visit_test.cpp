// A whole placement on a world-map visit: the player opens the ring with three artifacts held, turns it
// over its wrap, chooses, carries the artifact back to the map and places it; the land's effect is queued
// from the disc and starts as a sequence of the map's own, and once every sequence has ended the map is
// given back.
#include "game/src/overlays/field/records/saved_game.h"
#include "game/src/overlays/wmap/effects/wmap_effect_backdrop.h"
#include "game/src/overlays/wmap/effects/wmap_effect_primitives.h"
#include "game/src/overlays/wmap/map/wmap_land_layout.h"
#include "game/src/overlays/wmap/map/wmap_land_preview.h"
#include "game/src/overlays/wmap/map/wmap_land_selection.h"
#include "game/src/overlays/wmap/travel/wmap_sequence_runtime.h"
#include "game/src/overlays/wmap/wmap.h"
#include "game/src/overlays/wmap/wmap_main.h"
#include "generated/effects/wmap_effect_entry_points.h"
#include "generated/effects/wmap_effect_loaders.h"
#include "tests/support/wmap_carousel_fixtures.h"
#include "tests/support/wmap_display_fixtures.h"
#include "tests/support/wmap_effect_harness.h"
#include "tests/support/wmap_fakes.h"
#include "tests/support/wmap_fixtures.h"
#include "tests/support/wmap_lands.h"
#include "tests/support/wmap_render_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

extern int32_t g_wmap_map_button_mask, g_wmap_land_display_limit, g_wmap_last_effect_resource_set;
extern int32_t g_wmap_event_active, g_wmap_focus_cell_x, g_wmap_focus_cell_y;
extern uint32_t g_wmap_land_effect_02_timeline_step, g_wmap_land_effect_03_timeline_step;
extern uint32_t g_wmap_land_effect_04_timeline_step, g_wmap_land_effect_05_timeline_step;
extern uint32_t g_wmap_land_effect_07_timeline_step, g_wmap_land_effect_08_timeline_step;
extern uint32_t g_wmap_land_effect_09_timeline_step, g_wmap_land_effect_11_timeline_step;
extern uint32_t g_wmap_land_effect_12_timeline_step, g_wmap_land_effect_16_timeline_step;
extern uint32_t g_wmap_land_effect_10_timeline_step, g_wmap_land_effect_13_timeline_step;
extern uint32_t g_wmap_land_effect_15_timeline_step, g_wmap_land_effect_18_timeline_step;
extern uint32_t g_wmap_land_effect_26_timeline_step, g_wmap_land_effect_24_timeline_step;
extern uint32_t g_wmap_land_effect_25_timeline_step, g_wmap_land_effect_31_timeline_step;
extern int32_t g_wmap_view_mode, g_wmap_models_use_effect_camera, g_wmap_effect_camera_move_active;
extern SVECTOR g_wmap_effect_camera_rotation_offset;
extern VECTOR g_wmap_effect_camera_translation_offset;
extern uint32_t g_wmap_land_effect_17_timeline_step, g_wmap_land_effect_19_timeline_step;
extern uint32_t g_wmap_land_effect_21_timeline_step, g_wmap_land_effect_27_timeline_step;
extern uint32_t g_wmap_land_effect_30_timeline_step, g_wmap_land_effect_32_timeline_step;

namespace {

uint16_t sample_order(uint16_t map_bits) { return static_cast<uint16_t>((map_bits << 8) | (map_bits >> 8)); }

// One placement and what its effect does on the visit.
struct Placement {
    const char *name;
    int32_t artifact;
    int32_t land;  // the land it raises
    WmapSequenceCallback effect;
    WmapSequenceCallback timeline;  // null: the effect has no timeline yet
    uint32_t *timeline_step;
    std::vector<std::pair<uint32_t, int>> entries;  // timeline entry, its frame (1 for the timeline's first)
    int timeline_end;  // the timeline's frame on which it no longer holds a slot
    bool focuses;      // the effect starts the land focus
    const char *said;  // a line the effect says on the error stream, or ""
    int32_t cell;      // the placed cell's land on the frame the last sequence ends
    // Timeline frames before and while the effect camera is moved, on which the map's ground is drawn
    // through it; {0, 0}: the effect moves no camera.
    std::pair<int, int> moved_camera = {0, 0};
};

void PrintTo(const Placement &p, std::ostream *out) { *out << p.name; }

const Placement kPlacements[] = {
    // Effect 22 has no data yet: its run function says so and ends in the frame that starts it, so nothing
    // writes the cell until the map reads the saved game's lands again.
    {"Artifact22", 22, 16, wmap_land_effect_22_run, nullptr, nullptr, {}, 0, false,
     "WMAP land effect 22 is not built yet; it ends at once.", kWmapNoLand},
    // Effect 02 plays its whole timeline; its finish writes the artifact, marked risen, into the cell.
    {"Artifact2", 2, 2, wmap_land_effect_02_run, wmap_land_effect_02_run_timeline, &g_wmap_land_effect_02_timeline_step,
     {{1, 1}, {11, 269}}, 270, true, "", 0x102},
    {"Artifact3", 3, 3, wmap_land_effect_03_run, wmap_land_effect_03_run_timeline, &g_wmap_land_effect_03_timeline_step,
     {{1, 1}, {15, 292}}, 293, true, "", 0x103},
    // Effect 04 records its land from a timeline step; its finish only clears the busy flag.
    {"Artifact4", 4, 4, wmap_land_effect_04_run, wmap_land_effect_04_run_timeline, &g_wmap_land_effect_04_timeline_step,
     {{1, 1}, {17, 181}, {19, 250}}, 251, true, "", 0x104},
    {"Artifact5", 5, 5, wmap_land_effect_05_run, wmap_land_effect_05_run_timeline, &g_wmap_land_effect_05_timeline_step,
     {{1, 1}, {21, 339}}, 340, true, "", 0x105},
    {"Artifact7", 7, 7, wmap_land_effect_07_run, wmap_land_effect_07_run_timeline, &g_wmap_land_effect_07_timeline_step,
     {{1, 1}, {21, 261}}, 262, true, "", 0x107},
    {"Artifact8", 8, 8, wmap_land_effect_08_run, wmap_land_effect_08_run_timeline, &g_wmap_land_effect_08_timeline_step,
     {{1, 1}, {23, 306}}, 307, true, "", 0x108},
    {"Artifact9", 9, 9, wmap_land_effect_09_run, wmap_land_effect_09_run_timeline, &g_wmap_land_effect_09_timeline_step,
     {{1, 1}, {15, 315}}, 316, true, "", 0x109},
    {"Artifact10", 10, 10, wmap_land_effect_10_run, wmap_land_effect_10_run_timeline,
     &g_wmap_land_effect_10_timeline_step, {{1, 1}, {21, 431}}, 432, true, "", 0x10A},
    {"Artifact11", 11, 11, wmap_land_effect_11_run, wmap_land_effect_11_run_timeline,
     &g_wmap_land_effect_11_timeline_step, {{1, 1}, {13, 300}}, 301, true, "", 0x10B},
    {"Artifact12", 12, 12, wmap_land_effect_12_run, wmap_land_effect_12_run_timeline,
     &g_wmap_land_effect_12_timeline_step, {{1, 1}, {11, 248}}, 249, true, "", 0x10C},
    // Effect 13's top level locks the map's input as well; the map unlocks it when it is given back.
    {"Artifact13", 13, 13, wmap_land_effect_13_run, wmap_land_effect_13_run_timeline,
     &g_wmap_land_effect_13_timeline_step, {{1, 1}, {21, 206}}, 207, true, "", 0x10D},
    {"Artifact15", 15, 15, wmap_land_effect_15_run, wmap_land_effect_15_run_timeline,
     &g_wmap_land_effect_15_timeline_step, {{1, 1}, {3, 18}, {17, 248}}, 249, true, "", 0x10F},
    {"Artifact16", 16, 16, wmap_land_effect_16_run, wmap_land_effect_16_run_timeline,
     &g_wmap_land_effect_16_timeline_step, {{1, 1}, {23, 433}}, 434, true, "", 0x110},
    {"Artifact17", 17, 17, wmap_land_effect_17_run, wmap_land_effect_17_run_timeline,
     &g_wmap_land_effect_17_timeline_step, {{1, 1}, {21, 333}}, 334, true, "", 0x111},
    // Effect 18's top level ends the frame after it starts the timeline, which runs on with the busy flag clear
    // and input locked, until the map is given back.
    {"Artifact18", 18, 18, wmap_land_effect_18_run, wmap_land_effect_18_run_timeline,
     &g_wmap_land_effect_18_timeline_step, {{1, 1}, {21, 372}}, 373, true, "", 0x112},
    {"Artifact19", 19, 19, wmap_land_effect_19_run, wmap_land_effect_19_run_timeline,
     &g_wmap_land_effect_19_timeline_step, {{1, 1}, {23, 440}}, 441, true, "", 0x113},
    // Effect 21's top level keeps the focus in a sprite position before it starts the timeline.
    {"Artifact21", 21, 21, wmap_land_effect_21_run, wmap_land_effect_21_run_timeline,
     &g_wmap_land_effect_21_timeline_step, {{1, 1}, {15, 431}}, 432, true, "", 0x115},
    // Effects 24 and 25 turn and lift the effect camera, and the map's ground with it; 25 sends its models
    // through it as well. Effect 31 takes the map view away for its camera (view mode -1), fades the screen
    // down and colours the backdrop, and gives all of them back.
    {"Artifact24", 24, 24, wmap_land_effect_24_run, wmap_land_effect_24_run_timeline,
     &g_wmap_land_effect_24_timeline_step, {{1, 1}, {15, 178}, {23, 571}}, 633, true, "", 0x118, {177, 228}},
    {"Artifact25", 25, 25, wmap_land_effect_25_run, wmap_land_effect_25_run_timeline,
     &g_wmap_land_effect_25_timeline_step, {{1, 1}, {7, 30}, {29, 520}}, 602, true, "", 0x119, {29, 80}},
    {"Artifact31", 31, 31, wmap_land_effect_31_run, wmap_land_effect_31_run_timeline,
     &g_wmap_land_effect_31_timeline_step, {{1, 1}, {21, 214}, {39, 628}}, 779, true, "", 0x11F},
    {"Artifact26", 26, 26, wmap_land_effect_26_run, wmap_land_effect_26_run_timeline,
     &g_wmap_land_effect_26_timeline_step, {{1, 1}, {19, 264}}, 265, true, "", 0x11A},
    {"Artifact27", 27, 27, wmap_land_effect_27_run, wmap_land_effect_27_run_timeline,
     &g_wmap_land_effect_27_timeline_step, {{1, 1}, {23, 429}}, 430, true, "", 0x11B},
    {"Artifact30", 30, 30, wmap_land_effect_30_run, wmap_land_effect_30_run_timeline,
     &g_wmap_land_effect_30_timeline_step, {{1, 1}, {23, 240}}, 241, true, "", 0x11E},
    {"Artifact32", 32, 32, wmap_land_effect_32_run, wmap_land_effect_32_run_timeline,
     &g_wmap_land_effect_32_timeline_step, {{1, 1}, {15, 284}}, 285, true, "", 0x120},
};

// What the map looked like on the frame it was given back.
struct GivenBack {
    int frame = 0;
    int32_t selected, input_locked, placement_active, placement_frame, preview_locked, button_mask;
    int32_t display_limit, backdrop_target, last_effect_set, event_active, sequences;
    int32_t view_mode, models_use_effect_camera, screen_fade;
    bool camera_at_rest;  // no camera move installed or flagged, and no offset
};

bool camera_at_rest() {
    for (int32_t slot = 0; slot < kWmapCallbackSlots; ++slot) {
        if (g_wmap_callback_active[slot] != 0 && g_wmap_callbacks[slot] == wmap_run_effect_camera_move) {
            return false;
        }
    }
    const SVECTOR &r = g_wmap_effect_camera_rotation_offset;
    const VECTOR &t = g_wmap_effect_camera_translation_offset;
    return g_wmap_effect_camera_move_active == 0 && r.vx == 0 && r.vy == 0 && r.vz == 0 && t.vx == 0 && t.vy == 0;
}

// What the visit showed, frame by frame, of the effect's machines.
struct Visit {
    int frame_before_turn = -1, frame_after_turn = -1, place_frame = -1;
    int effect_entered = 0, focus_entered = 0;  // the first frame a sequence slot held the run function
    int sequences_ended = 0;                    // the frame on which the last sequence ended
    int32_t cell = -1;                          // the focused cell's land then
    std::map<int, uint32_t> timeline_step;      // the timeline's counter after each frame
    std::set<int> timeline_held;                // the frames after which the timeline held a slot
    std::map<int, std::pair<int16_t, int16_t>> ground;  // a ground tile's corner after each frame
    GivenBack back;
    std::string said;
    bool land_shown = false;  // the land's animation was drawn on a frame after the map was given back
    // A second placement after the map was given back: the artifact placed, the frame its effect started,
    // the frame the map was given back again and the view, camera and models' transforms then.
    int32_t again_artifact = -1;
    int again_started = 0, again_back = 0;
    int32_t again_view_mode = -1, again_models_use_effect_camera = -1;
    bool again_camera_at_rest = false;
};

// Whether a slot has held the run function: a slot keeps the function it ran after it ends.
bool entered(WmapSequenceCallback run) {
    return std::find(std::begin(g_wmap_sequences), std::end(g_wmap_sequences), run) != std::end(g_wmap_sequences);
}

// The disc reads of the set's files, in the order the visit asked for them.
std::vector<std::string> set_reads(const std::vector<std::string> &disc, const WmapEffectResourceSet &set) {
    std::set<std::string> of_set;
    for (size_t i = 0; i < set.read_count; ++i) {
        of_set.insert("read " + std::to_string(set.reads[i].resource));
    }
    std::vector<std::string> out;
    std::copy_if(disc.begin(), disc.end(), std::back_inserter(out), [&](const std::string &d) { return of_set.count(d); });
    return out;
}

// `again`: once the map is given back and the player has cleared its land, the player opens the ring again,
// chooses its front artifact, moves the cursor one cell right (the view scrolls a cell) and places it there.
Visit play_placement(const Placement &p, bool again = false) {
    wmap_test::reset();
    std::fill(std::begin(g_wmap_sequences), std::end(g_wmap_sequences), nullptr);
    auto &f = wmap_test::fakes();
    f.resources = kesh::test::wmap_visit_disc();
    for (auto &[resource, bytes] : kesh::test::wmap_effect_playable_files(*kWmapEffectResourceSets[p.artifact])) {
        f.resources[resource] = std::move(bytes);
    }
    // The tables the overlay image binds.
    wmap_bind_effect_loaders_in_place();
    wmap_fx_bind_tables_in_place();
    kesh::test::wmap_bind_land_focus_in_place();
    kesh::test::wmap_install_display_tables();
    kesh::test::wmap_install_land_tables(kesh::test::WmapLandTable{});
    std::fill(std::begin(g_wmap_land_count_tiers), std::end(g_wmap_land_count_tiers), 0);
    kesh::test::wmap_install_carousel_tables();
    kesh::test::wmap_install_preview_tables();
    // Listed latest first: 5, the artifact, 9 (10 and 13 stand in for an artifact that is 5 or 9). The ring
    // starts three slots on, so that its reset leaves it at frame 44 with the first in front, and one turn
    // right crosses the wrap to frame 0 with the artifact in front.
    const int32_t latest = p.artifact == 5 ? 10 : 5, earliest = p.artifact == 9 ? 13 : 9;
    kesh::test::WmapSaveBuilder().own(latest, 3).own(p.artifact, 2).own(earliest, 1);
    g_wmap_carousel_frame = 12;

    // Each step waits for the map to be ready for it, then holds its button for one frame. The map reads no
    // buttons while the backdrop slides.
    Visit v;
    const auto settled = [] { return g_wmap_mesh_transition_direction == 0; };
    struct Press {
        std::function<bool()> ready;
        uint16_t button;
    };
    std::vector<Press> presses = {
        {[&] { return g_wmap_frame_count > 45 && g_wmap_selection_phase == WMAP_SELECT_ON_MAP && settled(); }, 0x80},
        {[&] {
             v.frame_before_turn = g_wmap_carousel_frame;
             return g_wmap_selection_phase == WMAP_SELECT_ON_CAROUSEL && g_wmap_input_locked == 0 && settled();
         },
         0x2000},
        {[&] {
             v.frame_after_turn = g_wmap_carousel_frame;
             return g_wmap_carousel_turn_frames == 0 && g_wmap_input_locked == 0 && settled();
         },
         0x20},
        {[&] {
             return g_wmap_selection_phase == WMAP_SELECT_ON_MAP && g_wmap_selected_artifact != -1 &&
                    g_wmap_input_locked == 0 && settled();
         },
         0x20},
    };
    if (again) {
        const auto given_back = [&] { return v.back.frame != 0 && g_wmap_sequence_count == 0; };
        presses.push_back({[&, given_back] {
                               // A second land goes next to a cleared one: the player has cleared the first.
                               if (given_back()) {
                                   kesh_saved_game_record().lands[p.land].flags.set_cleared(true);
                               }
                               return given_back() && g_wmap_frame_count > v.back.frame + 10 &&
                                      g_wmap_selection_phase == WMAP_SELECT_ON_MAP && g_wmap_input_locked == 0 &&
                                      settled();
                           },
                           0x80});
        presses.push_back({[&] {
                               return g_wmap_selection_phase == WMAP_SELECT_ON_CAROUSEL && g_wmap_input_locked == 0 &&
                                      g_wmap_carousel_turn_frames == 0 && settled();
                           },
                           0x20});
        presses.push_back({[&] {
                               return g_wmap_selection_phase == WMAP_SELECT_ON_MAP && g_wmap_selected_artifact != -1 &&
                                      g_wmap_input_locked == 0 && g_wmap_view_scroll_mode == 0 && settled();
                           },
                           0x2000});
        presses.push_back({[&] {
                               v.again_artifact = g_wmap_selected_artifact;
                               return g_wmap_selection_phase == WMAP_SELECT_ON_MAP && g_wmap_selected_artifact != -1 &&
                                      g_wmap_input_locked == 0 && g_wmap_view_scroll_mode == 0 && settled();
                           },
                           0x20});
    }
    size_t next = 0;
    f.on_frame = [&](int frame) {
        f.pads[0].repeat_buttons = 0;
        if (next < presses.size() && presses[next].ready()) {
            f.pads[0].repeat_buttons = sample_order(presses[next].button);
            if (++next == 4) {
                v.place_frame = frame + 1;  // the frame that reads the button
            }
        }
        if (v.effect_entered == 0 && entered(p.effect)) {
            v.effect_entered = frame;
        }
        if (v.focus_entered == 0 && entered(wmap_run_land_focus)) {
            v.focus_entered = frame;
        }
        if (v.effect_entered != 0 && v.back.frame == 0) {
            if (g_wmap_sequence_count == 0 && v.sequences_ended == 0) {
                const int32_t x = g_wmap_focus_cell_x, y = g_wmap_focus_cell_y;
                v.sequences_ended = frame;
                v.cell = x >= 0 && x < 6 && y >= 0 && y < 6 ? g_wmap_cells[x][y].land_id : -1;
            }
            if (p.timeline_step != nullptr) {
                v.timeline_step[frame] = *p.timeline_step;
                const POLY_FT4 &tile = g_wmap_current_frame->tiles.rows[12][12];
                v.ground[frame] = {tile.x0, tile.y0};
                if (kesh::test::wmap_effect_holds_slot(p.timeline)) {
                    v.timeline_held.insert(frame);
                }
            }
            if (g_wmap_selected_artifact == -1) {
                v.back = {frame,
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
                          g_wmap_sequence_count,
                          g_wmap_view_mode,
                          g_wmap_models_use_effect_camera,
                          g_wmap_screen_fade_mode,
                          camera_at_rest()};
            }
        }
        if (v.back.frame != 0 && frame > v.back.frame) {
            // A land the fixture's pack has an image for shows its animation, whose quads are known by their
            // CLUT lists and land n's u 4 n; any other its marker, at u 32 n and v 32 (n / 8). Land 31 comes
            // back as an animation on this visit too.
            for (const kesh::test::WmapLinkedPrim &l : kesh::test::wmap_linked_prims(*g_wmap_current_frame)) {
                const auto *quad = reinterpret_cast<const POLY_FT4 *>(l.prim);
                if (p.land < kesh::test::kWmapFixtureImageLands || p.land == 31) {
                    v.land_shown |= l.prim->code == 0x2E && quad->clut >= 0x7800 && quad->u0 == (4 * p.land & 0xFF);
                } else {
                    const auto *marker = reinterpret_cast<const SPRT *>(l.prim);
                    v.land_shown |= l.prim->code == 0x66 && marker->w == 32 && marker->u0 == (32 * p.land & 0xFF) &&
                                    marker->v0 == (32 * (p.land / 8) & 0xFF);
                }
            }
        }
        if (again && next == presses.size() && v.back.frame != 0) {
            if (v.again_started == 0 && g_wmap_sequence_count != 0) {
                v.again_started = frame;
            }
            if (v.again_started != 0 && v.again_back == 0 && g_wmap_selected_artifact == -1) {
                v.again_back = frame;
                v.again_view_mode = g_wmap_view_mode;
                v.again_models_use_effect_camera = g_wmap_models_use_effect_camera;
                v.again_camera_at_rest = camera_at_rest();
            }
        }
        if ((v.back.frame != 0 && (!again || v.again_back != 0)) || frame > (again ? 3000 : 1000)) {
            g_wmap_exit_frame = g_wmap_exit_frame == 0 ? 1 : g_wmap_exit_frame;
        }
    };
    testing::internal::CaptureStderr();
    EXPECT_EQ(0, run_world_map());
    v.said = testing::internal::GetCapturedStderr();
    return v;
}

// The frame on which the timeline's counter first passed the entry, or 0.
int entry_frame(const Visit &v, uint32_t entry) {
    for (const auto &[frame, step] : v.timeline_step) {
        if (step > entry) {
            return frame;
        }
    }
    return 0;
}

class WmapPlacementVisit : public testing::TestWithParam<Placement> {};

TEST_P(WmapPlacementVisit, ChoosingTurningCarryingAndPlacingPlaysTheEffectAndGivesTheMapBack) {
    const Placement &p = GetParam();
    const Visit v = play_placement(p);

    EXPECT_EQ(44, v.frame_before_turn);
    EXPECT_EQ(0, v.frame_after_turn);
    ASSERT_NE(0, v.effect_entered) << "the effect never started";
    EXPECT_EQ(v.place_frame + 28, v.effect_entered);
    if (*p.said != '\0') {
        EXPECT_NE(std::string::npos, v.said.find(p.said)) << v.said;
    }

    // The set's files were queued in the row's order, into the rooms the effect then drew from.
    const WmapEffectResourceSet &set = *kWmapEffectResourceSets[p.artifact];
    std::vector<std::string> expected_reads;
    for (size_t i = 0; i < set.read_count; ++i) {
        expected_reads.push_back("read " + std::to_string(set.reads[i].resource));
    }
    EXPECT_EQ(expected_reads, set_reads(wmap_test::fakes().disc, set));

    // The artifact raises its land on the cursor's cell.
    const SavedGameLayout &save = kesh_saved_game_record();
    EXPECT_TRUE(save.lands[p.land].flags.placed());
    EXPECT_EQ(0u, save.lands[p.land].cell.x());
    EXPECT_EQ(0u, save.lands[p.land].cell.z());
    if (p.land != p.artifact) {
        EXPECT_FALSE(save.lands[p.artifact].flags.placed());
    }
    EXPECT_EQ(p.focuses, v.focus_entered >= v.effect_entered);

    // The timeline's steps fall on their frames, counted from its first step.
    if (p.timeline_step != nullptr) {
        const int first = entry_frame(v, 1);
        ASSERT_NE(0, first) << "the timeline never ran";
        for (const auto &[entry, frame] : p.entries) {
            EXPECT_EQ(frame, entry_frame(v, entry) - first + 1) << "timeline entry " << entry;
        }
        ASSERT_FALSE(v.timeline_held.empty());
        EXPECT_EQ(p.timeline_end, *v.timeline_held.rbegin() + 1 - first + 1);
        // The ground is drawn through the moved camera while it is moved.
        if (p.moved_camera.first != 0) {
            const auto before = v.ground.find(first + p.moved_camera.first - 1);
            const auto during = v.ground.find(first + p.moved_camera.second - 1);
            ASSERT_TRUE(before != v.ground.end() && during != v.ground.end());
            EXPECT_NE(before->second, during->second);
        }
    }

    // The map is given back on the frame after the last sequence ended, as the transition's reset leaves it.
    ASSERT_NE(0, v.sequences_ended) << "the effect never ended";
    EXPECT_EQ(p.cell, v.cell);
    ASSERT_NE(0, v.back.frame) << "the map was never given back";
    EXPECT_EQ(v.sequences_ended + 1, v.back.frame);
    EXPECT_EQ(0, v.back.sequences);
    EXPECT_EQ(0, v.back.input_locked);
    EXPECT_EQ(0, v.back.placement_active);
    EXPECT_EQ(0, v.back.placement_frame);
    EXPECT_EQ(0, v.back.preview_locked);
    EXPECT_EQ(-1, v.back.button_mask);
    EXPECT_EQ(2, v.back.display_limit);
    EXPECT_EQ(16, v.back.backdrop_target);
    EXPECT_EQ(-1, v.back.last_effect_set);
    EXPECT_EQ(0, v.back.event_active);
    // With the view, the effect camera and the models' transforms at rest.
    EXPECT_EQ(0, v.back.view_mode);
    EXPECT_EQ(WMAP_FADE_INCREASE, v.back.screen_fade) << "the screen fades back up";
    EXPECT_EQ(0, v.back.models_use_effect_camera);
    EXPECT_TRUE(v.back.camera_at_rest);
    // And the placed land stands on its cell.
    EXPECT_TRUE(v.land_shown);
    // The song fades down at the placement and back up when the map is given back.
    const std::vector<std::string> &sound = wmap_test::fakes().sound;
    const auto down = std::find(sound.begin(), sound.end(), "fade 0 60 127 1");
    ASSERT_NE(sound.end(), down);
    EXPECT_NE(sound.end(), std::find(down, sound.end(), "fade 0 30 1 127"));
}

// After effect 31 has taken the view and coloured the backdrop and given them back, a second placement on the
// same visit plays its own effect and gives the map back as the first did.
TEST(WmapPlacementVisitAgain, ASecondPlacementAfterEffect31PlaysNormally) {
    const Placement &p = *std::find_if(std::begin(kPlacements), std::end(kPlacements),
                                       [](const Placement &q) { return q.artifact == 31; });
    const Visit v = play_placement(p, true);
    ASSERT_NE(0, v.back.frame) << "the map was never given back";
    ASSERT_NE(-1, v.again_artifact) << "no second artifact was chosen";
    EXPECT_NE(31, v.again_artifact);
    ASSERT_NE(0, v.again_started) << "the second effect never started";
    ASSERT_NE(0, v.again_back) << "the map was never given back after the second effect";
    const SavedGameLayout &save = kesh_saved_game_record();
    EXPECT_TRUE(save.lands[31].flags.placed());
    EXPECT_TRUE(save.lands[v.again_artifact].flags.placed());
    EXPECT_NE(0u, save.lands[v.again_artifact].cell.x() + save.lands[v.again_artifact].cell.z())
        << "placed on the first land's cell";
    EXPECT_EQ(0, v.again_view_mode);
    EXPECT_EQ(0, v.again_models_use_effect_camera);
    EXPECT_TRUE(v.again_camera_at_rest);
}

INSTANTIATE_TEST_SUITE_P(Placements, WmapPlacementVisit, testing::ValuesIn(kPlacements),
                         [](const testing::TestParamInfo<Placement> &info) { return info.param.name; });

}  // namespace
