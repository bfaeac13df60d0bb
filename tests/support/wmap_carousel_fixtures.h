#pragma once
// Carousel and placement-preview fixtures: the overlay image's tables of the artifact ring, the artifacts'
// pictures, the preview's paths and transfer frames and the cosine wave, written straight into the
// world-map globals that hold them. Every value is made from its index, so a test reads back where a
// drawn or stored value came from.

#include <cstdint>

namespace kesh::test {

// The ring's y angle at carousel frame f.
constexpr int16_t wmap_carousel_angle(int32_t frame) { return static_cast<int16_t>(1000 + frame); }

// Ring face 0 faces the camera, face 1 turns its back to it; the other faces are single points and draw
// nothing. Face f's CLUT is 0x100 + f. Ring point s is (s x 16 - 88, 0, 0) and every artifact image is
// 16 x 16 with its sprite 8 left of and 8 above its point; see wmap_artifact_image_u.
void wmap_install_carousel_tables();
// Artifact land L's picture starts at u = L, v = 2L.
constexpr int32_t wmap_artifact_image_u(int32_t land) { return land; }
constexpr int32_t wmap_artifact_image_v(int32_t land) { return 2 * land; }
inline constexpr int32_t kWmapArtifactImageShadowY = 20;

// The preview's paths: window cell c's path holds 3 points, point k at (100 + 10c + k, 50 + k). The map
// positions of the window cells are (20 + c, 30 + c) and the empty marker of cell c stands at (60 + c, 70 + c).
inline constexpr int32_t kWmapPreviewPathLength = 3;
constexpr int32_t wmap_path_point_x(int32_t cell, int32_t k) { return 100 + 10 * cell + k; }
constexpr int32_t wmap_path_point_y(int32_t k) { return 50 + k; }
// Each artifact picks up in 2 frames and returns in 2 frames. Pick-up frame k of land L stands at
// (200 + L, 10 + k) with shape 1, texture k + 1 and foreground k, and frame 0 plays sound 30; return
// frame k stands at (300 + L, 20 + k) with shape 2, texture 0, foreground 0, and its last frame plays 31.
inline constexpr int32_t kWmapTransferFrames = 2;
inline constexpr int32_t kWmapPickupSound = 30;
inline constexpr int32_t kWmapReturnSound = 31;
// The cosine wave: entry i is round(127 cos(2 pi i / 256)).
// The preview quad: shape s's corners at (-8, -8), (8, -8), (-8, 8), (8, 8) times s + 1; texture t at
// u 16t, v 4t, 16 x 16; the template's CLUT 0x4321 and page 0x1234.
void wmap_install_preview_tables();

}  // namespace kesh::test
