// Pad input, movement and action commands.
#include "game/src/overlays/field/actors/pad_movement.h"

#include "game/src/overlays/field/actors/action_commands.h"
#include "game/src/overlays/field/actors/actor_services.h"
#include "game/src/overlays/field/actors/actor_update.h"
#include "game/src/overlays/field/actors/command_history.h"
#include "game/src/overlays/field/actors/party_routes.h"
#include "game/src/overlays/field/actors/sprite_frames.h"
#include "game/src/overlays/field/records/saved_game.h"
#include "game/src/overlays/field/runtime/field_audio.h"
#include "game/src/overlays/field/runtime/field_runtime.h"
#include "game/src/overlays/field/runtime/frame_commands.h"
#include "game/src/overlays/field/scene/actor_movement.h"
#include "game/src/overlays/field/scene/collision.h"
#include "game/src/overlays/field/scene/scene_data.h"
#include "game/src/overlays/field/ui/field_menus.h"
#include "game/src/overlays/field/ui/text_windows.h"
#include "game/src/main/controllers.h"
#include "psrt/libgte.h"
#include "src/core/random.h"
#include "src/field/field_math.h"
#include "src/input/published_state.h"
#include "src/mods/switches.h"

#include <algorithm>
#include <iterator>

namespace {

// Only the ratio between x and z counts later on: the vector is normalised for the step and turned
// into an angle for the animation, so a full button press and a small stick value move the actor
// equally fast.
constexpr int32_t kFullDirection = 4096;
constexpr uint8_t kLastConnectedDevice = 253;
constexpr uint32_t kMovingBits = FieldActorControl::kMovingBit | FieldActorControl::kMovingUnusedBit;
// Armed anew on every moving frame. Once the direction ends it goes 2, 1, 0, so the standing
// animation comes on the third stopped frame and a brief gap between two directions doesn't
// interrupt the walk.
constexpr uint8_t kStopDelayFrames = 3;
constexpr uint8_t kRunButtons = 0x44;  // L1 or CIRCLE, in the raw word's high byte
constexpr int32_t kRefusedSound = 120;
constexpr int32_t kCentrePan = 128;
constexpr int kActionsNeverBlocked[] = {2, 3};
constexpr int kLastAction = 10;
constexpr int kFirstLimitedAction = 4;
constexpr uint8_t kComboHoldAnimation = 61;
constexpr uint32_t kRecoverCommand = 0x86;  // RECOVER, and AIR_FOLLOW_UP with bit 4
constexpr int32_t kStandAltRoll = 0x6001;
// Screen edges a move may not cross, in the direction of travel.
constexpr int16_t kScreenRight = 313;
constexpr int16_t kScreenLeft = 6;
constexpr int16_t kScreenTop = 9;
constexpr int16_t kScreenBottom = 223;

// The party's default action slots: {slot, command, parameter}.
struct DefaultSlot {
    int slot;
    uint16_t command;
    uint16_t parameter;
};
constexpr DefaultSlot kDefaultSlots[] = {{2, 31, 1}, {3, 37, 1}, {8, 39, 0x10}, {9, 40, 0x10}, {10, 41, 0x10}};
constexpr int kTargetlessSlots[] = {0, 1};
constexpr uint16_t kTargetlessFlags = FieldActionSlot::kTargetFilterMask;
constexpr uint16_t kTargetBitsMask = FieldActionSlot::kTargetFilterMask | FieldActionSlot::kTargetGroupMask |
                                     FieldActionSlot::kInstrumentBit;
// Slot 3, for example, gives 0x385.
constexpr int kActionCommandBase = 0x85;  // ACTION, with the slot in the high byte
constexpr int kClearedActions = 8;

// Weapon types whose actions take the blunt parameters, and the bow's.
constexpr FieldWeaponType kBluntWeapons[] = {FIELD_WEAPON_HAMMER, FIELD_WEAPON_STAFF, FIELD_WEAPON_GLOVE, FIELD_WEAPON_FLAIL};

const ControllerSample &sample_of(int32_t pad) { return kesh_input_ports()[pad == 1 ? 1 : 0].published_sample; }

bool connected(const ControllerSample &sample) { return sample.device_type <= kLastConnectedDevice; }

// Swaps the two bytes, so a raw 0x4400 becomes 0x0044. The PAD_BTN masks are tested on the swapped
// word, while the run and binding masks are tested on the raw high byte; the two must not be
// mixed.
uint32_t field_button_word(uint16_t held) { return static_cast<uint32_t>(((held & 0xFF) << 8) | (held >> 8)); }

uint8_t raw_high_byte(const ControllerSample &sample) { return static_cast<uint8_t>(sample.held_buttons >> 8); }

// Positions hold 256 units to a pixel, with the screen's centre at 160. With no view offset, x =
// 2560 lands on 170.
int16_t screen_x(int32_t x) { return static_cast<int16_t>(g_field_view_offset_x / 256 + x / 256 + 160); }
// Depth counts half as much as height, 512 units to a pixel, and a larger z lies higher on the
// screen: with no view offset, y = 0 and z = 5120 give 102.
int16_t screen_y(int32_t y, int32_t z) {
    return static_cast<int16_t>(y / 256 + g_field_view_offset_y / 256 - z / 512 - g_field_view_offset_z / 512 + 112);
}

FieldOverlapProbe probe_at(int32_t x, int32_t y, int32_t z) { return {x, y, z, screen_x(x), screen_y(y, z)}; }

// The wanted direction, x to the right and z up the screen (4096 full), and whether one was given.
struct Direction {
    int32_t x = 0;
    int32_t z = 0;
    bool given = false;
};

// A stick that is off centre wins over the buttons; at rest, or where the stick isn't read, the
// buttons decide. No dead zone is applied here, so any value other than zero in the sample counts
// as a direction.
Direction read_direction(const ControllerSample &sample) {
    Direction d;
    const bool stick = sample.device_type != CONTROLLER_DEVICE_DIGITAL && g_field_battle_entry_state == 0 &&
                       sample.device_type < CONTROLLER_DEVICE_CONFIGURING;
    if (stick) {
        d.x = sample.left_stick_x;
        d.z = -sample.left_stick_y;
    }
    if (d.x != 0 || d.z != 0) {
        d.given = true;
        return d;
    }
    // Must already hold this frame's word for the same pad, which field_update_actor_input sets
    // before it calls this.
    const uint32_t buttons = g_field_pad_buttons;
    if (buttons & PAD_BTN_RIGHT) {
        d.x = kFullDirection;
        d.given = true;
    }
    // Subtracted, not assigned, so right and left held together cancel to 0 while a direction
    // still counts as given. Down and up work the same way.
    if (buttons & PAD_BTN_LEFT) {
        d.x -= kFullDirection;
        d.given = true;
    }
    if (buttons & PAD_BTN_DOWN) {
        d.z = -kFullDirection;
        d.given = true;
    }
    if (buttons & PAD_BTN_UP) {
        d.z += kFullDirection;
        d.given = true;
    }
    return d;
}

// The place the step takes the actor to, before the other actors have their say.
Vec3i candidate_for(FieldActor &actor, FieldObjectState &object, Vec3i step) {
    const Vec3i here = {actor.x, actor.y, actor.z};
    // With collision off the step is taken as it is: no screen edge, map, height or marker is
    // looked at.
    if (g_field_collision_disabled != 0) {
        return {actor.x + step.x, actor.y, actor.z + step.z};
    }
    if (field_move_leaves_screen(&actor, &step) != 0) {
        field_set_actor_moving(actor, false);
        return here;
    }
    if (!field_inside_map(actor.x, actor.z)) {
        object.collision_node = reinterpret_cast<void *>(kFieldNoCollisionNode);
        object.collision_flags = 0;
        object.movement.set_height(0);
        return here;
    }
    // The resolver works on a copy of the actor's place. Its node and flags go back to the object
    // whatever the outcome, so they also describe the ground under an actor that stayed.
    FieldCollisionMover mover = field_actor_mover(actor, object, step.x, step.z);
    const int32_t outcome = field_collision_resolve_move(&mover);
    object.collision_node = mover.collision_node;
    object.collision_flags = mover.flags;
    if ((outcome & FIELD_COLLISION_OUTCOME_MASK) == FIELD_COLLISION_STAYED) {
        field_set_actor_moving(actor, false);
    }
    // Height takes effect here, whereas x and z wait for commit_against_others. That is why the
    // refusals below return the old x and z with the new y.
    actor.y = mover.height;
    object.movement.set_height(mover.resolved_height / 256);
    Vec3i candidate = {mover.x, actor.y, mover.z};
    // The resolver may end somewhere other than the step asked for, so the screen edge is tested
    // again with the distance really covered. The y part is 0 because the test reads the height
    // from the actor, which is already updated.
    const Vec3i moved = {candidate.x - here.x, 0, candidate.z - here.z};
    if (field_move_leaves_screen(&actor, &moved) != 0) {
        field_set_actor_moving(actor, false);
        return {here.x, actor.y, here.z};
    }
    if (g_field_active_group != 0) {
        const FieldCollisionQuery query = field_actor_footprint(actor, candidate.x, actor.y, candidate.z);
        if (field_collision_hit_markers(&query) != -1) {
            field_set_actor_moving(actor, false);
            return {here.x, actor.y, here.z};
        }
    }
    return candidate;
}

// Takes the candidate place unless another actor stands there; a talkable one is spoken to.
void commit_against_others(FieldActor &actor, FieldObjectState &object, const Vec3i &candidate) {
    const FieldOverlapProbe probe = probe_at(candidate.x, candidate.y, candidate.z);
    const uint32_t overlapping = FieldMovementWord::kOverlappingBit;
    // The bit marks an actor that already stands inside another. It then moves without being
    // blocked until a place without overlap is reached; otherwise each step out would be refused
    // and it would be stuck.
    if (object.movement.word & overlapping) {
        actor.x = candidate.x;
        actor.z = candidate.z;
        const FieldOverlapProbe self = probe_at(actor.x, actor.y, actor.z);
        if (field_find_actor_overlap(&actor, &self, 0) == 0) {
            object.movement.word &= ~overlapping;
        }
        return;
    }
    // Bit 15 is dropped before the comparison, so 0x8002 counts as 2 and lets the actor pass, just
    // as 0 does. From 3 up the other actor blocks the way.
    const int32_t other = field_find_actor_overlap(&actor, &probe, 0) & 0x7FFF;
    if (other <= 2) {
        actor.x = candidate.x;
        actor.z = candidate.z;
        return;
    }
    // The move is refused, but if the actor overlaps something even where it stands now, the bit
    // is set so that the next frame's move can lead it out.
    const FieldOverlapProbe self = probe_at(actor.x, actor.y, actor.z);
    if (field_find_actor_overlap(&actor, &self, 0) != 0) {
        object.movement.word |= overlapping;
    }
    field_set_actor_moving(actor, false);
    field_start_actor_contact_interaction(&actor, other);
}

// State 1 keeps field_update_actor_movement_animation from rolling a new stand on every stopped
// frame while animation 0 or 1 is showing.
void face_standing(FieldActor &actor, uint8_t animation) {
    field_show_actor_animation(actor, animation);
    actor.animation_state = 1;
}

}  // namespace

// Runs one frame of a pad actor. A command already under way takes the whole frame; otherwise an
// action is looked for before the movement, because a fresh command cancels the step. Returns 0 on
// each early exit, so the caller sees the actor as not moving.
int32_t field_update_actor_input(FieldActor *actor, int32_t pad_index) {
    FieldObjectState *object = field_actor_object_state(*actor);
    if (object == nullptr) {
        return 0;
    }
    const int32_t pad = pad_index == 1 ? 1 : 0;
    const ControllerSample &sample = sample_of(pad);
    g_field_pad_buttons = connected(sample) ? field_button_word(sample.held_buttons) : 0;
    // Dropping bit 4 lets 0x86 and 0x96 both match.
    const bool recovering = (static_cast<uint32_t>(actor->command) & ~0x10u) == kRecoverCommand;
    field_command_history_record(pad, recovering ? 0 : 1);
    // Done after the history call, so that call still runs with the buttons in place, while the
    // direction reading below finds none.
    if (g_field_battle_entry_state != 0) {
        g_field_pad_buttons = 0;
    }
    if (actor->command != FIELD_ACTOR_COMMAND_NONE) {
        field_update_actor_command(actor);
        return 0;
    }
    if (field_party_reload_pending() != 0) {
        return 0;
    }

    // Cleared ahead of the text check, so an actor held up by an open text doesn't keep the moving
    // bits of the frame before.
    field_set_actor_moving(*actor, false);
    if (g_field_battle_entry_state == 0 && field_actor_has_actions(*actor)) {
        actor->command = static_cast<int16_t>(field_resolve_action_command(actor, pad));
    }
    if (field_actor_text_pending() == 0 && (field_text_get_status(0) != -1 || field_text_get_status(1) != -1)) {
        return 0;
    }

    Direction d = read_direction(sample);
    if (d.given) {
        field_set_actor_moving(*actor, true);
    }
    if (object->flags & FIELD_OBJECT_REVERSED_DIRECTIONS) {
        d.x = -d.x;
        d.z = -d.z;
    }
    // Normalising to a length of 4096 keeps diagonals from being faster: (4096, 4096) becomes
    // about (2896, 2896).
    const VECTOR raw = {d.x, 0, d.z, 0};
    VECTOR unit = {};
    kesh_native_vector_normal(&raw, &unit);

    // Shares the stored speed out over the frames left on the timer. With 10 stored and a timer
    // going 4, 3, 2, 1 the steps are 2, 2, 3, 3: the remainder is carried along and nothing is
    // lost. A timer of 0 gives no step and avoids the division.
    int32_t s = 0;
    if (actor->frame_timer != 0) {
        s = actor->speed_accumulator / actor->frame_timer;
        actor->speed_accumulator = static_cast<int8_t>(actor->speed_accumulator - s);
    }
    // One unit of speed at full direction is 4096 >> 4 = 256, a pixel sideways but only half a
    // pixel in depth.
    const Vec3i step = {(s * unit.vx) >> 4, 0, (s * unit.vz) >> 4};
    const Vec3i candidate = candidate_for(*actor, *object, step);

    // With a command the candidate is dropped and the action starts from the old x and z, though
    // height and collision data were already refreshed by candidate_for.
    if (actor->command != FIELD_ACTOR_COMMAND_NONE) {
        field_prepare_actor_action(actor);
    } else {
        field_update_actor_movement_animation(actor, d.x, d.z);
        commit_against_others(*actor, *object, candidate);
    }

    field_update_actor_run_button(actor, pad);
    // Gives a command that came up during this frame its first update at once, not a frame later.
    if (actor->command != FIELD_ACTOR_COMMAND_NONE) {
        field_update_actor_command(actor);
    }
    return static_cast<int32_t>(actor->control.word & kMovingBits);
}

// Only the edge the actor is heading for is tested, so one that is already outside can still walk
// back in. The height comes from the actor; delta->y is not used.
int32_t field_move_leaves_screen(FieldActor *actor, const Vec3i *delta) {
    const int16_t sx = screen_x(actor->x + delta->x);
    const int16_t sy = screen_y(actor->y, actor->z + delta->z);
    return (delta->x > 0 && sx > kScreenRight) || (delta->x < 0 && sx < kScreenLeft) ||
                   (delta->z > 0 && sy < kScreenTop) || (delta->z < 0 && sy > kScreenBottom)
               ? 1
               : 0;
}

void field_update_actor_movement_animation(FieldActor *actor, int32_t delta_x, int32_t delta_z) {
    // ratan2 counts 4096 to a full turn, here cut to 256. Right is 0; down the screen, delta_z =
    // -4096, gives 1024 and h = 64. Adding 16 centres the octants on the headings, so h from 240
    // through 15 is octant 0, and h = 64 gives v = 80, octant 2 and a snapped direction of 64.
    const int32_t h = (ratan2(-delta_z, delta_x) / 16) & 0xFF;
    const int32_t v = (h + 16) & 0xFF;
    const int octant = v / 32;
    const auto snapped = static_cast<uint8_t>(v & 0xE0);
    const uint8_t mirror = actor->animation & FieldActor::kMirroredBit;
    const uint8_t index = actor->animation_index();
    const bool stopped = delta_x == 0 && delta_z == 0;

    // Without actions the animations come in groups of five facings: 0-4 standing, 5-9 walking,
    // 10-14 running. Stopping takes the index modulo 5 and keeps the mirror bit, so walking 7 ends
    // as standing 2.
    if (!field_actor_has_actions(*actor)) {
        if (stopped) {
            if (actor->stop_delay != 0) {
                --actor->stop_delay;
            }
            if (actor->stop_delay == 0 && index >= 5) {
                field_show_actor_animation(*actor, static_cast<uint8_t>(mirror + index % 5));
            }
            return;
        }
        const auto wanted = static_cast<uint8_t>(g_field_direction_animation_modes[octant] + 5 + 5 * (actor->running & 1));
        // Restarting puts the animation back on its first frame, so it is done only on a change;
        // otherwise a walk would never get past that frame.
        if (wanted != actor->animation) {
            actor->direction = snapped;
            field_show_actor_animation(*actor, wanted);
        }
        actor->stop_delay = kStopDelayFrames;
        actor->animation_active = 1;
        return;
    }

    if (stopped) {
        if (actor->stop_delay != 0) {
            --actor->stop_delay;
        }
        // Picks one of the stands 0 and 1, either when the delay has run out on another animation
        // or when a stand is showing that was not yet settled through face_standing.
        if ((actor->stop_delay == 0 && index >= 2) || (actor->animation_state == 0 && index <= 1)) {
            face_standing(*actor, static_cast<uint8_t>(mirror + (kesh_native_rand() >= kStandAltRoll ? 1 : 0)));
        }
        return;
    }
    if (v >= 64 && v < 96) {
        // Straight up the screen the actor keeps facing the way it faced.
        const auto wanted = static_cast<uint8_t>((g_field_actor_walk_animations[2] & FieldActor::kAnimationIndexMask) | mirror);
        // Only the index is compared, since the mirror bit was taken from the current animation
        // and can't differ.
        if ((wanted & FieldActor::kAnimationIndexMask) != index) {
            actor->direction = 64;
            field_show_actor_animation(*actor, wanted);
        }
    } else {
        // The level table serves pure sideways movement; any depth at all, however small, selects
        // from the diagonal one.
        const auto wanted = static_cast<uint8_t>(delta_z == 0 ? g_field_actor_walk_animations[octant]
                                                              : g_field_actor_diagonal_walk_animations[octant]);
        if (wanted != actor->animation) {
            actor->direction = snapped;
            field_show_actor_animation(*actor, wanted);
        }
    }
    actor->stop_delay = kStopDelayFrames;
    actor->animation_active = 1;
}

void field_update_actor_run_button(FieldActor *actor, int32_t player) {
    if (field_actor_has_actions(*actor)) {
        return;
    }
    const ControllerSample &sample = sample_of(player);
    const bool held = connected(sample) && (raw_high_byte(sample) & kRunButtons) != 0;
    // The switch turns the button's meaning round: with always-run on, holding it makes the actor
    // walk. A disconnected pad counts as not held, so the actor then runs only with the switch on.
    const bool run = held != (kesh_native_switch(KESH_SWITCH_ALWAYS_RUN) != 0);
    // The input update calls this after choosing the animation, so a change of pace shows in the
    // choice of the next frame.
    if ((actor->running != 0) != run) {
        actor->running = run ? 1 : 0;
        actor->animation_active = 0;
    }
}

// Turns the recorded input into a command word: the history gives an action number, the player's
// map gives the command. An empty or disabled entry yields 0, as no match does.
int32_t field_resolve_action_command(FieldActor *actor, int32_t player) {
    FieldObjectState *object = field_actor_object_state(*actor);
    if (object == nullptr) {
        return 0;
    }
    const int32_t action = field_command_history_match(player, actor->mirrored() ? 0 : 1, 0);
    // 255 means that no input matched. This ends the combo, unless the hold animation is showing,
    // which keeps the chain open while the player has yet to press on.
    if (action == 255 && actor->animation_index() != kComboHoldAnimation) {
        actor->variant = 0;
        object->flags &= ~FIELD_OBJECT_COMBO_CHAIN;
        object->retry_count = 0;
    }
    const bool never_blocked = std::ranges::find(kActionsNeverBlocked, action) != std::end(kActionsNeverBlocked);
    // Tested ahead of the number's range so that a blocked press is heard; without any match there
    // is no sound, or it would play on every idle frame.
    if (!never_blocked && (object->flags & FIELD_OBJECT_ACTIONS_BLOCKED)) {
        if (action != 255) {
            field_play_sound(kRefusedSound, kCentrePan);
        }
        return 0;
    }
    // Also turns away 255, so the map below is indexed with 0-10 only.
    if (action < 0 || action > kLastAction || (action >= kFirstLimitedAction && g_field_actions_limited != 0)) {
        return 0;
    }
    const FieldActionCommandMap &map = g_field_action_command_maps[player == 1 ? 1 : 0];
    const uint16_t command = map.commands[action];
    return command == 0 || map.disabled[action] != 0 ? 0 : command;
}

int32_t field_get_held_action_buttons(int32_t player, int32_t action, FieldActor *actor) {
    if (actor->object_index > 2 || actor->control.mode() != FIELD_ACTOR_MODE_PAD || player < 0 || player > 1 ||
        action < 0 || action >= kFieldBindingButtons) {
        return 0;
    }
    const ControllerSample &sample = sample_of(player);
    if (!connected(sample)) {
        return 0;
    }
    const FieldCharacterRecord &character = g_field_game_state->characters[player];
    // Several buttons may carry the same action, so their bits are gathered: positions with bits
    // 0x10 and 0x40 give 0x50, and a raw word of 0x4000 then returns 0x40.
    uint32_t mask = 0;
    for (int i = 0; i < kFieldBindingButtons; ++i) {
        if (character.button_actions[i] == g_field_action_binding_codes[action]) {
            mask |= g_field_binding_buttons[i];
        }
    }
    return static_cast<int32_t>(mask & raw_high_byte(sample));
}

// The index selects only whose disabled marks are cleared. The commands of both maps and the
// party's default slots are rewritten on every call, even for an index other than 0 or 1.
void field_reset_action_command_map(int32_t map_index) {
    if (map_index == 0 || map_index == 1) {
        FieldActionCommandMap &map = g_field_action_command_maps[map_index];
        std::fill(map.commands, map.commands + kClearedActions, 0);
        std::fill(map.disabled, map.disabled + kClearedActions, 0);
    }
    for (FieldActionCommandMap &map : g_field_action_command_maps) {
        for (int i = 0; i < FieldActionCommandMap::kActions; ++i) {
            map.commands[i] = static_cast<uint16_t>(kActionCommandBase + 0x100 * i);
        }
    }
    for (int row = 0; row < kFieldPartyMembers; ++row) {
        FieldActionSlot *slots = g_field_resource_actions[row].slots;
        auto targetless = [](FieldActionSlot &slot) {
            // Replaces the target bits and leaves bits 11-15 alone: 0x0C12 becomes 0x08FF.
            slot.flags = static_cast<uint16_t>((slot.flags & ~kTargetBitsMask) | kTargetlessFlags);
        };
        // These slots lose their targets but keep their command, animation and parameter, unlike
        // the default slots below.
        for (int slot : kTargetlessSlots) {
            targetless(slots[slot]);
        }
        for (const DefaultSlot &d : kDefaultSlots) {
            targetless(slots[d.slot]);
            slots[d.slot].command = d.command;
            slots[d.slot].animation = 0;
            slots[d.slot].parameter = d.parameter;
        }
    }
}

// Both bits go first and only one comes back, so the unused one is 0 after every call.
void field_set_actor_moving(FieldActor &actor, bool moving) {
    actor.control.word &= ~kMovingBits;
    if (moving) {
        actor.control.word |= FieldActorControl::kMovingBit;
    }
}

void field_show_actor_animation(FieldActor &actor, uint8_t animation) {
    actor.animation = animation;
    actor.animation_frame = 0;
    actor.animation_active = 1;
    field_restart_actor_animation(&actor);
}

// Both calls are needed, as each clears the disabled marks of its own map; the rest is written
// twice with the same values.
void field_reset_action_command_maps() {
    field_reset_action_command_map(0);
    field_reset_action_command_map(1);
}

void field_apply_weapon_action_params(int32_t player_index) {
    if (player_index < 0 || player_index >= kFieldPartyMembers) {
        return;
    }
    const FieldWeaponType weapon = g_field_player_records[player_index].head.weapon();
    // Weapons that are neither blunt nor a bow keep these. Entry k of the chosen table belongs to
    // entry k of the slot table, so the tables must stay in the same order.
    const uint8_t *params = g_field_weapon_action_default_params;
    if (std::ranges::find(kBluntWeapons, weapon) != std::end(kBluntWeapons)) {
        params = g_field_weapon_action_blunt_params;
    } else if (weapon == FIELD_WEAPON_BOW) {
        params = g_field_weapon_action_bow_params;
    }
    for (int k = 0; k < kFieldWeaponActionParams; ++k) {
        // A slot byte past the row's 50 slots names no slot.
        if (const uint8_t slot = g_field_weapon_action_slots[k]; slot < FieldActionRow::kSlots) {
            g_field_resource_actions[player_index].slots[slot].parameter = params[k];
        }
    }
}
