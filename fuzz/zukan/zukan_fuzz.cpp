// The encyclopedia over disc data taken from the input: the category and group ranges, entry values and
// display order, and the saved game's lands, abilities, techniques and encyclopedia bits fill from its first
// bytes and every category's list is built; then the screen opens over the synthetic image with the archive's
// head, the UI sprite records and the fade taken from the input, draws a list frame, reads the rest of the
// input as the first row's page, takes it when it holds together and draws a page frame. Whatever the bytes,
// nothing is read or written outside the tables, the rows, the saved game, the page and the frame (the
// sanitizers say so).
#include <algorithm>
#include <cstring>
#include <memory>
#include <span>
#include <vector>

#include "game/src/overlays/field/records/saved_game.h"
#include "game/src/overlays/field/ui/field_input.h"
#include "game/src/overlays/zukan/zukan.h"
#include "game/src/overlays/zukan/zukan_categories.h"
#include "psrt/gpu.h"
#include "tests/support/carda_pet_fakes.h"
#include "tests/support/menu_neighbours.h"
#include "tests/support/recording_renderer.h"
#include "tests/support/zukan_image.h"

namespace {

// Copies the next bytes of the input into the object, leaving the rest of it as it was.
void take(std::span<const uint8_t> &input, void *object, size_t size) {
    const size_t n = std::min(size, input.size());
    std::memcpy(object, input.data(), n);
    input = input.subspan(n);
}

void draw(RenderContext &frame) {
    g_pad_input = 0;
    ClearOTagR(frame.ot, RenderContext::kOrderingTableEntries);
    frame.prim_cursor = frame.packets_begin();
    zukan_update_frame(&frame);
    DrawOTag(&frame.ot[RenderContext::kOrderingTableEntries - 1]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static kesh::test::RecordingRenderer renderer;
    static auto buffers = std::make_unique<RenderContext[]>(2);
    static auto work = std::make_unique<uint8_t[]>(kZukanWorkBufferSize);
    static const kesh::test::ZukanImage image;
    kesh::test::reset_menu_neighbours();
    renderer.clear();
    kesh::test::load_zukan_unit(image);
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

    // The screen over the image's tables as the input spoils them.
    take(input, g_zukan_resource_archive, sizeof(ZukanArchiveHeader));
    take(input, g_zukan_ui_sprites, sizeof g_zukan_ui_sprites);
    take(input, &g_zukan_screen_fade_current, sizeof g_zukan_screen_fade_current);
    int32_t category = 0;
    take(input, &category, sizeof category);
    g_zukan_render_buffers = buffers.get();
    buffers[0].frame_parity = 0;
    buffers[1].frame_parity = 1;
    zukan_initialize_state(work.get(), category);
    take(input, &g_zukan_scroll_y, sizeof g_zukan_scroll_y);
    take(input, &g_zukan_selected_entry, sizeof g_zukan_selected_entry);
    draw(buffers[0]);

    // The rest is the first row's page as the disc holds it.
    kesh::test::DiscResources &disc = kesh::test::DiscResources::get();
    disc.reset();
    disc.resources[1 + kZukanPageResourceBase] = kesh::test::Bytes(input.begin(), input.end());
    g_zukan_list_entries[0] = {0, static_cast<uint16_t>(1 | ZukanListEntry::kHasPage)};
    g_zukan_entry_count = std::max(g_zukan_entry_count, 1);
    if (zukan_load_entry(0) && zukan_commit_loaded_entry()) {
        g_zukan_view_mode = kZukanPageView;
        draw(buffers[1]);
    }
    return 0;
}
