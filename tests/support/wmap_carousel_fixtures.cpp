/*
 * Fills the world map's global tables with values computed from their indices. The two installers
 * write separate tables and can run in either order; each overwrites its tables in place and
 * restores nothing afterwards.
 */
#include "tests/support/wmap_carousel_fixtures.h"

#include "game/src/overlays/wmap/map/wmap_land_preview.h"
#include "psrt/gpu.h"

#include <cmath>
#include <cstring>
#include <numbers>

namespace kesh::test {

void wmap_install_carousel_tables() {
    for (int32_t f = 0; f < kWmapCarouselFrames; ++f) {
        g_wmap_carousel_angles[f] = wmap_carousel_angle(f);
    }
    // Zeroed faces point three times at vertex 0, which stays at the origin, so they cover no
    // area. That is why the real triangles start at vertex 1.
    std::memset(g_wmap_carousel_vertices, 0, sizeof g_wmap_carousel_vertices);
    std::memset(g_wmap_carousel_faces, 0, sizeof g_wmap_carousel_faces);
    // Two triangles over the same three points, wound both ways (y grows down the screen).
    g_wmap_carousel_vertices[1] = {-20, -20, 0, 0};
    g_wmap_carousel_vertices[2] = {20, -20, 0, 0};
    g_wmap_carousel_vertices[3] = {-20, 20, 0, 0};
    // The cross product of the edges is 1600 for this order and -1600 for the next.
    g_wmap_carousel_faces[0] = {{1, 2, 3}};
    g_wmap_carousel_faces[1] = {{1, 3, 2}};
    for (int32_t f = 0; f < kWmapCarouselFaces; ++f) {
        WmapCarouselTexture &t = g_wmap_carousel_textures[f];
        t.clut = static_cast<uint16_t>(0x100 + f);
        for (int k = 0; k < 3; ++k) {
            // Corner 0 gets (1, 2) and corner 2 gets (21, 22) on every face; only the CLUT tells
            // faces apart.
            t.uv[k][0] = static_cast<uint16_t>(10 * k + 1);
            t.uv[k][1] = static_cast<uint16_t>(10 * k + 2);
        }
    }
    for (int32_t s = 0; s < kWmapCarouselSlots; ++s) {
        g_wmap_artifact_positions[s] = {static_cast<int16_t>(s * 16 - 88), 0};
    }
    for (int32_t land = 0; land < 64; ++land) {
        g_wmap_artifact_images[land] = {static_cast<int16_t>(wmap_artifact_image_u(land)),
                                        static_cast<int16_t>(wmap_artifact_image_v(land)),
                                        16,
                                        16,
                                        -8,
                                        -8,
                                        0,
                                        static_cast<int16_t>(kWmapArtifactImageShadowY),
                                        0,
                                        0,
                                        {0, 0}};
    }
}

void wmap_install_preview_tables() {
    for (int32_t c = 0; c < kWmapWindowCells; ++c) {
        g_wmap_preview_map_positions[c] = {static_cast<int16_t>(20 + c), static_cast<int16_t>(30 + c)};
        // Packed as x in the low half and y in the high half: cell 1 is 61 and 71, or 0x0047003D.
        g_wmap_empty_marker_positions[c] = static_cast<uint32_t>(60 + c) | static_cast<uint32_t>(70 + c) << 16;
        g_wmap_preview_travel_frame_bounds[c] = c * kWmapPreviewPathLength;
        for (int32_t k = 0; k < kWmapPreviewPathLength; ++k) {
            g_wmap_preview_travel_frames[c * kWmapPreviewPathLength + k] = {wmap_path_point_x(c, k),
                                                                            wmap_path_point_y(k)};
        }
    }
    // The extra bound closes the last cell: a cell's points run from its own bound up to the next,
    // 3 to 6 for cell 1.
    g_wmap_preview_travel_frame_bounds[kWmapWindowCells] = kWmapWindowCells * kWmapPreviewPathLength;
    // One step past the last land, for the same reason: land 63 runs from 126 to 128.
    for (int32_t land = 0; land <= 64; ++land) {
        g_wmap_artifact_transfer_frame_bounds[land] = land * kWmapTransferFrames;
        g_wmap_artifact_return_offsets[land] = land * kWmapTransferFrames;
    }
    for (int32_t land = 0; land < 64; ++land) {
        for (int32_t k = 0; k < kWmapTransferFrames; ++k) {
            // Both tables are indexed alike: land 5, frame 1 is entry 11.
            g_wmap_artifact_pickup_frames[land * kWmapTransferFrames + k] = {
                200 + land, 10 + k, 1, k + 1, k == 0 ? kWmapPickupSound : -1, k};
            g_wmap_artifact_return_frames[land * kWmapTransferFrames + k] = {
                300 + land, 20 + k, 2, 0, k == kWmapTransferFrames - 1 ? kWmapReturnSound : -1, 0};
        }
    }
    for (size_t i = 0; i < kWmapCosineWave; ++i) {
        // One full turn in 256 steps, scaled by 127 so that both ends fit a signed byte: entry 0
        // is 127, entry 64 is 0 and entry 128 is -127.
        g_wmap_cosine_wave[i] =
            static_cast<int8_t>(std::lround(127.0 * std::cos(2.0 * std::numbers::pi * double(i) / 256.0)));
    }
    for (size_t s = 0; s < kWmapPreviewShapes; ++s) {
        // Capped because shape 15 would need 128, which a signed byte cannot hold; from there on
        // the shapes stay at 120.
        const auto d = static_cast<int8_t>(8 * (s + 1) > 120 ? 120 : 8 * (s + 1));
        g_wmap_preview_quad_shapes[s] = {{{static_cast<int8_t>(-d), static_cast<int8_t>(-d)},
                                          {d, static_cast<int8_t>(-d)},
                                          {static_cast<int8_t>(-d), d},
                                          {d, d}}};
    }
    for (size_t t = 0; t < kWmapPreviewTextures; ++t) {
        g_wmap_preview_textures[t] = {static_cast<uint8_t>(16 * t), static_cast<uint8_t>(4 * t), 16, 16};
    }
    g_wmap_preview_quad_template = {};
    // Has to follow the clearing, which would otherwise erase the primitive's length and code.
    SetPolyFT4(&g_wmap_preview_quad_template);
    // On the PlayStation 0x80 is neutral shading, which leaves texture colours as they are.
    g_wmap_preview_quad_template.r0 = g_wmap_preview_quad_template.g0 = g_wmap_preview_quad_template.b0 = 0x80;
    g_wmap_preview_quad_template.clut = 0x4321;
    g_wmap_preview_quad_template.tpage = 0x1234;
}

}  // namespace kesh::test
