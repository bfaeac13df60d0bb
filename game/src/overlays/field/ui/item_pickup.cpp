// Taking a dropped item back: the leader's contact with an item actor returns it to the party's stock.
#include "game/src/overlays/field/actors/map_actors.h"
#include "game/src/overlays/field/records/actor_records.h"
#include "game/src/overlays/field/records/saved_game.h"
#include "game/src/overlays/field/ui/field_menus.h"

namespace {

constexpr int32_t kFirstKind = 96;
constexpr uint8_t kMostHeld = 99;  // the cap of every item receipt
constexpr int32_t kRemoveRecord = 255;

}  // namespace

void field_pick_up_item_actor(int32_t actor_index) {
    if (actor_index < 0 || actor_index >= kFieldActors) {
        return;
    }
    FieldActor &actor = g_field_actors[actor_index];
    FieldObjectState &state = g_field_object_states[actor_index];
    uint8_t &count = g_field_game_state->item_counts[kFirstKind + actor.animation_index()];
    if (count < kMostHeld) {
        ++count;
    }
    field_spawn_item_record(state.key, kRemoveRecord);
    actor.presence = FieldActor::kAbsent;
    state.interaction_kind = 0;
}
