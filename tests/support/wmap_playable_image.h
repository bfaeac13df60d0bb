#pragma once
// The world-map data a whole visit plays from: each land effect's files as the disc holds them, and WMAP.BIN
// with every table of the map and of its land effects (the ring, the preview, the land grid and display,
// the effects' loaders and step tables, the land focus), as an edition's complete image would hold them.

#include "game/src/overlays/wmap/effects/wmap_effect_resources.h"
#include "tests/support/bytes.h"
#include "tests/support/unit_image.h"

#include <cstdint>
#include <map>

namespace kesh::test {

// Every sprite sequence an effect asks for plays one held frame of one part.
Bytes wmap_effect_sprite_bank();
// Model 0 of the fixture's model files: a flat square seen from both sides, 500 deep.
Bytes wmap_effect_model_file();

// The files of one effect's set as a visit reads them from the disc, each as large as its room: the
// textures a small image, the banks the sprite bank above and the load-buffer files the model file, so that
// the effect draws from what the disc gave it.
std::map<int32_t, Bytes> wmap_effect_playable_files(const WmapEffectResourceSet &set);
// The land focus's step table as the overlay image binds it.
void wmap_bind_land_focus_in_place();

// WMAP.BIN with the overlay's id word: the fixtures' ring and preview tables (wmap_carousel_fixtures.h),
// land tables (wmap_lands.h, every land's spirits 3), display tables (wmap_display_fixtures.h), route
// headings, the close view's cursor over the 3 x 3 window, and land-count tiers all 0; the effects' loaders and step tables as the effect generator binds
// them, the land focus's and the map events' step tables (wmap_event_fixtures.h): every row of the unit
// written through its own encoder. The code words only come out at functions' addresses
// in a program whose unit bindings place every world-map function (the test-only address map of
// tests/units/wmap_layout.py). The world-map unit of this process is left loaded from an empty image, its
// globals holding those tables.
UnitImage wmap_playable_image();

}  // namespace kesh::test
