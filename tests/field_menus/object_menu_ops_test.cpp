// The menu operations on map objects, items, pets, slot groups, pending and shared items and lands: the
// easing step and the affinity against Python models over random inputs, the edge cases of the rows, and the
// indexes a script may get wrong, which are refused with the operation's number.
#include "tests/field_menus/menu_fixture.h"

#include "game/src/main/game_diagnostic.h"
#include "game/src/main/resident_globals.h"
#include "game/src/overlays/field/actors/map_actors.h"
#include "game/src/overlays/field/records/field_services.h"
#include "game/src/overlays/field/records/shared_lookups.h"
#include "game/src/overlays/field/runtime/field_runtime.h"
#include "game/src/overlays/field/scene/scene_data.h"
#include "game/src/overlays/field/ui/menu_vars.h"
#include "game/src/overlays/field/ui/object_menu_ops.h"
#include "src/core/random.h"
#include "tests/support/bytes.h"
#include "tests/support/run_program.h"

#include <cstring>
#include <random>
#include <sstream>

namespace menu_test {
namespace {

// The key and the actor index differ on purpose, so an operation that used one in place of the
// other would miss the object.
constexpr int32_t kKey = 40;
constexpr int32_t kActor = 3;

uint8_t *locals() { return g_field_runtime_context.locals(); }
// The width of T decides how many bytes are written, so callers name it explicitly: an int16_t at
// 12 also covers byte 13. Copying the bytes avoids any alignment demand on the offset.
template <typename T>
void put(size_t at, T v) {
    std::memcpy(locals() + at, &v, sizeof v);
}
template <typename T>
T get(size_t at) {
    T v;
    std::memcpy(&v, locals() + at, sizeof v);
    return v;
}

// Adds to the menu fixture a cleared block of script locals, one present actor that can be found
// by its key, and empty pets, items and pending items.
class ObjectMenuOps : public MenusTest {
protected:
    void SetUp() override {
        // The base set-up comes first, since the lines after it adjust the field state and the
        // save that it prepares.
        MenusTest::SetUp();
        std::memset(locals(), 0, kFieldMenuLocalBytes + 4);
        g_game_diagnostic_status = g_game_diagnostic_code = g_game_diagnostic_arg0 = g_game_diagnostic_arg1 = 0;
        g_gosub_result_count = 0;
        FieldActor &a = g_field_actors[kActor];
        a = FieldActor{};
        a.presence = 0;
        a.object_index = kActor;
        // The actor points to this object state through its object index, and the state carries
        // the key, which is how the operations reach the actor from the key in the locals.
        g_field_object_states[kActor].key = kKey;
        for (PetRecord &p : saved().pets) p = PetRecord{};
        for (FieldItemRecord &r : saved().items) r = FieldItemRecord{};
        for (FieldItemRecord &r : saved().pending_items) r = FieldItemRecord{};
    }
    void TearDown() override {
        // Marked absent again so that the actor doesn't remain findable in tests that don't expect
        // it.
        g_field_actors[kActor].presence = FieldActor::kAbsent;
        MenusTest::TearDown();
    }
    // Checks the status and the operation number, then clears both. Without the clearing, a later
    // operation that failed to refuse could pass on the values left by an earlier one.
    static void refused(int32_t operation, const char *what) {
        EXPECT_EQ(0x8002, g_game_diagnostic_status) << what;
        EXPECT_EQ(operation, g_game_diagnostic_code) << what;
        g_game_diagnostic_status = g_game_diagnostic_code = 0;
    }
    static PetRecord &pet(int i, uint8_t species = 1) {
        PetRecord &p = g_field_game_state->pets[i];
        p.name[0] = 'P';
        p.species = species;
        return p;
    }
    // A record filled here counts as present in the tests below, unlike one that has only a value.
    // Both parts of the key get the same number.
    static FieldItemRecord &item(FieldItemRecord &r, int32_t key) {
        r.name[0] = 'I';
        r.key = {key, key};
        return r;
    }
};

TEST_F(ObjectMenuOps, EasingAndAffinityAgreeWithTheirModels) {
    // The fixed seed makes the run repeatable. The model receives the drawn numbers themselves, so
    // a library that draws differently changes the cases but not whether they agree.
    std::mt19937 random(7);
    const auto in = [&](int32_t lo, int32_t hi) { return std::uniform_int_distribution<int32_t>(lo, hi)(random); };
    std::ostringstream cases;
    // Results are collected in the order in which the cases are written, three numbers for an
    // easing and two for an affinity: 150 * 3 + 150 * 2 = 750.
    std::vector<int32_t> ours;
    cases << "[";
    for (int n = 0; n < 150; ++n) {
        const int32_t x = in(-300, 300), y = in(-200, 50), z = in(-300, 300);
        const int32_t tx = in(-300, 300), tz = in(-300, 300), h = in(-20, 150);
        // The target height is the negated h, as up is negative. With h 30 the target y is -30 and
        // this start is -31, one unit off on each axis.
        if (n % 10 == 0) {  // one unit away: arrives in one step
            field_set_actor_position(kKey, tx + 1, -h - 1, tz - 1);
        } else {
            field_set_actor_position(kKey, x, y, z);
        }
        // Positions hold 256 steps to a unit. The model is given the position read back from the
        // actor, and the reference also shows the moved position after the step.
        const FieldActor &a = g_field_actors[kActor];
        cases << (n ? ", " : "") << "{\"op\": \"ease\", \"x\": " << a.x / 256 << ", \"y\": " << a.y / 256 << ", \"z\": " << a.z / 256
              << ", \"tx\": " << tx << ", \"tz\": " << tz << ", \"h\": " << h << "}";
        put<int16_t>(12, kKey);
        put<int16_t>(20, static_cast<int16_t>(tx));
        put<int16_t>(22, static_cast<int16_t>(tz));
        put<int16_t>(24, static_cast<int16_t>(h));
        field_menu_ease_object();
        ours.insert(ours.end(), {a.x / 256, a.y / 256, a.z / 256});
    }
    // This table must stay equal to the list written into each affinity case: entry 0 is 3 and
    // entry 8 is (8 + 3) % 9 = 2.
    for (int e = 0; e < 9; ++e) g_field_element_pairs[e] = (e + 3) % 9;
    for (int n = 0; n < 150; ++n) {
        const int32_t a = in(-32768, 32767), b = in(-32768, 32767);
        // The element can also be 9, one past the nine pairs set above, so that value is compared
        // with the model too.
        const int32_t mult = in(0, 255), el = in(0, 9), pair = in(0, 255), packed = in(0, 255), tier = in(0, 3);
        const int32_t k = in(0, 255), flat = n % 7 == 0 ? 1 : 0;
        cases << ", {\"op\": \"affinity\", \"a\": " << a << ", \"b\": " << b << ", \"mult\": " << mult << ", \"el\": " << el
              << ", \"pair\": " << pair << ", \"packed\": " << packed << ", \"tier\": " << tier << ", \"k\": " << k
              << ", \"flat\": " << flat << ", \"pairs\": [3, 4, 5, 6, 7, 8, 0, 1, 2]}";
        put<int16_t>(16, static_cast<int16_t>(a));
        put<int16_t>(18, static_cast<int16_t>(b));
        put<uint8_t>(4, static_cast<uint8_t>(mult));
        put<uint8_t>(3, static_cast<uint8_t>(el));
        put<uint8_t>(5, static_cast<uint8_t>(pair));
        put<uint8_t>(6, static_cast<uint8_t>(packed));
        put<uint8_t>(7, static_cast<uint8_t>(tier));
        put<uint8_t>(8, static_cast<uint8_t>(k));
        put<uint8_t>(10, static_cast<uint8_t>(flat));
        field_menu_apply_affinity();
        // The operation works in place: its results are read from the same two words, 16 and 18,
        // that held the inputs.
        ours.insert(ours.end(), {get<int16_t>(16), get<int16_t>(18)});
    }
    cases << "]";
    EXPECT_EQ(kesh::test::model_numbers(KESH_PYTHON3, "tests/field_menus/object_menu_model.py", cases.str()), ours);
}

TEST_F(ObjectMenuOps, AnObjectBelowItsTargetRisesFirstWithoutMovingAcross) {
    // Height 30 means a target y of -30, so an object at y 0 is below it. One step takes y to -10,
    // while x stays 100 and z stays 50 although their targets are 10 and 20.
    field_set_actor_position(kKey, 100, 0, 50);
    put<int16_t>(12, kKey);
    put<int16_t>(20, 10);
    put<int16_t>(22, 20);
    put<int16_t>(24, 30);
    field_menu_ease_object();
    EXPECT_EQ(100, g_field_actors[kActor].x / 256);
    EXPECT_EQ(50, g_field_actors[kActor].z / 256);
    EXPECT_EQ(-10, g_field_actors[kActor].y / 256) << "two thirds of the way up";
}

TEST_F(ObjectMenuOps, PetsCountDescribeAndRefuseIndexesThatNameNoPet) {
    field_menu_count_grazing_pets();
    EXPECT_EQ(40, get<int16_t>(22)) << "no workshop result";
    // Pets 0 and 4 graze and pet 2 doesn't, so the list has a gap to skip. Species go to bytes 0
    // and up, and the matching pet indexes to 29 and up.
    pet(0).status.set_grazing(true);
    pet(2, 7);
    pet(4, 9).status.set_grazing(true);
    field_menu_list_grazing_pets();
    EXPECT_EQ(1, get<uint8_t>(0));
    EXPECT_EQ(9, get<uint8_t>(1));
    EXPECT_EQ(0, get<uint8_t>(29));
    EXPECT_EQ(4, get<uint8_t>(30));

    // The cursor pet: cursor 1 names pet 4. A cursor past the five listed ones reads nothing past the block.
    put<uint8_t>(25, 1);
    field_menu_recall_cursor_pet();
    EXPECT_FALSE(saved().pets[4].status.grazing());
    for (uint8_t cursor : {uint8_t{5}, uint8_t{255}}) {
        put<uint8_t>(25, cursor);
        field_menu_recall_cursor_pet();
        refused(FIELD_MENU_OP_RECALL_CURSOR_PET, "a cursor past the list");
        // Publishing and swapping read their cursor from byte 28, whereas the recall reads byte
        // 25.
        put<uint8_t>(28, cursor);
        field_menu_publish_cursor_pet();
        refused(FIELD_MENU_OP_PUBLISH_CURSOR_PET, "a cursor past the list");
        field_menu_swap_joined_pet();
        refused(FIELD_MENU_OP_SWAP_JOINED_PET, "a cursor past the list");
    }
    EXPECT_TRUE(saved().pets[0].status.grazing()) << "nothing changed";

    struct Case {
        void (*op)();
        int32_t code;
    };
    g_gosub_result_count = 1;
    // The selected result 5 and the index -1 both lie outside 0..4, so an operation is refused
    // whichever of the two it goes by.
    g_gosub_result_values[0] = 5;
    put<int16_t>(16, -1);
    put<uint8_t>(18, 9);
    for (const Case c : {Case{field_menu_describe_selected_pet, 39}, Case{field_menu_send_selected_pet_grazing, 41},
                         Case{field_menu_publish_pet_pending_effects, 46}, Case{field_menu_add_pet_pending_effect, 48},
                         Case{field_menu_recall_selected_pet, 50}, Case{field_menu_hatch_pet, 76},
                         Case{field_menu_load_pet_species, FIELD_MENU_OP_LOAD_PET_SPECIES},
                         Case{field_menu_publish_selected_pet_name, FIELD_MENU_OP_PUBLISH_SELECTED_PET_NAME}}) {
        field_menu_store_gosub_result();  // resets nothing the cases read
        // Written again after the result has been stored, so that each operation starts from the
        // same bad index.
        put<int16_t>(16, -1);
        c.op();
        refused(c.code, "an index outside 0..4");
    }

    // Adding an effect to a pet whose three effect bytes are in use changes nothing.
    pet(1).status.set_pending_effects(0x030201);
    put<int16_t>(16, 1);
    put<uint8_t>(18, 7);
    field_menu_add_pet_pending_effect();
    EXPECT_EQ(0x030201u, saved().pets[1].status.pending_effects());
    // The lowest byte, 0xFE, counts as free and takes the 7, giving 0xFF0207. The 2 in the middle
    // and the top byte stay.
    saved().pets[1].status.set_pending_effects(0xFF02FE);
    field_menu_add_pet_pending_effect();
    EXPECT_EQ(0xFF0207u, saved().pets[1].status.pending_effects());
}

TEST_F(ObjectMenuOps, SlotGroupsReleaseAdvanceAndRefuseSlotPositionsAndGroupsOutsideTheirRange) {
    FieldMenuSlotGroup &group = saved().menu_slots[1];
    for (FieldMenuSlot &s : group.slots) s.entry = FieldMenuSlot::kEmpty;
    group.slots[2].entry = 90;
    group.slots[3].entry = 91;
    // Releasing a slot gives its item back, but the count stops at 99: 98 becomes 99, and 99
    // stays.
    saved().item_counts[90] = 98;
    saved().item_counts[91] = 99;
    put<uint8_t>(31, 1);
    // Positions start at 4, so 6 names slot 2 and 7 names slot 3 of the group in byte 31.
    put<uint8_t>(13, 6);
    field_menu_release_action_slot();
    put<uint8_t>(13, 7);
    field_menu_release_action_slot();
    EXPECT_EQ(99, saved().item_counts[90]);
    EXPECT_EQ(99, saved().item_counts[91]);
    EXPECT_EQ(FieldMenuSlot::kEmpty, group.slots[2].index());

    // The step depends on the counters: a first counter of 0 goes up by 1, while at 239 it goes up
    // by 9 to 248 and the slot's last counter goes from 5 to 14. A slot whose first counter is
    // already 240 is left alone entirely.
    const uint8_t firsts[] = {0, 239, 240};
    for (int i = 0; i < 3; ++i) {
        group.slots[i].entry = 88;
        std::memset(group.slots[i].counters, 5, 8);
        group.slots[i].counters[0] = firsts[i];
    }
    field_menu_advance_action_counters();
    EXPECT_EQ(1, group.slots[0].counters[0]);
    EXPECT_EQ(248, group.slots[1].counters[0]);
    EXPECT_EQ(14, group.slots[1].counters[7]);
    EXPECT_EQ(240, group.slots[2].counters[0]);
    EXPECT_EQ(5, group.slots[2].counters[1]);

    for (uint8_t position : {uint8_t{0}, uint8_t{3}, uint8_t{12}}) {
        put<uint8_t>(13, position);
        field_menu_load_action_slot();
        refused(FIELD_MENU_OP_LOAD_ACTION_SLOT, "a slot position outside 4..11");
    }
    // The position is valid again here, so the refusals that follow can only come from the group,
    // 4.
    put<uint8_t>(13, 4);
    put<uint8_t>(31, 4);
    field_reset_menu_action_slot();
    refused(FIELD_MENU_OP_RESET_MENU_ACTION_SLOT, "a group outside 0..3");
    field_menu_prepare_action_items();
    refused(FIELD_MENU_OP_PREPARE_ACTION_ITEMS, "a group outside 0..3");
}

TEST_F(ObjectMenuOps, PendingAndSharedItemsCompactAndDescribe) {
    FieldItemRecord *pending = saved().pending_items;
    // This record has no name or key, so it doesn't count as present, yet compaction must neither
    // drop it nor move another record into its place.
    pending[0].value = 5;  // set aside
    pending[0].special_ids[0] = 'S';
    item(pending[1], 11).value = 3;
    // Leaves a gap at 2. Compaction moves key 13 from record 3 to record 2 and empties record 3.
    item(pending[3], 13).value = 4;
    field_menu_compact_pending_items();
    EXPECT_FALSE(pending[0].present());
    EXPECT_EQ(5, pending[0].value) << "the set-aside record keeps its place";
    EXPECT_EQ(11, pending[1].key.first);
    EXPECT_EQ(13, pending[2].key.first);
    EXPECT_FALSE(pending[3].present());

    // A shared item whose key a pending record holds is owned.
    item(g_field_shared_items[1], 13);
    put<uint8_t>(2, 1);
    field_menu_describe_shared_item();
    // The match is found on key 13, which now sits in pending record 2, and 2 in this byte means
    // owned.
    EXPECT_EQ(2, get<uint8_t>(3));
    put<uint8_t>(2, 4);
    field_menu_describe_shared_item();
    refused(FIELD_MENU_OP_DESCRIBE_SHARED_ITEM, "a shared item past the four");
    // The shared items lie outside the records that this class clears in its own set-up, so the
    // test empties the one it filled.
    g_field_shared_items[1] = FieldItemRecord{};

    // Without a workshop result the selected item reads 255, 255, 255 and 0.
    field_menu_describe_selected_item();
    EXPECT_EQ((std::vector<uint8_t>{255, 255, 255, 0}), (std::vector<uint8_t>{get<uint8_t>(1), get<uint8_t>(2), get<uint8_t>(3), get<uint8_t>(4)}));
    g_gosub_result_count = 1;
    g_gosub_result_values[0] = 100;
    field_menu_describe_selected_item();
    refused(FIELD_MENU_OP_DESCRIBE_SELECTED_ITEM, "an inventory index past 99");

    // Filling the inventory from an empty first record ends.
    saved().golems_created = 250;
    field_menu_fill_free_inventory();
    EXPECT_EQ(3, saved().golems_created);
}

TEST_F(ObjectMenuOps, ALandElementWithNoWeightIsNone) {
    g_current_land = 2;
    std::memset(saved().lands[2].levels, 2, 8);
    // The value 9 names none of the eight elements, so no land element gets a weekday advantage.
    // With the levels all at 2, nothing can be drawn and the result is 255.
    for (int e = 0; e < 8; ++e) g_field_weekday_favored_elements[e] = 9;
    put<uint8_t>(0, 0);
    field_menu_draw_land_element();
    EXPECT_EQ(255, get<uint8_t>(5));
    saved().lands[2].levels[3] = 6;
    // The byte at 0 chooses where the result goes: 0 writes byte 5, and 1 writes byte 6.
    put<uint8_t>(0, 1);
    for (int n = 0; n < 40; ++n) {
        // Seeded twice with the same number: first to work out the draw here, then so that the
        // operation gets the same random value.
        kesh_native_srand(static_cast<unsigned>(n));
        const int32_t draw = static_cast<int32_t>(int64_t{kesh_native_rand()} * 648 / 32768);
        kesh_native_srand(static_cast<unsigned>(n));
        field_menu_draw_land_element();
        // The range 0..647 gives each of the eight elements 81 numbers, so element 3 owns 3 * 81 =
        // 243 up to 323. A random value of 12288 gives exactly 243 and draws it, and 16384 gives
        // 324, which belongs to an element without weight and reads 255.
        EXPECT_EQ(draw >= 243 && draw < 324 ? 3 : 255, get<uint8_t>(6)) << "draw " << draw;
    }
    // The current land is a global, so it is put back for the tests that follow.
    g_current_land = 0;
}

}  // namespace
}  // namespace menu_test
