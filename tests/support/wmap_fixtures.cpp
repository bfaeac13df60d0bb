/*
 * Builds the data a world-map visit reads: a disc keyed by file index, animation banks, the route
 * headings and the overlay image. Most plain files take their contents from their own index, so a
 * test can tell from the bytes which file arrived. WmapImage finds globals by name in the unit's
 * table and writes at their addresses into an image it owns. Writes meant to reach the unit's
 * globals come before load(), which decodes the image into them.
 */
#include "tests/support/wmap_fixtures.h"

#include "game/src/overlays/wmap/map/wmap_map_display.h"
#include "game/src/overlays/wmap/wmap_resources.h"
#include "generated/units/wmap_globals.h"
#include "src/core/unit.h"
#include "tests/support/tim.h"
#include "tests/support/wmap_display_fixtures.h"
#include "tests/support/wmap_lands.h"
#include "tests/support/wmap_render_fixtures.h"

#include <cstring>
#include <stdexcept>
#include <string>

extern int16_t g_wmap_route_headings[10];

namespace kesh::test {

namespace {

// The cast keeps the low 16 bits, so indexes that differ by 65536 would give the same picture.
Bytes picture(int32_t resource) { return tim_bytes(indexed_tim(4, 8, 4, 16, static_cast<uint16_t>(resource))); }

// Bytes wrap at 256: resource 300 starts with 44, 45, 46. Two files of this kind start alike only
// when their indexes differ by a multiple of 256.
Bytes numbered(int32_t resource, size_t size) {
    Bytes b(size);
    for (size_t i = 0; i < size; ++i) {
        b[i] = static_cast<uint8_t>(resource + i);
    }
    return b;
}

}  // namespace

// Holds the files of one tier and one layout. A visit that moves to another needs those files
// added to the map or supplied on request.
std::map<int32_t, Bytes> wmap_visit_disc(int32_t layout_id, int32_t tier) {
    std::map<int32_t, Bytes> disc;
    for (int32_t r : {WMAP_LOADING_IMAGE_RESOURCE + tier, WMAP_LAYOUT_IMAGE_RESOURCE + layout_id,
                      WMAP_INTERFACE_IMAGE_RESOURCE, WMAP_RESIDENT_LAND_IMAGE_RESOURCE,
                      WMAP_MAP_OVERLAY_IMAGE_RESOURCE, WMAP_STAGE_IMAGE_RESOURCE + tier, WMAP_HERO_0_IMAGE_RESOURCE,
                      WMAP_HERO_IMAGE_RESOURCE, WMAP_GAME_IMAGE_RESOURCE}) {
        disc[r] = picture(r);
    }
    for (int32_t r : {WMAP_SOUND_BANK_RESOURCE, WMAP_EVENT_11_SOUND_BANK_RESOURCE, WMAP_SHARED_SOUND_BANK_RESOURCE,
                      WMAP_MUSIC_RESOURCE}) {
        disc[r] = numbered(r, 64);
    }
    disc[WMAP_LAND_IMAGE_PACK_RESOURCE] = wmap_land_image_pack();
    disc[WMAP_RESIDENT_LAND_ANIMATION_RESOURCE] = wmap_land_animation(kWmapResidentLand);
    disc[WMAP_TRAVEL_ANIMATION_RESOURCE] = numbered(WMAP_TRAVEL_ANIMATION_RESOURCE, 4096);
    disc[WMAP_LAYOUT_RESOURCE + layout_id] = wmap_layout_bytes(WmapLayoutFile{});
    for (int32_t r : {WMAP_EVENT_25_VISITOR_RESOURCE, WMAP_EVENT_17_VISITOR_RESOURCE, WMAP_EVENT_18_VISITOR_RESOURCE,
                      WMAP_EVENT_19_VISITOR_RESOURCE, WMAP_EVENT_20_VISITOR_RESOURCE, WMAP_EVENT_15_WALKER_RESOURCE,
                      WMAP_EVENT_16_WALKER_RESOURCE, WMAP_EVENT_21_WALKER_RESOURCE}) {
        disc[r] = wmap_event_animation();
        disc[r + 1] = picture(r + 1);
    }
    disc[WMAP_VEHICLE_ANIMATION_RESOURCE] = disc[WMAP_VEHICLE_TURNED_ANIMATION_RESOURCE] = wmap_event_animation();
    disc[WMAP_VEHICLE_TEXTURE_0_RESOURCE] = picture(WMAP_VEHICLE_TEXTURE_0_RESOURCE);
    disc[WMAP_VEHICLE_TEXTURE_1_RESOURCE] = picture(WMAP_VEHICLE_TEXTURE_1_RESOURCE);
    return disc;
}

Bytes wmap_event_animation() {
    constexpr int kSequences = 5;
    constexpr int kFrames = 24;
    std::vector<WmapScriptEntry> cycle;
    // Twenty-four entries of one call each, then the end mark: the first call shows frame 0, the
    // 24th frame 23, and the 25th frame 0 again.
    for (int f = 0; f < kFrames; ++f) {
        cycle.push_back({static_cast<uint8_t>(f), 1});
    }
    cycle.push_back({255, 0});
    WmapSpritePart part;
    // The offset is a signed value kept in a byte, so -8 is stored as 248. It shifts the part by
    // half its 16 pixels.
    part.x = static_cast<uint8_t>(-8);
    part.y = static_cast<uint8_t>(-8);
    return wmap_sprite_bank(std::vector<std::vector<WmapScriptEntry>>(kSequences, cycle),
                            std::vector<std::vector<WmapSpritePart>>(kFrames, {part}));
}

Bytes wmap_route_heading_bytes(const std::array<int16_t, 10> &headings) {
    ByteWriter w;
    for (int16_t h : headings) {
        w.u16le(static_cast<uint16_t>(h));
    }
    return w.take();
}

// Ten headings give the 20 bytes the table takes. The bytes are little-endian and copied
// unconverted, so the values come out right on a little-endian host.
void wmap_install_route_headings(const std::array<int16_t, 10> &headings) {
    const Bytes bytes = wmap_route_heading_bytes(headings);
    std::memcpy(g_wmap_route_headings, bytes.data(), sizeof g_wmap_route_headings);
}

// Adds up the script sizes to get the offsets, then writes everything in that same order. Offsets
// count from the start of the bank and are 16 bits wide, so the bank must stay below 64 KiB.
// Scripts of 3 and 1 entries with two 4-byte frames give a header of 2 * 34 = 68 bytes, scripts at
// 68 and 80, frames at 84 and 88, and 92 bytes in all.
Bytes wmap_animation_bank(const std::vector<std::vector<WmapScriptEntry>> &scripts, int frames, int frame_bytes) {
    constexpr int kScripts = 32;
    const size_t header = 2 * size_t(kScripts + frames);
    std::vector<uint16_t> script_offsets;
    size_t at = header;
    for (const auto &script : scripts) {
        script_offsets.push_back(static_cast<uint16_t>(at));
        at += 4 * script.size();
    }
    ByteWriter w;
    for (int a = 0; a < kScripts; ++a) {
        // With no scripts at all, every animation gets offset 0. Scripts past the 32nd are still
        // written, but no offset leads to them.
        w.u16le(static_cast<size_t>(a) < script_offsets.size() ? script_offsets[a]
                                                                : (script_offsets.empty() ? 0 : script_offsets[0]));
    }
    for (int f = 0; f < frames; ++f) {
        w.u16le(static_cast<uint16_t>(at + size_t(f) * frame_bytes));
    }
    for (const auto &script : scripts) {
        for (const WmapScriptEntry &e : script) {
            w.u8(e.frame).u8(e.duration).u16le(0);
        }
    }
    for (int f = 0; f < frames; ++f) {
        w.fill(static_cast<size_t>(frame_bytes), static_cast<uint8_t>(f));
    }
    return w.take();
}

// The base is the unit's own load address, so the addresses in its table of globals can be used as
// they are.
WmapImage::WmapImage() : image_(kesh_unit_wmap.vram, kesh_unit_wmap.image_size) {}

WmapImage &WmapImage::global(std::string_view name, const Bytes &data, uint32_t offset) {
    const KeshUnitGlobal &row = unit_row(kesh_unit_wmap, name);
    // The offset is tested first because the subtraction is unsigned and would wrap to a huge
    // room. In a 20-byte global, offset 16 leaves room for 4 bytes and offset 20 for an empty
    // write only.
    if (offset > row.size || data.size() > row.size - offset) {
        throw std::length_error("wmap image: " + std::string(name) + " holds " + std::to_string(row.size) + " bytes");
    }
    image_.bytes(row.address + offset, data.data(), data.size());
    return *this;
}

// Takes the global's value at the time of the call, so the global is set first; changing it
// afterwards does not alter the image.
WmapImage &WmapImage::encode(std::string_view name) {
    const KeshUnitGlobal &row = unit_row(kesh_unit_wmap, name);
    if (row.encode == nullptr) {
        throw std::invalid_argument("wmap image: " + std::string(name) + " is run-time state, not in the image");
    }
    Bytes bytes(row.size);
    row.encode(bytes.data());
    image_.bytes(row.address, bytes.data(), bytes.size());
    return *this;
}

// Loading sets the unit's globals from the image, so values installed straight into them are lost
// unless they are installed after this call.
void WmapImage::load() { kesh_unit_load(&kesh_unit_wmap, image_.data(), image_.data()); }

}  // namespace kesh::test
