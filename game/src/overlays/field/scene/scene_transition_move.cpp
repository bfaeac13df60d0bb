// The scripts' actor move through the collision. Apart from the party's placement, since the programs that
// bring a fake of the move still link that.
#include "game/src/overlays/field/actors/map_actors.h"
#include "game/src/overlays/field/actors/party_routes.h"
#include "game/src/overlays/field/scene/actor_movement.h"
#include "game/src/overlays/field/scene/collision.h"
#include "game/src/overlays/field/scene/scene_data.h"

void field_move_actor_position(FieldActor *actor, const Vec3i *motion) {
    if (!field_inside_map(actor->x, actor->z) || actor->object_index >= kFieldActors) {
        return;
    }
    FieldObjectState &object = g_field_object_states[actor->object_index];
    FieldCollisionMover mover = field_actor_mover(*actor, object, motion->x, motion->z);
    mover.move_height = motion->y;
    field_collision_resolve_move(&mover);
    actor->x = mover.x;
    actor->y = mover.height;
    actor->z = mover.z;
    object.collision_node = mover.collision_node;
    object.collision_flags = mover.flags;
    object.movement.set_height(mover.resolved_height / 256);
}
