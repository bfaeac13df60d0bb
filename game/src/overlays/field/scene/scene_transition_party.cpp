// The party placed at a scene's spawn point and the actors settled on its ground.
#include "game/src/overlays/field/scene/scene_transition.h"

#include "game/src/overlays/field/actors/animation_slots.h"
#include "game/src/overlays/field/actors/camera.h"
#include "game/src/overlays/field/actors/map_actors.h"
#include "game/src/overlays/field/actors/pad_movement.h"
#include "game/src/overlays/field/actors/party_routes.h"
#include "game/src/overlays/field/actors/party_setup.h"
#include "game/src/overlays/field/actors/sprite_frames.h"
#include "game/src/overlays/field/scene/collision.h"
#include "game/src/overlays/field/scene/collision_spans.h"
#include "game/src/overlays/field/scene/scene_data.h"
#include "game/src/overlays/field/scene/scene_graph.h"

namespace {

// A map header record's body as a spawn point: x, y, z in world units, then the facing and flags bytes.
struct Spawn {
    static constexpr uint8_t kFacingMask = 0x0F;

    int32_t x;
    int32_t y;
    int32_t z;
    uint8_t facing;
};
// Used when there is no scene, no header or no record for the spawn id, so the party still gets a
// place and a valid facing of 0.
constexpr Spawn kDefaultSpawn = {160, 0, 224, 0};
constexpr int kDirections = 8;
constexpr int kPartyActors = 3;
// Copied into each mover's height_bias, for the party's placement and the later settling alike.
constexpr int16_t kHeightBias = 16;
constexpr uint8_t kMirrorBit = 0x80;
constexpr int32_t kStandingAnimations = 5;

// The header is tested before the record lookup, which runs only with a scene and header present.
// The result's facing is below 8, so it can index the direction tables directly: a flags word of
// 0x000B gives 11, then 3.
Spawn spawn_at(int32_t spawn_id) {
    FieldScene *scene = field_scene();
    const int16_t *body = scene != nullptr && scene->header != nullptr ? field_header_record_at(static_cast<uint32_t>(spawn_id)) : nullptr;
    if (body == nullptr) {
        return kDefaultSpawn;
    }
    // The facing takes four bits but the direction tables have eight entries.
    const auto facing = static_cast<uint8_t>((static_cast<uint16_t>(body[3]) & Spawn::kFacingMask) % kDirections);
    return {body[0], body[1], body[2], facing};
}

// The no-collision marker stands in for a node, and the flags go to 0 so that none remain from an
// earlier ground.
void no_ground(FieldObjectState &object) {
    object.collision_node = reinterpret_cast<void *>(kFieldNoCollisionNode);
    object.collision_flags = 0;
}

// Everything not set here stays zero, the movement included, so a caller that adds no move
// resolves the position in place.
FieldCollisionMover mover_at(int32_t x, int32_t y, int32_t z, uint16_t width, uint32_t depth) {
    FieldCollisionMover mover = {};
    mover.x = x;
    mover.height = y;
    mover.z = z;
    mover.collision_node = reinterpret_cast<void *>(kFieldNoCollisionNode);
    mover.footprint_width = width;
    mover.height_bias = kHeightBias;
    mover.mode = depth;
    return mover;
}

void place_member(int k, const Spawn &spawn) {
    FieldActor &actor = g_field_actors[k];
    if (actor.presence == FieldActor::kAbsent) return;
    // Positions carry eight fractional bits: a spawn x of 160 is stored as 40960.
    actor.x = spawn.x * 256;
    actor.y = spawn.y * 256;
    actor.z = spawn.z * 256;
    // Outside the map there is no ground to resolve against, so the member keeps the raw spawn
    // position.
    if (field_inside_map(actor.x, actor.z)) {
        // The members stand one behind the other along the facing.
        const bool small = g_field_object_parts[0].scale_xz < FieldObjectPart::kFullSize;
        FieldCollisionMover mover = mover_at(actor.x, actor.y, actor.z, small ? 9 : 12, small ? 6 : 8);
        // The offset grows with the member's index: member 0 moves by nothing, member 1 by one
        // table step and member 2 by two, each starting from the spawn point.
        mover.move_x = g_field_direction_offsets[spawn.facing].dx * k;
        mover.move_z = g_field_direction_offsets[spawn.facing].dz * k;
        field_collision_resolve_move(&mover);
        actor.x = mover.x;
        actor.y = mover.height;
        actor.z = mover.z;
    }
    // Eight facings are spread over the byte's 256 steps: facing 3 gives 96 and facing 7 gives
    // 224.
    actor.direction = static_cast<uint8_t>(spawn.facing * 32);
    const int32_t mode = g_field_direction_animation_modes[spawn.facing];
    // The mirror bit is taken off before the remainder and put back after it: a mode of 0x86 gives
    // 6, then 1, and is stored as 0x81.
    actor.animation = static_cast<uint8_t>(((mode & ~kMirrorBit) % kStandingAnimations) | (mode & kMirrorBit));
    actor.animation_frame = 0;
    actor.animation_active = 1;
    field_restart_actor_animation(&actor);
}

// Resolves the actor again without a move, this time keeping the node, flags and height that
// place_member drops. An absent actor loses its ground but keeps its stored movement height.
void settle(int i) {
    FieldActor &actor = g_field_actors[i];
    FieldObjectState &object = g_field_object_states[i];
    if (actor.presence == FieldActor::kAbsent) {
        no_ground(object);
        return;
    }
    if (!field_inside_map(actor.x, actor.z)) {
        no_ground(object);
        object.movement.set_height(0);
        return;
    }
    FieldCollisionMover mover = mover_at(actor.x, actor.y, actor.z, 12, 8);
    field_collision_resolve_move(&mover);
    actor.x = mover.x;
    actor.y = mover.height;
    actor.z = mover.z;
    object.collision_node = mover.collision_node;
    object.collision_flags = mover.flags;
    // The mover's height has eight fractional bits, while the movement height is in whole units.
    object.movement.set_height(mover.resolved_height / 256);
}

}  // namespace

void field_place_party_at_spawn(int32_t spawn_id) {
    const Spawn spawn = spawn_at(spawn_id);
    // Placement must come before settling, which reads the positions written here.
    for (int k = 0; k < kPartyActors; ++k) place_member(k, spawn);
    for (int i = 0; i < kFieldActors; ++i) settle(i);
    field_reset_leader_position_history();
    field_camera_track_party();
    // The follow point is set to the target just computed, so no distance is left between them
    // when the scene starts.
    g_field_camera_follow_x = g_field_camera_target_x;
    g_field_camera_follow_z = g_field_camera_target_z;
}
