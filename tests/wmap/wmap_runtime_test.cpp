// The map's step machines (land focus, land entry, the land-return steps), the sprite animation stepper
// over banks that may run off their buffer, and the shared resource services.
#include "game/src/overlays/wmap/map/wmap_land_selection.h"
#include "game/src/overlays/wmap/map/wmap_resource_support.h"
#include "game/src/overlays/wmap/render/wmap_sprite_render.h"
#include "game/src/overlays/wmap/render/wmap_view_effects.h"
#include "game/src/overlays/wmap/travel/wmap_sequence_runtime.h"
#include "game/src/overlays/wmap/wmap_main.h"
#include "psrt/geometry_types.h"
#include "psrt/gpu.h"
#include "psrt/libgte.h"
#include "tests/support/tim.h"
#include "tests/support/wmap_fixtures.h"
#include "tests/support/wmap_fakes.h"

#include <gtest/gtest.h>

#include <cstring>

// Each machine test starts a sequence and calls the per-frame update until slot 0 is free again,
// counting the frames it took; 100 is the cap that turns a machine that never ends into a failed
// count instead of a hang. The return steps are called straight from their table instead. The
// machines work on globals that outlive a test, so the fixture resets them and binds the step
// tables anew. The stepper tests build small banks in memory and compare the frame numbers of
// successive calls, and the remaining tests call one service at a time against the recording
// fakes.
extern int32_t g_wmap_selected_artifact, g_wmap_status_panel_mode, g_wmap_spirit_target_brightness;
extern int32_t g_wmap_land_display_limit, g_wmap_event_active;
extern int32_t g_wmap_vehicle_cell_x, g_wmap_vehicle_cell_y, g_wmap_scroll_remaining_x, g_wmap_scroll_remaining_y;
extern int32_t g_wmap_focus_screen_position;
extern uint8_t g_wmap_resident_land_animation_data[8192];
extern uint8_t *g_wmap_sfx_buffers[63];
extern uint8_t g_wmap_actor_motions[256][20];
extern SVECTOR g_wmap_camera_rotation;

using kesh::test::Bytes;
using kesh::test::WmapScriptEntry;

namespace {

// The step tables as the unit binds them from the image.
void bind_step_tables() {
    // An entry's position is its step number, so the order here is the order of the machine. Step
    // 3, for example, is the fade-out that the unbound-step test clears.
    const WmapSequenceStep focus[10] = {wmap_land_focus_reset,  wmap_begin_cell_focus,      wmap_land_focus_wait_2,
                                        wmap_land_focus_fade_out, wmap_land_focus_wait_4, wmap_land_focus_hold,
                                        wmap_land_focus_wait_6, wmap_land_focus_lock,       wmap_land_focus_wait_8,
                                        wmap_project_focus_position};
    const WmapSequenceStep entry[4] = {wmap_land_entry_reset, wmap_land_entry_start_focus, wmap_land_entry_wait,
                                       wmap_land_entry_finish};
    const WmapSequenceStep back[6] = {wmap_land_return_reset,       wmap_land_return_start,
                                      wmap_land_return_wait_sequences, wmap_land_return_scroll_back,
                                      wmap_land_return_wait_scroll, wmap_land_return_finish};
    // The sizes are those of the local arrays, so the three tables must have room for at least 10,
    // 4 and 6 entries.
    std::memcpy(g_wmap_land_focus_steps, focus, sizeof focus);
    std::memcpy(g_wmap_land_entry_steps, entry, sizeof entry);
    std::memcpy(g_wmap_land_return_steps, back, sizeof back);
}

class WmapMachines : public testing::Test {
protected:
    // Tests also call this in mid-test to begin a new case: the loops watch slot 0, so the
    // sequence under test must be the first one started in an empty table. Binding the tables each
    // time also restores a step that a test set to null.
    void SetUp() override {
        wmap_test::reset();
        wmap_init_sequences();
        wmap_reset_dropped_starts();
        bind_step_tables();
        // The tests read this flag as a result, so a value left by an earlier case must not count.
        g_wmap_sequence_busy = 0;
    }
};

TEST_F(WmapMachines, TheFocusRunsItsLastStepOnThe23rdFrameAndLeavesOnThe24th) {
    struct Case {
        int32_t artifact;
        int32_t fade;  // the screen fade once the focus faded out
    };
    // Artifact 31 is the one case here that ends with the fade held; the frame counts must be the
    // same for both.
    for (const Case c : {Case{5, WMAP_FADE_DECREASE}, Case{31, WMAP_FADE_HOLD}}) {
        SetUp();
        g_wmap_selected_artifact = c.artifact;
        ASSERT_TRUE(wmap_start_sequence(wmap_run_land_focus));
        int busy_until = 0;
        int frames = 0;
        while (g_wmap_sequence_active[0] != 0 && frames < 100) {
            wmap_update_sequences();
            ++frames;
            if (g_wmap_sequence_busy != 0) {
                // Keeps the last frame whose update left the flag set. A final value of 22
                // therefore means that frame 23 cleared it, while the slot stayed taken until
                // frame 24.
                busy_until = frames;
            }
        }
        EXPECT_EQ(22, busy_until) << c.artifact;  // cleared by the step of the 23rd frame
        EXPECT_EQ(24, frames) << c.artifact;
        EXPECT_EQ(0, g_wmap_sequence_count);
        EXPECT_EQ(c.fade, g_wmap_screen_fade_mode) << c.artifact;
        EXPECT_EQ(3, g_wmap_status_panel_mode);
        EXPECT_EQ(0, g_wmap_land_display_limit);
        EXPECT_EQ(1, g_wmap_event_active);
        EXPECT_EQ(WMAP_CAROUSEL_SLIDE_OUT, g_wmap_carousel_mode);
    }
}

TEST_F(WmapMachines, TheEntryWaitsForItsFocusOnlyWhenTheFocusGotASlot) {
    // A free slot: the entry waits while its focus runs, sees the flag cleared a frame later and ends on
    // the frame after that.
    ASSERT_TRUE(wmap_start_sequence(wmap_run_land_entry));
    int frames = 0;
    while (g_wmap_sequence_active[0] != 0 && frames < 100) {
        wmap_update_sequences();
        ++frames;
    }
    // One frame more than the 24 the focus needs when it runs alone.
    EXPECT_EQ(25, frames);
    EXPECT_EQ(0, g_wmap_sequence_count);

    // A full table: the focus is dropped, so the entry must not hold the busy flag it would never lose.
    SetUp();
    ASSERT_TRUE(wmap_start_sequence(wmap_run_land_entry));
    // The entry holds slot 0 and these fill slots 1 to 13. The lambda returns 1 at its install and
    // at each update, so none of them frees a slot for the focus while the entry runs.
    for (int i = 1; i < kWmapSequenceSlots; ++i) {
        ASSERT_TRUE(wmap_start_sequence([](int32_t) { return 1; }));
    }
    testing::internal::CaptureStderr();
    for (frames = 0; g_wmap_sequence_active[0] != 0 && frames < 100; ++frames) {
        wmap_update_sequences();
    }
    EXPECT_EQ("[kesh-native] WMAP all 14 sequence slots are busy; a start was dropped.\n",
              testing::internal::GetCapturedStderr());
    // An entry that waited for a focus that never started would run into the cap of 100 here.
    EXPECT_EQ(3, frames);
    EXPECT_EQ(0, g_wmap_sequence_busy);
}

TEST_F(WmapMachines, TheReturnStepsScrollBackOnceNoSequenceRuns) {
    g_wmap_view.x = 96;
    g_wmap_view.y = 48;
    g_wmap_vehicle_cell_x = 1;
    g_wmap_vehicle_cell_y = 4;
    g_wmap_input_locked = 1;
    g_wmap_event_active = 1;
    g_wmap_sequence_count = 1;
    g_wmap_view_scroll_mode = 0;
    // Calls the step the machine stands on, as no sequence slot drives it in this test. Each call
    // may move the index by more than one.
    const auto step = [] { g_wmap_land_return_steps[g_wmap_land_return_step](); };
    // Entry 0 is called by number, not through the index, because the index may still hold
    // whatever an earlier run left.
    g_wmap_land_return_steps[0]();
    EXPECT_EQ(1u, g_wmap_land_return_step);
    step();
    EXPECT_EQ(2u, g_wmap_land_return_step);  // a sequence runs: wait for it
    step();
    EXPECT_EQ(2u, g_wmap_land_return_step);
    g_wmap_sequence_count = 0;
    step();
    // One call goes from 2 to 4: once the count is 0, the scroll is set up in the same call as the
    // wait ends, which is why the mode and the distances can be checked right away.
    EXPECT_EQ(4u, g_wmap_land_return_step);
    EXPECT_EQ(2, g_wmap_view_scroll_mode);
    // A cell is 48 units wide and the target lies one cell before the vehicle's: x is 96 - 1 * 48
    // + 48 = 96, y is 48 - 4 * 48 + 48 = -96. The two cells are chosen so that both signs occur.
    EXPECT_EQ(96 - 48 + 48, g_wmap_scroll_remaining_x);
    EXPECT_EQ(48 - 192 + 48, g_wmap_scroll_remaining_y);
    step();
    EXPECT_EQ(4u, g_wmap_land_return_step);  // while the view scrolls
    g_wmap_view_scroll_mode = 0;
    step();
    // 6 is one past the last bound step, so the lambda must not be called again after this.
    EXPECT_EQ(6u, g_wmap_land_return_step);
    EXPECT_EQ(0, g_wmap_event_active);
    EXPECT_EQ(0, g_wmap_input_locked);  // the map is the player's again
}

TEST_F(WmapMachines, AStepTheImageLeftUnboundEndsTheMachineWithALine) {
    // Only this entry is cleared; steps 0 to 2 still run, so the machine has to notice the gap
    // when it gets there and free its slot, after 6 frames instead of 24.
    g_wmap_land_focus_steps[3] = nullptr;
    ASSERT_TRUE(wmap_start_sequence(wmap_run_land_focus));
    testing::internal::CaptureStderr();
    int frames = 0;
    for (; g_wmap_sequence_active[0] != 0 && frames < 100; ++frames) {
        wmap_update_sequences();
    }
    EXPECT_EQ("[kesh-native] WMAP land focus step 3 is not bound; the sequence ends.\n",
              testing::internal::GetCapturedStderr());
    EXPECT_EQ(6, frames);
}

// --- The animation stepper.

struct Stepper {
    // An actor and its slot over one bank, kept together because the stepper stores its progress
    // in the actor from call to call.
    WmapSpriteActor actor{};
    WmapAnimationSlot slot{};

    // The bank at the end of the resident animation buffer, so that its end is the buffer's.
    explicit Stepper(const Bytes &bank) {
        uint8_t *end = g_wmap_resident_land_animation_data + sizeof g_wmap_resident_land_animation_data;
        // The bank must not be larger than the 8192 bytes of the buffer, or the start would lie
        // before it.
        slot.data = end - bank.size();
        std::memcpy(slot.data, bank.data(), bank.size());
        // Differs from each sequence number the tests use, so that the first call sees a change of
        // sequence and starts the script. The negative case below uses -2 for the same reason.
        actor.previous_sequence = -1;
    }
    // Does not reset the actor, so a second run goes on where the first one stopped.
    std::vector<int32_t> run(int calls, int16_t sequence = 0) {
        actor.sequence = sequence;
        std::vector<int32_t> frames;
        for (int i = 0; i < calls; ++i) {
            frames.push_back(wmap_step_actor_animation(&actor, &slot));
        }
        return frames;
    }
};

TEST(WmapAnimation, FramesShowForTheirDurationLoopAndHold) {
    struct Case {
        const char *what;
        std::vector<WmapScriptEntry> script;
        int calls;
        std::vector<int32_t> frames;
    };
    // A script entry is a frame and its duration in calls, and frame 255 ends the script. The
    // stepper returns a frame's number on the call that starts it and -1 while it stays: {1, 2},
    // {2, 1} gives 1, -1, 2 and then begins again with 1. Duration 255 holds the frame, so {4,
    // 255} gives 4 once and -1 from then on.
    const Case cases[] = {
        {"durations", {{1, 2}, {2, 1}, {255, 0}}, 6, {1, -1, 2, 1, -1, 2}},
        {"held for good", {{3, 1}, {4, 255}, {255, 0}}, 5, {3, 4, -1, -1, -1}},
        {"the end loops to the first entry", {{0, 1}, {255, 0}}, 3, {0, 0, 0}},
    };
    for (const Case &c : cases) {
        Stepper s(kesh::test::wmap_animation_bank({c.script}, 5));
        EXPECT_EQ(c.frames, s.run(c.calls)) << c.what;
        // Also holds where the last call returned -1: that means no new frame, not that there is
        // no picture.
        EXPECT_NE(nullptr, s.actor.frame_data) << c.what;
    }
    // The frame's data is the frame the bank locates.
    Stepper s(kesh::test::wmap_animation_bank({{{2, 1}, {255, 0}}}, 5, 8));
    s.run(1);
    // The expected bytes hold the frame's own number, so a pointer to another frame would show.
    EXPECT_EQ(2, s.actor.frame_data[0]);
    EXPECT_EQ(2, s.actor.frame_data[7]);
}

TEST(WmapAnimation, DurationZeroWrapsTheCounterThenHolds) {
    // Duration 0 is counted down before it is compared, so the 16-bit counter has to go all the
    // way round. From 0 to 255 by way of -32768 takes 65536 - 255 = 65281 calls, which the 65546
    // calls below cover. Frame 2 must not appear, because the counter meets the hold value 255 on
    // its way down.
    Stepper s(kesh::test::wmap_animation_bank({{{1, 0}, {2, 1}, {255, 0}}}, 3));
    EXPECT_EQ(1, s.run(1)[0]);
    // 0, -1, ... -32768, 32767, ... 255: then it holds for good.
    const std::vector<int32_t> after = s.run(65536 + 10);
    EXPECT_EQ(after.end(), std::find(after.begin(), after.end(), 2));
    EXPECT_EQ(255, s.actor.remaining);
}

TEST(WmapAnimation, EntriesOutsideTheirBankAreNoFrame) {
    Bytes good = kesh::test::wmap_animation_bank({{{1, 1}, {255, 0}}}, 2);
    Bytes script_outside = good;
    // The offsets are 16-bit with the low byte first: F0 7F reads as 0x7FF0 = 32752, beyond even
    // the whole 8192-byte buffer.
    script_outside[0] = 0xF0;  // animation 0's script far past the bank
    script_outside[1] = 0x7F;
    Bytes negative_offset = good;
    // The high byte carries the sign, so 0x80 makes the offset negative.
    negative_offset[1] = 0x80;
    Bytes starts_with_end = kesh::test::wmap_animation_bank({{{255, 0}}}, 2);
    Bytes frame_outside = good;
    // The bank opens with 32 animation offsets of two bytes, and the frame offsets follow: frame
    // 1's is entry 32 + 1, at byte 66. The 32 is also why animation 32 is the first number refused
    // below.
    frame_outside[2 * 33] = 0xFF;  // frame 1's offset
    frame_outside[2 * 33 + 1] = 0x7F;
    // A script without its end runs to the bank's last byte: animation 0 starts at frame 1's four bytes,
    // which read as frame 1 for one call, and the bank ends behind them.
    Bytes endless = good;
    // Only the low byte is written and the high one is cleared, so the bank has to be small enough
    // for its size less 4 to fit one byte.
    endless[0] = static_cast<uint8_t>(endless.size() - 4);
    endless[1] = 0;
    struct Case {
        const char *what;
        Bytes bank;
        int16_t sequence;
        std::vector<int32_t> frames;
    };
    const Case cases[] = {
        {"script past the bank", script_outside, 0, {-1, -1}},
        {"negative script offset", negative_offset, 0, {-1, -1}},
        {"script starting with its end", starts_with_end, 0, {-1, -1}},
        {"frame past the bank", frame_outside, 0, {-1, -1}},
        {"animation 32", good, 32, {-1, -1}},
        {"negative animation", good, -2, {-1, -1}},
        {"script without an end", endless, 0, {1, -1, -1}},
    };
    for (const Case &c : cases) {
        Stepper s(c.bank);
        EXPECT_EQ(c.frames, s.run(static_cast<int>(c.frames.size()), c.sequence)) << c.what;
    }
    // A slot outside every map object has no bank to read.
    uint8_t loose[64] = {};
    WmapSpriteActor actor{};
    actor.previous_sequence = -1;
    // The 64 bytes are readable, but the stepper has to know which map object a bank lies in to
    // tell where it ends.
    WmapAnimationSlot slot{0, loose};
    EXPECT_EQ(-1, wmap_step_actor_animation(&actor, &slot));
}

// --- Resources and sound.

TEST(WmapResources, CopiesWholeWordsOnly) {
    const uint32_t from[3] = {1, 2, 3};
    struct Case {
        int32_t bytes;
        int words;
    };
    // The byte count is cut down to whole words: 7 gives 1 and 3 gives 0. A negative count must
    // copy nothing, and the words behind the copied ones keep their 0.
    for (const Case c : {Case{7, 1}, Case{-7, 0}, Case{12, 3}, Case{3, 0}}) {
        uint32_t to[3] = {};
        wmap_copy_words(from, to, c.bytes);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(i < c.words ? from[i] : 0u, to[i]) << c.bytes;
        }
    }
}

TEST(WmapResources, SoundsOutsideTheTablePlayTheFirst) {
    // Each table entry points at its own byte, so the address that reaches the sound call tells
    // which entry was picked. The array is static because the global table still points into it
    // after the test.
    static uint8_t data[63];
    for (int i = 0; i < 63; ++i) {
        g_wmap_sfx_buffers[i] = &data[i];
    }
    struct Case {
        int32_t sound;
        int entry;
    };
    // Sounds count from 1: sound 5 plays entry 4 and 63 the last one, 62. Sounds 0, -3 and 64 fall
    // back to entry 0, which sound 1 plays too.
    for (const Case c : {Case{0, 0}, Case{64, 0}, Case{-3, 0}, Case{1, 0}, Case{5, 4}, Case{63, 62}}) {
        wmap_test::reset();
        wmap_play_sound(c.sound, 128);
        ASSERT_EQ(1u, wmap_test::fakes().effect_data.size());
        EXPECT_EQ(&data[c.entry], wmap_test::fakes().effect_data[0]) << c.sound;
        EXPECT_EQ("play_effect_data 0 128 127", wmap_test::fakes().sound[0]);
    }
}

TEST(WmapResources, RepeatButtonsComeWithTheirBytesExchanged) {
    wmap_test::reset();
    wmap_test::fakes().pads[0].repeat_buttons = 0x1234;
    const auto b = static_cast<uint32_t>(wmap_get_controller_repeat_buttons());
    EXPECT_EQ(0x3412u, b & 0xFFFF);
    // The exchange is not cut to 16 bits: 0x1234 << 8 | 0x1234 >> 8 is 0x123412, so the old high
    // byte shows up again in bits 16 to 23. Code that compares the whole value must mask it first.
    EXPECT_EQ(0x12u, (b >> 16) & 0xFF);
}

TEST(WmapResources, TheTexturePageChangeCountsAndLinksWithoutDrawing) {
    g_wmap_current_frame = &g_wmap_frames[0];
    g_wmap_frames[0].packet_cursor = g_wmap_packet_buffer_0;
    g_wmap_packet_bytes = 100;
    // Links each entry to the one below it, which the last check relies on.
    ClearOTagR(g_wmap_frames[0].ordering_table, 179);
    wmap_queue_texture_page(213, 5);
    // The change is charged 32 bytes: 100 + 32.
    EXPECT_EQ(132, g_wmap_packet_bytes);
    auto *prim = reinterpret_cast<POLY_FT3 *>(g_wmap_packet_buffer_0);
    EXPECT_EQ(prim, NextPrim(&g_wmap_frames[0].ordering_table[5]));
    EXPECT_EQ(213, prim->tpage);
    EXPECT_EQ(0x24, prim->code);
    // With the same x at all three corners the triangle has no area, so it sets the texture page
    // and paints no pixel.
    for (int16_t x : {prim->x0, prim->x1, prim->x2}) {
        EXPECT_EQ(400, x);
    }
    // At the budget nothing is linked.
    g_wmap_packet_bytes = 31990;
    wmap_queue_texture_page(213, 6);
    EXPECT_EQ(31990, g_wmap_packet_bytes);
    EXPECT_EQ(&g_wmap_frames[0].ordering_table[5], NextPrim(&g_wmap_frames[0].ordering_table[6]));
}

TEST(WmapResources, AFileWithoutPixelsUploadsItsPaletteAndLeavesTheShadowFlag) {
    kesh::test::TimImage tim = kesh::test::indexed_tim(4, 8, 4, 16, 9);
    tim.palette->x = 0;
    tim.palette->y = 500;
    struct Case {
        bool pixels;
        int uploads;
        int32_t shadows;
    };
    for (const Case c : {Case{true, 2, 1}, Case{false, 1, 0}}) {
        wmap_test::reset();
        // x 0xFFFF marks a file without a pixel block. The palette is then the single upload, and
        // the shadow flag keeps the 0 set below.
        tim.pixels.x = c.pixels ? 512 : 0xFFFF;
        wmap_test::fakes().resources[77] = kesh::test::tim_bytes(tim);
        g_wmap_artifact_shadows_enabled = 0;
        wmap_load_tim_file(77);
        EXPECT_EQ(c.uploads, wmap_test::fakes().uploads) << c.pixels;
        EXPECT_EQ(c.shadows, g_wmap_artifact_shadows_enabled) << c.pixels;
        EXPECT_EQ(tim.palette->words[3], wmap_test::fakes().vram[500 * 1024 + 3]);
    }
}

TEST(WmapResources, ThePoolResetFreesEveryMotionAndRestoresTheFade) {
    g_wmap_sprite_actors[7].shade_step = 2;
    g_wmap_actor_motions[200][0] = 1;
    g_wmap_actor_motions[200][2] = 9;  // the motion's other members stay
    wmap_init_actor_display_states();
    EXPECT_EQ(16, g_wmap_sprite_actors[7].shade_step);
    EXPECT_EQ(0, g_wmap_actor_motions[200][0]);
    EXPECT_EQ(9, g_wmap_actor_motions[200][2]);
}

// --- Transforms.

TEST(WmapTransforms, AModelWithoutRotationSitsWhereTheCameraPutsIt) {
    // The transform includes the camera's rotation, a global; with both rotations zero the matrix
    // must be the identity, where 4096 stands for 1.0.
    g_wmap_camera_rotation = {0, 0, 0, 0};
    VECTOR at = {10, -20, 3000, 0};
    SVECTOR none = {0, 0, 0, 0};
    wmap_set_camera_model_transform(&at, &none);
    MATRIX m = {};
    ReadRotMatrix(&m);
    EXPECT_EQ(4096, m.m[0][0]);
    EXPECT_EQ(0, m.m[0][1]);
    EXPECT_EQ(4096, m.m[2][2]);
    EXPECT_EQ(10, m.t[0]);
    EXPECT_EQ(-20, m.t[1]);
    EXPECT_EQ(3000, m.t[2]);
    wmap_reset_focus_screen_position();
    // The shift binds tighter than the or: 105 sits in the upper half word and 164 in the lower.
    EXPECT_EQ(164 | 105 << 16, g_wmap_focus_screen_position);
}

}  // namespace
