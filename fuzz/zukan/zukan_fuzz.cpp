// The encyclopedia over disc data taken from the input: the category and group ranges, entry values and
// display order, and the saved game's lands, abilities, techniques and encyclopedia bits fill from its first
// bytes and every category's list is built; the rest is a page read from the disc, checked and, when kept,
// read through. Whatever the bytes, nothing is read or written outside the tables, the rows, the saved game
// and the page (the sanitizers say so).
#include <algorithm>
#include <cstring>
#include <span>
#include <vector>

#include "game/src/overlays/field/records/saved_game.h"
#include "game/src/overlays/zukan/zukan_categories.h"
#include "game/src/overlays/zukan/zukan_entry_resource.h"
#include "game/src/overlays/zukan/zukan_unit.h"

namespace {

// Copies the next bytes of the input into the object, leaving the rest of it as it was.
void take(std::span<const uint8_t> &input, void *object, size_t size) {
    const size_t n = std::min(size, input.size());
    std::memcpy(object, input.data(), n);
    input = input.subspan(n);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::span<const uint8_t> input(data, size);
    std::memset(static_cast<void *>(&kesh_saved_game_record()), 0, sizeof(SavedGameLayout));
    take(input, g_zukan_category_ranges, sizeof g_zukan_category_ranges);
    take(input, g_zukan_group_ranges, sizeof g_zukan_group_ranges);
    take(input, g_zukan_display_order, sizeof g_zukan_display_order);
    take(input, g_zukan_entry_values, sizeof g_zukan_entry_values);
    for (int32_t land = 0; land < 34; ++land) {
        take(input, &g_saved_lands[land].flags.byte, 1);
    }
    take(input, g_saved_ability_bits, sizeof g_saved_ability_bits);
    take(input, g_saved_technique_bits, sizeof g_saved_technique_bits);
    take(input, g_saved_encyclopedia_bits, sizeof g_saved_encyclopedia_bits);
    for (int32_t category = 0; category < kZukanCategories; ++category) {
        int32_t values[kZukanMaxRows] = {};
        int32_t indices[kZukanMaxRows] = {};
        const int32_t rows = zukan_build_category_entries(category, values, indices);
        if (rows < 0 || rows > kZukanMaxRows) {
            __builtin_trap();
        }
    }

    // The page in a buffer of its own size, so a read past it is caught.
    const std::vector<uint8_t> resource(input.begin(), input.end());
    if (const auto page = zukan_check_entry_resource(resource, 3068)) {
        volatile uint32_t sum = page->related.previous + page->related.next;
        for (const uint8_t b : page->sprites) {
            sum = sum + b;
        }
        for (const auto &line : page->lines) {
            for (const uint8_t b : line) {
                sum = sum + b;
            }
        }
        for (const uint8_t b : page->image) {
            sum = sum + b;
        }
    }
    return 0;
}
