// The land display over any land image pack and any cells: the first 72 bytes are the 36 cells' values
// (16-bit, index x + 6y), the rest the pack as read. For 60 frames the view moves over the map, and the
// cells' lands are drawn as markers and animations from the image cache; nothing is read outside the pack
// or the unit's tables.
#include "game/src/overlays/wmap/map/wmap_land_layout.h"
#include "game/src/overlays/wmap/map/wmap_map_display.h"
#include "game/src/overlays/wmap/wmap_main.h"
#include "psrt/geometry_types.h"
#include "psrt/gpu.h"
#include "psrt/libgte.h"
#include "src/core/little_endian.h"
#include "tests/support/wmap_display_fixtures.h"
#include "tests/support/wmap_fakes.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

extern int32_t g_wmap_view_mode, g_wmap_land_display_limit, g_wmap_forced_animated_land_id;
extern int32_t g_wmap_selected_artifact, g_wmap_placement_overlay_hidden;
extern SVECTOR g_wmap_camera_rotation, g_wmap_effect_camera_rotation_offset;
extern VECTOR g_wmap_camera_translation, g_wmap_effect_camera_translation_offset;
extern uint8_t g_wmap_land_image_pack[kWmapLandImagePackBytes];

namespace {

constexpr size_t kCellBytes = 2 * 36;

void fresh_frame() {
    g_wmap_current_frame = &g_wmap_frames[0];
    g_wmap_frames[0].packet_cursor = g_wmap_packet_buffer_0;
    g_wmap_packet_bytes = 0;
    ClearOTagR(g_wmap_frames[0].ordering_table, 179);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < kCellBytes) {
        return 0;
    }
    wmap_test::reset();
    kesh::test::wmap_install_display_tables();
    wmap_init_land_image_cache();
    wmap_init_land_display();
    const size_t pack = std::min(size - kCellBytes, sizeof g_wmap_land_image_pack);
    std::memset(g_wmap_land_image_pack, 0, sizeof g_wmap_land_image_pack);
    std::memcpy(g_wmap_land_image_pack, data + kCellBytes, pack);
    wmap_take_land_image_pack(static_cast<int32_t>(pack));
    for (int k = 0; k < 36; ++k) {
        g_wmap_cells[k % 6][k / 6].land_id = kesh::le::read_u16(data + 2 * k);
    }
    g_wmap_land_display_limit = 2;
    g_wmap_forced_animated_land_id = data[0] & 0x3F;
    g_wmap_selected_artifact = data[1] & 1 ? 3 : -1;
    g_wmap_placement_overlay_hidden = 0;
    g_wmap_camera_rotation = {736, 0, 432, 0};
    g_wmap_effect_camera_rotation_offset = {};
    g_wmap_camera_translation = {8, -24, 28000, 0};
    g_wmap_effect_camera_translation_offset = {};
    SetGeomOffset(160, 120);
    SetGeomScreen(16384);
    for (int frame = 0; frame < 60; ++frame) {
        g_wmap_frame_count = frame;
        g_wmap_view_mode = frame >= 40 && frame < 50 ? 1 : 0;
        g_wmap_view = {(frame * 4) % 160, (frame * 7) % 160, 0x6000, 0};
        fresh_frame();
        wmap_draw_lands();
    }
    return 0;
}
