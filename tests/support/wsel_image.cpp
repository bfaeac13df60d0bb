/*
 * Describes the home-placement screen's tables as plain structs and writes them into an overlay
 * image at the addresses the unit gives for its rows. A test takes the defaults, changes the
 * fields it cares about and then asks for the image, since later changes do not reach an image
 * already built. Row names are looked up in the unit's own table, so the fixture follows the
 * unit's layout instead of repeating it.
 */
#include "tests/support/wsel_image.h"

#include <stdexcept>

#include "generated/units/wsel_globals.h"

namespace kesh::test {

// The position in this list ties a row to its sprite, so the order must match the sprites array:
// entry 4 is the hero's default picture.
const char *const kWselPictureRows[WselImage::kSprites] = {
    "g_wsel_land_map_tim", "g_wsel_world_map_tim",      "g_wsel_cursor_tim",          "g_wsel_world_overlay_tim",
    "g_wsel_hero_tim_default", "g_wsel_hero_tim_alternate", "g_wsel_hero_shadow_tim", "g_wsel_prompt_tim",
};

WselImage WselImage::defaults() {
    WselImage w;
    for (size_t i = 0; i < kSprites; ++i) {
        const uint16_t x = static_cast<uint16_t>(512 + 64 * i);
        WselSpriteRow &s = w.sprites[i];
        s.tpage_mode = 0;
        s.tpage_x = static_cast<int16_t>(x);
        s.tpage_y = 256;
        s.clut_x = static_cast<int16_t>(16 * i);
        s.clut_y = 500;
        s.width = 32;
        s.height = 16;
        // A seed of its own for each picture, 0x100 to 0x800, lets a test tell them apart.
        w.pictures[i] = indexed_tim(4, 8, 16, 16, static_cast<uint16_t>(0x100 * (i + 1)));
    }
    // The hero's picture in 15-bit colour, which has no colour table.
    w.sprites[4].tpage_mode = 2;
    w.pictures[4] = TimImage{2, std::nullopt, tim_block(0, 0, 8, 8, 0x7000)};
    w.occupied[201] = 1;
    for (size_t c = 0; c < kCells; ++c) {
        for (size_t f = 0; f < kEdgeFlags; ++f) {
            // Neighbouring flags differ within a cell, and the same flag differs between
            // neighbouring cells: flag 0 is clear for cell 0 and set for cell 1.
            w.edges[kEdgeFlags * c + f] = static_cast<uint8_t>((c + f) % 2);
        }
    }
    w.poses_default[0] = {1, 2, 4, 4, 2, 3};
    w.poses_alternate[0] = {5, 6, 4, 4, 1, 1};
    return w;
}

UnitImage WselImage::image() const {
    const KeshUnit &unit = kesh_unit_wsel;
    UnitImage image(unit.vram, unit.image_size);
    image.u32(unit.vram, kIdWord);
    uint32_t at = wsel_row_address("g_wsel_sprites");
    for (const WselSpriteRow &s : sprites) {
        image.u8(at, s.tpage_mode).u8(at + 1, s.blend_mode).u8(at + 2, s.semi_trans).u8(at + 3, s.brightness);
        const int16_t halves[] = {s.tpage_x, s.tpage_y, s.clut_x, s.clut_y, s.u, s.v, s.width, s.height, s.x, s.y};
        for (size_t k = 0; k < std::size(halves); ++k) {
            image.u16(at + 4 + 2 * static_cast<uint32_t>(k), static_cast<uint16_t>(halves[k]));
        }
        // Four single bytes and ten 16-bit values make the 24 bytes of a row.
        at += 24;
    }
    for (size_t i = 0; i < kSprites; ++i) {
        const Bytes tim = tim_bytes(pictures[i]);
        // A picture larger than its row would run into whatever follows it, so it is refused; a
        // smaller one leaves the rest of the row as it was.
        if (tim.size() > unit_row(unit, kWselPictureRows[i]).size) {
            throw std::length_error("a home-placement picture does not fit its row");
        }
        image.bytes(wsel_row_address(kWselPictureRows[i]), tim.data(), tim.size());
    }
    auto poses = [&](const char *row, const std::array<WselPoseRow, 12> &table) {
        uint32_t p = wsel_row_address(row);
        for (const WselPoseRow &r : table) {
            const uint8_t b[6] = {r.u, r.v, r.width, r.height, r.x_offset, r.y_offset};
            image.bytes(p, b, sizeof b);
            p += 6;
        }
    };
    poses("g_wsel_hero_poses_default", poses_default);
    poses("g_wsel_hero_poses_alternate", poses_alternate);
    image.bytes(wsel_row_address("g_wsel_cell_occupied"), occupied.data(), occupied.size());
    image.bytes(wsel_row_address("g_wsel_cell_edges"), edges.data(), edges.size());
    return image;
}

uint32_t wsel_row_address(const char *name) { return unit_row(kesh_unit_wsel, name).address; }

}  // namespace kesh::test
