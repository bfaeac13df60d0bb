// The party's routes and following.
#include "game/src/overlays/field/actors/party_routes.h"

#include "game/src/overlays/field/actors/actor_update.h"
#include "game/src/overlays/field/actors/pad_movement.h"
#include "game/src/overlays/field/actors/sprite_frames.h"
#include "game/src/overlays/field/scene/actor_movement.h"
#include "game/src/overlays/field/scene/scene_data.h"
#include "psrt/libgte.h"
#include "src/field/field_math.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <limits>

namespace {

// Moves followers along the cells the leader has passed. The route store is the route history of
// actor 0's object, oldest cell first, with the animation history running parallel to it, and each
// follower keeps just an index into them. Recording a cell shifts the whole history down by one,
// so the follower code has to move its index or its actor to match. When a follower is no longer
// on its indexed cell, field_refresh_party_routes rebuilds the store from collision paths, which
// pass through the actor's own object path on the way. The footprint and mover builders give path
// searches and moves the same actor size.
constexpr int kHistory = FieldObjectState::kRouteHistory;
constexpr int kNewest = kHistory - 1;
constexpr int32_t kFollowDistance = 3000;  // squared, per follower already updated
constexpr int32_t kCatchUpDistance = 2000;  // squared, per object index
constexpr int kFirstFollowerFloor = 24;
constexpr int kRoutePoints = 24;         // entries 0-23 of the route store
constexpr int kLeaderRoutePoints = 23;   // entries 24-46
// Compared with the squared displacement after a shift by 12, so the squared length must reach 385
// × 4096 = 1576960. Along one axis a step of 1256 (about 4.9 map units) runs and one of 1255
// walks.
constexpr int64_t kRunThreshold = 385;
constexpr int16_t kFootprintHeightBias = 16;
constexpr uint8_t kWalkingAnimation = 2;  // the catching-up actor's pose once close

// Division truncates toward zero, so x = 255 and x = -255 both fall in cell 0, and cell 0 is wider
// than the others. A cell times 256 converts back to the same cell, which is what lets a follower
// placed on a recorded cell be recognised there later.
FieldRoutePoint cell_of(const FieldActor &actor) {
    return {static_cast<int16_t>(actor.x / 256), static_cast<int16_t>(actor.z / 256)};
}

bool same_cell(FieldRoutePoint a, FieldRoutePoint b) { return a.x == b.x && a.z == b.z; }

// Whole map units, each difference truncated first; 64 bits, as the differences can span the map.
int64_t squared_distance(int32_t dx, int32_t dz) {
    const int64_t x = dx / 256;
    const int64_t z = dz / 256;
    return x * x + z * z;
}

int64_t squared_distance(const FieldActor &a, const FieldActor &b) { return squared_distance(b.x - a.x, b.z - a.z); }

int32_t root(int64_t squared) {
    // SquareRoot0 takes a signed 32-bit value, so a larger square is capped first; a plain cast
    // could turn it negative.
    return SquareRoot0(static_cast<int32_t>(std::min<int64_t>(squared, std::numeric_limits<int32_t>::max())));
}

bool present(int index) { return g_field_actors[index].presence != FieldActor::kAbsent; }

// The one history that sampling and the on-route test share. It falls back to object state 0 when
// actor 0 has no object, so callers need no null check.
FieldObjectState &route_store() {
    FieldObjectState *object = field_actor_object_state(g_field_actors[0]);
    return object != nullptr ? *object : g_field_object_states[0];
}

// The lowest-numbered present actor under pad control. With none it answers 0, so the result is a
// valid index even when nobody is being steered.
int leader_index() {
    for (int i = 0; i < kFieldActors; ++i) {
        if (present(i) && g_field_actors[i].control.mode() == FIELD_ACTOR_MODE_PAD) {
            return i;
        }
    }
    return 0;
}

// Whether the follower stands on its route's cell in object 0's history.
bool on_route(int index) {
    const FieldObjectState *object = field_actor_object_state(g_field_actors[index]);
    if (object == nullptr) {
        return false;
    }
    // The stored index is held to the newest entry, so a larger value cannot read past the
    // history.
    const int r = std::min<int>(object->route_index, kNewest);
    return same_cell(cell_of(g_field_actors[index]), route_store().route_history[r]);
}

void set_route_index(int index, uint8_t route_index) {
    if (FieldObjectState *object = field_actor_object_state(g_field_actors[index])) {
        object->route_index = route_index;
    }
}

// Whichever actor the route starts from, the points go into the shared store. `first_entry` also
// serves as the heading offset, which keeps each cell and its animation at the same index.
void sample(int from, int to, int first_entry, int count) {
    field_sample_actor_route(route_store().route_history + first_entry, count, &g_field_actors[from],
                             &g_field_actors[to], first_entry);
}

// The follower's animation for a step onto a cell the leader showed `wanted` at.
uint8_t follower_animation(const FieldActor &actor, uint8_t wanted) {
    // An actor without actions takes the leader's value whole, mirrored bit included. One with
    // actions keeps its own mirrored bit and takes only the index, through the map.
    if (!field_actor_has_actions(actor)) {
        return wanted;
    }
    const uint8_t index = wanted & FieldActor::kAnimationIndexMask;
    // The map covers the first 16 animations; a later one leaves the follower as it is.
    if (index >= kFieldFollowerAnimations) {
        return actor.animation;
    }
    return static_cast<uint8_t>((actor.animation & FieldActor::kMirroredBit) | g_field_follower_animation_map[index]);
}

void stand_still(FieldActor &actor) {
    const uint8_t index = actor.animation_index();
    const uint8_t mirror = actor.animation & FieldActor::kMirroredBit;
    const bool actions = field_actor_has_actions(actor);
    // Folds the moving animations back onto the first five while keeping the mirrored bit: index
    // 12 becomes 12 % 5 = 2. An actor with actions goes to index 0 instead, also from 1 to 4,
    // where one without actions is already left as it is.
    if (index >= 5) {
        field_show_actor_animation(actor, actions ? mirror : static_cast<uint8_t>(mirror + index % 5));
    } else if (index >= 1 && actions) {
        field_show_actor_animation(actor, mirror);
    }
    field_set_actor_moving(actor, false);
}

// Only the ground under the follower is taken from the collision: it lands on the recorded cell itself.
void settle_on_ground(FieldActor &actor, FieldObjectState &object, int32_t dx, int32_t dz) {
    if (g_field_collision_disabled != 0) {
        return;
    }
    // Tested at the position before the step. Off the map there is no ground to find, so node,
    // flags and movement height are cleared and the actor's y stays.
    if (!field_inside_map(actor.x, actor.z)) {
        object.collision_node = reinterpret_cast<void *>(kFieldNoCollisionNode);
        object.collision_flags = 0;
        object.movement.set_height(0);
        return;
    }
    // The mover's resulting x and z are not read back, so a wall does not hold the follower off
    // its route; just node, flags and heights are kept. It also runs for a zero step, which keeps
    // a standing follower's height up to date.
    FieldCollisionMover mover = field_actor_mover(actor, object, dx, dz);
    field_collision_resolve_move(&mover);
    object.collision_node = mover.collision_node;
    object.collision_flags = mover.flags;
    actor.y = mover.height;
    object.movement.set_height(mover.resolved_height / 256);
}

}  // namespace

bool field_runs_for(const FieldActor &actor, int32_t dx, int32_t dz) {
    if (field_actor_has_actions(actor)) {
        return false;
    }
    // Squared in 64 bits, because a displacement of 46341 or more already overflows a 32-bit
    // square.
    const int64_t x = dx;
    const int64_t z = dz;
    return ((x * x + z * z) >> 12) >= kRunThreshold;
}

namespace {

// An actor without an object part counts as full size. Only the horizontal scale decides; the
// vertical one has no say in the footprint.
bool full_size(const FieldActor &actor) {
    const FieldObjectPart *part = field_actor_object_part(actor);
    return part == nullptr || part->scale_xz == FieldObjectPart::kFullSize;
}

}  // namespace

FieldCollisionQuery field_actor_footprint(const FieldActor &actor, int32_t x, int32_t y, int32_t z) {
    const bool full = full_size(actor);
    return {x, y, z, static_cast<uint16_t>(full ? 12 : 9), static_cast<uint16_t>(full ? 8 : 6), kFootprintHeightBias};
}

FieldCollisionMover field_actor_mover(const FieldActor &actor, const FieldObjectState &object, int32_t dx, int32_t dz) {
    const bool full = full_size(actor);
    FieldCollisionMover mover = {};
    mover.x = actor.x;
    mover.height = actor.y;
    mover.z = actor.z;
    mover.move_x = dx;
    mover.move_z = dz;
    mover.collision_node = object.collision_node;
    mover.flags = object.collision_flags;
    mover.footprint_width = full ? 12 : 9;
    mover.height_bias = kFootprintHeightBias;
    // The same 8 or 6 that field_actor_footprint gives as its second size, so the two functions
    // have to change together.
    mover.mode = full ? 8 : 6;
    return mover;
}

void field_record_actor_position(FieldActor *actor) {
    FieldObjectState *object = field_actor_object_state(*actor);
    if (object == nullptr) {
        return;
    }
    const FieldRoutePoint cell = cell_of(*actor);
    // Standing within a cell records nothing; otherwise an idle leader would soon fill the history
    // with one cell and wipe out the route behind it.
    if (same_cell(cell, object->route_history[kNewest])) {
        return;
    }
    // Entry 0 drops out and the rest move down one. Follower indexes are not adjusted here, so a
    // follower's own cell now lies at its index minus one; field_follow_leader_route relies on
    // finding that.
    std::memmove(object->route_history, object->route_history + 1, sizeof(FieldRoutePoint) * kNewest);
    object->route_history[kNewest] = cell;
    // The animation history belongs to object 0 alone and must shift with its cells, or followers
    // would show the wrong animation for a step.
    if (actor->object_index == 0) {
        std::memmove(g_field_route_animation_history, g_field_route_animation_history + 1, kNewest);
        g_field_route_animation_history[kNewest] = actor->animation;
    }
}

// With every entry set to the leader's present cell, any route index points at the leader, and the
// route walked so far is forgotten.
void field_reset_leader_position_history() {
    const FieldActor &leader = g_field_actors[0];
    std::fill(std::begin(route_store().route_history), std::end(route_store().route_history), cell_of(leader));
    std::fill(std::begin(g_field_route_animation_history), std::end(g_field_route_animation_history), leader.animation);
}

void field_refresh_party_routes() {
    // A pad-controlled actor 1 is no follower, so actor 2 then takes the place directly behind the
    // leader, in the second branch.
    const bool second = present(1) && g_field_actors[1].control.mode() != FIELD_ACTOR_MODE_PAD;
    if (second) {
        const bool third = present(2);
        // With two followers both must be on their cells, since they share one store: if either
        // has strayed, the routes of both are rebuilt.
        if (third ? on_route(1) && on_route(2) : on_route(1)) {
            return;
        }
        // Fills the older part with a route from actor 1 to itself. If there is a third member,
        // its route to actor 1 is written over these entries below, and those that route does not
        // reach keep this filling.
        sample(1, 1, 0, kRoutePoints);
        sample(1, 0, kRoutePoints, kLeaderRoutePoints);
        // A sampled route begins with the actor's own cell, so entry 24 is where actor 1 stands
        // and it counts as on its route at once. Actor 2 gets index 0 for the same reason.
        set_route_index(1, kRoutePoints);
        if (third) {
            sample(2, 1, 0, kRoutePoints);
            set_route_index(2, 0);
        }
    } else if (present(2) && !on_route(2)) {
        sample(2, 2, 0, kRoutePoints);
        sample(2, 0, kRoutePoints, kLeaderRoutePoints);
        set_route_index(2, kRoutePoints);
    }
}

void field_sample_actor_route(FieldRoutePoint *points, int32_t count, FieldActor *actor, FieldActor *target,
                              int32_t heading_offset) {
    FieldObjectState *object = field_actor_object_state(*actor);
    if (object == nullptr || count <= 0) {
        return;
    }
    // Fills the actor's path without starting a walk. Whatever path its object held before is
    // replaced.
    field_route_actor_to_object(actor, target->object_index, 0);
    const int path_length = std::min<int>(object->path_length, FieldObjectState::kPathPoints);

    int64_t length = 0;
    // Path points are in map units × 256, while the summed length is in whole map units, the unit
    // of the cells.
    for (int i = 0, x = actor->x, z = actor->z; i < path_length; ++i) {
        length += root(squared_distance(object->path[i].x - x, object->path[i].z - z));
        x = object->path[i].x;
        z = object->path[i].z;
    }

    // ratan2 counts 4096 to a turn, so a sixteenth of it gives 256 steps, and adding 16 centres
    // the eight sectors. A target straight toward lower z gives 1024, h = 64, and (64 + 16) / 32 =
    // sector 2. The one straight-line heading serves for every sampled point, whatever way the
    // path bends.
    const int32_t h = ratan2(actor->z - target->z, target->x - actor->x) / 16;
    const auto animation = static_cast<uint8_t>(g_field_direction_animation_modes[((h + 16) & 0xFF) / 32] + 10);
    int written = 0;
    auto place = [&](FieldRoutePoint cell) {
        // Has no bound of its own for `points`: callers must make sure that `written` is below
        // `count`.
        points[written] = cell;
        const int at = heading_offset + written;
        if (at >= 0 && at < kHistory) {
            g_field_route_animation_history[at] = animation;
        }
        ++written;
    };

    FieldRoutePoint cell = cell_of(*actor);
    place(cell);
    int32_t left = count - 1;
    // Repeats the starting cell until the points left would lie at least 3 units apart. With 24
    // points and a length of 40, it repeats while `left` runs from 23 to 14, then leaves 13 points
    // at 40 / 13 = 3. A length of zero fills the whole range with the starting cell.
    while (left > 0 && length / left <= 2) {
        place(cell);
        --left;
    }
    if (left == 0 || path_length == 0) {
        return;
    }
    const int64_t spacing = length / left;
    for (int i = 0; i < path_length && written < count; ++i) {
        const FieldRoutePoint goal = {static_cast<int16_t>(object->path[i].x / 256), static_cast<int16_t>(object->path[i].z / 256)};
        // Steps toward the path point until it is within one spacing, then the point itself is
        // placed so corners are kept. With spacing 3 and a goal 10 cells off along x, a unit
        // vector of 4096 gives 3, 6 and 9, then 10. Points run out at `count`, and entries beyond
        // the last one placed keep their old contents.
        for (;;) {
            const int32_t dx = goal.x - cell.x;
            const int32_t dz = goal.z - cell.z;
            if (written >= count || root(int64_t{dx} * dx + int64_t{dz} * dz) <= spacing) {
                break;
            }
            const VECTOR toward = {dx, 0, dz, 0};
            VECTOR unit = {};
            kesh_native_vector_normal(&toward, &unit);
            cell = {static_cast<int16_t>(cell.x + spacing * unit.vx / 4096), static_cast<int16_t>(cell.z + spacing * unit.vz / 4096)};
            place(cell);
        }
        if (written < count) {
            cell = goal;
            place(cell);
        }
    }
}

void field_follow_leader_route(FieldActor *actor, int32_t follower_index) {
    FieldObjectState *object = field_actor_object_state(*actor);
    if (object == nullptr) {
        return;
    }
    const FieldActor &leader = g_field_actors[leader_index()];
    if (actor->frame_timer != 0) {
        // Lets the accumulator decay by its quotient with the frame timer: 40 with a timer of 10
        // drops to 36. Below the timer's value the quotient is 0 and the rest stays.
        if (const int32_t s = actor->speed_accumulator / actor->frame_timer; s != 0) {
            actor->speed_accumulator = static_cast<int8_t>(actor->speed_accumulator - s);
        }
    }
    // A command in progress takes over the actor, and its route index is left untouched.
    if (actor->command != FIELD_ACTOR_COMMAND_NONE) {
        field_update_actor_command(actor);
        return;
    }
    const FieldObjectState *leader_object = field_actor_object_state(leader);
    const FieldRoutePoint *history = (leader_object != nullptr ? leader_object : &g_field_object_states[0])->route_history;
    int r = std::min<int>(object->route_index, kNewest);
    int32_t dx = 0;
    int32_t dz = 0;
    if (same_cell(cell_of(*actor), history[r])) {
        // Steps on only when the leader is far enough away: about 54 map units for the first
        // follower, 77 for the second. The index test keeps ++r inside the history.
        if (squared_distance(*actor, leader) > int64_t{kFollowDistance} * (follower_index + 1) && r <= kNewest - 1) {
            ++r;
            dx = history[r].x * 256 - actor->x;
            dz = history[r].z * 256 - actor->z;
            actor->running = field_runs_for(*actor, dx, dz);
        }
    } else if (r > (follower_index == 0 ? kFirstFollowerFloor : 0)) {
        --r;
    } else {
        dx = history[r].x * 256 - actor->x;
        dz = history[r].z * 256 - actor->z;
        actor->running = field_runs_for(*actor, dx, dz);
    }
    object->route_index = static_cast<uint8_t>(r);

    // Must come before x and z change, as the mover starts from the old position and adds the step
    // itself.
    settle_on_ground(*actor, *object, dx, dz);
    if (dx == 0 && dz == 0) {
        stand_still(*actor);
        return;
    }
    if (const uint8_t wanted = follower_animation(*actor, g_field_route_animation_history[r]); wanted != actor->animation) {
        field_show_actor_animation(*actor, wanted);
    }
    // Lands exactly on the recorded cell in one step, which the same-cell test at the next call
    // depends on.
    actor->x += dx;
    actor->z += dz;
    field_set_actor_moving(*actor, true);
}

void field_follow_leader(FieldActor *actor) {
    FieldObjectState *object = field_actor_object_state(*actor);
    if (object == nullptr) {
        return;
    }
    const FieldActor &leader = g_field_actors[0];
    // The limit grows with the object index: 4000 for object 1 (about 63 map units), 6000 for
    // object 2.
    if (squared_distance(*actor, leader) > int64_t{kCatchUpDistance} * (actor->object_index + 1) &&
        object->route_index <= kNewest - 1) {
        // Advances one entry per call without testing whether the previous cell was reached, so a
        // blocked actor still aims further along the route.
        ++object->route_index;
        const FieldRoutePoint next = route_store().route_history[object->route_index];
        Vec3i move = {next.x * 256 - actor->x, 0, next.z * 256 - actor->z};
        actor->running = field_runs_for(*actor, move.x, move.z);
        field_update_actor_movement_animation(actor, move.x, move.z);
        if (field_resolve_actor_movement(actor, &move, 0) == 0) {
            actor->running = 0;
            actor->command = FIELD_ACTOR_COMMAND_NONE;
        }
        return;
    }
    // Close enough, or at the newest entry: the actor takes its resting pose, keeps its mirrored
    // bit and gives up the command.
    const uint8_t mirror = actor->animation & FieldActor::kMirroredBit;
    actor->animation = field_actor_has_actions(*actor) ? mirror : static_cast<uint8_t>(mirror + kWalkingAnimation);
    actor->animation_state = 1;
    actor->animation_frame = 0;
    actor->animation_active = 1;
    object->movement.clear_sequence();
    field_restart_actor_animation(actor);
    actor->running = 0;
    actor->command = FIELD_ACTOR_COMMAND_NONE;
}

void field_search_actor_path(FieldActor *actor, int32_t x, int32_t y, int32_t z) {
    FieldObjectState *object = field_actor_object_state(*actor);
    if (object == nullptr) {
        return;
    }
    int32_t found = 0;
    if (field_inside_map(actor->x, actor->z) && field_inside_map(x, z)) {
        const FieldCollisionQuery start = field_actor_footprint(*actor, actor->x, actor->y, actor->z);
        const FieldCollisionQuery goal = field_actor_footprint(*actor, x, y, z);
        field_collision_dilate_query(&start);
        FieldPathPoint route[kFieldCollisionPathPoints] = {};
        found = std::min(field_collision_find_path(&start, &goal, route, 0), kFieldCollisionPathPoints);
        // The search result is capped at the local array's size, and a negative one copies
        // nothing.
        std::copy(route, route + std::max(found, 0), object->path);
    }
    // Callers can count on at least one path point, even when no search was run.
    if (found < 1) {
        object->path[0] = {x, z};
        found = 1;
    }
    object->path_length = static_cast<uint16_t>(found);
    object->path_index = 0;
}

void field_route_actor_to_object(FieldActor *actor, int32_t target_index, int32_t restart) {
    FieldObjectState *object = field_actor_object_state(*actor);
    if (object == nullptr || target_index < 0 || target_index >= kFieldActors) {
        return;
    }
    const FieldActor &target = g_field_actors[target_index];
    // The stored target changes only when both ends are on the map; the search below runs
    // regardless and then falls back to a single point.
    if (field_inside_map(actor->x, actor->z) && field_inside_map(target.x, target.z)) {
        object->target_x = target.x;
        object->target_y = target.y;
        object->target_z = target.z;
    }
    field_search_actor_path(actor, target.x, target.y, target.z);
    if (restart != 0) {
        actor->command = FIELD_ACTOR_COMMAND_LEAVE_PATH;
        actor->animation_state = 255;
        actor->animation_active = 1;
        field_restart_actor_animation(actor);
    }
}

void field_route_stub() {}
