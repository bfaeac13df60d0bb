/*
 * Loads a synthetic console image through the unit loader and checks what arrives in the native
 * globals, then goes the other way by encoding those globals and translating host pointers back to
 * console addresses. The fixture empties the slots and rebuilds the image before a test, which may
 * patch words in that image and must then call load() for them to take effect. The slots and
 * native globals are process-wide, so a value left by one test is still there in the next until a
 * load overwrites it. Refusals stop the process, so they run as death tests in a child.
 */
#include "generated/units/synth_globals.h"
#include "generated/units/synth_twin_globals.h"
#include "src/core/arena.h"
#include "src/core/unit.h"
#include "tests/support/unit_image.h"
#include "tests/units/synth_natives.h"
#include "tests/units/synth_types.h"
#include "tests/units/unit_fixtures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <sys/resource.h>
#include <vector>

// The synthetic unit's native objects, as the game code would name them.
extern unsigned char g_synth_bytes[16];
extern int32_t g_synth_counter;
// A console pointer is a 4-byte word and a host pointer is wider, so pointer rows are converted
// word by word. Native offsets and sizes therefore can't be used as console ones.
extern void *g_synth_target;
extern void *g_synth_table[3];
extern KeshUnitCode g_synth_handlers[3];
extern SynthRecord g_synth_records[3];
extern SynthOuter g_synth_outer;
extern SynthMatrix g_synth_matrix;
extern SynthVector g_synth_vector;
extern SynthSprite g_synth_prims[2];
extern SynthSprite g_synth_prim_single;
// An entry holds either a small number or a function address in the same console word. The value
// decides which: up to 255 it is a number, and from 256 on it is looked up as a function.
extern SynthFlagHandler g_synth_flag_handlers[4];
extern long g_synth_long;
extern SynthEntry g_synth_entries[3];
extern void *g_synth_cursor;
extern unsigned char g_synth_zero_buffer[64];
extern SynthFrame g_synth_zero_frames[2];
extern KeshUnitCode g_synth_later_handlers[1];
extern unsigned char g_synth_parts[16];
extern SynthEntry g_synth_grid[2][3];
extern KeshUnitCode g_synth_family_handlers[3];
extern SynthFlagHandler g_synth_family_flags[2];
extern SynthRecord g_synth_family_records;
extern unsigned char g_synth_straddle[24];
// The state objects lie past the end of the image, so the loader has no file bytes for them and
// clears them instead.
extern unsigned char g_synth_state[16];
extern SynthRecord g_synth_state_records[4];
extern void *g_synth_state_pointer;
// Belongs to the twin unit, which describes console address 0x80100110 with this object where the
// first unit has g_synth_counter.
extern unsigned char g_twin_word[4];
extern unsigned char g_synth_block[16];
extern void *g_synth_marked[3];

// Hand-made rows for the loader's refusals, and a function no unit lists.
namespace {
// Gives the hand-made rows a non-null native place. No loaded unit in the fixture's tests has a
// row for it, so its address also serves as a pointer that can't be translated.
uint8_t s_dummy[64];
// Does nothing, so a load that stops with such a row was stopped by the loader's own checks and
// not by decoding.
void decode_dummy(const uint8_t *, KeshUnitDecodeContext *) {}
void encode_dummy(uint8_t *) {}
void unlisted_function() {}
}  // namespace

using kesh::test::Bytes;
using kesh::test::UnitImage;

namespace {

// The overloads bring both handler signatures to the one type the loader returns, so the
// comparisons are between like pointers. The int(int) form needs the cast, and such a pointer must
// be cast back to its real type before it is called.
KeshUnitCode code_of(void (*f)()) { return f; }
KeshUnitCode code_of(int (*f)(int)) { return reinterpret_cast<KeshUnitCode>(f); }

// Runs a translation under the lenient flag, the way native views of game records do.
void *lenient_host_address(uint32_t address) {
    // The source and destination travel as untyped pointers because the callback captures nothing.
    // The result starts as null, so callers learn only that no place was found, not why.
    void *result = nullptr;
    kesh_unit_decode_lenient(
        [](const void *source, void *destination) {
            *static_cast<void **>(destination) = kesh_unit_host_address(*static_cast<const uint32_t *>(source), "view");
        },
        &address, &result);
    return result;
}

class SynthUnit : public ::testing::Test {
protected:
    void SetUp() override {
        // Comes before the test's own load, so a unit left in a slot can neither answer a lookup
        // nor use up room that the test counts on.
        kesh::test::empty_unit_slots();
        image_ = kesh::test::synth_image();
    }
    void TearDown() override { kesh::test::empty_unit_slots(); }

    // Can be called again in the same test: the unit overlaps itself, so it takes its own slot
    // back and decodes the image as it then stands.
    void load() { kesh::test::load_unit(kesh_unit_synth, image_); }

    // An empty image at address 0 until SetUp assigns the real one, which gives each test a fresh
    // copy to patch.
    UnitImage image_{0, 0};
};

TEST_F(SynthUnit, EveryKindDecodesFromTheImage) {
    // Objects that the loader must fill, whatever they held before.
    std::memset(g_synth_zero_buffer, 0x11, sizeof g_synth_zero_buffer);
    // The fill patterns are non-zero, so the zeros expected after the load can only come from the
    // loader. Without them, the start-up zeros of a global would pass for a clear that never
    // happened.
    std::memset(g_synth_state, 0x22, sizeof g_synth_state);
    std::memset(&g_synth_state_records, 0x33, sizeof g_synth_state_records);
    std::memset(g_synth_straddle, 0x44, sizeof g_synth_straddle);
    g_synth_matrix.reserved = 0x7777;
    load();

    EXPECT_EQ(image_.range(0x80100100, 16), Bytes(g_synth_bytes, g_synth_bytes + 16));
    EXPECT_EQ(0x12345678, g_synth_counter);
    EXPECT_EQ(g_synth_bytes + 4, g_synth_target);
    EXPECT_EQ(nullptr, g_synth_table[0]);
    EXPECT_EQ(&g_synth_records[1], g_synth_table[1]);
    EXPECT_EQ(image_.data() + 0x50, g_synth_table[2]) << "an address inside the image but in no row";
    EXPECT_EQ(code_of(synth_step_a), g_synth_handlers[0]);
    EXPECT_EQ(nullptr, g_synth_handlers[1]);
    EXPECT_EQ(code_of(synth_step_b), g_synth_handlers[2]);

    EXPECT_EQ(1, g_synth_records[0].id);
    EXPECT_EQ(0x8002, g_synth_records[0].flags);
    EXPECT_EQ(g_synth_bytes, g_synth_records[0].link);
    EXPECT_EQ(&synth_step_b, g_synth_records[0].on_step);
    // The native long is wider than the console's 4 bytes. The word 0xFFFFFFFB has to become -5;
    // widening it without its sign would give 4294967291.
    EXPECT_EQ(-5, g_synth_records[0].value) << "a console long is sign-extended";
    EXPECT_EQ(nullptr, g_synth_records[1].link);
    EXPECT_EQ(nullptr, g_synth_records[1].on_step);
    EXPECT_EQ(0x7FFFFFFF, g_synth_records[1].value);
    EXPECT_EQ(reinterpret_cast<const uint8_t *>(&g_synth_records[0]), g_synth_records[2].link);

    EXPECT_EQ(2u, g_synth_outer.count);
    EXPECT_EQ(reinterpret_cast<const char *>(g_synth_bytes), g_synth_outer.inner[0].text);
    EXPECT_EQ(9u, g_synth_outer.inner[0].state);
    EXPECT_EQ(nullptr, g_synth_outer.inner[1].text);
    EXPECT_EQ(10u, g_synth_outer.inner[1].state);

    // The matrix is checked in two pieces around its gap: 18 bytes from 0x80100174 end at
    // 0x80100186, two reserved bytes follow, and the 12 bytes of t start at 0x80100188.
    EXPECT_EQ(0, std::memcmp(g_synth_matrix.m, image_.range(0x80100174, 18).data(), 18));
    EXPECT_EQ(0, std::memcmp(g_synth_matrix.t, image_.range(0x80100188, 12).data(), 12));
    EXPECT_EQ(0x7777, g_synth_matrix.reserved) << "the reserved bytes are not decoded";
    EXPECT_EQ(-1, g_synth_vector.vx);
    EXPECT_EQ(2, g_synth_vector.vy);
    EXPECT_EQ(-3, g_synth_vector.vz);
    EXPECT_EQ(4, g_synth_vector.pad);

    // A tag word packs the length in its top byte and a 24-bit address below it. Decoding splits
    // them into two members and puts 0x80 back on top of the address, so 0x04300000 means length 4
    // and address 0x80300000.
    EXPECT_EQ(&g_synth_prims[1], g_synth_prims[0].tag);
    EXPECT_EQ(4u, g_synth_prims[0].len);
    EXPECT_EQ(reinterpret_cast<void *>(0xFFFFFF), g_synth_prims[1].tag) << "the end marker stays a marker";
    EXPECT_EQ(nullptr, g_synth_prim_single.tag);
    EXPECT_EQ(3u, g_synth_prim_single.len);
    // Past the 4-byte tag at 0x801001A4 the primitive is plain data, so 16 bytes can be compared
    // in one go from r0 on.
    EXPECT_EQ(0, std::memcmp(&g_synth_prims[0].r0, image_.range(0x801001A8, 16).data(), 16));

    EXPECT_EQ(5, g_synth_flag_handlers[0].animation);
    EXPECT_EQ(255, g_synth_flag_handlers[1].animation) << "255 is still a number";
    EXPECT_EQ(&synth_step_a, g_synth_flag_handlers[2].function);
    EXPECT_EQ(nullptr, g_synth_flag_handlers[3].function);
    EXPECT_EQ(-2, g_synth_long);

    EXPECT_EQ(g_synth_bytes, g_synth_entries[2].start) << "overlapping rows each decode the shared bytes";
    EXPECT_EQ(g_synth_bytes, g_synth_cursor);
    EXPECT_EQ(Bytes(64, 0), Bytes(g_synth_zero_buffer, g_synth_zero_buffer + 64)) << "the whole native buffer";
    EXPECT_EQ(nullptr, g_synth_zero_frames[1].cursor);
    EXPECT_EQ(code_of(synth_later), g_synth_later_handlers[0]);
    EXPECT_EQ(image_.range(0x80100250, 16), Bytes(g_synth_parts, g_synth_parts + 16));
    EXPECT_EQ(0xAABBCCDDu, g_synth_native_words[0]);
    // A grid row takes 3 entries of 8 bytes, so element [1][1] comes from 0x80100268 + 24 + 8 =
    // 0x80100288.
    EXPECT_EQ(g_synth_bytes + 4, g_synth_grid[1][1].start);

    // The row starts at 0x801003F8 and the image ends at 0x80100400, so 8 of its 24 bytes come
    // from the file and the other 16 must be cleared.
    Bytes straddle(8, 0x5A);
    straddle.resize(24, 0);
    EXPECT_EQ(straddle, Bytes(g_synth_straddle, g_synth_straddle + 24)) << "zero past the image end";
    EXPECT_EQ(Bytes(16, 0), Bytes(g_synth_state, g_synth_state + 16));
    EXPECT_EQ(nullptr, g_synth_state_records[3].link);
    EXPECT_EQ(0, g_synth_state_records[3].id);
}

TEST_F(SynthUnit, EncodingGivesTheImageBytesBack) {
    load();
    const KeshUnit &unit = kesh_unit_synth;
    for (size_t i = 0; i < unit.global_count; ++i) {
        const KeshUnitGlobal &g = unit.globals[i];
        if (g.encode == nullptr) {
            EXPECT_GE(g.address, image_.end()) << g.name << ": only run-time state has no accessors";
            continue;
        }
        // The 0xEE fill shows up any byte that the encoder leaves alone; a zero fill would hide a
        // skipped byte wherever the image holds zero.
        Bytes encoded(g.size, 0xEE);
        g.encode(encoded.data());
        Bytes expected = image_.range(g.address, g.size);
        if (std::strcmp(g.name, "g_synth_matrix") == 0) {
            expected[18] = expected[19] = 0xEE;  // the reserved bytes are left as they were
        }
        EXPECT_EQ(expected, encoded) << g.name;
    }
}

// Rows can be members of one native object, or parts of a block that another row holds.
TEST_F(SynthUnit, RowsFillTheMembersOfAnObjectAndThePartsOfABlock) {
    // Set before the load, because the point is that the loader writes the listed members one at a
    // time and doesn't clear or copy the object as a whole.
    g_synth_holder.native_only = 0x5A5A;
    load();
    EXPECT_EQ(7u, g_synth_holder.count);
    EXPECT_EQ(-3, g_synth_holder.handle);
    EXPECT_EQ(g_synth_bytes, g_synth_holder.entries[0].start);
    EXPECT_EQ(nullptr, g_synth_holder.entries[0].end);
    EXPECT_EQ(reinterpret_cast<const uint8_t *>(&g_synth_counter), g_synth_holder.entries[1].start);
    EXPECT_EQ(0x5A5Au, g_synth_holder.native_only) << "a member no row holds keeps its value";
    EXPECT_EQ(static_cast<void *>(&g_synth_holder.entries[1]), kesh_unit_host_address(0x801002B0, "probe"));
    EXPECT_EQ(0x801002A4u, kesh_unit_ps1_address(&g_synth_holder.handle));

    // The block's part is the block's own bytes: both rows read and write one object.
    EXPECT_EQ(image_.range(0x801002B8, 16), Bytes(g_synth_block, g_synth_block + 16));
    EXPECT_EQ(static_cast<void *>(g_synth_block + 10), kesh_unit_host_address(0x801002C2, "probe"));
    EXPECT_EQ(0x801002C2u, kesh_unit_ps1_address(g_synth_block + 10));
    EXPECT_EQ(6u, kesh_unit_host_bytes_left(g_synth_block + 10)) << "the rest of the block, past the part's own end";
    const uint8_t patch[2] = {0xA1, 0xB2};
    // The address is 12 bytes past the block's start at 0x801002B8, so the two bytes land in
    // elements 12 and 13, inside the part that the second row also describes.
    ASSERT_EQ(1, kesh_unit_write_ps1(0x801002C4, patch, sizeof patch));
    EXPECT_EQ(0xA1, g_synth_block[12]);
    EXPECT_EQ(0xB2, g_synth_block[13]);
}

// Words up to the limit are markers: they stay numbers both ways, and a larger word is an address.
TEST_F(SynthUnit, SmallPointerWordsAreMarkers) {
    load();
    EXPECT_EQ(reinterpret_cast<void *>(uintptr_t{1}), g_synth_marked[0]);
    EXPECT_EQ(nullptr, g_synth_marked[1]);
    EXPECT_EQ(static_cast<void *>(g_synth_bytes), g_synth_marked[2]);
    const KeshUnitGlobal &row = kesh::test::unit_row(kesh_unit_synth, "g_synth_marked");
    Bytes encoded(row.size, 0xEE);
    row.encode(encoded.data());
    EXPECT_EQ(image_.range(0x801002C8, 12), encoded);
    // Patches the second entry, 4 bytes past the row's start, with a word too large to be a
    // marker. The load after it runs in the death test's child, so this process keeps what it
    // decoded before.
    image_.u32(0x801002CC, 0x80300000);
    EXPECT_DEATH(load(), "unit decode: g_synth_marked: no loaded unit has 0x80300000");
}

TEST_F(SynthUnit, ConsoleAddressesTranslateBothWays) {
    load();
    struct Case {
        uint32_t address;
        const void *host;
    };
    // The pairs are checked in both directions, so a host pointer has to lead back to the very
    // address it came from. Element addresses use console sizes: a record takes 16 bytes there, so
    // index 2 is at 0x80100130 + 32 = 0x80100150.
    const Case cases[] = {
        {0x80100104, g_synth_bytes + 4},       // a plain row maps by offset
        {0x80100130, &g_synth_records[0]},     // element starts of a converted array
        {0x80100150, &g_synth_records[2]},
        {0x80100204, &g_synth_entries[2]},     // the earlier of two overlapping rows wins
        {0x80100268 + 24, &g_synth_grid[1][0]}, // an array of rows steps a whole row
        {0x80100194, &g_synth_vector},         // a member-wise record's start
        {0x80100050, image_.data() + 0x50},    // no row: the image window
        {0x80100420 + 16, &g_synth_state_records[1]},
        {0x80100412, g_synth_state + 2},
        {0x80100402, g_synth_straddle + 10},  // the straddling row reaches past the image end
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.host, kesh_unit_host_address(c.address, "probe")) << std::hex << c.address;
        EXPECT_EQ(c.address, kesh_unit_ps1_pointer(c.host, "probe")) << std::hex << c.address;
    }
    EXPECT_EQ(nullptr, kesh_unit_host_address(0, "probe"));
    EXPECT_EQ(0u, kesh_unit_ps1_pointer(nullptr, "probe"));
    // An address outside the unit goes through the fixed-address mapping, and the pointer that
    // mapping gives must translate back to the same number.
    EXPECT_EQ(kesh_native_fixed_address(0x80000010), kesh_unit_host_address(0x80000010, "probe"));
    EXPECT_EQ(0x80000010u, kesh_unit_ps1_pointer(kesh_native_fixed_address(0x80000010), "probe"));
    // Element layouts differ between console and host, so an offset inside a converted element has
    // no console equivalent. This call reports that as 0, where kesh_unit_ps1_pointer stops the
    // process for a pointer it can't place.
    EXPECT_EQ(0u, kesh_unit_ps1_address(reinterpret_cast<const uint8_t *>(&g_synth_records[1]) + 8))
        << "inside an element";
}

TEST_F(SynthUnit, AnAddressInsideAnElementIsRefusedOrNullWhenLenient) {
    load();
    // 0x80100132 is 2 bytes past the first record at 0x80100130. Two lines are expected: the first
    // gives the reason and the second names the address that couldn't be placed.
    EXPECT_DEATH(kesh_unit_host_address(0x80100132, "probe"),
                 "unit decode: probe: points 2 bytes into g_synth_records, inside an element\n"
                 ".*unit decode: probe: can't place 0x80100132");
    EXPECT_DEATH(kesh_unit_host_address(0x80100198, "probe"), "points 4 bytes into g_synth_vector");
    EXPECT_EQ(nullptr, lenient_host_address(0x80100132));
    EXPECT_EQ(nullptr, lenient_host_address(0x80300000));
    EXPECT_DEATH(kesh_unit_host_address(0x80300000, "probe"), "unit decode: probe: no loaded unit has 0x80300000");
}

TEST_F(SynthUnit, ANativePointerInsideAnElementGivesNoAddressEvenInAnotherWindow) {
    load();
    // A unit whose image window holds the native array: the first unit's answer (none) is final.
    static const KeshUnit window_unit = {"window", 0x80300000, sizeof g_synth_records, nullptr, 0, nullptr, 0};
    // The window covers the same native bytes as the first unit's records. If the search went on
    // after the first unit's row had claimed the pointer, it would return an address from
    // 0x80300000 up for the link member.
    kesh_unit_load(&window_unit, nullptr, &g_synth_records);
    EXPECT_EQ(0u, kesh_unit_ps1_address(&g_synth_records[0].link));
    EXPECT_EQ(0x80100130u, kesh_unit_ps1_address(&g_synth_records[0])) << "the first unit's row still answers";
}

TEST_F(SynthUnit, CodeAddressesTranslateBothWays) {
    load();
    EXPECT_EQ(code_of(synth_step_a), kesh_unit_host_code(0x80100010, "probe"));
    EXPECT_EQ(0x80100020u, kesh_unit_ps1_code_address(code_of(synth_step_b), "probe"));
    // A row that names its native function otherwise keeps its own name in the table.
    EXPECT_EQ(code_of(synth_named_step), kesh_unit_host_code(0x80100060, "probe"));
    EXPECT_EQ(0x80100060u, kesh_unit_ps1_code_address(code_of(synth_named_step), "probe"));
    EXPECT_STREQ("synth_op_06", kesh_unit_synth.functions[kesh_unit_synth.function_count - 1].name);
    EXPECT_EQ(nullptr, kesh_unit_host_code(0, "probe"));
    EXPECT_EQ(0u, kesh_unit_ps1_code_address(nullptr, "probe"));
    // Code addresses match only at a function's start: 0x80100014 is 4 bytes past synth_step_a and
    // matches nothing. 0x80100030 is a listed start, but its row has no native function, hence the
    // different message.
    EXPECT_DEATH(kesh_unit_host_code(0x80100014, "probe"), "unit decode: probe: no loaded unit has a function at 0x80100014");
    EXPECT_DEATH(kesh_unit_host_code(0x80100030, "probe"),
                 "unit decode: probe: synth_missing isn't built natively\n"
                 ".*unit decode: probe: no code for 0x80100030");
    EXPECT_DEATH(kesh_unit_ps1_code_address(code_of(unlisted_function), "probe"),
                 "unit decode: probe: 0x[0-9a-f]+ isn't a function of a loaded unit");
    EXPECT_DEATH(kesh_unit_ps1_pointer(s_dummy, "probe"), "unit decode: probe: 0x[0-9a-f]+ isn't in a loaded unit");

    // Starts as a valid function, so the null found afterwards must have been written by the
    // callback.
    KeshUnitCode found = code_of(synth_step_a);
    uint32_t missing = 0x80100030;
    kesh_unit_decode_lenient(
        [](const void *source, void *destination) {
            *static_cast<KeshUnitCode *>(destination) = kesh_unit_host_code(*static_cast<const uint32_t *>(source), "view");
        },
        &missing, &found);
    EXPECT_EQ(nullptr, found) << "lenient: a function without native code is no function";
}

// A table that accepts one family of functions refuses any other function of the unit, and an address of no
// function at all, with a line naming the table: the entry decodes to null and the load goes on.
TEST_F(SynthUnit, AFamilyTableRefusesOtherFunctionsWhenDecoded) {
    image_.u32(0x801002E0, 0x80100010).u32(0x801002E4, 0x80100020).u32(0x801002E8, 0x80100060);
    image_.u32(0x801002EC, 200).u32(0x801002F0, 0x80100014);  // a number, then an address of no function
    // The record starts at 0x801002F4 and on_step is 8 bytes into its console layout, which gives
    // 0x801002FC.
    image_.u32(0x801002FC, 0x80100040);                         // a function of another family
    // Capturing starts after the image is patched and ends right after the load, so the text holds
    // only what this load printed.
    testing::internal::CaptureStderr();
    load();
    const std::string lines = testing::internal::GetCapturedStderr();

    EXPECT_EQ(code_of(synth_step_a), g_synth_family_handlers[0]);
    EXPECT_EQ(nullptr, g_synth_family_handlers[1]) << "synth_step_b is of another family";
    EXPECT_EQ(code_of(synth_named_step), g_synth_family_handlers[2]);
    EXPECT_EQ(200, g_synth_family_flags[0].animation) << "numbers are not addresses";
    EXPECT_EQ(nullptr, g_synth_family_flags[1].function);
    EXPECT_EQ(nullptr, g_synth_family_records.on_step);
    for (const char *line : {"unit decode: g_synth_family_handlers: 0x80100020 isn't one of the steps functions, "
                             "so the entry is refused",
                             "unit decode: g_synth_family_flags.function: 0x80100014 isn't one of the steps functions",
                             "unit decode: g_synth_family_records.on_step: 0x80100040 isn't one of the steps functions"}) {
        EXPECT_NE(std::string::npos, lines.find(line)) << lines;
    }

    // A refused entry is no function: it encodes as 0.
    Bytes encoded(12, 0xEE);
    // The row is looked up by name, so the test doesn't depend on its index. If the name were not
    // found, the 0xEE fill would stay and the comparison below would fail.
    for (size_t i = 0; i < kesh_unit_synth.global_count; ++i) {
        if (std::strcmp(kesh_unit_synth.globals[i].name, "g_synth_family_handlers") == 0) {
            kesh_unit_synth.globals[i].encode(encoded.data());
        }
    }
    // Words are little-endian: 0x80100010 is stored as 10 00 10 80. The middle entry was refused,
    // so its original 0x80100020 is not given back.
    EXPECT_EQ((Bytes{0x10, 0, 0x10, 0x80, 0, 0, 0, 0, 0x60, 0, 0x10, 0x80}), encoded);
}

TEST_F(SynthUnit, BadImageContentStopsTheLoadNamingTheRow) {
    struct Case {
        uint32_t address;
        uint32_t word;
        const char *message;
    };
    // The messages name the member as well as the row, so the patched words sit at member
    // addresses: 0x80100148 is on_step of the second record, 0x80100130 + 16 + 8. The last case
    // puts 0x42 at 0x80100215, which is byte 5 of a row starting at 0x80100210.
    const Case cases[] = {
        {0x801001E0, 256, "unit decode: g_synth_flag_handlers.function: no loaded unit has a function at 0x00000100"},
        {0x80100148, 0x80100034, "unit decode: g_synth_records.on_step: no loaded unit has a function at 0x80100034"},
        {0x80100124, 0x80100030, "g_synth_handlers: synth_missing isn't built natively"},
        {0x80100114, 0x80100131, "unit decode: g_synth_target: points 1 bytes into g_synth_records, inside an element"},
        {0x80100164, 0x80300000, "unit decode: g_synth_outer.inner.text: no loaded unit has 0x80300000"},
        {0x801001A4, 0x04300000, "unit decode: g_synth_prims.tag: no loaded unit has 0x80300000"},
        {0x80100214, 0x00004200, "unit decode: g_synth_zero_buffer is listed as run-time state, but its byte 5 in the file is 0x42"},
    };
    for (const Case &c : cases) {
        // A fresh image per case keeps an earlier bad word from stopping the load first with the
        // wrong message.
        image_ = kesh::test::synth_image();
        image_.u32(c.address, c.word);
        EXPECT_DEATH(load(), c.message) << std::hex << c.address;
    }
}

TEST_F(SynthUnit, SlotsHoldFourUnitsAndOverlapsReplace) {
    static const KeshUnit a = {"blank_a", 0x80300000, 0x1000, nullptr, 0, nullptr, 0};
    static const KeshUnit b = {"blank_b", 0x80310000, 0x1000, nullptr, 0, nullptr, 0};
    static const KeshUnit c = {"blank_c", 0x80320000, 0x1000, nullptr, 0, nullptr, 0};
    static const KeshUnit d = {"blank_d", 0x80330000, 0x1000, nullptr, 0, nullptr, 0};
    // With the three blank units below, this fills the four slots. Their ranges don't overlap, so
    // none of them pushes another out.
    load();
    kesh_unit_load(&a, nullptr, nullptr);
    kesh_unit_load(&b, nullptr, nullptr);
    kesh_unit_load(&c, nullptr, nullptr);
    load();  // the same unit again takes its own slot back
    EXPECT_TRUE(kesh_unit_is_loaded("synth") && kesh_unit_is_loaded("blank_c"));
    EXPECT_DEATH(kesh_unit_load(&d, nullptr, nullptr), "unit decode: blank_d: too many units loaded at once, loading at 0x80330000");

    // The twin spans 0x80100000 to 0x80100200, inside the first unit's range, so it can load
    // although no slot is free: it takes the slot of the unit it overlaps.
    UnitImage twin(0x80100000, 0x200);
    twin.noise(0x80100100, 16, 9).u32(0x80100110, 77);
    kesh::test::load_unit(kesh_unit_synth_twin, twin);
    EXPECT_FALSE(kesh_unit_is_loaded("synth")) << "an overlapping unit replaces it";
    EXPECT_TRUE(kesh_unit_is_loaded("synth_twin"));
    EXPECT_EQ(twin.range(0x80100100, 16), Bytes(g_synth_bytes, g_synth_bytes + 16)) << "one native object for both";
    // The word 77 is stored low byte first, so it is found in the first of the four bytes.
    EXPECT_EQ(77, g_twin_word[0]);
}

TEST(UnitLoader, RefusesRowsItCouldNotPlace) {
    struct Case {
        KeshUnitGlobal globals[2];
        size_t count;
        const char *message;
    };
    // The numbers are picked around the limits. The first row starts 4 bytes below the image at
    // 0x80300000, though its 8 bytes reach into it; the second ends at 0xFFFFFFF0 + 0x20, past 32
    // bits; the last pair has valid addresses in descending order.
    const Case cases[] = {
        {{{"g_early", 0x802FFFFC, 8, s_dummy, 8, 1, 0, 0, decode_dummy, encode_dummy}}, 1,
         "unit decode: g_early: starts before its unit's image at 0x802FFFFC"},
        {{{"g_wrapping", 0xFFFFFFF0, 0x20, s_dummy, 8, 1, 0, 0, decode_dummy, encode_dummy}}, 1,
         "unit decode: g_wrapping: wraps around the address space at 0xFFFFFFF0"},
        {{{"g_second", 0x80300010, 4, s_dummy, 4, 1, 0, 0, decode_dummy, encode_dummy},
          {"g_first", 0x80300000, 4, s_dummy + 8, 4, 1, 0, 0, decode_dummy, encode_dummy}},
         2, "unit decode: g_first: is out of console address order at 0x80300000"},
    };
    for (const Case &c : cases) {
        const KeshUnit unit = {"bad", 0x80300000, 0x100, c.globals, c.count, nullptr, 0};
        EXPECT_DEATH(kesh_unit_load(&unit, s_dummy, s_dummy), c.message);
    }
    // Neither function has native code, yet the refusal is about order: a missing native function
    // matters only when something looks it up.
    static const KeshUnitFunction functions[] = {{0x80300010, nullptr, "late"}, {0x80300000, nullptr, "early"}};
    const KeshUnit disordered = {"bad", 0x80300000, 0x100, nullptr, 0, functions, 2};
    EXPECT_DEATH(kesh_unit_load(&disordered, s_dummy, s_dummy), "unit decode: early: is out of console address order");
    // 0x80000000 + 0x90000000 is 0x110000000, which doesn't fit in 32 bits, so an end computed in
    // 32 bits would come out below the start.
    const KeshUnit wrapping = {"huge", 0x80000000, 0x90000000, nullptr, 0, nullptr, 0};
    EXPECT_DEATH(kesh_unit_load(&wrapping, s_dummy, s_dummy), "unit decode: huge: image wraps around the address space at 0x80000000");
}

#if !defined(KESH_ASAN) && !defined(KESH_TSAN)
// Leaves the process little more address space than it has, so that a large allocation fails.
void limit_address_space() {
    // The limit is 0 unless the current size can be read, so a failed read still makes later
    // allocations fail. Both the soft and the hard limit are lowered, which an ordinary process
    // can't undo, so this must run only in a death test's child.
    rlimit limit{};
    limit.rlim_cur = limit.rlim_max = 0;
    FILE *statm = std::fopen("/proc/self/statm", "r");
    unsigned long pages = 0;
    if (statm != nullptr && std::fscanf(statm, "%lu", &pages) == 1) {
        // The first number in statm is the process size in pages. With 50,000 pages the limit is
        // 204,800,000 bytes plus 64 MiB of headroom: enough for small allocations, but far below
        // the 1 GiB that the rows below ask for.
        limit.rlim_cur = limit.rlim_max = pages * 4096 + (64ul << 20);
    }
    if (statm != nullptr) {
        std::fclose(statm);
    }
    setrlimit(RLIMIT_AS, &limit);
}
#endif

TEST(UnitLoader, RunningOutOfMemoryStops) {
#if defined(KESH_ASAN) || defined(KESH_TSAN)
    GTEST_SKIP() << "the sanitizers' allocators report failed allocations themselves";
#else
    // This test doesn't use the fixture, so it empties the slots itself.
    kesh::test::empty_unit_slots();
    // Rows whose console size the scratch and padding buffers cannot take; their accessors never run.
    static const KeshUnitGlobal globals[] = {
        {"g_huge_tail", 0x80300080, 0x40000000, s_dummy, 8, 1, 0, 0, decode_dummy, encode_dummy},
    };
    // The image is 0x100 bytes long and the row starts at 0x80, so the row runs far past the
    // image's end and needs a padded copy of its full size before it can be decoded.
    static const KeshUnit straddling = {"huge", 0x80300000, 0x100, globals, 1, nullptr, 0};
    // The comma puts the limit and the load into one expression inside the child, so the limit
    // never reaches the test process.
    EXPECT_DEATH((limit_address_space(), kesh_unit_load(&straddling, s_dummy, s_dummy)),
                 "unit decode: g_huge_tail: out of memory decoding the global at 0x80300080");
    static const KeshUnitGlobal converted[] = {
        {"g_huge_record", 0x80300000, 0x40000000, s_dummy, 8, 0, 0, 0, decode_dummy, encode_dummy},
    };
    // The image is as large as the row, so nothing has to be padded and the load succeeds. The
    // failure is left to the later read or write.
    static const KeshUnit holder = {"holder", 0x80300000, 0x40000000, converted, 1, nullptr, 0};
    EXPECT_DEATH(
        {
            kesh_unit_load(&holder, s_dummy, nullptr);
            limit_address_space();
            uint8_t out[4];
            kesh_unit_read_ps1(0x80300000, out, sizeof out);
        },
        "unit decode: kesh_unit_read_ps1: out of memory encoding the global at 0x80300000");
    // A write needs the row's encoded bytes as well, so it fails while encoding, before anything
    // is decoded back.
    EXPECT_DEATH(
        {
            kesh_unit_load(&holder, s_dummy, nullptr);
            limit_address_space();
            const uint8_t in[4] = {};
            kesh_unit_write_ps1(0x80300000, in, sizeof in);
        },
        "unit decode: kesh_unit_write_ps1: out of memory encoding the global at 0x80300000");
#endif
}

TEST_F(SynthUnit, ReadingGameMemoryInConsoleLayout) {
    load();
    // The range is 0xE4 = 228 bytes and runs from the counter up to the first entry at 0x801001F4,
    // so one call crosses many rows of both sorts.
    Bytes out(0x801001F4 - 0x80100110, 0xEE);
    EXPECT_EQ(1, kesh_unit_read_ps1(0x80100110, out.data(), static_cast<uint32_t>(out.size())));
    Bytes expected = image_.range(0x80100110, out.size());
    // The offsets are 118 and 119. The encoder skips these bytes, and a read gives 0 for what
    // nothing fills, so the 0xEE put into the buffer doesn't survive.
    expected[0x80100186 - 0x80100110] = expected[0x80100187 - 0x80100110] = 0;  // the matrix's reserved bytes
    EXPECT_EQ(expected, out) << "plain and converted rows alike";

    out.assign(24, 0xEE);
    // A result of 0 means that some bytes had no source, not that the buffer was left alone: the 8
    // bytes before 0x80100100 are zeroed and the 16 after it are still read.
    EXPECT_EQ(0, kesh_unit_read_ps1(0x801000F8, out.data(), 24)) << "the first 8 bytes are in no row";
    expected.assign(8, 0);
    const Bytes bytes = image_.range(0x80100100, 16);
    expected.insert(expected.end(), bytes.begin(), bytes.end());
    EXPECT_EQ(expected, out);

    out.assign(16, 0xEE);
    EXPECT_EQ(0, kesh_unit_read_ps1(0x80100420, out.data(), 16)) << "run-time records have no encoder";
    EXPECT_EQ(Bytes(16, 0), out);
}

TEST_F(SynthUnit, WritingGameMemoryInConsoleLayout) {
    load();
    // One write covers two rows: the first four bytes are the number 1, the other four the
    // little-endian address 0x80100150, which is the third record.
    const uint8_t counter_and_target[8] = {1, 0, 0, 0, 0x50, 0x01, 0x10, 0x80};
    EXPECT_EQ(1, kesh_unit_write_ps1(0x80100110, counter_and_target, 8));
    EXPECT_EQ(1, g_synth_counter);
    EXPECT_EQ(&g_synth_records[2], g_synth_target) << "a pointer word decodes to its native place";

    // Native values that encode to nothing (here, pointers outside every unit) survive a write that does
    // not touch their console bytes, in the element written and in the others.
    uint8_t outside[4];
    // This pointer would encode as 0. If the write encoded the array, patched it and decoded it
    // all again, the link would come back as null.
    g_synth_records[0].link = outside;
    g_synth_records[2].link = outside;
    // Only the low 32 bits, 0x23456789, fit in the console word, so a round trip through it would
    // lose the top part.
    g_synth_records[1].value = 0x1'2345'6789;
    const uint8_t id[2] = {42, 0};
    EXPECT_EQ(1, kesh_unit_write_ps1(0x80100130, id, 2));
    EXPECT_EQ(42, g_synth_records[0].id);
    EXPECT_EQ(outside, g_synth_records[0].link);
    EXPECT_EQ(outside, g_synth_records[2].link);
    EXPECT_EQ(0x1'2345'6789, g_synth_records[1].value) << "a value wider than its console word is kept too";
    EXPECT_EQ(&synth_step_b, g_synth_records[0].on_step);

    const uint8_t link[4] = {0x10, 0x01, 0x10, 0x80};
    // 0x80100144 is the link of the second record, 0x80100130 + 16 + 4, and the bytes spell
    // 0x80100110, the counter's address.
    EXPECT_EQ(1, kesh_unit_write_ps1(0x80100144, link, 4));
    EXPECT_EQ(reinterpret_cast<const uint8_t *>(&g_synth_counter), g_synth_records[1].link);

    g_synth_zero_frames[0].used = 5;
    const uint8_t word[4] = {9, 9, 9, 9};
    // The write counts as done because a row covers these bytes, although the native value stays
    // as it was.
    EXPECT_EQ(1, kesh_unit_write_ps1(0x80100234, word, 4));
    EXPECT_EQ(5u, g_synth_zero_frames[0].used) << "expected-zero rows always encode to zeros";

    // These 4 bytes end exactly at 0x80100100, where the first row starts, so not one of them is
    // covered.
    EXPECT_EQ(0, kesh_unit_write_ps1(0x801000FC, word, 4)) << "no row takes these bytes";
    EXPECT_EQ(0, kesh_unit_write_ps1(0x80100420, word, 4)) << "run-time records have no accessors";
}

TEST_F(SynthUnit, LenientRunsNest) {
    load();
    // Starts as a valid pointer, so null at the end shows that the outer callback ran to its last
    // line.
    void *result = g_synth_bytes;
    uint32_t address = 0x80300000;
    kesh_unit_decode_lenient(
        [](const void *source, void *destination) {
            int ignored = 0;
            // The inner run ends before the lookup that matters. If its end simply switched
            // leniency off, that lookup would stop the process.
            kesh_unit_decode_lenient([](const void *, void *) {}, &ignored, &ignored);
            // Still lenient after the inner run has ended.
            *static_cast<void **>(destination) = kesh_unit_host_address(*static_cast<const uint32_t *>(source), "view");
        },
        &address, &result);
    EXPECT_EQ(nullptr, result);
    EXPECT_DEATH(kesh_unit_host_address(address, "probe"), "no loaded unit has 0x80300000") << "and strict again after";
}

TEST_F(SynthUnit, ExportedElementConvertersWorkWithoutAContext) {
    load();
    const Bytes console = image_.range(0x80100150, 16);
    SynthRecord record{};
    // Takes a single element and needs no row or decode context, but its pointers are still looked
    // up in the loaded units, so the load has to come first.
    kesh_unit_decode_element_g_synth_records(console.data(), &record);
    EXPECT_EQ(3, record.id);
    EXPECT_EQ(reinterpret_cast<const uint8_t *>(&g_synth_records[0]), record.link);
    Bytes back(16, 0);
    kesh_unit_encode_element_g_synth_records(&record, back.data());
    EXPECT_EQ(console, back);

    uint8_t outside[4];
    record.link = outside;
    kesh_unit_encode_lenient(kesh_unit_encode_element_g_synth_records, &record, back.data());
    // The link is 4 bytes into the console record. The buffer still held the link encoded above,
    // so the 0 was written by this call.
    EXPECT_EQ(0u, kesh::test::read_u32le(back.data() + 4)) << "lenient: a pointer outside every unit encodes as 0";

    uint8_t part[8] = {};
    // Offset 0x258 is address 0x80100258, the second 8-byte element of the row at 0x80100250.
    kesh_unit_decode_element_g_synth_parts(image_.data() + 0x258, part);
    EXPECT_EQ(image_.range(0x80100258, 8), Bytes(part, part + 8));
}

TEST_F(SynthUnit, BytesLeftInANativeObject) {
    load();
    // Counted in native bytes: two records of 32 bytes remain, though on the console they would
    // take only 32 together.
    EXPECT_EQ(64u, kesh_unit_host_bytes_left(&g_synth_records[1]));
    EXPECT_EQ(6u, kesh_unit_host_bytes_left(g_synth_bytes + 10));
    EXPECT_EQ(0u, kesh_unit_host_bytes_left(s_dummy));
    EXPECT_EQ(kesh_unit_synth.image_size - 0x50, kesh_unit_host_bytes_left(image_.data() + 0x50))
        << "a place in the image window that no row holds has the rest of the image";
}

}  // namespace
