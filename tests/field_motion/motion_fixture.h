#pragma once
// What the motion scripts' and the hits' tests share: a field image whose actor-script block holds the
// test's scripts, every actor absent but the ones a test places, every resource entry with 64 animations
// of one frame of four ticks.

#include "game/src/overlays/field/actors/map_actors.h"
#include "game/src/overlays/field/actors/motion_scripts.h"
#include "tests/support/field_fakes.h"
#include "tests/support/field_kit.h"
#include "tests/support/motion_scripts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace kesh::test {

inline constexpr int kFrameTicks = 4;

class MotionFixture : public ::testing::Test {
protected:
    void SetUp() override { reset_field(); }

    // Loads the image with `scripts` as the scene's actor-script block, then lays out the actors.
    void install(const std::vector<Bytes> &scripts = {}) {
        block_ = actor_script_block(scripts);
        block_at_ = image_.scene_data(block_);
        image_.actor_scripts(block_at_);
        image_.load();
        SpriteFrames frames;
        frames.animations.assign(64, {{{0, kFrameTicks, 0, 12}}, true});
        frames.images = {Bytes(4, 0xC0)};
        sprite_ = frames.bytes();
        share_resource_data(sprite_);
        for (int i = 0; i < kFieldActors; ++i) {
            g_field_actors[i].presence = FieldActor::kAbsent;
            g_field_object_states[i].key = kNoKey - i;
        }
    }

    // A command-driven actor with its own key and object, at its script's start.
    FieldActor &place(int index, uint8_t script_index = 0) {
        FieldActor &actor = place_field_actor(index, index);
        actor.script_index = script_index;
        return actor;
    }

    // Bytes placed in the loaded image's scene data after the block; their host address.
    const uint8_t *scene_bytes(const Bytes &bytes) {
        auto *at = static_cast<uint8_t *>(kesh_unit_host_address(image_.scene_data(bytes), "fixture"));
        std::copy(bytes.begin(), bytes.end(), at);
        return at;
    }

    static void steps(FieldActor &actor, int frames) {
        for (int f = 0; f < frames; ++f) {
            field_step_actor_script(&actor);
        }
    }

    static constexpr int32_t kNoKey = -100;

    FieldImage image_;
    Bytes block_;
    uint32_t block_at_ = 0;
    Bytes sprite_;
};

}  // namespace kesh::test
