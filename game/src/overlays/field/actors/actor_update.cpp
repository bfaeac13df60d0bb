// The actors' frame order, the command state machine and the tint pass, and the actors' drawing.
#include "game/src/overlays/field/actors/actor_update.h"

#include "game/src/main/game_diagnostic.h"
#include "game/src/overlays/field/actors/action_commands.h"
#include "game/src/overlays/field/actors/actor_queries.h"
#include "game/src/overlays/field/actors/camera.h"
#include "game/src/overlays/field/actors/command_history.h"
#include "game/src/overlays/field/actors/hits.h"
#include "game/src/overlays/field/actors/motion_scripts.h"
#include "game/src/overlays/field/actors/pad_movement.h"
#include "game/src/overlays/field/actors/party_routes.h"
#include "game/src/overlays/field/actors/party_setup.h"
#include "game/src/overlays/field/actors/resource_entries.h"
#include "game/src/overlays/field/actors/sequences.h"
#include "game/src/overlays/field/actors/sprite_frames.h"
#include "game/src/overlays/field/actors/status_visuals.h"
#include "game/src/overlays/field/render/sprite_renderers.h"
#include "game/src/overlays/field/runtime/field_runtime.h"
#include "game/src/overlays/field/scene/actor_movement.h"
#include "game/src/overlays/field/scene/collision.h"
#include "game/src/overlays/field/scene/scene_data.h"
#include "game/src/overlays/field/ui/dialog_screens.h"
#include "game/src/overlays/field/ui/field_input.h"
#include "game/src/overlays/field/ui/text_windows.h"
#include "psrt/libgte.h"
#include "src/gpu/draw_labels.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

namespace {

// Eight map units a frame, as heights also count 256 to the map unit. Negative y is above the
// ground and 0 is the ground.
constexpr int32_t kSinkPerFrame = 2048;
// Compared with <= against the sum of both axis distances, so 4095 counts as reached and 4096,
// exactly 16 map units, does not.
constexpr int64_t kTargetReached = 4095;    // walk-to and run-to targets, map units × 256
// Compared with <, unlike the walk-to limit: 8191 is reached, while 8192, exactly 32 map units,
// still takes another step.
constexpr int64_t kApproachReached = 8192;  // approach targets
constexpr int64_t kPathPointReachedSquare = 49;  // path points, whole map units squared
constexpr int64_t kRunPathPointReached = 8191;
// Headings are bytes with 256 to the turn, so adding this wraps by itself: 200 + 128 becomes 72.
constexpr uint8_t kHalfTurn = 128;
constexpr int32_t kTintDim = 100;  // of 128: the dim half of a blink
constexpr uint8_t kBlinkBit = 0x4;
constexpr uint8_t kInstrumentAnimation = 15;
constexpr uint8_t kInstrumentEndAnimation = 49;
constexpr uint8_t kReloadIdleAnimation = 2;
constexpr uint16_t kStreamedPackageMask = 0x3FF;  // of bound_animation_flags
constexpr uint8_t kIdleNeedsSignal = 31;          // an idle animation shown only after a battle signal
constexpr uint16_t kHiddenCollisionExtent = 16;
constexpr FieldScreenBounds kHiddenBounds = {-8, -15, 8, 0};
constexpr int16_t kFootprintHeightBias = 16;
// The visible area, map units × 256 against the camera's offsets.
constexpr int32_t kScreenLeft = 2560;
// With the camera offsets at 0 the area runs from 10 to 310 map units in x and from 10 to 438 in
// z.
constexpr int32_t kScreenRight = 79360;
constexpr int32_t kScreenNear = 2560;
constexpr int32_t kScreenFar = 112128;

// Commands that a refused step ends.
constexpr int16_t kBlockableCommands[] = {FIELD_ACTOR_COMMAND_WALK_TO_TARGET, FIELD_ACTOR_COMMAND_WALK_FROM_TARGET,
                                          FIELD_ACTOR_COMMAND_RUN_TO_TARGET, FIELD_ACTOR_COMMAND_WALK_PATH,
                                          FIELD_ACTOR_COMMAND_RUN_PATH};

template <typename List>
bool listed(const List &list, int16_t command) {
    return std::ranges::find(list, command) != std::end(list);
}

// What a command step works on: the actor and what its object index reaches.
struct Actor {
    // These refer to the global records themselves, so whatever a step writes takes effect at once
    // for the rest of the frame.
    FieldActor &actor;
    FieldObjectState &object;
    FieldObjectPart &part;
    int32_t index;  // the object index
};

struct Step {
    int32_t dx;
    int32_t dz;
};

// The unit step of a heading: ±256 at most, heading 0 toward +x and 64 toward -z.
Step unit_step(uint8_t direction) {
    // A heading has 256 parts and the library's angle 4096, hence the factor 16. The sine comes
    // back with 4096 as one, and the shift brings it to 256, one map unit. Heading 64 gives angle
    // 1024, sine 4096 and so dz -256.
    const int32_t angle = direction * 16;
    return {rcos(angle) >> 4, (-rsin(angle)) >> 4};
}

void turn_toward(FieldActor &actor, int32_t tx, int32_t tz) {
    // The z difference is taken the other way round because heading 64 points toward -z. A target
    // straight toward +z gives -1024, then -64, which the cast to a byte wraps to heading 192.
    actor.direction = static_cast<uint8_t>(ratan2(actor.z - tz, tx - actor.x) / 16);
}

// The sum of the two axis distances, not the straight line: 3 map units in x and 4 in z count as
// 7. The 64-bit widening keeps the difference of two far-apart 32-bit positions from overflowing.
int64_t distance_to(const FieldActor &actor, int32_t tx, int32_t tz) {
    return std::abs(int64_t{tx} - actor.x) + std::abs(int64_t{tz} - actor.z);
}

// Sends a displacement of zero through the movement resolver, so that an actor which does not walk
// this frame still passes through it.
void resolve_zero_move(FieldActor &actor) {
    Vec3i none = {0, 0, 0};
    field_resolve_actor_movement(&actor, &none, 0);
}

void step_along_heading(FieldActor &actor) {
    const Step s = unit_step(actor.direction);
    field_move_actor_step(&actor, s.dx, 0, s.dz);
}

bool owns_binding(int32_t object_index) {
    const FieldActorBinding &binding = field_actor_binding(object_index);
    // Both tests are needed: a binding in use may belong to another object, and the owner field
    // counts only while the binding is not free.
    return binding.state != FieldActorBinding::kFree && binding.owner == object_index;
}

// A slot index from a binding may come from the field image: one past the slots is no slot.
const FieldActorSlot *slot_at(int32_t index) {
    return index >= 0 && index < kFieldActorSlots ? &g_field_actor_slots[index] : nullptr;
}

bool slot_active(int32_t index) {
    const FieldActorSlot *slot = slot_at(index);
    return slot != nullptr && slot->active != 0;
}

uint16_t bound_animation_flags(const FieldActor &actor) {
    // A resource index past the entries yields no flags, which the defeat steps then mask to
    // package 0.
    return actor.resource_index < kFieldResourceEntries ? g_field_resource_entries[actor.resource_index].bound_animation_flags
                                                        : 0;
}

// Plays the actor's current animation from its first frame. Callers that change the animation must
// store the new one before this call, as the turn and instrument steps do.
void restart_in_place(Actor &a) {
    a.actor.animation_state = 1;
    a.actor.animation_frame = 0;
    a.actor.animation_active = 1;
    field_restart_actor_animation(&a.actor);
}

void count_command_timer(Actor &a) {
    // The callers move first and count afterwards, so a timer of 3 gives three moves, the last in
    // the frame that ends the command. A timer already at 0 ends it after one move, and testing
    // that first keeps the decrement from wrapping.
    if (a.object.command_timer == 0 || --a.object.command_timer == 0) {
        a.actor.command = FIELD_ACTOR_COMMAND_NONE;
    }
}

// A countdown of `command_param` by one a frame; true once it stands at 0.
bool count_param_down(FieldActor &actor) {
    // A value of 3 gives true on the third call. At 0 it stays there and every later call is true
    // again, so the caller has to end or change the command itself.
    if (actor.command_param != 0) {
        --actor.command_param;
    }
    return actor.command_param == 0;
}

void end_command(FieldActor &actor) { actor.command = FIELD_ACTOR_COMMAND_NONE; }

void remove_actor(Actor &a) {
    field_stop_actor_animations_for_object(&a.actor, 0);
    a.actor.presence = FieldActor::kAbsent;
}

// ---------------------------------------------------------------------------------------------------
// The command steps.

void step_in_place(Actor &a) { field_move_actor_step(&a.actor, 0, 0, 0); }
void hit(Actor &a) { field_update_hit_reaction(&a.actor); }
void action(Actor &a) { field_update_action_command(&a.actor); }
void recover(Actor &a) { field_update_recover_command(&a.actor); }
void instrument(Actor &a) { field_update_instrument_command(&a.actor); }
void walk(Actor &a) { step_along_heading(a.actor); }
void rise(Actor &a) { field_move_actor_step(&a.actor, 0, -256, 0); }
void sink(Actor &a) { field_move_actor_step(&a.actor, 0, 256, 0); }

void walk_to_target(Actor &a) {
    // Tested before the turn, so an arriving actor keeps the heading it came with rather than
    // taking one from a distance near zero. The command can also end inside the step, when the
    // animation is over or the move is refused.
    if (distance_to(a.actor, a.object.target_x, a.object.target_z) <= kTargetReached) {
        end_command(a.actor);
        return;
    }
    turn_toward(a.actor, a.object.target_x, a.object.target_z);
    step_along_heading(a.actor);
}

// There is no distance at which this ends. It runs until the step ends it, with the animation or
// on a refused move, or until something else replaces the command.
void walk_from_target(Actor &a) {
    turn_toward(a.actor, a.object.target_x, a.object.target_z);
    a.actor.direction = static_cast<uint8_t>(a.actor.direction + kHalfTurn);
    step_along_heading(a.actor);
}

void sequence_step(Actor &a) {
    const Step s = unit_step(a.actor.direction);
    field_apply_sequence_displacement(&a.actor, s.dx, 0, s.dz);
}

void knocked_down(Actor &a) { field_update_get_up_countdown(&a.actor); }

void jump(Actor &a) {
    const Step s = unit_step(a.actor.direction);
    field_update_actor_jump(&a.actor, s.dx, 0, s.dz);
}

void defeated(Actor &a) { field_update_defeated(&a.actor); }
void technique(Actor &a) { field_update_technique_command(&a.actor, a.object.sequence); }

// While the object's own binding is in use its bound animation starts; otherwise the resource entry's
// streamed package is requested for it.
void defeat_bound_with(Actor &a, int32_t (*start)(FieldActor *)) {
    // A successful start replaces the command, with KNOCKED_DOWN or DEFEAT_END depending on the
    // function passed. If it does not start, the command stays and the same step tries again next
    // frame.
    if (owns_binding(a.index)) {
        start(&a.actor);
    } else {
        field_start_streamed_animation(a.index, bound_animation_flags(a.actor) & kStreamedPackageMask);
    }
}
void defeat_bound(Actor &a) { defeat_bound_with(a, field_start_defeat_bound_animation); }
void defeat_wait(Actor &a) { defeat_bound_with(a, field_start_defeat_wait_animation); }
void defeat_end(Actor &a) { field_update_defeat_end(&a.actor); }

void sequence_wait(Actor &a) {
    // While the count runs nothing else happens; at 0 the animation restart, the end of the
    // command and the clearing of the object's command history all fall in the same frame.
    if (count_param_down(a.actor)) {
        field_restart_sequence_animation(&a.actor);
        end_command(a.actor);
        field_command_history_clear(a.index);
    }
}

void air_follow_up(Actor &a) { field_update_actor_action(&a.actor, 0); }
void second_jump(Actor &a) { field_update_actor_action(&a.actor, 1); }
void idle_after_animation(Actor &a) { field_idle_actor_after_animation(&a.actor); }
void idle_after_reload(Actor &a) { field_idle_actor_after_reload(&a.actor); }
void timed_lift(Actor &a) { field_update_actor_lift(&a.actor, 1); }
void descend_to_ground(Actor &a) { field_update_actor_lift(&a.actor, 0); }

// Moves by sliding the position directly, so neither collision nor the walking animation takes
// part, and the speed is `command_param` map units a frame.
void approach_target(Actor &a) {
    if (distance_to(a.actor, a.object.target_x, a.object.target_z) < kApproachReached) {
        end_command(a.actor);
        return;
    }
    turn_toward(a.actor, a.object.target_x, a.object.target_z);
    const Step s = unit_step(a.actor.direction);
    field_slide_actor(&a.actor, s.dx, s.dz);
}

void action_end(Actor &a) {
    if (a.actor.animation_state != 0) {
        return;
    }
    end_command(a.actor);
    a.actor.animation_state = 1;
    a.actor.animation_active = 1;
    // Keeping only the mirrored bit selects animation 0 while the actor goes on facing the same
    // side.
    a.actor.animation &= FieldActor::kMirroredBit;
    field_restart_actor_animation(&a.actor);
}

void timed_walk(Actor &a) {
    const Step s = unit_step(a.actor.direction);
    field_update_timed_walk(&a.actor, s.dx, s.dz);
    count_command_timer(a);
}

void wait_animation(Actor &a) {
    resolve_zero_move(a.actor);
    if (a.actor.animation_state == 0) {
        end_command(a.actor);
    }
}

// A run step; a step that ended the command also ends the run.
void run_step(FieldActor &actor) {
    step_along_heading(actor);
    // The step ends a command when the animation is over, or on a refused move for the commands
    // listed as blockable. Without this check the running flag would outlive the command.
    if (actor.command == FIELD_ACTOR_COMMAND_NONE) {
        actor.running = 0;
    }
}

void run_to_target(Actor &a) {
    if (distance_to(a.actor, a.object.target_x, a.object.target_z) <= kTargetReached) {
        a.actor.running = 0;
        end_command(a.actor);
        return;
    }
    a.actor.running = 1;
    turn_toward(a.actor, a.object.target_x, a.object.target_z);
    run_step(a.actor);
}

void run(Actor &a) { run_step(a.actor); }

// The countdown stands first in the test, so it goes on while the object is hidden; only the
// collapse is put off.
void defeat_delay(Actor &a) {
    // An object its animation hides waits here at 0 until it shows again.
    if (count_param_down(a.actor) && !a.object.contact.animation_hidden()) {
        field_collapse_defeated_actor(&a.actor);
    }
}

void follow_leader(Actor &a) { field_follow_leader(&a.actor); }

// Walks the object's path toward point `path_index`; on the point, the actor takes its place and goes on
// to the next one, the last one ending the command.
void walk_path(Actor &a) {
    FieldActor &actor = a.actor;
    // Kept as a copy because the steps below may set the actor's command to none, while the last
    // test still has to know which command this was.
    const int16_t command = actor.command;
    // The search writes at most 16 points, the record holds 18; a longer count reads no further.
    const uint16_t points = std::min<uint16_t>(a.object.path_length, FieldObjectState::kPathPoints);
    // Also covers an empty path: length 0 ends the command at once, before any point is read.
    if (a.object.path_index >= points) {
        actor.running = 0;
        end_command(actor);
        return;
    }
    const FieldPathPoint &point = a.object.path[a.object.path_index];
    // Whole map units, rounded toward zero, so a remainder under one unit counts as nothing. A
    // walker 7 units off on one axis has reached the point (49), one 5 off on both has not (50).
    const int64_t dx = (int64_t{point.x} - actor.x) / 256;
    const int64_t dz = (int64_t{point.z} - actor.z) / 256;
    const bool running = command == FIELD_ACTOR_COMMAND_RUN_PATH;
    // A runner is measured by the sum of the axis distances in fine units, so it takes a point
    // from just under 32 map units away, where a walker must come within about 7.
    const bool far = running ? std::abs(int64_t{point.x} - actor.x) + std::abs(int64_t{point.z} - actor.z) > kRunPathPointReached
                             : dx * dx + dz * dz > kPathPointReachedSquare;
    if (far) {
        if (running) {
            actor.running = 1;
        }
        turn_toward(actor, point.x, point.z);
        if (running) {
            run_step(actor);
        } else {
            step_along_heading(actor);
        }
    } else {
        // The actor jumps onto the exact point without the movement resolver and takes no step
        // this frame; the walk to the next point begins on the next one.
        actor.x = point.x;
        actor.z = point.z;
        // With 3 points, reaching index 2 ends the command and index 1 moves on to 2. The index is
        // left on the last point.
        if (a.object.path_index + 1 >= points) {
            end_command(actor);
            if (running) {
                actor.running = 0;
            }
        } else {
            ++a.object.path_index;
        }
    }
    // This command ends as soon as the actor stands within the visible area, however many points
    // remain. The test comes after the move, so it sees this frame's position.
    if (command == FIELD_ACTOR_COMMAND_LEAVE_PATH && field_actor_on_screen(actor)) {
        end_command(actor);
    }
}

// Steps through the turn table from `command_param`; an actor with actions only flips its facing. The table
// ends at an entry of 255, and at its own end when it holds none.
void turn(Actor &a) {
    FieldActor &actor = a.actor;
    // The flip takes a single frame, whereas the table below shows one animation a frame and keeps
    // its place in `command_param` between calls.
    if (field_actor_has_actions(actor)) {
        end_command(actor);
        actor.command_param = 0;
        actor.animation ^= FieldActor::kMirroredBit;
    } else {
        const uint32_t at = actor.command_param;
        if (at >= kFieldTurnAnimations) {
            end_command(actor);
            actor.command_param = 0;
            return;
        }
        actor.animation = g_field_actor_turn_animations[at];
        actor.command_param = static_cast<uint8_t>(at + 1);
        // Looks one entry ahead, so the command ends in the same frame that shows the last
        // animation. If entry 2 is the end mark, the call with index 1 shows entry 1 and finishes.
        // The bound is tested first so that the read stays within the table.
        if (at + 1 >= kFieldTurnAnimations || g_field_actor_turn_animations[at + 1] == kFieldTurnEnd) {
            end_command(actor);
            actor.command_param = 0;
        }
    }
    // Reached by both branches, also when the command has just ended, so the last facing is still
    // started.
    restart_in_place(a);
}

void stop(Actor &a) { end_command(a.actor); }

void timed_slide(Actor &a) {
    const Step s = unit_step(a.actor.direction);
    field_update_timed_slide(&a.actor, s.dx, s.dz);
    count_command_timer(a);
}

// The count begins only once the current animation is over, so the wait lasts for the animation
// plus `command_param`.
void wait(Actor &a) {
    if (a.actor.animation_state != 0) {
        return;
    }
    if (count_param_down(a.actor)) {
        end_command(a.actor);
    }
}

bool no_tracks_left(const Actor &a) { return field_object_has_active_actor_tracks(a.index) == 0; }

// Follows actor `command_param` until the removal countdown has run out and the object's tracks have
// ended. The followed index comes from the field image or a script: past the 13 actors it is no actor.
void attached(Actor &a) {
    FieldActor &actor = a.actor;
    if (actor.removal_delay != 0) {
        --actor.removal_delay;
    }
    // Both conditions must hold, so tracks that outlast the countdown keep the actor present, with
    // the delay resting at 0.
    if (actor.removal_delay == 0 && no_tracks_left(a)) {
        remove_actor(a);
        return;
    }
    if (actor.command_param >= kFieldActors || g_field_actors[actor.command_param].presence == FieldActor::kAbsent) {
        remove_actor(a);
        return;
    }
    const FieldActor &followed = g_field_actors[actor.command_param];
    // Actors are updated in index order. A followed actor with a lower index has already moved
    // this frame, while one with a higher index still gives its position from the frame before.
    actor.x = followed.x;
    actor.y = followed.y;
    actor.z = followed.z;
}

// Differs from a value without a step, which ends the command: this one leaves the actor in place,
// without even a zero move, until the command is changed from elsewhere.
void hold(Actor &) {}

// Waits as the attached step does, but does not stop the object's animations before the actor
// goes.
void retire(Actor &a) {
    if (a.actor.removal_delay != 0) {
        --a.actor.removal_delay;
    }
    if (a.actor.removal_delay == 0 && no_tracks_left(a)) {
        a.actor.presence = FieldActor::kAbsent;
    }
}

void wait_bound_actor(Actor &a) {
    // A slot number outside the slots counts as not active, so a bad binding ends the wait instead
    // of holding the actor for good.
    if (!slot_active(field_actor_binding(a.index).slot)) {
        end_command(a.actor);
    }
}

void instrument_end(Actor &a) {
    FieldActor &actor = a.actor;
    if (actor.animation_state != 0) {
        return;
    }
    // The step does its work in two passes. When animation 15 is over it starts 49 and keeps the
    // command; when 49 is over the index no longer matches, and the command ends here.
    if (actor.animation_index() != kInstrumentAnimation) {
        end_command(actor);
        return;
    }
    actor.animation = static_cast<uint8_t>((actor.animation & FieldActor::kMirroredBit) + kInstrumentEndAnimation);
    a.object.movement.clear_sequence();
    restart_in_place(a);
}

using CommandStep = void (*)(Actor &);

// The step of each command, by command - FIELD_ACTOR_COMMAND_BASE; null for the values that are no command.
constexpr CommandStep kCommandSteps[FIELD_ACTOR_COMMAND_LAST - FIELD_ACTOR_COMMAND_BASE + 1] = {
    step_in_place,         // 129 STEP
    hit,                   // 130 HIT
    nullptr,               // 131
    nullptr,               // 132
    action,                // 133 ACTION
    recover,               // 134 RECOVER
    instrument,            // 135 INSTRUMENT
    walk,                  // 136 WALK
    rise,                  // 137 RISE
    sink,                  // 138 SINK
    walk_to_target,        // 139 WALK_TO_TARGET
    walk_from_target,      // 140 WALK_FROM_TARGET
    sequence_step,         // 141 SEQUENCE_STEP
    knocked_down,          // 142 KNOCKED_DOWN
    jump,                  // 143 JUMP
    defeated,              // 144 DEFEATED
    technique,             // 145 TECHNIQUE
    defeat_bound,          // 146 DEFEAT_BOUND
    defeat_wait,           // 147 DEFEAT_WAIT
    defeat_end,            // 148 DEFEAT_END
    sequence_wait,         // 149 SEQUENCE_WAIT
    air_follow_up,         // 150 AIR_FOLLOW_UP
    nullptr,               // 151
    second_jump,           // 152 98
    idle_after_animation,  // 153 IDLE_AFTER_ANIMATION
    idle_after_reload,     // 154 IDLE_AFTER_RELOAD
    second_jump,           // 155 SECOND_JUMP
    timed_lift,            // 156 TIMED_LIFT
    descend_to_ground,     // 157 DESCEND_TO_GROUND
    nullptr,               // 158
    nullptr,               // 159
    approach_target,       // 160 APPROACH_TARGET
    nullptr,               // 161
    nullptr,               // 162
    nullptr,               // 163
    action_end,            // 164 ACTION_END
    nullptr,               // 165
    nullptr,               // 166
    timed_walk,            // 167 TIMED_WALK
    wait_animation,        // 168 WAIT_ANIMATION
    nullptr,               // 169
    nullptr,               // 170
    nullptr,               // 171
    run_to_target,         // 172 RUN_TO_TARGET
    run,                   // 173 RUN
    defeat_delay,          // 174 DEFEAT_DELAY
    follow_leader,         // 175 FOLLOW_LEADER
    walk_path,             // 176 WALK_PATH
    walk_path,             // 177 RUN_PATH
    turn,                  // 178 TURN
    stop,                  // 179 STOP
    nullptr,               // 180
    walk_path,             // 181 LEAVE_PATH
    timed_slide,           // 182 TIMED_SLIDE
    wait,                  // 183 WAIT
    attached,              // 184 ATTACHED
    nullptr,               // 185
    hold,                  // 186 HOLD
    retire,                // 187 RETIRE
    wait_bound_actor,      // 188 WAIT_BOUND_ACTOR
    instrument_end,        // 189 INSTRUMENT_END
};

CommandStep step_of(int16_t command) {
    // The range check keeps the table index valid for whatever the command field holds. Command
    // 136 becomes index 7, the walk step.
    if (command < FIELD_ACTOR_COMMAND_BASE || command > FIELD_ACTOR_COMMAND_LAST) {
        return nullptr;
    }
    return kCommandSteps[command - FIELD_ACTOR_COMMAND_BASE];
}

// ---------------------------------------------------------------------------------------------------
// The frame.

// The object holds the actor (a throw, a freeze): it only comes down to the ground.
void sink_to_ground(FieldActor &actor) {
    if (actor.y < 0) {
        // The minimum stops the fall on the ground: -5000 becomes -2952, and -1500 becomes 0
        // rather than 548.
        actor.y = std::min(actor.y + kSinkPerFrame, 0);
    }
}

bool prompt_or_dialog_up() { return g_field_return_to_title_prompt_state != 0 || g_field_dialog_screen_mode != 0; }

void record_bad_object(const FieldActor &actor, int index) {
    record_game_diagnostic(FIELD_DIAG_STATUS, FIELD_DIAG_ACTOR_OBJECT_INDEX, index, actor.object_index);
}

// Made anew for each frame's pass. Both counts follow the order of the actor array, so changing
// the loop's order would change which actor gets which pad or follower number.
struct Drivers {
    int32_t pad = -1;      // the pad of the latest pad-controlled actor: 0 for the first, 1 for all later ones
    int32_t followers = 0;  // followers handled this frame
};

void drive(FieldActor &actor, const FieldObjectState &object, Drivers &drivers) {
    const bool held = object.flags & FIELD_OBJECT_HELD;
    // Read again here, after the actor's script has stepped, so a dialog opened by that script
    // already counts.
    const bool prompt_or_dialog = prompt_or_dialog_up();
    switch (actor.control.mode()) {
    case FIELD_ACTOR_MODE_COMMAND:
        if (!prompt_or_dialog && g_field_battle_entry_state == 0 && !field_actor_is_down(actor) &&
            actor.command != FIELD_ACTOR_COMMAND_ATTACHED) {
            field_update_spawned_actor(&actor);
        }
        if (held) {
            sink_to_ground(actor);
        } else {
            // Commands go on under a prompt or a dialog; only the play-once mark is left unset
            // during that time.
            field_update_actor_command(&actor);
            if (!prompt_or_dialog) {
                actor.control.set_play_once(true);
            }
        }
        break;
    case FIELD_ACTOR_MODE_FOLLOWER:
        if (!prompt_or_dialog) {
            if (held) {
                sink_to_ground(actor);
            } else {
                field_follow_leader_route(&actor, drivers.followers);
                actor.control.set_play_once(false);
            }
        }
        // Counted outside the tests, so a held or paused follower keeps its number and those
        // behind it do not move up a place.
        ++drivers.followers;
        break;
    case FIELD_ACTOR_MODE_PAD:
        // These cases leave before the held test, so a held pad actor in the air stays at its
        // height until they are over.
        if (g_field_item_drop_menu_open != 0 || g_field_party_routes_stale != 0 || g_field_dialog_screen_mode != 0) {
            break;
        }
        if (held) {
            sink_to_ground(actor);
        } else {
            field_update_actor_input(&actor, drivers.pad);
        }
        break;
    default:
        break;
    }
    // Runs in every mode, also when the switch did nothing, so standing actors have their
    // positions recorded too.
    field_record_actor_position(&actor);
}

void update_actor(int i, Drivers &drivers) {
    FieldActor &actor = g_field_actors[i];
    FieldObjectState &object = g_field_object_states[i];
    if (actor.presence == FieldActor::kAbsent) {
        return;
    }
    // Must come before the animation and the steps, which use the object index to reach other
    // records. An actor with a bad index is reported and sits out the frame.
    if (field_actor_object_state(actor) == nullptr) {
        record_bad_object(actor, i);
        return;
    }
    // With the frame held the old `frame_data` stays, so drawing repeats the same picture and the
    // animation does not advance.
    if (object.flags & FIELD_OBJECT_FRAME_HELD) {
        actor.frame_status |= FieldActor::kFrameHeldBit;
    } else {
        actor.frame_data = field_advance_actor_animation_frame(&actor);
    }
    // Every present actor counts, in the active group or not.
    if (actor.control.mode() == FIELD_ACTOR_MODE_PAD && drivers.pad <= 0) {
        // Starts at -1: the first pad actor makes it 0, the second 1, and from there the test
        // stops it, so a third still reads 1.
        ++drivers.pad;
    }
    const uint32_t group = object.group.group();
    // Group 0 is updated whatever group is active. Any other group waits, with its animation still
    // advancing above, until it becomes the active one.
    if (group != 0 && group != static_cast<uint32_t>(g_field_active_group)) {
        return;
    }
    // Placed before the hidden and targeted test, so such objects still get their effects although
    // they run no script and no command.
    field_update_object_effects(i);
    if (object.contact.animation_hidden() || object.contact.targeted()) {
        return;
    }
    if (!prompt_or_dialog_up()) {
        field_step_actor_script(&actor);
    }
    drive(actor, object, drivers);
}

void scale_tint(FieldObjectPart &part, const FieldObjectState &object, bool dim) {
    // Scaled from the object's own tint each time, not from the part's last value, so repeated
    // dimming does not build up. A component of 200 becomes 200 * 100 / 128 = 156.
    const auto scaled = [dim](uint8_t v) { return static_cast<uint8_t>(dim ? v * kTintDim / 128 : v); };
    part.tint_red = scaled(object.tint_red);
    part.tint_green = scaled(object.tint_green);
    part.tint_blue = scaled(object.tint_blue);
}

void update_tint(int i) {
    FieldObjectState &object = g_field_object_states[i];
    FieldObjectPart &part = g_field_object_parts[i];
    FieldMovementWord &movement = object.movement;
    const FieldContactWord &contact = object.contact;
    // A timed tint blinks: four dim frames, four full ones.
    if (object.tint_timer != 0) {
        // The timer counts down: 7 to 4 are dim and 3 to 1 full, so the blink finishes on the full
        // tint.
        scale_tint(part, object, object.tint_timer & kBlinkBit);
        if (--object.tint_timer == 0) {
            movement.set_invulnerable(false);
        }
        return;
    }
    // Cleared every frame and set again below only while its condition holds, so invulnerability
    // given for a bound animation goes when that animation does.
    movement.set_invulnerable(false);
    // The part keeps the tint it had last; nothing restores it while one of these conditions
    // holds.
    if (object.current_hp.word == 0 || contact.animation_hidden() || contact.no_hit_test() || contact.targeted()) {
        return;
    }
    // Tested before the binding, so an object with a pending action is drawn in full tint and
    // stays open to hits even while it owns a bound animation.
    if (contact.action_pending()) {
        scale_tint(part, object, false);
        return;
    }
    if (owns_binding(i)) {
        // While its bound animation plays in a battle the object cannot be hit, and blinks.
        if (g_field_active_group != 0) {
            movement.set_invulnerable(true);
            // Blinks on the common frame counter, so all objects in this state go dim together,
            // unlike those with timers of their own.
            scale_tint(part, object, g_frame_counter & kBlinkBit);
        }
        return;
    }
    scale_tint(part, object, false);
}

}  // namespace

void field_update_actor_objects() {
    if (g_field_item_drop_menu_open == 0) {
        field_poll_leader_interaction();
        // The talk may have opened the menu.
        if (g_field_active_group == 0 && g_field_item_drop_menu_open == 0) {
            field_check_marker_contact(&g_field_actors[0]);
        }
    }
    // Runs before the actors, so the invulnerable marks are settled for all of them before the
    // first one acts. A tint timer started by a command this frame therefore shows from the next
    // frame.
    field_update_object_tints();
    Drivers drivers;
    for (int i = 0; i < kFieldActors; ++i) {
        update_actor(i, drivers);
    }
    // Kept after the loop so that the camera is updated once all actors have moved.
    field_camera_update();
}

void field_render_actor_objects(FieldRenderContext *render_context) {
    // Each renderer gets the next free packet position and returns the one after its own packets.
    // The result is stored back only once, after the loop, so a renderer must not advance the
    // context's own cursor: that would be overwritten.
    uint8_t *cursor = render_context->packet_cursor;
    for (int i = 0; i < kFieldActors; ++i) {
        FieldActor &actor = g_field_actors[i];
        FieldObjectState &object = g_field_object_states[i];
        // A hidden actor is not drawn but keeps a fixed collision extent and bounds, whereas an
        // absent one has its collision cleared to nothing.
        if (actor.presence == FieldActor::kHidden) {
            object.collision = {0, kHiddenCollisionExtent};
            object.bounds = kHiddenBounds;
            continue;
        }
        if (actor.presence == FieldActor::kAbsent) {
            object.collision = {0, 0};
            continue;
        }
        // A frame the tables could not give is drawn as nothing.
        const uintptr_t frame = actor.frame_data & ~FieldActor::kFrame16Bit;
        if (frame == 0) {
            continue;
        }
        // Kept so that the label covers just the packets of this actor, from here to the cursor
        // the renderer returns.
        uint8_t *start = cursor;
        const auto render = (actor.frame_data & FieldActor::kFrame16Bit) ? field_render_effect_frame16 : field_render_effect_frame8;
        cursor = render(&actor, cursor, render_context->ordering_table, reinterpret_cast<const uint8_t *>(frame), 0,
                        &g_field_object_parts[i]);
        kesh_native_draw_label(KESH_LABEL_FIELD_ACTOR, i, actor.resource_index, start, cursor);
    }
    render_context->packet_cursor = cursor;
}

void field_update_actor_command(FieldActor *actor) {
    const CommandStep step = step_of(actor->command);
    FieldObjectState *object = field_actor_object_state(*actor);
    FieldObjectPart *part = field_actor_object_part(*actor);
    // A value without a step, or a bad object index, still gets its zero move and then loses its
    // command, so it does not come back here with the same value next frame.
    if (step == nullptr || object == nullptr || part == nullptr) {
        resolve_zero_move(*actor);
        end_command(*actor);
        return;
    }
    Actor a = {*actor, *object, *part, actor->object_index};
    step(a);
}

bool field_actor_on_screen(const FieldActor &actor) {
    const SceneState &scene = field_scene_state();
    // The offsets are subtracted from the limits, so a camera_x of -25600 moves the window to
    // 28160 up to 104960. Positions exactly on a limit count as outside.
    return kScreenLeft - scene.camera_x < actor.x && actor.x < kScreenRight - scene.camera_x &&
           kScreenNear - scene.camera_z < actor.z && actor.z < kScreenFar - scene.camera_z;
}

void field_update_object_tints() {
    for (int i = 0; i < kFieldActors; ++i) {
        if (g_field_actors[i].presence != FieldActor::kAbsent) {
            update_tint(i);
        }
    }
}

void field_poll_leader_interaction() {
    // Only the low 16 bits of the buffered input are tested, and the probe needs both text windows
    // at status -1 and no active group.
    if (g_field_interaction_active == 0 && (static_cast<uint32_t>(g_field_buffered_input) & 0xFFFF & kFieldConfirmButtons) &&
        g_field_active_group == 0 && field_text_get_status(0) == -1 && field_text_get_status(1) == -1) {
        field_probe_actor_interaction(&g_field_actors[0]);
    }
}

void field_move_actor_step(FieldActor *actor, int32_t direction_x, int32_t vertical_step, int32_t direction_z) {
    // This is how the plain step, walk, rise and sink commands end: none has another end in its
    // own step, so they last as long as the animation.
    if (actor->animation_state == 0) {
        end_command(*actor);
        return;
    }
    field_update_actor_movement_animation(actor, direction_x, direction_z);
    // The sprite advance keeps the frame timer at 1 or more; a record from the image might not.
    const int32_t ticks = actor->frame_timer != 0 ? actor->frame_timer : 1;
    // Spreads the rest of the distance over the frames left. With 10 to go and the timer at 3, 2,
    // 1 the steps are 3, 3 and 4, so the last frame takes the remainder and nothing is lost to
    // rounding.
    const int32_t step = actor->speed_accumulator / ticks;
    actor->speed_accumulator = static_cast<int8_t>(actor->speed_accumulator - step);
    const FieldObjectPart *part = field_actor_object_part(*actor);
    const int32_t s = part != nullptr ? part->scale_xz : FieldObjectPart::kFullSize;
    const int32_t t = part != nullptr ? part->scale_y : FieldObjectPart::kFullSize;
    // A scale of 64 leaves the displacement unchanged and 32 halves it. The vertical part is not
    // multiplied by the step, so rising and sinking go at a fixed rate whatever the animation's
    // speed.
    Vec3i displacement = {(direction_x * step * s) >> 6, (vertical_step * t) >> 6, (direction_z * step * s) >> 6};
    // Only the listed commands give up when the resolver refuses the move; a plain walk or run
    // keeps trying against the obstacle until its animation is over.
    if (field_resolve_actor_movement(actor, &displacement, 0) == 0 && listed(kBlockableCommands, actor->command)) {
        end_command(*actor);
    }
}

void field_update_timed_slide(FieldActor *actor, int32_t x, int32_t z) {
    Vec3i displacement = {x * actor->command_param, 0, z * actor->command_param};
    // A refused move ends the slide early, without waiting for the caller's timer. With a heading
    // of 0 and a parameter of 3 a free step is 768, three map units.
    if (field_resolve_actor_movement(actor, &displacement, 0) == 0) {
        end_command(*actor);
    }
}

void field_update_actor_jump(FieldActor *actor, int32_t x, int32_t y, int32_t z) {
    if (actor->animation_state != 0) {
        Vec3i displacement = {x * actor->command_param, y * actor->command_param, z * actor->command_param};
        // The result is not looked at, so a jump against an obstacle does not end but plays on to
        // the end of its animation.
        field_resolve_actor_movement(actor, &displacement, 0);
        return;
    }
    // The jump goes on while the object's own bound animation still plays.
    const FieldActorBinding &binding = field_actor_binding(actor->object_index);
    const FieldActorSlot *slot = slot_at(binding.slot);
    if (owns_binding(actor->object_index) && slot != nullptr && slot->active != 0 && slot->track_mask != 0) {
        return;
    }
    end_command(*actor);
}

void field_update_actor_lift(FieldActor *actor, int32_t rising) {
    // Read before the decrement, so the frame that starts with 1 still moves and then ends the
    // command.
    const bool last = actor->lift_timer == 1;
    --actor->lift_timer;
    if (rising != 0) {
        actor->y -= actor->command_param * 256;
    } else {
        actor->y += actor->command_param * 256;
        // A descent may end before its timer: from -476 with a parameter of 4 it would reach 548,
        // so it is put on the ground and finished. A rise ends by the timer alone.
        if (actor->y >= 0) {
            actor->y = 0;
            end_command(*actor);
        }
    }
    if (last) {
        end_command(*actor);
    }
}

void field_slide_actor(FieldActor *actor, int32_t dx, int32_t dz) {
    actor->x += dx * actor->command_param;
    actor->z += dz * actor->command_param;
}

// The position moves first and is not taken back: collision serves here only to find the node, the
// flags and the height under the new place, and the mover's x and z are not copied back.
void field_update_timed_walk(FieldActor *actor, int32_t dx, int32_t dz) {
    actor->x += dx * actor->command_param;
    actor->z += dz * actor->command_param;
    FieldObjectState *object = field_actor_object_state(*actor);
    const FieldObjectPart *part = field_actor_object_part(*actor);
    if (object == nullptr || part == nullptr) {
        return;
    }
    // Outside the map there is nothing to look up, so the old node must not stay behind; the
    // object gets the no-node mark, no flags and height 0.
    if (!field_inside_map(actor->x, actor->z)) {
        object->collision_node = reinterpret_cast<void *>(kFieldNoCollisionNode);
        object->collision_flags = 0;
        object->movement.set_height(0);
        return;
    }
    const bool full_size = part->scale_xz == FieldObjectPart::kFullSize;
    FieldCollisionMover mover = {};
    mover.x = actor->x;
    mover.height = actor->y;
    mover.z = actor->z;
    // The search starts from the node and flags of the last frame, and its results are stored
    // below for the next one.
    mover.collision_node = object->collision_node;
    mover.flags = object->collision_flags;
    // An actor that is not at full size is tested with a footprint a quarter smaller.
    mover.footprint_width = full_size ? 12 : 9;
    mover.height_bias = kFootprintHeightBias;
    mover.mode = full_size ? 8 : 6;
    field_collision_resolve_move(&mover);
    object->collision_node = mover.collision_node;
    object->collision_flags = mover.flags;
    // The collision works in 256ths of a map unit, while the movement word holds whole units.
    object->movement.set_height(mover.resolved_height / 256);
}

void field_update_defeated(FieldActor *actor) {
    // The index is checked before it is added to the first status slot. The actor then stays until
    // its own status slot has finished.
    if (actor->object_index >= kFieldActors || slot_active(kFieldObjectStatusSlot + actor->object_index)) {
        return;
    }
    end_command(*actor);
    actor->presence = FieldActor::kAbsent;
    // Called with the actor already absent; the idle animation is tied to the object, whose record
    // remains.
    field_restart_idle_animation(actor);
}

void field_update_defeat_end(FieldActor *actor) {
    if (slot_active(field_actor_binding(actor->object_index).slot)) {
        return;
    }
    end_command(*actor);
    actor->presence = FieldActor::kAbsent;
    field_restart_idle_animation(actor);
}

namespace {

// Gives 0 when nothing could start, 1 when the object is hidden and the start is put off, and the
// new command on success.
int32_t start_bound_animation(FieldActor *actor, int16_t command) {
    const FieldObjectState *object = field_actor_object_state(*actor);
    if (object == nullptr) {
        return 0;
    }
    if (object->contact.animation_hidden()) {
        return 1;
    }
    if (field_start_bound_action_animation(actor->object_index, 0, nullptr, bound_animation_flags(*actor)) == 0) {
        return 0;
    }
    // Set only after a successful start, so a failed one leaves the old command to try again.
    actor->command = command;
    return command;
}

void start_object_animation(FieldActor *actor, int32_t animation_id) {
    // With no free slot, or when the animation cannot be set up in it, nothing plays and the
    // caller is not told.
    const int32_t slot = field_find_free_actor_slot(actor->object_index, 0);
    if (slot >= 0 && field_start_builtin_animation(actor->object_index, slot, animation_id) != 0) {
        field_start_actor_animation(slot, 0, nullptr);
    }
}

}  // namespace

int32_t field_start_defeat_bound_animation(FieldActor *actor) {
    return start_bound_animation(actor, FIELD_ACTOR_COMMAND_KNOCKED_DOWN);
}

int32_t field_start_defeat_wait_animation(FieldActor *actor) {
    // The next command waits for the binding's slot to finish and then makes the actor absent.
    return start_bound_animation(actor, FIELD_ACTOR_COMMAND_DEFEAT_END);
}

void field_restart_idle_animation(FieldActor *actor) {
    const FieldObjectState *object = field_actor_object_state(*actor);
    if (object == nullptr || object->idle_animation == FieldObjectState::kNoIdleAnimation) {
        return;
    }
    const auto &counters = object->signal.reward_counters;
    // Animation 31 is skipped while every reward counter is 0; one counter above 0 is enough to
    // play it. Other idle animations do not depend on the counters.
    if (object->idle_animation == kIdleNeedsSignal && std::ranges::all_of(counters, [](uint8_t c) { return c == 0; })) {
        return;
    }
    start_object_animation(actor, object->idle_animation);
}

void field_idle_actor_after_animation(FieldActor *actor) {
    FieldObjectState *object = field_actor_object_state(*actor);
    // The command calls this every frame, and it does nothing until the animation is over, so the
    // steps below run once, in the frame that ends the command.
    if (actor->animation_state != 0 || object == nullptr) {
        return;
    }
    end_command(*actor);
    field_update_sequence_actor_binding(actor, 1);
    object->movement.clear_sequence();
    field_restart_sequence_animation(actor);
}

void field_idle_actor_after_reload(FieldActor *actor) {
    FieldObjectState *object = field_actor_object_state(*actor);
    if (actor->animation_state != 0 || object == nullptr) {
        return;
    }
    field_finish_party_slot_reload(actor->object_index);
    end_command(*actor);
    field_update_sequence_actor_binding(actor, 1);
    object->movement.clear_sequence();
    // The old index is masked out before the addition, so the sum gives animation 2 and leaves the
    // mirrored bit as it was.
    actor->animation = static_cast<uint8_t>((actor->animation & FieldActor::kMirroredBit) + kReloadIdleAnimation);
    field_restart_sequence_animation(actor);
}

void field_play_object_animation(FieldActor *actor, int32_t animation_id) { start_object_animation(actor, animation_id); }
