// The field's shared lookups: scene resources from the record table, the word copy, the keyed list order,
// distances, healing by a fraction, the party script pages and the distance bucket.
#include "game/src/main/game_diagnostic.h"
#include "game/src/overlays/field/records/saved_game.h"
#include "game/src/overlays/field/records/shared_lookups.h"
#include "game/src/overlays/field/scene/scene_data.h"
#include "src/core/random.h"
#include "tests/support/field_fakes.h"
#include "tests/support/field_tables.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

using Call = kesh::test::FieldCall;
using kesh::test::g_field_fakes;
using kesh::test::Bytes;
using kesh::test::PartyScriptPage;
using kesh::test::SceneRecordTable;

// SetUp runs once per test, so the tests that loop over many cases call reset_field again
// themselves. Without that, a diagnostic or an actor left by one case would carry into the next.
class SharedLookups : public ::testing::Test {
protected:
    void SetUp() override { kesh::test::reset_field(); }

    // The table at the very end of the scene data buffer, so that reading past it leaves the block.
    static uint8_t *install(const Bytes &table) {
        // The table's last byte becomes the buffer's last byte, so the table must be no larger
        // than the buffer. The fill comes before the copy: it wipes what the previous case left,
        // and doing it second would overwrite the table.
        uint8_t *at = g_field_scene_data_buffer + kFieldSceneDataBytes - table.size();
        std::memset(g_field_scene_data_buffer, 0xEE, kFieldSceneDataBytes);
        std::memcpy(at, table.data(), table.size());
        g_field_scene_record_table = at;
        return at;
    }

    // The diagnostic carries the id narrowed to 16 bits. For 5 + 65536 the expected argument is
    // therefore 5, although the lookup itself must tell that id apart from 5.
    static void expect_not_found(int32_t id, const std::string &name) {
        EXPECT_EQ(0x8001, g_game_diagnostic_status) << name;
        EXPECT_EQ(107, g_game_diagnostic_code) << name;
        EXPECT_EQ(static_cast<uint16_t>(id), g_game_diagnostic_arg0) << name;
    }
};

TEST_F(SharedLookups, SceneResourcesAreFoundByTheirLeadingIdWithinTheTable) {
    // The bytes start with one 4-byte offset per resource, so four offsets put the first resource
    // at 16. Each resource is a 2-byte id and then its data: 16 + 2 + 2 gives 20 for id 257, 20 +
    // 2 + 1 gives 23 for the second 5, and 23 + 2 + 2 gives 27 for id 9. The block ends at 29.
    const SceneRecordTable plain{{{5, {1, 2}}, {257, {3}}, {5, {4, 4}}, {9, {}}}, {}};
    struct Case {
        const char *name;
        SceneRecordTable table;
        int32_t id;
        std::optional<size_t> offset;  // of the resource found
    };
    // The second part of each table overwrites offsets by index. In the case {3, 28}, byte 28 is
    // still inside the 29-byte block, but a 2-byte id starting there is not. In {1, 4000} the
    // wanted id 9 sits at index 3, behind the bad offset, so the search stops before it gets
    // there.
    const Case cases[] = {
        {"the first of two with the id", plain, 5, 16},
        {"an id above 255", plain, 257, 20},
        {"the last resource, with nothing after its id", plain, 9, 27},
        {"an id no resource has", plain, 6, std::nullopt},
        {"an id only its low bits match", plain, 5 + 65536, std::nullopt},
        {"an empty table", {{}, {{0, 0}}}, 5, std::nullopt},
        // Offsets are checked against the block: a bad one ends the search, even before a match.
        {"an offset past the block", {plain.resources, {{1, 4000}}}, 9, std::nullopt},
        {"an id that would cross the block's end", {plain.resources, {{3, 28}}}, 9, std::nullopt},
        {"a first offset, and so a count, past the block", {plain.resources, {{0, 400}}}, 5, std::nullopt},
        {"a match before a bad offset", {plain.resources, {{2, 0xFFFFFFF0}}}, 257, 20},
    };
    for (const Case &c : cases) {
        kesh::test::reset_field();
        const uint8_t *table = install(c.table.bytes());
        const void *found = field_find_resource(c.id);
        if (c.offset) {
            EXPECT_EQ(table + *c.offset, found) << c.name;
            EXPECT_EQ(0, g_game_diagnostic_status) << c.name;
        } else {
            EXPECT_EQ(nullptr, found) << c.name;
            expect_not_found(c.id, c.name);
        }
    }

    // A table that is not in the scene data, or none at all.
    uint8_t elsewhere[8] = {4, 0, 0, 0, 5, 0};
    // The local table is well formed and does hold id 5: its first offset, 4, means one resource,
    // and the id follows. Only its address can make the lookup fail.
    for (void *table : {static_cast<void *>(elsewhere), static_cast<void *>(nullptr)}) {
        kesh::test::reset_field();
        g_field_scene_record_table = table;
        EXPECT_EQ(nullptr, field_find_resource(5));
        expect_not_found(5, "a table outside the scene data");
    }
}

// The arguments are source, destination and a size in bytes. The size is rounded down to whole
// words.
TEST_F(SharedLookups, WordsAreCopiedForwardOrZeroFilled) {
    const auto words = [](const uint8_t *p, size_t n) {
        std::vector<uint32_t> out(n);
        std::memcpy(out.data(), p, 4 * n);
        return out;
    };
    // Twenty words filled with 1 to 80. No byte is zero, so a zero-filled word can't be mistaken
    // for an untouched one.
    alignas(4) uint8_t buffer[80];
    for (size_t i = 0; i < sizeof buffer; ++i) {
        buffer[i] = static_cast<uint8_t>(i + 1);
    }
    const std::vector<uint32_t> before = words(buffer, 20);

    field_copy_words(buffer, buffer + 40, 3);  // less than a word: nothing
    EXPECT_EQ(before, words(buffer, 20));

    // The 64 bytes cover words 2 to 17. Words 0, 1, 18 and 19 stand on either side as guards and
    // must keep their values.
    field_copy_words(nullptr, buffer + 8, 64);  // no source: 16 zero words
    EXPECT_EQ(std::vector<uint32_t>(16, 0), words(buffer + 8, 16));
    EXPECT_EQ((std::vector<uint32_t>{before[0], before[1]}), words(buffer, 2));
    EXPECT_EQ((std::vector<uint32_t>{before[18], before[19]}), words(buffer + 72, 2));

    // A destination one word ahead of the source repeats the first word, as a forward loop does.
    for (size_t i = 0; i < sizeof buffer; ++i) {
        // The zero fill has destroyed the pattern; writing it again makes `before` describe the
        // buffer once more.
        buffer[i] = static_cast<uint8_t>(i + 1);
    }
    // 31 bytes are seven words, written to words 1 to 7. Each step reads the word just written, so
    // word 0 spreads through all eight; a copy that allowed for overlap would shift the old words
    // instead. Word 8 keeps its value because the three odd bytes are dropped.
    field_copy_words(buffer, buffer + 4, 7 * 4 + 3);
    EXPECT_EQ(std::vector<uint32_t>(8, before[0]), words(buffer, 8));
    EXPECT_EQ(before[8], words(buffer + 32, 1)[0]);

    // A negative size copies nothing. Taken as unsigned, -8 would be a huge length.
    field_copy_words(buffer, buffer + 40, -8);
    EXPECT_EQ(std::vector<uint32_t>(8, before[0]), words(buffer, 8));
}

TEST_F(SharedLookups, KeyedListsPutTheNearestFirstAndTheRestFarthestFirst) {
    struct Case {
        std::vector<int32_t> distances;
        std::vector<int32_t> sorted;
    };
    const Case cases[] = {
        {{10, 20, 30, 5, 1}, {1, 30, 20, 10, 5}},
        {{5, 3, 9, 1}, {1, 9, 5, 3}},
        {{7}, {7}},
        {{}, {}},
        {{2, 1}, {1, 2}},
        {{4, 4, 4}, {4, 4, 4}},
        // Distances compare unsigned: -1 is the farthest.
        {{-1, 3, 8}, {3, -1, 8}},
    };
    for (const Case &c : cases) {
        FieldKeyedList list{};
        list.count = static_cast<int32_t>(c.distances.size());
        for (size_t i = 0; i < c.distances.size(); ++i) {
            // The id is derived from the distance, so a swap that moved one without the other
            // shows up in the check below, also where distances repeat.
            list.entries[i] = {static_cast<int32_t>(100 + c.distances[i]), c.distances[i]};
        }
        EXPECT_EQ(list.count, field_sort_keyed_list(&list));
        std::vector<int32_t> sorted;
        for (int32_t i = 0; i < list.count; ++i) {
            sorted.push_back(list.entries[i].distance);
            EXPECT_EQ(100 + list.entries[i].distance, list.entries[i].id) << "the ids move with their distances";
        }
        EXPECT_EQ(c.sorted, sorted);
    }

    // A count past the list's 16 entries orders the 16 and reports the count it was given.
    FieldKeyedList full{};
    full.count = 40;
    // The distances run from 100 down to 85, so the nearest is in the last real entry. It has to
    // come first, with 100 right behind it.
    for (int32_t i = 0; i < FieldKeyedList::kEntries; ++i) {
        full.entries[i] = {i, 100 - i};
    }
    EXPECT_EQ(40, field_sort_keyed_list(&full));
    EXPECT_EQ(85, full.entries[0].distance);
    EXPECT_EQ(100, full.entries[1].distance);
}

TEST_F(SharedLookups, DistancesAndTheStoredPositionBox) {
    FieldActor a{}, b{};
    a.x = -500, a.z = 300, b.x = 1500, b.z = -700;
    // The distance is the sum of both axes, 2000 + 1000, not the straight line, which would be
    // about 2236. Swapping the actors changes nothing.
    EXPECT_EQ(3000, field_distance_xz(&a, &b));
    EXPECT_EQ(3000, field_distance_xz(&b, &a));

    // The key leads to an index, and the object state and the actor at that same index belong
    // together.
    g_field_object_states[4].key = 12;
    g_field_actors[4].x = 10000;
    g_field_actors[4].z = 20000;
    struct Case {
        int32_t target_x, target_z;
        int32_t near;
    };
    // Near is -1 and not near is 0. The limit itself is outside: an offset of 4351 is near, 4352
    // is not, in either direction. The axes are judged separately, so {5649, 24351} is near with
    // both offsets at 4351.
    const Case cases[] = {
        {10000, 20000, -1}, {14351, 20000, -1}, {14352, 20000, 0}, {5649, 24351, -1},
        {5648, 20000, 0},   {10000, 15648, 0},  {10000, 24351, -1},
    };
    for (const Case &c : cases) {
        g_field_object_states[4].target_x = c.target_x;
        g_field_object_states[4].target_z = c.target_z;
        EXPECT_EQ(c.near, field_is_actor_near_stored_position(12, 4352, 4352)) << c.target_x << ", " << c.target_z;
    }
    // The last case above left key 12 near its target, so this 0 comes from the key having no
    // object.
    EXPECT_EQ(0, field_is_actor_near_stored_position(13, 4352, 4352));
}

TEST_F(SharedLookups, HealingByAFractionOfTheMaximum) {
    FieldObjectState &object = g_field_object_states[2];
    object.key = 2;
    object.maximum_hp = 999;
    object.current_hp.word = 0;
    // The second argument is in 256ths of the maximum, rounded down, and the calls build on each
    // other: 999 * 64 / 256 is 249, then 999 * 128 / 256 adds 499 for 748, and a full 999 more is
    // held at 999.
    field_restore_actor_capacity_fraction(2, 64);
    EXPECT_EQ(249u, object.current_hp.value());
    field_restore_actor_capacity_fraction(2, 128);
    EXPECT_EQ(748u, object.current_hp.value());
    field_restore_actor_capacity_fraction(2, 256);
    EXPECT_EQ(999u, object.current_hp.value()) << "no more than the maximum";
    field_restore_actor_capacity_fraction(5, 64);  // no such object: nothing
}

TEST_F(SharedLookups, PartyScriptPagesLeadOnlyToPlacesInsideThePage) {
    const Bytes action_a = {1, 2, 3, 4, 5, 6, 7, 8};
    const Bytes action_b = {9, 9, 9, 9, 9, 9, 9, 9};
    // Each script and action starts with a different byte, so the first byte alone tells which one
    // a lookup reached.
    const PartyScriptPage good{{{0xE0}, {0xE1, 0}}, {{0xF0}}, {action_a, action_b}, {}, {}, {}, {}};
    struct Case {
        const char *name;
        PartyScriptPage page;
        int32_t page_index;
        int32_t event_entry, private_entry, action;
        // An empty value means the lookup must return null. A value of 0 is different: a place was
        // found and the byte there is zero.
        std::optional<uint8_t> event, private_script;  // the first byte of what is found
        std::optional<uint8_t> action_byte;
    };
    // In the table overrides, index 0 is the event table, 1 the private table and 2 the action
    // table. A bad one spoils only its own lookup; the others still find their entries. The count
    // alone doesn't admit an action: 600 is below a million and is still refused because it lies
    // outside the page.
    const Case cases[] = {
        {"the tables' entries", good, 1, 1, 0, 1, 0xE1, 0xF0, 9},
        {"the first entries of page 2", good, 2, 0, 0, 0, 0xE0, 0xF0, 1},
        {"a page past the three", good, 3, 0, 0, 0, {}, {}, {}},
        {"page -1", good, -1, 0, 0, 0, {}, {}, {}},
        {"negative entries and actions", good, 0, -1, -1, -1, {}, {}, {}},
        {"an action past the count", good, 0, 0, 0, 2, 0xE0, 0xF0, {}},
        {"a script table past the page",
         {good.event_scripts, good.private_scripts, good.actions, {{0, 4095}, {1, -2}}, {}, {}, {}}, 0, 0, 0, 0, {}, {}, 1},
        {"entries that lead outside the page",
         {good.event_scripts, good.private_scripts, good.actions, {}, {{1, -100}}, {{0, 32767}}, {}}, 0, 1, 0, 0, {}, {},
         1},
        {"an action table past the page",
         {good.event_scripts, good.private_scripts, good.actions, {{2, 4093}}, {}, {}, {}}, 0, 0, 0, 0, 0xE0, 0xF0, {}},
        {"the last action that fits the page",
         {good.event_scripts, good.private_scripts, good.actions, {{2, 4080}}, {}, {}, 5}, 0, 0, 0, 0, 0xE0, 0xF0, 0},
        {"an action that would cross the page's end",
         {good.event_scripts, good.private_scripts, good.actions, {{2, 4080}}, {}, {}, 5}, 0, 0, 0, 1, 0xE0, 0xF0, {}},
        {"a count of a million", {good.event_scripts, good.private_scripts, good.actions, {}, {}, {}, 1000000}, 0, 0, 0,
         600, 0xE0, 0xF0, {}},
    };
    const auto first_byte = [](const uint8_t *p) { return p ? std::optional<uint8_t>(*p) : std::nullopt; };
    for (const Case &c : cases) {
        const Bytes bytes = c.page.bytes();
        // All pages get the same bytes, so pages 3 and -1 can be refused only for their index.
        for (int p = 0; p < kFieldPartyScriptPages; ++p) {
            std::memcpy(g_field_party_script_pages[p], bytes.data(), bytes.size());
        }
        EXPECT_EQ(c.event, first_byte(field_get_party_event_script(c.page_index, c.event_entry))) << c.name;
        EXPECT_EQ(c.private_script, first_byte(field_get_party_private_script(c.page_index, c.private_entry))) << c.name;
        EXPECT_EQ(c.action_byte, first_byte(field_get_party_action(c.page_index, c.action))) << c.name;
    }
}

// The random value whose draw is next: the generator's state is put where the next roll gives `value`.
void next_random_is(uint32_t value) {
    // The multiplier's inverse modulo 2^32, by Newton's iteration from an inverse modulo 8.
    uint32_t inverse = 1103515245u;
    // An odd number is its own inverse modulo 8, which gives three correct bits to start from.
    // Each step doubles them, 3, 6, 12, 24, 48, so four steps cover 32 bits.
    for (int i = 0; i < 4; ++i) {
        inverse *= 2 - 1103515245u * inverse;
    }
    // This solves state * 1103515245 + 12345 = value << 16 for the state, with unsigned wraparound
    // as the modulus. The roll takes its result from the bits above the low 16, so `value` must be
    // at most 32767.
    kesh_native_srand(((value << 16) - 12345u) * inverse);
}

TEST_F(SharedLookups, TheDistanceBucketIsAWeightedDrawAroundTheActorsBucket) {
    struct Case {
        const char *name;
        int8_t joined_golem;
        uint8_t layout;  // of golem record 1
        int32_t distance;  // the actor's x from the companion's, in map units × 256
        uint32_t random;
        int32_t bucket;
    };
    // The draw is spread over the buckets from 0 upward, which is why draw 0 gives bucket 0 even
    // to an actor in bucket 5. Draws 22147 and 22148 pin the edge between two shares. The highest
    // draw falls past the last share and returns the actor's own bucket. The layout's high four
    // bits are the grid side: 0x53 gives five buckets, 0x4F stays at four and 0xF0 is held at six.
    const Case cases[] = {
        {"four buckets, bucket 0, draw 0", 3, 0x60, 0, 0, 0},
        {"the last draw of bucket 0", 3, 0x60, 0, 22147, 0},
        {"the first draw of bucket 1", 3, 0x60, 0, 22148, 1},
        {"the highest draw", 3, 0x60, 0, 32767, 0},
        {"bucket 2, draw into bucket 1", 3, 0x60, 74 * 256, 8000, 1},
        {"bucket 2, draw into bucket 3", 3, 0x60, -110 * 256, 30000, 3},
        {"a draw of the total gives the actor's own bucket", 3, 0x60, 100 * 256, 32767, 2},
        {"far beyond the last bucket", 3, 0x60, 1 << 30, 32767, 3},
        {"a golem's grid of 6", 1, 0x60, 149 * 256, 32767, 5},
        {"six buckets, draw 0 into the farthest", 1, 0x60, 149 * 256, 0, 0},
        {"a grid of 5", 1, 0x53, 120 * 256, 32767, 4},
        {"a layout below 80 keeps four", 1, 0x4F, 149 * 256, 32767, 3},
        {"a grid side above 6 gives six", 1, 0xF0, 149 * 256, 32767, 5},
        {"golem 0's layout is not golem 1's", 0, 0x60, 149 * 256, 32767, 3},
        {"no golem", -1, 0x60, 149 * 256, 32767, 3},
    };
    for (const Case &c : cases) {
        kesh::test::reset_field();
        g_field_game_state->joined_golem = c.joined_golem;
        g_field_game_state->golem_records[1].logic_layout.byte = c.layout;
        // Key 2 is the companion that distances are measured from. The actor is placed relative to
        // it, so only the difference matters, and its sign does not.
        g_field_object_states[0].key = 2;
        g_field_actors[0].x = 5000;
        g_field_object_states[7].key = 20;
        g_field_actors[7].x = 5000 + c.distance;
        // Set the generator last, right before the call, since any roll in between would use up
        // the chosen value.
        next_random_is(c.random);
        EXPECT_EQ(c.bucket, field_select_distance_bucket(20)) << c.name;
    }

    // An actor that is not there stands in bucket 0, and the draw is still made.
    next_random_is(32767);
    EXPECT_EQ(0, field_select_distance_bucket(21));
    // The reference is the second roll after this state. If the call makes exactly one draw, the
    // roll after it matches; with no draw it would be 5 again.
    next_random_is(5);
    kesh_native_rand();
    const int after_one = kesh_native_rand();
    next_random_is(5);
    field_select_distance_bucket(21);
    EXPECT_EQ(after_one, kesh_native_rand());
}

}  // namespace
