#pragma once
// World-map drawing fixtures: model files, sprite animation banks whose frames are made of parts, and the
// sprite texture table and quad-scale rows the sprite renderer reads from the overlay image.

#include "game/src/overlays/wmap/wmap_main.h"
#include "psrt/gpu_types.h"
#include "tests/support/bytes.h"
#include "tests/support/wmap_fixtures.h"

#include <array>
#include <cstdint>
#include <vector>

namespace kesh::test {

struct WmapModelFace {
    uint8_t code;
    uint8_t semi_transparent = 0;
    std::array<uint16_t, 4> vertices = {0, 1, 2, 3};
    std::array<uint16_t, 4> uv = {};                   // u low, v high
    std::array<std::array<uint8_t, 4>, 4> colors = {};  // r, g, b and the fourth byte
};

struct WmapModelMesh {
    std::vector<std::array<int16_t, 3>> vertices;
    std::vector<WmapModelFace> faces;
};

// A model file: the directory (count and one offset a model), then each model's counts, vertices, faces
// and attribute records.
Bytes wmap_model_file(const std::vector<WmapModelMesh> &models);

// One 12-byte part of a sprite frame.
struct WmapSpritePart {
    uint8_t x = 0, y = 0, u = 0, v = 0, width = 16, height = 16, flags = 0;
    int8_t texture = 0, angle = 0;
    uint8_t blend = 0, x_high = 0, y_high = 0;
};

// A sprite animation bank: the 16-bit offsets of sequences 0..31 (a sequence without steps of its own
// points at the first) and of each frame record, then the sequences (4 bytes a step) and the frame records
// (part count, then the parts). `part_count` overrides a frame's count byte when not negative.
Bytes wmap_sprite_bank(const std::vector<std::vector<WmapScriptEntry>> &sequences,
                       const std::vector<std::vector<WmapSpritePart>> &frames, int part_count = -1);

// Frame 0 made the one being built, its ordering table empty and its packet budget unspent, and the
// geometry unit looking along z from `distance` in front of the origin (screen centre 160, 120; projection
// distance 256).
void wmap_begin_camera_frame(int32_t distance);

// One primitive linked into a frame's ordering table, in drawing order (entry 178 first, each entry's
// last-linked first).
struct WmapLinkedPrim {
    int entry;
    const P_TAG *prim;
};
std::vector<WmapLinkedPrim> wmap_linked_prims(const WmapFrame &frame);

// Fills the sprite texture table: word k of the table (counted from its start) holds 0x1000 + k.
void wmap_fill_sprite_textures();
// The three effect pools cleared and every animation slot playing the first animation bank, as a test of an
// effect's own routine starts them.
void wmap_clear_effect_pools();
// Gives every quad-scale multiplier of row `row` the value `scale` (256 is 1.0).
void wmap_fill_quad_scales(int row, int16_t scale);

}  // namespace kesh::test
