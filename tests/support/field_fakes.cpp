// Fakes of the field's neighbours the test leaves out, in place of their real code.
#include "tests/support/field_fakes.h"

#include "game/src/main/game_diagnostic.h"
#include "game/src/overlays/field/actors/action_commands.h"
#include "game/src/overlays/field/actors/actor_queries.h"
#include "game/src/overlays/field/actors/actor_services.h"
#include "game/src/overlays/field/actors/animation_slots.h"
#include "game/src/overlays/field/actors/command_history.h"
#include "game/src/overlays/field/actors/ground_effects.h"
#include "game/src/overlays/field/actors/party_routes.h"
#include "game/src/overlays/field/actors/resource_entries.h"
#include "game/src/overlays/field/actors/resource_queue.h"
#include "game/src/overlays/field/actors/sequences.h"
#include "game/src/overlays/field/records/saved_game.h"
#include "game/src/overlays/field/render/effect_dispatch.h"
#include "game/src/overlays/field/render/effect_motion.h"
#include "game/src/overlays/field/render/effect_records.h"
#include "game/src/overlays/field/render/effects_hud.h"
#include "game/src/overlays/field/runtime/field_audio.h"
#include "game/src/overlays/field/render/render_context.h"
#include "game/src/overlays/field/render/sprite_renderers.h"
#include "game/src/overlays/field/runtime/block_heap.h"
#include "game/src/overlays/field/runtime/field_audio.h"
#include "game/src/overlays/field/runtime/field_runtime.h"
#include "game/src/overlays/field/scene/actor_movement.h"
#include "game/src/overlays/field/scene/collision.h"
#include "game/src/overlays/field/scene/scene_data.h"
#include "game/src/overlays/field/scene/scene_control.h"
#include "game/src/overlays/field/scene/scene_drawing.h"
#include "game/src/overlays/field/scene/scene_transition.h"
#include "game/src/overlays/field/scripts/actor_events.h"
#include "game/src/overlays/field/ui/dialog_screens.h"
#include "game/src/overlays/field/ui/field_menus.h"
#include "game/src/overlays/field/ui/field_input.h"
#include "game/src/overlays/field/ui/text_windows.h"
#include "psrt/gpu.h"
#include "src/core/arena.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace kesh::test {

// Holds the answers a test sets for the fakes. The field calls them as free functions without an
// object, so they share this one, and reset_field must run between tests to keep answers from
// leaking over.
FieldFakes g_field_fakes;

namespace {

constexpr int32_t kUnusedKey = -100;
constexpr int16_t kTileSize = 16;

template <typename... Args>
void record(const char *name, Args... args) {
    record_field_call(name, args...);
}

// The upper edges are left out: a box from 0 to 16 holds 0 to 15. Boxes that touch share no point,
// and one of zero width or depth holds nothing.
bool inside(const FieldBox &box, int32_t x, int32_t z) { return x >= box.x0 && x < box.x1 && z >= box.z0 && z < box.z1; }

bool walled(int32_t x, int32_t z) {
    return std::ranges::any_of(g_field_fakes.walls, [&](const FieldBox &wall) { return inside(wall, x, z); });
}

// A tile the size of a sprite at the record's screen point, in the entry of its depth.
uint8_t *draw_tile(FieldActor *record, uint8_t *cursor, OT_TYPE *ordering_table) {
    // The primitive is built in place in the caller's buffer, so the cursor needs room for a TILE
    // and its alignment. The ordering table links to that memory, which must stay as it is until
    // the table is drawn.
    auto *tile = reinterpret_cast<TILE *>(cursor);
    SetTile(tile);
    tile->r0 = record->tint_red;
    tile->g0 = record->tint_green;
    tile->b0 = record->tint_blue;
    // Positions carry 8 fraction bits: x = 2560 with a zero offset lands at 10 + 160 = 170. The
    // two divisions each drop their own fraction, so 255 and 1 add up to 0 pixels, not 1.
    tile->x0 = static_cast<int16_t>(g_field_view_offset_x / 256 + record->x / 256 + 160);
    // Depth moves the tile up at half the scale of height: y = 0 and z = 2560 with zero offsets
    // give 0 - 5 + 112 = 107.
    tile->y0 = static_cast<int16_t>(g_field_view_offset_y / 256 + record->y / 256 - record->z / 512 -
                                    g_field_view_offset_z / 512 + 112);
    tile->w = kTileSize;
    tile->h = kTileSize;
    // One entry spans 128 units of depth, so z = 1280 goes into entry 10. A negative depth goes
    // into entry 0 and one too far away into the last, which keeps the index inside the table.
    AddPrim(&ordering_table[std::clamp(record->z >> 7, 0, kFieldWorldDepthEntries - 1)], tile);
    return cursor + sizeof(TILE);
}

}  // namespace

// Returns copies in the order of the calls, so the result outlives a later reset of the log.
std::vector<FieldCall> FieldFakes::named(std::string_view name) const {
    std::vector<FieldCall> out;
    std::ranges::copy_if(calls, std::back_inserter(out), [&](const FieldCall &c) { return c.name == name; });
    return out;
}

// Turns a record pointer into a number that tests can compare. A pointer outside the actor array
// gives -1; the untyped parameter lets motion records be passed as well as actors.
int actor_index(const void *record) {
    const auto *p = static_cast<const FieldActor *>(record);
    return p >= g_field_actors && p < g_field_actors + kFieldActors ? static_cast<int>(p - g_field_actors) : -1;
}

void reset_field() {
    // Goes first so that the answers and logged calls of the previous test are dropped along with
    // the game state cleared below.
    g_field_fakes = {};
    std::memset(static_cast<void *>(g_field_actors), 0, sizeof g_field_actors);
    std::memset(static_cast<void *>(g_field_object_states), 0, sizeof g_field_object_states);
    std::memset(static_cast<void *>(g_field_player_records), 0, sizeof g_field_player_records);
    std::memset(static_cast<void *>(g_field_object_parts), 0, sizeof(FieldObjectPart) * kFieldActors);
    std::memset(static_cast<void *>(g_field_resource_entries), 0, sizeof g_field_resource_entries);
    std::memset(static_cast<void *>(g_field_actor_bindings), 0, sizeof(FieldActorBinding) * kFieldActorBindings);
    std::memset(static_cast<void *>(g_field_actor_slots), 0, sizeof g_field_actor_slots);
    std::memset(static_cast<void *>(&g_field_runtime_context), 0, sizeof g_field_runtime_context);
    std::memset(g_saved_game, 0, sizeof g_saved_game);
    // Has to follow the clearing of the object states, which would otherwise leave every key at 0.
    for (FieldObjectState &object : g_field_object_states) {
        object.key = kUnusedKey;
    }
    // These are separate globals that none of the block clears above reach. Another int32_t global
    // whose value could carry over between tests belongs in this list.
    for (int32_t *word : {&g_field_active_group, &g_field_view_offset_x, &g_field_view_offset_y, &g_field_view_offset_z,
                          &g_frame_counter, &g_field_interaction_active, &g_field_battle_entry_state,
                          &g_field_party_routes_stale, &g_field_modal_state, &g_field_dialog_screen_mode,
                          &g_field_return_to_title_prompt_state, &g_field_item_drop_menu_open,
                          &g_field_timed_panel_active, &g_field_text_session_active, &g_field_buffered_input}) {
        *word = 0;
    }
    g_game_diagnostic_status = g_game_diagnostic_code = g_game_diagnostic_arg0 = g_game_diagnostic_arg1 = 0;
    // Both calls come after the saved game and the runtime context are zeroed, so that whatever
    // they set up is not wiped again.
    field_text_reset_windows();
    field_bind_saved_game_context();
    // The actor resources as the field start-up leaves them: the buffers at their places, nothing loaded.
    std::memset(g_field_resource_buffer, 0, sizeof g_field_resource_buffer);
    // The cursor goes back to the start of the buffer just cleared, so the next load starts from
    // there and not behind the last test's data.
    g_field_resource_cursor = g_field_resource_buffer;
    g_field_cd_buffer = kesh_native_arena_place(kFieldCdBufferAddress);
    g_field_actor_heap = kesh_native_arena_place(kFieldActorHeapAddress);
    g_field_resource_queue_count = 0;
    g_field_loading_resource = -1;
    g_field_actor_scripts_bytes = 0;
}

}  // namespace kesh::test

using kesh::test::actor_index;
using kesh::test::g_field_fakes;
using kesh::test::record;

// ---------------------------------------------------------------------------------------------------
// The scene: a flat map, walls and markers.

int32_t field_resolve_actor_movement(FieldActor *actor, Vec3i *displacement, int32_t mode) {
    // Logged before anything moves, so the entry holds the requested displacement. The same
    // argument carries the resulting absolute position back to the caller.
    record("field_resolve_actor_movement", actor_index(actor), displacement->x, displacement->y, displacement->z, mode);
    // Height is negative above the ground and stops at 0: an actor at y = -10 moved by 30 ends at
    // 0, not 20.
    const Vec3i to = {actor->x + displacement->x, std::min(actor->y + displacement->y, 0), actor->z + displacement->z};
    // The test looks at the end point alone, so a step longer than a wall is thick passes over it.
    // For an actor at x = 100 moved by 20, a wall around 120 leaves it at 100 and hands back 100;
    // without the wall both become 120.
    if (kesh::test::walled(to.x, to.z)) {
        *displacement = {actor->x, actor->y, actor->z};
        return 0;
    }
    actor->x = to.x;
    actor->y = to.y;
    actor->z = to.z;
    *displacement = to;
    return 1;
}

void field_probe_actor_interaction(FieldActor *leader) { record("field_probe_actor_interaction", actor_index(leader)); }

// Works on the mover's own position and touches no actor, so the caller has to carry the result
// over. The entry is logged first and shows the position before the move.
int32_t field_collision_resolve_move(FieldCollisionMover *mover) {
    record("field_collision_resolve_move", mover->x, mover->z, mover->move_x, mover->move_z, mover->footprint_width,
           mover->mode);
    const int32_t x = mover->x + mover->move_x;
    const int32_t z = mover->z + mover->move_z;
    // The flat ground is at height 0 whether or not the move succeeds.
    mover->resolved_height = 0;
    // A blocked move leaves position and height as they were, so the vertical part is refused
    // together with the horizontal one.
    if (kesh::test::walled(x, z)) {
        return FIELD_COLLISION_STAYED;
    }
    mover->x = x;
    mover->z = z;
    // The height follows the same rule as an actor's y: it may rise below zero but never ends
    // above 0.
    mover->height = std::min(mover->height + mover->move_height, 0);
    return 0;
}

// The first marker in the test's list wins where several overlap, so their order matters. -1 means
// none, which leaves 0 free as a label.
int32_t field_collision_hit_markers(const FieldCollisionQuery *query) {
    for (const kesh::test::FieldBox &marker : g_field_fakes.markers) {
        if (kesh::test::inside(marker, query->x, query->z)) {
            return marker.label;
        }
    }
    return -1;
}

// ---------------------------------------------------------------------------------------------------
// The neighbours of the actors the test leaves out: their calls, and the answers the test set.

void field_update_action_command(FieldActor *actor) { record("field_update_action_command", actor_index(actor)); }
void field_update_recover_command(FieldActor *actor) { record("field_update_recover_command", actor_index(actor)); }
void field_update_actor_action(FieldActor *actor, int32_t update_action) {
    record("field_update_actor_action", actor_index(actor), update_action);
}
void field_start_object_ground_effect(FieldActor *actor, int32_t kind) {
    record("field_start_object_ground_effect", actor_index(actor), kind);
}
// The unnamed pointer is neither read nor logged. No animation starts here; the caller sees just
// the answer the test set.
int32_t field_start_bound_action_animation(int32_t object_index, int32_t target_count, uint8_t *, int32_t request) {
    record("field_start_bound_action_animation", object_index, target_count, request);
    return g_field_fakes.started;
}

void field_set_party_palettes() { record("field_set_party_palettes"); }

void field_update_technique_command(FieldActor *actor, int32_t sequence) {
    record("field_update_technique_command", actor_index(actor), sequence);
}
void field_update_instrument_command(FieldActor *actor) { record("field_update_instrument_command", actor_index(actor)); }
// Leaves the binding as it is, so a test that needs it changed must do so itself.
void field_update_sequence_actor_binding(FieldActor *actor, int32_t release) {
    record("field_update_sequence_actor_binding", actor_index(actor), release);
}
void field_restart_sequence_animation(FieldActor *actor) { record("field_restart_sequence_animation", actor_index(actor)); }
// The displacement is logged but not applied: the actor stays where it was.
void field_apply_sequence_displacement(FieldActor *actor, int32_t dx, int32_t vertical_step, int32_t dz) {
    record("field_apply_sequence_displacement", actor_index(actor), dx, vertical_step, dz);
}
void field_command_history_clear(int32_t object_index) { record("field_command_history_clear", object_index); }

// The answer is 0 on every call, and the actor is unchanged.
int32_t field_update_spawned_actor(FieldActor *actor) {
    record("field_update_spawned_actor", actor_index(actor));
    return 0;
}

// Puts a plain tile in place of the effect's frame, whose data is not read. The cursor moves on by
// one TILE whatever the placement limit says, so a test can count the drawn records by the
// distance covered.
uint8_t *field_render_effect_frame8(FieldActor *record_, uint8_t *cursor, OT_TYPE *ordering_table, const uint8_t *,
                                    int32_t limit_placements, FieldObjectPart *) {
    record("field_render_effect_frame8", actor_index(record_), limit_placements);
    return kesh::test::draw_tile(record_, cursor, ordering_table);
}
// Draws the same tile as the 8-bit counterpart above; the name in the log is what tells the two
// apart.
uint8_t *field_render_effect_frame16(FieldActor *record_, uint8_t *cursor, OT_TYPE *ordering_table, const uint8_t *,
                                     int32_t limit_placements, FieldObjectPart *) {
    record("field_render_effect_frame16", actor_index(record_), limit_placements);
    return kesh::test::draw_tile(record_, cursor, ordering_table);
}
// The record itself is not cleared, so after this call it still holds what it held before. One
// outside the actor array is logged as -1.
void field_retire_effect(FieldMotionRecord *effect) { record("field_retire_effect", actor_index(effect)); }


// ---------------------------------------------------------------------------------------------------
// The neighbours of the party's set-up, pad movement and routes.

void field_collision_dilate_query(const FieldCollisionQuery *query) {
    record("field_collision_dilate_query", query->width, query->depth);
}
int32_t field_collision_find_path(const FieldCollisionQuery *start, const FieldCollisionQuery *goal, FieldPathPoint *route,
                                  int32_t) {
    record("field_collision_find_path", start->x, start->z, goal->x, goal->z);
    // The whole scripted path is copied with no limit applied, so the test must keep it within the
    // caller's route array.
    std::ranges::copy(g_field_fakes.path, route);
    // The answer is the number of points, 3 for a path of three. An empty path answers -3, so the
    // caller sees a negative result and not a route of length 0.
    return g_field_fakes.path.empty() ? -3 : static_cast<int32_t>(g_field_fakes.path.size());
}
// Tests the probe's point against the occupied boxes, not against the actors themselves; a test
// that wants an overlap has to add a box for it.
int32_t field_find_actor_overlap(FieldActor *actor, const FieldOverlapProbe *probe, int32_t mode) {
    record("field_find_actor_overlap", actor_index(actor), probe->x, probe->z, probe->screen_x, probe->screen_y, mode);
    for (const kesh::test::FieldBox &box : g_field_fakes.occupied) {
        if (kesh::test::inside(box, probe->x, probe->z)) {
            // The high bit marks a hit, so a box labelled 5 gives 0x8005 and one labelled 0 gives
            // 0x8000, which stays apart from the 0 for no overlap. The first box in the list wins.
            return 0x8000 | box.label;
        }
    }
    return 0;
}
void field_start_actor_contact_interaction(FieldActor *actor, int32_t object_index) {
    record("field_start_actor_contact_interaction", actor_index(actor), object_index);
}
// Moves the actor over the ground without looking at the walls. The vertical part is logged but
// not applied, so y keeps its value.
void field_move_actor_position(FieldActor *actor, const Vec3i *motion) {
    record("field_move_actor_position", actor_index(actor), motion->x, motion->y, motion->z);
    actor->x += motion->x;
    actor->z += motion->z;
}
void field_play_sound(int32_t sound, int32_t pan) { record("field_play_sound", sound, pan); }
void field_load_weapon_sfx_table(int32_t member, int32_t weapon_type) {
    record("field_load_weapon_sfx_table", member, weapon_type);
}
void field_command_history_record(int32_t pad, int32_t record_buttons) {
    record("field_command_history_record", pad, record_buttons);
}
// The history is not searched: the answer is the one the test set, whatever was recorded before.
int32_t field_command_history_match(int32_t player, int32_t facing_left, int32_t mode) {
    record("field_command_history_match", player, facing_left, mode);
    return g_field_fakes.history_match;
}
void field_prepare_actor_action(FieldActor *actor) { record("field_prepare_actor_action", actor_index(actor)); }
// Leaves no entry in the log, so the number of times the field asks cannot be checked through
// named().
int32_t field_party_reload_pending() { return g_field_fakes.reload_pending; }
void field_install_party_reload(int32_t mode, int32_t member) { record("field_install_party_reload", mode, member); }
void field_battle_end() { record("field_battle_end"); }
void field_reset_battle_entry() { record("field_reset_battle_entry"); }
// Answers without logging, as the reload query does.
int32_t field_actor_text_pending() { return g_field_fakes.actor_text_pending; }
void field_load_party_script_page(int32_t page, int32_t resource) {
    record("field_load_party_script_page", page, resource);
}
// No palette is copied and the unnamed pointer is not logged, so the entry shows just which
// appearance was asked for.
void field_copy_portrait_palette(uint8_t *, int32_t alt_appearance) {
    record("field_copy_portrait_palette", alt_appearance);
}
void field_copy_golem_portrait_palette(uint8_t *, int32_t palette) {
    record("field_copy_golem_portrait_palette", palette);
}
void field_rebuild_party_actions(int refresh_only) { record("field_rebuild_party_actions", refresh_only); }

// What the animation slots call: the effect records, the hit test, the sounds, the scene's sequences and
// colour scale, the party reload and the image uploads.

namespace {

// Reads the number stored in the slot, not its place in the array. After reset_field every slot
// holds 0, so a test must number its slots before it can tell them apart in the log.
int slot_of(const FieldActorSlot *slot) { return slot->slot_index; }

}  // namespace

// This is the variable's definition, with its starting value. reset_field does not touch it, so a
// test that changes the volume has to put it back.
int32_t g_tesk_music_volume = 100;

// The part is logged as its index in the slot's own parts array, so it must point into that array.
// The track comes from the global index and not from an argument.
void field_collect_attack_sphere_hits(FieldActorSlot *slot, FieldObjectPart *part) {
    record("field_collect_attack_sphere_hits", slot_of(slot), g_field_track_index, part - slot->parts);
}
int32_t field_spawn_actor_effect(FieldActorSlot *slot, int32_t part_index, int32_t start) {
    record("field_spawn_actor_effect", slot_of(slot), part_index, g_field_track_index, start);
    // spawns_left has three cases: 0 refuses, a positive number allows that many more, and a
    // negative one sets no limit. With 2, two calls answer 0 and the third -1. A refused call has
    // already been logged.
    if (g_field_fakes.spawns_left == 0) {
        return -1;
    }
    if (g_field_fakes.spawns_left > 0) {
        --g_field_fakes.spawns_left;
    }
    const int t = g_field_track_index;
    // When the test asks for it, a successful spawn raises both counters for the current track and
    // this part. The track index must be set before the call, and both indices must lie within the
    // slot's arrays. Nothing here lowers the counters again.
    if (g_field_fakes.spawn_counts) {
        ++slot->active_counts[t][part_index];
        ++slot->track_counters[t][part_index];
    }
    return 0;
}
// No effect ages or ends here, so counters raised by a spawn stay up until the test or the code
// under test changes them.
void field_advance_actor_effects(FieldActorSlot *slot) { record("field_advance_actor_effects", slot_of(slot)); }
void field_render_effects(FieldRenderContext *) { record("field_render_effects"); }
void field_play_weapon_sfx(int32_t sound_index, int32_t pan, int32_t member) {
    record("field_play_weapon_sfx", sound_index, pan, member);
}
void field_play_set_sfx(int32_t index, int32_t pan, int32_t variant, int32_t group) {
    record("field_play_set_sfx", index, pan, variant, group);
}
// The sound buffer is left out of the entry; tests recognise the call by its pan and owner.
void field_play_sfx_buffer(const void *, int32_t pan, int32_t owner) { record("field_play_sfx_buffer", pan, owner); }
void field_release_sfx_group(int32_t owner) { record("field_release_sfx_group", owner); }
void field_play_song() { record("field_play_song"); }
void field_fade_song(int32_t song, int32_t ticks, int32_t volume) { record("field_fade_song", song, ticks, volume); }
void field_control_sequence(int32_t index, int32_t op) { record("field_control_sequence", index, op); }
// The fades are logged but change no state, so code that waits for one to finish needs the test to
// set that state.
void field_begin_scene_fade_out() { record("field_begin_scene_fade_out"); }
void field_begin_scene_fade_in() { record("field_begin_scene_fade_in"); }
void field_set_color_scale(int32_t index, int32_t red, int32_t green, int32_t blue) {
    record("field_set_color_scale", index, red, green, blue);
}
// Nothing is uploaded and the answer is 0. The rectangle is read for the log, so it must not be
// null even though no image is placed.
uint32_t field_load_vram_resource(int32_t resource, RECT *rect, int32_t mode) {
    record("field_load_vram_resource", resource, rect->x, rect->y, rect->w, rect->h, mode);
    return 0;
}
