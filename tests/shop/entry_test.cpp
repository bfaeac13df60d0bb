// The shop entered as the field enters it: through the host's secondary overlay entry with the shop's image
// id in place, then a frame at a time until it reports its end.
#include <gtest/gtest.h>

#include <cstring>

#include "game/src/main/field_loop.h"
#include "game/src/overlays/field/records/saved_game.h"
#include "game/src/overlays/shop/shop_state.h"
#include "psrt/gpu.h"
#include "src/core/arena.h"
#include "src/core/overlay.h"
#include "tests/support/card_field_services.h"
#include "tests/support/shop_field_fakes.h"
#include "tests/support/shop_fixture.h"
#include "tests/units/unit_fixtures.h"

// Graphics is not started here; no quit is ever asked for.
int kesh_native_gpu_quit_requested() { return 0; }

// The field's run is not entered here.
int kesh_native_field_run_entry(int (*enter)(), int32_t *next_state) {
    *next_state = enter();
    return 0;
}

namespace {

using kesh::test::FieldServices;

constexpr uint32_t kShopId = 7;
constexpr int32_t kCross = 0x20;
constexpr int32_t kCircle = 0x40;

FieldRenderHalf s_half;
alignas(8) uint8_t s_work[kShopWorkBytes];

int32_t frame(int32_t pad = 0) {
    ClearOTagR(s_half.ordering_table, FieldRenderHalf::kOrderingTableEntries);
    FieldServices::get().feed_pad({pad});
    FieldServices::get().next_pad();
    return kesh_native_shop_update(&s_half);
}

// Runs frames with the pads, then idle frames until the shop ends; the frames it took.
int32_t run_to_end(std::initializer_list<int32_t> pads) {
    int32_t frames = 0;
    for (int32_t p : pads) {
        if (frame(p) != 0) {
            return frames + 1;
        }
        ++frames;
    }
    while (frame() == 0) {
        if (++frames > 100) {
            ADD_FAILURE() << "the shop did not end";
            return frames;
        }
    }
    return frames + 1;
}

class ShopEntry : public ::testing::Test {
protected:
    void SetUp() override {
        kesh::test::empty_unit_slots();
        FieldServices::get().reset();
        std::memset(&kesh_saved_game_record(), 0, sizeof(SavedGameLayout));
        kesh::test::install_shop_tables();
        const uint32_t id = kShopId;
        std::memcpy(kesh_native_arena_place(0x80140000), &id, sizeof id);
        s_half = {};
        s_half.draw_env.clip.y = 8;
    }
};

TEST_F(ShopEntry, ABuyThroughTheHostEntryChangesMoneyAndItemsAndEnds) {
    SavedGameLayout &save = kesh_saved_game_record();
    save.money = 1000;
    ::ShopEntry list[] = {{7, 0, 120}, {8, 3, 10}};
    secondary_overlay_entry(s_work, 1, 2, reinterpret_cast<intptr_t>(list), 0, 3, 0);
    run_to_end({0, 0, 0, 0, 0, 0, 0, kCross, 0, 0, 0, 0, 0, 0, 0, kCross, 0, kCircle});
    EXPECT_EQ(uint32_t{880}, save.money);
    EXPECT_EQ(1, save.item_counts[7]);
    EXPECT_EQ(1u, FieldServices::get().of("fade_default").size());
    EXPECT_EQ(1u, FieldServices::get().of("fade_restore").size());
}

TEST_F(ShopEntry, SellingTakesTheSavedGamesInventoryWhateverTheCallerHolds) {
    SavedGameLayout &save = kesh_saved_game_record();
    kesh::test::shop_fill_inventory(2);
    save.item_counts[9] = 4;
    secondary_overlay_entry(s_work, 0, 0, 0, 0, 4, 0);
    ASSERT_EQ(3, g_shop_entry_count);
    EXPECT_EQ(save.items, g_shop_item_records);
    run_to_end({0, 0, 0, 0, 0, 0, 0, kCross, 0, 0, 0, 0, 0, 0, 0, kCross, 0, kCircle});
    EXPECT_EQ(uint32_t{100}, save.money);
    EXPECT_EQ(0, std::memcmp(save.items[0].name, "W1", 3));
    EXPECT_EQ(1, shop_test::g_compactions);
}

}  // namespace
