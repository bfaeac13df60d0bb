#pragma once
// World-map fixtures: the disc files a visit reads, sprite animation banks, and the world-map overlay
// image WMAP.BIN, zero but for what a test writes through the unit's own addresses.

#include "tests/support/bytes.h"
#include "tests/support/unit_image.h"

#include <cstdint>
#include <map>
#include <string_view>
#include <vector>

namespace kesh::test {

// The disc files of a visit by file index: a small 4-bit image with a palette for every picture the entry
// uploads (the loading and stage images of land-count tier `tier`, the layout image of `layout_id`, the
// mini-game's image), the sound banks and the music, the land image pack and the resident land's animation
// (wmap_display_fixtures.h), the party's sprites and animations, and an empty layout of `layout_id` whose
// start cell is (0, 0). Each image's words count up from its file index.
std::map<int32_t, Bytes> wmap_visit_disc(int32_t layout_id = 0, int32_t tier = 0);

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
