/*
 * Reads, writes and makes up TIM images for tests. read_tim checks the header and then moves one
 * offset through the palette and pixel blocks, stopping at the first error, while tim_bytes writes
 * the same layout back. In both directions the palette flag alone decides whether a palette block
 * is there. The makers fill blocks with predictable words, so a test can tell which word ended up
 * where.
 */
#include "tests/support/tim.h"

#include "src/core/little_endian.h"

namespace kesh::test {

namespace {

constexpr size_t kHeaderBytes = 8;
constexpr size_t kBlockHeaderBytes = 12;

// Expects `at` to be no greater than the file's size, or the subtraction below would wrap. The
// offset moves on only when the block is read whole, which keeps that true for the next block.
bool read_block(const Bytes &file, size_t &at, TimBlock &block, const char *name, std::string &error) {
    if (file.size() - at < kBlockHeaderBytes) {
        error = std::string("the ") + name + " block's header runs past the end of the file";
        return false;
    }
    const uint32_t length = read_u32le(&file[at]);
    block.x = read_u16le(&file[at + 4]);
    block.y = read_u16le(&file[at + 6]);
    block.w = read_u16le(&file[at + 8]);
    block.h = read_u16le(&file[at + 10]);
    const size_t words = size_t{block.w} * block.h;
    // The stated length must match the size exactly: a 16 x 1 palette needs 12 + 32 = 44.
    if (length != kBlockHeaderBytes + 2 * words) {
        error = std::string("the ") + name + " block's length " + std::to_string(length) + " is not 12 + 2 x " +
                std::to_string(block.w) + " x " + std::to_string(block.h);
        return false;
    }
    // Checked before the words are allocated, so a header that claims a huge block can't cause a
    // huge allocation.
    if (file.size() - at < length) {
        error = std::string("the ") + name + " block runs past the end of the file";
        return false;
    }
    block.words.resize(words);
    for (size_t i = 0; i < words; ++i) {
        block.words[i] = read_u16le(&file[at + kBlockHeaderBytes + 2 * i]);
    }
    at += length;
    return true;
}


}  // namespace

// Words wrap to 0 after 0xFFFF, so a block of more than 65536 words repeats values.
TimBlock tim_block(uint16_t x, uint16_t y, uint16_t w, uint16_t h, uint16_t first) {
    TimBlock block{x, y, w, h, {}};
    block.words.resize(size_t{w} * h);
    for (size_t i = 0; i < block.words.size(); ++i) {
        block.words[i] = static_cast<uint16_t>(first + i);
    }
    return block;
}

std::optional<TimImage> read_tim(const Bytes &file, std::string &error) {
    // The size test comes first, so that the two header words are read only when they exist.
    if (file.size() < kHeaderBytes || read_u32le(file.data()) != TimImage::kMagic) {
        error = "not a TIM file: no 0x10 header word";
        return std::nullopt;
    }
    TimImage image;
    image.flags = read_u32le(&file[4]);
    size_t at = kHeaderBytes;
    if (image.flags & TimImage::kHasPalette) {
        image.palette.emplace();
        if (!read_block(file, at, *image.palette, "palette", error)) {
            return std::nullopt;
        }
    }
    // Bytes behind the pixel block are ignored.
    if (!read_block(file, at, image.pixels, "pixel", error)) {
        return std::nullopt;
    }
    return image;
}

namespace {

// The length comes from the words held, but w and h are written as they stand. A test that changes
// one without the other gets a file that read_tim rejects.
void write_block(ByteWriter &w, const TimBlock &block) {
    w.u32le(static_cast<uint32_t>(kBlockHeaderBytes + 2 * block.words.size()))
        .u16le(block.x)
        .u16le(block.y)
        .u16le(block.w)
        .u16le(block.h);
    for (uint16_t word : block.words) {
        w.u16le(word);
    }
}

}  // namespace

Bytes tim_bytes(const TimImage &image) {
    ByteWriter w;
    w.u32le(TimImage::kMagic).u32le(image.flags);
    if (image.flags & TimImage::kHasPalette) {
        // With the flag set but no palette given, an empty block of 12 bytes is written, so the
        // file still matches its flags.
        write_block(w, image.palette.value_or(TimBlock{}));
    }
    write_block(w, image.pixels);
    return w.take();
}

TimImage indexed_tim(int bits, uint16_t width, uint16_t height, uint16_t colours, uint16_t seed) {
    TimImage image;
    // Any depth other than 4 gives the 8-bit mode.
    image.flags = (bits == 4 ? 0u : 1u) | (colours != 0 ? TimImage::kHasPalette : 0u);
    if (colours != 0) {
        TimBlock palette{0, 480, colours, 1, {}};
        // Opaque colours that are never 0, which the console draws as transparent.
        for (uint16_t i = 0; i < colours; ++i) {
            // The remainder plus 1 lies between 1 and 0x7FFE, so bit 15 stays clear too. Seed 1
            // gives 2, 99, 196.
            palette.words.push_back(static_cast<uint16_t>(1 + (seed + 97u * i) % 0x7FFE));
        }
        image.palette = palette;
    }
    image.pixels = {0, 0, width, height, {}};
    for (size_t i = 0; i < size_t{width} * height; ++i) {
        image.pixels.words.push_back(static_cast<uint16_t>(seed + i));
    }
    return image;
}

Bytes icon_sheet(uint32_t w, uint32_t h, uint32_t icons, uint32_t radius) {
    // The sheet is 64 units wide, which is 256 texels at 4 bits. Even with no icons it gets one
    // palette of 16 colours, so the palette block is never missing.
    Bytes bytes = tim_bytes(indexed_tim(4, 64, 64, static_cast<uint16_t>(16 * (icons == 0 ? 1 : icons))));
    // Packs sizes in steps of 8 texels: width from bit 0, height from bit 5, icon count from bit
    // 10, radius from bit 16. Five 16 x 16 icons with radius 64 give 2 + 64 + 5120 + 524288 =
    // 0x81442. Width and height must be below 256 to fit their five bits. With five icons the
    // pixel words start at byte 192, so the info word replaces two of them.
    le::write_u32(bytes.data() + 500, w / 8 | (h / 8) << 5 | icons << 10 | (radius / 8) << 16);
    return bytes;
}

}  // namespace kesh::test
