/*
 * Parses TIM images in place inside the title's image table and sends their blocks to video
 * memory. read_table_image checks the prefix, then walks the optional colour table and the pixel
 * block with one running offset, and hands back offsets into the table, not copies.
 * upload_table_block takes such an offset with a rectangle chosen by the caller and checks only
 * the rectangle, so the offset must come from a block that passed the parser.
 */
#include "game/src/overlays/title/title_images.h"

#include "game/src/overlays/title/title.h"
#include "src/gpu/graphics_boundary.h"
#include "src/core/diag.h"
#include "src/core/little_endian.h"

namespace kesh::title {

namespace {

constexpr uint32_t kTimMagic = 0x10;
constexpr uint32_t kPrefixBytes = 8;       // magic and flag word
constexpr uint32_t kBlockHeaderBytes = 12;  // length word, x, y, width, height
constexpr int32_t kVramWidth = 1024;
constexpr int32_t kVramHeight = 512;

uint32_t table_u32(uint32_t at) { return kesh::le::read_u32(g_title_menu_tim_table + at); }
uint16_t table_u16(uint32_t at) { return kesh::le::read_u16(g_title_menu_tim_table + at); }

// The block at `at`, when its header, its length and its pixels all lie in the table; `at` moves past it.
std::optional<TimTableBlock> read_block(uint32_t &at, const char *what, const char *name, uint32_t image) {
    // `at` must not exceed the table size, or this unsigned difference would wrap. The prefix
    // check in read_table_image and the length check below keep it so.
    const uint32_t room = static_cast<uint32_t>(kTitleTimTableBytes) - at;
    if (room < kBlockHeaderBytes) {
        kesh_native_diag("%s (title image at %u) isn't uploaded: its %s block's header runs past the %zu-byte image "
                         "table.", what, image, name, kTitleTimTableBytes);
        return std::nullopt;
    }
    const uint32_t length = table_u32(at);
    const uint16_t w = table_u16(at + 8);
    const uint16_t h = table_u16(at + 10);
    // 64 bits are needed: 65535 x 65535 words would overflow 32.
    const uint64_t pixel_bytes = 2ull * w * h;
    // The length counts its own 12-byte header, so a 16 x 1 block needs at least 44. Testing for
    // less than 12 first keeps the last subtraction from wrapping.
    if (length < kBlockHeaderBytes || length > room || pixel_bytes > length - kBlockHeaderBytes) {
        kesh_native_diag("%s (title image at %u) isn't uploaded: its %s block of %u bytes at %u (%u x %u words) "
                         "doesn't lie in the %zu-byte image table.", what, image, name, length, at, w, h,
                         kTitleTimTableBytes);
        return std::nullopt;
    }
    TimTableBlock block{{static_cast<int16_t>(table_u16(at + 4)), static_cast<int16_t>(table_u16(at + 6)),
                         static_cast<int16_t>(w), static_cast<int16_t>(h)},
                        at + kBlockHeaderBytes};
    // Steps by the stated length, not the pixel size, so padding after the pixels is skipped.
    at += length;
    return block;
}

}  // namespace

std::optional<TimTableImage> read_table_image(uint32_t offset, const char *what) {
    // The offset is tested first because the magic is read from it.
    if (offset > kTitleTimTableBytes - kPrefixBytes || table_u32(offset) != kTimMagic) {
        kesh_native_diag("%s (title image at %u) isn't uploaded: no TIM image starts there in the %zu-byte image "
                         "table.", what, offset, kTitleTimTableBytes);
        return std::nullopt;
    }
    TimTableImage image{table_u32(offset + 4), std::nullopt, {}};
    uint32_t at = offset + kPrefixBytes;
    if ((image.flags & TimTableImage::kHasClut) != 0) {
        image.clut = read_block(at, what, "colour table", offset);
        if (!image.clut) {
            return std::nullopt;
        }
    }
    const std::optional<TimTableBlock> pixels = read_block(at, what, "pixel", offset);
    if (!pixels) {
        return std::nullopt;
    }
    image.pixels = *pixels;
    return image;
}

void upload_table_block(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t data, const char *what) {
    // Subtracting from the limit avoids overflow in x + w. At x = 1000 a width of 24 fits and 25
    // is refused.
    if (x < 0 || y < 0 || w < 0 || h < 0 || w > kVramWidth - x || h > kVramHeight - y) {
        kesh_native_diag("%s isn't uploaded: its %d x %d block at (%d, %d) lies outside video memory.", what, w, h, x,
                         y);
        return;
    }
    const RECT area = {static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(w),
                       static_cast<int16_t>(h)};
    kesh_graphics_upload(&area, g_title_menu_tim_table + data);
}

}  // namespace kesh::title
