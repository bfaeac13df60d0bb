// The engine over a small member of the test's own: a common, longer or no-busy top level, a timeline of
// two steps and two sub-sequences, one of each run form. The sub-sequences' phases log what they draw.
#include "game/src/overlays/wmap/effects/wmap_effect_engine.h"
#include "game/src/overlays/wmap/effects/wmap_effect_primitives.h"
#include "game/src/overlays/wmap/map/wmap_land_layout.h"
#include "game/src/overlays/wmap/wmap_main.h"
#include "generated/effects/wmap_effect_entry_points.h"
#include "tests/support/wmap_fakes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

extern int32_t g_wmap_selected_artifact, g_wmap_event_active, g_wmap_focus_cell_x, g_wmap_focus_cell_y;
extern int32_t g_wmap_transition_mesh_hidden, g_wmap_focus_screen_position, g_wmap_effect_sprite_position_a;
extern int32_t g_wmap_effect_camera_move_active, g_wmap_models_use_effect_camera, g_wmap_view_mode;
extern SVECTOR g_wmap_effect_camera_rotation_step, g_wmap_effect_camera_rotation_target;
extern VECTOR g_wmap_effect_camera_translation_step, g_wmap_effect_camera_translation_target;

// The generated member's top-level counter (no description binds its words, so the generator defines them)
// and its phase kind.
extern uint32_t g_wmap_test_fx_step;

namespace {

int s_frame = 0;
std::vector<std::string> s_log;

void log_phase(const WmapFxPhase &phase, const char *what) {
    s_log.push_back(std::to_string(s_frame) + " " + what + std::to_string(phase.params[0]));
}
void test_setup(const WmapFxPhase &phase) { log_phase(phase, "setup "); }
void test_draw(const WmapFxPhase &phase) { log_phase(phase, "draw "); }

}  // namespace

void wmap_fx_phase_log_setup(const WmapFxPhase &phase) { test_setup(phase); }
void wmap_fx_phase_log_draw(const WmapFxPhase &phase) { test_draw(phase); }

namespace {

uint32_t s_step[4];
int32_t s_timer[4];
WmapSequenceStep s_top[8], s_timeline[6], s_seq1[6], s_seq2[4];

const int32_t kParamsA[] = {1}, kParamsB[] = {2}, kParamsC[] = {3};
const WmapFxPhase kSeq1[] = {{test_setup, test_draw, kParamsA, 1, 2}, {nullptr, test_draw, kParamsB, 1, 3}};
const WmapFxPhase kSeq2[] = {{test_setup, test_draw, kParamsC, 1, 2}};
// Step 1: tint, sequence 2 (the variant), sequence 1, wait 3; step 3: event flag, a missing sequence, wait 1.
const WmapFxActionRow kActions[] = {{WmapFxAction::kTint, 0x102045, 0},    {WmapFxAction::kStartSequence, 2, 0},
                                    {WmapFxAction::kStartSequence, 1, 0},  {WmapFxAction::kEventActive, 1, 0},
                                    {WmapFxAction::kStartSequence, 9, 0}};
const WmapFxTimelineStep kTimeline[] = {{0, 3, 3}, {3, 2, 1}};

int32_t run_top(int32_t reset);
int32_t run_timeline(int32_t reset);
int32_t run_seq1(int32_t reset);
int32_t run_seq2(int32_t reset);

WmapFxMachine s_machines[] = {
    {"test top level", run_top, s_top, 6, &s_step[0], &s_timer[0], false, nullptr, nullptr},
    {"test timeline", run_timeline, s_timeline, 6, &s_step[1], &s_timer[1], false, nullptr, nullptr},
    {"test sequence 1", run_seq1, s_seq1, 6, &s_step[2], &s_timer[2], false, kSeq1, nullptr},
    {"test sequence 2", run_seq2, s_seq2, 4, &s_step[3], &s_timer[3], true, kSeq2, nullptr},
};
WmapFxMember s_member = {"test effect", WmapFxTopLevel::kCommon, WmapFxFinish::kRecordLand, s_machines, 4,
                         kTimeline, kActions, 5, {0, 0}, {0, 0}, {0, 0}};

int32_t run_top(int32_t reset) { return wmap_fx_run(s_member, 0, reset); }
int32_t run_timeline(int32_t reset) { return wmap_fx_run(s_member, 1, reset); }
int32_t run_seq1(int32_t reset) { return wmap_fx_run(s_member, 2, reset); }
int32_t run_seq2(int32_t reset) { return wmap_fx_run(s_member, 3, reset); }

template <uint32_t Machine, uint32_t Entry>
void step() {
    wmap_fx_step(s_member, Machine, Entry);
}

int32_t hold(int32_t) { return 1; }

// A land focus that projects on its first frame.
void focus_done() {
    g_wmap_sequence_busy = 0;
    g_wmap_land_focus_step = 10;
}

void bind() {
    const WmapSequenceStep top[8] = {step<0, 0>, step<0, 1>, step<0, 2>, step<0, 3>,
                                     step<0, 4>, step<0, 5>, step<0, 6>, step<0, 7>};
    const WmapSequenceStep timeline[6] = {step<1, 0>, step<1, 1>, step<1, 2>, step<1, 3>, step<1, 4>, step<1, 5>};
    const WmapSequenceStep seq1[6] = {step<2, 0>, step<2, 1>, step<2, 2>, step<2, 3>, step<2, 4>, step<2, 5>};
    const WmapSequenceStep seq2[4] = {step<3, 0>, step<3, 1>, step<3, 2>, step<3, 3>};
    std::copy(std::begin(top), std::end(top), s_top);
    std::copy(std::begin(timeline), std::end(timeline), s_timeline);
    std::copy(std::begin(seq1), std::end(seq1), s_seq1);
    std::copy(std::begin(seq2), std::end(seq2), s_seq2);
    g_wmap_land_focus_steps[0] = wmap_land_focus_reset;
    g_wmap_land_focus_steps[1] = focus_done;
}

class WmapEffectEngine : public testing::Test {
protected:
    void SetUp() override {
        wmap_test::reset();
        wmap_init_sequences();
        wmap_reset_dropped_starts();
        g_wmap_sequence_count = 0;
        g_wmap_sequence_busy = 0;
        g_wmap_input_locked = 0;
        g_wmap_event_active = 0;
        g_wmap_selected_artifact = 2;
        g_wmap_focus_cell_x = 1;
        g_wmap_focus_cell_y = 2;
        g_wmap_cells[1][2].land_id = 0;
        s_log.clear();
        s_frame = 0;
        bind();
    }

    // Starts the top level in the given form and plays frames until every machine has ended; the frame on
    // which the top level ended and the last frame that ran a machine.
    void play(WmapFxTopLevel form, uint32_t top_length) {
        s_member.top_level = form;
        s_machines[0].length = top_length;
        ASSERT_TRUE(wmap_start_sequence(run_top));
        while (g_wmap_sequence_count != 0 && s_frame < 100) {
            ++s_frame;
            wmap_update_sequences();
            if (top_end == 0 && g_wmap_sequence_active[0] == 0) {
                top_end = s_frame;
            }
        }
        last = s_frame;
    }
    int top_end = 0;
    int last = 0;
};

// Frame 1: the top level starts the focus (slot 1, which runs in the same pass and projects). Frame 2: the
// timeline starts (slot 2); its step 1 starts sequence 2 (slot 1, its first setup drawn in the start) and
// sequence 1 (slot 3, first drawn in that pass), and waits 3 frames; step 3 runs on frame 6 and the finish on
// frame 8.
TEST_F(WmapEffectEngine, CommonFormPlaysPhasesAndTimelineOnTheirFrames) {
    play(WmapFxTopLevel::kCommon, 6);
    const std::vector<std::string> expected = {
        "2 setup 3", "2 draw 3",  // sequence 2: its start ran the setup
        "2 setup 1", "2 draw 1",  // sequence 1, phase 1: frames 2 and 3
        "3 draw 3",  "3 draw 1",  // sequence 2's second and last frame
        "4 draw 2",  "5 draw 2",  "6 draw 2",  // phase 2: 3 frames, no setup work
    };
    EXPECT_EQ(expected, s_log);
    EXPECT_EQ(1, g_wmap_event_active);
    EXPECT_EQ(0x102, g_wmap_cells[1][2].land_id);
    EXPECT_EQ(0, g_wmap_sequence_busy);
    EXPECT_EQ(10, top_end);  // the timeline ends on 9, the top level sees the flag clear on 9 and ends on 10
    EXPECT_EQ(6u, s_step[0]);  // one past its last entry, entries 3 and 5 passed over
}

// The same member from its data file, bound by the generated binder: the same frames, and its second phase
// now has setup work of its own.
TEST_F(WmapEffectEngine, GeneratedMemberPlaysAsItsData) {
    wmap_test_fx_bind_tables();
    ASSERT_TRUE(wmap_start_sequence(wmap_test_fx_run));
    while (g_wmap_sequence_count != 0 && s_frame < 100) {
        ++s_frame;
        wmap_update_sequences();
    }
    const std::vector<std::string> expected = {"2 setup 3", "2 draw 3",  "2 setup 1", "2 draw 1", "3 draw 3",
                                               "3 draw 1",  "4 setup 2", "4 draw 2",  "5 draw 2", "6 draw 2"};
    EXPECT_EQ(expected, s_log);
    EXPECT_EQ(10, s_frame);
    EXPECT_EQ(1, g_wmap_event_active);
    EXPECT_EQ(0x102, g_wmap_cells[1][2].land_id);
    EXPECT_EQ(6u, g_wmap_test_fx_step);
}

TEST_F(WmapEffectEngine, TopLevelFormsEndWhereTheirFormSays) {
    struct Case {
        WmapFxTopLevel form;
        uint32_t length;
        int top_end;
        int32_t input_locked;
    };
    const Case cases[] = {
        {WmapFxTopLevel::kCommon, 6, 10, 0},
        {WmapFxTopLevel::kLinger, 8, 16, 0},  // 5 frames counted, then the end, after the common form's wait
        {WmapFxTopLevel::kNoBusy, 6, 3, 1},   // ends the frame after it starts the timeline (frame 2)
        {WmapFxTopLevel::kLocked, 6, 10, 1},  // the common form's frames, input locked
    };
    for (const Case &c : cases) {
        SetUp();
        top_end = 0;
        play(c.form, c.length);
        EXPECT_EQ(c.top_end, top_end) << static_cast<int>(c.form);
        EXPECT_EQ(c.input_locked, g_wmap_input_locked) << static_cast<int>(c.form);
        EXPECT_EQ(0x102, g_wmap_cells[1][2].land_id) << static_cast<int>(c.form);
    }
}

// A timeline step can hide the transition mesh and record the land itself, long before a finish that only
// clears the busy flag; the mesh comes back with a later step.
TEST_F(WmapEffectEngine, ATimelineStepHidesTheMeshAndRecordsTheLand) {
    const WmapFxActionRow actions[] = {{WmapFxAction::kMeshHidden, 1, 0}, {WmapFxAction::kRecordLand, 0, 0},
                                       {WmapFxAction::kMeshHidden, 0, 0}};
    const WmapFxTimelineStep timeline[] = {{0, 2, 3}, {2, 1, 1}};
    s_member.actions = actions;
    s_member.action_count = 3;
    s_member.timeline = timeline;
    s_member.finish = WmapFxFinish::kClearOnly;
    s_member.top_level = WmapFxTopLevel::kCommon;
    s_machines[0].length = 6;
    g_wmap_transition_mesh_hidden = 0;
    std::vector<std::pair<int32_t, int32_t>> frames;  // the cell's land and the mesh flag after each frame
    ASSERT_TRUE(wmap_start_sequence(run_top));
    while (g_wmap_sequence_count != 0 && s_frame < 100) {
        ++s_frame;
        wmap_update_sequences();
        frames.emplace_back(g_wmap_cells[1][2].land_id, g_wmap_transition_mesh_hidden);
    }
    s_member.actions = kActions;
    s_member.action_count = 5;
    s_member.timeline = kTimeline;
    s_member.finish = WmapFxFinish::kRecordLand;
    // The timeline's step 1 runs on frame 2, its step 3 on frame 6, the finish on frame 8.
    const std::vector<std::pair<int32_t, int32_t>> expected = {{0, 0},     {0x102, 1}, {0x102, 1}, {0x102, 1},
                                                               {0x102, 1}, {0x102, 0}, {0x102, 0}, {0x102, 0},
                                                               {0x102, 0}, {0x102, 0}};
    EXPECT_EQ(expected, frames);
    EXPECT_EQ(0, g_wmap_sequence_busy);
}

// The top level keeps the focused cell's screen position in sprite position a just before it starts the
// timeline, after the focus has projected it; a timeline step can set the busy flag itself.
TEST_F(WmapEffectEngine, TheTopLevelKeepsTheFocusBeforeTheTimelineStarts) {
    const WmapFxActionRow actions[] = {{WmapFxAction::kBusy, 1, 0}, {WmapFxAction::kCopyFocus, 1, 0},
                                       {WmapFxAction::kCopyFocus, 0, 0}};
    const WmapFxTimelineStep timeline[] = {{0, 1, 3}, {0, 0, 1}};
    s_member.actions = actions;
    s_member.action_count = 3;
    s_member.timeline = timeline;
    s_member.before_timeline = {1, 2};
    g_wmap_focus_screen_position = 0x00690044;
    g_wmap_effect_sprite_position_a = 0;
    std::vector<int32_t> kept;  // sprite position a after each frame
    std::vector<int32_t> busy;
    testing::internal::CaptureStderr();
    ASSERT_TRUE(wmap_start_sequence(run_top));
    while (g_wmap_sequence_count != 0 && s_frame < 100) {
        ++s_frame;
        wmap_update_sequences();
        kept.push_back(g_wmap_effect_sprite_position_a);
        busy.push_back(g_wmap_sequence_busy);
    }
    const std::string said = testing::internal::GetCapturedStderr();
    s_member.actions = kActions;
    s_member.action_count = 5;
    s_member.timeline = kTimeline;
    s_member.before_timeline = {0, 0};
    ASSERT_GE(kept.size(), 2u);
    EXPECT_EQ(0, kept[0]) << "the focus projects on frame 1; the timeline starts on frame 2";
    EXPECT_EQ(0x00690044, kept[1]);
    EXPECT_EQ(1, busy[1]);
    EXPECT_NE(std::string::npos, said.find("keeps the focus in screen position 0, which is none")) << said;
}

// The camera, backdrop and view actions of a timeline step, in their order; the top level's own actions
// before the focus and once it has seen the timeline end. A colour pair that is none is said and not set.
TEST_F(WmapEffectEngine, TheCameraBackdropAndViewActionsAndTheTopLevelsOwn) {
    const int32_t targets[] = {5, 6, 7, 8, 9, 10, 250, -1, 3, 100, 200, 300};
    const int32_t all[] = {56, 0, 300};  // a colour keeps its low 8 bits
    const int32_t pair_1[] = {1, 160, 161, 162};
    const int32_t pair_2[] = {2, 1, 1, 1};
    const WmapFxActionRow actions[] = {
        {WmapFxAction::kCameraMoveActive, 1, 0},   {WmapFxAction::kCameraTargets, 0, 0, targets},
        {WmapFxAction::kCameraInstall, 0, 0},      {WmapFxAction::kBackdropColors, 0, 0, all},
        {WmapFxAction::kBackdropPair, 0, 0, pair_1}, {WmapFxAction::kBackdropPair, 0, 0, pair_2},
        {WmapFxAction::kViewMode, -1, 0},          {WmapFxAction::kScreenFade, 2, 0},
        {WmapFxAction::kGradientReset, 0, 0},      {WmapFxAction::kModelsUseEffectCamera, 1, 0},
        {WmapFxAction::kModelsUseEffectCamera, 0, 0}};
    const WmapFxTimelineStep timeline[] = {{0, 9, 3}, {0, 0, 1}};
    s_member.actions = actions;
    s_member.action_count = 11;
    s_member.timeline = timeline;
    s_member.before_focus = {9, 1};
    s_member.at_end = {10, 1};
    g_wmap_models_use_effect_camera = 0;
    g_wmap_backdrop_gradient_template = POLY_G4{};
    g_wmap_backdrop_gradient_template.r0 = 77;
    std::vector<int32_t> models;
    testing::internal::CaptureStderr();
    ASSERT_TRUE(wmap_start_sequence(run_top));
    while (g_wmap_sequence_count != 0 && s_frame < 100) {
        ++s_frame;
        wmap_update_sequences();
        models.push_back(g_wmap_models_use_effect_camera);
    }
    const std::string said = testing::internal::GetCapturedStderr();
    s_member.actions = kActions;
    s_member.action_count = 5;
    s_member.timeline = kTimeline;
    s_member.before_focus = s_member.at_end = {0, 0};
    EXPECT_EQ(1, g_wmap_effect_camera_move_active);
    EXPECT_EQ(5, g_wmap_effect_camera_rotation_step.vx);
    EXPECT_EQ(7, g_wmap_effect_camera_rotation_step.vz);
    EXPECT_EQ(10, g_wmap_effect_camera_translation_step.vz);
    EXPECT_EQ(-1, g_wmap_effect_camera_rotation_target.vy);
    EXPECT_EQ(300, g_wmap_effect_camera_translation_target.vz);
    bool installed = false;
    for (int32_t slot = 0; slot < kWmapCallbackSlots; ++slot) {
        installed |= g_wmap_callback_active[slot] != 0 && g_wmap_callbacks[slot] == wmap_run_effect_camera_move;
    }
    EXPECT_TRUE(installed);
    EXPECT_EQ((std::vector<int>{56, 0, 44}), (std::vector<int>{g_wmap_backdrop_target_color_0.r, g_wmap_backdrop_target_color_1.g,
                                                             g_wmap_backdrop_target_color_1.b}));
    EXPECT_EQ((std::vector<int>{160, 161, 162}), (std::vector<int>{g_wmap_backdrop_target_color_2.r, g_wmap_backdrop_target_color_3.g,
                                                                 g_wmap_backdrop_target_color_3.b}));
    EXPECT_NE(std::string::npos, said.find("sets backdrop colour pair 2, which is none")) << said;
    EXPECT_EQ(-1, g_wmap_view_mode);
    EXPECT_EQ(2, g_wmap_screen_fade_mode);
    EXPECT_EQ(77, g_wmap_backdrop_gradient.r0);
    ASSERT_GE(models.size(), 3u);
    EXPECT_EQ(1, models.front()) << "set before the focus starts";
    EXPECT_EQ(1, models[models.size() - 3]);
    EXPECT_EQ(0, models.back()) << "cleared once the top level sees the timeline end";
}

// A draw may end its phase on the frame it draws: the machine goes on to the next phase the frame after,
// without counting the rest out. An end step with work of its own does it, then ends the machine.
TEST_F(WmapEffectEngine, APhaseEndsItselfAndAnEndStepDoesItsWork) {
    static int s_draws = 0;
    s_draws = 0;
    const int32_t params[] = {7, 8, 9};
    const WmapFxPhase phases[] = {{nullptr,
                                   [](const WmapFxPhase &phase) {
                                       test_draw(phase);
                                       if (++s_draws == 2) {
                                           wmap_fx_end_phase();
                                       }
                                   },
                                   &params[0], 1, 50},
                                  {nullptr, test_draw, &params[1], 1, 1}};
    const WmapFxPhase end = {test_setup, test_draw, &params[2], 1, 0};
    s_machines[2].phases = phases;
    s_machines[2].end = &end;
    play(WmapFxTopLevel::kCommon, 6);
    s_machines[2].phases = kSeq1;
    s_machines[2].end = nullptr;
    std::vector<std::string> sequence_1;
    std::copy_if(s_log.begin(), s_log.end(), std::back_inserter(sequence_1),
                 [](const std::string &line) { return line.back() >= '7'; });
    EXPECT_EQ((std::vector<std::string>{"2 draw 7", "3 draw 7", "4 draw 8", "5 setup 9"}), sequence_1);
    EXPECT_EQ(0, s_timer[2]) << "its last phase counted out";
}

TEST_F(WmapEffectEngine, FinishOnAStaleCellWritesNoCell) {
    g_wmap_focus_cell_x = 6;
    g_wmap_focus_cell_y = -1;
    play(WmapFxTopLevel::kCommon, 6);
    EXPECT_EQ(0, g_wmap_cells[1][2].land_id);
    EXPECT_EQ(0, g_wmap_sequence_busy);
    EXPECT_EQ(10, top_end);
}

TEST_F(WmapEffectEngine, MissingSlotsAndEntriesEndWithoutHanging) {
    // No slot for the focus nor the timeline: the top level does not wait for a flag nobody would clear.
    for (int32_t slot = 1; slot < kWmapSequenceSlots; ++slot) {
        g_wmap_sequence_active[slot] = 1;
        g_wmap_sequences[slot] = hold;
    }
    ASSERT_TRUE(wmap_start_sequence(run_top));
    for (int frame = 0; frame < 4; ++frame) {
        wmap_update_sequences();
    }
    EXPECT_EQ(0, g_wmap_sequence_active[0]);
    EXPECT_EQ(0, g_wmap_sequence_busy);

    // An entry the image left unbound ends its machine.
    SetUp();
    s_seq1[3] = nullptr;
    play(WmapFxTopLevel::kCommon, 6);
    EXPECT_LT(last, 100);
    EXPECT_EQ((std::vector<std::string>{"2 setup 3", "2 draw 3", "2 setup 1", "2 draw 1", "3 draw 3", "3 draw 1"}),
              s_log);
    EXPECT_EQ(0x102, g_wmap_cells[1][2].land_id);
}

}  // namespace
