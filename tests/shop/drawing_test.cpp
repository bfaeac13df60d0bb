// What the shop's windows draw, read from the field services' record of texts and numbers: the colours of
// what cannot be afforded, and a weapon's power against the hero's.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/src/main/field_loop.h"
#include "game/src/overlays/field/records/saved_game.h"
#include "game/src/overlays/shop/shop_state.h"
#include "psrt/gpu.h"
#include "tests/support/card_field_services.h"
#include "tests/support/shop_fixture.h"

namespace {

using kesh::test::FieldServiceCall;
using kesh::test::FieldServices;

constexpr int32_t kRight = 0x2000;

FieldRenderHalf s_half;
alignas(8) uint8_t s_work[kShopWorkBytes];
FieldItemRecord s_records[1];

// Draws shop frames with recorded field services and looks up what the last frame drew. SetUp
// clears the saved game and the services, and a test that loops over cases calls it again for
// each.
class ShopDrawing : public ::testing::Test {
protected:
    void SetUp() override {
        FieldServices::get().reset();
        std::memset(&kesh_saved_game_record(), 0, sizeof(SavedGameLayout));
        kesh::test::install_shop_tables();
        s_half = {};
        s_half.draw_env.clip.y = 8;
    }
    void frame(int32_t pad = 0) {
        ClearOTagR(s_half.ordering_table, FieldRenderHalf::kOrderingTableEntries);
        // Dropping the earlier calls leaves only this frame's drawing for `drawn` to search. The
        // pad has to be fed and stepped before the update reads it.
        FieldServices::get().clear();
        FieldServices::get().feed_pad({pad});
        FieldServices::get().next_pad();
        kesh_native_shop_update(&s_half);
    }
    // The call of the service that drew `text` at x, or an empty call.
    static FieldServiceCall drawn(const std::string &service, const std::string &text, int32_t x) {
        for (const FieldServiceCall &c : FieldServices::get().of(service)) {
            if (c.text == text && c.b == x) {
                return c;
            }
        }
        // An empty call has an empty service name, so the tests compare `service` to tell a
        // missing drawing from one with zeros.
        return {};
    }
};

TEST_F(ShopDrawing, TheSelectedTotalTurnsShortAsSoonAsItPassesTheMoney) {
    kesh_saved_game_record().money = 250;
    // Each entry is an id, a stock (0 for unlimited) and a price. With 250 in money, two of the
    // first row cost 200 and keep colour 4, while three cost 300 and turn to colour 5.
    std::vector<ShopEntry> list = {{7, 0, 100}, {8, 0, 30}};
    shop_init(s_work, 1, 2, list.data(), nullptr, 3);
    // The windows take seven frames to open and input before that is ignored.
    for (int i = 0; i < 8; ++i) {
        frame();
    }
    frame(kRight);
    // A further frame, so that the changed quantity is surely in the recorded drawing.
    frame();
    EXPECT_EQ("number", drawn("number", "200", 208).service);
    EXPECT_EQ(4, drawn("number", "200", 208).a);
    EXPECT_EQ(4, drawn("number", "30", 208).a);
    frame(kRight);
    frame();
    EXPECT_EQ(5, drawn("number", "300", 208).a);
    // The row not selected keeps its single price, so its colour does not follow the quantity.
    EXPECT_EQ(4, drawn("number", "30", 208).a);
    EXPECT_EQ(4, drawn("number", "3", 184).a);
}

TEST_F(ShopDrawing, AWeaponsDifferenceHasASignOnlyWhenNotWeaker) {
    struct Case {
        int32_t power, held;
        const char *line;  // UI entry 31, entry 11 when 0 or more, the difference, entry 32 ("U" each)
    };
    // The difference is the shop weapon's power less the held one's: 30 - 50 gives "-20" without
    // the sign entry, 70 - 50 gives the entry and "20", and equal powers give the entry and "0".
    for (const Case c : {Case{30, 50, "U-20U"}, Case{70, 50, "UU20U"}, Case{50, 50, "UU0U"}}) {
        SetUp();
        kesh_saved_game_record().characters[0].equipment[0].derived.weapon.power = static_cast<uint16_t>(c.held);
        s_records[0] = {};
        std::memcpy(s_records[0].name, "AXE", 4);
        s_records[0].info.set_category(FIELD_ITEM_CATEGORY_WEAPON);
        s_records[0].info.set_item_type(2);
        s_records[0].info.set_material(5);
        s_records[0].derived.weapon.power = static_cast<uint16_t>(c.power);
        // The equipment bit with nothing added points at scene record 0, the one filled above.
        std::vector<ShopEntry> list = {{ShopEntry::kEquipmentBit, 0, 10}};
        shop_init(s_work, 1, 1, list.data(), s_records, 3);
        for (int i = 0; i < 9; ++i) {
            frame();
        }
        EXPECT_EQ("text", drawn("text", c.line, 112).service) << c.line;
        // Material 5 and item type 2 are different numbers on purpose, so swapping them would
        // change this text.
        EXPECT_EQ("text", drawn("text", "A1:5UA2:2", 150).service) << c.line;
        EXPECT_EQ("number", drawn("number", std::to_string(c.power), 96).service) << c.line;
    }
}

}  // namespace
