#pragma once
// A fresh frame to draw into: frame 0 with an empty ordering table and packet budget, the camera 1024 in
// front of the origin looking along z, and helpers that read back what was linked.

#include "game/src/overlays/wmap/wmap_main.h"
#include "psrt/geometry_types.h"
#include "psrt/gpu.h"
#include "psrt/libgte.h"
#include "tests/support/frame_reader.h"
#include "tests/support/wmap_fakes.h"
#include "tests/support/wmap_render_fixtures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

extern uint8_t g_wmap_load_buffer[262144];
extern uint8_t g_wmap_resident_land_animation_data[8192];

namespace wmap_render_test {

inline void fresh_frame() {
    wmap_test::reset();
    kesh::test::wmap_begin_camera_frame(1024);
}

// What the frame's ordering table holds, drawn through the recording renderer (entry 178 first).
inline std::vector<kesh::test::DrawnPrimitive> drawn() {
    return kesh::test::read_frame(&g_wmap_frames[0].ordering_table[178]);
}

// A primitive's entry and code, walking the table from entry 178 as the GPU does.
struct Linked {
    int entry;
    uint8_t code;
    const P_TAG *prim;
};
inline std::vector<Linked> linked() {
    std::vector<Linked> out;
    for (const kesh::test::WmapLinkedPrim &l : kesh::test::wmap_linked_prims(g_wmap_frames[0])) {
        out.push_back({l.entry, l.prim->code, l.prim});
    }
    return out;
}

// Bytes copied to the end of a buffer the map's bounds know, as a loaded resource is: what lies past them
// is outside every object.
template <size_t N>
uint8_t *loaded(const std::vector<uint8_t> &bytes, uint8_t (&buffer)[N]) {
    uint8_t *at = buffer + N - bytes.size();
    std::memcpy(at, bytes.data(), bytes.size());
    return at;
}

}  // namespace wmap_render_test
