/*
 * Builds a whole RGB image file in memory. The rows are copied with a filter byte in front of
 * each, deflated in one go with zlib, and wrapped in length-prefixed, checksummed chunks behind
 * the signature. The caller's pixels are only read.
 */
#include "png_writer.h"

#include <zlib.h>

#include <vector>

namespace replay {

namespace {

constexpr char kSignature[] = "\x89PNG\r\n\x1a\n";
constexpr uint8_t kBitDepth = 8;
constexpr uint8_t kColourTypeRgb = 2;
constexpr uint8_t kFilterNone = 0;

void put_u32_be(std::string &out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<char>((v >> shift) & 0xFF));
    }
}

// The length counts the data alone, but the CRC covers type and data, so the two are joined before
// it is taken.
void put_chunk(std::string &out, const char type[4], const std::string &data) {
    put_u32_be(out, static_cast<uint32_t>(data.size()));
    const std::string body = std::string(type, 4) + data;
    out += body;
    put_u32_be(out, static_cast<uint32_t>(
                        crc32(0, reinterpret_cast<const Bytef *>(body.data()), static_cast<uInt>(body.size()))));
}

}  // namespace

std::string encode_png_rgb(const uint8_t *rgb, uint32_t width, uint32_t height) {
    const size_t row_bytes = static_cast<size_t>(width) * 3;
    std::vector<uint8_t> raw;
    raw.reserve((row_bytes + 1) * height);
    for (uint32_t y = 0; y < height; ++y) {
        raw.push_back(kFilterNone);
        raw.insert(raw.end(), rgb + y * row_bytes, rgb + (y + 1) * row_bytes);
    }
    // compress2 takes the worst-case size in packed_size and leaves the bytes used there, which
    // the resize below relies on.
    uLongf packed_size = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(packed_size, '\0');
    if (compress2(reinterpret_cast<Bytef *>(packed.data()), &packed_size, raw.data(), static_cast<uLong>(raw.size()),
                  Z_BEST_SPEED) != Z_OK) {
        return {};
    }
    packed.resize(packed_size);

    std::string header;
    put_u32_be(header, width);
    put_u32_be(header, height);
    header += static_cast<char>(kBitDepth);
    header += static_cast<char>(kColourTypeRgb);
    header += '\0';  // deflate
    header += '\0';  // adaptive filtering
    header += '\0';  // not interlaced

    // The count leaves out the literal's closing NUL, which is not part of the signature.
    std::string out(kSignature, sizeof kSignature - 1);
    put_chunk(out, "IHDR", header);
    put_chunk(out, "IDAT", packed);
    put_chunk(out, "IEND", {});
    return out;
}

}  // namespace replay
