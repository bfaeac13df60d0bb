// The extent, the placements at spawn, the position sources, the source swap and the part anchors.
#include "tests/field_effects/effect_fixture.h"

#include "game/src/overlays/field/render/effect_placement.h"

namespace {

using kesh::test::EffectPartWriter;

// The screen point a record is drawn at.
std::pair<int32_t, int32_t> screen_point(const FieldMotionRecord &r) {
    // A pixel is 256 units, and a pixel of depth lifts the point by half a pixel, hence z / 512.
    // Each term is divided on its own and truncates toward zero, so fractions are dropped before
    // the sum, not after it. The 160 and 112 put the origin in the middle of a 320 by 224 screen.
    return {g_field_view_offset_x / 256 + r.x / 256 + 160,
            g_field_view_offset_y / 256 + r.y / 256 - r.z / 512 - g_field_view_offset_z / 512 + 112};
}

// One spawn call for part 1 makes as many records as part 0 has live on this track. The active
// count rises by one for each of them, so it ends at 2 here, not at 1.
TEST_F(EffectTest, ASiblingPlacementPutsOneRecordOnEachLiveSibling) {
    FieldActorSlot &slot = slot_with({plain_part().part(), plain_part(20).part()});
    const int32_t positions[3] = {1000, -2000, 3000};
    for (int32_t x : positions) {
        FieldMotionRecord &r = g_field_effect_records[field_spawn_actor_effect(&slot, 0, 0)];
        r.x = x;
    }
    g_field_effect_records[1].track_index = 4;  // another track's record is no sibling
    const int32_t first = field_spawn_actor_effect(&slot, 1, 0);
    EXPECT_EQ(first, 3);
    std::vector<std::pair<int, int32_t>> placed;
    // Three siblings would fill records 3, 4 and 5, so looking at all three shows an extra one
    // placed on record 1. reference_index is the sibling's index in the pool: the second pair
    // holds 2, not its rank 1.
    for (int i = 3; i < 6; ++i) {
        const FieldMotionRecord &r = g_field_effect_records[i];
        if (r.state != kFieldEffectFree) {
            placed.emplace_back(r.reference_index, r.x);
        }
    }
    EXPECT_EQ(placed, (std::vector<std::pair<int, int32_t>>{{0, 1000}, {2, 3000}}));
    EXPECT_EQ(slot.active_counts[0][1], 2);
}

TEST_F(EffectTest, AFanBurstCarriesAPlacedPartOnEachOfItsRecords) {
    // Part 0 bursts four records 16 pixels out; part 1 sits on each of them.
    FieldActorSlot &slot = slot_with({plain_part().set("angular_divisions", 4).set("extent_value_mode", 2).part(),
                                      plain_part(20).set("angular_divisions", 4).part()});
    // extent_value_mode counts in steps of eight pixels, so 2 gives 2 * 8 = 16. Part 0 makes one
    // record a call and needs four calls, while the single call for part 1 below fills records 4
    // to 7.
    for (int i = 0; i < 4; ++i) {
        field_spawn_actor_effect(&slot, 0, 0);
    }
    ASSERT_EQ(field_spawn_actor_effect(&slot, 1, 0), 4);
    for (int i = 0; i < 4; ++i) {
        const FieldMotionRecord &sibling = g_field_effect_records[i];
        const FieldMotionRecord &placed = g_field_effect_records[4 + i];
        EXPECT_EQ(placed.reference_index, i);
        EXPECT_EQ(placed.x, sibling.x);
        EXPECT_EQ(placed.z, sibling.z);
        // A full turn is 4096, so four divisions step by 1024. The first record already stands one
        // step round, and the fourth wraps: 1024 * 4 = 4096, and 4096 & 4095 = 0.
        EXPECT_EQ(placed.heading, (1024 * (i + 1)) & 4095);
    }
    EXPECT_EQ(slot.active_counts[0][1], 4);
    EXPECT_EQ(slot.track_counters[0][1], 4);
    // The four records stand 16 pixels from the owner, one in each quarter.
    for (int i = 0; i < 4; ++i) {
        const FieldMotionRecord &r = g_field_effect_records[i];
        // At quarter turns only one axis is non-zero, so the sum of the absolute values is the
        // distance itself, 4096. A record at the same distance but off the axes would give a
        // larger sum.
        EXPECT_EQ(std::abs(r.x) + std::abs(r.y) + std::abs(r.z), 16 * 256) << i;
    }
}

TEST_F(EffectTest, ScreenPlacementsHoldTheirScreenPointWhateverTheView) {
    struct Case {
        uint32_t placement;
        std::pair<int32_t, int32_t> screen;
    };
    for (const Case &c : {Case{28, {160, 112}}, Case{31, {0, 112}}, Case{36, {320, 224}}}) {
        // These offsets shift the view by 51200 / 256 = 200 pixels in x and by -7680 / 256 - 20480
        // / 512 = -70 in y. To appear at the centre, placement 28 must therefore put its record at
        // x -200 pixels, with y / 256 - z / 512 equal to 70. The offsets are set before the spawn
        // because the position is worked out from them there.
        g_field_view_offset_x = 51200;
        g_field_view_offset_y = -7680;
        g_field_view_offset_z = 20480;
        FieldActorSlot &slot = slot_with({plain_part(c.placement).part()});
        const FieldMotionRecord &r = g_field_effect_records[field_spawn_actor_effect(&slot, 0, 0)];
        EXPECT_EQ(screen_point(r), c.screen) << c.placement;
        EXPECT_NE(r.flags & kesh::field_effects::kScreenSpaceBit, 0u);
    }
}

TEST_F(EffectTest, ThePercentExtentTakesAShareOfTheOwnerToTargetDistance) {
    g_field_actors[1].x = 200 * 256;
    // A constant of 50: bits 5..7 of scale_extent_flags hold 2, bits 0..5 of extent_value_mode 6.
    const auto part = plain_part().set("scale_extent_flags", 2 << 5).set("extent_value_mode", 6).set_bits("effect_flags", "extent_percent", 1);
    FieldActorSlot &slot = slot_with({part.part()}, 1);
    FieldObjectPart p = part.part();
    // 50 percent of the 200 pixels between the actors is 100. The extent comes back in pixels, not
    // in the 1/256 units of the actor positions.
    EXPECT_EQ(field_resolve_effect_extent(&slot, &p), 100);
    // Without a target there is no distance: the constant stands.
    FieldActorSlot &alone = slot_with({part.part()});
    EXPECT_EQ(field_resolve_effect_extent(&alone, &p), 50);
}

TEST_F(EffectTest, ALinkedSpriteOnThePartOffsetIsHiddenFromTheStart) {
    FieldActorSlot &slot = slot_with({plain_part(54).set("effect_kind", 253).set("offset_x", 3).part()});
    const FieldMotionRecord &r = g_field_effect_records[field_spawn_actor_effect(&slot, 0, 0)];
    EXPECT_EQ(r.state, kFieldEffectHidden);
    // Being hidden does not skip the placement: the offset of 3 pixels is already in x, as 768
    // units.
    EXPECT_EQ(r.x, 3 * 256);
}

TEST_F(EffectTest, PositionSourcesReflectAndExtendTheTarget) {
    g_field_actors[0].x = 1000;
    g_field_actors[0].z = 40;
    g_field_actors[1].x = 1300;
    g_field_actors[1].z = 100;
    struct Case {
        uint8_t source;
        uint8_t target;
        VECTOR expected;  // (-1, -1, -1): not written
    };
    // The target is 300 away from the owner in x and 60 in z. Source 12 mirrors the target about
    // the owner, 1000 - 300 = 700; 13 and 14 go as far again beyond the target, 1300 + 300 = 1600.
    // Of these three only 14 moves z too, 100 + 60 = 160, while 12 and 13 keep the owner's 40.
    // Source 2 is the owner's own position.
    const Case cases[] = {
        {12, 1, {700, 0, 40, 0}},
        {13, 1, {1600, 0, 40, 0}},
        {14, 1, {1600, 0, 160, 0}},
        {2, 1, {1000, 0, 40, 0}},
        {12, 255, {-1, -1, -1, 0}},
        {1, 255, {-1, -1, -1, 0}},
        {0, 1, {-1, -1, -1, 0}},
    };
    for (const Case &c : cases) {
        FieldActorSlot &slot = slot_with({plain_part().part()}, c.target);
        // The resolver gets no slot argument and finds the slot by owner_slot, so a zeroed record
        // outside the pool is enough here.
        FieldMotionRecord r{};
        r.owner_slot = slot.slot_index;
        r.color_position.position_source = c.source;
        // Starting from -1 tells an untouched output from one written as 0. Source 0, and sources
        // 1 and 12 without a target (255), must leave the caller's value standing.
        VECTOR out{-1, -1, -1, 0};
        field_resolve_effect_position(&r, &slot.parts[0], &out);
        EXPECT_EQ(out.vx, c.expected.vx) << +c.source << " " << +c.target;
        EXPECT_EQ(out.vz, c.expected.vz) << +c.source << " " << +c.target;
    }
}

TEST_F(EffectTest, SwappingTheSourceStartsAtTheOwnerAndReturnsToTheSpawnPoint) {
    g_field_actors[0].x = 9000;
    // A view offset other than zero shows that it stays out of the round trip: the saved x must
    // come back as 100, not shifted by 256.
    g_field_view_offset_x = 256;
    FieldActorSlot &slot = slot_with({plain_part().part()});
    FieldMotionRecord r{};
    r.owner_slot = slot.slot_index;
    r.x = 100;
    r.color_position.position_source = 2;
    // Source 2 gives the owner's position, so the swap moves the record to 9000. The old 100 is
    // kept as the saved point and the source switched to it, so the next resolve leads back there.
    field_swap_effect_position_source(&r, &slot.parts[0]);
    EXPECT_EQ(r.x, 9000);
    EXPECT_EQ(r.color_position.position_source, kesh::field_effects::FIELD_POSITION_SAVED);
    VECTOR back{};
    field_resolve_effect_position(&r, &slot.parts[0], &back);
    EXPECT_EQ(back.vx, 100);
}

TEST_F(EffectTest, PlacementsThatNeedATargetOrAFreeOwnerUndoTheSpawn) {
    struct Case {
        uint32_t placement;
        uint8_t target;
        bool owner_held;
        bool spawns;
    };
    // A target of 255 means none, which undoes 10, 40 and 52. Placements 3 and 39 depend on the
    // owner and fail while it is held. The two cases for 40, and the last two for 39, differ in
    // one condition only, which ties the failure to it.
    const Case cases[] = {
        {10, 255, false, false}, {40, 255, false, false}, {52, 255, false, false},
        {12, 1, false, true},    {40, 1, false, true},    {3, 255, true, false},
        {39, 255, true, false},  {39, 255, false, true},
    };
    for (const Case &c : cases) {
        kesh::test::EffectSlotSetup setup;
        setup.slot_index = 64;
        setup.target = c.target;
        setup.parts = {plain_part(c.placement).part()};
        FieldActorSlot &slot = kesh::test::prepare_effect_slot(setup, storage_);
        // The object state is global and not part of the slot setup. Writing the 0 as well keeps a
        // case from depending on the one before it.
        g_field_object_states[0].contact.word = c.owner_held ? (FieldContactWord::kAnimationHiddenBit | (5u << 16)) : 0;
        const int32_t e = field_spawn_actor_effect(&slot, 0, 0);
        EXPECT_EQ(e >= 0, c.spawns) << c.placement;
        EXPECT_EQ(slot.track_counters[0][0], c.spawns ? 1 : 0) << c.placement;
    }
}

// The owner at (10000, -500, 300) and the target at (20000, -100, 600), in units; the part's offsets are
// (3, 4, 5) pixels, the owner's attachment point 2 is (7, -9) and the track's offset (6, -2).
TEST_F(EffectTest, ActorPlacementsAddTheirOffsetsOnTheSideTheMirrorsGive) {
    struct Case {
        const char *name;
        uint32_t placement;
        bool mirror_with_owner;  // placement_flags bit 10
        bool mirror_clear;       // motion_flags bit 11
        bool owner_mirrored;
        bool target_mirrored;
        VECTOR expected;
    };
    // Pixels become units by 256: the part's offsets are 768, 1024 and 1280. Mirroring changes the
    // sign of x alone. With placement_flags bit 10 set, 39 subtracts x while the owner is
    // unmirrored and adds it when it is mirrored; 40 goes by the target's mirror instead.
    // motion_flags bit 11 makes 40 subtract on an unmirrored target. Placement 52 runs the other
    // way without any flag: a mirrored target subtracts, 20000 - 1536.
    const Case cases[] = {
        {"owner offset", 39, false, false, false, false, {10000 + 768, -500 + 1024, 300 + 1280, 0}},
        {"owner offset, mirrored away", 39, true, false, false, false, {10000 - 768, -500 + 1024, 300 + 1280, 0}},
        {"owner offset, owner mirrored", 39, true, false, true, false, {10000 + 768, -500 + 1024, 300 + 1280, 0}},
        {"target offset", 40, false, false, false, false, {20000 + 768, -100 + 1024, 600 + 1280, 0}},
        {"target offset, cleared facing", 40, false, true, false, false, {20000 - 768, -100 + 1024, 600 + 1280, 0}},
        {"target offset, target mirrored", 40, true, false, false, true, {20000 + 768, -100 + 1024, 600 + 1280, 0}},
        {"owner attachment", 41, false, false, false, false, {10000 + 1792, -500 - 2304, 300, 0}},
        {"owner attachment x", 50, false, false, false, false, {10000 + 1792 + 768, -500, 300 + 1280, 0}},
        {"owner attachment x, mirrored away", 50, true, false, false, false, {10000 + 1792 - 768, -500, 300 + 1280, 0}},
        {"target action offset", 52, false, false, false, false, {20000 + 1536, -100 - 512, 600, 0}},
        {"target action offset, target mirrored", 52, false, false, false, true, {20000 - 1536, -100 - 512, 600, 0}},
    };
    for (const Case &c : cases) {
        g_field_actors[0].x = 10000;
        g_field_actors[0].y = -500;
        g_field_actors[0].z = 300;
        g_field_actors[1].x = 20000;
        g_field_actors[1].y = -100;
        g_field_actors[1].z = 600;
        g_field_actors[0].animation = c.owner_mirrored ? FieldActor::kMirroredBit : 0;
        g_field_actors[1].animation = c.target_mirrored ? FieldActor::kMirroredBit : 0;
        // Placement 41 adds both coordinates of this point and leaves the part's offsets out; 50
        // takes its x only and adds the part's x and z offsets. Mirroring reverses just the part's
        // share: 10000 + 1792 - 768 = 11024. The index must match the attachment bits set in the
        // part below.
        g_field_object_states[0].attachment_points[2] = Vec2s{7, -9};
        EffectPartWriter part = plain_part(c.placement)
                                    .set("offset_x", 3)
                                    .set("offset_y", 4)
                                    .set("offset_z", 5)
                                    .set_bits("effect_flags", "attachment", 2)
                                    .set_bits("placement_flags", "mirror_with_owner", c.mirror_with_owner)
                                    .set_bits("motion_flags", "mirror_clear_facing", c.mirror_clear);
        FieldActorSlot &slot = slot_with({part.part()}, 1);
        // This offset belongs to the slot's track, not to the part. It has to be in place before
        // the spawn, which works out placement 52 from it.
        slot.track_offsets[0] = Vec2s{6, -2};
        const int32_t e = field_spawn_actor_effect(&slot, 0, 0);
        // A failed spawn returns -1, which must not be used as an index into the pool.
        ASSERT_GE(e, 0) << c.name;
        const FieldMotionRecord &r = g_field_effect_records[e];
        EXPECT_EQ(r.x, c.expected.vx) << c.name;
        EXPECT_EQ(r.y, c.expected.vy) << c.name;
        EXPECT_EQ(r.z, c.expected.vz) << c.name;
    }
}

TEST_F(EffectTest, TheSideOffsetSourceStandsBesideItsSourceAwayFromTheOpposite) {
    // Owner at x 10000, target at x 20000; the record's saved offset is (500, 40, 60).
    struct Case {
        uint32_t placement;
        int32_t x;  // the owner's side for 0-9 and above 37, the target's for 10-37
        int32_t y;
        bool mirrored;  // with placement_flags bit 10
    };
    // The source is 9 in all three cases, so the placement alone picks the side: beside the owner
    // x is 10500, beside the target 19500. The saved 40 is added to y on both sides.
    const Case cases[] = {
        {3, 10000 + 500, -500 + 40, true},
        {15, 20000 - 500, -100 + 40, false},
        {39, 10000 + 500, -500 + 40, true},
    };
    for (const Case &c : cases) {
        g_field_actors[0].x = 10000;
        g_field_actors[0].y = -500;
        g_field_actors[1].x = 20000;
        g_field_actors[1].y = -100;
        FieldActorSlot &slot = slot_with({plain_part(c.placement).set_bits("placement_flags", "mirror_with_owner", 1).part()}, 1);
        FieldMotionRecord r{};
        r.owner_slot = slot.slot_index;
        r.color_position.position_source = 9;
        // The saved offset is in actor units, not pixels: 500 counts as 500, not as 500 * 256.
        r.work_x = 500;
        r.work_y = 40;
        r.work_z = 60;
        VECTOR out{};
        field_resolve_effect_position(&r, &slot.parts[0], &out);
        EXPECT_EQ(out.vx, c.x) << c.placement;
        EXPECT_EQ(out.vy, c.y) << c.placement;
        // Besides the position, the resolver writes the record's facing. The record starts zeroed,
        // so a set bit can only come from this call.
        EXPECT_EQ((r.facing_or_reward_kind & FieldActor::kMirroredBit) != 0, c.mirrored) << c.placement;
    }
}

TEST_F(EffectTest, ABoundsAnchorIsTheObjectsBoundsPoint) {
    g_field_actors[1].x = 5120;
    // Bounds are pixels relative to the actor. The top right corner takes the third value for x
    // and the second for y: 5120 + 10 * 256 = 7680 and -30 * 256 = -7680.
    g_field_object_states[1].bounds = FieldScreenBounds{-6, -30, 10, 2};
    FieldActorSlot &slot = slot_with({plain_part(17).part()}, 1);  // target top right
    Vec3i out{};
    field_resolve_actor_part_anchor(&slot, &slot.parts[0], &out, 0);
    EXPECT_EQ(out.x, 5120 + 10 * 256);
    EXPECT_EQ(out.y, -30 * 256);
    // The anchor is first asked for directly and then reached through a whole spawn. The two must
    // agree, so a change to one path has to hold for the other.
    const FieldMotionRecord &r = g_field_effect_records[field_spawn_actor_effect(&slot, 0, 0)];
    EXPECT_EQ(r.x, out.x);
    EXPECT_EQ(r.y, out.y);
}

}  // namespace
