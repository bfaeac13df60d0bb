#pragma once
// What the land display, mini-game and label tests share: a fresh frame with the display's tables
// installed, the close view's camera looking straight down from 28,000 (cell (1, 1) of a view at (0, 0)
// projects to the screen centre at depth 7,000), the land image pack in place, and a walk over what the
// frame linked.

#include "game/src/overlays/wmap/map/wmap_land_layout.h"
#include "game/src/overlays/wmap/map/wmap_map_display.h"
#include "game/src/overlays/wmap/render/wmap_map_labels.h"
#include "game/src/overlays/wmap/wmap_main.h"
#include "psrt/geometry_types.h"
#include "psrt/gpu.h"
#include "psrt/libgte.h"
#include "tests/support/wmap_display_fixtures.h"
#include "tests/support/wmap_fakes.h"
#include "tests/support/wmap_lands.h"
#include "tests/support/wmap_render_fixtures.h"

#include <cstring>
#include <vector>

extern int32_t g_wmap_view_mode, g_wmap_land_display_limit, g_wmap_forced_animated_land_id;
extern int32_t g_wmap_selected_artifact, g_wmap_placement_overlay_hidden, g_wmap_spirit_brightness;
extern int32_t g_wmap_spirit_target_brightness, g_wmap_land_image_load_locked, g_wmap_land_image_load_count;
extern int32_t g_wmap_land_image_cache_missed;
extern SVECTOR g_wmap_camera_rotation, g_wmap_effect_camera_rotation_offset;
extern VECTOR g_wmap_camera_translation, g_wmap_effect_camera_translation_offset;
extern uint8_t g_wmap_land_image_pack[kWmapLandImagePackBytes];

namespace display_test {

inline void fresh_frame() {
    g_wmap_current_frame = &g_wmap_frames[0];
    g_wmap_frames[0].packet_cursor = g_wmap_packet_buffer_0;
    g_wmap_packet_bytes = 0;
    ClearOTagR(g_wmap_frames[0].ordering_table, 179);
}

// The pack as the visit streams it: `pack` copied in and its size handed over.
inline void take_pack(const kesh::test::Bytes &pack) {
    std::memset(g_wmap_land_image_pack, 0, sizeof g_wmap_land_image_pack);
    if (!pack.empty()) {
        std::memcpy(g_wmap_land_image_pack, pack.data(), pack.size());
    }
    wmap_take_land_image_pack(static_cast<int32_t>(pack.size()));
}

// Every cell empty.
inline void empty_cells() {
    for (auto &column : g_wmap_cells) {
        for (WmapCell &cell : column) {
            cell = {};
            cell.land_id = kWmapNoLand;
        }
    }
}

// A fresh map: the fakes, the tables, the fixture's pack, an empty grid over a flat layout and a save
// without lands, the close view at (0, 0) and a camera straight down from 28,000.
inline void fresh_map() {
    wmap_test::reset();
    kesh::test::wmap_install_display_tables();
    kesh::test::wmap_install_label_tables();
    wmap_init_land_image_cache();
    wmap_init_land_display();
    take_pack(kesh::test::wmap_land_image_pack());
    empty_cells();
    std::memset(g_wmap_cell_effects, 0, sizeof g_wmap_cell_effects);
    kesh::test::WmapSaveBuilder();
    std::memset(g_wmap_layout_buffer, 0, sizeof g_wmap_layout_buffer);
    wmap_rebuild_land_lookup();
    g_wmap_view = {0, 0, 0x6000, 0};
    g_wmap_view_mode = 0;
    g_wmap_land_display_limit = 2;
    g_wmap_forced_animated_land_id = -1;
    g_wmap_selected_artifact = -1;
    g_wmap_placement_overlay_hidden = 0;
    g_wmap_land_image_load_locked = g_wmap_land_image_load_count = 0;
    g_wmap_camera_rotation = {};
    g_wmap_effect_camera_rotation_offset = {};
    g_wmap_camera_translation = {0, 0, 28000, 0};
    g_wmap_effect_camera_translation_offset = {};
    g_wmap_frame_count = 0;
    g_wmap_buttons_held = g_wmap_buttons_repeat = 0;
    g_wmap_view_scroll_mode = 0;
    SetGeomOffset(160, 120);
    SetGeomScreen(16384);
    fresh_frame();
}

// One primitive of the frame, in drawing order (entry 178 first, each entry's last-linked first).
struct Linked {
    int entry;
    const P_TAG *prim;
    template <typename Prim>
    const Prim &as() const {
        return *reinterpret_cast<const Prim *>(prim);
    }
};

inline std::vector<Linked> linked(const WmapFrame &frame = g_wmap_frames[0]) {
    std::vector<Linked> out;
    for (const kesh::test::WmapLinkedPrim &l : kesh::test::wmap_linked_prims(frame)) {
        out.push_back({l.entry, l.prim});
    }
    return out;
}

inline std::vector<Linked> with_code(const std::vector<Linked> &all, uint8_t code) {
    std::vector<Linked> out;
    for (const Linked &l : all) {
        if (l.prim->code == code) {
            out.push_back(l);
        }
    }
    return out;
}

// The texture page of the page primitive linked right after the sprite `at` in its entry (drawn before it).
inline int page_before(const std::vector<Linked> &all, size_t at) {
    for (size_t k = at; k-- > 0;) {
        if (all[k].entry != all[at].entry) {
            break;
        }
        if (all[k].prim->code == 0x24) {
            return all[k].as<POLY_FT3>().tpage;
        }
    }
    return -1;
}

}  // namespace display_test
