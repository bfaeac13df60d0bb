/*
 * Runs ring menu and party code against a disc folder and a saved game held in memory, and records
 * what they ask of the system. SetUp clears shared globals, lends the field workspace a render
 * half and installs an observer that turns file reads and uploads into log lines. A test then
 * calls frame() once per game frame, which feeds the pad, updates the menu and returns what was
 * drawn. TearDown removes the observer and the workspace's pointers into the render half.
 */
#include "tests/field_ring/ring_fixture.h"

#include "game/src/main/game_diagnostic.h"
#include "game/src/overlays/field/actors/map_actors.h"
#include "game/src/overlays/field/actors/resource_queue.h"
#include "game/src/overlays/field/records/saved_game.h"
#include "game/src/overlays/field/runtime/field_runtime.h"
#include "game/src/overlays/field/ui/field_input.h"
#include "game/src/overlays/field/ui/field_menus.h"
#include "game/src/overlays/field/ui/ring_menu.h"
#include "game/src/overlays/field/ui/text_windows.h"
#include "psrt/gpu.h"
#include "src/cd/cdrom.h"
#include "src/core/arena.h"
#include "src/core/boundary.h"
#include "src/gpu/graphics_boundary.h"
#include "tests/support/party_fixtures.h"
#include "tests/support/tim.h"

#include <cstring>

namespace kesh::test {

// The log is a static that outlives a single test, which is why SetUp empties it.
std::vector<std::string> &ring_log() {
    static std::vector<std::string> log;
    return log;
}

namespace {

void observe(KeshBoundary boundary, uint32_t what, uint32_t a, uint32_t b) {
    if (boundary == KESH_BOUNDARY_FILES && what == KESH_BOUNDARY_FILE_READ) {
        ring_log().push_back("read " + std::to_string(a));
    } else if (boundary == KESH_BOUNDARY_GRAPHICS && what == KESH_GRAPHICS_UPLOAD) {
        // Both arguments pack two 16-bit halves, x and width low, y and height high: 0x01F00100
        // with 0x00010010 becomes "upload 256,496 16x1".
        ring_log().push_back("upload " + std::to_string(a & 0xFFFF) + "," + std::to_string(a >> 16) + " " +
                             std::to_string(b & 0xFFFF) + "x" + std::to_string(b >> 16));
    }
}

}  // namespace

void RingTest::SetUp() {
    std::memset(static_cast<void *>(g_field_actors), 0, sizeof g_field_actors);
    std::memset(static_cast<void *>(g_field_object_states), 0, sizeof g_field_object_states);
    std::memset(static_cast<void *>(g_field_player_records), 0, sizeof g_field_player_records);
    std::memset(g_saved_game, 0, sizeof g_saved_game);
    field_bind_saved_game_context();
    for (int32_t *word : {&g_field_ring_menu_state, &g_field_ring_entry_count, &g_field_ring_cursor, &g_frame_counter,
                          &g_field_ring_icon_width, &g_field_ring_icon_height}) {
        *word = 0;
    }
    std::memset(g_field_ring_saved_selections, 0, sizeof g_field_ring_saved_selections);
    g_frame_counter = 1;  // no pulse of the icon under the cursor unless a test asks for it
    g_game_diagnostic_status = g_game_diagnostic_code = g_game_diagnostic_arg0 = g_game_diagnostic_arg1 = 0;
    g_field_cd_buffer = kesh_native_arena_place(kFieldCdBufferAddress);
    half_ = std::make_unique<FieldRenderHalf>();
    FieldWorkspace &ws = field_workspace();
    ws.primitive_buffers[0] = half_->primitive_arena;
    ws.primitive_buffers[1] = half_->primitive_arena + sizeof half_->primitive_arena;
    ws.top = ws.primitive_buffers[1];
    disc_.whole(3048, icon_sheet(32, 32, 5, 96));
    disc_.whole(3049, icon_sheet(16, 24, 4, 64));
    ASSERT_EQ(0, kesh_native_cd_set_disc_root(folder_.str().c_str()));
    cdrom_init();
    // An idle pad is published before the repeat state is reset, so no button from an earlier test
    // counts as held.
    publish_pad(0, pad_sample(0));
    field_reset_input_repeat();
    // Emptied and observed last, so reads made by the setup itself stay out of the log.
    ring_log().clear();
    kesh_native_boundary_set_observer(observe);
}

void RingTest::TearDown() {
    kesh_native_boundary_set_observer(nullptr);
    FieldWorkspace &ws = field_workspace();
    ws.primitive_buffers[0] = ws.primitive_buffers[1] = ws.top = nullptr;
    g_field_ring_menu_state = 0;
}

std::vector<DrawnPrimitive> RingTest::frame(uint32_t held) {
    publish_pad(0, pad_sample(held));
    field_update_input_repeat();
    // ClearOTagR links the table from its last entry down to its first, so the walk that reads the
    // frame starts at the last entry.
    ClearOTagR(half_->ordering_table, FieldRenderHalf::kOrderingTableEntries);
    half_->primitive_cursor = half_->primitive_arena;
    field_update_ring_menu(half_.get());
    return read_frame(&half_->ordering_table[FieldRenderHalf::kOrderingTableEntries - 1]);
}

}  // namespace kesh::test
