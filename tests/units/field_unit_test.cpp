// The field unit as its description makes it: the census of its rows, the records it converts, its
// function map, and an image of the edition's size that loads and encodes back byte for byte.
#include "game/src/overlays/field/actors/action_targets.h"
#include "game/src/overlays/field/actors/map_actors.h"
#include "game/src/overlays/field/actors/status_visuals.h"
#include "game/src/overlays/field/records/battle_actions.h"
#include "game/src/overlays/field/records/battle_rules.h"
#include "game/src/overlays/field/records/golem_blocks.h"
#include "game/src/overlays/field/runtime/field_runtime.h"
#include "game/src/overlays/field/ui/menu_windows.h"
#include "generated/units/field_globals.h"
#include "psrt/gpu_types.h"
#include "src/core/unit.h"
#include "tests/support/unit_image.h"
#include "tests/units/unit_fixtures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

// Native objects that loading the unit fills. The tests read them only after load(), and their
// layout differs from the console's where a member holds a host address.
extern FieldActor g_field_actors[13];
extern POLY_FT4 g_field_fade_prims[256];
extern FieldRuntimeContext g_field_runtime_context;
extern KeshUnitCode g_field_script_op_table[64];

namespace {

using kesh::test::Bytes;
using kesh::test::UnitImage;

// Addresses and sizes here are the console's. Tests use them to patch the image and to ask for
// translations, never as host pointers.
constexpr uint32_t kActors = 0x800FDA00;
// An actor's size in the image. sizeof(FieldActor) can't stand in for it, because frame_data holds
// a host address in the native struct.
constexpr uint32_t kActorBytes = 84;
constexpr uint32_t kFadePrims = 0x801072A8;
constexpr uint32_t kRuntimeContext = 0x8011F688;
constexpr uint32_t kSceneDataBuffer = 0x8010CB30;  // a copied row, somewhere for pointers to lead
constexpr uint32_t kScriptOpTable = 0x800F0758;

// Searches by exact name and throws when there is no such function, so a renamed one fails its
// test with the name instead of yielding a null to compare with.
const KeshUnitFunction &function_named(const char *name) {
    for (size_t i = 0; i < kesh_unit_field.function_count; ++i) {
        if (std::strcmp(kesh_unit_field.functions[i].name, name) == 0) {
            return kesh_unit_field.functions[i];
        }
    }
    throw std::out_of_range(name);
}

// Puts the word together from the image's little-endian bytes, whatever the host's byte order: 78
// 56 34 12 gives 0x12345678.
uint32_t word_at(const UnitImage &image, uint32_t address) {
    const Bytes b = image.range(address, 4);
    return uint32_t{b[0]} | uint32_t{b[1]} << 8 | uint32_t{b[2]} << 16 | uint32_t{b[3]} << 24;
}

// SetUp builds an image but doesn't load it. A test first patches the words it cares about and
// then calls load(), since a patch made afterwards would not reach the native objects. The unit
// slots are emptied before and after each test, so no loaded unit carries over to the next one.
class FieldUnit : public ::testing::Test {
protected:
    void SetUp() override {
        kesh::test::empty_unit_slots();
        image_ = kesh::test::field_unit_image(kesh_unit_field, 26);
    }
    void TearDown() override { kesh::test::empty_unit_slots(); }

    void load() { kesh::test::load_unit(kesh_unit_field, image_); }

    UnitImage image_{0, 0};
};

// Reads only the unit's description, so it needs neither the fixture nor a loaded image.
TEST(FieldUnitDescription, CensusAndFunctionMapFollowTheEdition) {
    const KeshUnit &unit = kesh_unit_field;
    EXPECT_STREQ("field", unit.name);
    EXPECT_EQ(0x8004FDD8u, unit.vram);
    // Together with the base this puts the image's end at 0x8004FDD8 + 0xD0C88 = 0x80120A60, the
    // limit the loop below holds every row to.
    EXPECT_EQ(0xD0C88u, unit.image_size);
    // The counts by kind add up to the 376 rows expected below, so adding a row or changing its
    // kind means updating this map, and adding one changes the total too.
    const std::map<std::string, size_t> expected = {{"copy", 320},  {"code", 12},  {"pointer", 28},   {"pointers", 2},
                                                    {"record", 12}, {"prim", 1},   {"memberwise", 1}};
    EXPECT_EQ(expected, kesh::test::checked_census(unit));
    ASSERT_EQ(376u, unit.global_count);
    for (size_t i = 0; i < unit.global_count; ++i) {
        const KeshUnitGlobal &g = unit.globals[i];
        // Added in 64 bits, so a bad address or size can't wrap round and pass as a small end.
        EXPECT_LE(uint64_t{g.address} + g.size, uint64_t{unit.vram} + unit.image_size) << g.name;
        EXPECT_TRUE(g.decode != nullptr && g.encode != nullptr) << g.name;
    }
    ASSERT_GT(unit.function_count, 0u);
    // Only an upper limit is set on the number of functions. The first and last entries are then
    // pinned by name and address.
    EXPECT_LE(unit.function_count, 1168u);
    EXPECT_STREQ("field_init_ctx", unit.functions[0].name);
    EXPECT_EQ(0x80051FE0u, unit.functions[0].address);
    EXPECT_STREQ("golem_build_grid_markers", unit.functions[unit.function_count - 1].name);
    EXPECT_EQ(0x800CBA90u, unit.functions[unit.function_count - 1].address);
}

TEST_F(FieldUnit, EditionSizedImageLoadsAndEncodesBackByteForByte) {
    load();
    const KeshUnit &unit = kesh_unit_field;
    for (size_t i = 0; i < unit.global_count; ++i) {
        const KeshUnitGlobal &g = unit.globals[i];
        // Filled with 0xEE so that a byte encode leaves unwritten differs from the image, unless
        // the image happens to hold 0xEE there.
        Bytes encoded(g.size, 0xEE);
        g.encode(encoded.data());
        EXPECT_EQ(image_.range(g.address, g.size), encoded) << g.name;
    }
}

TEST_F(FieldUnit, ActorsTranslateByElementAndPastTheArray) {
    // Index 13 lies past the native array: 4 bytes of no row, then the object parts' first 80 bytes.
    const uint32_t past = kActors + 13 * kActorBytes;
    // Offset 64 is frame_data within an element. The word must lead somewhere real, because the
    // decode further down turns it into a host address.
    image_.u32(past + 64, kSceneDataBuffer + 0x40);
    load();

    // The last real element: its pointer must be the translation of the word the image holds at
    // the same place.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(kesh_unit_host_address(word_at(image_, kActors + 12 * kActorBytes + 64), "probe")),
              g_field_actors[12].frame_data);

    Bytes console(kActorBytes);
    // The result is 0 because part of the range belongs to no row, yet the buffer is still filled:
    // zeros for the gap, then the neighbouring row's bytes as the image has them.
    EXPECT_EQ(0, kesh_unit_read_ps1(past, console.data(), kActorBytes)) << "the first 4 bytes belong to no row";
    EXPECT_EQ(Bytes(4, 0), Bytes(console.begin(), console.begin() + 4));
    EXPECT_EQ(image_.range(past + 4, kActorBytes - 4), Bytes(console.begin() + 4, console.end()));
    FieldActor view{};
    // Decodes one element from a plain buffer into a local view, so an index past the array can be
    // read as an actor without touching the native array.
    kesh_unit_decode_lenient(kesh_unit_decode_element_g_field_actors, console.data(), &view);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(kesh_unit_host_address(kSceneDataBuffer + 0x40, "probe")), view.frame_data);
    // Encoding the view must give the same 84 bytes, including the pointer turned back into its
    // console address.
    Bytes back(kActorBytes);
    kesh_unit_encode_lenient(kesh_unit_encode_element_g_field_actors, &view, back.data());
    EXPECT_EQ(console, back);

    // An element's first byte translates to the native element of the same index: 84 bytes in is
    // element 1.
    EXPECT_EQ(static_cast<void *>(&g_field_actors[1]), kesh_unit_host_address(kActors + kActorBytes, "probe"));
    // 86 bytes in is 2 bytes into element 1. Native and console layouts differ, so an address
    // inside an element has no host counterpart and stops the program. The message counts from the
    // array's start, not the element's.
    EXPECT_DEATH(kesh_unit_host_address(kActors + 86, "probe"),
                 "unit decode: probe: points 86 bytes into g_field_actors, inside an element");
}

TEST_F(FieldUnit, FadePrimitivesKeepTheirEndMarkers) {
    // Primitives are 40 bytes apart. Number 7 gets the end marker 0xFFFFFF and number 8 a zero
    // link, both with length 9, to show that neither value is taken for an address.
    image_.tag(kFadePrims + 7 * 40, 9, 0xFFFFFF).tag(kFadePrims + 8 * 40, 9, 0);
    load();
    // The marker stays the 24-bit value and is not widened into a host pointer; the length is kept
    // beside it.
    EXPECT_EQ(0xFFFFFFu, g_field_fade_prims[7].tag);
    EXPECT_EQ(9u, g_field_fade_prims[7].len);
    EXPECT_EQ(0u, g_field_fade_prims[8].tag);
    EXPECT_EQ(0xFFFFFFu, g_field_fade_prims[255].tag) << "the chain's last primitive";
    // An ordinary link becomes the host address of the next native primitive.
    EXPECT_EQ(reinterpret_cast<uint64_t>(&g_field_fade_prims[1]), g_field_fade_prims[0].tag);
    // 256 primitives of 40 bytes. The read returns 1 here because the whole range belongs to one
    // row, and it must turn host links back into the console's 24-bit ones.
    Bytes encoded(10240);
    ASSERT_EQ(1, kesh_unit_read_ps1(kFadePrims, encoded.data(), 10240));
    EXPECT_EQ(image_.range(kFadePrims, 10240), encoded);
}

TEST_F(FieldUnit, RuntimeContextRoundTripsWithAllItsPointers) {
    // Every pc of the 16 actor records, the 2 event records and the main script, then the trigger table.
    std::vector<uint32_t> offsets;
    // Records are 148 bytes apart with frames 12 bytes apart, so record 1, frame 2 has its pc at
    // 1120 + 148 + 24 = 1292.
    for (uint32_t record = 0; record < 18; ++record) {
        for (uint32_t frame = 0; frame < 8; ++frame) {
            offsets.push_back(1120 + 148 * record + 12 * frame);
        }
    }
    for (uint32_t frame = 0; frame < 8; ++frame) {
        offsets.push_back(3744 + 12 * frame);
    }
    offsets.push_back(3840);
    // 18 records of 8 frames, 8 frames of the main script and the trigger table: 144 + 8 + 1.
    ASSERT_EQ(153u, offsets.size());
    for (size_t i = 0; i < offsets.size(); ++i) {
        // Each pointer gets its own target, 4 bytes after the one before, so two members swapped
        // in decoding can't pass for each other.
        image_.u32(kRuntimeContext + offsets[i], kSceneDataBuffer + 4 * static_cast<uint32_t>(i));
    }
    load();

    const auto *scene_data = static_cast<const uint8_t *>(kesh_unit_host_address(kSceneDataBuffer, "probe"));
    const FieldRuntimeContext &context = g_field_runtime_context;
    for (uint32_t record = 0; record < 16; ++record) {
        // The pc of frame f in record r was pushed as number 8r + f. For record 2, frame 3 that is
        // 19, or 76 bytes into the scene data.
        EXPECT_EQ(scene_data + 4 * (8 * record + 3), context.actors[record].script.frames[3].pc) << record;
    }
    // The events follow the 16 actors, so event 1 is record 17. The main script's first pc is then
    // number 144, and the trigger table is the last, 152.
    EXPECT_EQ(scene_data + 4 * (8 * 17 + 7), context.events[1].script.frames[7].pc);
    EXPECT_EQ(scene_data + 4 * 144, context.script.frames[0].pc);
    EXPECT_EQ(scene_data + 4 * 152, reinterpret_cast<const uint8_t *>(context.trigger_table));

    const KeshUnitGlobal &row = kesh::test::unit_row(kesh_unit_field, "g_field_runtime_context");
    // Keeps a copy of the decoded struct, since the same global is about to be cleared and decoded
    // again.
    std::vector<uint8_t> native(sizeof context);
    std::memcpy(native.data(), &context, sizeof context);
    Bytes encoded(row.size);
    row.encode(encoded.data());
    EXPECT_EQ(image_.range(kRuntimeContext, row.size), encoded);
    // Cleared first, so that a member decode fails to set shows up as a difference instead of
    // keeping its earlier value. The unit stays loaded, as the pointers still need it to be
    // translated.
    std::memset(&g_field_runtime_context, 0, sizeof g_field_runtime_context);
    row.decode(encoded.data(), nullptr);
    EXPECT_EQ(0, std::memcmp(native.data(), &g_field_runtime_context, sizeof context)) << "every member comes back";
}

TEST_F(FieldUnit, ScriptOpcodeRowsBindByExactAddress) {
    load();
    const KeshUnitFunction &first = function_named("field_script_op_00");
    EXPECT_EQ(0x800B81D4u, first.address);
    ASSERT_NE(nullptr, first.code);
    // The lookup works on a function's first address. The next check asks for one 4 bytes further
    // on, inside the same function, and that must stop the program.
    EXPECT_EQ(first.code, kesh_unit_host_code(0x800B81D4, "probe"));
    EXPECT_DEATH(kesh_unit_host_code(0x800B81D8, "probe"), "unit decode: probe: no loaded unit has a function at 0x800B81D8");
    // The opposite direction, from native code back to the console address.
    EXPECT_EQ(0x800BCD28u, kesh_unit_ps1_code_address(function_named("field_script_op_8f").code, "probe"));
}

TEST_F(FieldUnit, TableEntryNamingAFunctionWithoutNativeCodeStopsTheLoad) {
    // Entry 3 of the table. The description knows the function's name but has no native code to
    // put there.
    image_.u32(kScriptOpTable + 4 * 3, 0x80063360);  // field_text_typeset
    // The death check runs load() in a child process, so this process has loaded nothing yet when
    // the lenient load below begins.
    EXPECT_DEATH(load(), "unit decode: g_field_script_op_table: field_text_typeset isn't built natively");
    // Runs the whole load as if it were one decode, because leniency covers whatever the given
    // function does. The destination is unused, hence the null, and the cast is there because
    // kesh_unit_load takes a mutable image.
    kesh_unit_decode_lenient(
        [](const void *source, void *) {
            kesh_unit_load(&kesh_unit_field, source, const_cast<void *>(source));
        },
        image_.data(), nullptr);
    EXPECT_EQ(nullptr, g_field_script_op_table[3]) << "leniently, no function";
    EXPECT_NE(nullptr, kesh_unit_host_code(0x800B81D4, "probe")) << "and the unit is loaded";
}

// The battle's handler table takes only the eight action handlers: another field function, or an address of
// no function, is refused with a line and leaves no handler, which the battle takes as an index past the table.
TEST_F(FieldUnit, TheActionHandlerTableAcceptsOnlyTheActionHandlers) {
    constexpr uint32_t kActionHandlers = 0x800F06A8;
    // One entry of each sort: a proper handler, a function of another family, an address 4 bytes
    // inside a proper handler, zero, and a proper handler in the last of the eight places. The
    // refusals must not disturb the good entries around them.
    image_.u32(kActionHandlers, 0x800B64A4)              // field_action_damage_status
        .u32(kActionHandlers + 4, 0x800B2694)            // field_find_status_record
        .u32(kActionHandlers + 8, 0x800B6D04)            // inside field_action_none
        .u32(kActionHandlers + 12, 0)
        .u32(kActionHandlers + 28, 0x800B6D00);          // field_action_none
    // These refusals don't stop the load, so their only trace is on stderr. Capturing has to begin
    // before load() and end before the lines are searched.
    testing::internal::CaptureStderr();
    load();
    const std::string lines = testing::internal::GetCapturedStderr();
    // The table has its own function type, so the entry is cast to the unit's generic code pointer
    // to be compared.
    EXPECT_EQ(function_named("field_action_damage_status").code, reinterpret_cast<KeshUnitCode>(g_field_action_handlers[0]));
    EXPECT_EQ(nullptr, g_field_action_handlers[1]);
    EXPECT_EQ(nullptr, g_field_action_handlers[2]);
    EXPECT_EQ(nullptr, g_field_action_handlers[3]);
    EXPECT_EQ(function_named("field_action_none").code, reinterpret_cast<KeshUnitCode>(g_field_action_handlers[7]));
    for (const char *line : {"unit decode: g_field_action_handlers: 0x800B2694 isn't one of the action_handlers functions",
                             "unit decode: g_field_action_handlers: 0x800B6D04 isn't one of the action_handlers functions"}) {
        EXPECT_NE(std::string::npos, lines.find(line)) << lines;
    }
}

// The two tables are patched with each other's kind of function as well, so a check that accepted
// just any field function would fail. An entry of the second table is either a small animation
// number or a function, and is_number() tells which.
TEST_F(FieldUnit, TheDropAndStatusHandlerTablesAcceptOnlyTheirOwnFunctions) {
    constexpr uint32_t kDropHandlers = 0x800F1358;
    constexpr uint32_t kFlagHandlers = 0x800EABD8;
    // In the second table 255 is still a number, while 256 is already treated as a function
    // address and refused.
    image_.u32(kDropHandlers, 0x800C0848)       // field_drop_pickups
        .u32(kDropHandlers + 4, 0x800B64A4)     // an action handler
        .u32(kDropHandlers + 8, 0x800C0964)     // field_drop_counter
        .u32(kDropHandlers + 12, 0x80086918)    // a status handler
        .u32(kFlagHandlers, 255)                // no visual
        .u32(kFlagHandlers + 4, 12)             // a built-in animation
        .u32(kFlagHandlers + 8, 0x8008676C)     // field_handle_object_petrification
        .u32(kFlagHandlers + 12, 256)           // no function at all
        .u32(kFlagHandlers + 16, 0x800C092C);   // a drop handler
    testing::internal::CaptureStderr();
    load();
    const std::string lines = testing::internal::GetCapturedStderr();
    EXPECT_EQ(function_named("field_drop_pickups").code, reinterpret_cast<KeshUnitCode>(g_field_drop_handlers[0]));
    EXPECT_EQ(nullptr, g_field_drop_handlers[1]);
    EXPECT_EQ(function_named("field_drop_counter").code, reinterpret_cast<KeshUnitCode>(g_field_drop_handlers[2]));
    EXPECT_EQ(nullptr, g_field_drop_handlers[3]);
    // The number form must be confirmed as well as the value, because the same entry can hold a
    // function instead.
    EXPECT_TRUE(g_field_object_flag_handlers[0].is_number());
    EXPECT_EQ(255, g_field_object_flag_handlers[0].animation);
    EXPECT_EQ(12, g_field_object_flag_handlers[1].animation);
    EXPECT_FALSE(g_field_object_flag_handlers[2].is_number());
    EXPECT_EQ(function_named("field_handle_object_petrification").code,
              reinterpret_cast<KeshUnitCode>(g_field_object_flag_handlers[2].function));
    for (int refused : {3, 4}) {
        // A refused address is no visual, not built-in animation 0.
        EXPECT_TRUE(g_field_object_flag_handlers[refused].is_number()) << refused;
        EXPECT_EQ(FieldObjectFlagHandler::kNoVisual, g_field_object_flag_handlers[refused].animation) << refused;
    }
    // The refused 256 is reported as the eight-digit address 0x00000100, like any other word that
    // names no permitted function.
    for (const char *line : {"unit decode: g_field_drop_handlers: 0x800B64A4 isn't one of the drop_handlers functions",
                             "unit decode: g_field_drop_handlers: 0x80086918 isn't one of the drop_handlers functions",
                             "unit decode: g_field_object_flag_handlers.function: 0x00000100 isn't one of the "
                             "object_flag_handlers functions",
                             "unit decode: g_field_object_flag_handlers.function: 0x800C092C isn't one of the "
                             "object_flag_handlers functions"}) {
        EXPECT_NE(std::string::npos, lines.find(line)) << lines;
    }
}

// The actions' filter table takes only the six target filters: another field function would be called with
// two actors and a radius, so it is refused with a line and that filter byte collects no targets.
TEST_F(FieldUnit, TheTargetFilterTableAcceptsOnlyTheFilters) {
    constexpr uint32_t kTargetFilters = 0x800EBEA4;
    // The third entry names a function that deals with targets but is not a filter. Being close in
    // purpose isn't enough; only members of the family are taken.
    image_.u32(kTargetFilters, 0x8009CB78)         // field_actor_within_distance
        .u32(kTargetFilters + 4, 0x8009CFF0)       // field_actor_near_first_ground_effect_point
        .u32(kTargetFilters + 8, 0x8009D0FC)       // field_collect_action_targets
        .u32(kTargetFilters + 12, 0x800B64A4)      // an action handler
        .u32(kTargetFilters + 16, 0);
    testing::internal::CaptureStderr();
    load();
    const std::string lines = testing::internal::GetCapturedStderr();
    EXPECT_EQ(function_named("field_actor_within_distance").code, reinterpret_cast<KeshUnitCode>(g_field_target_filters[0]));
    EXPECT_EQ(function_named("field_actor_near_first_ground_effect_point").code,
              reinterpret_cast<KeshUnitCode>(g_field_target_filters[1]));
    EXPECT_EQ(nullptr, g_field_target_filters[2]);
    EXPECT_EQ(nullptr, g_field_target_filters[3]);
    // Zero is an empty entry and gives null, the same value a refused address leaves.
    EXPECT_EQ(nullptr, g_field_target_filters[4]);
    for (const char *line : {"unit decode: g_field_target_filters: 0x8009D0FC isn't one of the target_filters functions",
                             "unit decode: g_field_target_filters: 0x800B64A4 isn't one of the target_filters functions"}) {
        EXPECT_NE(std::string::npos, lines.find(line)) << lines;
    }
}

// The workshop's recipe table takes only the combination rules: a table entry naming another function would
// be called with the two items' indices, so it is refused with a line and that position matches nothing.
TEST_F(FieldUnit, TheRecipeTableAcceptsOnlyTheCombinationRules) {
    constexpr uint32_t kRecipeTable = 0x800F15FC;
    // Entries 0 and 63 hold proper rules, so an index that slipped anywhere along the table would
    // show at its far end, 252 bytes in.
    image_.u32(kRecipeTable, 0x800CA19C)                 // equipment_combination_rule_00
        .u32(kRecipeTable + 4, 0x800CA04C)               // golem_find_logic_block_recipe
        .u32(kRecipeTable + 8, 0x800B64A4)               // an action handler
        .u32(kRecipeTable + 12, 0)
        .u32(kRecipeTable + 4 * 63, 0x800CB244);         // equipment_combination_rule_63
    testing::internal::CaptureStderr();
    load();
    const std::string lines = testing::internal::GetCapturedStderr();
    EXPECT_EQ(function_named("equipment_combination_rule_00").code,
              reinterpret_cast<KeshUnitCode>(g_golem_logic_block_recipe_table[0]));
    // Entries 1 and 2 are refused functions and entry 3 was zero. All of them end as null, and
    // only the first two are looked for in the captured lines.
    EXPECT_EQ(nullptr, g_golem_logic_block_recipe_table[1]);
    EXPECT_EQ(nullptr, g_golem_logic_block_recipe_table[2]);
    EXPECT_EQ(nullptr, g_golem_logic_block_recipe_table[3]);
    EXPECT_EQ(function_named("equipment_combination_rule_63").code,
              reinterpret_cast<KeshUnitCode>(g_golem_logic_block_recipe_table[63]));
    for (const char *line :
         {"unit decode: g_golem_logic_block_recipe_table: 0x800CA04C isn't one of the golem_recipe_rules functions",
          "unit decode: g_golem_logic_block_recipe_table: 0x800B64A4 isn't one of the golem_recipe_rules functions"}) {
        EXPECT_NE(std::string::npos, lines.find(line)) << lines;
    }
}

// The window elements' drawers are called with an element's place and size: an address the drawers' family
// does not hold is refused with a line, and the element then draws no contents. The edition's map places
// none of the drawers yet, so every address is refused; 0 stays no drawer, and the state words are kept.
TEST_F(FieldUnit, TheWindowElementsAcceptOnlyTheirDrawers) {
    constexpr uint32_t kElements = 0x8011F2D0;
    // An element is 20 bytes, with its state word at offset 0 and its drawer at 16, so element 1's
    // drawer sits at 36. Element 0 gets both a state word and a bad drawer.
    image_.u32(kElements, 0x12345679)
        .u32(kElements + 16, 0x800B81D8)             // a script opcode's handler
        .u32(kElements + 20 + 16, 0x800AD4A4)        // field_draw_menu_frame
        .u32(kElements + 2 * 20 + 16, 0);
    testing::internal::CaptureStderr();
    load();
    const std::string lines = testing::internal::GetCapturedStderr();
    // A refused drawer costs the element only its drawer; the state word beside it must still
    // arrive.
    EXPECT_EQ(0x12345679u, g_field_menu_elements[0].attr);
    for (int element = 0; element < 3; ++element) {
        EXPECT_EQ(nullptr, g_field_menu_elements[element].draw) << element;
    }
    for (const char *line :
         {"unit decode: g_field_menu_elements.draw: 0x800B81D8 isn't one of the menu_element_drawers functions",
          "unit decode: g_field_menu_elements.draw: 0x800AD4A4 isn't one of the menu_element_drawers functions"}) {
        EXPECT_NE(std::string::npos, lines.find(line)) << lines;
    }
}

// Each case plants one bad pointer in an otherwise good image and expects the load to stop with
// the full path of the member, so that a bad word can be traced to its place.
TEST_F(FieldUnit, BadWordsStopTheLoadNamingTheirMembers) {
    struct Case {
        uint32_t address;
        uint32_t word;
        const char *message;
    };
    // Addresses are written as table, element and member offsets. 0x80300000 lies beyond the
    // image's end. The fade link holds only 24 bits, so 0x09300000 is length 9 and link 0x300000,
    // reported as 0x80300000. In the last case 0x800FF0B5 is 181 bytes into a table of 20-byte
    // entries, one byte inside entry 9.
    const Case cases[] = {
        {0x800F1D70 + 580 + 576, 0x80300000, "unit decode: g_field_actor_slots.part_masks: no loaded unit has 0x80300000"},
        {0x800FD2C0 + 4, 0x80300000, "unit decode: g_field_player_records.actor.parts: no loaded unit has 0x80300000"},
        {0x80105588 + 100, 0x80300000, "unit decode: g_field_object_states.label.name: no loaded unit has 0x80300000"},
        {0x80120590 + 40 + 104 + 20, 0x80300000,
         "unit decode: g_field_battle_context.records.template: no loaded unit has 0x80300000"},
        {kRuntimeContext + 1120 + 148, 0x80300000,
         "unit decode: g_field_runtime_context.actors.script.frames.pc: no loaded unit has 0x80300000"},
        {kFadePrims, 0x09300000, "unit decode: g_field_fade_prims.tag: no loaded unit has 0x80300000"},
        {0x800FF000 + 9 * 20, 0x800FF0B5,
         "unit decode: g_field_resource_entries.start: points 181 bytes into g_field_resource_entries, inside an element"},
    };
    for (const Case &c : cases) {
        // Built afresh each time, as the word planted by the previous case would otherwise still
        // be there and could stop the load first. The loads themselves die in child processes, so
        // nothing is left loaded between cases.
        image_ = kesh::test::field_unit_image(kesh_unit_field, 26);
        image_.u32(c.address, c.word);
        EXPECT_DEATH(load(), c.message) << std::hex << c.address;
    }
}

}  // namespace
