// Any bytes as the action of object 0 and the sprite frame it shows: the input's head gives the action's
// filter byte and group, the slot's hit-test mode, the object's pending request, damage scale and the
// objects' places; the rest is an 8-bit or 16-bit frame of control pieces. For 300 frames the action step
// collects and charges, and the frame is drawn with its triggers into a primitive area of its own size, so
// AddressSanitizer sees any write past the area; the object's and the slot's target lists are checked to
// stay within their nine.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "game/src/main/field_loop.h"
#include "game/src/overlays/field/actors/action_commands.h"
#include "game/src/overlays/field/actors/action_targets.h"
#include "game/src/overlays/field/actors/map_actors.h"
#include "game/src/overlays/field/actors/pad_movement.h"
#include "game/src/overlays/field/actors/resource_entries.h"
#include "game/src/overlays/field/records/saved_game.h"
#include "game/src/overlays/field/render/render_context.h"
#include "game/src/overlays/field/render/sprite_renderers.h"
#include "game/src/overlays/field/scene/scene_data.h"
#include "game/src/overlays/field/ui/text_windows.h"
#include "psrt/gpu.h"

namespace {

constexpr size_t kControls = 8;
constexpr int kFrames = 300;
constexpr size_t kRoom = 4096;
constexpr int kSpriteSlot = 48;

void set_up_objects(const uint8_t *controls) {
    for (int i = 0; i < kFieldActors; ++i) {
        FieldActor &a = g_field_actors[i];
        a = FieldActor{};
        a.object_index = static_cast<uint8_t>(i);
        a.resource_index = 0;
        a.owner_slot = static_cast<uint8_t>(kSpriteSlot + i);
        // Objects 1 and 2 stay away: a party of one against the monsters.
        a.presence = i == 1 || i == 2 ? FieldActor::kAbsent : 0;
        a.control.set_mode(FIELD_ACTOR_MODE_COMMAND);
        a.x = (100 + static_cast<int8_t>(controls[7] + 13 * i)) * 256;
        a.z = (60 + (controls[6] >> (i % 8) & 7) * 4) * 512;
        a.animation = static_cast<uint8_t>(controls[5] + i);
        FieldObjectState &o = g_field_object_states[i];
        o = FieldObjectState{};
        o.current_hp.word = 50;
        o.group.set_group(1);
        o.collision = {0, 12};
        for (int v = 0; v < 4; ++v) {
            o.effect_vertices[v] = {static_cast<int16_t>((a.x >> 8) + 160 + (v & 1 ? 6 : -6)),
                                    static_cast<int16_t>(112 - a.z / 512 + (v & 2 ? 0 : -12))};
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *input, size_t size) {
    if (size < kControls) {
        return 0;
    }
    static auto context = std::make_unique<FieldRenderContext>();
    const std::vector<uint8_t> frame(input + kControls, input + size);
    std::vector<uint8_t> area(kRoom);
    FieldWorkspace &ws = field_workspace();
    ws.primitive_buffers[0] = area.data();
    ws.primitive_buffers[1] = area.data() + kRoom;
    ws.top = area.data() + kRoom;
    FieldResourceEntry &entry = g_field_resource_entries[0];
    entry.start = const_cast<uint8_t *>(frame.data());
    entry.end = entry.start + frame.size();
    entry.flags = FieldResourceEntry::kHasActionsBit;
    entry.sound_cue = static_cast<uint16_t>(input[4] << 8 | input[5]);
    const FieldTargetFilter filters[] = {field_actor_within_distance,  field_actor_within_ring,
                                         field_actor_faces_target,     field_actor_within_box,
                                         field_actor_near_ground_effect_points,
                                         field_actor_near_first_ground_effect_point};
    for (int i = 0; i < kFieldTargetFilters; ++i) {
        g_field_target_filters[i] = i < 6 ? filters[(i + input[3]) % 6] : nullptr;
    }
    g_field_active_group = 1;
    // The actors' texts read the party's records, as the field binds them at its start.
    field_bind_saved_game_context();
    set_up_objects(input);

    // The action: no technique (the sequences have a fuzz target of their own), the filter byte and group as
    // given.
    FieldActionSlot &action = field_resource_action_row(0).slots[5];
    action = {static_cast<uint16_t>(input[0] & 0x7F), static_cast<uint16_t>(input[1] | (input[2] & 0x3) << 8),
              static_cast<uint16_t>(input[2] >> 4), static_cast<uint16_t>((input[3] & 0x08) << 8 | (input[4] & 0x3F))};
    FieldAnimationDef def{};
    def.hit_test_mode = input[2] & 0x0C ? 3 : 0;
    FieldActorSlot &slot = g_field_actor_slots[kSpriteSlot];
    slot = FieldActorSlot{};
    slot.owner_object_index = 0;
    slot.animation = &def;
    FieldObjectPart part{};
    part.scale_xz = part.scale_y = FieldObjectPart::kFullSize;
    part.effect_flags = 1u << 20;
    FieldActor &actor = g_field_actors[0];
    FieldObjectState &object = g_field_object_states[0];
    object.movement.set_scale(input[6]);

    FieldRenderHalf *half = reinterpret_cast<FieldRenderHalf *>(context.get());
    g_field_current_render_half = half;
    for (int f = 0; f < kFrames; ++f) {
        ClearOTagR(context->ordering_table, kFieldOrderingTableEntries);
        context->packet_cursor = area.data();
        if (actor.command != FIELD_ACTOR_COMMAND_ACTION) {
            actor.command = FIELD_ACTOR_COMMAND_ACTION;
            object.action = 5;
        }
        field_update_action_command(&actor);
        actor.command = static_cast<int16_t>(f % 3 == 0 ? FIELD_ACTOR_COMMAND_TECHNIQUE : FIELD_ACTOR_COMMAND_ACTION);
        if (f % 7 == 0) {
            object.action_parameter = static_cast<int32_t>(input[7] | (input[6] & 0x80) << 8);
        }
        object.contact.set_damage_scale(input[5] & 7);
        if (f % 5 == 0) {
            object.movement.clear_sequence();
            object.contact.set_target_count(0);
        }
        actor.frame_ticks = static_cast<uint8_t>(f & 1);
        const bool wide = (input[0] & 0x80) != 0;
        uint8_t *end = wide ? field_render_effect_frame16(&actor, area.data(), context->ordering_table,
                                                          frame.empty() ? nullptr : frame.data(), 0, &part)
                            : field_render_effect_frame8(&actor, area.data(), context->ordering_table,
                                                         frame.empty() ? nullptr : frame.data(), 0, &part);
        if (end < area.data() || end > area.data() + kRoom || object.contact.target_count() > 9 ||
            slot.target_count > 9 || half->primitive_cursor > area.data() + kRoom) {
            __builtin_trap();
        }
    }
    g_field_current_render_half = nullptr;
    entry = {};
    ws.primitive_buffers[0] = ws.primitive_buffers[1] = ws.top = nullptr;
    return 0;
}
