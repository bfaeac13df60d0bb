// A monster's pickup through the field's frame steps: its built-in pickup animation spawns a record that
// flies on an arc, bounces off the ground, and is collected by the leader standing where it comes down.
// Each frame runs the slots (which advance and spawn the records) and the effect pass, and the frame's
// packets, read back through the console layer's ordering-table walk, show the record where the Python
// model of the flight (tests/field_effects/motion_model.py) puts it. The same flight runs a second time through
// the frame driver's steps over a generated room: the actors' update, the slots, the room's drawing and the
// actors' render step, which runs the effect pass.
#include "tests/field_render/render_fixture.h"

#include "game/src/overlays/field/records/battle_rules.h"
#include "game/src/overlays/field/render/effect_dispatch.h"
#include "game/src/overlays/field/render/effect_part_bits.h"
#include "game/src/overlays/field/render/effect_records.h"
#include "game/src/overlays/field/runtime/frame_commands.h"
#include "src/audio/sound_calls.h"
#include "src/core/boundary.h"
#include "game/src/overlays/field/actors/actor_update.h"
#include "game/src/overlays/field/actors/animation_slots.h"
#include "tests/support/field_kit.h"
#include "tests/support/scene_rooms.h"
#include "tests/support/animation_blob.h"
#include "tests/field_effects/flight_model.h"

#include "psrt/libgte.h"

#include <cstring>
#include <string>

namespace {

struct Grant {
    int32_t recipient, giver, kind;
    bool operator==(const Grant &) const = default;
};
std::vector<Grant> s_grants;
int s_pickup_sounds = 0;

}  // namespace

// The pickups' rewards as this program sees them: each grant noted.
void field_grant_reward(int32_t recipient, int32_t giver, int32_t kind) { s_grants.push_back({recipient, giver, kind}); }

namespace kesh::test {
namespace {

constexpr int kMonster = 4;
constexpr int kSlot = 0;
constexpr int32_t kPickupAnimation = FIELD_PICKUP_EXPERIENCE_OR_CURRENCY;
constexpr uint8_t kMarker = 252;
constexpr uint8_t kLineG2 = 0x50;
constexpr uint8_t kMoneyAnimation = 24;  // reward kind 2
constexpr int kPull = 3;

class PickupFrameTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        s_grants.clear();
        s_pickup_sounds = 0;
        kesh_native_boundary_set_observer([](KeshBoundary boundary, uint32_t what, uint32_t a, uint32_t) {
            s_pickup_sounds += boundary == KESH_BOUNDARY_SOUND && what == KESH_SOUND_PLAY_EFFECT && a == 31;
        });
        for (int i = 0; i < kFieldActorSlots; ++i) {
            g_field_actor_slots[i].slot_index = static_cast<uint8_t>(i);
        }
        for (int i = 0; i < kFieldActors; ++i) {
            g_field_actors[i].presence = FieldActor::kAbsent;
        }
        FieldActor &monster = place_field_actor(kMonster, 20);
        monster.x = 60 * 256;
        monster.z = 20 * 512;
        place_field_actor(0, 0);
        g_field_object_states[0].current_hp.word = 50;
        for (FieldPlayerRecord &p : g_field_player_records) {
            std::fill(std::begin(p.pickup_counts), std::end(p.pickup_counts), uint8_t{0});
        }

        // The pickup animation: one part, one record in all, a marker thrown up and to the right on an arc
        // that bounces, showing the money's animation.
        EffectPartWriter w;
        w.set("effect_kind", kMarker)
            .set("effect_count", 1)
            .set("angular_divisions", 1)  // heading 1024: along x
            .set("pitch_offset", 60)      // pitch 480: up and out
            .set("motion_scale", 256)
            .set("facing_or_reward_kind", kMoneyAnimation)
            .set("tint_green", 255)
            .set("pitch_acceleration", kPull)
            .set_bits("behavior_flags", "pitch_acceleration", 1)
            .set_bits("behavior_flags", "ground_bounce", 1)
            .set_bits("orientation_flags", "motion_parameter", 40)
            .placement(kesh::field_effects::FIELD_PLACEMENT_OWNER_OFFSET);
        FieldObjectPart part = w.part();
        part.placement_flags |= FieldObjectPart::kLiteralCountBit | FieldObjectPart::kTotalLimitBit;
        BuiltinBlob blob;
        BuiltinAnimation pickup;
        pickup.parts = {part};
        pickup.definition.vibration_curves = 0xFFFF;
        pickup.definition.flags = FieldAnimationDef::kOwnDurationBit | 0xFF;
        pickup.definition.duration = 400;
        blob.animations[kPickupAnimation] = pickup;
        const Bytes bytes = blob.bytes();
        std::memcpy(g_field_resource_blob, bytes.data(), bytes.size());
        field_bind_builtin_animations();
    }
    void TearDown() override {
        kesh_native_boundary_set_observer(nullptr);
        RenderTest::TearDown();
    }

    // One frame of what the test follows: the slots, then the effect pass; the frame's marker lines.
    std::vector<DrawnPrimitive> frame() {
        g_field_pickup_sound_played = 0;  // the frame driver's clear
        if (room_) {
            field_update_actor_objects();
        }
        field_update_actor_animations();
        ClearOTagR(context_->ordering_table, kFieldOrderingTableEntries);
        context_->packet_cursor = area_.data();
        if (room_) {
            field_draw_scene_objects(room_bytes_.data(), room_bytes_.data() + room_bytes_.size(),
                                     &context_->ordering_table[kFieldSceneFirstEntry], 0);
            field_prepare_actor_render_commands(context_.get());
        } else {
            field_render_effects(context_.get());
        }
        const std::vector<DrawnPrimitive> all = drawn();
        room_prims_ = all.size() - with_code(all, kLineG2).size();
        return with_code(all, kLineG2);
    }

    // The whole frame's steps over a room of one fixed sprite-grid layer behind the actors; the camera follows
    // the leader.
    static constexpr uint32_t kLayerEnabled = 0x1, kLayerFixed = 0x2, kRoomPage = 0xE1000005;
    void generate_room() {
        room_ = std::make_unique<SceneRoom>();
        room_->layer(kLayerEnabled | kLayerFixed);
        room_->part(0, 2, 2, 40, 100 - 224 + 32, 0, kRoomPage);
        room_->install();
        room_bytes_.assign(1 << 16, 0);
    }

    void fly_and_collect();

    std::unique_ptr<SceneRoom> room_;
    std::vector<uint8_t> room_bytes_;
    size_t room_prims_ = 0;

    // The record's screen point under the frame's view offsets (0 but where the camera follows the leader).
    static std::pair<int, int> screen(const FlightPoint &p) {
        return {g_field_view_offset_x / 256 + p.x / 256 + 160,
                g_field_view_offset_y / 256 + p.y / 256 - p.z / 512 - g_field_view_offset_z / 512 + 112};
    }
};

void PickupFrameTest::fly_and_collect() {
    ASSERT_EQ(1, field_start_builtin_animation(kMonster, kSlot, kPickupAnimation));
    field_start_actor_animation(kSlot, 0, nullptr);
    const FieldActorSlot &slot = g_field_actor_slots[kSlot];
    std::vector<DrawnPrimitive> lines = frame();
    ASSERT_EQ(1u, lines.size()) << "the record is spawned and drawn";
    int index = -1;
    for (int i = 0; i < 256; ++i) {
        index = g_field_effect_records[i].state == kMarker ? i : index;
    }
    ASSERT_GE(index, 0);
    const FieldMotionRecord &e = g_field_effect_records[index];
    EXPECT_EQ(g_field_actors[kMonster].x, e.x) << "thrown from the monster";

    // Where the flight comes down a second time: the leader waits there. Pickups are taken from the slot's
    // 16th frame on, the test's frame 15.
    constexpr int kFrames = 120;
    constexpr int kFirstPickupFrame = 15;
    const std::vector<FlightPoint> path = model_flight(e, kPull, kFrames);
    ASSERT_EQ(static_cast<size_t>(kFrames), path.size());
    std::vector<int> bounces;
    for (int f = 0; f < kFrames; ++f) {
        if (path[f].moved_y > 0) {
            bounces.push_back(f);
        }
    }
    ASSERT_GE(bounces.size(), 2u) << "the model's flight bounces";
    g_field_actors[0].x = path[bounces[1]].x;
    g_field_actors[0].z = path[bounces[1]].z;
    // The first frame the record is in the leader's reach (5 map units), as the range query measures it.
    int collected = -1;
    for (int f = kFirstPickupFrame; f <= bounces[1] && collected < 0; ++f) {
        const int32_t dx = (g_field_actors[0].x - path[f].x) >> 8, dy = (0 - path[f].moved_y) >> 8,
                      dz = (g_field_actors[0].z - path[f].z) >> 8;
        collected = SquareRoot0(dx * dx + dy * dy + dz * dz) < 5 ? f : -1;
    }
    ASSERT_GT(collected, 0);

    bool bounced = false;
    for (int f = 0; f < kFrames; ++f) {
        lines = frame();
        if (f == collected) {
            EXPECT_TRUE(lines.empty()) << "collected in frame " << f;
            EXPECT_EQ(kFieldEffectFree, e.state);
            break;
        }
        ASSERT_EQ(1u, lines.size()) << "frame " << f;
        if (room_) {
            EXPECT_GT(room_prims_, 0u) << "the room is drawn with it, frame " << f;
        }
        ASSERT_TRUE(s_grants.empty()) << "frame " << f;
        const auto [sx, sy] = screen(path[f]);
        EXPECT_EQ(sx, word_x(lines[0].words[1])) << "frame " << f;
        EXPECT_EQ(sy, word_y(lines[0].words[1])) << "frame " << f;
        EXPECT_EQ(path[f].x, e.x) << "frame " << f;
        EXPECT_EQ(path[f].y, e.y) << "frame " << f;
        bounced = bounced || path[f].moved_y > 0;
    }
    EXPECT_TRUE(bounced) << "it bounced on its way to the leader";
    EXPECT_EQ((std::vector<Grant>{{0, 20, FIELD_REWARD_MONEY_LARGE}}), s_grants) << "the reward stand-in's one grant";
    EXPECT_EQ(1, s_pickup_sounds) << "the pickup sound, once";
    EXPECT_EQ(1, g_field_player_records[0].pickup_counts[FIELD_REWARD_MONEY_LARGE]);
    EXPECT_EQ(0, slot.active) << "the slot is released with its last record";
    for (int f = 0; f < 3; ++f) {
        EXPECT_TRUE(frame().empty()) << "nothing spawns again";
    }
}

TEST_F(PickupFrameTest, AThrownPickupFliesBouncesAndIsCollectedByTheLeaderWithOneSound) { fly_and_collect(); }

TEST_F(PickupFrameTest, TheSameFlightThroughTheFramesStepsOverARoom) {
    generate_room();
    fly_and_collect();
}

}  // namespace
}  // namespace kesh::test
