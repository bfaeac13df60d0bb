// The field runtime's scripted records: finding, allocating, item pickups, script-only marks, stopping and
// the nearest faced item, over a runtime context, the map actors and the kit's fakes of the event runner
// and the actor stop.
#include "game/src/main/game_diagnostic.h"
#include "game/src/overlays/field/actors/map_actors.h"
#include "game/src/overlays/field/records/actor_records.h"
#include "game/src/overlays/field/runtime/field_runtime.h"
#include "tests/support/field_fakes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

namespace {

using Call = kesh::test::FieldCall;
using kesh::test::g_field_fakes;

FieldActorRecord *record(int i) { return &g_field_runtime_context.actors[i]; }
FieldActorRecord *event(int i) { return &g_field_runtime_context.events[i]; }

void place(int object, int32_t key, int32_t x, int32_t z) {
    g_field_object_states[object].key = key;
    g_field_actors[object].x = x;
    g_field_actors[object].z = z;
}

// A record with a script under way: frame 0 holds a script, the run bit and other status bits are set.
void give_running_script(FieldActorRecord &r) {
    static const uint8_t script[4] = {};
    r.script.status = FieldScriptState::kRunningBit | 0x1234;
    r.script.depth = 3;
    r.script.frames[0].pc = script;
    r.script.frames[1].pc = script;
}

bool script_stopped(const FieldActorRecord &r) {
    return r.script.depth == 0 && r.script.frames[0].pc == nullptr && r.script.status == 0x1234;
}

class ActorRecords : public ::testing::Test {
protected:
    void SetUp() override { kesh::test::reset_field(); }
};

TEST_F(ActorRecords, RecordsAreFoundByIdWithTheSecondEventRecordAsDefault) {
    record(3)->id = 50;
    record(3)->set_active(true);
    record(7)->id = 50;
    record(7)->set_active(true);
    record(9)->id = 60;  // not active
    record(11)->id = 127;
    record(11)->set_active(true);
    record(1)->id = 90;  // party records are found by their place, active or not
    struct Case {
        int32_t id;
        FieldActorRecord *found;
    };
    const Case cases[] = {
        {0, record(0)}, {1, record(1)}, {2, record(2)},  {128, event(0)}, {129, event(1)},   {50, record(3)},
        {127, record(11)}, {60, nullptr}, {3, nullptr}, {90, nullptr},  {130, nullptr}, {-1, nullptr},
        {255, nullptr},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.found, field_find_actor_record(c.id)) << "id " << c.id;
        EXPECT_EQ(c.found ? c.found : event(1), field_find_actor_record_or_default(c.id)) << "id " << c.id;
    }
}

TEST_F(ActorRecords, AllocatingSetsUpTheFirstInactiveRecord) {
    for (int i = 0; i < 5; ++i) {
        record(i)->set_active(true);
    }
    FieldActorRecord &free_record = *record(5);
    std::memset(static_cast<void *>(&free_record), 0x77, sizeof free_record);
    free_record.set_active(false);

    ASSERT_EQ(&free_record, field_alloc_actor_record(42));
    EXPECT_EQ(42, free_record.id);
    EXPECT_EQ(255, free_record.event);
    EXPECT_EQ(0xFFFF, free_record.enabled_events);
    EXPECT_TRUE(std::all_of(std::begin(free_record.scripts), std::end(free_record.scripts),
                            [](uint16_t s) { return s == 0xFFFF; }));
    // Of the flags, only the trigger group, spawned, script-only and active are set; the source stays.
    EXPECT_EQ(0x80000000u | (0x77777777u & 0x1FFFFFF0u), free_record.flags);
    EXPECT_EQ(0x77, free_record.selector);

    for (FieldActorRecord &r : g_field_runtime_context.actors) {
        r.set_active(true);
    }
    EXPECT_EQ(nullptr, field_alloc_actor_record(43));
}

TEST_F(ActorRecords, ItemPickupRecordsComeAndGo) {
    FieldActorRecord &item_template = *record(4);
    item_template.set_active(true);
    item_template.enabled_events = 0x0081;
    for (uint16_t e = 0; e < 16; ++e) {
        item_template.scripts[e] = static_cast<uint16_t>(300 + e);
    }
    field_spawn_item_record(20, 9);

    FieldActorRecord &pickup = *record(0);  // the party records are not active here
    EXPECT_EQ(20, pickup.id);
    EXPECT_TRUE(pickup.active() && pickup.spawned());
    EXPECT_EQ(0x0081, pickup.enabled_events);
    EXPECT_TRUE(std::equal(std::begin(pickup.scripts), std::end(pickup.scripts), std::begin(item_template.scripts)));
    EXPECT_EQ((std::vector<Call>{{"field_run_actor_event", {20, 7, 9}}}), g_field_fakes.calls);

    // Item 255 takes the record away again; a key without a record takes the default record's bits.
    field_spawn_item_record(20, 255);
    EXPECT_FALSE(pickup.active() || pickup.spawned());
    event(1)->flags = FieldActorRecord::kActiveBit | FieldActorRecord::kSpawnedBit | 0x5;
    field_spawn_item_record(21, 255);
    EXPECT_EQ(0x5u, event(1)->flags);
    EXPECT_EQ(0u, g_game_diagnostic_status);
}

TEST_F(ActorRecords, SpawningWithEveryRecordActiveRecordsADiagnostic) {
    for (FieldActorRecord &r : g_field_runtime_context.actors) {
        r.set_active(true);
    }
    const FieldRuntimeContext before = g_field_runtime_context;
    field_spawn_item_record(20, 9);
    EXPECT_EQ(0x8001, g_game_diagnostic_status);
    EXPECT_EQ(1, g_game_diagnostic_code);
    EXPECT_EQ(1, g_game_diagnostic_arg0);
    EXPECT_EQ(1, g_game_diagnostic_arg1);
    EXPECT_TRUE(g_field_fakes.calls.empty());
    EXPECT_EQ(0, std::memcmp(static_cast<const void *>(&before), &g_field_runtime_context, sizeof before));
}

TEST_F(ActorRecords, ScriptOnlyMarksStopTheScriptAndByTheirFlagsTheActor) {
    struct Case {
        int32_t flags;
        std::vector<Call> calls;
        bool out_of_sight;  // the actor moved to x -1024
    };
    const Case cases[] = {
        {0, {}, false},
        {1, {{"field_stop_actor", {30}}}, false},
        {2, {}, true},
        {3, {{"field_stop_actor", {30}}}, true},
    };
    for (const Case &c : cases) {
        kesh::test::reset_field();
        record(6)->id = 30;
        record(6)->set_active(true);
        give_running_script(*record(6));
        place(4, 30, 5000, 7000);
        g_field_actors[4].y = -512;
        field_set_actor_record_script_only(30, c.flags);
        EXPECT_TRUE(record(6)->script_only()) << c.flags;
        EXPECT_TRUE(script_stopped(*record(6))) << c.flags;
        EXPECT_EQ(c.calls, g_field_fakes.calls) << c.flags;
        const FieldActor &actor = g_field_actors[4];
        const std::vector<int32_t> expected = c.out_of_sight ? std::vector<int32_t>{-1024 * 256, 0, 0}
                                                             : std::vector<int32_t>{5000, -512, 7000};
        EXPECT_EQ(expected, (std::vector<int32_t>{actor.x, actor.y, actor.z})) << c.flags;
    }

    // No record: nothing at all, not even on the default record.
    kesh::test::reset_field();
    give_running_script(*event(1));
    field_set_actor_record_script_only(31, 3);
    EXPECT_FALSE(event(1)->script_only());
    EXPECT_FALSE(script_stopped(*event(1)));
    EXPECT_TRUE(g_field_fakes.calls.empty());

    // Clearing falls back to the default record and never stops the actor.
    event(1)->set_script_only(true);
    field_clear_actor_record_script_only(31);
    EXPECT_FALSE(event(1)->script_only());
    EXPECT_TRUE(script_stopped(*event(1)));
    EXPECT_TRUE(g_field_fakes.calls.empty());
}

TEST_F(ActorRecords, StoppingScriptsStopsTheRecordsThatAreNotScriptOnly) {
    g_field_runtime_context.state = 0xFF000005;  // five records in use
    for (int i = 0; i < 16; ++i) {
        record(i)->id = static_cast<uint8_t>(i < 3 ? i : 40 + i);
        record(i)->set_active(true);
        record(i)->enabled_events = 0xFFFF;
        give_running_script(*record(i));
    }
    record(3)->set_script_only(true);

    field_stop_non_script_actors();

    const std::vector<Call> expected = {{"field_stop_actor", {0}}, {"field_stop_actor", {1}}, {"field_stop_actor", {2}},
                                        {"field_stop_actor", {44}}};
    EXPECT_EQ(expected, g_field_fakes.calls);
    for (int i = 0; i < 16; ++i) {
        const bool stopped = i < 5 && i != 3;
        EXPECT_EQ(stopped, script_stopped(*record(i))) << i;
        EXPECT_EQ(stopped ? 0xFEFF : 0xFFFF, record(i)->enabled_events) << i;
    }

    // A count past the 16 records stops at the last of them.
    g_field_fakes.calls.clear();
    g_field_runtime_context.state = 0x0000FFFF;
    field_stop_non_script_actors();
    EXPECT_EQ(15u, g_field_fakes.calls.size());

    // One record by id, with and without stopping the actor; an unknown id stops the default record.
    g_field_fakes.calls.clear();
    give_running_script(*record(9));
    EXPECT_EQ(record(9), field_stop_actor_script(49, 0));
    EXPECT_TRUE(script_stopped(*record(9)));
    give_running_script(*event(1));
    EXPECT_EQ(event(1), field_stop_actor_script(99, 1));
    EXPECT_TRUE(script_stopped(*event(1)));
    EXPECT_EQ((std::vector<Call>{{"field_stop_actor", {99}}}), g_field_fakes.calls);
}

TEST_F(ActorRecords, TheNearestFacedItemIsTheClosestSpawnedRecordTheHeroFaces) {
    // The hero faces right: items from a quarter turn up the screen to an eighth down lie before it.
    struct Item {
        int index;
        int32_t id;
        bool spawned, active;
        int32_t x, z;
    };
    struct Case {
        const char *name;
        bool hero;
        std::vector<Item> items;
        int32_t expected;
    };
    const Case cases[] = {
        {"no hero", false, {{3, 70, true, true, 100, 0}}, 255},
        {"nothing faced", true, {{3, 70, true, true, -100, 0}, {4, 71, true, true, 100, 300}}, 255},
        {"the nearest of three",
         true,
         {{3, 70, true, true, 5000, 0}, {8, 71, true, true, 300, -400}, {15, 72, true, true, 100, -2000}},
         71},
        {"behind the hero is not before it",
         true,
         {{3, 70, true, true, -50, 0}, {8, 71, true, true, 900, 0}},
         71},
        {"not spawned or not active",
         true,
         {{4, 70, false, true, 10, 0}, {5, 71, true, false, 10, 0}, {6, 72, true, true, 900, 0}},
         72},
        {"the party records are not items", true, {{2, 2, true, true, 1, 0}}, 255},
    };
    for (const Case &c : cases) {
        kesh::test::reset_field();
        if (c.hero) {
            place(0, 6, 1000, 1000);
            g_field_actors[0].animation = 130;  // standing, mirrored: facing right
        }
        int object = 1;
        for (const Item &item : c.items) {
            FieldActorRecord &r = *record(item.index);
            r.id = static_cast<uint8_t>(item.id);
            r.set_active(item.active);
            r.set_spawned(item.spawned);
            place(object++, item.id, 1000 + item.x, 1000 + item.z);
        }
        EXPECT_EQ(c.expected, field_find_nearest_faced_item()) << c.name;
    }
}

}  // namespace
