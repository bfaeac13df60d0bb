// The workshop lists opened on a screen sequence taken from the input and run for thirty frames over tables
// and a saved game taken from the input: the text archive, glyph metrics, portrait archive, type counts and
// firsts, item colours, the field's shapes, block palettes and UI texts, the saved game's counts, inventory,
// logic blocks, golems and pets, and a pad word each frame. Whatever the bytes, nothing is read or written
// outside the workshop's, the field's and the saved game's objects (the sanitizers say so), and every frame
// ends.
#include <cstring>
#include <vector>

#include "game/src/main/field_loop.h"
#include "game/src/overlays/field/records/golem_blocks.h"
#include "game/src/overlays/field/records/saved_game.h"
#include "game/src/overlays/field/ui/shared_text.h"
#include "game/src/overlays/gosub/gosub.h"
#include "game/src/overlays/gosub/gosub_unit.h"
#include "psrt/gpu.h"
#include "tests/support/card_field_services.h"
#include "tests/support/fuzz_reader.h"
#include "tests/support/gosub_image.h"
#include "tests/support/menu_neighbours.h"
#include "tests/support/recording_renderer.h"

namespace {

constexpr int kFrames = 30;
constexpr int kSequenceEntries = 24;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static kesh::test::RecordingRenderer renderer;
    static const kesh::test::GosubImage image;
    static FieldRenderHalf half;
    kesh::test::reset_menu_neighbours();
    renderer.clear();
    kesh::test::load_gosub_unit(image);
    kesh::test::gosub_clear_saved_game();
    kesh::test::gosub_recipe_matches_at(0);
    kesh::test::FuzzReader in{data, size};

    // The sequence as a script hands it: a byte an entry, not necessarily ended.
    std::vector<int32_t> sequence(kSequenceEntries);
    for (int32_t &entry : sequence) {
        entry = in.byte();
    }
    kesh::test::gosub_recipe_matches_at(in.byte() & 63);
    in.fill(g_gosub_text_archive, 512);  // the head and the first sections' offsets
    in.fill(g_gosub_glyph_metrics, sizeof g_gosub_glyph_metrics);
    in.fill(g_gosub_portrait_archive, 512);  // the portraits' offsets
    in.fill(&g_gosub_equipment_type_counts, sizeof g_gosub_equipment_type_counts);
    in.fill(&g_gosub_equipment_type_firsts, sizeof g_gosub_equipment_type_firsts);
    in.fill(g_gosub_item_colors, sizeof g_gosub_item_colors);
    in.fill(&g_golem_shape_table, sizeof g_golem_shape_table);
    in.fill(g_golem_logic_block_icons, sizeof g_golem_logic_block_icons);
    in.fill(g_field_ui_text_table, kFieldUiTextTableBytes);

    SavedGameLayout &s = kesh_saved_game_record();
    in.fill(s.item_counts, sizeof s.item_counts);
    in.fill(s.items, sizeof s.items);
    s.logic_block_count = in.byte();
    in.fill(s.logic_blocks, sizeof s.logic_blocks);
    s.joined_golem = static_cast<int8_t>(in.byte());
    in.fill(s.golem_order, sizeof s.golem_order);
    in.fill(s.golem_records, sizeof s.golem_records);
    s.joined_pet = static_cast<int32_t>(in.u32());
    in.fill(s.pets, sizeof s.pets);
    for (int f = 0; f < kFrames; ++f) {
        kesh::test::FieldServices::get().feed_pad({in.u16()});
    }

    half = {};
    half.draw_env.clip.y = static_cast<int16_t>(in.byte() & 1 ? 240 : 8);
    gosub_open_screen_sequence(nullptr, sequence.data());
    for (int f = 0; f < kFrames; ++f) {
        ClearOTagR(half.ordering_table, FieldRenderHalf::kOrderingTableEntries);
        kesh::test::FieldServices::get().next_pad();
        if (gosub_update_frame(&half) != 0) {
            break;
        }
        DrawOTag(&half.ordering_table[FieldRenderHalf::kOrderingTableEntries - 1]);
        DrawSync(0);
    }
    return 0;
}
