/*
 * Reads the headers of a TIM from a byte span and copies rectangles of 16-bit words to video
 * memory. read_tim checks that each block fits before reading its fields, and the spans it returns
 * point into the caller's bytes, which must outlive the Tim. Whether the stored sizes lie in those
 * spans is left to holds_clut and holds_pixels.
 */
#include "game/src/overlays/field/actors/resource_images.h"

#include "src/gpu/graphics_boundary.h"
#include "src/core/little_endian.h"

namespace kesh::field_resources {

namespace {

constexpr size_t kTimHeaderBytes = 8;
constexpr size_t kBlockHeaderBytes = 12;
constexpr size_t kBlockWidthAt = 8;
constexpr size_t kBlockHeightAt = 10;
constexpr int32_t kVideoMemoryWidth = 1024;
constexpr int32_t kVideoMemoryHeight = 512;

}  // namespace

std::optional<Tim> read_tim(std::span<const uint8_t> bytes, TimClut clut) {
    if (!le::fits(bytes, 0, kTimHeaderBytes)) {
        return std::nullopt;
    }
    Tim tim;
    tim.flags = le::read_u32(bytes.data() + 4);
    size_t image_at = kTimHeaderBytes;
    if (clut == TimClut::kAlways || tim.has_clut()) {
        const std::optional<uint32_t> length = le::read_u32(bytes, kTimHeaderBytes);
        // The length counts its own header: a CLUT of 16 colours has 12 + 32 = 44, so the image
        // block starts at 8 + 44 = 52 and its pixels at 64.
        if (!length || *length < kBlockHeaderBytes || !le::fits(bytes, kTimHeaderBytes, *length)) {
            return std::nullopt;
        }
        tim.clut_width = le::read_u16(bytes.data() + kTimHeaderBytes + kBlockWidthAt);
        tim.clut_height = le::read_u16(bytes.data() + kTimHeaderBytes + kBlockHeightAt);
        tim.colours = bytes.subspan(kTimHeaderBytes + kBlockHeaderBytes, *length - kBlockHeaderBytes);
        image_at += *length;
    }
    if (!le::fits(bytes, image_at, kBlockHeaderBytes)) {
        return std::nullopt;
    }
    tim.width = le::read_u16(bytes.data() + image_at + kBlockWidthAt);
    tim.height = le::read_u16(bytes.data() + image_at + kBlockHeightAt);
    tim.pixel_offset = image_at + kBlockHeaderBytes;
    tim.pixels = bytes.subspan(tim.pixel_offset);
    return tim;
}

bool VramArea::inside_video_memory() const {
    // Subtracting from the limit keeps a huge width from overflowing a sum. At x = 1000 a width of
    // 24 passes and 25 fails.
    return x >= 0 && y >= 0 && width >= 0 && height >= 0 && width <= kVideoMemoryWidth - x &&
           height <= kVideoMemoryHeight - y;
}

void upload_texels(const VramArea &area, const void *words) {
    if (area.words() == 0) {
        return;
    }
    const RECT rect{static_cast<int16_t>(area.x), static_cast<int16_t>(area.y), static_cast<int16_t>(area.width),
                    static_cast<int16_t>(area.height)};
    kesh_graphics_upload(&rect, words);
}

}  // namespace kesh::field_resources
