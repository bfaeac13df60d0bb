// The motion-script interpreter and the services that start animations on an actor's behalf.
#include "game/src/overlays/field/actors/motion_scripts.h"

#include "game/src/main/game_diagnostic.h"
#include "game/src/overlays/field/actors/action_commands.h"
#include "game/src/overlays/field/actors/actor_services.h"
#include "game/src/overlays/field/actors/animation_slots.h"
#include "game/src/overlays/field/actors/camera.h"
#include "game/src/overlays/field/actors/ground_effects.h"
#include "game/src/overlays/field/actors/hits.h"
#include "game/src/overlays/field/actors/pad_movement.h"
#include "game/src/overlays/field/actors/party_routes.h"
#include "game/src/overlays/field/actors/party_setup.h"
#include "game/src/overlays/field/actors/resource_entries.h"
#include "game/src/overlays/field/actors/sprite_frames.h"
#include "game/src/overlays/field/runtime/field_audio.h"
#include "game/src/overlays/field/runtime/frame_commands.h"
#include "psrt/gpu_types.h"
#include "src/core/little_endian.h"
#include "src/gpu/graphics_boundary.h"

#include <algorithm>
#include <array>

namespace {

// Runs actors' byte-coded scripts one instruction per call, and starts slot animations for callers
// that name an actor by key. The interpreter finds the opcode in a 256-entry table, checks that
// the operands fit, and calls a step function whose result says whether the script offset moves
// on. A step that stores a command holds the script, because the interpreter returns at once until
// the command is back at none. Streamed animations take two stages: a request goes out first, and
// a later instruction or the pending-restart pass starts the slot once the object's binding is
// loaded. The bindings, the actor slots and the restart flags are the state shared between these
// stages.
constexpr uint8_t kCentrePan = 128;
constexpr uint16_t kNoActionParameter = 0xFFFF;
constexpr uint8_t kLastPartyMember = kFieldPartyMembers - 1;
constexpr uint8_t kLastSetSoundObject = 5;
constexpr uint8_t kComboSlot = 2;
constexpr uint8_t kComboAnimation = 31;  // + variant: the combo's swings
constexpr uint16_t kLastComboVariant = 5;
constexpr uint8_t kComboEndWait = 20;
constexpr uint8_t kFirstLimitedSlot = 4;
constexpr uint8_t kLastLimitedSlot = 7;
constexpr uint16_t kTechniqueBit = 0x8000;          // of an action slot's command
constexpr uint16_t kStreamedParameterBit = 0x8000;  // of its parameter
constexpr uint16_t kStreamedPackageMask = 0x03FF;
constexpr int32_t kTechniquePackages = 136;  // + 24 a weapon type: the techniques' streamed packages
constexpr int32_t kTechniquesPerWeapon = 24;
constexpr uint16_t kFullTechniqueGauge = 255;
constexpr int32_t kInstrumentFreeSlots = 3;  // at least; a technique needs more than 2
constexpr uint16_t kNoAnimation = 0;
constexpr uint16_t kNoAnimationEither = 0xFFFF;
constexpr uint16_t kSequenceDefinitionBit = 0x0800;  // of the first animation definition's flags
constexpr int32_t kPartMaskRequest = 0x4400;
constexpr int kRequestPartMasks = 3;
constexpr uint8_t kAttachedResourceEntry = 3;
constexpr uint8_t kAttachedAnimation = 176;
constexpr uint8_t kAttachedRemovalDelay = 3;
constexpr uint8_t kRetireRemovalDelay = 2;
// The spawn search stops at this index, so actors 0 to 2 are not handed out to spawned animations.
constexpr int kFirstSpawnedActor = 3;
// These three go into animation_state for commands whose script bytes carry no such value, where
// other instructions pass an operand.
constexpr uint16_t kTimedAnimationState = 255;
constexpr uint16_t kApproachAnimationState = 250;
constexpr uint16_t kTimedWalkAnimationState = 240;
constexpr uint8_t kFacingRight = 0;
constexpr uint8_t kFacingLeft = 128;
constexpr int kMaxTargets = FieldActorSlot::kTracks;

// Where a texture slot's page lies in video memory (1024 × 512 16-bit columns): the first two slots are
// 128 columns wide from x 896 down, the next seven 64 wide from x 704 down, the rest 64 wide in the lower
// row from x 960 down.
constexpr int32_t kVideoMemoryWidth = 1024;
constexpr int32_t kVideoMemoryHeight = 512;
constexpr int32_t kLowerRow = 256;

// The fault a motion-script diagnostic names (arg1).
enum ScriptFault : int32_t {
    kScriptPastItsEnd = 1,
    kTextureOutsideVideoMemory = 2,
};

// What an instruction's step does to the script position.
enum class Next { Advance, Stay };

// The references point at live state, so a step's writes take effect at once. Operands start at
// byte 1, and the readers do no bounds check: they rely on the interpreter having compared the
// table length with the bytes left.
struct Script {
    FieldActor &actor;
    FieldObjectState &object;
    FieldObjectPart &part;
    int32_t index;      // the object index
    const uint8_t *at;  // the instruction, all of whose bytes lie inside the script

    uint8_t opcode() const { return at[0]; }
    uint8_t u8(int n) const { return at[n]; }
    uint16_t u16(int n) const { return kesh::le::read_u16(at + n); }
    // Reinterprets the word as two's complement, so bytes FC FF read as -4.
    int16_t s16(int n) const { return static_cast<int16_t>(u16(n)); }
};

// With kNoScript the interpreter leaves at its first test. The script offset is not reset here.
void end_script(FieldActor &actor) {
    actor.script_index = FieldActor::kNoScript;
    actor.script_busy = 0;
}

// Yields the bit in its place rather than 0 or 1, so a caller can add or OR it straight onto a new
// animation number and keep the actor's side.
uint8_t mirror_of(const FieldActor &actor) { return actor.animation & FieldActor::kMirroredBit; }

void restart_sprite(FieldActor &actor) {
    actor.animation_active = 1;
    field_restart_actor_animation(&actor);
}

// Accepts a negative index, so the -1 of a failed start can be passed in and comes back as null.
FieldActorSlot *slot_at(int32_t index) {
    return index >= 0 && index < kFieldActorSlots ? &g_field_actor_slots[index] : nullptr;
}

// True for a binding that is loading or loaded, whichever object owns it.
bool binding_in_use(int32_t object_index) { return field_actor_binding(object_index).state != FieldActorBinding::kFree; }

// The slot that the object's binding reserved for the resource just requested.
void set_bound_hit_reaction(int32_t object_index, uint8_t reaction) {
    // The slot number is read from the binding, so this has to follow a successful request.
    if (FieldActorSlot *slot = slot_at(field_actor_binding(object_index).slot)) {
        slot->hit_reaction = reaction;
    }
}

// The streamed resource for the object; false when it could not be requested.
bool request_streamed(int32_t object_index, int32_t resource) {
    return field_start_streamed_animation(object_index, resource) != 0;
}

void request_binding_restart(int32_t object_index) {
    // Objects from 2 up share the last flag: object 7 gives min(7, 2) = 2, while objects 0 and 1
    // have their own.
    g_field_binding_restart_pending[std::min(object_index, kFieldBindingRestarts - 1)] = 1;
}

// Points a bound slot back at its first animation and starts it with no targets for its owner.
void start_bound_slot(FieldActorSlot &slot, int32_t slot_index, FieldObjectState &owner) {
    slot.animation = slot.animations;
    field_start_actor_animation(slot_index, 0, nullptr);
    // Callers pass an index that slot_at has accepted, so the conversion to unsigned cannot meet a
    // negative number.
    owner.contact.set_animation_actor_index(static_cast<uint32_t>(slot_index));
    slot.sequence_active = 1;
}

// ---------------------------------------------------------------------------------------------------
// Instructions that start a command.

Next start(Script &s, uint16_t plays) {
    s.actor.command = s.opcode();
    s.actor.animation_state = plays;
    restart_sprite(s.actor);
    return Next::Advance;
}

// A zero operand is raised to 1 here, unlike in command_of_same_value, which passes it through.
Next step(Script &s) { return start(s, std::max<uint16_t>(s.u8(1), 1)); }
Next command_of_same_value(Script &s) { return start(s, s.u8(1)); }

// Serves both WALK and RUN; RUN sets the running flag and WALK leaves it as it was. The stored
// opcode keeps the two commands apart.
Next walk(Script &s) {
    FieldActor &actor = s.actor;
    if (s.opcode() == FIELD_SCRIPT_OP_RUN) {
        actor.running = 1;
    }
    const uint8_t heading = s.u8(1);
    actor.direction = heading;
    // The heading byte splits a full circle into eight parts of 32, so heading 200 gives octant 6
    // and the index stays within 0 to 7.
    const int octant = heading / 32;
    // Actors with actions take a table entry as it is. For the others a mode m from the table
    // becomes animation m + 5 walking or m + 10 running.
    actor.animation = field_actor_has_actions(actor)
                          ? static_cast<uint8_t>(g_field_actor_walk_animations[octant])
                          : static_cast<uint8_t>(g_field_direction_animation_modes[octant] + 5 + 5 * (actor.running & 1));
    return start(s, s.u8(2));
}

Next sequence_step(Script &s) {
    const uint8_t mirror = mirror_of(s.actor);
    s.actor.animation = static_cast<uint8_t>(mirror + s.u8(1));
    // Direction follows the side the actor already shows: unmirrored gives 128, mirrored gives 0.
    // The script has no say in it.
    s.actor.direction = mirror == 0 ? kFacingLeft : kFacingRight;
    return start(s, s.u8(2));
}

// Shared by TIMED_LIFT and DESCEND_TO_GROUND, which differ in the command value that start stores.
Next timed_lift(Script &s) {
    s.actor.animation = static_cast<uint8_t>(mirror_of(s.actor) + s.u8(1));
    s.actor.command_param = s.u8(2);
    s.actor.lift_timer = s.u8(3);
    return start(s, kTimedAnimationState);
}

Next approach_target(Script &s) {
    s.actor.command_param = s.u8(1);
    return start(s, kApproachAnimationState);
}

Next action_end(Script &s) {
    // Objects from 2 up skip the instruction: no command is stored, so their script goes on at the
    // next call.
    if (s.index > 1) {
        return Next::Advance;
    }
    s.actor.animation = mirror_of(s.actor) | s.u8(1);
    return start(s, 1);
}

// Shared by TIMED_WALK and TIMED_SLIDE. The duration goes to the object's command timer, not to a
// field of the actor.
Next timed_walk(Script &s) {
    s.actor.direction = s.u8(1);
    s.actor.command_param = s.u8(2);
    s.object.command_timer = s.u8(3);
    s.actor.animation = s.u8(4);
    return start(s, kTimedWalkAnimationState);
}

Next wait_animation(Script &s) {
    s.actor.animation = s.u8(1);
    s.actor.animation_frame = 0;
    return start(s, s.u8(2));
}

// Takes no operands: the destination must already be in the object's target fields. WALK_PATH and
// RUN_PATH run the same search and differ in the stored command.
Next walk_path(Script &s) {
    field_search_actor_path(&s.actor, s.object.target_x, s.object.target_y, s.object.target_z);
    return start(s, kTimedAnimationState);
}

// Does not go through start, so the sprite is not restarted and the animation state stays as it
// was.
Next turn(Script &s) {
    s.actor.command = FIELD_ACTOR_COMMAND_TURN;
    s.actor.command_param = 0;
    return Next::Advance;
}

// Sets its fields by hand instead of calling start because the animation is restarted with the
// reverse call.
Next wait(Script &s) {
    FieldActor &actor = s.actor;
    actor.command = FIELD_ACTOR_COMMAND_WAIT;
    actor.animation = s.u8(1);
    actor.animation_state = s.u8(2);
    actor.command_param = s.u8(3);
    actor.animation_frame = 0;
    actor.animation_active = 1;
    field_restart_actor_animation_reverse(&actor);
    return Next::Advance;
}

// ---------------------------------------------------------------------------------------------------
// The action start.

// Clears the combo when it cannot go on; true when it ended and the actor waits.
bool combo_ends(Script &s, uint8_t slot) {
    FieldActor &actor = s.actor;
    // Another slot, an object past 1, or a combo that has not begun: the counters are reset and
    // the action goes on as a first swing.
    if (slot != kComboSlot || s.index > 1 || actor.variant == 0) {
        s.object.retry_count = 0;
        actor.variant = 0;
        return false;
    }
    const uint8_t mirror = mirror_of(actor);
    // The next swing's frames are those of the animation after this one.
    actor.animation = static_cast<uint8_t>(mirror + kComboAnimation + actor.variant);
    // The animation number set above serves this lookup. With variant 2 it is 33, so the frames
    // counted are those of 34. Variant 5 ends the combo whatever the count says.
    if (field_get_next_animation_frame_count(&actor) == 0 || actor.variant >= kLastComboVariant) {
        s.object.retry_count = 0;
        actor.variant = 0;
        s.object.flags &= ~FIELD_OBJECT_COMBO_CHAIN;
        // The bare mirror bit is animation 0 on the actor's present side.
        actor.animation = mirror;
        field_restart_actor_animation_reverse(&actor);
        // Replaces the ACTION command that start_action has just stored, so the script is held for
        // the wait instead.
        actor.command = FIELD_ACTOR_COMMAND_SEQUENCE_WAIT;
        actor.command_param = kComboEndWait;
        return true;
    }
    // Back to the base number after the lookup; the variant itself is left for the swing.
    actor.animation = static_cast<uint8_t>(mirror + kComboAnimation);
    s.object.flags |= FIELD_OBJECT_COMBO_CHAIN;
    return false;
}

// The object's flag refuses every slot, while the global limit refuses slots 4 to 7 alone.
bool refused_outright(uint8_t slot, const FieldObjectState &object) {
    return (object.flags & FIELD_OBJECT_ACTIONS_BLOCKED) ||
           (g_field_actions_limited != 0 && slot >= kFirstLimitedSlot && slot <= kLastLimitedSlot);
}

bool has_own_animation(uint16_t animation) { return animation != kNoAnimation && animation != kNoAnimationEither; }

// A plain or instrument action's streamed animation, when its parameter names one.
bool request_parameter_animation(const Script &s, const FieldActionSlot &action) {
    if ((action.parameter & kStreamedParameterBit) == 0) {
        return true;
    }
    if (!request_streamed(s.index, action.parameter & kStreamedPackageMask)) {
        return false;
    }
    // Relies on start_action having stored the slot number in object.action before the
    // preparation.
    set_bound_hit_reaction(s.index, s.object.action);
    return true;
}

bool prepare_technique(const Script &s, const FieldActionSlot &action) {
    // The party test comes first because the index later selects a player record. The gauge has to
    // be exactly full, and nothing is requested until every condition holds.
    if (s.index > kLastPartyMember || field_object_has_active_actor_tracks(s.index) != 0 ||
        g_field_scroll_ease_timer != 0 || field_count_free_actor_slots(s.index) < kInstrumentFreeSlots ||
        s.object.technique_gauge != kFullTechniqueGauge) {
        return false;
    }
    // Each weapon type has a block of 24 packages. Command 0x8005 with weapon type 2 gives 5 + 48
    // + 136 = 189.
    const int32_t package = (action.command & ~kTechniqueBit) +
                            kTechniquesPerWeapon * g_field_player_records[s.index].head.weapon_type + kTechniquePackages;
    if (!request_streamed(s.index, package)) {
        return false;
    }
    set_bound_hit_reaction(s.index, s.object.action);
    return true;
}

// Prepares action slot `action` of the actor's row; false when it is refused.
bool prepare_action(const Script &s, const FieldActionSlot &action) {
    const bool instrument = action.flags & FieldActionSlot::kInstrumentBit;
    // The instrument bit wins: an instrument action whose command also has the technique bit is
    // not treated as a technique.
    const bool technique = !instrument && (action.command & kTechniqueBit);
    if (instrument) {
        if (field_object_has_active_actor_tracks(s.index) != 0 ||
            field_count_free_actor_slots(s.index) < kInstrumentFreeSlots) {
            return false;
        }
        return request_parameter_animation(s, action);
    }
    if (technique) {
        return prepare_technique(s, action);
    }
    // A slot with neither command nor animation counts as empty and is refused.
    if (action.command == 0 && action.animation == 0) {
        return false;
    }
    return request_parameter_animation(s, action);
}

// The order matters: object.action is read during preparation, and the combo test may replace the
// command stored here. Every path returns Advance, so a refused action is passed over and not
// tried again; its command goes back to none, which lets the next instruction run.
Next start_action(Script &s, uint8_t slot) {
    FieldActor &actor = s.actor;
    FieldObjectState &object = s.object;
    object.contact.set_damage_scale(0);
    actor.command = FIELD_ACTOR_COMMAND_ACTION;
    object.action = slot;
    if (combo_ends(s, slot)) {
        return Next::Advance;
    }
    // The slot may be a raw script byte and the row comes from the actor's resource index, so both
    // are checked before they index the action table below.
    if (refused_outright(slot, object) || actor.resource_index >= kFieldResourceEntries ||
        slot >= FieldActionRow::kSlots) {
        actor.command = FIELD_ACTOR_COMMAND_NONE;
        return Next::Advance;
    }
    const FieldActionSlot &action = field_resource_action_row(actor.resource_index).slots[slot];
    if (!prepare_action(s, action)) {
        actor.command = FIELD_ACTOR_COMMAND_NONE;
        return Next::Advance;
    }
    // An instrument's animation number is kept in the action parameter and not started here.
    if (action.flags & FieldActionSlot::kInstrumentBit) {
        object.contact.set_action_pending(true);
        object.movement.set_charged(false);
        object.action_charge = 0;
        object.hud.set_show_technique_gauge(false);
        if (has_own_animation(action.animation)) {
            object.action_parameter = action.animation;
        }
    } else if ((action.command & kTechniqueBit) == 0 && has_own_animation(action.animation)) {
        const int32_t started = field_start_builtin_in_free_slot(s.index, s.index, action.animation, 0, nullptr);
        if (FieldActorSlot *own = slot_at(started)) {
            own->hit_reaction = object.action;
        }
    }
    // Reached by all three kinds of action; the low byte of the flags selects the effect.
    field_start_object_ground_effect(&actor, action.flags & 0xFF);
    return Next::Advance;
}

Next action_0(Script &s) { return start_action(s, 0); }
Next action_1(Script &s) { return start_action(s, 1); }
Next action(Script &s) { return start_action(s, s.u8(1)); }

// ---------------------------------------------------------------------------------------------------
// Hits, knock-downs and the other single effects.

Next nop(Script &) { return Next::Advance; }

Next hit(Script &s) {
    field_start_actor_hit_reaction(&s.actor, 0);
    return Next::Advance;
}

Next knock_down(Script &s) {
    field_knock_down_actor(&s.actor, 1);
    return Next::Advance;
}

Next jump(Script &s) {
    field_start_actor_jump(&s.actor, s.u8(1), s.u8(2), s.u8(3));
    return Next::Advance;
}

Next defeat(Script &s) {
    field_start_actor_defeat(&s.actor, FieldObjectState::kNoIdleAnimation);
    return Next::Advance;
}

Next clear_script_busy(Script &s) {
    s.actor.script_busy = 0;
    return Next::Advance;
}

Next set_script_busy(Script &s) {
    s.actor.script_busy = 1;
    return Next::Advance;
}

Next set_part_flag(Script &s) {
    s.part.motion_flags |= FieldObjectPart::kNoMapCollisionBit;
    return Next::Advance;
}

Next clear_part_flag(Script &s) {
    // The complement is computed as an int, so the cast brings it back to the field's 16 bits.
    s.part.motion_flags &= static_cast<uint16_t>(~FieldObjectPart::kNoMapCollisionBit);
    return Next::Advance;
}

Next play_sound(Script &s) {
    field_play_sound(s.u8(1), kCentrePan);
    return Next::Advance;
}

// Objects past 5 make no sound, but the instruction is still consumed.
Next play_object_sound(Script &s) {
    if (s.index <= kLastPartyMember) {
        field_play_weapon_sfx(s.u8(1), kCentrePan, s.index);
    } else if (s.index <= kLastSetSoundObject) {
        // Objects 3 to 5 play on channel groups 0 to 2 (the unread third argument gets the same).
        const int32_t group = s.index - kFieldPartyMembers;
        field_play_set_sfx(s.u8(1), kCentrePan, group, group);
    }
    return Next::Advance;
}

Next toggle_hidden(Script &s) {
    // Whatever value other than kHidden was there becomes kHidden, and the next toggle gives 0,
    // not that earlier value.
    s.actor.presence = s.actor.presence == FieldActor::kHidden ? 0 : FieldActor::kHidden;
    return Next::Advance;
}

// Stay leaves the offset on the END byte itself.
Next end(Script &s) {
    end_script(s.actor);
    return Next::Stay;
}

// ---------------------------------------------------------------------------------------------------
// MOVE_TEXTURE.

struct TextureBase {
    int32_t x;
    int32_t y;
};

// Slot 1 gives x 768, slot 2 gives 704, slot 8 gives 320, and slot 9 starts the lower row at 960.
// Slot 25 gives -64; the function does not limit the slot and leaves that to the rectangle test.
TextureBase texture_base(int32_t slot) {
    if (slot < 2) {
        return {896 - 128 * slot, 0};
    }
    if (slot <= 8) {
        return {832 - 64 * slot, 0};
    }
    return {1536 - 64 * slot, kLowerRow};
}

// The right and bottom edges are exclusive: a rectangle with x + w equal to 1024 still fits.
bool inside_video_memory(int32_t x, int32_t y, int32_t w, int32_t h) {
    return x >= 0 && y >= 0 && x + w <= kVideoMemoryWidth && y + h <= kVideoMemoryHeight;
}

// Texture coordinates count 4-bit texels, video memory 16-bit columns: four texels a column.
Next move_texture(Script &s) {
    const TextureBase base = texture_base(static_cast<int32_t>(s.actor.texture_slot));
    // The source x is signed and the shift rounds down, so -6 texels become -2 columns; the
    // destination x below is unsigned. With slot 3, whose base is 640, an operand of 40 gives 10 +
    // 640 = 650.
    const int32_t x = (s.s16(1) >> 2) + base.x;
    // The base row is 0 or 256 and the operand is below 256, so the OR adds the two.
    const int32_t y = s.u8(3) | base.y;
    const int32_t w = s.u8(4) / 4;
    const int32_t h = s.u8(5);
    const int32_t to_x = s.u16(6) / 4 + base.x;
    const int32_t to_y = s.u8(8) | base.y;
    // A rectangle the script places partly outside video memory would write over what lies beside it, or
    // wrap; it is copied not at all.
    if (!inside_video_memory(x, y, w, h) || !inside_video_memory(to_x, to_y, w, h)) {
        record_game_diagnostic(FIELD_DIAG_STATUS, FIELD_DIAG_MOTION_SCRIPT, s.index, kTextureOutsideVideoMemory);
        return Next::Advance;
    }
    // A width below four texels has become 0 columns by now, and an empty rectangle is not sent.
    if (w != 0 && h != 0) {
        // The test above keeps the values within 0 to 1024, so the narrowing loses nothing.
        const RECT area = {static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(w), static_cast<int16_t>(h)};
        kesh_graphics_copy_now(&area, to_x, to_y);
    }
    return Next::Advance;
}

// ---------------------------------------------------------------------------------------------------
// Streamed resources and the object's binding.

Next load_technique(Script &s) {
    if (binding_in_use(s.index)) {
        return Next::Stay;
    }
    if ((s.object.flags & FIELD_OBJECT_ACTIONS_BLOCKED) || g_field_actions_limited != 0 || !request_streamed(s.index, s.u16(1))) {
        end_script(s.actor);
        return Next::Advance;
    }
    s.object.movement.set_invulnerable(true);
    return Next::Advance;
}

// Does not wait for a free binding as the other two loads do. The restart flag lets
// field_restart_pending_bindings start the animation on arrival, so the script needs no further
// instruction for it.
Next load_bound_animation(Script &s) {
    if (g_field_actions_limited != 0 || !request_streamed(s.index, s.u16(1))) {
        end_script(s.actor);
        return Next::Advance;
    }
    request_binding_restart(s.index);
    return Next::Advance;
}

Next load_action(Script &s) {
    if (binding_in_use(s.index)) {
        return Next::Stay;
    }
    // Reset after the wait but before the request, so it is cleared even when the request fails.
    s.object.action_parameter = kNoActionParameter;
    if (g_field_actions_limited != 0 || !request_streamed(s.index, s.u16(1))) {
        end_script(s.actor);
        return Next::Advance;
    }
    const uint8_t slot = s.u8(3);
    set_bound_hit_reaction(s.index, slot);
    s.object.action = slot;
    s.object.movement.set_invulnerable(true);
    return Next::Advance;
}

// The object's own binding once its resource is ready, or why the script does not use it.
struct Bound {
    Next next = Next::Advance;
    FieldActorSlot *slot = nullptr;  // set when the binding is the object's own and ready to start
    int32_t slot_index = -1;
};

Bound ready_binding(const Script &s) {
    const FieldActorBinding &binding = field_actor_binding(s.index);
    // Ownership is tested before the loading state. Objects from 2 up share a binding, and a
    // script must not wait on a resource that another object is loading.
    if ((binding.state != FieldActorBinding::kLoading && binding.state != FieldActorBinding::kLoaded) ||
        binding.owner != s.index) {
        return {};
    }
    if (binding.state == FieldActorBinding::kLoading) {
        return {Next::Stay};
    }
    FieldActorSlot *slot = slot_at(binding.slot);
    // A slot that already has tracks is left alone, and the instruction is skipped.
    if (slot == nullptr || slot->track_mask != 0) {
        return {};
    }
    return {Next::Advance, slot, binding.slot};
}

// A sequence animation starts on as many parts as the slot's first three part masks name.
int32_t bound_action_request(const FieldActorSlot &slot) {
    const auto *first = static_cast<const FieldAnimationDef *>(slot.animations);
    if (first == nullptr || (first->flags & kSequenceDefinitionBit) == 0) {
        return 0;
    }
    int32_t parts = 0;
    for (int i = 0; i < kRequestPartMasks && slot.part_masks != nullptr; ++i) {
        parts += slot.part_masks[i] != 0 ? 1 : 0;
    }
    // The number of parts less one goes in above bit 11: one part gives 0x4400, two give 0x5400
    // and three give 0x6400. An animation without the sequence bit gets a request of 0.
    return ((parts - 1) * 4096) | kPartMaskRequest;
}

Next play_bound_action(Script &s) {
    const Bound bound = ready_binding(s);
    if (bound.slot == nullptr) {
        return bound.next;
    }
    // The wait command is stored when the start reports success; otherwise the script would be
    // held for an animation that is not running.
    if (field_start_bound_action_animation(s.index, 0, nullptr, bound_action_request(*bound.slot)) != 0) {
        s.actor.command = FIELD_ACTOR_COMMAND_WAIT_BOUND_ACTOR;
        s.object.contact.set_target_count(0);
    }
    return Next::Advance;
}

Next start_bound_animation(Script &s) {
    const Bound bound = ready_binding(s);
    if (bound.slot == nullptr) {
        return bound.next;
    }
    // Unlike play_bound_action, this starts the slot directly and then waits without testing a
    // result.
    s.object.contact.set_target_count(0);
    start_bound_slot(*bound.slot, bound.slot_index, s.object);
    s.actor.command = FIELD_ACTOR_COMMAND_WAIT_BOUND_ACTOR;
    return Next::Advance;
}

// ---------------------------------------------------------------------------------------------------
// SPAWN_ATTACHED: a hidden actor that shows an animation where the spawner stands.

int free_spawn_actor() {
    // Searches from the highest index down, so the low indexes are used last.
    for (int i = kFieldActors - 1; i >= kFirstSpawnedActor; --i) {
        if (g_field_actors[i].presence == FieldActor::kAbsent) {
            return i;
        }
    }
    return -1;
}

// With no free actor the instruction is consumed and nothing appears. The position is copied once
// here; command_param carries the spawner's index for the attached command.
Next spawn_attached(Script &s) {
    const int i = free_spawn_actor();
    if (i < 0) {
        return Next::Advance;
    }
    // Has to come first: the assignments below replace parts of the record it sets up.
    field_initialize_actor_record(i, kAttachedResourceEntry);
    FieldActor &spawned = g_field_actors[i];
    FieldObjectState &object = g_field_object_states[i];
    spawned.x = s.actor.x;
    spawned.y = s.actor.y;
    spawned.z = s.actor.z;
    spawned.presence = FieldActor::kHidden;  // only its animation slot is seen
    spawned.animation = s.u8(1);
    spawned.animation_frame = 0;
    spawned.animation_active = 1;
    spawned.command = FIELD_ACTOR_COMMAND_ATTACHED;
    spawned.command_param = static_cast<uint8_t>(s.index);
    spawned.removal_delay = kAttachedRemovalDelay;
    spawned.control.set_mode(FIELD_ACTOR_MODE_COMMAND);
    // A script index is set, but the interpreter does not step it while the attached command is in
    // place.
    spawned.script_index = 0;
    spawned.script_busy = 1;
    object.flags = 0;
    object.group.flags = 0;
    object.key = i;
    object.enabled_events = 0;
    object.contact.set_animation_hidden(false);
    object.contact.set_targeted(false);
    field_restart_actor_animation(&spawned);
    if (field_start_builtin_in_free_slot(i, i, kAttachedAnimation, 0, nullptr) < 0) {
        // Without an animation slot there is nothing to show, so the actor is given back for a
        // later search.
        spawned.presence = FieldActor::kAbsent;
    }
    return Next::Advance;
}

// ---------------------------------------------------------------------------------------------------
// The instruction table.

using ScriptStep = Next (*)(Script &);

// The length counts the opcode byte and is what the interpreter checks and advances by. It must
// cover the highest byte the step reads: move_texture reads byte 8, so its length is 9.
struct Instruction {
    uint8_t opcode;
    uint8_t length;
    ScriptStep step;
};

constexpr Instruction kInstructions[] = {
    {FIELD_SCRIPT_OP_NOP, 1, nop},
    {FIELD_SCRIPT_OP_STEP, 2, step},
    {FIELD_SCRIPT_OP_HIT, 1, hit},
    {FIELD_SCRIPT_OP_ACTION_0, 1, action_0},
    {FIELD_SCRIPT_OP_ACTION_1, 1, action_1},
    {FIELD_SCRIPT_OP_ACTION, 2, action},
    {FIELD_SCRIPT_OP_WALK, 3, walk},
    {FIELD_SCRIPT_OP_RISE, 2, command_of_same_value},
    {FIELD_SCRIPT_OP_SINK, 2, command_of_same_value},
    {FIELD_SCRIPT_OP_WALK_TO_TARGET, 2, command_of_same_value},
    {FIELD_SCRIPT_OP_WALK_FROM_TARGET, 2, command_of_same_value},
    {FIELD_SCRIPT_OP_SEQUENCE_STEP, 3, sequence_step},
    {FIELD_SCRIPT_OP_KNOCK_DOWN, 1, knock_down},
    {FIELD_SCRIPT_OP_JUMP, 4, jump},
    {FIELD_SCRIPT_OP_DEFEAT, 1, defeat},
    {FIELD_SCRIPT_OP_MOVE_TEXTURE, 9, move_texture},
    {FIELD_SCRIPT_OP_TIMED_LIFT, 4, timed_lift},
    {FIELD_SCRIPT_OP_DESCEND_TO_GROUND, 4, timed_lift},
    {FIELD_SCRIPT_OP_LOAD_TECHNIQUE, 3, load_technique},
    {FIELD_SCRIPT_OP_PLAY_BOUND_ACTION, 2, play_bound_action},
    {FIELD_SCRIPT_OP_APPROACH_TARGET, 2, approach_target},
    {FIELD_SCRIPT_OP_LOAD_BOUND_ANIMATION, 3, load_bound_animation},
    {FIELD_SCRIPT_OP_CLEAR_SCRIPT_BUSY, 1, clear_script_busy},
    {FIELD_SCRIPT_OP_SET_SCRIPT_BUSY, 1, set_script_busy},
    {FIELD_SCRIPT_OP_ACTION_END, 2, action_end},
    {FIELD_SCRIPT_OP_SET_PART_FLAG, 1, set_part_flag},
    {FIELD_SCRIPT_OP_CLEAR_PART_FLAG, 1, clear_part_flag},
    {FIELD_SCRIPT_OP_TIMED_WALK, 5, timed_walk},
    {FIELD_SCRIPT_OP_WAIT_ANIMATION, 3, wait_animation},
    {FIELD_SCRIPT_OP_LOAD_ACTION, 4, load_action},
    {FIELD_SCRIPT_OP_PLAY_SOUND, 2, play_sound},
    {FIELD_SCRIPT_OP_PLAY_OBJECT_SOUND, 2, play_object_sound},
    {FIELD_SCRIPT_OP_RUN_TO_TARGET, 2, command_of_same_value},
    {FIELD_SCRIPT_OP_RUN, 3, walk},
    {FIELD_SCRIPT_OP_WALK_PATH, 1, walk_path},
    {FIELD_SCRIPT_OP_RUN_PATH, 1, walk_path},
    {FIELD_SCRIPT_OP_TURN, 1, turn},
    {FIELD_SCRIPT_OP_TOGGLE_HIDDEN, 1, toggle_hidden},
    {FIELD_SCRIPT_OP_TIMED_SLIDE, 5, timed_walk},
    {FIELD_SCRIPT_OP_WAIT, 4, wait},
    {FIELD_SCRIPT_OP_SPAWN_ATTACHED, 2, spawn_attached},
    {FIELD_SCRIPT_OP_START_BOUND_ANIMATION, 1, start_bound_animation},
    {FIELD_SCRIPT_OP_END, 1, end},
};

// By opcode; a length of 0 is no instruction.
constexpr std::array<Instruction, 256> kByOpcode = [] {
    std::array<Instruction, 256> table{};
    for (const Instruction &i : kInstructions) {
        table[i.opcode] = i;
    }
    return table;
}();

}  // namespace

// The table has an entry for each value of a byte, so no opcode can index outside it.
int32_t field_motion_script_instruction_length(uint8_t opcode) { return kByOpcode[opcode].length; }

// The search owner and the animated object are separate because the shared spawn searches for
// object 0 while animating another. The targets are handed over once the animation has been set up
// in the slot.
int32_t field_start_builtin_in_free_slot(int32_t search_owner, int32_t object_index, int32_t animation_id,
                                         int32_t target_count, const int32_t *targets) {
    const int32_t slot = field_find_free_actor_slot(search_owner, 0);
    if (slot < 0 || field_start_builtin_animation(object_index, slot, animation_id) == 0) {
        return -1;
    }
    field_start_actor_animation(slot, target_count, targets);
    return slot;
}

// Runs at most one instruction per call. Besides the script and command tests, it needs both an
// object state and a part, since the steps take them by reference.
void field_step_actor_script(FieldActor *actor) {
    if (actor->script_index == FieldActor::kNoScript || actor->command != FIELD_ACTOR_COMMAND_NONE) {
        return;
    }
    FieldObjectState *object = field_actor_object_state(*actor);
    FieldObjectPart *part = field_actor_object_part(*actor);
    if (object == nullptr || part == nullptr) {
        return;
    }
    const FieldScriptSpan span = field_get_object_script_span(*actor);
    if (span.command == nullptr) {
        record_game_diagnostic(FIELD_DIAG_STATUS, FIELD_DIAG_MOTION_SCRIPT, actor->object_index, kScriptPastItsEnd);
        end_script(*actor);
        return;
    }
    const Instruction &instruction = kByOpcode[span.command[0]];
    // The offset does not move and nothing is recorded, so the same byte is read again at the next
    // call.
    if (instruction.length == 0) {
        return;
    }
    // An instruction whose operands would run past the script's bytes ends the script there.
    if (instruction.length > span.bytes) {
        record_game_diagnostic(FIELD_DIAG_STATUS, FIELD_DIAG_MOTION_SCRIPT, actor->object_index, kScriptPastItsEnd);
        end_script(*actor);
        return;
    }
    Script s = {*actor, *object, *part, actor->object_index, span.command};
    // The step runs before the offset moves, so a Stay repeats the instruction with the same
    // operands next time.
    if (instruction.step(s) == Next::Advance) {
        actor->script_offset = static_cast<uint16_t>(actor->script_offset + instruction.length);
    }
}

int32_t field_retire_actor(int32_t key, int32_t resource_index) {
    const FieldKeyedActor k = field_find_keyed_actor(key);
    if (!k) {
        return -1;
    }
    if (resource_index != -1) {
        // The result is ignored: the actor is retired even when no slot was free for its parting
        // animation.
        field_start_builtin_in_free_slot(k.index, k.index, resource_index, 0, nullptr);
    }
    FieldActor &actor = *k.actor;
    // This command also stops the actor's script, because the interpreter steps none while a
    // command is set.
    actor.command = FIELD_ACTOR_COMMAND_RETIRE;
    actor.removal_delay = kRetireRemovalDelay;
    actor.script_busy = 1;
    actor.script_index = 0;
    actor.control.set_mode(FIELD_ACTOR_MODE_COMMAND);
    return 0;
}

int32_t field_load_bound_animation(int32_t key, int32_t resource_id) {
    const FieldKeyedActor k = field_find_keyed_actor(key);
    if (!k) {
        return -1;
    }
    if (!request_streamed(k.index, resource_id)) {
        return 1;
    }
    // Flagged only after the request was accepted; otherwise a later resource in that binding
    // could be started in its place.
    request_binding_restart(k.index);
    k.object->action_parameter = kNoActionParameter;
    return 0;
}

int32_t field_spawn_animation_actor(int32_t key, int32_t resource_index) {
    const FieldKeyedActor k = field_find_keyed_actor(key);
    if (!k) {
        return -1;
    }
    return field_start_builtin_in_free_slot(k.index, k.index, resource_index, 0, nullptr) < 0 ? 1 : 0;
}

// The slot is searched on behalf of object 0, but the animation belongs to the actor that holds
// the key.
int32_t field_spawn_shared_animation_actor(int32_t key, int32_t resource_index) {
    const FieldKeyedActor k = field_find_keyed_actor(key);
    if (!k) {
        return -1;
    }
    return field_start_builtin_in_free_slot(0, k.index, resource_index, 0, nullptr) < 0 ? 1 : 0;
}

int32_t field_spawn_targeted_animation_actor(int32_t key, int32_t resource_index, int32_t target_count,
                                             const int32_t *target_keys) {
    const FieldKeyedActor k = field_find_keyed_actor(key);
    if (!k) {
        return -1;
    }
    // A slot holds nine targets: keys past the ninth that an object holds are left out.
    int32_t targets[kMaxTargets] = {};
    int32_t count = 0;
    // Keys that no object holds take up no place, so the targets stay packed: keys for nobody,
    // object 4 and object 6 give {4, 6} and a count of 2. A null key list gives no targets.
    for (int32_t i = 0; target_keys != nullptr && i < target_count && count < kMaxTargets; ++i) {
        const FieldKeyedActor target = field_find_keyed_actor(target_keys[i]);
        if (target) {
            targets[count++] = target.index;
        }
    }
    return field_start_builtin_in_free_slot(k.index, k.index, resource_index, count, targets) < 0 ? 1 : 0;
}

// Clears the flags alone; bindings and slots keep their state, so a resource that arrives later is
// not started by the pass below.
void field_clear_pending_binding_restarts() { std::ranges::fill(g_field_binding_restart_pending, 0); }

void field_restart_pending_bindings() {
    for (int b = 0; b < kFieldBindingRestarts; ++b) {
        const FieldActorBinding &binding = g_field_actor_bindings[b];
        // A flag whose binding is still loading stays set and is looked at again at the next call.
        if (g_field_binding_restart_pending[b] == 0 || binding.state != FieldActorBinding::kLoaded) {
            continue;
        }
        FieldActorSlot *slot = slot_at(binding.slot);
        if (slot == nullptr || binding.owner < 0 || binding.owner >= kFieldActors) {
            continue;
        }
        // The owner is taken from the binding, not from whoever set the flag, because binding 2
        // serves several objects.
        start_bound_slot(*slot, binding.slot, g_field_object_states[binding.owner]);
        // Cleared after the start, so one request starts the animation once.
        g_field_binding_restart_pending[b] = 0;
    }
}
