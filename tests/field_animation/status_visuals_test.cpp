// The objects' status visuals over the real animation slots: a status flag starts its visual in the object's
// status slot (64 + object) and again each time it ends while the flag stays, a cleared flag stops the
// animation it showed and its entry runs once more in the next idle frame, the dash-ending statuses, the
// entries without a visual, the native handlers and the tint.
#include "game/src/overlays/field/actors/status_visuals.h"
#include "tests/field_animation/slot_fixture.h"

#include <iterator>

namespace {

using kesh::test::BuiltinAnimation;
using kesh::test::BuiltinBlob;
using kesh::test::plain_definition;
using kesh::test::spawning_part;

constexpr int kObject = 2;
// Each object has a status slot of its own, so for object 2 it is slot 66.
constexpr int kStatusSlot = 64 + kObject;
constexpr int kAnimationFrames = 4;

// A test fills single entries of the global flag table, writes the object's flags and calls the
// update once per idle frame it wants to see. The update compares the flags with the previous
// flags it stored, starts or stops an animation in the status slot and then records what it
// handled. It does not advance that animation: the slots' own update does, so a test has to call
// both, or run_out(), to reach the end of a visual.
class StatusVisuals : public kesh::test::AnimationSlots {
protected:
    void SetUp() override {
        AnimationSlots::SetUp();
        // The built-in animations the visuals and handlers start, each four frames long.
        BuiltinBlob blob;
        for (int id : {5, 7, 8, 9, 10, 12, 13, 14, 25, 145}) {
            BuiltinAnimation a;
            a.parts = {spawning_part(0)};
            a.definition = plain_definition(kAnimationFrames);
            blob.animations[id] = a;
        }
        load(blob);
        // The table is global, so it is emptied before every test. A bit that a test does not fill
        // has no visual and no handler.
        for (FieldObjectFlagHandler &entry : g_field_object_flag_handlers) {
            entry.function = nullptr;
            entry.animation = FieldObjectFlagHandler::kNoVisual;
        }
        kesh::test::place_field_actor(kObject, 7);
    }

    // The function is cleared so that the entry works by its number alone.
    static void number(int bit, int32_t animation) {
        g_field_object_flag_handlers[bit].function = nullptr;
        g_field_object_flag_handlers[bit].animation = animation;
    }
    // The animation stays at the no-visual value, yet the entry still counts, because a function
    // is enough to make it run.
    static void handler(int bit, FieldObjectFlagFunction function) { g_field_object_flag_handlers[bit].function = function; }

    static FieldObjectState &object() { return g_field_object_states[kObject]; }
    static FieldActor &actor() { return g_field_actors[kObject]; }
    static FieldActorSlot &status_slot() { return g_field_actor_slots[kStatusSlot]; }
    static uint32_t previous() { return static_cast<uint32_t>(object().previous_flags); }
    // The animation the status slot runs, 0 when idle.
    static uint32_t showing() { return status_slot().active ? status_slot().status.animation_id() : 0; }

    static void update() { field_update_object_effects(kObject); }
    // Runs the slots until the status slot's animation has ended.
    static void run_out() {
        // The bound allows five updates: four for the frames and one in which the slot closes. The
        // failed check below only leaves this helper, not the test that called it.
        for (int i = 0; i <= kAnimationFrames && status_slot().active; ++i) {
            field_update_actor_animations();
        }
        ASSERT_EQ(0, status_slot().active);
    }
};

TEST_F(StatusVisuals, WithoutFlagsOnlyTheTintIsRefreshedAndAHitFlashesRedForAFrame) {
    FieldObjectPart &part = g_field_object_parts[kObject];
    part.tint_red = 100;
    part.tint_green = 110;
    part.tint_blue = 120;
    // Values that match none of the part's colours show that the update really copies all three.
    actor().tint_red = actor().tint_green = actor().tint_blue = 1;
    update();
    EXPECT_EQ((std::vector<int>{100, 110, 120}), (std::vector<int>{actor().tint_red, actor().tint_green, actor().tint_blue}));
    EXPECT_EQ(0, status_slot().active);
    EXPECT_EQ(0u, previous());

    // The hit flag lasts for one call. Red keeps the part's 100 while green and blue drop to 32,
    // the flag is cleared in that call, and the next one brings the part's own tint back.
    object().flags = 0x10000000;
    update();
    EXPECT_EQ((std::vector<int>{100, 32, 32}), (std::vector<int>{actor().tint_red, actor().tint_green, actor().tint_blue}));
    EXPECT_EQ(0u, object().flags);
    update();
    EXPECT_EQ(110, actor().tint_green);

    // No check follows: calls with an index below or above the objects only have to return.
    field_update_object_effects(-1);
    field_update_object_effects(13);
}

TEST_F(StatusVisuals, AStatusThatStaysRestartsItsVisualEachTimeItEnds) {
    number(3, 8);  // animation 8 belongs to bit 3
    object().flags = 0x8;
    update();
    EXPECT_EQ(8u, showing()) << "in slot 64 + the object";
    EXPECT_EQ(kObject, status_slot().owner_object_index);
    EXPECT_EQ(0x8u, previous());
    // One slot update leaves the animation in the middle of its four frames, so the call after it
    // meets a busy slot.
    field_update_actor_animations();
    update();
    EXPECT_EQ(8u, showing()) << "still running: not started again";
    run_out();
    update();
    EXPECT_EQ(8u, showing()) << "ended and started again while the flag stays";

    // Cleared: the running animation of that bit stops; the entry runs once more in the next idle frame.
    object().flags = 0;
    // Clearing takes two calls. The first stops the animation but keeps 0x8 in the previous flags.
    // The second finds the slot idle, runs the entry for the cleared flag and only then drops the
    // bit.
    update();
    EXPECT_EQ(0u, showing());
    EXPECT_EQ(0x8u, previous()) << "the flag is forgotten only when its entry has run";
    update();
    EXPECT_EQ(0u, showing()) << "a number entry starts nothing for a cleared flag";
    EXPECT_EQ(0u, previous());
}

TEST_F(StatusVisuals, AClearedFlagLeavesAnAnimationOfAnotherBitRunning) {
    // The update stops an animation by the bit it belongs to, not by the entry that started it. So
    // this visual plays to its end after the flag has gone, and the bit is forgotten only once the
    // slot is idle.
    number(3, 12);  // animation 12 belongs to bit 7, not 3
    object().flags = 0x8;
    update();
    object().flags = 0;
    update();
    EXPECT_EQ(12u, showing());
    run_out();
    update();
    EXPECT_EQ(0u, previous());
    EXPECT_EQ(0u, showing());
}

TEST_F(StatusVisuals, TheHighestFlagWithAVisualShowsAndEntriesOf255AreIgnored) {
    number(6, FieldObjectFlagHandler::kNoVisual);
    number(2, 7);
    number(0, 5);
    // 0x45 sets bits 6, 2 and 0. Bit 6 is the highest but has no visual, so bit 2 wins over bit 0.
    object().flags = 0x45;
    update();
    EXPECT_EQ(7u, showing());
    EXPECT_EQ(0x4u, previous()) << "only the bit whose entry ran";
    run_out();
    // Bit 2 is now cleared while bit 0 is still set. One call handles one entry, so the clearing
    // of bit 2 uses up this call and bit 0 has to wait for the next.
    object().flags = 0x41;
    update();
    EXPECT_EQ(0u, showing()) << "bit 2's entry runs for its clearing first";
    EXPECT_EQ(0u, previous());
    update();
    EXPECT_EQ(5u, showing());
}

TEST_F(StatusVisuals, StatusesThatEndADashClearItAndStopItsVisualInTheSameCall) {
    number(15, 25);
    object().flags = 0x8000;
    update();
    EXPECT_EQ(25u, showing());
    // 0x23E4 has bits 2, 5, 6, 7, 8, 9 and 13. The flags are 0x8020 before the call and 0x20 after
    // it. Bit 5 has no entry here, so nothing takes the place of the stopped dash.
    object().flags |= 0x20;  // bit 5 is one of 0x23E4
    update();
    EXPECT_EQ(0x20u, object().flags) << "bits 14 and 15 cleared";
    EXPECT_EQ(0u, showing());
    EXPECT_EQ(0u, previous());

    number(14, 25);
    object().flags = 0x4000;
    update();
    EXPECT_EQ(25u, showing());
    // Unlike the status on bit 3 above, which needed a second call, the dash bits leave the
    // previous flags in the same call that stops the visual.
    object().flags = 0;
    update();
    EXPECT_EQ(0u, showing()) << "bit 14 cleared: stopped at once";
    EXPECT_EQ(0u, previous());
}

TEST_F(StatusVisuals, AStoppedVisualGivesBackAnActorItHid) {
    number(2, 7);  // animation 7 belongs to bit 2
    object().flags = 0x4;
    update();
    // The contact word records that an animation hid the actor and, from bit 16 up, which slot did
    // it. Here it names the status slot, so stopping that slot has to show the actor again and
    // clear the mark.
    object().contact.word |= FieldContactWord::kAnimationHiddenBit | (uint32_t{kStatusSlot} << 16);
    actor().presence = FieldActor::kHidden;
    object().flags = 0;
    update();
    EXPECT_EQ(0u, showing());
    EXPECT_EQ(0, actor().presence);
    EXPECT_FALSE(object().contact.animation_hidden());
}

TEST_F(StatusVisuals, HandlersChangeTheActorThroughTheTable) {
    handler(4, field_handle_object_mini);
    handler(5, field_handle_object_freeze);
    object().flags = 0x10;
    update();
    EXPECT_EQ(32, g_field_object_parts[kObject].scale_xz);
    EXPECT_EQ(32, g_field_object_parts[kObject].scale_y);
    // The mini handler starts no animation, so the slot is idle and the clearing runs in the very
    // next call.
    object().flags = 0;
    update();
    EXPECT_EQ(64, g_field_object_parts[kObject].scale_xz);
    EXPECT_EQ(64, g_field_object_parts[kObject].scale_y);

    // Presence 3 is a value the handler has to overwrite. After the thaw the actor gets 0, not the
    // 3 it had before.
    actor().presence = 3;
    object().flags = 0x20;
    update();
    EXPECT_EQ(FieldActor::kHidden, actor().presence);
    EXPECT_EQ(12u, showing());
    // The entry runs for a cleared flag only when the status slot is idle, so the freeze animation
    // has to finish before the thaw can be seen.
    run_out();
    object().flags = 0;
    update();
    EXPECT_EQ(0, actor().presence);
    EXPECT_EQ(13u, showing()) << "the thaw";
}

TEST_F(StatusVisuals, ClearingPetrificationPlaysAnimation145AndFreesTheActor) {
    actor().animation = FieldActor::kMirroredBit | 3;
    actor().animation_frame = 5;
    object().movement.word = FieldMovementWord::kSequenceMask;
    // The handler is called directly, without flags or table, so the checks show its own effect.
    // Setting it starts no animation in the status slot, only clearing it does.
    field_handle_object_petrification(&actor(), 1);
    EXPECT_EQ(FieldActor::kMirroredBit | 20, actor().animation) << "the facing kept";
    EXPECT_TRUE(actor().control.play_once());
    EXPECT_TRUE(actor().control.word & FieldActorControl::kPetrifiedBit);
    EXPECT_EQ(0u, object().movement.sequence());
    EXPECT_EQ(1, actor().animation_active);
    EXPECT_EQ(0u, showing());

    field_handle_object_petrification(&actor(), 0);
    // The animation number goes back to 0 and only the mirrored bit is left, so neither the
    // earlier animation 3 nor the 20 survives.
    EXPECT_EQ(FieldActor::kMirroredBit, actor().animation);
    EXPECT_FALSE(actor().control.word & FieldActorControl::kPetrifiedBit);
    EXPECT_EQ(145u, showing());
}

TEST_F(StatusVisuals, TheOtherHandlers) {
    // Sleep lays the actor down once and plays its visual.
    actor().animation = 4;
    field_handle_object_sleep(&actor(), 1);
    EXPECT_EQ(27, actor().animation);
    EXPECT_TRUE(actor().control.play_once());
    EXPECT_EQ(9u, showing());
    // Both marks are changed by hand so that a restart would be noticed: it would set play-once
    // again and move the frame away from 3.
    actor().control.set_play_once(false);
    actor().animation_frame = 3;
    field_handle_object_sleep(&actor(), 1);
    EXPECT_EQ(3, actor().animation_frame) << "already lying: not restarted";
    EXPECT_FALSE(actor().control.play_once());
    field_handle_object_sleep(&actor(), 0);

    struct Case {
        const char *name;
        FieldObjectFlagFunction handler;
        uint32_t animation;  // of the status slot when set
        bool stops;          // the clearing stops the status slot
    };
    const Case cases[] = {
        {"paralysis", field_handle_object_paralysis, 7, false},
        {"hypnosis", field_handle_object_hypnosis, 10, false},
        {"chaining", field_handle_object_chaining, 14, true},
        {"dash", field_handle_object_dash, 25, true},
        {"knocked out", field_handle_object_knocked_out, 0, false},
    };
    for (const Case &c : cases) {
        // The status slot has to be idle at the start of every row, because paralysis and hypnosis
        // leave their animation running when they are cleared.
        field_clear_actor_slots();
        actor().animation = FieldActor::kMirroredBit | 9;
        c.handler(&actor(), 1);
        EXPECT_EQ(c.animation, showing()) << c.name;
        if (c.animation == 7 || c.animation == 10) {
            EXPECT_EQ(FieldActor::kMirroredBit, actor().animation) << c.name << ": standing again, the facing kept";
        }
        c.handler(&actor(), 0);
        // A row that does not stop its visual must still show the same animation after the
        // clearing.
        EXPECT_EQ(c.stops ? 0u : c.animation, showing()) << c.name;
        if (c.stops) {
            EXPECT_EQ(0, status_slot().track_mask) << c.name;
        }
    }
}

}  // namespace
