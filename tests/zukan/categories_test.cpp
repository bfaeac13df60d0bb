// The encyclopedia's category lists: the cases of category_cases.tsv over synthetic tables, and tables from a
// damaged disc, bounded by their own sizes.
#include "game/src/overlays/zukan/zukan_categories.h"

#include "game/src/overlays/field/records/saved_game.h"
#include "game/src/overlays/zukan/zukan_unit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Thirteen bounds for twelve categories: category c starts at kRanges[c] and ends before kRanges[c
// + 1], so category 6 holds entries 290 to 329, 40 rows. Category 11 also lists 454 to 479 in
// front of its own range, as the last test counts.
constexpr int32_t kRanges[13] = {0, 10, 65, 90, 100, 110, 290, 330, 480, 600, 620, 750, 760};
constexpr int32_t kGroups[7] = {0, 10, 20, 30, 40, 50, 96};

// Zeroes the whole record, so that progress set for one case can't show up in the next.
void clear_progress() { std::memset(static_cast<void *>(&kesh_saved_game_record()), 0, sizeof(SavedGameLayout)); }

// Refills the tables from scratch, so a test may damage them and call this again to get them back.
// ASSERT_LE needs a function returning void, and it leaves before the copy if the order would not
// fit the table.
void set_synthetic_tables() {
    std::copy(std::begin(kRanges), std::end(kRanges), g_zukan_category_ranges);
    std::copy(std::begin(kGroups), std::end(kGroups), g_zukan_group_ranges);
    for (int32_t x = 0; x < 1018; ++x) {
        // The offset keeps each value nonzero and different from its index: entry 0 becomes the
        // row {0, 2000}, which can't be mistaken for a hidden row, {0, 0}.
        g_zukan_entry_values[x] = static_cast<int16_t>(x + 2000);
    }
    std::vector<uint16_t> order;
    // Counting down makes the display order differ from the numeric order, so a list built by
    // index alone would not match. Entries 5, 120 to 289, 576 to 599 and 640 to 749 are left out
    // of it.
    for (int32_t x = 759; x >= 0; --x) {
        const bool listed = (x <= 119 && x != 5) || (x >= 290 && x <= 575) || (x >= 600 && x <= 639) || x >= 750;
        if (listed) {
            order.push_back(static_cast<uint16_t>(x));
        }
    }
    // 1024 ends the order. The fill below puts it in the unused tail too, over whatever an earlier
    // test left there.
    order.push_back(1024);
    ASSERT_LE(order.size(), std::size(g_zukan_display_order));
    std::fill(std::begin(g_zukan_display_order), std::end(g_zukan_display_order), 1024);
    std::copy(order.begin(), order.end(), g_zukan_display_order);
}

// Reads a comma-separated list of numbers and inclusive ranges, where "-" alone is the empty list.
// A range may run down: "7-5,9" gives 7, 6, 5, 9.
std::vector<int32_t> numbers(const std::string &field) {
    std::vector<int32_t> out;
    if (field == "-") {
        return out;
    }
    std::stringstream in(field);
    for (std::string item; std::getline(in, item, ',');) {
        // The search starts at the second character, so a leading minus belongs to the number:
        // "-3" is one number and "-3-2" runs from -3 to 2.
        const size_t dash = item.find('-', 1);
        if (dash == std::string::npos) {
            out.push_back(std::stoi(item));
            continue;
        }
        const int32_t a = std::stoi(item.substr(0, dash));
        const int32_t b = std::stoi(item.substr(dash + 1));
        for (int32_t x = a;; x += a <= b ? 1 : -1) {
            out.push_back(x);
            if (x == b) {
                break;
            }
        }
    }
    return out;
}

// Lists the set bits in ascending order, so the case file has to give its expected bits in that
// order as well. Bit 37, for example, is bit 5 of word 1.
std::vector<int32_t> encyclopedia_bits_set() {
    std::vector<int32_t> bits;
    for (int32_t n = 0; n < 1024; ++n) {
        if (g_saved_encyclopedia_bits[n / 32] >> (n % 32) & 1u) {
            bits.push_back(n);
        }
    }
    return bits;
}

// There is no range check: n must not be negative and must lie within the words given.
void set_bit(uint32_t *words, int32_t n) { words[n / 32] |= 1u << (n % 32); }

// Both arrays start zeroed at their full size, which lets a test see a write past count.
struct Rows {
    int32_t count = 0;
    int32_t values[kZukanMaxRows] = {};
    int32_t indices[kZukanMaxRows] = {};
};

Rows build(int32_t category) {
    Rows rows;
    rows.count = zukan_build_category_entries(category, rows.values, rows.indices);
    return rows;
}

TEST(ZukanCategories, EachCaseListsItsRowsAndCopiesItsProgress) {
    std::ifstream in(KESH_ZUKAN_CATEGORY_CASES);
    ASSERT_TRUE(in) << KESH_ZUKAN_CATEGORY_CASES;
    int cases = 0;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        std::vector<std::string> f;
        std::stringstream cells(line);
        for (std::string cell; std::getline(cells, cell, '\t');) {
            f.push_back(cell);
        }
        // The cells are name, category, encyclopedia bits, lands, ability bits, technique bits,
        // row count, shown rows and the encyclopedia bits afterwards. An empty last cell would not
        // be read as a cell, so an empty list there is written "-".
        ASSERT_EQ(9u, f.size()) << line;
        SCOPED_TRACE(f[0]);
        ++cases;
        set_synthetic_tables();
        clear_progress();
        for (const int32_t n : numbers(f[2])) {
            set_bit(g_saved_encyclopedia_bits, n);
        }
        if (f[3] != "-") {
            std::stringstream lands(f[3]);
            for (std::string land; std::getline(lands, land, ',');) {
                const size_t colon = land.find(':');
                // "3:5" sets the flag byte of land 3 to 5, both in decimal.
                g_saved_lands[std::stoi(land.substr(0, colon))].flags.byte =
                    static_cast<uint8_t>(std::stoi(land.substr(colon + 1)));
            }
        }
        for (const int32_t a : numbers(f[4])) {
            set_bit(g_saved_ability_bits, a);
        }
        for (const int32_t u : numbers(f[5])) {
            set_bit(g_saved_technique_bits, u);
        }

        const Rows rows = build(std::stoi(f[1]));
        // The count takes in hidden rows, so it can be larger than the number of shown rows listed
        // in the next cell.
        ASSERT_EQ(std::stoi(f[6]), rows.count);
        // Expected shown rows as {index, value}, in list order.
        std::vector<std::pair<int32_t, int32_t>> expected;
        if (f[7] != "-") {
            std::stringstream shown(f[7]);
            for (std::string item; std::getline(shown, item, ',');) {
                const size_t at = item.find('@');
                // "3@7" expects index 3 with value 7, for rows whose value is not the entry's own.
                // A plain "10-11" expects {10, 2010} and {11, 2011}.
                if (at != std::string::npos) {
                    expected.emplace_back(std::stoi(item.substr(0, at)), std::stoi(item.substr(at + 1)));
                } else {
                    for (const int32_t x : numbers(item)) {
                        expected.emplace_back(x, x + 2000);
                    }
                }
            }
        }
        std::vector<std::pair<int32_t, int32_t>> shown;
        for (int32_t r = 0; r < rows.count; ++r) {
            if (rows.values[r] != 0 || rows.indices[r] != 0) {
                shown.emplace_back(rows.indices[r], rows.values[r]);
            }
        }
        EXPECT_EQ(expected, shown);
        // Hidden rows are {0, 0}, and nothing is written past the rows.
        for (int32_t r = rows.count; r < kZukanMaxRows; ++r) {
            ASSERT_EQ(0, rows.values[r]);
            ASSERT_EQ(0, rows.indices[r]);
        }
        // Read after the build, because building a list may itself set encyclopedia bits from the
        // other progress.
        EXPECT_EQ(numbers(f[8]), encyclopedia_bits_set());
    }
    // A case file that is empty or cut short would otherwise pass without testing much.
    EXPECT_GE(cases, 10);
}

TEST(ZukanCategories, TablesFromADamagedDiscStayWithinTheirBounds) {
    set_synthetic_tables();
    clear_progress();
    // No 1024 in the order: the walk ends with the table. A range far past the entry values and the rows.
    for (size_t i = 0; i < std::size(g_zukan_display_order); ++i) {
        g_zukan_display_order[i] = static_cast<uint16_t>(i);
    }
    g_zukan_category_ranges[10] = -40;
    g_zukan_category_ranges[11] = 100000;
    Rows rows = build(10);
    EXPECT_EQ(kZukanMaxRows, rows.count);
    for (int32_t r = 0; r < rows.count; ++r) {
        // Row r must be entry r: the 40 numbers below 0 take up no rows, and the count stops at
        // the size of the arrays. Progress is clear here, yet each row is expected to be shown.
        ASSERT_EQ(r, rows.indices[r]);
        ASSERT_EQ(rows.indices[r] + 2000, rows.values[r]);
    }

    // Bit numbers outside the encyclopedia bits, below 0 (category 6 under 230) or past them (category 11 past
    // 509), read as clear and are never set.
    set_synthetic_tables();
    g_zukan_category_ranges[6] = 200;
    g_zukan_category_ranges[11] = 510;
    g_zukan_category_ranges[12] = 560;
    // With all the bits set, a row can be hidden only because its bit number falls outside them.
    std::fill(std::begin(g_saved_encyclopedia_bits), std::end(g_saved_encyclopedia_bits), ~0u);
    for (size_t i = 0; i < std::size(g_zukan_display_order); ++i) {
        g_zukan_display_order[i] = static_cast<uint16_t>(i);
    }
    rows = build(6);
    ASSERT_EQ(130, rows.count);  // 200-329
    for (int32_t r = 0; r < rows.count; ++r) {
        const int32_t x = 200 + r;
        // Category 6 tests bit x - 230: entry 229 would need bit -1 and is hidden, while entry 230
        // has bit 0 and is shown. Hidden rows still keep their place in the list.
        EXPECT_EQ(x < 230 ? 0 : x, rows.indices[r]) << x;
    }
    // 454-479 test bits 968-993; 510-559 test bits 1024-1073, past the encyclopedia bits.
    rows = build(11);
    ASSERT_EQ(26 + 50, rows.count);
    for (int32_t r = 0; r < rows.count; ++r) {
        // The bit is x + 514: row 25 is entry 479 with bit 993, and row 26 is entry 510 with bit
        // 1024, the first one outside.
        EXPECT_EQ(r < 26 ? 454 + r : 0, rows.indices[r]) << r;
    }
}

}  // namespace
