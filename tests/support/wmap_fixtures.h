#pragma once
// World-map fixtures: the disc files a visit reads, sprite animation banks, and the world-map overlay
// image WMAP.BIN, zero but for what a test writes through the unit's own addresses.

#include "tests/support/bytes.h"
#include "tests/support/unit_image.h"

#include <array>
#include <cstdint>
#include <map>
#include <string_view>
#include <vector>

namespace kesh::test {

// The disc files of a visit by file index: a small 4-bit image with a palette for every picture the entry
// uploads (the loading and stage images of land-count tier `tier`, the layout image of `layout_id`, the
// mini-game's image), the sound banks and the music, the land image pack and the resident land's animation
// (wmap_display_fixtures.h), the party's sprites and animations, the map events' visitors, walkers and
// vehicle (each an animation of wmap_event_animation() with its image in the next file; the vehicle's two
// halves of the turn and the flight's two textures), and an empty layout of `layout_id` whose start cell is
// (0, 0). Each image's words count up from its file index.
std::map<int32_t, Bytes> wmap_visit_disc(int32_t layout_id = 0, int32_t tier = 0);

// The animation of every visitor, walker and the vehicle: sequences 0 to 4 each show frames 0 to 23 for one
// call each, over and over; every frame is one 16 x 16 part centred on the sprite's point.
Bytes wmap_event_animation();

// The vehicle's heading for each heading index 0 to 8 (the tenth entry is unused), as the overlay image
// holds them: up-left 2560, up 3072, up-right 3584, left 2048, none 1024, right 0, down-left 1536, down 1024,
// down-right 512.
inline constexpr std::array<int16_t, 10> kWmapFixtureRouteHeadings = {2560, 3072, 3584, 2048, 1024,
                                                                      0,    1536, 1024, 512,  0};
// The heading table's 20 bytes as the image holds them, and the same written straight into its global.
Bytes wmap_route_heading_bytes(const std::array<int16_t, 10> &headings = kWmapFixtureRouteHeadings);
void wmap_install_route_headings(const std::array<int16_t, 10> &headings = kWmapFixtureRouteHeadings);

// One entry of an animation script: the frame shown and for how many calls (255 holds it for good); a
// frame of 255 ends the script and loops back to its first entry.
struct WmapScriptEntry {
    uint8_t frame;
    uint8_t duration;
};

// An animation bank: 16-bit offsets of the scripts of animations 0..31 (an animation without a script of
// its own points at the first), then of `frames` frames of `frame_bytes` bytes, the scripts (4 bytes an
// entry) and the frames, whose bytes are their frame number.
Bytes wmap_animation_bank(const std::vector<std::vector<WmapScriptEntry>> &scripts, int frames, int frame_bytes = 4);

// WMAP.BIN: the world-map overlay image, all zero until written.
class WmapImage {
public:
    WmapImage();
    // The bytes written into the named global from its start; throws when they do not fit it.
    WmapImage &global(std::string_view name, const Bytes &data, uint32_t offset = 0);
    // The named global's native value, written into the image through the unit's own encoder.
    WmapImage &encode(std::string_view name);
    UnitImage &image() { return image_; }
    // Loads the image as the world-map unit, as the game does before a visit; the image stays the unit's
    // window while this object lives.
    void load();

private:
    UnitImage image_;
};

}  // namespace kesh::test
