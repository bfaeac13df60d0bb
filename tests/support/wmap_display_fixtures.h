#pragma once
// World-map display fixtures: the land image pack a visit streams, the lands' animations, and the tables of
// the land display, the spirits, the information labels, the mini-game, the map labels and the status
// panel, written into the world-map globals as the overlay image sets them.

#include "tests/support/bytes.h"

#include <cstdint>
#include <vector>

namespace kesh::test {

// One land's entry of the land image pack.
struct WmapLandImage {
    int32_t resource;
    uint16_t pixel;   // every 16-bit word of its image
    Bytes animation;  // its animation block; empty: wmap_land_animation(resource)
};

// The land image pack: a table of 37 32-bit offsets by resource id (0 for a land without an image), then
// each land's image (0x2004 bytes) with its animation block right after it.
Bytes wmap_land_image_pack(const std::vector<WmapLandImage> &lands);
// The pack of every land below kWmapFixtureImageLands, land n's image filled with 0x1000 + n.
inline constexpr int32_t kWmapFixtureImageLands = 24;
Bytes wmap_land_image_pack();

// A land's animation block: sequence 0 shows frame 0 for 4 frames and frame 1 for 4, over and over; each
// frame is one 16 x 16 part 8 left of and 16 above the land's point, at u 4 x land and v 16 x frame, with
// CLUT number land % 8 and blending mode 1. `part_count` overrides the frames' count byte when not negative.
Bytes wmap_land_animation(int32_t land, int part_count = -1);

// The land display's tables:
// - every land below kWmapFixtureImageLands has image index = its id, the others -1;
// - cache slot s uploads to (512 + 16 s, 256 + 128 (s % 2)), 16 x 128, in the page at (512 + 64 (s / 4),
//   256), its CLUT list 0x7800 + 8 s + k;
// - scale steps by transition 0, 0, 0, +3, -3 and cell effect steps by state 0, 0, 0, +4, -4; every quad
//   scale of row 0 is 256;
// - land n's picture number is n; the 16 highlight quads are 16 x 16 at z 0, colours (200, 100, 50);
// - the spirit sprite of a level going from a to b is number a;
// - spirit i's icon template at (10 + 32 i, 180), 24 x 24; level sprite n at u 16 n, v 200 (16 x 8) and
//   accent n at u 16 n, v 216 (16 x 16); level positions of cell k (20 + 40 (k % 6), 10 + 30 (k / 6)) and
//   whole-map cell positions (50 + 36 (k % 6), 20 + 32 (k / 6));
// - spirit i's sequence is two pairs from byte 4 i: picture 2 i for 3 frames, picture 2 i + 1 for 5;
// - glyph g at u 64 + 8 (g % 8), v 8 (g / 8), 8 x 8, palette g % 4; information group g has two
//   placements, glyph g at (20 + 20 g, 100) and the next value at (30 + 20 g, 110);
// - the mini-game's sprites are 16 x 16 at distinct places (the score digit at (240, 10), u 0), and round
//   r's spawn pattern marks window cell k when (k + r) % 3 is 0.
void wmap_install_display_tables();

// The labels' and the status panel's tables: the land label template at (0, 0) and the artifact label
// template at (100, 150), both 112 x 16; land n's label 40 + n wide; window cell c's label position
// (100 + 40 (c % 3), 60 + 30 (c / 3)) with width scale 1; auxiliary label mode m shows glyphs 2 m and
// 2 m + 1 (glyph k of 4 at u 32 k, v 40, 24 x 12; label glyph k at (10 + 30 k, 200)); the panel at
// (240, 180), the day icon at (250, 190) and the day name at (250, 220); 36 shade triangles.
void wmap_install_label_tables();

}  // namespace kesh::test
