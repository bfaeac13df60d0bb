// The field test kit's fakes keep the contracts later field work relies on: script variables by their
// encoding, the flat map's walls and markers, and the event runner over the runtime context's records.
#include "game/src/overlays/field/records/saved_game.h"
#include "game/src/overlays/field/runtime/field_runtime.h"
#include "game/src/overlays/field/scene/actor_movement.h"
#include "game/src/overlays/field/scene/collision.h"
#include "game/src/overlays/field/scripts/actor_events.h"
#include "game/src/overlays/field/scripts/script_vars.h"
#include "tests/support/field_fakes.h"
#include "tests/support/field_kit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

namespace {

using kesh::test::g_field_fakes;

// Checks the fakes that other field tests lean on, so that a failure there can be trusted to come
// from the code under test. The fakes act on the same globals as the game: script variables go to
// the saved game's or the runtime's words, moves change the actor, and events look up runtime
// records. Walls, markers and local bases are put into g_field_fakes by the test, and calls are
// recorded there. Every test starts from reset_field.
class FieldKit : public ::testing::Test {
protected:
    void SetUp() override { kesh::test::reset_field(); }
};

TEST_F(FieldKit, ScriptVariablesLiveWhereTheirReferencesSay) {
    // The index is the variable's class and the value its width in bits, so class 1 holds 8-bit
    // values and class 4 holds 4-bit values.
    const uint8_t widths[8] = {1, 8, 32, 1, 4, 16, 32, 32};
    std::copy(std::begin(widths), std::end(widths), g_field_script_var_widths);
    g_field_fakes.local_bases[40] = 2;

    // A reference packs the class in bits 12 to 14, the word in the bits from 5 up and the first
    // bit in the low five. 0x7100 is class 7, word 0x100 >> 5 = 8, bit 0. Bit 15 adds the owner's
    // base to the word.
    field_set_script_var(0, 0x7100, 0x12345678);              // class 7, word 8: the runtime's words
    field_set_script_var(0, (3 << 5) | 5, 1);                  // class 0, word 3, bit 5: the saved game's
    field_set_script_var(40, 0x8000 | 0x1000 | (1 << 5) | 8, 0x1FF);  // class 1, word 1 + 2, bits 8..15
    field_set_script_var(0, 0x4000 | (2 << 5) | 4, 0x1F);    // class 4 (4 bits), word 2, bits 4..7

    const auto *runtime = reinterpret_cast<const uint32_t *>(g_field_runtime_context.script_words);
    const int32_t *saved = kesh_saved_game_record().words;
    EXPECT_EQ(0x12345678u, runtime[8]);
    // 0x1FF is cut to the class's 8 bits, so 0xFF lands at bit 8 and bit 5 set earlier survives:
    // 0xFF00 | 0x20 = 0xFF20.
    EXPECT_EQ(0xFF20, saved[3]) << "bit 5, and bits 8-15 through owner 40's base of 2 words";
    EXPECT_EQ(0xF0u, runtime[2]);
    EXPECT_EQ(0xFF, field_get_script_var(40, 0x8000 | 0x1000 | (1 << 5) | 8));
    EXPECT_EQ(1, field_get_script_var(0, (3 << 5) | 5));
    EXPECT_EQ(0xF, field_get_script_var(0, 0x4000 | (2 << 5) | 4));
}

TEST_F(FieldKit, TheFlatMapRefusesMovesIntoWallsAndNamesMarkers) {
    g_field_actors[2].x = 1000;
    g_field_actors[2].y = -100;
    g_field_fakes.walls.push_back({5000, 0, 6000, 100000});
    g_field_fakes.markers.push_back({0, 0, 2000, 2000, 77});
    Vec3i move = {3000, 300, 50};
    // The move is an offset on entry and the resulting position on return: 1000 + 3000 = 4000.
    // Height -100 + 300 = 200 is past the ground at 0, as y grows downwards, and is held at 0.
    EXPECT_EQ(1, field_resolve_actor_movement(&g_field_actors[2], &move, 0));
    EXPECT_EQ((std::vector<int32_t>{4000, 0, 50}), (std::vector<int32_t>{move.x, move.y, move.z})) << "never below the ground";
    // 4000 + 1500 = 5500 falls within the wall from 5000 to 6000, so the whole move is refused.
    move = {1500, 0, 0};
    EXPECT_EQ(0, field_resolve_actor_movement(&g_field_actors[2], &move, 0));
    EXPECT_EQ(4000, g_field_actors[2].x);
    EXPECT_EQ(4000, move.x) << "the permitted position is where it stands";

    const FieldCollisionQuery inside = {100, 0, 1999, 8, 5, 16};
    // A marker's far edge is outside it: 1999 hits and 2000 does not.
    const FieldCollisionQuery outside = {100, 0, 2000, 8, 5, 16};
    EXPECT_EQ(77, field_collision_hit_markers(&inside));
    EXPECT_EQ(-1, field_collision_hit_markers(&outside));
}

TEST_F(FieldKit, EventsRunOnlyWhereTheRecordAllowsThem) {
    FieldActorRecord &record = g_field_runtime_context.actors[5];
    record.id = 33;
    record.set_active(true);
    record.enabled_events = 1 << 4;
    // Emptying every script place first makes event 7 below fail for want of a script once its bit
    // is set.
    std::fill(std::begin(record.scripts), std::end(record.scripts), FieldActorRecord::kNoScript);
    record.scripts[4] = 12;
    record.scripts[6] = 13;
    // The answer is the event's number, not its script, which is 12 here.
    EXPECT_EQ(4, field_run_actor_event(33, 4, 0));
    // Event 6 has a script, so only its clear enable bit can refuse it.
    EXPECT_EQ(-1, field_run_actor_event(33, 6, 0)) << "not enabled";
    record.enabled_events |= 1 << 7;
    EXPECT_EQ(-1, field_run_actor_event(33, 7, 0)) << "no script";
    EXPECT_EQ(-1, field_run_actor_event(33, 16, 0));
    EXPECT_EQ(-1, field_run_actor_event(34, 4, 0)) << "no record";
    // Refused events are recorded too, so a count of calls is not a count of events that ran.
    EXPECT_EQ(5u, g_field_fakes.named("field_run_actor_event").size());
}

}  // namespace
