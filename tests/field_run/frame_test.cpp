// The field's frame: the screen fade, the frame driver's steps and the set-up, and the resident frame loop
// around them, over the fakes' call log.
#include "game/src/main/field_loop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "game/src/main/resident_globals.h"
#include "game/src/overlays/field/runtime/field_runtime.h"
#include "game/src/overlays/field/runtime/frame_commands.h"
#include "game/src/overlays/field/runtime/screen_fade.h"
#include "game/src/overlays/field/scene/scene_data.h"
#include "game/src/overlays/field/ui/dialog_screens.h"
#include "game/src/overlays/field/ui/text_windows.h"
#include "psrt/gpu.h"
#include "psrt/sdk_misc.h"
#include "src/gpu/graphics_boundary.h"
#include "src/field/field_run.h"
#include "tests/support/field_run_fakes.h"
#include "tests/support/recording_renderer.h"

namespace {

using kesh::test::g_field_run;

// Both halves sit back to back in the native arena at a fixed address, so [0] and [1] pick one.
// Nothing is allocated here: the tests and the field's code work on the same memory.
FieldRenderHalf *halves() { return reinterpret_cast<FieldRenderHalf *>(kesh_native_arena_place(0x80120A60)); }

// Skips the packet header and copies the word out, so the packet needs no particular alignment.
// For a draw mode this is the whole GPU command; for a primitive it is the code in the top byte
// over blue, green and red.
uint32_t first_word(const void *packet) {
    uint32_t word = 0;
    std::memcpy(&word, static_cast<const uint8_t *>(packet) + PSRT_PACKET_HEADER_BYTES, sizeof word);
    return word;
}

// The field's state words the frame driver tests, all clear.
void clear_field_words() {
    // The frame counter is cleared along with the state words, which lets a test expect exactly 1
    // after one whole frame and 0 after one cut short.
    for (int32_t *word : {&g_field_timed_panel_active, &g_field_gover_load_countdown, &g_field_modal_state,
                          &g_field_text_session_active, &g_field_ring_menu_state, &g_field_active_group,
                          &g_field_hide_actor_panels, &g_field_scene_request_pending, &g_pending_game_state,
                          &g_frame_counter}) {
        *word = 0;
    }
}

// Gives each test half 0 with an empty ordering table and an empty primitive arena. Tests then
// read what was drawn from the table's links and the cursor, and what was called from the fakes'
// log.
class FieldFrame : public testing::Test {
protected:
    // Tests with a table of cases also call this by hand at the start of each case, so it has to
    // restore the log, the words, the table and the cursor. Otherwise one case's packets would
    // count in the next.
    void SetUp() override {
        kesh::test::reset_field_run();
        clear_field_words();
        half = &halves()[0];
        ClearOTagR(half->ordering_table, FieldRenderHalf::kOrderingTableEntries);
        half->primitive_cursor = half->primitive_arena;
    }

    // With current and target equal, the fade has no distance left to go, so the update draws
    // exactly the colour given here.
    static void set_fade(int16_t r, int16_t g, int16_t b) {
        g_field_fade_current = {r, g, b, 0};
        g_field_fade_target = {r, g, b, 0};
    }

    // Bytes taken from the arena since the last SetUp, packet headers included.
    size_t used() const { return static_cast<size_t>(half->primitive_cursor - half->primitive_arena); }

    // The calls the frame driver made of the field's neighbours, without the fakes of the host's services.
    static std::vector<std::string> field_steps() {
        // rfind with position 0 matches only at the start of a name, so this is a prefix test.
        // "FIELD " with its space selects the labels given to drawn ranges; the other prefixes
        // select calls. Log order is kept, so the callers can check sequence as well as presence.
        std::vector<std::string> steps;
        for (const std::string &name : g_field_run.names()) {
            if (name.rfind("field_", 0) == 0 || name.rfind("FIELD ", 0) == 0 || name.rfind("kesh_sound", 0) == 0 ||
                name.rfind("kesh_native_field", 0) == 0) {
                steps.push_back(name);
            }
        }
        return steps;
    }

    FieldRenderHalf *half = nullptr;
};

TEST_F(FieldFrame, TheFadeDrawsItsColourAndModeAtEntry16) {
    struct Case {
        const char *name;
        int16_t r, g, b;
        int margin;
        uint32_t mode;
        uint8_t colour[3];
    };
    // Red alone picks the mode, whatever green and blue are. Bits 5 and 6 of the mode word hold
    // the blend: 2 subtracts (0x45), 1 adds (0x25). Subtracting 128 gives 255 - 128 = 127; adding
    // 384 gives the low byte of 383, also 127. Channels on the other side of neutral wrap instead
    // of clamping: green 300 while subtracting is 255 - 300 = -45, which is 0xD3.
    const Case cases[] = {
        {"half dark subtracts", 128, 128, 128, 0, 0xE1000045, {127, 127, 127}},
        {"half bright adds", 384, 384, 384, 0, 0xE1000025, {127, 127, 127}},
        {"red above neutral chooses adding", 300, 200, 256, 0, 0xE1000025, {43, 199, 255}},
        {"red below neutral chooses subtracting", 200, 300, 256, 0, 0xE1000045, {55, 0xD3, 0}},
        {"black over the wide margins", 0, 0, 0, 53, 0xE1000045, {255, 255, 255}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        g_field_run.margin = c.margin;
        set_fade(c.r, c.g, c.b);
        uint8_t *start = half->primitive_cursor;
        field_update_and_render_fade(half);
        // 32 bytes for the tile and 24 for the draw mode, which is why the mode is found at start
        // + 32 below.
        ASSERT_EQ(used(), 56u);
        // The mode was linked last, so it is processed first.
        const void *mode = NextPrim(&half->ordering_table[16]);
        // Primitives are put at the front of a table entry, so the tile must be linked first and
        // the mode second. The other way round, the tile would be blended with whatever mode was
        // set before it.
        ASSERT_EQ(mode, start + 32);
        EXPECT_EQ(first_word(mode), c.mode);
        const auto *shade = static_cast<const TILE *>(NextPrim(mode));
        ASSERT_EQ(static_cast<const void *>(shade), start);
        // 0x60 is the free-size tile; the added 0x02 turns on semi-transparency, without which the
        // blend mode would have no effect.
        EXPECT_EQ(shade->code, 0x62);
        EXPECT_EQ(shade->r0, c.colour[0]);
        EXPECT_EQ(shade->g0, c.colour[1]);
        EXPECT_EQ(shade->b0, c.colour[2]);
        EXPECT_EQ(shade->x0, -c.margin);
        EXPECT_EQ(shade->y0, 0);
        // The margin is added on both sides: with 53 the tile starts at -53 and is 320 + 106 = 426
        // wide.
        EXPECT_EQ(shade->w, 320 + 2 * c.margin);
        EXPECT_EQ(shade->h, 240);
    }
}

TEST_F(FieldFrame, AGreyDarkeningIsOfferedToTheRemastersFade) {
    g_field_run.remaster_fade = 1;
    g_field_run.margin = 53;
    set_fade(100, 100, 100);
    uint8_t *start = half->primitive_cursor;
    field_update_and_render_fade(half);
    // The arguments are the grey level, then the rectangle, widened by the margins just as the
    // tile is.
    EXPECT_EQ(g_field_run.named("kesh_draw_fade"), (std::vector<kesh::test::FieldCall>{{"kesh_draw_fade", {100, -53, 0, 426, 240}}}));
    // Once the remaster takes the fade, a single 32-byte sprite replaces the 56 bytes of tile and
    // mode.
    EXPECT_EQ(used(), 32u);
    const auto *sprite = static_cast<const SPRT *>(NextPrim(&half->ordering_table[16]));
    ASSERT_EQ(static_cast<const void *>(sprite), start);
    // Code 0x64 is a free-size sprite, and 0x80 in each channel is the neutral texture colour, so
    // the sprite itself does not tint.
    EXPECT_EQ(first_word(sprite), 0x64808080u);
    // Brightening or a tint never is.
    kesh::test::reset_field_run();
    // The reset has emptied the log, so the final check sees only the calls made from here on.
    g_field_run.remaster_fade = 1;
    // The first fade is grey but above neutral; the second is dark but its blue differs from red
    // and green. Each breaks one of the two conditions for the offer.
    for (const ScreenFade &f : {ScreenFade{300, 300, 300, 0}, ScreenFade{100, 100, 90, 0}}) {
        set_fade(f.red, f.green, f.blue);
        field_update_and_render_fade(half);
    }
    EXPECT_TRUE(g_field_run.named("kesh_draw_fade").empty());
}

TEST_F(FieldFrame, AnEntryFadeReachesNeutralOnItsThirtiethStepAndThenDrawsNothing) {
    field_reset_fade_state();
    field_set_fade_target(256, 256, 256, 30);
    // Runs two steps past the thirtieth to show that the fade stays at neutral and keeps drawing
    // nothing. The arena is not rewound between steps, so each step is measured as a difference.
    for (int step = 1; step <= 32; ++step) {
        const size_t before = used();
        field_update_and_render_fade(half);
        const bool neutral = g_field_fade_current.red == 256 && g_field_fade_current.green == 256 &&
                             g_field_fade_current.blue == 256;
        EXPECT_EQ(neutral, step >= 30) << step;
        EXPECT_EQ(used() - before, step >= 30 ? 0u : 56u) << step;
    }
}

TEST_F(FieldFrame, TheRestoresReturnToTheColourLastGivenWithItsTarget) {
    field_set_fade_target(100, 150, 200, 12);
    // Only field_set_fade_target records the colour to come back to. This call, the disc-error
    // fade and the default fade change the target alone, so both restores below return to 100,
    // 150, 200 and not to the colour set just before them.
    field_set_fade_target_only(10, 20, 30, 3);
    field_set_cd_error_fade_target();
    // Compares all four 16-bit members at once, the fourth being the duration in frames. The
    // one-element array literal is there to give memcmp an address.
    EXPECT_EQ(std::memcmp(&g_field_fade_target, (const ScreenFade[]){{208, 256, 256, 5}}, 8), 0);
    field_restore_fade_target();
    EXPECT_EQ(std::memcmp(&g_field_fade_target, (const ScreenFade[]){{100, 150, 200, 5}}, 8), 0);
    field_set_default_fade_target();
    EXPECT_EQ(std::memcmp(&g_field_fade_target, (const ScreenFade[]){{192, 192, 192, 5}}, 8), 0);
    field_restore_fade_target_with_duration(40);
    EXPECT_EQ(std::memcmp(&g_field_fade_target, (const ScreenFade[]){{100, 150, 200, 40}}, 8), 0);
    // A step of 0 frames takes the target at once.
    field_set_fade_target(20, 40, 60, 0);
    field_update_and_render_fade(half);
    EXPECT_EQ(g_field_fade_current.red, 20);
    EXPECT_EQ(g_field_fade_current.blue, 60);
}

// The log of a frame that nothing holds back. A label follows the steps whose drawing it covers,
// and it is logged even if they drew nothing. Order matters twice: one test compares the whole
// list, another its first seven entries, so a step added near the top also moves that cut.
const std::vector<std::string> kFullFrame = {
    "field_update_input_repeat", "field_process_input", "FIELD fade", "field_update_battle_entry",
    "field_draw_actor_hud", "FIELD actor panels", "field_runtime_update", "field_update_actor_objects",
    "field_update_ring_menu", "FIELD ring menu", "field_cancel_animation_bindings", "field_update_actor_animations",
    "field_prepare_actor_render_commands", "field_render_actor_objects", "kesh_native_field_widescreen_draw_actors",
    "FIELD actors", "field_draw_fade_prims", "FIELD fade",
    "field_update_pair_indicators", "FIELD pair indicators", "field_pair_indicators_get_list",
    "field_poll_streamed_animations", "field_restart_pending_bindings", "field_update_dialog_runtime", "FIELD dialog",
    "field_update_return_to_title_prompt", "FIELD return to title", "field_update_battle_end",
    "field_update_actor_texts", "FIELD actor texts", "field_update_modal", "FIELD modal", "field_modal_frame_stub",
    "FIELD modal", "field_update_timed_panel", "FIELD timed panel", "field_update_item_menu", "FIELD item menu",
    "kesh_sound_update_music_stream", "field_update_audio_timer", "field_update_gover_load",
};

TEST_F(FieldFrame, TheDriverRunsTheFramesStepsInOrderAndLabelsWhatEachDrew) {
    set_fade(256, 256, 256);
    g_field_active_group = 2;
    // Makes the fake step take this many bytes of the arena, so that the label's second argument
    // can be checked against a known size.
    g_field_run.drawn_bytes["field_update_ring_menu"] = 24;
    g_field_run.drawn_bytes["field_prepare_actor_render_commands"] = 16;
    g_field_run.drawn_bytes["field_render_actor_objects"] = 40;
    // The high byte is set on purpose: the frame keeps only the low byte, so 0x1234 must come out
    // as 0x34.
    g_field_action_context = 0x1234;
    field_build_frame_commands(half, 1);
    EXPECT_EQ(field_steps(), kFullFrame);
    EXPECT_EQ(g_field_run.named("FIELD ring menu"), (std::vector<kesh::test::FieldCall>{{"FIELD ring menu", {0, 24}}}));
    // The actors are drawn into the half before the wide-screen pass shifts them, all under one label.
    EXPECT_EQ(g_field_run.named("FIELD actors"), (std::vector<kesh::test::FieldCall>{{"FIELD actors", {0, 56}}}));
    // The driver passes on the index it was given. Half 0's pointer is paired with index 1 here,
    // so an index worked out from the pointer would show up as 0.
    EXPECT_EQ(g_field_run.named("kesh_native_field_widescreen_draw_actors")[0].args, std::vector<int64_t>{1});
    EXPECT_EQ(g_frame_counter, 1);
    EXPECT_EQ(g_field_render_half, half);
    EXPECT_EQ(g_field_action_context, 0x34u);
}

TEST_F(FieldFrame, ASceneChangeFromTheRuntimeEndsTheFramesCommands) {
    set_fade(0, 0, 0);
    g_field_active_group = 1;
    // The request is raised inside the runtime's update, after the driver has already begun the
    // frame, so the driver has to test the word again once the update returns.
    g_field_run.actions["field_runtime_update"] = [] { g_field_scene_request_pending = 1; };
    field_build_frame_commands(half, 0);
    // The first seven entries end with field_runtime_update itself, so nothing may run after it. A
    // step inserted before it in kFullFrame needs this count raised.
    const std::vector<std::string> expected(kFullFrame.begin(), kFullFrame.begin() + 7);
    EXPECT_EQ(field_steps(), expected);
    EXPECT_EQ(used(), 56u);  // the fade, drawn before the change was asked for
    EXPECT_EQ(g_frame_counter, 0);
}

TEST_F(FieldFrame, ModalLayersHoldTheRoomAndTheActorsButNotTheMenusAndTexts) {
    struct Case {
        const char *name;
        int32_t *word;
        bool runtime;
    };
    // Each word is raised alone. The first four stop both the room's runtime and the actors; the
    // ring menu stops the actors but lets the runtime go on.
    const Case cases[] = {
        {"a timed panel", &g_field_timed_panel_active, false}, {"the game-over load", &g_field_gover_load_countdown, false},
        {"a modal screen", &g_field_modal_state, false},       {"a text window", &g_field_text_session_active, false},
        {"the ring menu", &g_field_ring_menu_state, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        set_fade(256, 256, 256);
        *c.word = 1;
        field_build_frame_commands(half, 0);
        const std::vector<std::string> steps = field_steps();
        // True only for exactly one call, so a step run twice fails the checks that it ran.
        const auto has = [&](const char *name) { return std::ranges::count(steps, name) == 1; };
        EXPECT_EQ(has("field_runtime_update"), c.runtime);
        EXPECT_FALSE(has("field_update_actor_objects"));
        EXPECT_FALSE(has("field_update_actor_animations"));
        for (const char *still : {"field_update_ring_menu", "field_update_dialog_runtime", "field_update_actor_texts",
                                  "field_update_timed_panel", "field_update_item_menu"}) {
            EXPECT_TRUE(has(still)) << still;
        }
        *c.word = 0;
    }
}

TEST_F(FieldFrame, TheSetUpResetsEverySubsystemAndKeepsTheLandsSongOnlyFromTheWorldMap) {
    struct Case {
        uint32_t previous_state;
        uint8_t song;
        int32_t preserved;
    };
    // The song is kept only if the previous state is 1 and the land has a song. The second case
    // fails on the song, the last two on the state.
    const Case cases[] = {{1, 12, 1}, {1, KESH_NO_SONG, 0}, {0, 12, 0}, {2, 12, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.previous_state << " " << int{c.song});
        kesh::test::reset_field_run();
        g_previous_game_state = c.previous_state;
        g_current_land = 3;
        g_land_songs[3] = c.song;
        // Starts from values other than zero, so the zeros expected below must have been written
        // by the set-up.
        g_field_modal_state = g_field_audio_timer = g_field_camera_offset_y = 9;
        field_initialize_subsystems(halves());
        EXPECT_EQ(g_field_preserve_entry_music, c.preserved);
        EXPECT_EQ(g_field_modal_state, 0);
        EXPECT_EQ(g_field_audio_timer, 0);
        EXPECT_EQ(g_field_camera_offset_y, 0);
        EXPECT_EQ(g_field_render_context, halves());
        EXPECT_EQ(g_field_cd_buffer, kesh_native_arena_place(0x80140000));
        EXPECT_EQ(g_field_actor_heap, kesh_native_arena_place(0x80158000));
        EXPECT_EQ(std::memcmp(&g_field_fade_target, (const ScreenFade[]){{0, 0, 0, 0}}, 8), 0);
    }
    // The log is reset on each turn of the loop, so this is the sequence of the last case alone,
    // not of all four.
    EXPECT_EQ(field_steps(), (std::vector<std::string>{
                                 "field_capture_card_clock", "field_bind_saved_game_context",
                                 "field_reset_actor_resource_slots", "field_bind_builtin_animations",
                                 "field_upload_common_texture", "field_initialize_actor_slots",
                                 "field_rebuild_party_actions", "field_mark_entrance", "field_clear_actor_slots",
                                 "field_reset_effect_pool", "field_reset_global_color_scale",
                                 "field_reset_actor_resources", "field_reset_object_states",
                                 "field_command_history_reset", "field_reset_action_command_maps",
                                 "field_pair_indicators_reset", "field_reset_text_session",
                                 "field_load_actor_sequence_data", "field_clear_actor_texts",
                                 "field_reset_battle_entry", "field_reset_input_repeat", "field_clear_fade_prims",
                                 "kesh_sound_reset_music_stream", "field_reset_ring_selections",
                                 "field_load_menu_frame_image"}));
}

TEST_F(FieldFrame, TheLoadBarIsALineColouredByLoad) {
    struct Case {
        int32_t load;
        uint8_t r, g, b;
    };
    // Values lie on both sides of each limit: 768 and up is red, 512 to 767 yellow, below that
    // grey.
    for (const Case &c : {Case{1000, 128, 0, 0}, Case{768, 128, 0, 0}, Case{767, 128, 128, 0}, Case{512, 128, 128, 0},
                          Case{511, 128, 128, 128}, Case{0, 128, 128, 128}}) {
        SCOPED_TRACE(c.load);
        SetUp();
        field_draw_load_bar(half, c.load);
        EXPECT_EQ(used(), 32u);
        // Entry 0 is the end of a table cleared in reverse, so the bar is drawn after everything
        // else and stays on top.
        const auto *line = static_cast<const LINE_F2 *>(NextPrim(&half->ordering_table[0]));
        ASSERT_EQ(static_cast<const void *>(line), half->primitive_arena);
        EXPECT_EQ(line->code, 0x40);
        EXPECT_EQ(line->r0, c.r);
        EXPECT_EQ(line->g0, c.g);
        EXPECT_EQ(line->b0, c.b);
        EXPECT_EQ(line->x0, 0);
        EXPECT_EQ(line->y0, 16);
        // One pixel for every four units of load: 1000 ends at x 250, and 767 at 191 because the
        // division drops the remainder.
        EXPECT_EQ(line->x1, c.load / 4);
        EXPECT_EQ(line->y1, 16);
    }
}

// The resident loop over the fakes: a packet region a half, and the scene update as the test scripts it.
class FieldLoop : public FieldFrame {
protected:
    static constexpr size_t kRegion = 4096;

    // The script and its results are static and outlive a test, so they are cleared here. The
    // regions are set after the base SetUp and need only three pointers, since half 0's region
    // ends where half 1's starts.
    void SetUp() override {
        FieldFrame::SetUp();
        FieldPacketRegions &regions = field_packet_regions();
        regions.half0_start = s_packets;
        regions.half1_start = s_packets + kRegion;
        regions.half1_end = s_packets + 2 * kRegion;
        s_scene_updates = 0;
        // Updates are counted from 1, so 0 matches none of them and the script never asks to
        // leave. A test that runs the loop sets this first.
        s_leave_at = 0;
        s_leave_with = 0;
        s_pending_frames.clear();
        s_displayed.clear();
        g_field_run.actions["field_update_scene"] = [] {
            ++s_scene_updates;
            // Written on every update, not only on the listed ones, so a request lasts for one
            // frame and the next unlisted frame is drawn again.
            g_field_scene_request_pending = std::ranges::count(s_pending_frames, s_scene_updates) ? 1 : 0;
            if (s_scene_updates == s_leave_at) {
                g_pending_game_state = s_leave_with;
            }
        };
        // Reads the display area in force at the moment of presenting, so the record shows which
        // half was on screen, not which was being built.
        g_field_run.actions["kesh_native_gpu_present"] = [] {
            DISPENV shown{};
            GetDispEnv(&shown);
            s_displayed.push_back(shown.disp.y);
        };
    }

    // The halves of the frames built and of the frames drawn.
    static std::vector<int64_t> halves_of(const char *name) {
        // Works for calls whose first argument is the index of the half; at() throws if a call was
        // logged with no arguments.
        std::vector<int64_t> out;
        for (const kesh::test::FieldCall &call : g_field_run.named(name)) {
            out.push_back(call.args.at(0));
        }
        return out;
    }

    // The renderer is a local and lives until the scene returns, so it covers every frame the loop
    // draws.
    static int32_t run_scene() {
        kesh::test::RecordingRenderer renderer;
        SetVideoMode(PSRT_VIDEO_MODE_NTSC);
        ResetGraph(5);
        return run_field_scene();
    }

    alignas(8) static inline uint8_t s_packets[2 * kRegion];
    static inline int s_scene_updates = 0;
    static inline int s_leave_at = 0;
    static inline int32_t s_leave_with = 0;
    static inline std::vector<int> s_pending_frames;
    static inline std::vector<int64_t> s_displayed;
};

TEST_F(FieldLoop, HalvesAlternateAndFramesOfAPendingChangeOrExitAreBuiltButNotDrawn) {
    s_pending_frames = {2, 3};
    s_leave_at = 5;
    s_leave_with = 2;
    EXPECT_EQ(run_scene(), 2);
    EXPECT_EQ(s_scene_updates, 5);
    // Frames 2 and 3 wait for the scene change and frame 5 leaves: built, not drawn; frame 4 is half 1's.
    EXPECT_EQ(g_field_run.named("field_clear_node_accumulators").size(), 5u);
    // Frames 2 and 3 are cut short by the pending request before this call, leaving frames 1, 4
    // and 5.
    EXPECT_EQ(halves_of("kesh_native_field_widescreen_draw_actors"), (std::vector<int64_t>{0, 1, 0}));
    EXPECT_EQ(halves_of("field_draw_frame"), (std::vector<int64_t>{0, 1}));
    EXPECT_EQ(s_displayed, (std::vector<int64_t>{232, 0}));
    EXPECT_EQ(g_field_run.named("kesh_native_field_widescreen_end").size(), 3u);
    // Every frame: the mods' frame hook, the field's rate of one frame every two blanks, the pads and the disc.
    EXPECT_EQ(g_field_run.named("kesh_native_mods_hook"),
              std::vector<kesh::test::FieldCall>(5, kesh::test::FieldCall{"kesh_native_mods_hook", {3, 0}}));
    EXPECT_EQ(g_field_run.named("set_controller_vsync_interval"),
              std::vector<kesh::test::FieldCall>(5, kesh::test::FieldCall{"set_controller_vsync_interval", {2}}));
    EXPECT_EQ(g_field_run.named("kesh_time_wait_menu"),
              std::vector<kesh::test::FieldCall>(5, kesh::test::FieldCall{"kesh_time_wait_menu", {2}}));
    EXPECT_EQ(g_field_run.named("cdrom_process_state").size(), 5u);
    // The scene was handed its parameters once, with the entry fade to neutral; leaving stops the sound.
    EXPECT_EQ(g_field_run.named("field_set_scene_parameters").size(), 1u);
    const std::vector<std::string> names = g_field_run.names();
    // Only the last nine names are compared, so the order of leaving is fixed while the frames
    // before it may log anything.
    const std::vector<std::string> tail(names.end() - 9, names.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"reset_controller_vsync_state", "kesh_sound_stop_all_songs",
                                              "kesh_sound_release_all_effects", "kesh_graphics_wait", "kesh_time_wait",
                                              "kesh_graphics_show", "field_stop_song", "kesh_sound_stop_all_songs",
                                              "kesh_sound_release_all_effects"}));
}

TEST_F(FieldLoop, APendingStateFromFiveOnLeavesForTheWorldMap) {
    for (const int32_t pending : {1, 2, 3, 4, 5, 9}) {
        SCOPED_TRACE(pending);
        SetUp();
        s_leave_at = 1;
        s_leave_with = pending;
        // States below 5 are returned as they are; 5 and above become 1, so both 5 and 9 give 1.
        EXPECT_EQ(run_scene(), pending < 5 ? pending : 1);
        EXPECT_EQ(s_scene_updates, 1);
    }
}

// A plain function of the shape run_field takes as its scene entry.
int enters_scene() { return run_field_scene(); }

TEST_F(FieldLoop, AFrameReachingTheLast32BytesOfItsRegionStopsTheGameUndrawn) {
    // The entry fade takes 56 bytes of the first frame; the scene takes the rest up to the mark.
    for (const size_t left : {size_t{32}, size_t{33}}) {
        SCOPED_TRACE(left);
        SetUp();
        // Leaving on the second update lets the first frame be presented if it fits, which gives
        // the one display expected for 33.
        s_leave_at = 2;
        s_leave_with = 1;
        // With 32 left the first frame uses 56 + 4008 = 4064 of 4096 bytes and lands exactly on
        // the mark, which already stops the game. With 33 left it uses 4063 and passes.
        g_field_run.drawn_bytes["field_draw_frame"] = kRegion - left - 56;
        kesh::test::RecordingRenderer renderer;
        SetVideoMode(PSRT_VIDEO_MODE_NTSC);
        ResetGraph(5);
        int32_t next = 0;
        testing::internal::CaptureStderr();
        // Goes through run_field and not run_scene, because the failure is reported by its status
        // while the next state comes back through the pointer.
        const int status = run_field(0, enters_scene, &next);
        const std::string error = testing::internal::GetCapturedStderr();
        if (left == 32) {
            EXPECT_EQ(status, -1);
            EXPECT_EQ(error, "[kesh-native] FIELD packet arena exhausted\n");
            EXPECT_TRUE(s_displayed.empty());
        } else {
            EXPECT_EQ(status, 0);
            EXPECT_EQ(next, 1);
            EXPECT_EQ(s_displayed.size(), 1u);
        }
    }
}

TEST_F(FieldLoop, TheDisplaySetUpSplitsVideoMemoryIntoTheTwoHalves) {
    field_init_display(halves());
    EXPECT_EQ(g_field_run.named("kesh_graphics_fill"),
              (std::vector<kesh::test::FieldCall>{{"kesh_graphics_fill", {0, 0, 1024, 512, 0, 0, 0}}}));
    struct Expected {
        RECT display, drawing;
    };
    const Expected expected[2] = {{{0, 0, 320, 240}, {0, 240, 320, 224}}, {{0, 232, 320, 240}, {0, 8, 320, 224}}};
    for (int i = 0; i < 2; ++i) {
        const FieldRenderHalf &h = halves()[i];
        EXPECT_EQ(std::memcmp(&h.display_rect, &expected[i].display, sizeof(RECT)), 0) << i;
        EXPECT_EQ(std::memcmp(&h.disp_env.disp, &expected[i].display, sizeof(RECT)), 0) << i;
        EXPECT_EQ(std::memcmp(&h.draw_env.clip, &expected[i].drawing, sizeof(RECT)), 0) << i;
        EXPECT_EQ(h.draw_env.dtd, 0) << i;
    }
    EXPECT_EQ(g_field_draw_count, 0);
    EXPECT_EQ(g_pending_game_state, 0);
}

TEST_F(FieldLoop, TheTextRendererLoadsTheDebugFontAndSetsBothDrawModes) {
    testing::internal::CaptureStderr();
    field_init_text_renderer(halves());
    // The second call shows that the message is printed once per run and not once per call.
    field_init_text_renderer(halves());
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "[kesh-native] undefined path: field_init_text_renderer: field_load_vram_resource mode; using a defined "
              "substitute\n");
    EXPECT_EQ(g_field_run.named("field_load_vram_resource")[0].args, (std::vector<int64_t>{1500, 288, 480, 256, 511, 0}));
    // A palette id is the line times 64 plus x / 16. For the palette at 256, 511 loaded above,
    // that is 0x7FC0 + 0x10 = 0x7FD0.
    EXPECT_EQ(g_text_clut_base, 0x7FD0);
    for (int i = 0; i < 2; ++i) {
        // The low bits select the 4-bit texture page at 256, 256, which contains the font at 288,
        // 480. Bit 5 sets additive blending and bit 9 turns dithering on.
        EXPECT_EQ(first_word(&halves()[i].draw_mode), 0xE1000234u);
    }
}

}  // namespace
