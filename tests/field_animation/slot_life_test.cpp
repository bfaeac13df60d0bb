// Slot life: preparing built-in animations from the blob, starting them on targets, the tracks' starts and
// end, loops and stops, hit windows, part effects, frame sounds, vibration, the animation's sounds and the
// audio timer.
#include "game/src/main/game_diagnostic.h"
#include "game/src/main/resident_globals.h"
#include "game/src/overlays/field/actors/resource_entries.h"
#include "game/src/overlays/field/scene/scene_data.h"
#include "tests/field_animation/slot_fixture.h"

#include <cstring>
#include <string>

namespace {

using kesh::test::BuiltinAnimation;
using kesh::test::BuiltinBlob;
using kesh::test::Calls;
using kesh::test::curve;
using kesh::test::curve_segment;
using kesh::test::g_field_fakes;
using kesh::test::plain_definition;
using kesh::test::spawning_part;

// The slot tests build a blob of animation definitions, load it into the field globals, prepare an
// animation in a slot, start it on targets, and then step the update by hand and read the slot's
// fields or the calls the fakes recorded. The fakes keep one running list of calls, so a test that
// counts calls per update empties it before each step. Preparing and starting are two separate
// calls, and several tests change the slot between them.
class SlotLife : public kesh::test::AnimationSlots {
protected:
    // Animation 1 of one part that spawns nothing, `duration` frames long.
    static BuiltinAnimation quiet(uint16_t duration, uint16_t flags = 0) {
        BuiltinAnimation a;
        a.parts = {spawning_part(0)};
        a.definition = plain_definition(duration, flags);
        return a;
    }
    // Loading again replaces the blob of an earlier call, which lets the table-driven tests give
    // each row its own definition.
    void load_one(const BuiltinAnimation &a, int id = 1) {
        BuiltinBlob blob;
        blob.animations[id] = a;
        load(blob);
    }
    // The update numbers (from 1) at which the named neighbour was called.
    std::vector<int> updates_calling(const char *name, int updates) {
        std::vector<int> out;
        for (int k = 1; k <= updates; ++k) {
            g_field_fakes.calls.clear();
            field_update_actor_animations();
            if (!g_field_fakes.named(name).empty()) {
                out.push_back(k);
            }
        }
        return out;
    }
};

TEST_F(SlotLife, ABuiltinEntryPreparesOnlyWhenItsDataLiesInTheBlob) {
    BuiltinAnimation own = quiet(20);
    BuiltinAnimation entry_duration = quiet(0);
    // The definition's own duration is 0 here, so the 33 expected below can only come from the
    // table entry. The sequence bit is set as well, to show that preparing takes it out again.
    entry_duration.definition.flags = 0xFF | FieldAnimationDef::kSequenceBit;  // the entry's duration
    entry_duration.duration = 33;
    struct Case {
        const char *name;
        std::function<void(BuiltinBlob &)> change;
        int32_t id;
        int32_t result;
        int32_t fault;  // the diagnostic's fault, 0 for none
    };
    // Two kinds of refusal are told apart. Id 0 and an animation without parts return 0 and leave
    // the diagnostic alone, while bad data also reports a fault: 1 for the id, 2 for the part
    // list, 5 for the definitions. The offset 0xFFFFFF00 lies 256 below the 32-bit limit, so a
    // bounds check that added 256 or more to it in 32 bits would wrap round to a small offset and
    // let it pass.
    const Case cases[] = {
        {"its own duration", [](BuiltinBlob &) {}, 1, 1, 0},
        {"the entry's duration", [](BuiltinBlob &) {}, 2, 1, 0},
        {"id 0", [](BuiltinBlob &) {}, 0, 0, 0},
        {"an id past the table", [](BuiltinBlob &) {}, 256, 0, 1},
        {"no parts", [](BuiltinBlob &b) { b.animations[1].part_count = 0; }, 1, 0, 0},
        {"more parts than a slot holds", [](BuiltinBlob &b) { b.animations[1].part_count = 17; }, 1, 0, 2},
        {"parts past the blob's end", [](BuiltinBlob &b) { b.animations[1].parts_offset = 59440 - 70; }, 1, 0, 2},
        {"parts at an odd offset", [](BuiltinBlob &b) { b.animations[1].parts_offset = 0x2001; }, 1, 0, 2},
        {"definitions past the blob's end", [](BuiltinBlob &b) { b.animation_area = 59400; }, 1, 0, 5},
        {"an index byte past the blob's end", [](BuiltinBlob &b) { b.animation_area = 0xFFFFFF00; }, 1, 0, 5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new blob for each row keeps one row's damage out of the next, since the changes write
        // straight into the entries.
        BuiltinBlob blob;
        blob.animations[1] = own;
        blob.animations[2] = entry_duration;
        c.change(blob);
        load(blob);
        // The diagnostic is a global that keeps its last value, so without this a fault from one
        // row would show up in the next row's check.
        g_game_diagnostic_code = 0;
        g_field_object_states[4].action = 77;
        FieldActorSlot &slot = g_field_actor_slots[3];
        // A leftover count of 9 makes the refusal visible: a refused start has to write 0 here,
        // and not merely leave the slot alone.
        slot.part_count = 9;
        // The arguments are the owner object, the slot and the animation id. A wrong result ends
        // the whole test and not just this row, because the checks that follow depend on it.
        ASSERT_EQ(c.result, field_start_builtin_animation(4, 3, c.id));
        EXPECT_EQ(c.fault != 0 ? kFieldDiagBuiltinAnimation : 0, g_game_diagnostic_code);
        if (c.fault != 0) {
            EXPECT_EQ(c.fault, g_game_diagnostic_arg1);
        }
        if (c.result == 0) {
            EXPECT_EQ(0, slot.part_count);
            continue;
        }
        EXPECT_EQ(1, slot.active);
        EXPECT_EQ(1, slot.part_count);
        EXPECT_EQ(0x1Eu, slot.status.flags());
        EXPECT_EQ(static_cast<uint32_t>(c.id), slot.status.animation_id());
        EXPECT_EQ(4, slot.owner_object_index);
        // The 77 was put in the owner's action before the call, so this shows that preparing
        // copies the owner's action into the slot.
        EXPECT_EQ(77, slot.hit_reaction);
        EXPECT_EQ(c.id == 1 ? 20 : 33, slot.duration);
        // Only the row with id 2 had the bit set in its definition, so that is the row that proves
        // the stripping.
        EXPECT_EQ(0, static_cast<const FieldAnimationDef *>(slot.animation)->flags & FieldAnimationDef::kSequenceBit)
            << "built-in animations never use part masks";
    }
}

TEST_F(SlotLife, TracksStartAnIntervalApartAndTheAnimationEndsWithTrackZero) {
    load_one(quiet(12));
    FieldActorSlot &slot = start(1, 0, 0, {3, 4, 5, 6});
    // The interval is set after the start but before the first update. With 3, tracks 1, 2 and 3
    // set their mask bits in updates 3, 6 and 9, which gives the masks 3, 7 and 15.
    slot.track_interval = 3;
    std::vector<int> masks;
    // One update more than the 12 frames, because the slot runs all its frames first and closes in
    // the update after them.
    for (int k = 0; k < 13; ++k) {
        field_update_actor_animations();
        masks.push_back(slot.track_mask);
    }
    EXPECT_EQ((std::vector<int>{1, 1, 3, 3, 3, 7, 7, 7, 15, 15, 15, 15, 0}), masks);
    EXPECT_EQ(0, slot.active);
    EXPECT_EQ(0, slot.duration) << "the update skips it now";
    EXPECT_EQ(12, slot.track_frames[0]);
    // Track 3 set its bit in update 9 and advanced in updates 10, 11 and 12. The end of track 0
    // then cuts it off at frame 3, so later tracks do not get their full 12 frames.
    EXPECT_EQ(3, slot.track_frames[3]);
}

TEST_F(SlotLife, TargetCountsShapeTheTracks) {
    BuiltinAnimation a = quiet(5);
    // Each of the three parts has a spawn count of 1, but the check below expects a single call.
    // That makes the test fail if a part that needs a target spawns without one.
    a.parts = {spawning_part(1), spawning_part(1, FieldObjectPart::kFromFirstFrame), spawning_part(1)};
    a.parts[2].motion_flags = FieldObjectPart::kNeedsTargetBit;
    load_one(a);

    // No targets: one track aimed at nothing; the parts that need a target spawn nothing.
    FieldActorSlot &slot = start(1, 0, 0, {});
    EXPECT_EQ(1, slot.target_count);
    EXPECT_EQ(kFieldNoTarget, slot.targets[0]);
    field_update_actor_animations();
    EXPECT_EQ((Calls{{"field_spawn_actor_effect", {0, 0, 0, 0}}}), g_field_fakes.named("field_spawn_actor_effect"));

    // Twelve targets: the nine the slot holds; the ninth track has no bit in the mask and never runs.
    std::vector<int32_t> twelve;
    for (int32_t i = 0; i < 12; ++i) {
        twelve.push_back(0x300 + i);
    }
    // The second start uses slot 1 so that the first slot's state stays out of the way. Its update
    // still runs in frames(), but the checks read only the wide slot.
    ASSERT_EQ(1, field_start_builtin_animation(0, 1, 1));
    field_start_actor_animation(1, 12, twelve.data());
    FieldActorSlot &wide = g_field_actor_slots[1];
    EXPECT_EQ(9, wide.target_count);
    EXPECT_EQ(8, wide.targets[8]) << "the low byte of each";
    frames(2);
    // Eight tracks fill the eight bits of the mask. Track 7 has 2 frames after two updates, so the
    // tracks all began together, without an interval.
    EXPECT_EQ(0xFF, wide.track_mask);
    EXPECT_EQ(2, wide.track_frames[7]);
    EXPECT_EQ(0, wide.track_frames[8]);

    // A negative count ends the slot at once.
    ASSERT_EQ(1, field_start_builtin_animation(0, 2, 1));
    // The target list is null, so the negative count has to be handled before any target is read.
    field_start_actor_animation(2, -1, nullptr);
    EXPECT_EQ(0, g_field_actor_slots[2].active);
    EXPECT_EQ(0, field_is_actor_animation_active(2));
}

TEST_F(SlotLife, ALoopEndsOnlyByAStopAndAStopWithoutForceSparesAHidingSlot) {
    BuiltinAnimation a = quiet(4);
    a.definition.sync_flags = FieldAnimationDef::kLoopBit;
    load_one(a);
    FieldActorSlot &slot = start(1, 0, 0, {2});
    // Forty updates are ten rounds of four frames. The count reads 4 afterwards and not 0, so the
    // return to frame 0 happens in the update that opens the next round.
    frames(40);
    EXPECT_EQ(1, slot.active);
    EXPECT_EQ(1, slot.track_mask);
    EXPECT_EQ(4, slot.track_frames[0]) << "back to frame 0 at the end of every round";

    // The last argument of the stop is the force. With 0 the slot keeps its track while it is
    // marked as hiding objects, and with 1 the same slot ends, mask and active flag together.
    slot.status.set_hiding_objects(1);
    field_stop_actor_slot(nullptr, &slot, 0);
    EXPECT_EQ(1, slot.track_mask) << "hiding objects";
    field_stop_actor_slot(nullptr, &slot, 1);
    EXPECT_EQ(0, slot.track_mask);
    EXPECT_EQ(0, slot.active);
    EXPECT_EQ(0, field_is_actor_animation_active(0));
}

TEST_F(SlotLife, TheEndOfASequenceHeadEndsItsOwnersOtherStreamedSlots) {
    BuiltinBlob blob;
    blob.animations[1] = quiet(3);
    blob.animations[2] = quiet(30);
    load(blob);
    // All three slots belong to object 1. Slot 0 is the short head of 3 frames, while slots 1 and
    // 2 have 30, so neither of those can end by itself within the four updates below.
    for (int slot = 0; slot < 3; ++slot) {
        ASSERT_EQ(1, field_start_builtin_animation(1, slot, slot == 0 ? 1 : 2));
        if (slot < 2) {
            // As a streamed sequence package leaves them.
            FieldActorSlot &s = g_field_actor_slots[slot];
            // This has to come after the preparation, which clears the sequence bit, and before
            // the start. Slot 2 is left without the streamed bit as the counter-example.
            s.status.set_flags(s.status.flags() | FieldActorSlotStatus::kStreamedBit);
            static_cast<FieldAnimationDef *>(s.animation)->flags |= FieldAnimationDef::kSequenceBit;
        }
        field_start_actor_animation(slot, 1, std::vector<int32_t>{2}.data());
    }
    g_field_actor_slots[0].sequence_active = 1;
    // The last two values tie the binding to owner 1 and slot 0, the head, so that the end of the
    // head has a binding to release.
    g_field_actor_bindings[1] = {FieldActorBinding::kLoaded, 0, 5, 1, 0};
    // Three updates use up the head's 3 frames and everything still runs. The fourth update ends
    // the head, and the other slot and the binding must follow in that same update.
    frames(3);
    EXPECT_EQ(1, g_field_actor_slots[1].active);
    frames(1);
    EXPECT_EQ(0, g_field_actor_slots[0].active);
    EXPECT_EQ(0, g_field_actor_slots[0].sequence_active);
    EXPECT_EQ(0, g_field_actor_slots[1].active) << "ended with the head";
    EXPECT_EQ(1, g_field_actor_slots[2].active) << "not a streamed slot";
    EXPECT_EQ(FieldActorBinding::kFree, g_field_actor_bindings[1].state);
}

TEST_F(SlotLife, HitWindowsAreExclusiveAtBothEnds) {
    struct Case {
        const char *name;
        uint8_t start_frame;
        uint32_t track_flags;
        std::vector<int> updates;  // at which the sphere test ran (track 0's frame is the update - 1)
        std::vector<int64_t> tracks;
    };
    // With start frame 10 and 5 active frames the test runs on frames 11 to 14, that is where 10 <
    // frame < 15, which are updates 12 to 15. So a window of 5 gives only four tests. A part that
    // runs from the first frame has no such lower edge and tests on frames 0 to 4. It also covers
    // both tracks without the every-track bit.
    const Case cases[] = {
        {"track 0", 10, 0, {12, 13, 14, 15}, {0, 0, 0, 0}},
        {"every track", 10, FieldObjectPart::kHitEveryTrackBit, {12, 13, 14, 15}, {0, 1, 0, 1, 0, 1, 0, 1}},
        {"from the first frame", FieldObjectPart::kFromFirstFrame, 0, {1, 2, 3, 4, 5}, {0, 1, 0, 1, 0, 1, 0, 1, 0, 1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        BuiltinAnimation a = quiet(30);
        a.parts = {spawning_part(0, c.start_frame)};
        a.parts[0].active_frames = 5;
        a.parts[0].track_flags = c.track_flags;
        a.definition.hit_test_mode = FieldAnimationDef::kSphereHitTest;
        load_one(a);
        start(1, 0, 0, {1, 2});
        std::vector<int64_t> tracks;
        std::vector<int> at;
        for (int k = 1; k <= 20; ++k) {
            // Emptying the list ties each recorded call to the update that made it.
            g_field_fakes.calls.clear();
            field_update_actor_animations();
            const Calls hits = g_field_fakes.named("field_collect_attack_sphere_hits");
            if (!hits.empty()) {
                at.push_back(k);
            }
            for (const kesh::test::FieldCall &call : hits) {
                // The second argument is the track, and the order of the calls counts: track 0 and
                // then track 1 within each update.
                tracks.push_back(call.args[1]);
            }
        }
        EXPECT_EQ(c.updates, at);
        EXPECT_EQ(c.tracks, tracks);
        // The track index is a global shared with other code, so a walk over several tracks has to
        // put it back.
        EXPECT_EQ(0, g_field_track_index) << "left at 0";
    }
}

TEST_F(SlotLife, PartsSpawnTheirCountInBurstsOrStreams) {
    struct Case {
        const char *name;
        uint32_t track_flags;
        uint32_t spawn_period;
        uint8_t extra_spawns;
        int32_t spawns_left;
        std::vector<int> per_update;  // spawn calls in updates 1..6
    };
    // Each part spawns 4 in all. One extra spawn makes two a frame, so 4 are done in two updates.
    // A period of 1 skips every other update, so the spawns fall in updates 1, 3 and 5 and the
    // fourth lies beyond the six updates counted here. In the last row two records are free: the
    // burst makes two good calls and a third that fails, then gives up without trying the fourth.
    const Case cases[] = {
        {"a burst", FieldObjectPart::kBurstBit, 0, 0, -1, {4, 0, 0, 0, 0, 0}},
        {"a stream", 0, 0, 0, -1, {1, 1, 1, 1, 0, 0}},
        {"a stream of two a frame", 0, 0, 1, -1, {2, 2, 0, 0, 0, 0}},
        {"a stream every second frame", 0, 1, 0, -1, {1, 0, 1, 0, 1, 0}},
        {"a burst without free records", FieldObjectPart::kBurstBit, 0, 0, 2, {3, 0, 0, 0, 0, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        BuiltinAnimation a = quiet(30);
        a.parts = {spawning_part(4)};
        a.parts[0].track_flags = c.track_flags;
        // The spawn period sits in the top byte of the behaviour flags.
        a.parts[0].behavior_flags = c.spawn_period << 24;
        a.parts[0].color_track_flags = c.extra_spawns;
        load_one(a);
        start(1, 0, 0, {1});
        g_field_fakes.spawns_left = c.spawns_left;
        std::vector<int> per_update;
        for (int k = 0; k < 6; ++k) {
            g_field_fakes.calls.clear();
            field_update_actor_animations();
            // Calls are counted, not successes, which is why the failed attempt of the last row is
            // included.
            per_update.push_back(static_cast<int>(g_field_fakes.named("field_spawn_actor_effect").size()));
        }
        EXPECT_EQ(c.per_update, per_update);
    }
}

TEST_F(SlotLife, AFrameSoundStartsItsSequenceOnce) {
    BuiltinAnimation a = quiet(10);
    a.definition.frame_sound = FieldAnimationDef::kFrameSoundBit | 0x0700 | 3;
    load_one(a);
    start(1, 0, 0, {1});
    // Ten updates cover the whole animation, so a sound that repeated on later frames would add
    // calls to the list. The 7 in the expected call is the second byte of the frame sound.
    frames(10);
    EXPECT_EQ((Calls{{"field_control_sequence", {7, 0}}}), g_field_fakes.named("field_control_sequence"));
}

TEST_F(SlotLife, VibrationFollowsTheMotorCurvesOnBothPortsAndAStopClearsIt) {
    BuiltinAnimation a = quiet(40);
    // The small motor's curve climbs to 64 over 32 frames, 2 a frame. The large motor's curve
    // climbs to 240 over 16 frames, 15 a frame.
    a.curves = {curve(0, 64, {curve_segment(32, 32)}), curve(0, 0xF0, {curve_segment(16, 32)})};
    a.definition.vibration_curves = 0x0100;  // small motor curve 0, large motor curve 1
    load_one(a);
    FieldActorSlot &slot = start(1, 0, 0, {1});
    for (int k = 0; k < 20; ++k) {
        // The word is rewritten before every update, so the motor byte read afterwards is the one
        // this update wrote.
        port(0).actuator_control.word = 0x0300;  // bits outside the motor byte stay
        field_update_actor_animations();
        const int frame = k + 1;  // the curves are read once the frame has advanced
        EXPECT_EQ(2 * frame, port(0).small_motor_command) << k;
        EXPECT_EQ(port(0).small_motor_command, port(1).small_motor_command) << k;
        // Frame 15 gives 225. At frame 16 the curve has run out and the command drops to 0 without
        // ever reaching 240.
        const int large = frame < 16 ? 15 * frame : 0;
        EXPECT_EQ(large, port(0).actuator_control.large_motor_command()) << k;
        EXPECT_EQ(large, port(1).actuator_control.large_motor_command()) << k;
        EXPECT_EQ(0x0300, port(0).actuator_control.word & 0xFF00) << k;
    }
    // By frame 20 the large motor is already at 0, so a value is put in to let the check see the
    // stop clear it. The small motor still holds 40 from the last update.
    port(0).actuator_control.set_large_motor_command(9);
    field_stop_actor_slot(nullptr, &slot, 1);
    for (int p = 0; p < 2; ++p) {
        EXPECT_EQ(0, port(p).small_motor_command) << p;
        EXPECT_EQ(0, port(p).actuator_control.large_motor_command()) << p;
    }
}

TEST_F(SlotLife, SoundsFollowTheirEventsWithTheOwnersPan) {
    struct Case {
        const char *name;
        int32_t owner;
        uint8_t resource_index;
        uint8_t multi_image;
        uint16_t code;
        Calls calls;
    };
    // Bits 10 and 11 of the code choose the kind, and the bits below them hold the sound number:
    // 0x0400 | 9 is kind 1, sound 9. For kind 1 the owner and its resource index then decide
    // between weapon, effect set and silence. The 127 in each call is the pan of an actor at x 0.
    const Case cases[] = {
        {"a field sound", 5, 0, 0, 0x0123, {{"field_play_sound", {0x123, 127}}}},
        {"a party member's weapon", 1, 0, 0, 0x0400 | 9, {{"field_play_weapon_sfx", {9, 127, 1}}}},
        {"an effect set's sound", 5, 4, 0, 0x0400 | 9, {{"field_play_set_sfx", {9, 127, 1, 5}}}},
        {"an effect set of many images", 5, 4, 1, 0x0400 | 9, {{"field_play_set_sfx", {9, 127, 0, 5}}}},
        {"a kind 1 sound of another resource", 5, 7, 0, 0x0400 | 9, {}},
        {"the package's sound", 5, 0, 0, 0x0800 | 1, {{"field_play_sfx_buffer", {127, 5}}}},
        {"a kind that plays nothing", 5, 0, 0, 0x0C00, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        BuiltinAnimation a = quiet(10);
        a.definition.sound_events[0] = 1;  // the start
        // Channel 0 keeps its event at index 0 and its sound code at index 2. Channel 1 uses
        // indexes 1 and 3 in the same way.
        a.definition.sound_events[2] = c.code;
        load_one(a);
        g_field_actors[c.owner].x = 0;
        g_field_actors[c.owner].resource_index = c.resource_index;
        // Resource index 4 reads entry 3, so the index counts from 1. The entry is written in each
        // row so that the many-image setting does not carry over.
        g_field_resource_entries[3].multi_image = c.multi_image;
        ASSERT_EQ(1, field_start_builtin_animation(c.owner, 0, 1));
        static uint8_t bank[8];
        // The sound data has to be in the slot before the start, because the start itself raises
        // the event that plays it. The buffer is static, so the pointer left in the slot stays
        // valid after this row.
        g_field_actor_slots[0].sound_data[1] = bank;
        g_field_fakes.calls.clear();
        field_start_actor_animation(0, 1, std::vector<int32_t>{2}.data());
        Calls played;
        for (const kesh::test::FieldCall &call : g_field_fakes.calls) {
            // Calls of other kinds are left out, so the check covers only what was played.
            if (call.name.starts_with("field_play")) {
                played.push_back(call);
            }
        }
        EXPECT_EQ(c.calls, played);
        // The flag is set even in the rows where nothing is heard: it records that the event was
        // handled.
        EXPECT_EQ(1, g_field_actor_slots[0].sound_flags[0]) << "played, or meant to";
    }

    // Channel 1 waits for event 5 with its subtype; it plays once a frame and marks the event.
    BuiltinAnimation a = quiet(10);
    a.definition.sound_events[1] = 5;
    // The subtype of channel 1 is in the high byte, so it waits for 3. Of the three events below,
    // the one with subtype 2 does not match, the first with 3 plays, and the second with 3 is held
    // back in the same frame.
    a.definition.sound_subtypes = 0x0300;
    a.definition.sound_events[3] = 0x0042;
    load_one(a);
    FieldActorSlot &slot = start(1, 0, 0, {2});
    g_field_fakes.calls.clear();
    field_dispatch_actor_audio_event(&slot, 5, 2);
    field_dispatch_actor_audio_event(&slot, 5, 3);
    field_dispatch_actor_audio_event(&slot, 5, 3);
    EXPECT_EQ(1u, g_field_fakes.named("field_play_sound").size());
    EXPECT_EQ(0x81, slot.sound_flags[1]);
    field_update_actor_animations();
    // Bit 0 blocks a repeat within the frame and the update clears it, while 0x80 stays as the
    // lasting mark that the event came.
    EXPECT_EQ(0x80, slot.sound_flags[1]) << "may play again next frame";
}

TEST_F(SlotLife, APanFollowsTheActorsScreenColumn) {
    struct Case {
        int32_t x;  // map units
        int32_t view;
        int32_t pan;
    };
    // The pan is a straight line from 96 at column -144 to 159 at column 144, and is held at those
    // ends beyond them. Column -100 gives 96 + 44 * 63 / 288, rounded down to 105. The view offset
    // is added to the actor's position, so x 0 with a view of 100 is column 100 and gives 149.
    const Case cases[] = {
        {-1000, 0, 96}, {1000, 0, 159}, {-144, 0, 96}, {144, 0, 159}, {0, 0, 127}, {-100, 0, 105}, {0, 100 * 256, 149},
    };
    for (const Case &c : cases) {
        // Positions have 8 fraction bits, hence the factor 256; the view offset uses the same
        // scale.
        g_field_actors[2].x = c.x * 256;
        g_field_view_offset_x = c.view;
        EXPECT_EQ(c.pan, field_get_actor_sound_pan(2)) << c.x << " " << c.view;
    }
}

TEST_F(SlotLife, TheAudioTimerStartsTheFieldSongWhenItRunsOut) {
    g_field_audio_timer = 2;
    // The first update only takes the timer from 2 to 1. The second reaches 0 and makes the three
    // calls, whose order is part of the check.
    field_update_audio_timer();
    EXPECT_TRUE(g_field_fakes.calls.empty());
    field_update_audio_timer();
    EXPECT_EQ((Calls{{"field_fade_song", {0, 1, 0}}, {"field_play_song", {}}, {"field_fade_song", {0, 1, 100}}}),
              g_field_fakes.calls);
    field_update_audio_timer();
    EXPECT_EQ(3u, g_field_fakes.calls.size()) << "stays at 0";
}

TEST_F(SlotLife, ThePoolAnswersForFreeSlotsOwnersAndSpecialAttacks) {
    load_one(quiet(10));
    ASSERT_EQ(1, field_start_builtin_animation(6, 0, 1));
    // Object 6 uses binding 2, and the last two values name it as the owner and slot 1 as the
    // reserved slot. Slot 1 is not active itself, so only the binding keeps it from being handed
    // out.
    g_field_actor_bindings[2] = {FieldActorBinding::kLoading, 0, 0, 6, 1};
    EXPECT_EQ(2, field_find_free_actor_slot(6, 0)) << "slot 1 is reserved by a busy binding";
    // With 1 as the second argument the search also demands that the owner's own binding is free.
    // Object 0 passes that test in the next check.
    EXPECT_EQ(-1, field_find_free_actor_slot(6, 1)) << "its binding is busy";
    EXPECT_EQ(2, field_find_free_actor_slot(0, 1));
    EXPECT_EQ(47, field_count_free_actor_slots(0));

    // A prepared slot is active but has no running track, so the answer turns to 1 only after the
    // start and one update.
    EXPECT_EQ(0, field_object_has_active_actor_tracks(6));
    field_start_actor_animation(0, 1, std::vector<int32_t>{2}.data());
    field_update_actor_animations();
    EXPECT_EQ(1, field_object_has_active_actor_tracks(6));

    EXPECT_EQ(0, field_find_active_special_attack_actor());
    BuiltinBlob blob;
    blob.animations[33] = quiet(10);
    load(blob);
    ASSERT_EQ(1, field_start_builtin_animation(9, 70, 33));
    // The answer carries the owner, 9, with 512 added, so a result for owner 0 would still differ
    // from the 0 that means none was found.
    EXPECT_EQ(9 + 512, field_find_active_special_attack_actor());
    field_stop_actor_slot(nullptr, &g_field_actor_slots[70], 0);
    EXPECT_EQ(1, g_field_actor_slots[70].active) << "animation 33 holds against a stop without force";
}

}  // namespace
