/*
 * Supplies the groundwork of the unit tests: resetting the loader, building a synthetic image
 * whose words exercise the conversions, and checking a generated table against its description.
 * The census pairs description rows with table rows by index, so both must list the same rows in
 * the same order. Mismatches are reported as test failures, so that check belongs inside a running
 * test.
 */
#include "tests/units/unit_fixtures.h"

#include "tests/support/bytes.h"
#include "tests/support/run_program.h"

#include <gtest/gtest.h>

#include <sstream>

namespace kesh::test {

// Loads a descriptor without rows or functions that spans 0xFFFFFFFF bytes from address 0, so it
// overlaps and displaces whatever is loaded. It is static because the loader receives its address,
// which stays valid after the return.
void empty_unit_slots() {
    static const KeshUnit everything = {"everything", 0, 0xFFFFFFFFu, nullptr, 0, nullptr, 0};
    kesh_unit_load(&everything, nullptr, nullptr);
}

// Rows point into one another, so moving one means changing words elsewhere: 0x80100100, the byte
// row, also serves as a link, a text and an entry's start.
UnitImage synth_image() {
    UnitImage image(0x80100000, 0x400);
    image.noise(0x80100100, 16, 1)                                                // g_synth_bytes
        .u32(0x80100110, 0x12345678)                                              // g_synth_counter
        .u32(0x80100114, 0x80100104)                                              // g_synth_target
        .u32(0x80100118, 0).u32(0x8010011C, 0x80100140).u32(0x80100120, 0x80100050)  // g_synth_table
        .u32(0x80100124, 0x80100010).u32(0x80100128, 0).u32(0x8010012C, 0x80100020); // g_synth_handlers
    // g_synth_records: id, flags, link, on_step, value.
    image.u16(0x80100130, 1).u16(0x80100132, 0x8002).u32(0x80100134, 0x80100100).u32(0x80100138, 0x80100020)
        .u32(0x8010013C, 0xFFFFFFFB);
    // Null pointers and the largest positive 32-bit value. With -5 in the first record and -1 in
    // the third, they tell sign extension of the long from zero extension.
    image.u16(0x80100140, 2).u16(0x80100142, 0).u32(0x80100144, 0).u32(0x80100148, 0).u32(0x8010014C, 0x7FFFFFFF);
    image.u16(0x80100150, 3).u16(0x80100152, 7).u32(0x80100154, 0x80100130).u32(0x80100158, 0x80100020)
        .u32(0x8010015C, 0xFFFFFFFF);
    // g_synth_outer: count, then two inner records of a text pointer and a state word.
    image.u32(0x80100160, 2).u32(0x80100164, 0x80100100).u32(0x80100168, 9).u32(0x8010016C, 0).u32(0x80100170, 10);
    // The 18 bytes are nine 16-bit elements and the 12 are three 32-bit ones. The reserved bytes
    // between them hold 0xCDAB, a non-zero pattern that would reveal a conversion touching them.
    image.noise(0x80100174, 18, 2).u16(0x80100186, 0xCDAB).noise(0x80100188, 12, 3);  // g_synth_matrix
    image.u32(0x80100194, 0xFFFFFFFF).u32(0x80100198, 2).u32(0x8010019C, 0xFFFFFFFD).u32(0x801001A0, 4);
    // g_synth_prims: a chain of two sprites; then a single sprite whose tag is 0.
    image.tag(0x801001A4, 4, 0x801001B8).noise(0x801001A8, 16, 4).tag(0x801001B8, 4, 0xFFFFFF).noise(0x801001BC, 16, 5);
    image.tag(0x801001CC, 3, 0).noise(0x801001D0, 16, 6);
    image.u32(0x801001E0, 5).u32(0x801001E4, 255).u32(0x801001E8, 0x80100010).u32(0x801001EC, 0);  // flag handlers
    image.u32(0x801001F0, 0xFFFFFFFE);                                                             // g_synth_long
    // g_synth_entries; its third entry's start is g_synth_cursor.
    image.u32(0x801001F4, 0x80100100).u32(0x801001F8, 0x80100110).u32(0x801001FC, 0).u32(0x80100200, 0x80100050)
        .u32(0x80100204, 0x80100100).u32(0x80100208, 0x80100114);
    image.u32(0x80100248, 0x80100040);                                        // g_synth_later_handlers
    image.noise(0x80100250, 16, 7);                                           // g_synth_parts
    image.u32(0x80100260, 0xAABBCCDD).u32(0x80100264, 0x11223344);            // g_synth_native_words
    // A different target for each cell makes mixed-up indices visible; cell 5 points to
    // 0x80100105.
    for (uint32_t i = 0; i < 6; ++i) {                                        // g_synth_grid
        image.u32(0x80100268 + 8 * i, 0x80100100 + i).u32(0x8010026C + 8 * i, 0);
    }
    image.u32(0x801002A0, 7).u32(0x801002A4, 0xFFFFFFFD)                       // g_synth_holder's count, handle
        .u32(0x801002A8, 0x80100100).u32(0x801002AC, 0).u32(0x801002B0, 0x80100110).u32(0x801002B4, 0x80100050);
    image.noise(0x801002B8, 16, 8);                                           // g_synth_block, with its tail
    image.u32(0x801002C8, 1).u32(0x801002CC, 0).u32(0x801002D0, 0x80100100);  // g_synth_marked
    image.fill(0x801003F8, 8, 0x5A);                                          // g_synth_straddle
    return image;
}

std::vector<DescribedRow> described_rows(std::string_view unit) {
    const std::string text = read_text(source_dir() / "generated" / "units" / "desc" / (std::string(unit) + ".unit"));
    std::vector<DescribedRow> rows;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        // Without a '#', find returns npos and substr keeps the whole line.
        std::istringstream words(line.substr(0, line.find('#')));
        std::string directive, name, address, size, kind;
        // A row without an address ("-") waits for the edition's address map and is not in the table.
        if (words >> directive >> name >> address >> size >> kind && directive == "global" && address != "-") {
            rows.push_back({name, kind});
        }
    }
    return rows;
}

// Counts the rows of each kind and checks that their sizes and strides suit it. A kind that
// doesn't occur gets no key, which matters to callers that compare whole maps.
std::map<std::string, size_t> checked_census(const KeshUnit &unit) {
    const std::vector<DescribedRow> rows = described_rows(unit.name);
    EXPECT_EQ(rows.size(), unit.global_count) << unit.name;
    std::map<std::string, size_t> census;
    for (size_t i = 0; i < rows.size() && i < unit.global_count; ++i) {
        const KeshUnitGlobal &g = unit.globals[i];
        const std::string &kind = rows[i].kind;
        ++census[kind];
        EXPECT_EQ(rows[i].name, g.name) << "row " << i;
        // A kind that no branch below knows leaves this false and fails the check.
        bool fits = false;
        if (kind == "copy") {
            fits = g.plain && g.ps1_stride == 0 && g.host_size == g.size;
        } else if (kind == "code" || kind == "pointers") {
            // Words widen from 4 to 8 bytes, so a 1024-byte table of 256 handlers takes 2048 bytes
            // natively.
            fits = !g.plain && g.ps1_stride == 4 && g.host_stride == 8 && g.host_size == 2 * size_t{g.size};
        } else if (kind == "pointer" || kind == "long") {
            fits = !g.plain && g.ps1_stride == 0 && g.size == 4 && g.host_size == 8;
        } else if (kind == "memberwise") {
            fits = !g.plain && g.ps1_stride == 0 && g.host_stride == 0 && g.host_size == g.size;
        } else if (kind == "zero") {
            fits = g.host_size >= g.size && (g.plain ? g.ps1_stride == 0 : g.size % g.ps1_stride == 0);
        } else if (kind == "record" || kind == "prim") {
            // A single record has strides of 0, and testing for it first keeps the division from
            // being reached. In an array, three 16-byte records that are 32 bytes natively give 48
            // / 16 * 32 = 96.
            const bool single = g.ps1_stride == 0 && g.host_stride == 0;
            fits = !g.plain && g.host_size > g.size &&
                   (single || (g.size % g.ps1_stride == 0 && g.host_size == g.size / g.ps1_stride * g.host_stride));
        }
        EXPECT_TRUE(fits) << g.name << " is described as " << kind;
        EXPECT_TRUE(i == 0 || unit.globals[i - 1].address <= g.address) << g.name << " is out of address order";
    }
    return census;
}

}  // namespace kesh::test
