// The map's images: a TIM image in the load buffer goes to video memory block by block.
#include "game/src/overlays/wmap/map/wmap_resource_support.h"

#include "game/src/overlays/wmap/wmap_main.h"
#include "psrt/gpu_types.h"
#include "src/core/diag.h"
#include "src/gpu/graphics_boundary.h"

#include <cstring>

namespace {

constexpr uint32_t kTimHasPalette = 0x8;  // of the flags word
constexpr size_t kTimPrefixBytes = 8;     // id and flags
constexpr size_t kTimBlockHeaderBytes = 12;  // bnum, x, y, w, h
constexpr int32_t kVramWidth = 1024;
constexpr int32_t kVramHeight = 512;
constexpr uint16_t kNoPixelBlock = 0xFFFF;

uint32_t read_u32(const uint8_t *p) {
    uint32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

uint16_t read_u16(const uint8_t *p) {
    uint16_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

struct TimBlock {
    uint32_t bnum;  // the block's bytes, its header included
    RECT area;
    const uint8_t *pixels;
};

// The block at `offset`, when its length and rectangle fit the bytes read and video memory.
bool read_block(const uint8_t *image, size_t bytes, size_t offset, TimBlock *block) {
    if (offset > bytes || bytes - offset < kTimBlockHeaderBytes) {
        return false;
    }
    const uint8_t *p = image + offset;
    block->bnum = read_u32(p);
    block->area = {static_cast<int16_t>(read_u16(p + 4)), static_cast<int16_t>(read_u16(p + 6)),
                   static_cast<int16_t>(read_u16(p + 8)), static_cast<int16_t>(read_u16(p + 10))};
    block->pixels = p + kTimBlockHeaderBytes;
    const size_t pixel_bytes = size_t{read_u16(p + 8)} * read_u16(p + 10) * 2;
    return block->bnum >= kTimBlockHeaderBytes && block->bnum <= bytes - offset &&
           pixel_bytes <= block->bnum - kTimBlockHeaderBytes;
}

bool inside_vram(const RECT &area) {
    return area.x >= 0 && area.y >= 0 && area.w > 0 && area.h > 0 && area.x + area.w <= kVramWidth &&
           area.y + area.h <= kVramHeight;
}

void skip(const char *what) { kesh_native_diag("WMAP image upload skipped: %s.\n", what); }

}  // namespace

void wmap_upload_image(const uint8_t *image, size_t bytes) {
    if (bytes < kTimPrefixBytes) {
        skip("the image is shorter than its header");
        return;
    }
    size_t pixel_offset = kTimPrefixBytes;
    if ((read_u32(image + 4) & kTimHasPalette) != 0) {
        TimBlock palette;
        if (!read_block(image, bytes, kTimPrefixBytes, &palette)) {
            skip("the palette block does not fit the bytes read");
            return;
        }
        if (!inside_vram(palette.area)) {
            skip("the palette lies outside video memory");
            return;
        }
        kesh_graphics_upload(&palette.area, palette.pixels);
        pixel_offset += palette.bnum;
    }
    if (bytes - pixel_offset >= kTimBlockHeaderBytes && read_u16(image + pixel_offset + 4) == kNoPixelBlock) {
        return;
    }
    TimBlock pixels;
    if (!read_block(image, bytes, pixel_offset, &pixels)) {
        skip("the pixel block does not fit the bytes read");
        return;
    }
    if (!inside_vram(pixels.area)) {
        skip("the pixels lie outside video memory");
        return;
    }
    kesh_graphics_upload(&pixels.area, pixels.pixels);
    kesh_graphics_wait(0);
    g_wmap_artifact_shadows_enabled = 1;
}
