#pragma once
// Fixtures of the land effects' resources and the transition backdrop: a synthetic disc holding one set's
// files, each exactly as large as its room, and the backdrop's mesh as the overlay image holds it.

#include "game/src/overlays/wmap/effects/wmap_effect_resources.h"
#include "tests/support/bytes.h"

#include <array>
#include <cstdint>
#include <map>

namespace kesh::test {

// A file of `bytes` bytes whose 32-bit words are its file number, so that where it landed shows.
Bytes wmap_effect_file(int32_t resource, size_t bytes);
// The files of one set by file number: every read's file filling its room, and the palette a small image
// with a palette block.
std::map<int32_t, Bytes> wmap_effect_resource_files(const WmapEffectResourceSet &set);

// The backdrop's mesh: 528 points (x, y), three a triangle, on a grid over the screen, and two sets of
// per-point velocities (dx, dy, 16.16 pixels a frame) with fractions, distinct from point to point and
// from set to set.
struct WmapMeshFixture {
    std::array<std::array<int16_t, 2>, 528> points{};
    std::array<std::array<int32_t, 2>, 528> velocities_0{};
    std::array<std::array<int32_t, 2>, 528> velocities_1{};
};
WmapMeshFixture wmap_transition_mesh();

}  // namespace kesh::test
