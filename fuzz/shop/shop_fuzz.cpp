// The shop set up over a buy list, a text archive, selling prices, UI texts and a saved game taken from the
// input, then run for 30 frames with a pad word each frame from the input. Whatever the bytes, nothing is
// read or written outside the shop's objects and its packet buffers (the sanitizers say so), and every
// frame's packets stay inside the buffer of that frame.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "game/src/main/field_loop.h"
#include "game/src/overlays/field/records/saved_game.h"
#include "game/src/overlays/field/ui/field_input.h"
#include "game/src/overlays/field/ui/shared_text.h"
#include "game/src/overlays/shop/shop_state.h"
#include "psrt/gpu.h"
#include "tests/support/card_field_services.h"
#include "tests/support/fuzz_reader.h"

namespace {

constexpr int kFrames = 30;

using Reader = kesh::test::FuzzReader;

FieldRenderHalf s_half;
alignas(8) uint8_t s_work[kShopWorkBytes];
ShopEntry s_list[kShopListRows];
FieldItemRecord s_records[SavedGameLayout::kItems];

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    Reader in{data, size};
    kesh::test::FieldServices::get().reset();
    const uint8_t mode = in.byte();
    const int32_t count = static_cast<int32_t>(in.u16() % (kShopListRows + 8));
    const int32_t title = static_cast<int8_t>(in.byte());
    std::memset(s_list, 0, sizeof s_list);
    in.fill(s_list, std::min<size_t>(static_cast<size_t>(count), kShopListRows) * sizeof(ShopEntry));
    std::memset(s_records, 0, sizeof s_records);
    in.fill(s_records, sizeof(FieldItemRecord) * 4);
    std::memset(g_shop_item_sell_prices, 0, sizeof g_shop_item_sell_prices);
    in.fill(g_shop_item_sell_prices, sizeof g_shop_item_sell_prices);
    std::memset(g_field_ui_text_table, 0, sizeof g_field_ui_text_table);
    in.fill(g_field_ui_text_table, sizeof g_field_ui_text_table);
    SavedGameLayout &save = kesh_saved_game_record();
    std::memset(&save, 0, sizeof save);
    in.fill(&save.money, sizeof save.money);
    in.fill(save.characters[0].equipment, sizeof(FieldItemRecord));
    in.fill(save.item_counts, sizeof save.item_counts);
    in.fill(save.items, sizeof(FieldItemRecord) * (in.byte() % (SavedGameLayout::kItems + 1)));
    // The archive last, so that a short input still reaches the frames with its head.
    std::memset(g_shop_text_archive, 0, sizeof g_shop_text_archive);
    const size_t archive_bytes = std::min<size_t>(in.u16(), sizeof g_shop_text_archive);
    in.fill(g_shop_text_archive, archive_bytes);

    s_half = {};
    s_half.draw_env.clip.y = static_cast<int16_t>((mode & 2) != 0 ? 240 : 8);
    if ((mode & 1) != 0) {
        shop_init(s_work, 1, count, s_list, s_records, title);
    } else {
        shop_init(s_work, 0, 0, nullptr, save.items, title);
    }
    for (int f = 0; f < kFrames; ++f) {
        ClearOTagR(s_half.ordering_table, FieldRenderHalf::kOrderingTableEntries);
        g_pad_input = in.u16();
        const int32_t done = kesh_native_shop_update(&s_half);
        for (int b = 0; b < 2; ++b) {
            const ShopPacketBuffer &buffer = reinterpret_cast<const ShopPacketBuffer *>(s_work)[b];
            if (buffer.prim_cursor != nullptr &&
                (buffer.prim_cursor < buffer.packets || buffer.prim_cursor > buffer.packets + ShopPacketBuffer::kPacketBytes)) {
                std::abort();
            }
        }
        if (done != 0) {
            break;
        }
    }
    return 0;
}
