#pragma once
// A fresh field with its actor heap, the built-in blob a test writes, both pads' vibration bytes at 0, a free effect pool
// and neutral colour scale.
#include "game/src/main/controllers.h"
#include "game/src/overlays/field/actors/animation_slots.h"
#include "game/src/overlays/field/actors/map_actors.h"
#include "game/src/overlays/field/actors/streamed_packages.h"
#include "game/src/overlays/field/render/effect_records.h"
#include "src/core/random.h"
#include "src/input/published_state.h"
#include "tests/support/animation_blob.h"
#include "tests/support/field_fakes.h"
#include "tests/support/field_kit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace kesh::test {

using Calls = std::vector<FieldCall>;

class AnimationSlots : public ::testing::Test {
protected:
    void SetUp() override {
        reset_field();
        field_reset_actor_resources();  // the heap a released binding frees its blocks in
        g_field_fakes.calls.clear();
        std::memset(static_cast<void *>(kesh_input_ports()), 0, 2 * sizeof(ControllerPortState));
        field_reset_effect_pool();
        field_initialize_actor_slots();
        field_clear_actor_slots();
        field_reset_global_color_scale();
        g_field_track_index = 0;
        kesh_native_srand(1);
    }

    void load(const BuiltinBlob &blob) {
        const Bytes bytes = blob.bytes();
        std::memcpy(g_field_resource_blob, bytes.data(), bytes.size());
        field_bind_builtin_animations();
    }

    // Prepares built-in `id` in `slot` for `owner` and starts it on the targets.
    FieldActorSlot &start(int32_t id, int32_t slot, int32_t owner, const std::vector<int32_t> &targets) {
        EXPECT_EQ(1, field_start_builtin_animation(owner, slot, id)) << "animation " << id;
        field_start_actor_animation(slot, static_cast<int32_t>(targets.size()), targets.data());
        return g_field_actor_slots[slot];
    }

    static void frames(int n) {
        for (int i = 0; i < n; ++i) {
            field_update_actor_animations();
        }
    }

    static ControllerPortState &port(int n) { return kesh_input_ports()[n]; }
};

// A definition of the given duration (its own) and flags, no curve for anything.
inline FieldAnimationDef plain_definition(uint16_t duration, uint16_t flags = 0) {
    FieldAnimationDef d{};
    d.vibration_curves = 0xFFFF;
    d.flags = static_cast<uint16_t>(flags | FieldAnimationDef::kOwnDurationBit | 0xFF);
    d.duration = duration;
    return d;
}

}  // namespace kesh::test
