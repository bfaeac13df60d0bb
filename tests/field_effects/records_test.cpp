// The pool, the spawn's steps and counters, and retirement with follow-ups.
#include "tests/field_effects/effect_fixture.h"

#include "src/core/random.h"

#include <cstring>

namespace {

using kesh::test::EffectPartWriter;

// Position source 8 comes from effect_flags bits 16..19 under an orientation mode.
EffectPartWriter linked_part(int linked) {
    // A spawn of this part needs a live record of the part that linked names and returns -1
    // without one. On success position_data holds that record's pool index.
    return EffectTest::plain_part().set("orientation_flags", 1 << 4).set("effect_flags", 8 << 16).set("linked_effect_part", linked);
}

TEST_F(EffectTest, AFullPoolRefusesTheSpawnAndChangesNothing) {
    FieldActorSlot &slot = slot_with({plain_part().part()});
    for (int i = 0; i < 256; ++i) {
        // A record counts as taken in any state but kFieldEffectFree, 0 included. The array holds
        // 259 records, yet filling the first 256 is enough for a refusal: a spawn does not use the
        // last three.
        g_field_effect_records[i].state = 0;
        g_field_effect_records[i].owner_slot = 9;
    }
    // The copy has to span the whole array, because the memcmp below runs over the array's full
    // size.
    std::vector<FieldMotionRecord> before(g_field_effect_records, g_field_effect_records + 259);
    EXPECT_EQ(field_spawn_actor_effect(&slot, 0, 0), -1);
    EXPECT_EQ(std::memcmp(before.data(), g_field_effect_records, sizeof g_field_effect_records), 0);
    EXPECT_EQ(slot.active_counts[0][0], 0);
    EXPECT_EQ(slot.track_counters[0][0], 0);
}

TEST_F(EffectTest, RefusedSpawnsLeaveTheRecordFreeAndTheCountersAlone) {
    struct Case {
        const char *name;
        EffectPartWriter part;
        int part_index;
    };
    // Placements 20 and 55 refer to part 0 and 43 to part 9. Each is given to that very part,
    // which has no record yet to stand on. The linked case fails for a like reason: part 1 has no
    // record to follow.
    const Case cases[] = {
        {"placed against its own records", plain_part(20), 0},
        {"placed against its own high records", plain_part(43), 9},
        {"placed against its own records with an offset", plain_part(55), 0},
        {"linked to a part without records", linked_part(1), 0},
        {"a part past the slot's parts", plain_part(), 12},
    };
    for (const Case &c : cases) {
        std::vector<FieldObjectPart> parts(10, plain_part().part());
        // Index 12 has no place among the ten parts, so its writer goes to part 0 while the spawn
        // is still asked for 12.
        parts[c.part_index < 10 ? c.part_index : 0] = c.part.part();
        FieldActorSlot &slot = slot_with(parts);
        EXPECT_EQ(field_spawn_actor_effect(&slot, c.part_index, 0), -1) << c.name;
        EXPECT_EQ(live_records(), 0) << c.name;
        EXPECT_EQ(slot.track_counters[0][c.part_index % 16], 0) << c.name;
    }
}

TEST_F(EffectTest, AnUndoneSpawnLowersBothCountersAgain) {
    // Placement 10 needs a target, which the track does not have.
    FieldActorSlot &slot = slot_with({plain_part(10).part()});
    // From outside, an undone spawn ends like a refused one: -1, no live record and both counters
    // at 0.
    EXPECT_EQ(field_spawn_actor_effect(&slot, 0, 0), -1);
    EXPECT_EQ(live_records(), 0);
    EXPECT_EQ(slot.active_counts[0][0], 0);
    EXPECT_EQ(slot.track_counters[0][0], 0);
}

TEST_F(EffectTest, ALinkedSourceTakesTheRecordTheLiveCountNames) {
    struct Case {
        int live;
        uint8_t active;
        int expected;  // index among the live records of the linked part
    };
    // The index is the linking part's active count, held to the last live record: min(active, live
    // - 1). A count of 1 picks the second of three records but the first when there is only one,
    // and 5 with three live picks index 2.
    for (const Case c : {Case{3, 1, 1}, Case{1, 1, 0}, Case{3, 5, 2}, Case{2, 0, 0}}) {
        FieldActorSlot &slot = slot_with(
            {plain_part().part(), linked_part(0).part()});
        std::vector<int32_t> linked;
        for (int i = 0; i < c.live; ++i) {
            linked.push_back(field_spawn_actor_effect(&slot, 0, 0));
            g_field_effect_records[200 - i].state = 0;  // another slot's record between them
            g_field_effect_records[200 - i].owner_slot = 7;
        }
        // This is the count of part 1, the linking part, not that of part 0, which the spawns
        // above have raised.
        slot.active_counts[0][1] = c.active;
        const int32_t e = field_spawn_actor_effect(&slot, 1, 0);
        ASSERT_GE(e, 0);
        EXPECT_EQ(g_field_effect_records[e].position_data, linked[c.expected]) << c.live << " live, count " << +c.active;
    }
}

TEST_F(EffectTest, AnEvenFanTurnsAQuarterAtEachSpawn) {
    FieldActorSlot &slot = slot_with({plain_part().set("angular_divisions", 4).part()});
    std::vector<int> headings;
    for (int i = 0; i < 4; ++i) {
        // The step of 4096 / 4 = 1024 applies from the first call on, so the headings begin at
        // 1024 and the fourth comes round to 0.
        headings.push_back(g_field_effect_records[field_spawn_actor_effect(&slot, 0, 0)].heading);
    }
    EXPECT_EQ(headings, (std::vector<int>{1024, 2048, 3072, 0}));
    EXPECT_EQ(slot.active_counts[0][0], 4);
    EXPECT_EQ(slot.track_counters[0][0], 4);
}

TEST_F(EffectTest, TheSpawnDrawsItsRandomNumbersInItsStepOrder) {
    // No fan: the heading takes the first number, the pitch spread the second.
    FieldActorSlot &slot = slot_with({plain_part().set("pitch_spread", 3).part()});
    kesh_native_srand(1234);
    const int first = kesh_native_rand();
    const int second = kesh_native_rand();
    // Seeding again rewinds the sequence, so the spawn draws the two numbers just read. If both
    // were 8000, the heading would be 8000 >> 3 = 1000 and the pitch (3 * 8000) >> 12 = 5. An
    // extra draw before the heading would shift both.
    kesh_native_srand(1234);
    const FieldMotionRecord &e = g_field_effect_records[field_spawn_actor_effect(&slot, 0, 0)];
    EXPECT_EQ(e.heading, first >> 3);
    EXPECT_EQ(e.pitch, static_cast<int16_t>((3 * second) >> 12));

    // The same sequence gives the same records.
    auto run = [&] {
        slot_with({plain_part().set("pitch_spread", 40).set("extent_value_mode", 2).part()});
        kesh_native_srand(77);
        for (int i = 0; i < 5; ++i) {
            field_spawn_actor_effect(&g_field_actor_slots[3], 0, 0);
        }
        return std::vector<FieldMotionRecord>(g_field_effect_records, g_field_effect_records + 5);
    };
    const auto a = run();
    const auto b = run();
    // A byte comparison covers whole records, so even a field the spawn does not set has to match
    // between the runs.
    EXPECT_EQ(std::memcmp(a.data(), b.data(), sizeof(FieldMotionRecord) * 5), 0);
}

TEST_F(EffectTest, RetirementSpawnsTheMaskedFollowUpsAtTheLastPosition) {
    // Part 0 follows up with parts 1 (nibble 0) and 3 (nibble 2); nibbles 1 and 3 name part 2.
    const auto follow_up = [](int count) { return plain_part(53).set("effect_count", count).part(); };
    FieldActorSlot &slot = slot_with({plain_part().set("spawn_flags", 0b0101 << 4).set("part_selectors", 0x2321).part(),
                                      follow_up(0), follow_up(0), follow_up(3)});
    const int32_t e = field_spawn_actor_effect(&slot, 0, 0);
    FieldMotionRecord &record = g_field_effect_records[e];
    record.x = 5000;
    record.y = -700;
    record.z = 1200;
    // Retirement is called with the record already marked free, so state no longer tells what it
    // was. The former state travels in this field.
    record.height_or_retired_state = static_cast<int8_t>(kFieldEffectHidden);
    record.state = kFieldEffectFree;
    field_retire_effect(&record);

    EXPECT_EQ(slot.active_counts[0][0], 0);
    EXPECT_EQ(slot.active_counts[0][1], 1);
    EXPECT_EQ(slot.active_counts[0][2], 0);
    EXPECT_EQ(slot.active_counts[0][3], 3);
    // The follow-ups must not take over the retired record: it ends free, and the four new ones
    // stand elsewhere in the pool.
    EXPECT_EQ(record.state, kFieldEffectFree);
    int placed = 0;
    for (const FieldMotionRecord &r : g_field_effect_records) {
        if (r.state != kFieldEffectFree) {
            EXPECT_EQ(r.x, 5000);
            EXPECT_EQ(r.y, -700);
            EXPECT_EQ(r.z, 1200);
            ++placed;
        }
    }
    EXPECT_EQ(placed, 4);
}

TEST_F(EffectTest, FollowUpsNamingMissingPartsSpawnNothing) {
    // Nibble 0 is enabled and names part 15, but the slot has only part 0, so the follow-up is
    // passed over.
    FieldActorSlot &slot = slot_with({plain_part().set("spawn_flags", 0b0001 << 4).set("part_selectors", 0x000F).part()});
    FieldMotionRecord &record = g_field_effect_records[field_spawn_actor_effect(&slot, 0, 0)];
    record.state = kFieldEffectFree;
    field_retire_effect(&record);
    EXPECT_EQ(live_records(), 0);
}

TEST_F(EffectTest, AGroundPointGroupCountsOnceAndItsRetirementsStopAtZero) {
    // Status flags 8: a ground-point part puts a record on each of the owner's three points in one call.
    g_field_object_states[0].ground_effect_points[1] = Vec2s{4, 0};
    g_field_object_states[0].ground_effect_points[2] = Vec2s{8, 0};
    FieldActorSlot &slot = slot_with({plain_part(51).part()}, 255, 8);
    const int32_t first = field_spawn_actor_effect(&slot, 0, 0);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(live_records(), 3);
    EXPECT_EQ(slot.active_counts[0][0], 1);
    EXPECT_EQ(slot.track_counters[0][0], 1);
    EXPECT_EQ(g_field_effect_records[2].x, 8 * 256);
    // The group was counted once but retires three times. The first call brings the count to 0,
    // and the other two must leave it there instead of lowering it further.
    for (int i = 0; i < 3; ++i) {
        g_field_effect_records[i].state = kFieldEffectFree;
        field_retire_effect(&g_field_effect_records[i]);
    }
    EXPECT_EQ(slot.active_counts[0][0], 0);
}

TEST_F(EffectTest, ARetiredTrailPointUnlinksTheNewerPoint) {
    FieldActorSlot &slot = slot_with({plain_part().part()});
    FieldMotionRecord &older = g_field_effect_records[field_spawn_actor_effect(&slot, 0, 0)];
    FieldMotionRecord &newer = g_field_effect_records[field_spawn_actor_effect(&slot, 0, 0)];
    // Links are pool indices. The two spawns took records 0 and 1, so the older points on to 1 and
    // the newer back to 0.
    older.next_effect_index = 1;
    newer.previous_effect_index = 0;
    older.height_or_retired_state = 5;
    older.state = kFieldEffectFree;
    field_retire_effect(&older);
    // Record 0 can now be taken by another effect, so a link left on it would tie the trail to an
    // unrelated record.
    EXPECT_EQ(newer.previous_effect_index, kFieldNoEffect);
}

TEST_F(EffectTest, ASlotGoesIdleOnlyWhenNoneOfAllItsRecordsLives) {
    FieldActorSlot &slot = slot_with({plain_part().part()});
    slot.track_mask = 3;
    // Record 257 lies past the 256 that spawns draw from and still keeps the slot busy, so the
    // live check has to cover the whole array.
    g_field_effect_records[257].state = 0;
    g_field_effect_records[257].owner_slot = 3;
    // The probe only supplies its owner_slot. It is not in the pool, so it does not count as a
    // live record itself.
    FieldMotionRecord probe{};
    probe.owner_slot = 3;
    EXPECT_EQ(field_actor_has_live_effects(3), 1);
    field_release_actor_if_no_effects(&probe);
    EXPECT_EQ(slot.active, 1);
    g_field_effect_records[257].state = kFieldEffectFree;
    EXPECT_EQ(field_actor_has_live_effects(3), 0);
    // The same call that left the slot alone above now clears active and the track mask together.
    field_release_actor_if_no_effects(&probe);
    EXPECT_EQ(slot.active, 0);
    EXPECT_EQ(slot.track_mask, 0);
}

}  // namespace
