// The motion-script interpreter: every instruction from a table of cases, the waits and the bad scripts,
// a scripted walk run through the actors' frames, and the services that start animations for an actor.
#include "game/src/overlays/field/actors/actor_services.h"
#include "game/src/overlays/field/actors/actor_update.h"
#include "game/src/overlays/field/actors/camera.h"
#include "game/src/overlays/field/actors/pad_movement.h"
#include "game/src/overlays/field/actors/resource_entries.h"
#include "game/src/overlays/field/runtime/frame_commands.h"
#include "game/src/overlays/field/scene/scene_data.h"
#include "game/src/main/game_diagnostic.h"
#include "src/core/boundary.h"
#include "src/gpu/graphics_boundary.h"
#include "tests/field_motion/motion_fixture.h"

#include <algorithm>
#include <array>
#include <functional>
#include <set>
#include <string>

namespace kesh::test {
namespace {

using Calls = std::vector<FieldCall>;

// Object 3 uses binding 2, as bind shows, and stands outside the two objects that ACTION_END
// serves. Tests that need a member of that pair place object 0 or 1 instead.
constexpr int kActor = 3;
constexpr int kSlot = 20;  // the free pool slot the fakes hand out

using MotionScripts = MotionFixture;

// The copies the graphics boundary saw, as (x, y, w, h).
std::vector<std::array<int, 4>> s_copies;

// Starts an empty record and installs an observer that unpacks each graphics copy: the low half of
// a word is x or width, the high half y or height. A copy at (720, 10) of 8 by 4 arrives as
// 0x000A02D0 and 0x00040008. The lambda captures nothing, so the record has to live at namespace
// scope. The observer stays installed until a caller sets it back to null, so each user does that
// right after its steps.
void watch_copies() {
    s_copies.clear();
    kesh_native_boundary_set_observer([](KeshBoundary boundary, uint32_t what, uint32_t a, uint32_t b) {
        if (boundary == KESH_BOUNDARY_GRAPHICS && what == KESH_GRAPHICS_COPY) {
            s_copies.push_back({static_cast<int>(a & 0xFFFF), static_cast<int>(a >> 16), static_cast<int>(b & 0xFFFF),
                                static_cast<int>(b >> 16)});
        }
    });
}

// The bound slot of object 3 (binding 2), ready or loading.
void bind(int32_t state, int32_t owner = kActor) {
    // The owner defaults to the actor under test. Passing another object, such as 5 or 7, makes
    // the binding one that somebody else is using, which the load and play instructions treat
    // differently.
    g_field_actor_bindings[2] = {state, 0, 0, owner, kSlot};
}

// One row of the instruction table. The before step runs once the actor is placed and may change
// any state the instruction reads; the after step checks the outcome and also undoes globals the
// row changed. An offset of 0 means the script did not move past its instruction, either because
// it waits or because it ended there.
struct Case {
    const char *name;
    Bytes script;
    std::function<void(FieldActor &, FieldObjectState &)> before;
    int frames;
    uint16_t offset;  // script_offset afterwards
    std::function<void(const FieldActor &, const FieldObjectState &)> after;
};

// Stands in for the before step of rows that need no preparation, since the table calls it without
// testing for an empty function.
void nothing(FieldActor &, FieldObjectState &) {}

// Builds a script of a single instruction without an END after it. Its length is one byte for the
// opcode plus the operands, so WALK with {70, 2} is 3 bytes and its row expects offset 3 after one
// frame.
Bytes op(FieldScriptOp opcode, std::initializer_list<uint8_t> operands = {}) {
    return MotionScript().op(opcode, operands).bytes();
}

// The rows are plain data that one test walks through. A new instruction needs a row here, because
// that test also fails for any opcode with a known length that no row begins with. Most rows run
// one frame; the row that waits for a binding in use runs three.
std::vector<Case> instruction_cases() {
    return {
        {"NOP", op(FIELD_SCRIPT_OP_NOP), nothing, 1, 1,
         [](const FieldActor &a, const FieldObjectState &) { EXPECT_EQ(0, a.command); }},
        {"STEP 0 plays once", op(FIELD_SCRIPT_OP_STEP, {0}), nothing, 1, 2,
         [](const FieldActor &a, const FieldObjectState &) {
             EXPECT_EQ(FIELD_ACTOR_COMMAND_STEP, a.command);
             // A play count of 0 is taken as 1, while the next row shows that 3 is kept as it is.
             EXPECT_EQ(1, a.animation_state);
         }},
        {"STEP 3", op(FIELD_SCRIPT_OP_STEP, {3}), nothing, 1, 2,
         [](const FieldActor &a, const FieldObjectState &) { EXPECT_EQ(3, a.animation_state); }},
        {"HIT", op(FIELD_SCRIPT_OP_HIT), nothing, 1, 1,
         [](const FieldActor &a, const FieldObjectState &) {
             EXPECT_EQ(FIELD_ACTOR_COMMAND_HIT, a.command);
             // Either of two hit animations is accepted, so the row does not depend on which one
             // gets picked. The cast makes a failure print a number and not a character.
             EXPECT_TRUE(a.animation == 20 || a.animation == 21) << int(a.animation);
         }},
        {"ACTION_0 starts its row's animation", op(FIELD_SCRIPT_OP_ACTION_0),
         [](FieldActor &, FieldObjectState &) {
             // The second value is the flag word and comes back as the argument of the ground
             // effect; the third is the builtin animation to start. The fourth is 0, so nothing is
             // streamed.
             field_resource_action_row(kActor).slots[0] = {5, 0x0003, 7, 0};
             g_field_fakes.free_slot = kSlot;
             // A value other than the expected 0, so that the check afterwards can tell a written
             // action number from an untouched field.
             g_field_actor_slots[kSlot].hit_reaction = 99;
         },
         1, 1,
         [](const FieldActor &a, const FieldObjectState &o) {
             EXPECT_EQ(FIELD_ACTOR_COMMAND_ACTION, a.command);
             EXPECT_EQ(0, o.action);
             EXPECT_EQ((Calls{{"field_start_builtin_animation", {kActor, kSlot, 7}}}),
                       g_field_fakes.named("field_start_builtin_animation"));
             // The animation's slot remembers which action started it. Here that is action 0,
             // replacing the 99 put there before; the LOAD_ACTION row sees 5 in the same field.
             EXPECT_EQ(0, g_field_actor_slots[kSlot].hit_reaction);
             EXPECT_EQ((Calls{{"field_start_object_ground_effect", {kActor, 3}}}),
                       g_field_fakes.named("field_start_object_ground_effect"));
         }},
        {"ACTION_1 of an empty slot is refused", op(FIELD_SCRIPT_OP_ACTION_1), nothing, 1, 1,
         [](const FieldActor &a, const FieldObjectState &o) {
             // A refused action leaves no command running, so the script can go on next frame. The
             // action number is recorded all the same, which means that field alone does not tell
             // whether an action started.
             EXPECT_EQ(0, a.command);
             EXPECT_EQ(1, o.action);
         }},
        {"ACTION 6 while actions are limited", op(FIELD_SCRIPT_OP_ACTION, {6}),
         [](FieldActor &, FieldObjectState &) {
             // The slot is filled like one that could start, so the refusal must come from the
             // limit and not from an empty slot.
             field_resource_action_row(kActor).slots[6] = {5, 0, 7, 0};
             g_field_actions_limited = 1;
         },
         1, 2,
         [](const FieldActor &a, const FieldObjectState &o) {
             // The limit is a global that outlives the step, so it is lifted here, before the next
             // row runs.
             g_field_actions_limited = 0;
             EXPECT_EQ(0, a.command);
             EXPECT_EQ(6, o.action);
             EXPECT_TRUE(g_field_fakes.named("field_start_object_ground_effect").empty());
         }},
        {"WALK heading 70 reads the third facing", op(FIELD_SCRIPT_OP_WALK, {70, 2}),
         [](FieldActor &, FieldObjectState &) { g_field_direction_animation_modes[2] = 3; }, 1, 3,
         [](const FieldActor &a, const FieldObjectState &) {
             EXPECT_EQ(FIELD_ACTOR_COMMAND_WALK, a.command);
             EXPECT_EQ(70, a.direction);
             // Heading 70 selects entry 2 of the modes and heading 200 below selects entry 6,
             // which fits eight facings of 32 headings each: 70 / 32 is 2 and 200 / 32 is 6. Mode
             // 3 gives animation 8 when walking and 13 when running, five apart.
             EXPECT_EQ(8, a.animation);
             EXPECT_EQ(2, a.animation_state);
             EXPECT_EQ(0, a.running);
         }},
        {"RUN heading 70 runs", op(FIELD_SCRIPT_OP_RUN, {70, 2}),
         [](FieldActor &, FieldObjectState &) { g_field_direction_animation_modes[2] = 3; }, 1, 3,
         [](const FieldActor &a, const FieldObjectState &) {
             EXPECT_EQ(FIELD_ACTOR_COMMAND_RUN, a.command);
             EXPECT_EQ(13, a.animation);
             EXPECT_EQ(1, a.running);
         }},
        {"WALK with actions takes the walk table's low byte", op(FIELD_SCRIPT_OP_WALK, {200, 1}),
         [](FieldActor &, FieldObjectState &) {
             // With this bit set the animation comes from the walk table instead of the direction
             // modes. The entry 0x185 is wider than the actor's field, so 0x85 remains.
             g_field_resource_entries[kActor].flags |= FieldResourceEntry::kHasActionsBit;
             g_field_actor_walk_animations[6] = 0x185;
         },
         1, 3, [](const FieldActor &a, const FieldObjectState &) { EXPECT_EQ(0x85, a.animation); }},
        {"RISE keeps the animation", op(FIELD_SCRIPT_OP_RISE, {4}),
         [](FieldActor &a, FieldObjectState &) { a.animation = 0x86; }, 1, 2,
         [](const FieldActor &a, const FieldObjectState &) {
             EXPECT_EQ(FIELD_ACTOR_COMMAND_RISE, a.command);
             // The operand goes to the play count alone. The animation set beforehand survives
             // with its top bit, unlike in instructions that carry an animation number of their
             // own.
             EXPECT_EQ(0x86, a.animation);
             EXPECT_EQ(4, a.animation_state);
         }},
        {"SINK", op(FIELD_SCRIPT_OP_SINK, {4}), nothing, 1, 2,
         [](const FieldActor &a, const FieldObjectState &) { EXPECT_EQ(FIELD_ACTOR_COMMAND_SINK, a.command); }},
        {"WALK_TO_TARGET", op(FIELD_SCRIPT_OP_WALK_TO_TARGET, {1}), nothing, 1, 2,
         [](const FieldActor &a, const FieldObjectState &) { EXPECT_EQ(FIELD_ACTOR_COMMAND_WALK_TO_TARGET, a.command); }},
        {"WALK_FROM_TARGET", op(FIELD_SCRIPT_OP_WALK_FROM_TARGET, {1}), nothing, 1, 2,
         [](const FieldActor &a, const FieldObjectState &) { EXPECT_EQ(FIELD_ACTOR_COMMAND_WALK_FROM_TARGET, a.command); }},
        {"RUN_TO_TARGET", op(FIELD_SCRIPT_OP_RUN_TO_TARGET, {1}), nothing, 1, 2,
         [](const FieldActor &a, const FieldObjectState &) { EXPECT_EQ(FIELD_ACTOR_COMMAND_RUN_TO_TARGET, a.command); }},
        {"SEQUENCE_STEP mirrored faces right", op(FIELD_SCRIPT_OP_SEQUENCE_STEP, {9, 2}),
         [](FieldActor &a, FieldObjectState &) { a.animation = 0x83; }, 1, 3,
         [](const FieldActor &a, const FieldObjectState &) {
             EXPECT_EQ(FIELD_ACTOR_COMMAND_SEQUENCE_STEP, a.command);
             // The top bit of the animation is the mirroring. The instruction replaces the low
             // bits and keeps that one: 0x83 with operand 9 becomes 0x89. The facing follows from
             // the same bit, 0 when it is set and 128 when it is clear, as the next row shows.
             EXPECT_EQ(0x89, a.animation);
             EXPECT_EQ(0, a.direction);
         }},
        {"SEQUENCE_STEP unmirrored faces left", op(FIELD_SCRIPT_OP_SEQUENCE_STEP, {9, 2}), nothing, 1, 3,
         [](const FieldActor &a, const FieldObjectState &) {
             EXPECT_EQ(9, a.animation);
             EXPECT_EQ(128, a.direction);
         }},
        {"KNOCK_DOWN drops the script", op(FIELD_SCRIPT_OP_KNOCK_DOWN), nothing, 1, 1,
         [](const FieldActor &a, const FieldObjectState &) {
             EXPECT_EQ(FIELD_ACTOR_COMMAND_KNOCKED_DOWN, a.command);
             // The script is dropped although its offset has already moved to 1, so the offset
             // says nothing about whether a script is still attached.
             EXPECT_EQ(FieldActor::kNoScript, a.script_index);
             EXPECT_EQ(29, a.animation);
         }},
        {"JUMP", op(FIELD_SCRIPT_OP_JUMP, {64, 3, 8}), nothing, 1, 4,
         [](const FieldActor &a, const FieldObjectState &) {
             EXPECT_EQ(FIELD_ACTOR_COMMAND_JUMP, a.command);
             // The three operands land in order in the direction, the animation and the command's
             // parameter. With different values in each, a swap of two of them would show.
             EXPECT_EQ(64, a.direction);
             EXPECT_EQ(3, a.animation);
             EXPECT_EQ(8, a.command_param);
         }},
        {"DEFEAT", op(FIELD_SCRIPT_OP_DEFEAT), nothing, 1, 1,
         [](const FieldActor &a, const FieldObjectState &o) {
             EXPECT_EQ(FIELD_ACTOR_COMMAND_DEFEAT_DELAY, a.command);
             // The instruction has no operands, so the 10, the idle animation 255 and the
             // switched-off hit test all come from the interpreter.
             EXPECT_EQ(10, a.command_param);
             EXPECT_EQ(255, o.idle_animation);
             EXPECT_TRUE(o.contact.no_hit_test());
         }},
        {"MOVE_TEXTURE copies inside the slot's page",
         MotionScript().move_texture(64, 10, 32, 4, 128, 20).bytes(),
         [](FieldActor &a, FieldObjectState &) {
             // The slot decides where the page lies. The row's source column 64 counts as 16
             // columns of video memory, so the expected x of 720 puts this slot's page at 704.
             a.texture_slot = 2;
             watch_copies();
         },
         1, 9,
         [](const FieldActor &, const FieldObjectState &) {
             // Taken off before the checks so that copies of later rows are not recorded.
             kesh_native_boundary_set_observer(nullptr);
             // The record holds the source rectangle, not the destination: y is 10 and not 20.
             // Widths and columns are divided by four, so 32 becomes 8, while the height of 4
             // stays.
             EXPECT_EQ((std::vector<std::array<int, 4>>{{720, 10, 8, 4}}), s_copies);
         }},
        {"TIMED_LIFT", op(FIELD_SCRIPT_OP_TIMED_LIFT, {5, 2, 6}),
         [](FieldActor &a, FieldObjectState &) { a.animation = 0x80; }, 1, 4,
         [](const FieldActor &a, const FieldObjectState &) {
             EXPECT_EQ(FIELD_ACTOR_COMMAND_TIMED_LIFT, a.command);
             // The mirror bit already on the actor is kept and the operand fills the rest: 0x80
             // with 5 gives 0x85. The other two operands become the command's parameter and the
             // lift timer.
             EXPECT_EQ(0x85, a.animation);
             EXPECT_EQ(2, a.command_param);
             EXPECT_EQ(6, a.lift_timer);
             EXPECT_EQ(255, a.animation_state);
         }},
        {"DESCEND_TO_GROUND", op(FIELD_SCRIPT_OP_DESCEND_TO_GROUND, {5, 2, 6}), nothing, 1, 4,
         [](const FieldActor &a, const FieldObjectState &) { EXPECT_EQ(FIELD_ACTOR_COMMAND_DESCEND_TO_GROUND, a.command); }},
        {"LOAD_TECHNIQUE requests its resource",
         MotionScript().load(FIELD_SCRIPT_OP_LOAD_TECHNIQUE, 300).bytes(), nothing, 1, 3,
         [](const FieldActor &a, const FieldObjectState &o) {
             // The script stays attached after the request, and the object is invulnerable from
             // this point on. The number 300 does not fit in one byte, which is why the
             // instruction takes 3 bytes in all.
             EXPECT_EQ(0, a.script_index);
             EXPECT_TRUE(o.movement.invulnerable());
             EXPECT_EQ((Calls{{"field_start_streamed_animation", {kActor, 300}}}),
                       g_field_fakes.named("field_start_streamed_animation"));
         }},
        {"LOAD_TECHNIQUE waits while the binding is in use",
         MotionScript().load(FIELD_SCRIPT_OP_LOAD_TECHNIQUE, 300).bytes(),
         [](FieldActor &, FieldObjectState &) { bind(FieldActorBinding::kLoading, 5); }, 3, 0,
         [](const FieldActor &, const FieldObjectState &) {
             // Three frames pass with the offset at 0: the instruction is tried again each frame
             // and requests nothing while object 5 holds the binding.
             EXPECT_TRUE(g_field_fakes.named("field_start_streamed_animation").empty());
         }},
        {"PLAY_BOUND_ACTION on a ready binding", op(FIELD_SCRIPT_OP_PLAY_BOUND_ACTION, {0}),
         [](FieldActor &, FieldObjectState &o) {
             bind(FieldActorBinding::kLoaded);
             // A leftover count from an earlier action, there to show that starting the bound
             // action empties the target list.
             o.contact.set_target_count(4);
         },
         1, 2,
         [](const FieldActor &a, const FieldObjectState &o) {
             // The instruction leaves a waiting command behind, and this command is what keeps the
             // script from going on until the bound animation is over.
             EXPECT_EQ(FIELD_ACTOR_COMMAND_WAIT_BOUND_ACTOR, a.command);
             EXPECT_EQ(0u, o.contact.target_count());
             EXPECT_EQ((Calls{{"field_start_bound_action_animation", {kActor, 0, 0}}}),
                       g_field_fakes.named("field_start_bound_action_animation"));
         }},
        {"APPROACH_TARGET", op(FIELD_SCRIPT_OP_APPROACH_TARGET, {6}), nothing, 1, 2,
         [](const FieldActor &a, const FieldObjectState &) {
             EXPECT_EQ(FIELD_ACTOR_COMMAND_APPROACH_TARGET, a.command);
             // The play count is a fixed 250 here; the operand 6 goes to the command's parameter
             // instead.
             EXPECT_EQ(250, a.animation_state);
             EXPECT_EQ(6, a.command_param);
         }},
        {"LOAD_BOUND_ANIMATION asks for a restart",
         MotionScript().load(FIELD_SCRIPT_OP_LOAD_BOUND_ANIMATION, 40).bytes(), nothing, 1, 3,
         [](const FieldActor &, const FieldObjectState &) {
             // The restart is noted under the binding's index, 2 for object 3, and not under the
             // object's number. Another entry is checked to show that the note stays with its own
             // binding.
             EXPECT_EQ(1, g_field_binding_restart_pending[2]);
             EXPECT_EQ(0, g_field_binding_restart_pending[0]);
         }},
        {"CLEAR_SCRIPT_BUSY", op(FIELD_SCRIPT_OP_CLEAR_SCRIPT_BUSY),
         [](FieldActor &a, FieldObjectState &) { a.script_busy = 1; }, 1, 1,
         [](const FieldActor &a, const FieldObjectState &) { EXPECT_EQ(0, a.script_busy); }},
        {"SET_SCRIPT_BUSY", op(FIELD_SCRIPT_OP_SET_SCRIPT_BUSY), nothing, 1, 1,
         [](const FieldActor &a, const FieldObjectState &) { EXPECT_EQ(1, a.script_busy); }},
        {"ACTION_END is for objects 0 and 1 only", op(FIELD_SCRIPT_OP_ACTION_END, {4}), nothing, 1, 2,
         [](const FieldActor &a, const FieldObjectState &) { EXPECT_EQ(0, a.command); }},
        {"SET_PART_FLAG", op(FIELD_SCRIPT_OP_SET_PART_FLAG), nothing, 1, 1,
         [](const FieldActor &, const FieldObjectState &) {
             // Compared as a whole word, so any other bit being set would fail the row. The
             // clearing row below starts from 0xFFFF and expects 0xFF7F, which takes away bit
             // 0x0080 and leaves the other fifteen.
             EXPECT_EQ(FieldObjectPart::kNoMapCollisionBit, g_field_object_parts[kActor].motion_flags);
         }},
        {"CLEAR_PART_FLAG", op(FIELD_SCRIPT_OP_CLEAR_PART_FLAG),
         [](FieldActor &, FieldObjectState &) { g_field_object_parts[kActor].motion_flags = 0xFFFF; }, 1, 1,
         [](const FieldActor &, const FieldObjectState &) { EXPECT_EQ(0xFF7F, g_field_object_parts[kActor].motion_flags); }},
        {"TIMED_WALK", op(FIELD_SCRIPT_OP_TIMED_WALK, {32, 3, 9, 0x87}), nothing, 1, 5,
         [](const FieldActor &a, const FieldObjectState &o) {
             EXPECT_EQ(FIELD_ACTOR_COMMAND_TIMED_WALK, a.command);
             EXPECT_EQ(32, a.direction);
             EXPECT_EQ(3, a.command_param);
             // The duration is kept in the object's state and not in the actor, unlike the lift
             // timer of TIMED_LIFT. The animation operand 0x87 is taken whole, mirror bit
             // included, and the play count is a fixed 240.
             EXPECT_EQ(9, o.command_timer);
             EXPECT_EQ(0x87, a.animation);
             EXPECT_EQ(240, a.animation_state);
         }},
        {"TIMED_SLIDE", op(FIELD_SCRIPT_OP_TIMED_SLIDE, {32, 3, 9, 7}), nothing, 1, 5,
         [](const FieldActor &a, const FieldObjectState &) { EXPECT_EQ(FIELD_ACTOR_COMMAND_TIMED_SLIDE, a.command); }},
        {"WAIT_ANIMATION", op(FIELD_SCRIPT_OP_WAIT_ANIMATION, {6, 2}), nothing, 1, 3,
         [](const FieldActor &a, const FieldObjectState &) {
             // The two operands are the animation and its play count, and the command holds the
             // script until that animation has played.
             EXPECT_EQ(FIELD_ACTOR_COMMAND_WAIT_ANIMATION, a.command);
             EXPECT_EQ(6, a.animation);
             EXPECT_EQ(2, a.animation_state);
         }},
        {"LOAD_ACTION", MotionScript().load_action(77, 5).bytes(),
         [](FieldActor &, FieldObjectState &) { bind(FieldActorBinding::kFree); }, 1, 4,
         [](const FieldActor &, const FieldObjectState &o) {
             // The parameter is set to 0xFFFF, not to the resource number 77. The action number 5
             // goes to both the object and the slot of its binding.
             EXPECT_EQ(0xFFFF, o.action_parameter);
             EXPECT_EQ(5, o.action);
             EXPECT_EQ(5, g_field_actor_slots[kSlot].hit_reaction);
             EXPECT_TRUE(o.movement.invulnerable());
         }},
        {"LOAD_ACTION that fails ends the script", MotionScript().load_action(77, 5).bytes(),
         [](FieldActor &, FieldObjectState &) { g_field_fakes.started = 0; }, 1, 4,
         [](const FieldActor &a, const FieldObjectState &o) {
             // A load that cannot start ends the script instead of trying again. The offset still
             // passes the 4 bytes, and the object must not be left invulnerable, since no script
             // remains to follow up.
             EXPECT_EQ(FieldActor::kNoScript, a.script_index);
             EXPECT_FALSE(o.movement.invulnerable());
         }},
        {"PLAY_SOUND", op(FIELD_SCRIPT_OP_PLAY_SOUND, {9}), nothing, 1, 2,
         [](const FieldActor &, const FieldObjectState &) {
             EXPECT_EQ((Calls{{"field_play_sound", {9, 128}}}), g_field_fakes.named("field_play_sound"));
         }},
        {"PLAY_OBJECT_SOUND of object 3 plays on group 0", op(FIELD_SCRIPT_OP_PLAY_OBJECT_SOUND, {9}), nothing, 1, 2,
         [](const FieldActor &, const FieldObjectState &) {
             EXPECT_EQ((Calls{{"field_play_set_sfx", {9, 128, 0, 0}}}), g_field_fakes.named("field_play_set_sfx"));
         }},
        {"WALK_PATH outside the map goes straight to the target", op(FIELD_SCRIPT_OP_WALK_PATH),
         [](FieldActor &, FieldObjectState &o) {
             // Negative in x, so the target lies outside any map and no path can be searched for
             // it.
             o.target_x = -5000;
             o.target_z = 7000;
         },
         1, 1,
         [](const FieldActor &a, const FieldObjectState &o) {
             EXPECT_EQ(FIELD_ACTOR_COMMAND_WALK_PATH, a.command);
             EXPECT_EQ(255, a.animation_state);
             // The path is made of the target alone, with its coordinates unchanged, so the walk
             // has one leg.
             EXPECT_EQ(1, o.path_length);
             EXPECT_EQ(-5000, o.path[0].x);
             EXPECT_EQ(7000, o.path[0].z);
         }},
        {"RUN_PATH searches a path inside the map", op(FIELD_SCRIPT_OP_RUN_PATH),
         [](FieldActor &a, FieldObjectState &o) {
             // The bounds are in coarser units than the positions: 51200 has to count as inside a
             // width of 1000 for the search to run.
             field_map_bounds().width = 1000;
             field_map_bounds().depth = 1000;
             a.x = a.z = 2560;
             o.target_x = o.target_z = 51200;
             // The search itself is faked; the row checks that its two points are copied to the
             // object and that the walk begins at the first.
             g_field_fakes.path = {{25600, 2560}, {51200, 51200}};
         },
         1, 1,
         [](const FieldActor &a, const FieldObjectState &o) {
             // Emptied again, since the bounds are shared by all rows and tests and other walks
             // rely on their own.
             field_map_bounds() = {};
             EXPECT_EQ(FIELD_ACTOR_COMMAND_RUN_PATH, a.command);
             EXPECT_EQ(2, o.path_length);
             EXPECT_EQ(25600, o.path[0].x);
             EXPECT_EQ(0, o.path_index);
         }},
        {"TURN", op(FIELD_SCRIPT_OP_TURN),
         [](FieldActor &a, FieldObjectState &) { a.command_param = 9; }, 1, 1,
         [](const FieldActor &a, const FieldObjectState &) {
             EXPECT_EQ(FIELD_ACTOR_COMMAND_TURN, a.command);
             // The 9 left by an earlier command must be gone, because the turn starts counting
             // from 0.
             EXPECT_EQ(0, a.command_param);
         }},
        {"TOGGLE_HIDDEN hides", op(FIELD_SCRIPT_OP_TOGGLE_HIDDEN), nothing, 1, 1,
         [](const FieldActor &a, const FieldObjectState &) { EXPECT_EQ(FieldActor::kHidden, a.presence); }},
        {"TOGGLE_HIDDEN shows", op(FIELD_SCRIPT_OP_TOGGLE_HIDDEN),
         [](FieldActor &a, FieldObjectState &) { a.presence = FieldActor::kHidden; }, 1, 1,
         [](const FieldActor &a, const FieldObjectState &) { EXPECT_EQ(0, a.presence); }},
        {"WAIT plays backwards", op(FIELD_SCRIPT_OP_WAIT, {6, 1, 3}), nothing, 1, 4,
         [](const FieldActor &a, const FieldObjectState &) {
             EXPECT_EQ(FIELD_ACTOR_COMMAND_WAIT, a.command);
             EXPECT_EQ(6, a.animation);
             // The last operand, 3, is the number of frames counted after the animation has
             // played; the middle one is its play count.
             EXPECT_EQ(3, a.command_param);
             EXPECT_TRUE(a.control.play_once());
         }},
        {"SPAWN_ATTACHED takes the highest free actor", op(FIELD_SCRIPT_OP_SPAWN_ATTACHED, {9}),
         [](FieldActor &a, FieldObjectState &) {
             a.x = 1000;
             a.z = 2000;
             // Handing out a slot is what separates this row from the next. Without one, the actor
             // taken for the spawn is given back as absent.
             g_field_fakes.free_slot = kSlot;
         },
         1, 2,
         [](const FieldActor &, const FieldObjectState &) {
             // Only object 3 is placed, so the search from the top finds actor 12 at once.
             const FieldActor &spawned = g_field_actors[12];
             EXPECT_EQ(FieldActor::kHidden, spawned.presence);
             EXPECT_EQ(FIELD_ACTOR_COMMAND_ATTACHED, spawned.command);
             // The attached actor finds its owner through this parameter. Its position starts as a
             // copy of the owner's, 1000 and 2000.
             EXPECT_EQ(kActor, spawned.command_param);
             EXPECT_EQ(9, spawned.animation);
             EXPECT_EQ(3, spawned.removal_delay);
             EXPECT_EQ(1000, spawned.x);
             EXPECT_EQ(2000, spawned.z);
             EXPECT_EQ(0, spawned.script_index);
             // It is marked busy and given script 0, and its key is its own index, so later
             // lookups by key find it under 12.
             EXPECT_EQ(1, spawned.script_busy);
             EXPECT_EQ(12, g_field_object_states[12].key);
             EXPECT_EQ((Calls{{"field_start_builtin_animation", {12, kSlot, 176}}}),
                       g_field_fakes.named("field_start_builtin_animation"));
         }},
        {"SPAWN_ATTACHED with no free slot takes the actor back", op(FIELD_SCRIPT_OP_SPAWN_ATTACHED, {9}), nothing, 1, 2,
         [](const FieldActor &, const FieldObjectState &) { EXPECT_EQ(FieldActor::kAbsent, g_field_actors[12].presence); }},
        {"START_BOUND_ANIMATION on a ready binding", op(FIELD_SCRIPT_OP_START_BOUND_ANIMATION),
         [](FieldActor &, FieldObjectState &) { bind(FieldActorBinding::kLoaded); }, 1, 1,
         [](const FieldActor &a, const FieldObjectState &o) {
             EXPECT_EQ(FIELD_ACTOR_COMMAND_WAIT_BOUND_ACTOR, a.command);
             // The slot is marked as running a sequence and the object remembers the slot's index;
             // the start call itself gets a target count of 0.
             EXPECT_EQ(1, g_field_actor_slots[kSlot].sequence_active);
             EXPECT_EQ(static_cast<uint32_t>(kSlot), o.contact.animation_actor_index());
             EXPECT_EQ((Calls{{"field_start_actor_animation", {kSlot, 0}}}), g_field_fakes.named("field_start_actor_animation"));
         }},
        {"END", op(FIELD_SCRIPT_OP_END), [](FieldActor &a, FieldObjectState &) { a.script_busy = 1; }, 1, 0,
         [](const FieldActor &a, const FieldObjectState &) {
             // Ending does not move the offset, which is why this row expects 0 afterwards. The
             // busy mark set beforehand is dropped along with the script.
             EXPECT_EQ(FieldActor::kNoScript, a.script_index);
             EXPECT_EQ(0, a.script_busy);
         }},
    };
}

// Each row gets a fresh field, and the order matters: the script is installed before the actor is
// placed on it, and the actor is placed before the row changes its state. Collecting the opcodes
// makes the table complete as well as correct.
TEST_F(MotionScripts, EveryInstructionDoesWhatItsRowSays) {
    std::set<uint8_t> covered;
    for (const Case &c : instruction_cases()) {
        SCOPED_TRACE(c.name);
        reset_field();
        install({c.script});
        FieldActor &actor = place(kActor);
        c.before(actor, g_field_object_states[kActor]);
        steps(actor, c.frames);
        EXPECT_EQ(c.offset, actor.script_offset);
        c.after(actor, g_field_object_states[kActor]);
        // The first byte of a row's script is its opcode. An empty script would throw here instead
        // of counting as covered.
        covered.insert(c.script.at(0));
    }
    // Counted in an int, since an eight-bit counter would wrap from 255 to 0 and the loop would
    // not end. A length of 0 is how the interpreter's table marks a byte that is no instruction.
    for (int opcode = 0; opcode < 256; ++opcode) {
        if (field_motion_script_instruction_length(static_cast<uint8_t>(opcode)) != 0) {
            EXPECT_TRUE(covered.contains(static_cast<uint8_t>(opcode))) << "no case runs opcode " << opcode;
        }
    }
}

TEST_F(MotionScripts, BytesThatAreNoInstructionHoldTheScriptWhereItIs) {
    for (uint8_t byte : {0x01, 0x40, 0x80, 0x86, 0x87, 0x91, 0x96, 0x98, 0x9B, 0xAE, 0xAF, 0xB3, 0xB5, 0xB8, 0xBA, 0xBB, 0xBD, 0xFE}) {
        SCOPED_TRACE(static_cast<int>(byte));
        reset_field();
        // The END behind the byte is the trap: if the byte were skipped like a NOP, the script
        // would end within the five frames and the index check would fail.
        install({{byte, FIELD_SCRIPT_OP_END}});
        FieldActor &actor = place(kActor);
        steps(actor, 5);
        EXPECT_EQ(0, actor.script_offset);
        EXPECT_EQ(0, actor.script_index);
        EXPECT_EQ(0, actor.command);
    }
    // A script that ends in a byte that is no instruction stays on it until another script replaces it.
    reset_field();
    // The NOP takes the offset to 1, and the remaining three of the four frames stay on the bad
    // byte there.
    install({MotionScript().op(FIELD_SCRIPT_OP_NOP).raw({0x86}).bytes(), MotionScript().op(FIELD_SCRIPT_OP_STEP, {2}).end().bytes()});
    FieldActor &actor = place(kActor);
    steps(actor, 4);
    EXPECT_EQ(1, actor.script_offset);
    // Starting another script sets the offset back to the beginning: STEP with its operand then
    // ends at 2, not at 3.
    ASSERT_EQ(0, field_start_actor_script(kActor, 1));
    steps(actor, 1);
    EXPECT_EQ(FIELD_ACTOR_COMMAND_STEP, actor.command);
    EXPECT_EQ(2, actor.script_offset);
}

TEST_F(MotionScripts, OneInstructionAFrameAndNoneWhileACommandRuns) {
    install({MotionScript().op(FIELD_SCRIPT_OP_SET_SCRIPT_BUSY).op(FIELD_SCRIPT_OP_CLEAR_SCRIPT_BUSY).op(FIELD_SCRIPT_OP_STEP, {1}).end().bytes()});
    FieldActor &actor = place(kActor);
    // The two busy instructions take one byte and one frame each, then STEP moves the offset from
    // 2 to 4. Its command is still set in the last two frames, so the offset stays.
    const uint16_t offsets[] = {1, 2, 4, 4, 4};
    for (uint16_t offset : offsets) {
        field_step_actor_script(&actor);
        EXPECT_EQ(offset, actor.script_offset);
    }
    EXPECT_EQ(FIELD_ACTOR_COMMAND_STEP, actor.command);
    // The test steps the script alone and does not update commands, so the STEP would run forever.
    // Clearing it by hand lets END run on the next call.
    actor.command = FIELD_ACTOR_COMMAND_NONE;
    field_step_actor_script(&actor);
    EXPECT_EQ(FieldActor::kNoScript, actor.script_index);
}

TEST_F(MotionScripts, SpawnAttachedWithEveryActorPresentSpawnsNothing) {
    install({op(FIELD_SCRIPT_OP_SPAWN_ATTACHED, {9})});
    // Actors 0 to 2 are left out on purpose or not, the spawn must still find nobody, so the
    // search does not reach down to them.
    for (int i = 3; i < kFieldActors; ++i) {
        place(i, 200);
    }
    FieldActor &actor = g_field_actors[kActor];
    // The loop gave every actor script 200, which this block does not have; the acting one needs
    // the real script.
    actor.script_index = 0;
    steps(actor, 1);
    EXPECT_EQ(2, actor.script_offset);
    // No animation slot is looked for either, so the free actor is sought first and its absence
    // ends the work. The script still moves on by 2.
    EXPECT_TRUE(g_field_fakes.named("field_find_free_actor_slot").empty());
}

TEST_F(MotionScripts, PlayBoundActionWaitsForItsBindingThenForItsAnimation) {
    install({MotionScript().op(FIELD_SCRIPT_OP_PLAY_BOUND_ACTION, {0}).end().bytes()});
    FieldActor &actor = place(kActor);
    bind(FieldActorBinding::kLoading);
    // Both halves of a frame run here, the script step and then the command update, to show that
    // neither lets the script past a loading binding.
    for (int frame = 0; frame < 3; ++frame) {
        field_step_actor_script(&actor);
        field_update_actor_command(&actor);
        EXPECT_EQ(0, actor.script_offset) << "retried while the binding loads";
    }
    bind(FieldActorBinding::kLoaded);
    // The waiting command watches this flag. With the slot inactive from the start, the wait would
    // be over at the first update.
    g_field_actor_slots[kSlot].active = 1;
    field_step_actor_script(&actor);
    EXPECT_EQ(FIELD_ACTOR_COMMAND_WAIT_BOUND_ACTOR, actor.command);
    EXPECT_EQ(2, actor.script_offset);
    for (int frame = 0; frame < 3; ++frame) {
        field_step_actor_script(&actor);
        field_update_actor_command(&actor);
    }
    EXPECT_EQ(0, g_field_actors[kActor].script_index) << "the script waits while the bound animation plays";
    g_field_actor_slots[kSlot].active = 0;
    // The update comes first this time: it ends the waiting command, and the step after it can
    // then run END. The other way round, the step would still find the command and do nothing.
    field_update_actor_command(&actor);
    field_step_actor_script(&actor);
    EXPECT_EQ(FieldActor::kNoScript, actor.script_index);
    // A binding another object owns is passed over.
    reset_field();
    install({op(FIELD_SCRIPT_OP_PLAY_BOUND_ACTION, {0})});
    FieldActor &other = place(kActor);
    // Ownership is looked at as well as the loading state. For its own loading binding the object
    // waits; for one owned by object 7 it moves on to offset 2 without a command.
    bind(FieldActorBinding::kLoading, 7);
    steps(other, 1);
    EXPECT_EQ(2, other.script_offset);
    EXPECT_EQ(0, other.command);
}

// The second member's combo through ACTION 2: a variant that has run its course, or whose next swing has
// no frames, ends in a wait of 20 frames; otherwise the swing goes on.
TEST_F(MotionScripts, TheComboContinuationEndsOrGoesOn) {
    // One combo situation with the command and animation it must lead to. The remaining
    // expectations are derived from whether the command is the closing wait.
    struct Row {
        const char *name;
        uint16_t variant;
        int next_frames;  // frames of the animation after 31 + variant
        int16_t command;
        uint8_t animation;
    };
    const Row rows[] = {
        {"variant 5 ends the combo", 5, 1, FIELD_ACTOR_COMMAND_SEQUENCE_WAIT, 0x80},
        {"no next swing ends it", 2, 0, FIELD_ACTOR_COMMAND_SEQUENCE_WAIT, 0x80},
        {"variant 2 swings on", 2, 1, FIELD_ACTOR_COMMAND_ACTION, 0x80 + 31},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        reset_field();
        install({op(FIELD_SCRIPT_OP_ACTION, {2})});
        SpriteFrames frames;
        frames.animations.assign(64, {{{0, kFrameTicks, 0, 12}}, true});
        // The next swing is animation 32 + variant. With variant 2 that is 34: resized to 0 frames
        // it ends the combo, and with 1 frame it leaves the combo running. The sprite has 64
        // animations, so variant 5 and its entry 37 stay inside it.
        frames.animations[32 + r.variant].frames.resize(r.next_frames);
        frames.images = {Bytes(4, 0xC0)};
        sprite_ = frames.bytes();
        share_resource_data(sprite_);
        FieldActor &actor = place(1);
        // Only the mirror bit is set, so the expected animations, 0x80 for the wait and 0x80 + 31
        // for the swing, show that it is carried over in both outcomes.
        actor.animation = 0x80;
        actor.variant = r.variant;
        // Not 0, so that the clearing at the end of a combo can be told from a count that was
        // never touched.
        g_field_object_states[1].retry_count = 3;
        field_resource_action_row(1).slots[2] = {5, 0, 0, 0};
        steps(actor, 1);
        EXPECT_EQ(r.command, actor.command);
        EXPECT_EQ(r.animation, actor.animation);
        const bool ended = r.command == FIELD_ACTOR_COMMAND_SEQUENCE_WAIT;
        EXPECT_EQ(ended ? 20 : 0, actor.command_param);
        // Ending the combo puts variant and retry count back to 0 for the next one, while going on
        // keeps both. The chain flag is set just when the combo goes on.
        EXPECT_EQ(ended ? 0 : r.variant, actor.variant);
        EXPECT_EQ(ended ? 0 : 3, g_field_object_states[1].retry_count);
        EXPECT_EQ(!ended, (g_field_object_states[1].flags & FIELD_OBJECT_COMBO_CHAIN) != 0);
    }
}

// Covers both ways a script can leave its block, a bad index and an instruction that is cut short.
// Each ends the script without starting a command and leaves a diagnostic, unlike an unknown byte,
// which holds the script in place.
TEST_F(MotionScripts, ScriptsAndInstructionsOutsideTheirBlockEndTheScript) {
    struct Row {
        const char *name;
        std::vector<Bytes> scripts;
        uint8_t index;
        bool known_size;  // the block's size as the scene loader keeps it
    };
    const Row rows[] = {
        {"an index past the table's entries", {op(FIELD_SCRIPT_OP_STEP, {1})}, 1, true},
        {"an instruction cut short by the block's end", {MotionScript().raw({FIELD_SCRIPT_OP_WALK, 70}).bytes()}, 0, true},
        {"the last operand past the block's end", {MotionScript().raw({FIELD_SCRIPT_OP_JUMP, 1, 2}).bytes()}, 0, true},
        {"an index far past the table", {op(FIELD_SCRIPT_OP_STEP, {1})}, 200, false},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        reset_field();
        install(r.scripts);
        if (r.known_size) {
            // Set after the install, because the block's size is known only then. The last row
            // leaves it alone and shows that index 200 is refused without it.
            g_field_actor_scripts_bytes = block_.size();
        }
        // What lies after the block would make the instruction whole.
        scene_bytes({64, 3, 8, 0xFF});
        FieldActor &actor = place(kActor, r.index);
        // WALK with just 70 would take 64 from the bytes that follow as its second operand, and
        // JUMP with 1 and 2 would take it as its third. Both would look complete, so the refusal
        // has to come from the block's size.
        steps(actor, 1);
        EXPECT_EQ(FieldActor::kNoScript, actor.script_index);
        EXPECT_EQ(0, actor.command);
        EXPECT_EQ(0x8001, g_game_diagnostic_status);
        EXPECT_EQ(FIELD_DIAG_MOTION_SCRIPT, g_game_diagnostic_code);
    }
}

TEST_F(MotionScripts, APrivateScriptRunsFromTheObjectsOwnBytes) {
    install();
    // The bytes go into the loaded scene, since a private script is accepted by where its bytes
    // lie. The returned pointer is what the actor runs from, not an index into the shared table.
    const uint8_t *own = scene_bytes(MotionScript().op(FIELD_SCRIPT_OP_STEP, {2}).end().bytes());
    FieldActor &actor = place(kActor);
    ASSERT_EQ(0, field_start_actor_private_script(kActor, own));
    steps(actor, 1);
    EXPECT_EQ(FIELD_ACTOR_COMMAND_STEP, actor.command);
    // Ends the STEP by hand so that the next step reaches END.
    actor.command = 0;
    steps(actor, 1);
    EXPECT_EQ(FieldActor::kNoScript, actor.script_index);
    // Bytes that no loaded image holds are no script.
    static const uint8_t outside[] = {FIELD_SCRIPT_OP_STEP, 2};
    // Starting reports success even for these bytes; they are turned down at the first step, which
    // drops the script before any command begins.
    ASSERT_EQ(0, field_start_actor_private_script(kActor, outside));
    steps(actor, 1);
    EXPECT_EQ(0, actor.command);
    EXPECT_EQ(FieldActor::kNoScript, actor.script_index);
}

// Texture slots below 2 and from 25 on place the page outside video memory, and a rectangle can reach past
// its edge: such copies are refused.
TEST_F(MotionScripts, MoveTextureCopiesOnlyInsideVideoMemory) {
    // The expected copies are source rectangles in video memory columns, so widths are a quarter
    // of the row's: 64 becomes 16 and 16 becomes 4. For slot 9 the source column 8 adds 2 to the
    // page's 960, giving 962. The destination 600 adds 150 to 896 and ends at 1046, and -3000
    // takes 750 from 704, which falls below 0.
    struct Row {
        const char *name;
        int32_t slot;
        int16_t source_x;
        uint16_t to_x;
        uint8_t width;
        std::vector<std::array<int, 4>> copies;
    };
    const Row rows[] = {
        {"slot 0 from x 896", 0, 0, 0, 64, {{896, 0, 16, 8}}},
        {"slot 9 in the lower row", 9, 8, 0, 16, {{962, 256, 4, 8}}},
        {"slot 25 has a negative base", 25, 0, 0, 16, {}},
        {"a negative slot lies past the right edge", -2, 0, 0, 16, {}},
        {"a destination past the right edge", 0, 0, 600, 64, {}},
        {"a source left of the page's start", 2, -3000, 0, 16, {}},
        {"nothing to copy", 0, 0, 0, 0, {}},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        reset_field();
        install({MotionScript().move_texture(r.source_x, 0, r.width, 8, r.to_x, 0).bytes()});
        FieldActor &actor = place(kActor);
        // The field is unsigned, so -2 is stored as 0xFFFFFFFE, and the interpreter has to read it
        // as signed for the row to make sense.
        actor.texture_slot = static_cast<uint32_t>(r.slot);
        watch_copies();
        steps(actor, 1);
        kesh_native_boundary_set_observer(nullptr);
        EXPECT_EQ(r.copies, s_copies);
        // The offset moves by 9, one opcode and eight operand bytes, whether the copy was made or
        // refused, so a refused copy does not hold up the script.
        EXPECT_EQ(9, actor.script_offset);
    }
}

TEST_F(MotionScripts, ActionSlotsArePreparedByKind) {
    // An action slot, a change to the state it depends on, and whether it starts. The streamed
    // list holds the calls expected even when the action fails, as in the row whose stream is
    // attempted but does not start.
    struct Row {
        const char *name;
        FieldActionSlot slot;
        std::function<void()> before;
        bool started;
        Calls streamed;
    };
    constexpr uint16_t kInstrument = FieldActionSlot::kInstrumentBit;
    const Row rows[] = {
        {"a plain action's streamed animation", {5, 0, 0, 0x8123}, [] {}, true, {{"field_start_streamed_animation", {0, 0x123}}}},
        {"a plain action whose stream fails", {5, 0, 0, 0x8123}, [] { g_field_fakes.started = 0; }, false,
         {{"field_start_streamed_animation", {0, 0x123}}}},
        {"a technique with a full gauge", {0x8002, 0, 0, 0},
         [] {
             // The gauge has to be at 255; the row below shows that 254 is refused. The resource
             // number is the technique's 2, plus 24 for each weapon type, plus 136, so weapon type
             // 3 gives 2 + 72 + 136 = 210.
             g_field_object_states[0].technique_gauge = 255;
             g_field_player_records[0].head.weapon_type = 3;
         },
         true, {{"field_start_streamed_animation", {0, 2 + 24 * 3 + 136}}}},
        {"a technique with a gauge not full", {0x8002, 0, 0, 0}, [] { g_field_object_states[0].technique_gauge = 254; },
         false, {}},
        {"a technique while the view eases", {0x8002, 0, 0, 0},
         [] {
             g_field_object_states[0].technique_gauge = 255;
             // The gauge is full in this row and in the next, so that the easing view and the two
             // free slots are each the one reason for the refusal.
             g_field_scroll_ease_timer = 4;
         },
         false, {}},
        {"a technique with two free slots", {0x8002, 0, 0, 0},
         [] {
             g_field_object_states[0].technique_gauge = 255;
             g_field_fakes.free_slot_count = 2;
         },
         false, {}},
        {"an instrument", {5, kInstrument, 9, 0}, [] {}, true, {}},
        {"an instrument with tracks running", {5, kInstrument, 9, 0}, [] { g_field_fakes.objects_with_tracks = {0}; },
         false, {}},
        {"blocked actions", {5, 0, 7, 0}, [] { g_field_object_states[0].flags = FIELD_OBJECT_ACTIONS_BLOCKED; }, false, {}},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        reset_field();
        install({op(FIELD_SCRIPT_OP_ACTION, {9})});
        // The easing timer is cleared before each row and again after its step, so the 4 that one
        // row sets does not block the techniques after it.
        g_field_scroll_ease_timer = 0;
        FieldActor &actor = place(0);
        // Not 0, because an instrument that starts clears this word and every other outcome in the
        // table leaves it at 1.
        g_field_object_states[0].hud.word = 1;
        g_field_object_states[0].action_charge = 7;
        field_resource_action_row(0).slots[9] = r.slot;
        g_field_actor_bindings[0].slot = kSlot;
        // Runs after the defaults above, so a row can override them, and before the step that
        // reads them.
        r.before();
        steps(actor, 1);
        g_field_scroll_ease_timer = 0;
        EXPECT_EQ(r.started ? FIELD_ACTOR_COMMAND_ACTION : 0, actor.command);
        EXPECT_EQ(r.streamed, g_field_fakes.named("field_start_streamed_animation"));
        // The ground effect goes with a started action. A failed stream or a refused technique
        // must not leave one behind.
        EXPECT_EQ(r.started ? 1u : 0u, g_field_fakes.named("field_start_object_ground_effect").size());
        const bool instrument = r.started && (r.slot.flags & kInstrument);
        EXPECT_EQ(instrument, g_field_object_states[0].contact.action_pending());
        EXPECT_EQ(instrument ? 9 : 0, g_field_object_states[0].action_parameter);
        EXPECT_EQ(instrument ? 0 : 1, g_field_object_states[0].hud.word);
        if (r.started && !r.streamed.empty()) {
            // A streamed action writes its number, 9, to the slot of the object's own binding,
            // which is binding 0 for object 0.
            EXPECT_EQ(9, g_field_actor_slots[kSlot].hit_reaction);
        }
    }
}

// WALK → TURN → JUMP → WAIT → END on a command-driven actor, through the actors' frames: each instruction
// starts on the frame after its predecessor's command ended.
TEST_F(MotionScripts, AScriptedSequenceRunsAsLongAsItsCommandsLast) {
    install({MotionScript().walk(0, 2).turn().jump(64, 3, 1).wait(5, 1, 3).end().bytes()});
    // The table of turn animations is closed by an end mark, so this turn has two animations, one
    // frame each.
    const uint8_t turns[] = {1, 2, kFieldTurnEnd};
    std::copy(std::begin(turns), std::end(turns), g_field_actor_turn_animations);
    FieldActor &actor = place(kActor);
    actor.x = 20000;
    actor.z = 20000;
    struct Started {
        int16_t command;
        int frame;
    };
    std::vector<Started> started;
    int frame = 0;
    // The limit of 200 stops the loop if the script never ends; the check on the script index
    // after it then fails instead of the test hanging.
    for (; frame < 200 && actor.script_index != FieldActor::kNoScript; ++frame) {
        const uint16_t offset = actor.script_offset;
        const int16_t before = actor.command;
        field_update_actor_objects();
        // An instruction shows by the offset it moves. END does not move it, so the four entries
        // are the four commands and END is seen by the loop stopping.
        if (actor.script_offset != offset) {
            EXPECT_EQ(FIELD_ACTOR_COMMAND_NONE, before) << "frame " << frame << ": an instruction ran under a command";
            started.push_back({actor.command, frame});
        }
    }
    EXPECT_EQ(FieldActor::kNoScript, actor.script_index);
    // An assertion and not an expectation, because the lines below read entries 1 to 3.
    ASSERT_EQ(4u, started.size());
    // The walk plays its 4-tick frame twice; the turn shows its two animations; the jump plays once; the
    // wait plays once backwards, then counts its 3 frames. A command that ends lets the next instruction run
    // on the next frame.
    const int16_t commands[] = {FIELD_ACTOR_COMMAND_WALK, FIELD_ACTOR_COMMAND_TURN, FIELD_ACTOR_COMMAND_JUMP,
                                FIELD_ACTOR_COMMAND_WAIT};
    for (size_t i = 0; i < started.size(); ++i) {
        EXPECT_EQ(commands[i], started[i].command) << i;
    }
    EXPECT_GT(actor.x, 20000) << "the walk went right";
    // Two plays of 4 ticks take 8 frames, and the next instruction runs one frame later, so the
    // turn starts 9 frames after the walk.
    EXPECT_EQ(2 * kFrameTicks + 1, started[1].frame - started[0].frame);
    EXPECT_EQ(2, started[2].frame - started[1].frame);
    EXPECT_EQ(kFrameTicks + 1, started[3].frame - started[2].frame);
    // The loop counts once more after the frame in which END ran, so that frame is frame - 1. It
    // comes 7 frames after the start of the wait: 4 ticks of animation and 3 counted frames.
    EXPECT_EQ(kFrameTicks + 3, frame - 1 - started[3].frame);
}

// The services look up an actor by key and report the result as 0 when the animation started, 1
// when no slot was free or the start failed, and -1 when no object has the key.
TEST_F(MotionScripts, TheServicesStartAnimationsForTheKeyedActor) {
    install();
    place(kActor);
    place(5);
    place(6);
    g_field_fakes.free_slot = kSlot;
    EXPECT_EQ(0, field_spawn_animation_actor(kActor, 12));
    // The shared variant asks for a free slot under 0 where the plain one asks under the actor's
    // number, yet the animation itself still starts for the actor.
    EXPECT_EQ(0, field_spawn_shared_animation_actor(kActor, 13));
    EXPECT_EQ((Calls{{"field_find_free_actor_slot", {kActor, 0}}, {"field_find_free_actor_slot", {0, 0}}}),
              g_field_fakes.named("field_find_free_actor_slot"));
    EXPECT_EQ((Calls{{"field_start_builtin_animation", {kActor, kSlot, 12}}, {"field_start_builtin_animation", {kActor, kSlot, 13}}}),
              g_field_fakes.named("field_start_builtin_animation"));
    // Keys no object holds add no target, and a slot holds nine.
    g_field_fakes.calls.clear();
    // A key without an object is skipped and is no error: the animation starts with 0 targets and
    // the service returns 0.
    const int32_t one_unknown[] = {999};
    EXPECT_EQ(0, field_spawn_targeted_animation_actor(kActor, 14, 1, one_unknown));
    // Thirteen keys with one unknown leave twelve valid ones, of which nine are kept. Objects 5
    // and 6 come up again and again, so repeated keys each take a place.
    const int32_t many[] = {5, 6, 999, 5, 6, 5, 6, 5, 6, 5, 6, 5, 6};
    EXPECT_EQ(0, field_spawn_targeted_animation_actor(kActor, 14, 13, many));
    EXPECT_EQ((Calls{{"field_start_actor_animation", {kSlot, 0}}, {"field_start_actor_animation", {kSlot, 9}}}),
              g_field_fakes.named("field_start_actor_animation"));
    // The acting key is treated more strictly than the targets: when it is unknown nothing starts
    // and the result is -1.
    EXPECT_EQ(-1, field_spawn_targeted_animation_actor(999, 14, 1, many));
    // No free slot, or an animation that does not start.
    g_field_fakes.free_slot = -1;
    EXPECT_EQ(1, field_spawn_animation_actor(kActor, 12));
    g_field_fakes.free_slot = kSlot;
    g_field_fakes.started = 0;
    EXPECT_EQ(1, field_spawn_shared_animation_actor(kActor, 12));
    EXPECT_EQ(-1, field_spawn_animation_actor(999, 12));
}

TEST_F(MotionScripts, ARetiredActorRunsNoMoreScriptAndVanishesWithItsTracks) {
    install({op(FIELD_SCRIPT_OP_STEP, {9})});
    FieldActor &actor = place(kActor);
    // A pad-driven actor is used to show that retiring switches it to command mode, without which
    // the retire command would not be its driver.
    actor.control.set_mode(FIELD_ACTOR_MODE_PAD);
    g_field_fakes.free_slot = kSlot;
    EXPECT_EQ(0, field_retire_actor(kActor, 7));
    EXPECT_EQ(FIELD_ACTOR_COMMAND_RETIRE, actor.command);
    EXPECT_EQ(FIELD_ACTOR_MODE_COMMAND, actor.control.mode());
    EXPECT_EQ(1, actor.script_busy);
    EXPECT_EQ((Calls{{"field_start_builtin_animation", {kActor, kSlot, 7}}}), g_field_fakes.named("field_start_builtin_animation"));
    // Running tracks hold the removal back. Four full frames pass with the actor still present,
    // and it goes absent in the first frame after the tracks are gone.
    g_field_fakes.objects_with_tracks = {kActor};
    for (int frame = 0; frame < 4; ++frame) {
        field_update_actor_objects();
    }
    EXPECT_EQ(0, actor.presence) << "its tracks still run";
    g_field_fakes.objects_with_tracks.clear();
    field_update_actor_objects();
    EXPECT_EQ(FieldActor::kAbsent, actor.presence);
    // The STEP would have moved the offset to 2. The script was attached throughout, so it was the
    // retirement that kept it from running.
    EXPECT_EQ(0, actor.script_offset) << "the retired actor ran no instruction";
    g_field_fakes.calls.clear();
    // An animation of -1 means none, so no slot is even looked for, and the call still succeeds
    // for a known key.
    EXPECT_EQ(0, field_retire_actor(kActor, -1));
    EXPECT_TRUE(g_field_fakes.named("field_find_free_actor_slot").empty());
    EXPECT_EQ(-1, field_retire_actor(999, -1));
}

TEST_F(MotionScripts, ABoundAnimationStartsOnceItsResourceHasArrived) {
    install();
    place(1);
    place(kActor);
    // Object 1 uses binding 1 and object 3 uses binding 2, so the two loads mark entries 1 and 2
    // as pending and leave entry 0 alone.
    EXPECT_EQ(0, field_load_bound_animation(1, 50));
    EXPECT_EQ(0, field_load_bound_animation(kActor, 51));
    EXPECT_EQ(0xFFFF, g_field_object_states[1].action_parameter);
    EXPECT_EQ((std::vector<int32_t>{0, 1, 1}), std::vector<int32_t>(std::begin(g_field_binding_restart_pending),
                                                                    std::end(g_field_binding_restart_pending)));
    g_field_fakes.started = 0;
    // A load that does not start returns 1 and an unknown key returns -1, the same results as the
    // spawn services give.
    EXPECT_EQ(1, field_load_bound_animation(kActor, 52));
    EXPECT_EQ(-1, field_load_bound_animation(999, 52));

    // Binding 1 is ready, binding 2 still loads: only the first starts.
    g_field_actor_bindings[1] = {FieldActorBinding::kLoaded, 0, 0, 1, kSlot};
    g_field_actor_bindings[2] = {FieldActorBinding::kLoading, 0, 0, kActor, kSlot + 1};
    // Only the address matters here: the slot's current animation must come to point at the start
    // of its definitions. Static storage keeps it valid while the global slot refers to it.
    static uint8_t definitions[28];
    g_field_actor_slots[kSlot].animations = definitions;
    // Goes through the pending entries and starts those whose binding is loaded, clearing their
    // marks. A binding that still loads keeps its mark, so a later call can start it.
    field_restart_pending_bindings();
    EXPECT_EQ(static_cast<void *>(definitions), g_field_actor_slots[kSlot].animation);
    EXPECT_EQ(1, g_field_actor_slots[kSlot].sequence_active);
    EXPECT_EQ(static_cast<uint32_t>(kSlot), g_field_object_states[1].contact.animation_actor_index());
    EXPECT_EQ((Calls{{"field_start_actor_animation", {kSlot, 0}}}), g_field_fakes.named("field_start_actor_animation"));
    EXPECT_EQ((std::vector<int32_t>{0, 0, 1}), std::vector<int32_t>(std::begin(g_field_binding_restart_pending),
                                                                    std::end(g_field_binding_restart_pending)));
    // Drops the remaining mark without starting anything, so binding 2 would not start even if its
    // resource arrived afterwards.
    field_clear_pending_binding_restarts();
    EXPECT_EQ(0, g_field_binding_restart_pending[2]);
}

}  // namespace
}  // namespace kesh::test
