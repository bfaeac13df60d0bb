// Fakes of the animation slots' operations that the map actors call, for the actors' own tests: they
// record their calls and answer what the test sets in the field fakes. The slots' own tests link the real
// slots instead.
#include "game/src/overlays/field/actors/animation_slots.h"
#include "game/src/overlays/field/actors/map_actors.h"
#include "tests/support/field_fakes.h"

using kesh::test::actor_index;
using kesh::test::g_field_fakes;

namespace {

template <typename... Args>
void record(const char *name, Args... args) {
    g_field_fakes.calls.push_back({name, {static_cast<int64_t>(args)...}});
}

}  // namespace

int32_t field_find_free_actor_slot(int32_t owner, int32_t require_idle) {
    record("field_find_free_actor_slot", owner, require_idle);
    return g_field_fakes.free_slot;
}
int32_t field_start_builtin_animation(int32_t object_index, int32_t slot_index, int32_t animation_id) {
    record("field_start_builtin_animation", object_index, slot_index, animation_id);
    return g_field_fakes.started;
}
void field_start_actor_animation(int32_t slot_index, int32_t target_count, const int32_t *) {
    record("field_start_actor_animation", slot_index, target_count);
}
int32_t field_start_streamed_animation(int32_t owner, int32_t package_number) {
    record("field_start_streamed_animation", owner, package_number);
    return g_field_fakes.started;
}
int32_t field_object_has_active_actor_tracks(int32_t object_index) {
    return g_field_fakes.objects_with_tracks.contains(object_index) ? 1 : 0;
}
void field_stop_actor_animations_for_object(FieldActor *actor, int32_t force) {
    record("field_stop_actor_animations_for_object", actor_index(actor), force);
}
int32_t field_count_free_actor_slots(int32_t object_index) {
    record("field_count_free_actor_slots", object_index);
    return g_field_fakes.free_slot_count;
}
void field_stop_actor_slot(FieldActor *actor, FieldActorSlot *slot, int32_t force) {
    record("field_stop_actor_slot", actor_index(actor), slot - g_field_actor_slots, force);
}
void field_release_actor_binding(int32_t owner) { record("field_release_actor_binding", owner); }

void field_bind_slot_curves(int32_t, const void *, uint32_t, const void *, uint32_t) {}
void field_restore_default_action_animation_mappings() { record("field_restore_default_action_animation_mappings"); }
// The status visuals clear a slot's effects when a visual ends.
void field_clear_actor_effects(FieldActorSlot *slot) { record("field_clear_actor_effects", slot - g_field_actor_slots); }
