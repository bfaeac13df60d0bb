// The map actors' moves through the scene: the collision move with the battle's screen and marker checks,
// the group bounds and the circles of the other actors; the leader's contact talk and probe; and the actor
// sequence data read at field entry.
#include "game/src/overlays/field/scene/actor_movement.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>

#include "game/src/overlays/field/actors/animation_slots.h"
#include "game/src/overlays/field/actors/camera.h"
#include "game/src/overlays/field/actors/command_history.h"
#include "game/src/overlays/field/actors/pad_movement.h"
#include "game/src/overlays/field/actors/resource_entries.h"
#include "game/src/overlays/field/actors/resource_queue.h"
#include "game/src/overlays/field/actors/sprite_frames.h"
#include "game/src/overlays/field/runtime/field_audio.h"
#include "game/src/overlays/field/runtime/field_runtime.h"
#include "game/src/overlays/field/scene/collision.h"
#include "game/src/overlays/field/scene/scene_data.h"
#include "game/src/overlays/field/ui/field_menus.h"
#include "psrt/libgte.h"
#include "src/cd/cdrom.h"
#include "src/cd/resource_table.h"
#include "src/core/diag.h"

extern int32_t g_field_duel_mode;

namespace {

constexpr int32_t kPartyActors = 3;
constexpr uint32_t kOverlapExcludedFlags = 0x23E4;    // of the object state's flags
constexpr uint32_t kNudgeExcludedFlags = 0x280;
constexpr int32_t kFlyingHeight = 8;                  // an actor higher than this passes over everyone
constexpr int16_t kBodyHeight = 16;
constexpr int16_t kMarkerTolerance = 16;
constexpr uint8_t kCarriedAnimation = 0x3D;           // party objects 0 and 1 keep their own height in it
constexpr int32_t kNudgeAnimation = 42;
constexpr int32_t kPickUpSound = 125;
constexpr int32_t kPickUpVolume = 128;
constexpr int32_t kTalkWaitFrames = 10;
constexpr int32_t kProbeAngleScale = 16;
constexpr uint16_t kTalksOnContact = 0x1;             // of enabled_events
constexpr uint16_t kTalksWhenProbed = 0x2;
constexpr int32_t kSequenceResource = 1501;
// Set in each reported contact so that touching actor 0 gives 0x8000 and not the 0 that means
// nobody.
constexpr int32_t kContactFound = 0x8000;

// The actor must be an element of g_field_actors, because the index comes from its address.
int32_t index_of(const FieldActor &actor) { return static_cast<int32_t>(&actor - g_field_actors); }

bool pad_controlled(const FieldActor &actor) { return actor.control.mode() == 0; }

bool walking_path(const FieldActor &actor) {
    return actor.command == FIELD_ACTOR_COMMAND_WALK_PATH || actor.command == FIELD_ACTOR_COMMAND_RUN_PATH ||
           actor.command == FIELD_ACTOR_COMMAND_LEAVE_PATH;
}

// Both parts are needed: an entry can still name the object as its owner after it has become free.
bool bound(int32_t object_index) {
    const FieldActorBinding &binding = field_actor_binding(object_index);
    return binding.owner == object_index && binding.state != FieldActorBinding::kFree;
}

// Null for an actor whose resource index lies outside the table; callers have to test for it.
const FieldResourceEntry *entry_of(const FieldActor &actor) {
    return actor.resource_index < kFieldResourceEntries ? &g_field_resource_entries[actor.resource_index] : nullptr;
}

// The footprint of an actor's moves: the larger one only at full size.
void footprint_of(const FieldActor &actor, uint16_t *width, uint16_t *depth) {
    const FieldObjectPart *part = field_actor_object_part(actor);
    const bool full = part != nullptr && part->scale_xz == FieldObjectPart::kFullSize;
    *width = full ? 12 : 9;
    *depth = full ? 8 : 6;
}

// The active battle group's bounds in map units, or false when no group's bounds apply.
bool group_bounds(int32_t *left, int32_t *right) {
    // Groups count from 1 and the table from 0, so group 1 reads entry 0. Group 0 and numbers past
    // the table have no bounds.
    if (g_field_active_group < 1 || g_field_active_group > kFieldGroupBounds) return false;
    const FieldGroupBounds &b = g_field_group_bounds[g_field_active_group - 1];
    *left = b.left;
    *right = b.left + b.width;
    return true;
}

// Positions are in 1/256 of a map unit and both bounds count as inside. With a right bound of 30,
// x 7935 is still inside (30 after the division) and 7936 is outside (31). Without bounds every x
// is inside.
bool within_group(int32_t x) {
    int32_t left = 0, right = 0;
    return !group_bounds(&left, &right) || (x / 256 >= left && x / 256 <= right);
}

// Tests the actor as if it stood at `at` without moving it. The search can overwrite
// g_field_last_actor_contact, so a caller that needs the earlier contact must keep it.
int32_t overlap_at(FieldActor &actor, const Vec3i &at, int32_t mode) {
    const FieldOverlapProbe probe{at.x, at.y, at.z, 0, 0};
    return field_find_actor_overlap(&actor, &probe, mode);
}

void take(FieldActor &actor, const Vec3i &at) {
    actor.x = at.x;
    actor.y = at.y;
    actor.z = at.z;
}

// The leader's reply to a talk: it waits, and its animation restarts from the first frame of a standing
// pose.
void start_talk(FieldActor &leader, const FieldObjectState &object, int32_t command) {
    field_start_interaction(object.key, object.scripts[0]);
    leader.command = static_cast<int16_t>(command);
    // An actor without actions keeps its place within a set of five animations: index 13 becomes
    // 3. The mirrored bit is carried over, so the sprite isn't flipped by the change of pose.
    const uint8_t pose = field_actor_has_actions(leader) ? 0 : leader.animation_index() % 5;
    leader.animation = static_cast<uint8_t>((leader.animation & FieldActor::kMirroredBit) | pose);
    leader.animation_frame = 0;
    leader.animation_active = 1;
    field_restart_actor_animation(&leader);
}

}  // namespace


// `position` comes in as the wanted move and goes out as a place. The answer is 1 when the actor
// was moved and 0 when it was refused. A refusal at the group's bounds leaves the resolved
// destination in `position`, while one for a contact puts the current place there; in both cases
// the actor itself hasn't moved.
int32_t field_resolve_actor_movement(FieldActor *actor, Vec3i *position, int32_t mode) {
    FieldObjectState &state = *field_actor_object_state(*actor);
    const FieldObjectPart *part = field_actor_object_part(*actor);
    const Vec3i current{actor->x, actor->y, actor->z};
    // Such a part skips everything below: screen, map, markers, bounds and other actors. The last
    // contact keeps its old value too.
    if (part != nullptr && (part->motion_flags & FieldObjectPart::kNoMapCollisionBit)) {
        *position = {current.x + position->x, current.y + position->y, current.z + position->z};
        take(*actor, *position);
        return 1;
    }
    const bool battle = g_field_active_group != 0;
    // Only the sideways part of the wanted move is dropped, so an actor at the screen's edge can
    // still move in depth.
    if (battle && !walking_path(*actor) && field_move_leaves_screen(actor, position) != 0) position->x = 0;
    // Staying put is the default; the destination changes only if the map collision below is run
    // and its result accepted.
    Vec3i to = current;
    // Outside the map there is no ground to resolve against. The stored node becomes the search
    // marker, which is a special value and not the address of a node, and the actor keeps its
    // place.
    if (!field_inside_map(actor->x, actor->z)) {
        state.movement.set_height(0);
        state.collision_node = reinterpret_cast<void *>(uintptr_t{FieldCollisionMover::kSearchNode});
        state.collision_flags = 0;
    } else {
        uint16_t width = 0, depth = 0;
        footprint_of(*actor, &width, &depth);
        FieldCollisionMover mover{};
        mover.x = actor->x;
        mover.height = actor->y;
        mover.z = actor->z;
        mover.move_x = position->x;
        mover.move_height = position->y;
        mover.move_z = position->z;
        // Node and flags carry over from one move to the next, so they go in from the object state
        // and must be written back after the resolve.
        mover.collision_node = state.collision_node;
        mover.flags = state.collision_flags;
        mover.footprint_width = width;
        mover.height_bias = kBodyHeight;
        // The footprint's depth travels in the member called `mode`; it has nothing to do with
        // this function's `mode`.
        mover.mode = depth;
        field_collision_resolve_move(&mover);
        state.collision_node = mover.collision_node;
        state.collision_flags = mover.flags;
        // The resolver decides x and z, but the marker and screen tests use the height that was
        // asked for, not the one it found.
        const Vec3i moved{mover.x, actor->y + position->y, mover.z};
        FieldCollisionQuery marker{moved.x, moved.y, moved.z, width, depth, kMarkerTolerance};
        const Vec3i real{moved.x - current.x, moved.y - current.y, moved.z - current.z};
        const bool on_marker = battle && pad_controlled(*actor) && field_collision_hit_markers(&marker) != -1;
        // The screen is tested a second time with the move that came out of the collision, because
        // that can differ from the one tested above.
        const bool off_screen = battle && !walking_path(*actor) && field_move_leaves_screen(actor, &real) != 0;
        // If either test fails, the destination stays the current place and the stored height
        // isn't updated. The node and flags from the resolve have been kept all the same.
        if (!on_marker && !off_screen) {
            const bool carried = actor->object_index < 2 && actor->animation_index() == kCarriedAnimation;
            to = {mover.x, carried ? actor->y + position->y : mover.height, mover.z};
            state.movement.set_height(mover.resolved_height / 256);
        }
    }
    *position = to;
    // Cleared before the bounds are tested, so a refusal there never leaves an older contact to be
    // read as a new one.
    g_field_last_actor_contact = 0;

    // A mark the actor has come back from is cleared; while it stands, as before it is set, a move that
    // ends outside the group's bounds is refused.
    const bool back_inside = (state.movement.word & FieldMovementWord::kOutsideBoundsBit) &&
                             (state.group.group() == 0 || within_group(actor->x));
    // The call that clears the mark doesn't test its destination against the bounds; the next call
    // does.
    if (back_inside) {
        state.movement.word &= ~FieldMovementWord::kOutsideBoundsBit;
    } else if (state.group.group() != 0 && !within_group(to.x)) {
        // The mark is set only for an actor that already stands outside. One that merely tries to
        // step out is refused without it.
        if (!within_group(actor->x)) state.movement.word |= FieldMovementWord::kOutsideBoundsBit;
        return 0;
    }

    // An actor already inside another may move freely, since refusing each overlapping move would
    // hold it there for good. The mark goes once a test at the new place finds nobody.
    if (state.movement.word & FieldMovementWord::kOverlappingBit) {
        take(*actor, to);
        if (overlap_at(*actor, to, mode) == 0) state.movement.word &= ~FieldMovementWord::kOverlappingBit;
        return 1;
    }
    if (const int32_t contact = overlap_at(*actor, to, mode); contact != 0) {
        // An overlap at the current place as well means the actor was inside someone before this
        // move. The move is still refused now, but the mark lets the next one through.
        if (overlap_at(*actor, current, mode) != 0) state.movement.word |= FieldMovementWord::kOverlappingBit;
        // The test at the current place must not wipe the contact the actor code reads for a talk.
        g_field_last_actor_contact = contact;
        *position = current;
        return 0;
    }
    take(*actor, to);
    state.movement.word &= ~FieldMovementWord::kOverlappingBit;
    return 1;
}

// Returns 0, or 0x8000 with the index of the first match in index order, which needn't be the
// nearest. The `probe` replaces the actor's position, while the circle and the height range remain
// its own.
int32_t field_find_actor_overlap(FieldActor *actor, const FieldOverlapProbe *probe, int32_t mode) {
    // This return leaves g_field_last_actor_contact as it was, unlike a search that runs to its
    // end.
    if (actor->height > kFlyingHeight) return 0;
    const int32_t self = index_of(*actor);
    const FieldObjectState &own = *field_actor_object_state(*actor);
    int32_t first = 0, last = kFieldActors - 1;
    // A non-zero mode outside a duel tests only the other side: actors 0 to 2 look at 3 and up,
    // and the rest look at 0 to 2. In a duel, or with mode 0, everyone is tested.
    if (mode != 0 && g_field_duel_mode == 0) {
        if (self < kPartyActors) {
            first = kPartyActors;
        } else {
            last = kPartyActors - 1;
        }
    }
    // Heights and bounds are whole units and positions 1/256 of one, hence the factor. The ranges
    // are compared strictly below, so two that just touch still overlap.
    const int32_t own_low = (actor->height + own.bounds.top) * 256 + probe->y;
    const int32_t own_high = (actor->height + own.bounds.bottom) * 256 + probe->y;
    for (int32_t i = first; i <= last; ++i) {
        FieldActor &other = g_field_actors[i];
        FieldObjectState &state = g_field_object_states[i];
        if (other.presence == FieldActor::kAbsent || (state.flags & kOverlapExcludedFlags) || i == self) continue;
        if (state.contact.word & (FieldContactWord::kAnimationHiddenBit | FieldContactWord::kNoHitTestBit)) continue;
        // An offset and extent of 0 mean the object has no circle to hit.
        if (state.collision.center_offset == 0 && state.collision.extent == 0) continue;
        const int32_t low = (other.height + state.bounds.top) * 256 + other.y;
        const int32_t high = (other.height + state.bounds.bottom) * 256 + other.y;
        if (high < own_low || own_high < low) continue;
        // The distance is measured in whole units between the circles' centres, which are shifted
        // along x only. The squares are summed in 64 bits and capped, because SquareRoot0 takes a
        // 32-bit value.
        const int64_t dz = (other.z - probe->z) >> 8;
        const int64_t dx = (other.x + (state.collision.center_offset - own.collision.center_offset) * 256 - probe->x) >> 8;
        const int64_t squared = std::min<int64_t>(dx * dx + dz * dz, std::numeric_limits<int32_t>::max());
        const int32_t distance = SquareRoot0(static_cast<int32_t>(squared));
        // The extents are full widths, halved with the remainder dropped. Extents of 25 and 10
        // give 12 + 5 = 17, so a distance of 16 is a contact and 17 is not.
        if (distance >= (own.collision.extent >> 1) + (state.collision.extent >> 1)) continue;

        const FieldResourceEntry *mine = entry_of(*actor);
        const FieldResourceEntry *theirs = entry_of(other);
        // This case ends the whole search with 0: actors with a higher index aren't tested, and
        // the last contact isn't rewritten.
        if (mine != nullptr && theirs != nullptr && mine->multi_image != 0 && theirs->has_actions()) {
            // A pusher goes through a fighter, which may stumble aside.
            const bool nudgeable = state.current_hp.value() != 0 && !(state.flags & kNudgeExcludedFlags) &&
                                   !state.contact.animation_hidden() && (!bound(i) || state.contact.action_pending()) &&
                                   other.command == 0;
            if (nudgeable) {
                field_command_history_clear(0);
                field_command_history_clear(1);
                const int32_t slot = field_find_free_actor_slot(i, 0);
                // Without a free slot, or if the animation doesn't start, the fighter isn't
                // nudged, but the pusher still passes.
                if (slot >= 0 && field_start_builtin_animation(i, slot, kNudgeAnimation) != 0) {
                    const int32_t pusher = actor->object_index;
                    field_start_actor_animation(slot, 1, &pusher);
                }
            }
            return 0;
        }
        g_field_last_actor_contact = kContactFound | i;
        return g_field_last_actor_contact;
    }
    // Reached only when nobody was hit, so an earlier contact doesn't linger.
    g_field_last_actor_contact = 0;
    return 0;
}

// Only actor 0 with no command running can start a talk this way. The command set by the talk then
// blocks further starts while the contact lasts, until it returns to 0.
void field_start_actor_contact_interaction(FieldActor *actor, int32_t object_index) {
    if (index_of(*actor) != 0 || actor->command != 0) return;
    if (object_index < 0 || object_index >= kFieldActors) return;
    const FieldObjectState &object = g_field_object_states[object_index];
    if (!(object.enabled_events & kTalksOnContact)) return;
    // The wait count is written after start_talk, which sets the command it belongs to.
    start_talk(*actor, object, FIELD_ACTOR_COMMAND_SEQUENCE_WAIT);
    actor->command_param = kTalkWaitFrames;
}

void field_probe_actor_interaction(FieldActor *actor) {
    if (actor->command != 0) return;
    // A full turn is 4096 for rcos and rsin, so the direction has 256 steps: 64 becomes 1024, a
    // quarter turn. Their result of 4096 for one is 16 map units in position terms, which is how
    // far ahead the probe lies; direction 64 probes 16 units towards smaller z.
    const int32_t angle = actor->direction * kProbeAngleScale;
    const FieldOverlapProbe probe{actor->x + rcos(angle), actor->y, actor->z - rsin(angle), 0, 0};
    // Mode 1 keeps the other party members out of the search unless a duel is on.
    const int32_t found = field_find_actor_overlap(actor, &probe, 1);
    if (found == 0) return;
    // Removes the found bit to get the index back: 0x8005 becomes 5.
    const int32_t index = found & ~kContactFound;
    const FieldObjectState &object = g_field_object_states[index];
    // An object of a non-zero kind is picked up and never talked to, whatever its enabled events
    // say.
    if (object.interaction_kind != 0) {
        field_play_sound(kPickUpSound, kPickUpVolume);
        field_pick_up_item_actor(index);
        return;
    }
    if (!(object.enabled_events & kTalksWhenProbed)) return;
    start_talk(*actor, object, FIELD_ACTOR_COMMAND_BASE);
    actor->animation_state = 1;
}

void field_load_actor_sequence_data() {
    // Cleared before anything can return, so a missing or short resource leaves zeros and not the
    // data of an earlier entry.
    std::memset(g_field_actor_sequence_data, 0, sizeof g_field_actor_sequence_data);
    // A resource table without the row (this edition's table holds only the resources known here) cannot
    // read it: the field goes on without sequences and says so, where a failed read of a listed file stops it.
    const bool listed = std::any_of(g_resource_paths, g_resource_paths + g_resource_path_count,
                                    [](const KeshNativeCdResourcePath &row) { return row.resource_index == kSequenceResource; });
    if (!listed) {
        kesh_native_diag("actor sequences: resource %d is not in the resource table; no actor plays a sequence",
                         kSequenceResource);
        return;
    }
    // The data starts one byte into the resource; a shorter resource leaves the rest zero rather than
    // copying whatever the buffer held before.
    const int32_t size = cdrom_queue_read_room(kSequenceResource, g_field_cd_buffer, kFieldCdBufferRoom);
    // The read is only queued above, so the buffer mustn't be used until the queue has run empty.
    cdrom_wait_queue_empty();
    // A failed or empty read, or one holding just the skipped first byte, has nothing to copy.
    if (size <= 1) return;
    // The first byte is left out of the count and the rest is capped at the array: a size of 101
    // copies 100 bytes if the array has room for them.
    const size_t held = std::min<size_t>(static_cast<size_t>(size) - 1, sizeof g_field_actor_sequence_data);
    std::memcpy(g_field_actor_sequence_data, g_field_cd_buffer + 1, held);
}
