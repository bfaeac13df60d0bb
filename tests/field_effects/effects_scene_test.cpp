// A spawned effect through the whole game program on a generated disc: once scene 0 runs, a scene actor
// starts its built-in pickup animation, and the field's own frames (the runtime update, the actors, the slots
// and the render step) move the thrown record on every frame where the Python model of the flight puts it,
// through its bounces, until the leader standing where it comes down the second time picks it up: one
// pickup counted, the pickup sound once, and the slot released.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

#include "game/src/main/resident_globals.h"
#include "game/src/overlays/field/actors/animation_slots.h"
#include "game/src/overlays/field/actors/map_actors.h"
#include "game/src/overlays/field/records/battle_rules.h"
#include "game/src/overlays/field/render/effect_part_bits.h"
#include "game/src/overlays/field/render/effect_records.h"
#include "game/src/overlays/field/scene/scene_data.h"
#include "generated/units/field_globals.h"
#include "src/audio/sound_calls.h"
#include "src/cd/resource_table.h"
#include "src/core/boundary.h"
#include "src/core/game.h"
#include "src/core/resident_loader.h"
#include "src/field/field_run.h"
#include "tests/field_effects/flight_model.h"
#include "tests/support/animation_blob.h"
#include "tests/support/effect_parts.h"
#include "tests/support/event_scripts.h"
#include "tests/support/field_scene_file.h"
#include "tests/support/overlay_image.h"
#include "tests/support/scene_layout.h"
#include "tests/support/sprite_sheets.h"
#include "tests/support/synthetic_disc.h"
#include "tests/support/temp_dir.h"
#include "tests/support/unit_image.h"

namespace kesh::test {
namespace {

constexpr int32_t kKey = 4;  // the scene's second layout record: its key counts the records before it
constexpr int kActor = 3;    // and its actor the ones created
constexpr int32_t kPickupAnimation = FIELD_PICKUP_EXPERIENCE_OR_CURRENCY;
constexpr uint8_t kMarker = 252;
constexpr uint8_t kMoneyAnimation = 24;  // reward kind 2
constexpr int kPull = 3;
constexpr int kFrames = 120;

// The pickup animation: one part, one record in all, a marker thrown up and along x on an arc that bounces.
Bytes pickup_blob() {
    EffectPartWriter w;
    w.set("effect_kind", kMarker)
        .set("effect_count", 1)
        .set("angular_divisions", 1)
        .set("pitch_offset", 60)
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
    return blob.bytes();
}

// What the frame hook follows, at the start of each field frame.
struct FollowedRun {
    Bytes blob;
    int slot = -1;
    int record = -1;
    std::vector<FlightPoint> path;  // the model's, from the record's spawn
    std::vector<FlightPoint> seen;  // the record after each frame's advance
    int frames_after_collection = 0;
    int pickup_sounds = 0;
    bool leader_present = false;
} s_run;

int first_free_slot() {
    for (int i = 0; i < kFieldActorSlots; ++i) {
        if (g_field_actor_slots[i].active == 0 && g_field_actor_slots[i].duration == 0) return i;
    }
    return -1;
}

void follow_the_record() {
    FollowedRun &r = s_run;
    if (r.slot < 0) {
        // The scene's actor is placed: its pickup animation is started on the next frame's slots, and the
        // leader is placed (the new game's party is empty).
        if (g_field_object_states[kActor].key != kKey || g_field_actors[kActor].presence == FieldActor::kAbsent) return;
        g_field_actors[0].presence = 0;
        g_field_object_states[0].current_hp.word = 50;
        g_field_player_records[0].head.flags |= FieldPlayerHead::kActiveBit;
        std::fill(std::begin(g_field_player_records[0].pickup_counts), std::end(g_field_player_records[0].pickup_counts),
                  uint8_t{0});
        write_resident_sine_table();  // the disc's resident program holds it, the synthetic one does not
        std::memcpy(g_field_resource_blob, r.blob.data(), r.blob.size());
        field_bind_builtin_animations();
        r.slot = first_free_slot();
        ASSERT_GE(r.slot, 0);
        ASSERT_EQ(1, field_start_builtin_animation(kActor, r.slot, kPickupAnimation));
        field_start_actor_animation(r.slot, 0, nullptr);
        return;
    }
    if (r.record < 0) {
        for (int i = 0; i < 256; ++i) {
            r.record = g_field_effect_records[i].state == kMarker ? i : r.record;
        }
        ASSERT_GE(r.record, 0) << "the frame's slots spawned the record";
        const FieldMotionRecord &e = g_field_effect_records[r.record];
        EXPECT_EQ(g_field_actors[kActor].x, e.x) << "thrown from the actor";
        r.path = model_flight(e, kPull, kFrames);
        ASSERT_EQ(static_cast<size_t>(kFrames), r.path.size());
        return;
    }
    const FieldMotionRecord &e = g_field_effect_records[r.record];
    if (e.state != kMarker) {
        ++r.frames_after_collection;
        return;
    }
    r.seen.push_back({e.x, e.y, e.z, 0});
    r.leader_present = g_field_actors[0].presence != FieldActor::kAbsent;
}

int collected_and_settled() { return s_run.frames_after_collection >= 3 ? 1 : 0; }

// One test: the game program starts once a process.
TEST(EffectsScene, AThrownPickupMovesOnEveryFieldFrameUntilTheLeaderCollectsIt) {
    TempDir folder;
    SyntheticDisc disc{folder.path()};
    ScopedEnv no_dialog{"KESH_NO_ERROR_DIALOG", "1"};
    disc.boot_set(resident_image(), random_bytes(3000, 178));
    disc.streamed(CD_RES_FIELD_BIN, overlay_image(kesh_unit_field, kFieldOverlayId).image());

    SceneFile scene;
    SceneLayoutRecord event = layout_record({.kind = 1});
    SceneLayoutRecord actor = layout_record({.kind = 0});
    // The leader enters at x 160, z 224; thrown from 12.8 map units behind, the flight comes down the second
    // time where the leader stands.
    actor.position = 237u << 16 | 160u;
    scene.layout = {event, actor};
    SpriteFrames frames;
    frames.animations.assign(64, {{{0, 4, 0, 12}}, true});
    frames.images = {FrameSheetWriter().drawn({.x = -8, .y = -16, .width = 16, .height = 16}).frame8()};
    scene.actors = {SceneActorDescription{.geometry = frames.bytes()}};
    disc.scene_set(scene.bytes());

    ASSERT_EQ(0, kesh_native_load_resident(folder.str().c_str()));
    ASSERT_EQ(0, kesh_native_game_initialize(folder.str().c_str()));
    g_game_state = 0;
    s_run = FollowedRun{};
    s_run.blob = pickup_blob();
    kesh_native_field_set_frame_hook(follow_the_record);
    kesh_native_boundary_set_observer([](KeshBoundary boundary, uint32_t what, uint32_t a, uint32_t) {
        s_run.pickup_sounds += boundary == KESH_BOUNDARY_SOUND && what == KESH_SOUND_PLAY_EFFECT && a == 31;
    });
    const int stopped = kesh_native_field_checkpoint_until(collected_and_settled, 200);
    kesh_native_boundary_set_observer(nullptr);
    kesh_native_field_set_frame_hook(nullptr);

    EXPECT_EQ(0, stopped) << "the record was not collected";
    ASSERT_GE(s_run.slot, 0) << "the scene's actor was never placed";
    EXPECT_TRUE(s_run.leader_present);
    ASSERT_FALSE(s_run.seen.empty());
    ASSERT_LE(s_run.seen.size(), s_run.path.size());
    bool bounced = false;
    for (size_t f = 0; f < s_run.seen.size(); ++f) {
        SCOPED_TRACE(f);
        EXPECT_EQ(s_run.path[f].x, s_run.seen[f].x);
        EXPECT_EQ(s_run.path[f].y, s_run.seen[f].y);
        EXPECT_EQ(s_run.path[f].z, s_run.seen[f].z);
        if (f > 0) {
            const FlightPoint &a = s_run.seen[f - 1], &b = s_run.seen[f];
            EXPECT_TRUE(a.x != b.x || a.y != b.y || a.z != b.z) << "it moves on every frame";
        }
        bounced = bounced || s_run.path[f].moved_y > 0;
    }
    EXPECT_TRUE(bounced) << "it bounced on its way to the leader";
    EXPECT_EQ(1, s_run.pickup_sounds) << "the pickup sound, once";
    EXPECT_EQ(1, g_field_player_records[0].pickup_counts[FIELD_REWARD_MONEY_LARGE]);
    EXPECT_EQ(0, g_field_actor_slots[s_run.slot].active) << "the slot is released with its last record";
    kesh_native_game_shutdown();
}

}  // namespace
}  // namespace kesh::test
