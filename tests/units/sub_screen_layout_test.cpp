// The save screen's and the shop's function maps with every row the edition lists, placed by the test-only
// address map (tests/units/wmap_layout.py): the rows without native code, and a stored address of one of them
// stopping the load.
#include "generated/units/carda_globals.h"
#include "generated/units/shop_globals.h"
#include "src/core/unit.h"
#include "tests/units/unit_fixtures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using kesh::test::UnitImage;

const KeshUnitFunction *function_named(const KeshUnit &unit, const char *name) {
    for (size_t i = 0; i < unit.function_count; ++i) {
        if (std::strcmp(unit.functions[i].name, name) == 0) {
            return &unit.functions[i];
        }
    }
    return nullptr;
}

class SubScreenLayout : public ::testing::Test {
protected:
    void SetUp() override { kesh::test::empty_unit_slots(); }
    void TearDown() override { kesh::test::empty_unit_slots(); }
};

TEST_F(SubScreenLayout, RowsWithoutNativeCodeAreRefusedWhereTheImageStoresThem) {
    struct Case {
        const KeshUnit &unit;
        size_t without_code;
        const char *row;        // a window table whose elements hold a draw callback at `offset`
        uint32_t offset;
        std::vector<const char *> names;
    };
    const Case cases[] = {
        // carda_switch_card is built natively now, so one row fewer than the map first listed has none.
        {kesh_unit_carda, 21, "g_card_menu_element_pool", 12 * 2 + 8,
         {"carda_build_ui_elements", "carda_draw_title", "card_menu_handle_input", "carda_sort_entries_by_type"}},
        {kesh_unit_shop, 11, "g_shop_windows", 12 * 5 + 8, {"shop_update", "shop_alloc_window", "shop_draw_buy_prompt"}},
    };
    for (const Case &c : cases) {
        size_t without_code = 0;
        for (size_t i = 0; i < c.unit.function_count; ++i) {
            without_code += c.unit.functions[i].code == nullptr;
        }
        EXPECT_EQ(c.without_code, without_code) << c.unit.name;
        for (const char *name : c.names) {
            const KeshUnitFunction *f = function_named(c.unit, name);
            ASSERT_NE(nullptr, f) << name;
            UnitImage image = kesh::test::sub_screen_unit_image(c.unit, 7);
            image.u32(kesh::test::unit_row(c.unit, c.row).address + c.offset, f->address);
            EXPECT_DEATH(kesh::test::load_unit(c.unit, image),
                         std::string("unit decode: ") + c.row + ".draw: " + name + " isn't built natively");
        }
    }
    const KeshUnitFunction *switch_card = function_named(kesh_unit_carda, "carda_switch_card");
    ASSERT_NE(nullptr, switch_card);
    EXPECT_NE(nullptr, switch_card->code);
}

}  // namespace
