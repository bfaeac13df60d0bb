// The golem editor opened and run for ten frames over tables and a saved game taken from the input: the
// image's panel records, glyph metrics, text archive, UI picture and fade level, the field's shapes, block
// classes, palettes and UI texts, the saved game's golems, order, blocks and grid, the script's golem slot
// and a pad word each frame. Whatever the bytes, nothing is read or written outside the editor's, the
// field's and the saved game's objects (the sanitizers say so), and every frame ends.
#include <cstring>
#include <memory>

#include "game/src/overlays/field/records/saved_game.h"
#include "game/src/overlays/field/ui/field_input.h"
#include "game/src/overlays/field/ui/shared_text.h"
#include "game/src/overlays/golem/golem.h"
#include "psrt/gpu.h"
#include "tests/support/card_field_services.h"
#include "tests/support/fuzz_reader.h"
#include "tests/support/golem_image.h"
#include "tests/support/menu_neighbours.h"
#include "tests/support/recording_renderer.h"

namespace {

constexpr int kFrames = 10;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static kesh::test::RecordingRenderer renderer;
    static auto buffers = std::make_unique<GolemRenderContext[]>(3);
    static const kesh::test::GolemImage image;
    kesh::test::reset_menu_neighbours();
    renderer.clear();
    kesh::test::load_golem_unit(image);
    kesh::test::golem_saved_game(0);
    kesh::test::FuzzReader in{data, size};

    in.fill(g_golem_panel_records, sizeof g_golem_panel_records);
    in.fill(g_golem_glyph_metrics, sizeof g_golem_glyph_metrics);
    in.fill(g_golem_text_archive, sizeof g_golem_text_archive);
    in.fill(g_golem_ui_image, 64);  // the picture's header and its first block lengths
    in.fill(&g_golem_screen_fade_current, sizeof g_golem_screen_fade_current);
    in.fill(&g_golem_shape_table, sizeof g_golem_shape_table);
    in.fill(g_golem_logic_block_class, sizeof g_golem_logic_block_class);
    in.fill(g_golem_logic_block_icons, sizeof g_golem_logic_block_icons);
    in.fill(g_field_ui_text_table, kFieldUiTextTableBytes);

    SavedGameLayout &s = kesh_saved_game_record();
    s.logic_block_count = in.byte();
    s.joined_golem = static_cast<int8_t>(in.byte());
    in.fill(s.golem_order, sizeof s.golem_order);
    in.fill(s.logic_blocks, sizeof s.logic_blocks);
    in.fill(s.golem_grid, sizeof s.golem_grid);
    for (GolemRecord &golem : s.golem_records) {
        golem.logic_layout.byte = in.byte();
    }
    field_golem_menu_vars().slot = static_cast<int32_t>(in.u32());
    const int32_t restore_slot = in.byte() & 1;
    for (int f = 0; f < kFrames; ++f) {
        kesh::test::FieldServices::get().feed_pad({in.u16()});
    }

    g_golem_render_buffers = buffers.get();
    buffers[0].frame_parity = 0;
    buffers[1].frame_parity = 1;
    g_golem_exit_requested = 0;
    golem_initialize_state(reinterpret_cast<uint8_t *>(&buffers[2]), restore_slot);
    for (int f = 0; f < kFrames; ++f) {
        GolemRenderContext &frame = buffers[f & 1];
        ClearOTagR(frame.ot, RenderContext::kOrderingTableEntries);
        frame.prim_cursor = frame.packets_begin();
        kesh::test::FieldServices::get().next_pad();
        golem_update_frame(&frame);
        DrawOTag(&frame.ot[RenderContext::kOrderingTableEntries - 1]);
        DrawSync(0);
    }
    return 0;
}
