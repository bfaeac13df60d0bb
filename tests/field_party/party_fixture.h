#pragma once
// A fresh field for the party's tests: the test kit's fakes, a synthetic disc folder whose reads are logged,
// the walking tables, and a map 2,000 units wide and 1,000 deep with the camera's limits at its edges.
#include "game/src/overlays/field/actors/camera.h"
#include "game/src/overlays/field/actors/pad_movement.h"
#include "game/src/overlays/field/actors/party_routes.h"
#include "game/src/overlays/field/actors/party_setup.h"
#include "game/src/overlays/field/records/saved_game.h"
#include "game/src/overlays/field/runtime/frame_commands.h"
#include "game/src/overlays/field/scene/scene_data.h"
#include "src/cd/cdrom.h"
#include "src/core/boundary.h"
#include "tests/support/field_fakes.h"
#include "tests/support/party_fixtures.h"
#include "tests/support/synthetic_disc.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace kesh::test {

// The disc resources read since the fixture started, in order.
inline std::vector<int32_t> s_disc_reads;

class PartyField : public ::testing::Test {
protected:
    static constexpr int16_t kMapWidth = 2000;
    static constexpr uint16_t kMapDepth = 1000;
    // Octant 0 (right) stands mirrored with facing 2; the others face 0.
    static constexpr int32_t kModes[8] = {0x82, 0, 0, 0, 0, 0, 0, 0};

    void SetUp() override {
        reset_field();
        s_disc_reads.clear();
        kesh_native_boundary_set_observer([](KeshBoundary boundary, uint32_t what, uint32_t a, uint32_t) {
            if (boundary == KESH_BOUNDARY_FILES && what == KESH_BOUNDARY_FILE_READ) {
                s_disc_reads.push_back(static_cast<int32_t>(a));
            }
        });
        ASSERT_EQ(0, kesh_native_cd_set_disc_root(folder_.str().c_str()));
        cdrom_init();
        write_resident_normal_table();
        std::copy(std::begin(kModes), std::end(kModes), g_field_direction_animation_modes);
        for (int i = 0; i < 8; ++i) {
            g_field_actor_walk_animations[i] = 20 + i;
            g_field_actor_diagonal_walk_animations[i] = 30 + i;
        }
        std::fill(std::begin(g_field_follower_animation_map), std::end(g_field_follower_animation_map), 0);
        field_map_bounds() = {kMapWidth, kMapDepth, 0};
        field_camera_reset();
        g_field_collision_disabled = 0;
        g_field_actions_limited = 0;
        for (int port = 0; port < 2; ++port) {
            publish_pad(port, pad_sample(0));
        }
    }
    void TearDown() override {
        cdrom_stop();
        kesh_native_boundary_set_observer(nullptr);
    }

    TempDir folder_;
    SyntheticDisc disc_{folder_.path()};
};

}  // namespace kesh::test

namespace kesh::test {

// A party member's frames: 16 animations, each a loop of long entries {duration, speed}.
inline SpriteFrames party_frames(const std::vector<std::pair<uint8_t, int8_t>> &walk) {
    SpriteFrames frames;
    SpriteFrames::Animation animation{{}, true};
    for (const auto &[duration, speed] : walk) {
        animation.frames.push_back({0, duration, 0, speed});
    }
    frames.animations.assign(16, animation);
    frames.images = {Bytes(16, 0x11)};
    return frames;
}

// A party of the hero, partner `partner_id` and third member `third_id`, all active; the hero pad-controlled.
inline void make_party(uint8_t partner_id, uint8_t third_id) {
    const uint8_t kinds[3] = {0, 1, 2};
    const uint8_t ids[3] = {0, partner_id, third_id};
    for (int i = 0; i < 3; ++i) {
        FieldPlayerRecord &r = g_field_player_records[i];
        r.head.flags = FieldPlayerHead::kActiveBit;
        r.character_kind = kinds[i];
        r.character_id = ids[i];
        r.resource_id = 0;
        r.portrait_index = kFieldNoPortrait;
        g_field_game_state->characters[i].info.set_pad_controlled(i == 0);
    }
}

}  // namespace kesh::test
