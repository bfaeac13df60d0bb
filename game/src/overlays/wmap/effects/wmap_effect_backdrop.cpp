// The transition backdrop. The points move in 16.16 fixed point and only their integer parts reach the
// triangles; the two copies of the triangles alternate by frame, so the copy being drawn is never the one
// being written.
#include "game/src/overlays/wmap/effects/wmap_effect_backdrop.h"

#include "game/src/overlays/wmap/map/wmap_resource_support.h"
#include "game/src/overlays/wmap/wmap_main.h"
#include "psrt/gpu.h"

static_assert(kWmapMeshPointCount == kWmapMeshPoints);

namespace {

constexpr uint64_t kTriangleWords = 6;
constexpr uint8_t kGouraudTriangle = 0x30;
constexpr uint8_t kSemiTransparent = 0x02;
constexpr int32_t kTransitionFrames = 16;
constexpr int32_t kMeshDepth = 9;
// Semi-transparency mode 2: the triangles' colours are subtracted from the map.
constexpr int32_t kSubtractPage = 0x7B54;

struct Corner {
    uint16_t *x;
    uint16_t *y;
};

Corner corner(WmapTriangle &t, size_t k) {
    Corner corners[] = {{&t.x0, &t.y0}, {&t.x1, &t.y1}, {&t.x2, &t.y2}};
    return corners[k];
}

// The velocities come from the overlay image: the sums wrap as the console's adds do.
void move_points() {
    const WmapMeshVelocity *motion = g_wmap_transition_mesh_motion;
    if (motion == nullptr) {
        return;
    }
    const auto direction = static_cast<uint32_t>(g_wmap_mesh_transition_direction);
    for (size_t i = 0; i < kWmapMeshPoints; ++i) {
        WmapMeshPosition &p = g_wmap_transition_mesh_positions[i];
        p.x = static_cast<int32_t>(static_cast<uint32_t>(p.x) + direction * static_cast<uint32_t>(motion[i].dx));
        p.y = static_cast<int32_t>(static_cast<uint32_t>(p.y) + direction * static_cast<uint32_t>(motion[i].dy));
    }
}

void place_corners(WmapTriangle *copy) {
    for (size_t t = 0; t < kWmapMeshTriangles; ++t) {
        for (size_t k = 0; k < 3; ++k) {
            const WmapMeshPosition &p = g_wmap_transition_mesh_positions[3 * t + k];
            const Corner c = corner(copy[t], k);
            *c.x = static_cast<uint16_t>(static_cast<uint32_t>(p.x) >> 16);
            *c.y = static_cast<uint16_t>(static_cast<uint32_t>(p.y) >> 16);
        }
    }
}

}  // namespace

void wmap_init_transition_mesh() {
    g_wmap_transition_mesh_motion = g_wmap_transition_mesh_motion_0;
    for (size_t t = 0; t < kWmapMeshTriangles; ++t) {
        WmapTriangle &triangle = g_wmap_transition_mesh_triangles_0[t];
        triangle.len = kTriangleWords;
        triangle.code = kGouraudTriangle | kSemiTransparent;
        for (size_t k = 0; k < 3; ++k) {
            const WmapMeshPoint rest = g_wmap_transition_mesh_vertices[3 * t + k];
            const Corner c = corner(triangle, k);
            *c.x = static_cast<uint16_t>(rest.x);
            *c.y = static_cast<uint16_t>(rest.y);
        }
        g_wmap_transition_mesh_triangles_1[t] = triangle;
    }
    for (size_t i = 0; i < kWmapMeshPoints; ++i) {
        const WmapMeshPoint rest = g_wmap_transition_mesh_vertices[i];
        g_wmap_transition_mesh_positions[i] = {rest.x * 65536, rest.y * 65536};
    }
}

void wmap_start_mesh_transition(int32_t selection) {
    if (selection == g_wmap_mesh_transition_selection) {
        return;
    }
    if (g_wmap_mesh_transition_direction != 0) {
        // Still moving: the new transition takes the points from where they stand.
        wmap_report_error();
    }
    g_wmap_mesh_transition_direction = selection != 0 ? 1 : -1;
    g_wmap_mesh_transition_frames = kTransitionFrames;
    g_wmap_mesh_previous_selection = g_wmap_mesh_transition_selection;
    g_wmap_mesh_transition_selection = selection;
}

void wmap_select_mesh_motion(int32_t use_second) {
    g_wmap_transition_mesh_motion = use_second != 0 ? g_wmap_transition_mesh_motion_1 : g_wmap_transition_mesh_motion_0;
}

void wmap_draw_transition_mesh() {
    if (g_wmap_transition_mesh_hidden == 1) {
        return;
    }
    WmapTriangle *copy = (g_wmap_frame_count & 1) != 0 ? g_wmap_transition_mesh_triangles_0
                                                       : g_wmap_transition_mesh_triangles_1;
    if (g_wmap_mesh_transition_direction != 0) {
        // The last frame only writes the corners: 16 frames move the points 15 times.
        if (g_wmap_mesh_transition_frames >= 2) {
            move_points();
        }
        place_corners(copy);
        if (--g_wmap_mesh_transition_frames <= 0) {
            g_wmap_mesh_transition_direction = 0;
        }
    }
    OT_TYPE *entry = &g_wmap_current_frame->ordering_table[kMeshDepth];
    for (size_t t = 0; t < kWmapMeshTriangles; ++t) {
        AddPrim(entry, &copy[t]);
    }
    // Linked last, at the head: the page's blending is set before the triangles draw.
    wmap_queue_texture_page(kSubtractPage, kMeshDepth);
}
