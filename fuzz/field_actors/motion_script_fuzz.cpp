// Random actor-script blocks run on a map actor for 300 frames, one interpreter step a frame, with every
// command the script starts ending after a few frames as the actor's update would end it. The block is a
// buffer of exactly its size, so a read past its end is a fault; an operation that stops
// the field comes back here.
//
// Input: the block's layout, the script the actor runs, the frames a command lasts, the binding's state and
// the limits on actions, the actor's texture slot; then either the whole block as it stands (its offset
// table included) or byte strings that the fixtures' writer lays out as a block of up to four scripts.
#include "game/src/overlays/field/actors/actor_services.h"
#include "game/src/overlays/field/actors/animation_slots.h"
#include "game/src/overlays/field/actors/map_actors.h"
#include "game/src/overlays/field/actors/motion_scripts.h"
#include "game/src/overlays/field/actors/resource_entries.h"
#include "game/src/overlays/field/runtime/frame_commands.h"
#include "game/src/overlays/field/scene/scene_data.h"
#include "src/field/field_failure.h"
#include "tests/support/field_kit.h"
#include "tests/support/motion_scripts.h"

#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr size_t kControls = 5;
constexpr int kFrames = 300;
constexpr int kMaxScripts = 4;
constexpr uint8_t kWholeBlockBit = 0x80;
constexpr uint8_t kPrivateScriptBit = 0x40;
constexpr int kActor = 3;

std::jmp_buf s_stopped;

std::vector<uint8_t> block_of(const uint8_t *data, size_t size, uint8_t layout) {
    if (layout & kWholeBlockBit) {
        return {data, data + size};
    }
    const size_t scripts = 1 + (layout & (kMaxScripts - 1));
    std::vector<kesh::test::Bytes> parts;
    const size_t piece = size / scripts;
    for (size_t i = 0; i < scripts; ++i) {
        const size_t from = piece * i;
        parts.emplace_back(data + from, data + (i + 1 == scripts ? size : from + piece));
    }
    return kesh::test::actor_script_block(parts);
}

// Every actor absent but the first party member and the scripted actor; every resource entry shows 64
// one-frame animations; the scripted object's binding in the input's state.
FieldActor &reset_actors(uint8_t state, int8_t texture_slot) {
    static const kesh::test::Bytes s_sprite = [] {
        kesh::test::SpriteFrames frames;
        frames.animations.assign(64, {{{0, 4, 0, 12}}, true});
        frames.images = {kesh::test::Bytes(4, 0xC0)};
        return frames.bytes();
    }();
    std::memset(static_cast<void *>(g_field_actors), 0, sizeof g_field_actors);
    std::memset(static_cast<void *>(g_field_object_states), 0, sizeof g_field_object_states);
    std::memset(static_cast<void *>(g_field_player_records), 0, sizeof g_field_player_records);
    std::memset(static_cast<void *>(g_field_object_parts), 0, sizeof(FieldObjectPart) * kFieldActors);
    std::memset(static_cast<void *>(g_field_actor_bindings), 0, sizeof(FieldActorBinding) * kFieldActorBindings);
    std::memset(static_cast<void *>(g_field_actor_slots), 0, sizeof g_field_actor_slots);
    field_clear_pending_binding_restarts();
    for (int i = 0; i < kFieldActors; ++i) {
        g_field_actors[i].presence = FieldActor::kAbsent;
        g_field_object_states[i].key = -1 - i;
    }
    kesh::test::share_resource_data(s_sprite);
    kesh::test::place_field_actor(0, 0);
    FieldActor &actor = kesh::test::place_field_actor(kActor, kActor);
    actor.texture_slot = static_cast<uint32_t>(static_cast<int32_t>(texture_slot));
    FieldActorBinding &binding = g_field_actor_bindings[kFieldActorBindings - 1];
    binding.state = state % 3;
    binding.owner = (state & 0x04) ? 0 : kActor;
    binding.slot = (state >> 3) & 0x7F;
    g_field_actions_limited = (state & 0x80) ? 1 : 0;
    g_field_object_states[kActor].flags = (state & 0x04) ? FIELD_OBJECT_ACTIONS_BLOCKED : 0;
    return actor;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < kControls) {
        return 0;
    }
    const std::vector<uint8_t> block = block_of(data + kControls, size - kControls, data[0]);
    FieldActor &actor = reset_actors(data[3], static_cast<int8_t>(data[4]));
    const uint8_t *start = block.empty() ? nullptr : block.data();
    g_field_actor_scripts = start;
    g_field_actor_scripts_bytes = block.size();
    g_field_object_states[kActor].script = start;
    actor.script_index = (data[1] & kPrivateScriptBit) ? FieldActor::kPrivateScript : data[1] & 0x07;
    const int lasts = data[2] & 0x07;

    kesh_native_field_set_failure_unwind([] { std::longjmp(s_stopped, 1); });
    if (setjmp(s_stopped) == 0) {
        int held = 0;
        for (int frame = 0; frame < kFrames && actor.script_index != FieldActor::kNoScript; ++frame) {
            field_step_actor_script(&actor);
            field_restart_pending_bindings();
            if (actor.command != FIELD_ACTOR_COMMAND_NONE && ++held > lasts) {
                actor.command = FIELD_ACTOR_COMMAND_NONE;
                held = 0;
            }
        }
    }
    kesh_native_field_set_failure_unwind(nullptr);
    g_field_actor_scripts = nullptr;
    g_field_actor_scripts_bytes = 0;
    g_field_object_states[kActor].script = nullptr;
    return 0;
}
