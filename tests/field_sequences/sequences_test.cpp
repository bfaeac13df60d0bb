// The actor sequences over the real slots, actors and action commands: a technique run frame by frame (its
// slot allocated and started on the collected targets, the slide of its delay, the hits resolved once at
// its end), the interpreter's edges (ended, unloaded, allocated, bounded), the combo continuation, the
// held-button follow-ups and the throw of a grappled monster in a battle, by the roll.
#include "tests/field_actions/actions_fixture.h"

#include "game/src/main/game_diagnostic.h"
#include "game/src/overlays/field/actors/action_commands.h"
#include "game/src/overlays/field/actors/battle_services.h"
#include "game/src/overlays/field/actors/command_history.h"
#include "game/src/overlays/field/actors/pad_movement.h"
#include "game/src/overlays/field/actors/sequences.h"
#include "game/src/overlays/field/records/battle_context.h"
#include "game/src/overlays/field/records/saved_game.h"
#include "game/src/overlays/field/runtime/frame_commands.h"
#include "game/src/overlays/field/ui/field_input.h"
#include "tests/support/battle_fixtures.h"
#include "tests/support/party_fixtures.h"
#include "tests/support/sequence_tables.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

namespace kesh::test {
namespace {

constexpr int kWeapon = FIELD_WEAPON_SWORD;
// The low ten bits, 150, are the part that comes back in action_parameter when a sequence
// allocates a slot.
constexpr int32_t kTechniqueRequest = 0x8000 | 150;

// A frame table of `count` one-frame animations, as a sprite resource starts.
std::vector<uint8_t> frame_table(int count) {
    std::vector<uint8_t> t;
    // The layout is a header of 6 bytes, one 2-byte offset for each animation, one 3-byte record
    // for each, then the directory. For 80 animations the records start at 6 + 160 = 166 and the
    // directory at 166 + 240 = 406, stored low byte first as 0x96, 0x01. The count goes into a
    // single byte, so it must stay below 256.
    const size_t records = 6 + 2 * static_cast<size_t>(count);
    const size_t directory = records + 3 * static_cast<size_t>(count);
    t = {0, 0, static_cast<uint8_t>(directory), static_cast<uint8_t>(directory >> 8), static_cast<uint8_t>(count), 0};
    for (int n = 0; n < count; ++n) {
        const size_t at = records + 3 * static_cast<size_t>(n);
        t.push_back(static_cast<uint8_t>(at));
        t.push_back(static_cast<uint8_t>(at >> 8));
    }
    // The records have to follow the offsets directly and in the same order, since the offsets
    // above were worked out from that position: record n begins at 166 + 3n for 80 animations.
    for (int n = 0; n < count; ++n) {
        t.insert(t.end(), {1, 0, 1});
    }
    t.insert(t.end(), {0, 0});
    return t;
}

// Sets up object 0 as the party member who runs the sequences and object 3 as the target beside
// it. The records of the party point at the fixture's own animations and part, from which the
// sequence operations start their slots. The tests call the step functions themselves, so a slot
// or an animation ends when the test says so.
class Sequences : public ActionTest {
public:
    void SetUp() override {
        // The base fixture goes first, because the lines after it replace part of the state the
        // tests rely on.
        ActionTest::SetUp();
        field_bind_saved_game_context();
        clear_actor_sequences();
        write_command_tables(plain_command_tables());
        for (int i = 0; i < kFieldPartyMembers; ++i) {
            g_field_player_records[i] = FieldPlayerRecord{};
            g_field_player_records[i].head.weapon_type = kWeapon;
            // The records hold pointers into this fixture, so they are good for the length of one
            // test. The next SetUp has to point them at its own arrays before a slot is started.
            g_field_player_records[i].actor.animations = defs_;
            g_field_player_records[i].actor.parts = parts_;
            g_field_player_records[i].actor.part_count = 1;
        }
        // The single part neither spawns an effect nor has a start frame, so a slot started from
        // it brings nothing else into the scene.
        parts_[0].effect_kind = FieldObjectPart::kSpawnsNothing;
        parts_[0].start_frame = FieldObjectPart::kDisabled;
        // The slide moves the actor freely, without the map's collision.
        g_field_object_parts[0].motion_flags |= FieldObjectPart::kNoMapCollisionBit;
        // The three durations differ so that a slot's duration tells which animation it was
        // started from: 50 means animation 2.
        defs_[0].duration = 30;
        defs_[1].duration = 40;
        defs_[2].duration = 50;
        place(0, 100, 100);
        place(3, 110, 100);
        object().sequence_id = kTechniqueRequest;
        // 0xFFFF stands for no slot request. The tests check for it again after a slot has been
        // started or freed.
        object().action_parameter = 0xFFFF;
        // Eighty animations cover the numbers the sequences and checks here write out, such as 20,
        // 21 and 73.
        sheet(frame_table(80));
        publish_pad(0, pad_sample(0));
    }

    FieldActor &actor() { return g_field_actors[0]; }
    FieldObjectState &object() { return g_field_object_states[0]; }

    FieldAnimationDef defs_[3] = {};
    FieldObjectPart parts_[1] = {};
};

TEST_F(Sequences, ATechniqueStartsItsSlotOnTheTargetsSlidesThroughItsDelayAndResolvesOnce) {
    // The bytes by position are 0 the start on the targets, 1 the delay, 2 its operand 10, 3 the
    // animation 20 and 4 the end. The positions checked below refer to these.
    write_actor_sequence(kWeapon, 4, {FIELD_SEQUENCE_START_TARGETS_0, FIELD_SEQUENCE_DELAY, 10, 20, FIELD_SEQUENCE_END});
    // The target list, its count and the target's own mark belong together. Resolving the hits at
    // the end has to clear the count and the mark.
    object().targets[0] = 3;
    object().contact.set_target_count(1);
    g_field_object_states[3].contact.set_targeted(true);
    actor().command = FIELD_ACTOR_COMMAND_TECHNIQUE;
    actor().animation_state = 0;

    // The first step runs the sequence up to its delay: the slot starts on the one collected target.
    field_update_technique_command(&actor(), 4);
    const uint32_t s = object().contact.animation_actor_index();
    ASSERT_LT(s, static_cast<uint32_t>(kFieldPoolSlots));
    const FieldActorSlot &slot = g_field_actor_slots[s];
    EXPECT_EQ(1, slot.active);
    EXPECT_EQ(1, slot.target_count);
    EXPECT_EQ(3, slot.targets[0]);
    EXPECT_EQ(0, slot.animation_index);
    EXPECT_EQ(static_cast<int32_t>(s), g_field_actor_bindings[0].slot);
    EXPECT_EQ(10, object().command_timer);
    // The delay at 1 took its operand at 2, so the position already points at the animation 20
    // while the timer runs. This first step loads the timer with 10 and does not count it down.
    EXPECT_EQ(3, object().sequence_position);
    EXPECT_EQ(0xFFFF, object().action_parameter);

    // The animation that restarted plays out, then the delay slides the actor for 10 frames.
    actor().animation_state = 0;
    actor().speed_accumulator = 40;
    actor().frame_timer = 4;
    const int32_t x0 = actor().x;
    // The timer goes from 9 on the first pass to 0 on the last. Reaching 0 does not move the
    // sequence on in the same frame: the position is still 3 after the tenth pass, and animation
    // 20 comes with the next call.
    for (int f = 0; f < 10; ++f) {
        field_update_technique_command(&actor(), 4);
        EXPECT_EQ(9 - f, object().command_timer);
        EXPECT_EQ(3, object().sequence_position) << "frame " << f;
    }
    EXPECT_LT(actor().x, x0) << "it slid back, facing left";
    // Then the next animation of the sequence.
    g_field_actor_slots[s].active = 0;
    field_update_technique_command(&actor(), 4);
    EXPECT_EQ(20, actor().animation_index());
    EXPECT_EQ(4, object().sequence_position);
    EXPECT_TRUE(g_field_object_states[3].contact.targeted()) << "no hit yet";
    EXPECT_EQ(FIELD_ACTOR_COMMAND_TECHNIQUE, actor().command);

    // Its end resolves the collected hits once and finishes the technique.
    actor().animation_state = 0;
    field_update_technique_command(&actor(), 4);
    EXPECT_FALSE(g_field_object_states[3].contact.targeted());
    EXPECT_EQ(0u, object().contact.target_count());
    EXPECT_EQ(FIELD_ACTOR_COMMAND_NONE, actor().command);
    EXPECT_FALSE(actor().control.play_once());
}

TEST_F(Sequences, SequencesThatEndAtOnce) {
    struct Case {
        const char *what;
        int weapon;
        int32_t sequence;
    };
    // The 20 after the end byte would show as an animation if the interpreter read on.
    write_actor_sequence(kWeapon, 2, {FIELD_SEQUENCE_END, 20});
    // A weapon has 24 sequences, so 23 is the last valid number and 24 the first that must be
    // refused. The types 0 to 10 have sequences, which makes 11 the first weapon type past the
    // table.
    const Case cases[] = {
        {"a first byte of 255", kWeapon, 2},
        {"a weapon type past the table", 11, 0},
        {"a weapon type of 255", 255, 0},
        {"a sequence past the weapon's 24", kWeapon, 24},
        {"a sequence far past the table", kWeapon, 32767},
        {"a negative sequence", kWeapon, -1},
    };
    for (const Case &c : cases) {
        g_field_player_records[0].head.weapon_type = static_cast<uint8_t>(c.weapon);
        // The position lives in the object state and outlasts a call, so each case has to start
        // from 0 again.
        object().sequence_position = 0;
        EXPECT_EQ(1, field_execute_actor_sequence(&actor(), c.sequence)) << c.what;
        // The technique step goes through the same interpreter. A sequence that ends at once must
        // not leave the member standing in the technique command.
        actor().command = FIELD_ACTOR_COMMAND_TECHNIQUE;
        actor().animation_state = 0;
        field_update_technique_command(&actor(), c.sequence);
        EXPECT_EQ(FIELD_ACTOR_COMMAND_NONE, actor().command) << c.what << ": the technique finishes the same frame";
    }
}

TEST_F(Sequences, ASequenceWithoutAnEndStopsAtItsLastByte) {
    // One sequence fills its 32 bytes, positions 0 to 31, and the next one follows it in the
    // table. Going past the last byte would therefore read valid data of another sequence, here
    // the 7.
    std::vector<uint8_t> toggles(kFieldSequenceBytes, FIELD_SEQUENCE_TOGGLE_FACING);
    write_actor_sequence(kWeapon, 0, toggles);
    write_actor_sequence(kWeapon, 1, {7});
    // Animation 30 is set so that the change to 0 at the end of the sequence can be seen.
    actor().animation = 30;
    EXPECT_EQ(0, field_execute_actor_sequence(&actor(), 0));
    EXPECT_EQ(32, object().sequence_position);
    EXPECT_EQ(0, actor().animation) << "32 toggles keep the facing; the end shows animation 0, not the next sequence's 7";
    // The position stands at 32 now. A further call finds nothing left and reports the end with 1.
    EXPECT_EQ(1, field_execute_actor_sequence(&actor(), 0));

    // A two-byte operation in the last byte has no operand: the sequence ends there.
    std::vector<uint8_t> late(kFieldSequenceBytes - 1, FIELD_SEQUENCE_TOGGLE_DASH);
    late.push_back(FIELD_SEQUENCE_DELAY);
    write_actor_sequence(kWeapon, 0, late);
    write_actor_sequence(kWeapon, 1, {200});
    object().sequence_position = 0;
    EXPECT_EQ(0, field_execute_actor_sequence(&actor(), 0));
    EXPECT_EQ(0, object().command_timer);
    EXPECT_EQ(31, object().sequence_position);
}

TEST_F(Sequences, TheFirstPositionWaitsForTheStreamedAnimation) {
    write_actor_sequence(kWeapon, 0, {20, FIELD_SEQUENCE_START_1, 21});
    // The first call shows animation 20 and moves to position 1. The wait for the streamed
    // animation is made there, before the start operation picks an animation from the template.
    EXPECT_EQ(0, field_execute_actor_sequence(&actor(), 0));
    ASSERT_EQ(1, object().sequence_position);
    // The player record will point at this local array once the load is done. It has to live until
    // the last check, and the next SetUp replaces the pointer.
    FieldAnimationDef streamed[3] = {};
    streamed[1].duration = 77;
    constexpr int kBound = 40;
    g_field_actor_slots[kBound].active = 1;
    g_field_actor_slots[kBound].animations = streamed;
    // The streamed slot carries 4 targets so that the check below can show the template does not
    // take them over: its count is 0.
    g_field_actor_slots[kBound].target_count = 4;
    g_field_actor_bindings[0] = {FieldActorBinding::kLoading, 0, 0, 0, kBound};
    // While the binding is loading, each call returns 0 and leaves the position at 1, so the start
    // operation is tried again on the next frame.
    for (int f = 0; f < 3; ++f) {
        EXPECT_EQ(0, field_execute_actor_sequence(&actor(), 0));
        EXPECT_EQ(1, object().sequence_position) << "still loading";
    }
    g_field_actor_bindings[0].state = FieldActorBinding::kLoaded;
    // A single call does the whole handover. It copies the streamed slot into the player record,
    // switches that slot off, starts a new one from animation 1 and goes on to show animation 21.
    // Had the start come before the copy, the duration would be 40 from defs_[1] and not 77.
    EXPECT_EQ(0, field_execute_actor_sequence(&actor(), 0));
    EXPECT_EQ(0, g_field_actor_slots[kBound].active);
    EXPECT_EQ(streamed, g_field_player_records[0].actor.animations) << "the streamed slot became the template";
    EXPECT_EQ(0, g_field_player_records[0].actor.target_count);
    const uint32_t s = object().contact.animation_actor_index();
    ASSERT_LT(s, static_cast<uint32_t>(kFieldPoolSlots));
    EXPECT_EQ(77, g_field_actor_slots[s].duration) << "START_1 took the template's animation 1";
    EXPECT_EQ(21, actor().animation_index());
}

TEST_F(Sequences, AnAllocatedSlotIsFreedByTheNextRun) {
    // The allocation ends this run's work at position 1, where the wait stands. The slot is then
    // left for the following call to free.
    write_actor_sequence(kWeapon, 0, {FIELD_SEQUENCE_ALLOCATE_2, FIELD_SEQUENCE_WAIT_REPEAT});
    EXPECT_EQ(0, field_execute_actor_sequence(&actor(), 0));
    const uint32_t s = object().contact.animation_actor_index();
    ASSERT_LT(s, static_cast<uint32_t>(kFieldPoolSlots));
    EXPECT_EQ(1, g_field_actor_slots[s].active);
    EXPECT_EQ(50, g_field_actor_slots[s].duration);
    // The request is rebuilt from three parts: animation 2 in bits 12 and 13 (0x2000), the low ten
    // bits of the technique request (0x096) and the two top bits (0xC000), together 0xE096.
    EXPECT_EQ((2 << 12) | (kTechniqueRequest & 0x3FF) | 0xC000, object().action_parameter);
    EXPECT_EQ(1, object().sequence_position);
    g_field_actor_slots[s].owner_object_index = 0;
    EXPECT_EQ(0, field_execute_actor_sequence(&actor(), 0));
    EXPECT_EQ(0, g_field_actor_slots[s].active);
    EXPECT_EQ(0xFFFF, object().action_parameter);
}

TEST_F(Sequences, ARequestNamingAFourthAnimationTakesTheFirst) {
    // Bits 12 and 13 of the request hold the animation number, so 0x3000 asks for animation 3. The
    // template has the numbers 0 to 2; the request falls back to 0, whose duration is 30, and
    // still gets a slot.
    const int32_t s = field_allocate_sequence_actor(0, 0x4000 | 0x3000 | 5);
    ASSERT_GE(s, 0);
    EXPECT_EQ(0, g_field_actor_slots[s].animation_index);
    EXPECT_EQ(30, g_field_actor_slots[s].duration);
}

TEST_F(Sequences, ABowUsersFourthPressStartsTheComboWaitOthersHaveFive) {
    for (const uint8_t weapon : {uint8_t{FIELD_WEAPON_BOW}, uint8_t{FIELD_WEAPON_SWORD}}) {
        g_field_player_records[0].head.weapon_type = weapon;
        // The whole state of the attack is set again for each weapon, because the round before
        // leaves the actor in the sequence wait.
        actor().control.set_mode(FIELD_ACTOR_MODE_PAD);
        actor().command = FIELD_ACTOR_COMMAND_RECOVER;
        actor().variant = 0;
        actor().animation = 31;
        object().action = 2;
        // The attack that is already running counts as the first press. The bow's wait starts on
        // the third call, 1 + 3 = 4, and the sword's on the fifth, 1 + 5 = 6.
        int presses = 1;  // the attack that started it
        int32_t started = 0;
        // The limit of 10 ends the loop if the wait does not start, so a failure shows in the
        // press count and the test does not hang.
        while (started == 0 && presses < 10) {
            // The entry goes straight into the history, without a pad frame. It has to be written
            // again on each pass, since the update consumes it.
            g_field_command_history[0][0] = 96;  // action 2's code: another attack press
            g_field_command_history_count[0] = 1;
            ++presses;
            started = field_update_pending_action(&actor());
        }
        EXPECT_EQ(weapon == FIELD_WEAPON_BOW ? 4 : 6, presses) << "weapon " << int{weapon};
        EXPECT_EQ(FIELD_ACTOR_COMMAND_SEQUENCE_WAIT, actor().command);
        EXPECT_EQ(20, actor().command_param);
        EXPECT_EQ(0, actor().variant);
        EXPECT_EQ(0, g_field_command_history_count[0]);
    }
}

TEST_F(Sequences, AHeldJumpFollowUpTurnsAJumpIntoAnAirFollowUpFromFrameThree) {
    for (int i = 0; i < kFieldBindingButtons; ++i) {
        g_field_action_binding_codes[i] = static_cast<uint8_t>(i);
        // Code i is bound to the button with bit i, so code 3 answers to 1 << 3 = 0x0008, the
        // value published below.
        g_field_binding_buttons[i] = static_cast<uint8_t>(1u << i);
        g_field_game_state->characters[0].button_actions[i] = static_cast<uint8_t>(i);
    }
    actor().control.set_mode(FIELD_ACTOR_MODE_PAD);
    actor().command = FIELD_ACTOR_COMMAND_RECOVER;
    actor().animation = FieldActor::kMirroredBit | FIELD_ABILITY_JUMP;
    // Height is taken away from y, so a jumping actor has a negative y. The frame is 1 tick into
    // its 2, which puts the height halfway between 4 and 8, at 6, and y ends at -14 * 256.
    actor().y = -8 * 256;
    actor().height = 4;
    actor().next_height = 8;
    actor().frame_ticks = 1;
    actor().frame_length = 2;
    publish_pad(0, pad_sample(0x0008));  // the button of binding code 3
    // The button is held from frame 0 on. The first three frames must leave the jump alone, so the
    // follow-up depends on the frame reached and not on a new press.
    for (uint8_t frame = 0; frame < 3; ++frame) {
        actor().animation_frame = frame;
        field_update_actor_action_chain(&actor());
        EXPECT_EQ(FIELD_ACTOR_COMMAND_RECOVER, actor().command) << "frame " << int{frame};
    }
    actor().animation_frame = 3;
    field_update_actor_action_chain(&actor());
    EXPECT_EQ(FIELD_ACTOR_COMMAND_AIR_FOLLOW_UP, actor().command);
    // The facing must survive the change of animation: the mirrored bit is carried over from the
    // jump to 73.
    EXPECT_EQ(FieldActor::kMirroredBit | 73, actor().animation);
    EXPECT_EQ(-8 * 256 - 6 * 256, actor().y) << "lowered by the interpolated height, 4 + 1 * 4 / 2";
    EXPECT_EQ(1, actor().frame_timer);
    EXPECT_EQ(1, actor().frame_length);

    publish_pad(0, pad_sample(0));
    actor().command = FIELD_ACTOR_COMMAND_RECOVER;
    actor().animation = FIELD_ABILITY_JUMP;
    field_update_actor_action_chain(&actor());
    EXPECT_EQ(FIELD_ACTOR_COMMAND_RECOVER, actor().command) << "nothing held";
}

TEST_F(Sequences, AnInstrumentEndsWithItsAnimationAndItsSlotsTracks) {
    object().action_charge = 90;
    actor().command = FIELD_ACTOR_COMMAND_INSTRUMENT;
    actor().control.set_play_once(true);
    // Two entries are left in the history to show that finishing the instrument clears them.
    g_field_command_history_count[0] = 2;
    // Without a slot: once the animation is over.
    object().contact.set_animation_actor_index(255);
    actor().animation_state = 1;
    field_update_instrument_command(&actor());
    EXPECT_EQ(FIELD_ACTOR_COMMAND_INSTRUMENT, actor().command);
    actor().animation_state = 0;
    field_update_instrument_command(&actor());
    EXPECT_EQ(FIELD_ACTOR_COMMAND_NONE, actor().command);
    EXPECT_EQ(0, object().action_charge);
    EXPECT_FALSE(actor().control.play_once());
    EXPECT_EQ(0, g_field_command_history_count[0]);

    // With its own slot: while the slot runs tracks the member plays on; then the collected hits, and the
    // binding that held the slot is released with the slot switched off.
    constexpr int kSlot = 7;
    // The first half has ended the command, so it is set again. The animation state is still 0,
    // which leaves the slot as the one thing that can keep the member playing.
    actor().command = FIELD_ACTOR_COMMAND_INSTRUMENT;
    object().contact.set_animation_actor_index(kSlot);
    object().targets[0] = 3;
    object().contact.set_target_count(1);
    g_field_object_states[3].contact.set_targeted(true);
    g_field_actor_slots[kSlot].owner_object_index = 0;
    g_field_actor_slots[kSlot].active = 1;
    // A track mask other than 0 means the slot still plays. Clearing it further down is what lets
    // the command finish.
    g_field_actor_slots[kSlot].track_mask = 1;
    g_field_actor_bindings[0] = {FieldActorBinding::kLoaded, 0, 0, 0, kSlot};
    field_update_instrument_command(&actor());
    EXPECT_EQ(FIELD_ACTOR_COMMAND_INSTRUMENT, actor().command);
    g_field_actor_slots[kSlot].track_mask = 0;
    field_update_instrument_command(&actor());
    EXPECT_EQ(FIELD_ACTOR_COMMAND_NONE, actor().command);
    EXPECT_FALSE(g_field_object_states[3].contact.targeted());
    EXPECT_EQ(0, g_field_actor_slots[kSlot].active);
    EXPECT_EQ(FieldActorBinding::kFree, g_field_actor_bindings[0].state);
}

TEST_F(Sequences, ABoundAnimationStillPlayingFinishesByItselfAnEndedOneIsReleased) {
    constexpr int kSlot = 9;
    g_field_actor_bindings[0] = {FieldActorBinding::kLoaded, 0, 0, 0, kSlot};
    g_field_actor_slots[kSlot].owner_object_index = 0;
    g_field_actor_slots[kSlot].active = 1;
    g_field_actor_slots[kSlot].track_mask = 1;
    // The 1 asks for release, but the slot still has a track running. It is marked with
    // sequence_active and stays on, and the binding keeps holding it, so the animation is not cut
    // off.
    field_update_sequence_actor_binding(&actor(), 1);
    EXPECT_EQ(1, g_field_actor_slots[kSlot].sequence_active);
    EXPECT_EQ(1, g_field_actor_slots[kSlot].active);
    EXPECT_EQ(FieldActorBinding::kLoaded, g_field_actor_bindings[0].state);

    // Ended: without release the slot stays on, and so does the binding that holds it; with release both go.
    g_field_actor_slots[kSlot].track_mask = 0;
    field_update_sequence_actor_binding(&actor(), 0);
    EXPECT_EQ(1, g_field_actor_slots[kSlot].active);
    EXPECT_EQ(FieldActorBinding::kLoaded, g_field_actor_bindings[0].state);
    field_update_sequence_actor_binding(&actor(), 1);
    EXPECT_EQ(0, g_field_actor_slots[kSlot].active);
    EXPECT_EQ(FieldActorBinding::kFree, g_field_actor_bindings[0].state);

    g_field_actor_bindings[1] = {FieldActorBinding::kLoaded, 0, 0, 0, 10};  // held for object 0, not 1
    g_field_actor_slots[10].active = 1;
    // The binding is found by the actor's index, here 1, but the slot it names belongs to object
    // 0. Releasing it would switch off another object's animation, so both stay as they are even
    // though release is asked for.
    field_update_sequence_actor_binding(&g_field_actors[1], 1);
    EXPECT_EQ(FieldActorBinding::kLoaded, g_field_actor_bindings[1].state);
    EXPECT_EQ(1, g_field_actor_slots[10].active);
}

// The pad's input step records the history and asks it for the command: holding right and pressing the
// button whose code is 80, with pattern 0 the single direction right, gives pattern 0's command.
TEST_F(Sequences, ThePadsInputStepGivesPatternZerosCommandForRightAndTheCode80Button) {
    write_resident_normal_table();
    CommandTables tables = plain_command_tables();
    tables.codes[3] = 80;  // square (pad bit 4) names action 4 in the identity map: give action 3's code to it
    tables.hint_map[4] = 3;
    tables.patterns = {{2}};
    tables.ids[0] = 9;
    write_command_tables(tables);
    // The identity map is needed for the code 80: bit 4 gives hint 3, saved action 3 stays 3, and
    // codes[3] is 80.
    for (int i = 0; i < 8; ++i) {
        g_field_game_state->characters[0].button_actions[i] = static_cast<uint8_t>(i);
    }
    field_reset_action_command_maps();
    g_field_actions_limited = 0;
    // The entry has to say that it has actions, and the limit above has to be off, before the
    // input step is run.
    g_field_resource_entries[0].flags |= FieldResourceEntry::kHasActionsBit;
    actor().control.set_mode(FIELD_ACTOR_MODE_PAD);
    std::vector<int16_t> commands;
    // Three frames of right alone give no command. The press on the fourth frame puts 2, 80 into
    // the history, and the same input step matches it.
    for (const ControllerSample &s : pad_sequence({{PAD_BTN_RIGHT, 3}, {PAD_BTN_RIGHT | 0x0010, 1}})) {
        publish_pad(0, s);
        field_update_actor_input(&actor(), 0);
        commands.push_back(actor().command);
    }
    // The command map's entry 9 (ACTION with slot 9) is prepared at once: its animation runs in RECOVER.
    EXPECT_EQ((std::vector<int16_t>{0, 0, 0, FIELD_ACTOR_COMMAND_RECOVER}), commands);
    // The button without the pattern would give 3. The 9 shows that the direction before it was
    // read as pattern 0.
    EXPECT_EQ(9, object().action);
    EXPECT_EQ(0, g_field_command_history_count[0]) << "the match consumed what it read";
}

// The throw of a grappled monster by the roll between the two: with the monster's evasion of 100 the roll
// succeeds and the member hits it with action slot 12 (the bank's command entry 5); with 0 it fails and the
// monster hits back with slot 23, which gives a monster no descriptor: nobody is hurt and no missing action
// is reported. Either way the member stands and the monster is let go.
TEST_F(Sequences, AGrappledMonsterIsThrownOrHitsBackByTheRoll) {
    g_field_battle_context = FieldBattleContext{};
    g_field_battle = &g_field_battle_context;
    std::copy(std::begin(kActionHandlers), std::end(kActionHandlers), g_field_action_handlers);
    ActionBank bank;
    ActionDescriptorSpec blow;
    blow.params = status_params(5, 6, 0);
    // The command table gets six equal entries, 0 to 5, because the throw's slot 12 reads entry 5,
    // the last of them.
    bank.tables[ACTION_TABLE_COMMAND].assign(6, blow);
    const Bytes bank_bytes = bank.bytes();
    // The bytes are copied into the game's own bank, so the pointer set below does not depend on
    // the local bank object.
    std::memcpy(g_field_default_action_bank, bank_bytes.data(), bank_bytes.size());
    g_field_action_bank = g_field_default_action_bank;
    for (int i = 0; i < kFieldBindingButtons; ++i) {
        g_field_action_binding_codes[i] = static_cast<uint8_t>(i);
        g_field_binding_buttons[i] = static_cast<uint8_t>(1u << i);
        g_field_game_state->characters[0].button_actions[i] = static_cast<uint8_t>(i);
    }
    constexpr int kMonster = 3;
    g_field_object_states[kMonster].key = kMonster;
    // The member and the monster get the same index for status record and object state. Their
    // side, kind and ally flags differ, which makes the two opponents.
    for (const int record : {0, kMonster}) {
        FieldStatusRecord &r = g_field_battle_context.records[record];
        r.meta.set_id(static_cast<uint32_t>(record));
        r.meta.set_active(true);
        r.meta.set_kind(record == 0 ? 0 : FieldStatusRecordMeta::kKindMonster);
        r.meta.set_ally(record == 0);
        r.side = record == 0 ? FieldStatusRecord::kSideParty : FieldStatusRecord::kSideMonster;
        r.state = &g_field_object_states[record];
        // Power 60 and stats of 10 on both sides give the blow worked out below. The monster's 100
        // hit points drop to 10, so it is hurt but stays alive.
        r.power = 60;
        std::fill(std::begin(r.stats), std::end(r.stats), uint8_t{10});
    }
    struct Case {
        uint8_t evasion;
        uint32_t hero_hp, monster_hp;
    };
    // The blow: (10 + 20) × 60 / 20 = 90 against no armour, power 16: 90.
    for (const Case &c : {Case{100, 100, 10}, Case{0, 100, 100}}) {
        g_field_battle_context.records[kMonster].evasion = c.evasion;
        // The first case leaves the monster on 10 hit points and lets it go. Hit points, the held
        // flag and the link to the monster are therefore set again for each case.
        g_field_object_states[0].current_hp.word = 100;
        g_field_object_states[kMonster].current_hp.word = 100;
        g_field_object_states[kMonster].flags = FIELD_OBJECT_FRAME_HELD;
        object().contact.set_linked(true);
        object().linked_object_index = kMonster;
        actor().control.set_mode(FIELD_ACTOR_MODE_PAD);
        actor().command = FIELD_ACTOR_COMMAND_RECOVER;
        actor().animation = FIELD_ABILITY_GRAPPLE;
        // Cleared in each round so that a code found after the step comes from that step.
        g_game_diagnostic_code = 0;
        publish_pad(0, pad_sample(0x0004));  // the button of binding code 2, the attack's
        // One call makes the roll, deals the damage, lets the monster go and returns the member to
        // standing. No further frame is run before the checks.
        field_update_actor_action_chain(&actor());
        EXPECT_EQ(c.hero_hp, g_field_object_states[0].current_hp.value()) << int{c.evasion};
        EXPECT_EQ(c.monster_hp, g_field_object_states[kMonster].current_hp.value()) << int{c.evasion};
        EXPECT_NE(FIELD_BATTLE_DIAG_MONSTER_SLOT, g_game_diagnostic_code) << int{c.evasion};
        EXPECT_EQ(FIELD_ACTOR_COMMAND_NONE, actor().command) << int{c.evasion};
        EXPECT_EQ(0u, g_field_object_states[kMonster].flags & FIELD_OBJECT_FRAME_HELD) << int{c.evasion};
    }
    // The battle pointer and the pad are globals that outlive the test, so both are put back to no
    // battle and no button held.
    publish_pad(0, pad_sample(0));
    g_field_battle = nullptr;
}

}  // namespace
}  // namespace kesh::test
