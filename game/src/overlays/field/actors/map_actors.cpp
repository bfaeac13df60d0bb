// The map actors' key lookup and the key-addressed operations of scripts, the battle rules and the menus.
#include "game/src/overlays/field/actors/map_actors.h"

#include "game/src/main/game_diagnostic.h"
#include "game/src/overlays/field/actors/hits.h"
#include "game/src/overlays/field/actors/party_routes.h"
#include "game/src/overlays/field/actors/party_setup.h"
#include "game/src/overlays/field/actors/resource_entries.h"
#include "game/src/overlays/field/actors/sprite_frames.h"
#include "game/src/overlays/field/records/saved_game.h"
#include "game/src/overlays/field/scene/scene_data.h"
#include "psrt/libgte.h"
#include "src/core/little_endian.h"
#include "src/core/unit.h"
#include "src/input/published_state.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

namespace {

// Facings are numbered 0 to 7 counter-clockwise from up. facing_of, field_actor_faces_actor and
// field_start_actor_turn share this numbering, so a change of order has to reach all three.
constexpr uint8_t kFacings = 8;           // up, up-left, left, down-left, down, down-right, right, up-right
constexpr uint8_t kFacingAnimations = 5;  // a standing, walking or running group: up .. down
constexpr uint8_t kLastFacingAnimation = 14;
constexpr int32_t kMirroredStanding = 129;
constexpr int32_t kLastMirroredFacing = 142;
// Eight facings of 6 steps make 48 entries, so the highest start, for up-right, is 7 * 6 = 42.
constexpr int32_t kTurnStepsPerFacing = 6;  // entries of the turn table for one eighth of a turn
constexpr int32_t kAllAxes = -1;            // x, y and z all -1: the reload keeps the position
constexpr int32_t kNoCount = -1;  // the saved game's count of defeated enemies is not kept

// Commands during which an actor lies down and refuses scripts.
constexpr int16_t kDownCommands[] = {FIELD_ACTOR_COMMAND_KNOCKED_DOWN, FIELD_ACTOR_COMMAND_DEFEATED,
                                     FIELD_ACTOR_COMMAND_DEFEAT_WAIT, FIELD_ACTOR_COMMAND_DEFEAT_END,
                                     FIELD_ACTOR_COMMAND_DEFEAT_DELAY};

// The standing animation toward an angle (4096 a turn, 0 = right, 1024 = up the screen): the first row
// whose bound lies above the angle. Actors with actions face only left or right.
struct FacingRow {
    int32_t below;
    uint8_t animation;
};
// Values from 129 on are the left-side animations with the mirrored bit: 131 is down-left (3)
// mirrored, so down-right. Left appears twice because the angle wraps there. The last bound is
// 2049 so that an angle of exactly 2048 still finds a row.
constexpr FacingRow kFacingByAngle[] = {{-1792, 2},  {-1280, 3},  {-768, 4}, {-256, 131}, {256, 130},
                                        {768, 129},  {1280, 0},   {1792, 1}, {2049, 2}};
constexpr int32_t kActionFacingLimit = 1024;
constexpr uint8_t kFacesLeft = 0;
constexpr uint8_t kFacesRight = FieldActor::kMirroredBit;

// The result of a key lookup. It is either wholly filled or wholly empty, so testing the actor
// pointer also vouches for the object pointer.
struct Found {
    FieldActor *actor = nullptr;
    FieldObjectState *object = nullptr;
    int index = -1;

    explicit operator bool() const { return actor != nullptr; }
};

// The first object holding the key wins, so with duplicate keys the later ones can't be reached by
// key.
int index_of_key(int32_t key) {
    for (int i = 0; i < kFieldActors; ++i) {
        if (g_field_object_states[i].key == key) {
            return i;
        }
    }
    return -1;
}

// The key's actor and the object state it reaches; nothing when no object holds the key, or when the
// actor's object index lies past the objects.
Found find(int32_t key) {
    const int i = index_of_key(key);
    if (i < 0) {
        return {};
    }
    // The key's position in the object states picks the actor, but the object comes from that
    // actor's own object_index. The two may differ, and then the object returned is not the one
    // that holds the key.
    FieldActor &actor = g_field_actors[i];
    FieldObjectState *object = field_actor_object_state(actor);
    if (object == nullptr) {
        return {};
    }
    return {&actor, object, i};
}

template <typename T>
T *no_actor() {
    // The "not found" pointer has all bits set and is not null, so a null test on it passes.
    // Callers have to compare with this value before they dereference.
    return reinterpret_cast<T *>(UINTPTR_MAX);
}

// The eight-way facing of a standing, walking or running animation; mirrored animations face right.
int32_t facing_of(uint8_t animation) {
    const int32_t f = (animation & FieldActor::kAnimationIndexMask) % kFacingAnimations;
    // The left side is drawn and the right side mirrors it: 131 has index 3 (down-left) and gives
    // 8 - 3 = 5, down-right. The outer remainder keeps a mirrored up at 0 instead of 8.
    return (animation & FieldActor::kMirroredBit) ? (kFacings - f) % kFacings : f;
}

// The angle (4096 a turn) from one actor toward another, up the screen positive.
int32_t angle_toward(const FieldActor &from, const FieldActor &to) { return ratan2(from.z - to.z, to.x - from.x); }

// Callers store the new actor.animation first. The frame and state are reset and the movement
// sequence dropped before field_restart_actor_animation is called, so that it meets the finished
// state.
void restart_standing(FieldActor &actor, FieldObjectState &object) {
    actor.animation_state = 1;
    actor.animation_frame = 0;
    actor.animation_active = 1;
    object.movement.clear_sequence();
    field_restart_actor_animation(&actor);
}

ControllerPortState &second_port() { return kesh_input_ports()[1]; }

// The group is ORed in whole: callers pass 0..15.
void set_group(FieldObjectState &object, int32_t group) {
    // The old group bits are cleared first and the other flags stay. A group above 15 would spill
    // into those other flags.
    object.group.flags = (object.group.flags & ~static_cast<int32_t>(FieldObjectGroup::kGroupMask)) | group;
}

}  // namespace

FieldObjectState *field_actor_object_state(const FieldActor &actor) {
    return actor.object_index < kFieldActors ? &g_field_object_states[actor.object_index] : nullptr;
}

FieldObjectPart *field_actor_object_part(const FieldActor &actor) {
    return actor.object_index < kFieldActors ? &g_field_object_parts[actor.object_index] : nullptr;
}

// Does nothing when the actor's object index lies past the objects.
void field_restart_actor_standing(FieldActor *actor) {
    if (FieldObjectState *object = field_actor_object_state(*actor)) {
        restart_standing(*actor, *object);
    }
}

FieldActorBinding &field_actor_binding(int object_index) {
    // Object indices past the last binding all land on that last binding, so several objects can
    // share it. This is why field_get_actor_binding_state compares the owner before it reports a
    // state.
    return g_field_actor_bindings[std::clamp(object_index, 0, kFieldActorBindings - 1)];
}

bool field_actor_is_down(const FieldActor &actor) {
    return std::ranges::find(kDownCommands, actor.command) != std::end(kDownCommands);
}

bool field_actor_has_actions(const FieldActor &actor) {
    // An actor whose resource index lies past the entries counts as having no actions, and the
    // entry table is not read for it.
    return actor.resource_index < kFieldResourceEntries && g_field_resource_entries[actor.resource_index].has_actions();
}

// Unlike find, this doesn't check the actor's object index, and an unknown key gives the all-ones
// pointer from no_actor.
FieldActor *field_lookup_actor(int32_t key) {
    const int i = index_of_key(key);
    return i < 0 ? no_actor<FieldActor>() : &g_field_actors[i];
}

FieldKeyedActor field_find_keyed_actor(int32_t key) {
    const Found found = find(key);
    return found ? FieldKeyedActor{found.actor, found.object, found.actor->object_index} : FieldKeyedActor{};
}

// Returns the object that holds the key itself, while find goes on through the actor's
// object_index.
FieldObjectState *field_find_object_state(int32_t key) {
    const int i = index_of_key(key);
    return i < 0 ? no_actor<FieldObjectState>() : &g_field_object_states[i];
}

// The position comes out in the actor's 1/256 units, whereas field_set_actor_position takes whole
// map units: setting x to 10 reads back as 2560. On failure the caller's vector is left untouched.
int32_t field_get_actor_position(int32_t key, Vec3i *position) {
    const Found found = find(key);
    if (!found) {
        return -1;
    }
    *position = {found.actor->x, found.actor->y, found.actor->z};
    return 0;
}

int32_t field_set_actor_position(int32_t key, int32_t x, int32_t y, int32_t z) {
    const Found found = find(key);
    if (!found) {
        return -1;
    }
    // Map units to the actor's 1/256 units, wrapping as the console's 32-bit products do.
    const auto scaled = [](int32_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v) << 8); };
    // The shift is done unsigned, so negative values scale properly (-3 becomes -768) and large
    // ones wrap instead of overflowing a signed integer.
    found.actor->x = scaled(x);
    found.actor->y = scaled(y);
    found.actor->z = scaled(z);
    return 0;
}

void field_set_actor_group(int32_t key, int32_t group) {
    const Found found = find(key);
    if (found) {
        set_group(*found.object, group);
    }
}

int32_t field_set_actor_control_mode(int32_t key, int32_t mode) {
    ControllerPortState &port = second_port();
    const Found found = find(key);
    if (!found) {
        return -1;
    }
    FieldActor &actor = *found.actor;
    actor.control.set_mode(static_cast<uint32_t>(mode) & FieldActorControl::kModeMask);
    // The mode is read back after masking, so the tests below judge what the actor now holds and
    // not the raw argument.
    const uint32_t stored = actor.control.mode();
    if (stored != FIELD_ACTOR_MODE_FOLLOWER && stored != FIELD_ACTOR_MODE_PAD) {
        return 0;
    }
    // Follower and pad modes take the actor away from its script; both the index and the busy mark
    // are cleared so that nothing of it carries over.
    actor.script_index = FieldActor::kNoScript;
    actor.script_busy = 0;
    if (stored == FIELD_ACTOR_MODE_FOLLOWER) {
        field_refresh_party_routes();
    }
    // The second member's pad rumbles only while that member is pad-controlled, and then as the options say.
    if (actor.object_index == 1) {
        // The saved game may not be there yet; without it there are no options to ask, and the
        // pad's actuators stay off.
        const bool vibration = stored == FIELD_ACTOR_MODE_PAD && g_field_game_state != nullptr &&
                               g_field_game_state->options.vibration();
        port.actuators_enabled = vibration ? 1 : 0;
    }
    return 0;
}

int32_t field_start_actor_script(int32_t key, int32_t script_index) {
    const Found found = find(key);
    if (!found || field_actor_is_down(*found.actor)) {
        return -1;
    }
    // The index is cut to 8 bits. The current command is dropped and the offset set to 0, so the
    // script starts at its first byte even if the same one was already running.
    found.actor->script_index = static_cast<uint8_t>(script_index);
    found.actor->command = FIELD_ACTOR_COMMAND_NONE;
    found.actor->script_offset = 0;
    return 0;
}

int32_t field_start_actor_private_script(int32_t key, const uint8_t *script) {
    const Found found = find(key);
    if (!found || field_actor_is_down(*found.actor)) {
        return -1;
    }
    FieldActor &actor = *found.actor;
    actor.script_index = FieldActor::kPrivateScript;
    // Only the pointer is kept, so the script's memory has to outlive its run.
    // field_get_object_script_span reads it back through the same object state when script_index
    // is kPrivateScript.
    found.object->script = script;
    actor.script_offset = 0;
    // A walk to the target and an idle after the animation finish first; the script runs after them.
    if (actor.command != FIELD_ACTOR_COMMAND_WALK_TO_TARGET && actor.command != FIELD_ACTOR_COMMAND_IDLE_AFTER_ANIMATION) {
        actor.command = FIELD_ACTOR_COMMAND_NONE;
    }
    return 0;
}

void field_reset_actor_at(int32_t key, int32_t resource_entry_index, int32_t group, int32_t x, int32_t y, int32_t z) {
    const Found found = find(key);
    if (!found) {
        return;
    }
    FieldActor &actor = *found.actor;
    // The golem colour lives in the control word, which the initialisation resets, so it is saved
    // here and put back right after.
    const uint32_t golem_color = actor.control.golem_color();
    field_initialize_actor_record(actor.object_index, resource_entry_index);
    actor.control.set_golem_color(golem_color);
    actor.presence = 0;
    actor.x = x * 256;
    actor.y = y * 256;
    actor.z = z * 256;
    // Group and position follow the initialisation, which would otherwise undo them; the animation
    // restart comes last.
    set_group(*found.object, group);
    field_restart_actor_animation(&actor);
}

// Loads a resource entry and rebuilds the actor on it. Mode, object index and, if asked, position
// are read before the initialisation and written back after it; the key is restored from the
// argument.
void field_reload_actor(int32_t key, int32_t resource_entry_index, int32_t resource_slot_id, int32_t package,
                        int32_t group, int32_t x, int32_t y, int32_t z, int32_t animation, int32_t has_actions) {
    const Found found = find(key);
    if (!found) {
        return;
    }
    FieldActor &actor = *found.actor;
    const uint32_t mode = actor.control.mode();
    // The AND of the three is -1 only when each of them is -1: (-1, -1, 5) gives 5 and counts as a
    // real position. A kept position is already in 1/256 units and so isn't scaled again.
    const bool keep_position = (x & y & z) == kAllAxes;
    const Vec3i position = keep_position ? Vec3i{actor.x, actor.y, actor.z} : Vec3i{x * 256, y * 256, z * 256};
    const int32_t object_index = actor.object_index;

    field_load_resource_entry(resource_slot_id, package, resource_entry_index);
    field_initialize_actor_record(object_index, resource_entry_index);
    field_initialize_actor_part(object_index, 0);
    if (resource_entry_index >= 0 && resource_entry_index < kFieldResourceEntries) {
        FieldResourceEntry &entry = g_field_resource_entries[resource_entry_index];
        // Only the kHasActionsBit of the argument counts, so a nonzero value without that bit
        // means no actions. It is written after the load so that the caller's choice stands.
        entry.flags = (entry.flags & ~FieldResourceEntry::kHasActionsBit) |
                      (static_cast<uint32_t>(has_actions) & FieldResourceEntry::kHasActionsBit);
    }
    // The initialisation cleared the key.
    found.object->key = key;
    actor.presence = 0;
    actor.x = position.x;
    actor.y = position.y;
    actor.z = position.z;
    set_group(*found.object, group);
    actor.animation = static_cast<uint8_t>(animation);
    actor.control.set_mode(mode);
    field_restart_actor_animation(&actor);
}

// Returns 1 when the target's direction is the looker's own facing or a neighbouring one, 0 when
// it isn't, and -1 when either key isn't found.
int32_t field_actor_faces_actor(int32_t key, int32_t target_key) {
    const Found looker = find(key);
    const Found target = find(target_key);
    if (!looker || !target) {
        return -1;
    }
    const int32_t f = facing_of(looker.actor->animation);
    // The direction sector, 0..8, then its eight-way facing: right 6, up 0, left 2, down 4.
    const int32_t sector = (angle_toward(*looker.actor, *target.actor) + 2048) / 512;
    // A target straight to the right has angle 0, so sector 2048 / 512 = 4 and facing 6. Straight
    // up is 1024, sector 6, and (6 + 2) % 8 = 0.
    const int32_t d = (sector + 2) % kFacings;
    // The two tests with + 8 close the circle: facing 0 against direction 7 gives 0 - 7 + 8 = 1,
    // so up and up-right count as neighbours.
    return std::abs(f - d) < 2 || std::abs(f - d + 8) < 2 || std::abs(d - f + 8) < 2 ? 1 : 0;
}

int32_t field_face_actor(int32_t key, int32_t target_key) {
    const Found source = find(key);
    const Found target = find(target_key);
    if (!source || !target) {
        return -1;
    }
    FieldActor &actor = *source.actor;
    const int32_t angle = angle_toward(actor, *target.actor);
    if (field_actor_has_actions(actor)) {
        // Straight up (1024) and straight down (-1024) are within the limit and therefore face
        // right.
        actor.animation = angle > kActionFacingLimit || angle < -kActionFacingLimit ? kFacesLeft : kFacesRight;
    } else {
        // ratan2 gives at most 2048 and the last bound is 2049, so a row is always found and the
        // result can be dereferenced. An angle of 300 passes 256, stops at 768 and gives 129,
        // up-right.
        actor.animation = std::ranges::find_if(kFacingByAngle, [&](const FacingRow &row) { return angle < row.below; })
                              ->animation;
    }
    restart_standing(actor, *source.object);
    return 0;
}

int32_t field_set_actor_animation(int32_t key, uint8_t animation) {
    const Found found = find(key);
    if (!found) {
        return -1;
    }
    found.actor->animation = animation;
    restart_standing(*found.actor, *found.object);
    return 0;
}

int32_t field_get_actor_animation(int32_t key) {
    const Found found = find(key);
    return found ? found.actor->animation_index() : -1;
}

// For actors without actions the result is an angle of 256 a turn, with 0 right and 64 up.
// Animations outside the facing groups report 64.
int32_t field_get_actor_facing(int32_t key) {
    const Found found = find(key);
    if (!found) {
        return -1;
    }
    const uint8_t animation = found.actor->animation;
    if (field_actor_has_actions(*found.actor)) {
        // This is a different scale: 0 means left and the mirrored bit means right, so callers
        // need to know which kind of actor they asked about.
        return animation & FieldActor::kMirroredBit;
    }
    const int32_t f = (animation & FieldActor::kAnimationIndexMask) % kFacingAnimations;
    if (animation <= kLastFacingAnimation) {
        return 64 + 32 * f;
    }
    if (animation >= kMirroredStanding && animation <= kLastMirroredFacing) {
        // Mirrored facings run clockwise from up: 130 has f = 2 and gives 0, right; 131 gives 64 -
        // 96 = -32, which the mask wraps to 224, down-right.
        return (64 - 32 * f) & 0xFF;
    }
    return 64;
}

int32_t field_start_actor_turn(int32_t key) {
    const Found found = find(key);
    if (!found) {
        return -1;
    }
    FieldActor &actor = *found.actor;
    const uint8_t animation = actor.animation;
    const bool facing = animation <= kLastFacingAnimation ||
                        (animation >= kMirroredStanding && animation <= kLastMirroredFacing);
    actor.command = FIELD_ACTOR_COMMAND_TURN;
    // The turn starts at the table entry of the present facing: 131 is facing 5, so entry 30. An
    // animation without a facing starts at entry 0, as up does.
    actor.command_param = static_cast<uint8_t>(facing ? kTurnStepsPerFacing * facing_of(animation) : 0);
    return 0;
}

int32_t field_toggle_actor_hidden(int32_t key) {
    const Found found = find(key);
    if (!found) {
        return -1;
    }
    // Showing the actor again sets presence to 0, so any other value it had before it was hidden
    // is lost.
    found.actor->presence = found.actor->presence == FieldActor::kHidden ? 0 : FieldActor::kHidden;
    return 0;
}

// An unknown key gives -1, which is nonzero, so callers should compare with 1 and not just test
// for truth.
int32_t field_is_actor_motion_idle(int32_t key) {
    const Found found = find(key);
    if (!found) {
        return -1;
    }
    const FieldActor &actor = *found.actor;
    if (actor.control.mode() >= FIELD_ACTOR_MODE_COMMAND) {
        // From FIELD_ACTOR_MODE_COMMAND on, only the command decides, and a STEP still counts as
        // idle. In the lower modes a STEP is busy, and the moving bits have to be clear as well.
        return actor.command == FIELD_ACTOR_COMMAND_NONE || actor.command == FIELD_ACTOR_COMMAND_STEP ? 1 : 0;
    }
    return actor.command == FIELD_ACTOR_COMMAND_NONE && !actor.control.moving() && !actor.control.moving_unused() ? 1 : 0;
}

// The order of the tests matters: the owner is checked before loading or playing, so that an
// object sharing a binding isn't told of another object's progress.
int32_t field_get_actor_binding_state(int32_t key) {
    const Found found = find(key);
    if (!found) {
        return -1;
    }
    const FieldActorBinding &binding = field_actor_binding(found.actor->object_index);
    if (binding.state == FieldActorBinding::kFree) {
        return FIELD_BINDING_QUERY_NONE;
    }
    if (binding.owner != found.actor->object_index) {
        return FIELD_BINDING_QUERY_OTHER_OWNER;
    }
    if (binding.state == FieldActorBinding::kLoading) {
        return FIELD_BINDING_QUERY_LOADING;
    }
    if (binding.slot >= 0 && binding.slot < kFieldActorSlots) {
        const FieldActorSlot &slot = g_field_actor_slots[binding.slot];
        // Tracks that are waiting to start count as playing too. A slot number out of range skips
        // this test and the binding reports ready.
        if (slot.track_mask != 0 || slot.pending_track_mask != 0) {
            return FIELD_BINDING_QUERY_PLAYING;
        }
    }
    return FIELD_BINDING_QUERY_READY;
}

// Gives the raw state without the owner check, so on a shared binding it may describe another
// object's load.
int32_t field_read_actor_binding_state(int32_t key) {
    const Found found = find(key);
    return found ? field_actor_binding(found.actor->object_index).state : -1;
}

int32_t field_knock_down_actor_by_key(int32_t key) {
    const Found found = find(key);
    if (!found) {
        return -1;
    }
    field_knock_down_actor(found.actor, 1);
    return 0;
}

int32_t field_start_actor_defeat_by_key(int32_t key, int32_t value) {
    const Found found = find(key);
    if (!found) {
        return -1;
    }
    // Only objects past the party members count as enemies. A count of -1 must not be raised,
    // since it would turn into 0 and look like a kept count. Each call counts, even for an actor
    // already defeated.
    if (found.actor->object_index >= kFieldPartyMembers && g_field_game_state != nullptr &&
        g_field_game_state->enemies_defeated != kNoCount) {
        ++g_field_game_state->enemies_defeated;
    }
    field_start_actor_defeat(found.actor, value);
    return 0;
}

int32_t field_start_actor_jump_by_key(int32_t key, int32_t heading, int32_t animation, int32_t wait) {
    const Found found = find(key);
    if (!found) {
        return -1;
    }
    // The heading is passed on as the jump's direction and the wait as its command parameter.
    field_start_actor_jump(found.actor, heading, animation, wait);
    return 0;
}

namespace {

// Script n of a block that starts with a table of u16 offsets from the block; null when the table entry
// lies outside the bytes the field image holds after the block.
const uint8_t *script_in_block(const uint8_t *block, int32_t index) {
    if (block == nullptr || index < 0) {
        return nullptr;
    }
    const size_t held = kesh_unit_host_bytes_left(block);
    const size_t at = 2 * static_cast<size_t>(index);
    // Both bytes of the entry have to be held: index 3 reads bytes 6 and 7, so at least 8 bytes
    // are needed.
    if (at + 2 > held) {
        return nullptr;
    }
    return block + kesh::le::read_u16(block + at);
}

}  // namespace

const uint8_t *field_get_event_script(int32_t index) {
    const uint8_t *block = g_field_event_scripts;
    const uint8_t *script = nullptr;
    // The table holds as many entries as its first offset counts 16-bit words.
    if (block != nullptr && kesh_unit_host_bytes_left(block) >= 2 && index < kesh::le::read_u16(block) / 2) {
        script = script_in_block(block, index);
    }
    if (script == nullptr) {
        // A missing block and a bad index are reported alike, and the caller gets null.
        record_game_diagnostic(FIELD_DIAG_STATUS, FIELD_DIAG_EVENT_SCRIPT_INDEX, index, 0);
    }
    return script;
}

// Caps how far table_script reads into the actor-script block; 0 means that no size is known and
// sets no cap.
size_t g_field_actor_scripts_bytes = 0;

namespace {

// The bytes from `script` on that the memory holding it keeps, at most `limit` when that is not 0. A block
// that no loaded image holds has the size its loader kept, or none.
size_t held_from(const uint8_t *script, size_t limit) {
    // With 4096 bytes held and a limit of 1000 the answer is 1000. When the image knows nothing of
    // the address the limit stands alone, and if that is 0 too, no byte may be read.
    const size_t held = kesh_unit_host_bytes_left(script);
    if (held == 0) {
        return limit;
    }
    return limit != 0 ? std::min(held, limit) : held;
}

// Script n of the actor-script block, with the bytes of the block from its start on.
FieldScriptSpan table_script(int32_t index) {
    const uint8_t *block = g_field_actor_scripts;
    if (block == nullptr || index < 0) {
        return {};
    }
    const size_t held = held_from(block, g_field_actor_scripts_bytes);
    const size_t at = 2 * static_cast<size_t>(index);
    if (held < 2 || index >= kesh::le::read_u16(block) / 2 || at + 2 > held) {
        return {};
    }
    const size_t start = kesh::le::read_u16(block + at);
    // The span runs to the end of the block, not to the end of the script, so it guards against
    // leaving the block but not against running into the next script.
    return start < held ? FieldScriptSpan{block + start, held - start} : FieldScriptSpan{};
}

}  // namespace

FieldScriptSpan field_get_object_script_span(const FieldActor &actor) {
    FieldScriptSpan script;
    if (actor.script_index == FieldActor::kPrivateScript) {
        const FieldObjectState *object = field_actor_object_state(actor);
        if (object != nullptr && object->script != nullptr) {
            script = {object->script, held_from(object->script, 0)};
        }
    } else {
        script = table_script(actor.script_index);
    }
    // This also catches an empty script, as any offset is at least 0. Past it the subtraction
    // can't wrap: 100 bytes at offset 98 leave 2.
    if (actor.script_offset >= script.bytes) {
        return {};
    }
    return {script.command + actor.script_offset, script.bytes - actor.script_offset};
}

const uint8_t *field_get_object_script_command(const FieldActor &actor) {
    // The length is dropped here; code that reads on through the operands needs the span to know
    // where to stop.
    return field_get_object_script_span(actor).command;
}
