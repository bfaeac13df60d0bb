/*
 * Turns run-length codes into pixels, one macroblock at a time. read_block_coefficients expands
 * and dequantises one block of codes, inverse_dct turns it into 64 signed samples, and
 * colour_macroblock or mono_macroblock packs the samples in the depth named by the command word.
 * macroblock_blocks tells how many blocks to decode first and macroblock_bytes how much output
 * they give. The integer shifts, wraps and rounding happen at fixed points, so reordering them
 * changes the pixels.
 */
#include "mdec/blocks.h"

#include <algorithm>

#include "psrt/mdec.h"

namespace psrt::mdec {

const uint8_t kZigzag[64] = {
    0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33, 40, 48,
    41, 34, 27, 20, 13, 6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23,
    30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63,
};

namespace {

// A code: run or quantisation scale in bits 10-15, a signed 10-bit value in bits 0-9.
struct Code {
    static constexpr int kHighShift = 10;
    static constexpr uint16_t kValueMask = 0x3FF;
    static int high(uint16_t code) { return code >> kHighShift; }
    // Moves bit 9 up to bit 15 so the shift back copies the sign: 0x3FF becomes 0xFFC0, or -64,
    // and ends as -1. The range is -512 to 511.
    static int value(uint16_t code) { return static_cast<int16_t>(static_cast<uint16_t>(code << 6)) >> 6; }
};

constexpr int32_t kCoefficientLimit = 2047;

// Keeps the low 17 bits and wraps: 65535 stays, 65536 becomes -65536.
int32_t sign_extend_17(int32_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v) << 15) >> 15; }

// Scale 0 bypasses the table. Otherwise the result is odd or zero: q0 = 2 and dc = -3 give t = 6
// and -11. At t = 1024 the formula reaches 2047, the limit used above that.
int32_t dc_coefficient(int scale, int dc, uint8_t q0) {
    if (scale == 0) {
        return dc * 4;
    }
    const int32_t t = q0 * (dc < 0 ? -dc : dc);
    if (t == 0) {
        return 0;
    }
    if (t > 1024) {
        return dc > 0 ? kCoefficientLimit : -kCoefficientLimit;
    }
    return dc > 0 ? 2 * t - 1 : 1 - 2 * t;
}

int32_t ac_coefficient(int scale, int level, uint8_t q) {
    const bool negative = level < 0;
    // The extra 3 makes negative levels round any remainder up, while positive ones round to
    // nearest. A product of 1 gives 5 >> 3 = 0 for a positive level but 8 >> 3 = 1, so -1, for a
    // negative one.
    const int32_t t = q * scale * (negative ? -level : level) + 4 + (negative ? 3 : 0);
    const int32_t u = t >> 3;
    if (u == 0) {
        return 0;
    }
    if (t >= 0x2008) {
        return negative ? -kCoefficientLimit : kCoefficientLimit;
    }
    return negative ? 1 - 2 * u : 2 * u - 1;
}

int8_t saturate_8(int32_t v) { return static_cast<int8_t>(std::clamp(v, -128, 127)); }

}  // namespace

bool read_block_coefficients(CodeReader &reader, const uint8_t quant[64], int32_t coefficients[64]) {
    std::fill(coefficients, coefficients + 64, 0);
    while (reader.pos < reader.count && reader.codes[reader.pos] == kEndCode) {
        ++reader.pos;
    }
    if (reader.pos >= reader.count) {
        return false;
    }
    const uint16_t first = reader.codes[reader.pos++];
    const int scale = Code::high(first);
    coefficients[0] = dc_coefficient(scale, Code::value(first), quant[0]);
    int k = 0;
    for (;;) {
        if (reader.pos >= reader.count) {
            return false;
        }
        const uint16_t code = reader.codes[reader.pos];
        k += Code::high(code) + 1;
        // A run of 63 ends the block from any position, as 0 + 63 + 1 is already 64. The code is
        // left unread; the next call skips it if it is an end code and otherwise starts its block
        // with it.
        if (k > 63) {
            return true;
        }
        ++reader.pos;
        const int level = Code::value(code);
        if (scale == 0) {
            coefficients[k] = level * 4;
        } else {
            // The table is indexed in scan order, and kZigzag gives the row * 8 + column place
            // that inverse_dct expects. With scale 0 the values above stay in the order they
            // arrive.
            coefficients[kZigzag[k]] = ac_coefficient(scale, level, quant[k]);
        }
    }
}

void inverse_dct(const int32_t coefficients[64], const MdecTables &tables, int8_t samples[64]) {
    int32_t a[8][8] = {};  // [column][row]
    bool column_used[8] = {};
    for (int pos = 0; pos < 64; ++pos) {
        const int32_t v = coefficients[pos];
        if (v == 0) {
            continue;
        }
        const int r = pos / 8, c = pos % 8;
        column_used[c] = true;
        for (int n = 0; n < 8; ++n) {
            // Each product is shifted before it is added; shifting the sum instead would round
            // differently.
            a[c][n] += (v * tables.vertical[r * 8 + n]) >> 7;
        }
    }
    for (int c = 0; c < 8; ++c) {
        if (column_used[c]) {
            for (int n = 0; n < 8; ++n) {
                a[c][n] = sign_extend_17(a[c][n]) >> 4;
            }
        }
    }
    for (int i = 0; i < 8; ++i) {
        for (int n = 0; n < 8; ++n) {
            int32_t x = 0;
            for (int c = 0; c < 8; ++c) {
                if (column_used[c]) {
                    x += (a[c][i] * tables.horizontal[c * 8 + n]) >> 7;
                }
            }
            samples[i * 8 + n] = saturate_8((sign_extend_17(x) + 128) >> 8);
        }
    }
}

namespace {

MdecDepth depth_of(uint32_t command) {
    return static_cast<MdecDepth>((command & MdecCommandWord::kDepthMask) >> MdecCommandWord::kDepthShift);
}

bool is_signed(uint32_t command) { return command & MdecCommandWord::kSignedOutput; }

struct Components {
    int32_t r, g, b;
};

// The decoder's YCbCr to RGB step, in 17-bit wrapping arithmetic, 8 fraction bits.
Components to_rgb(int32_t y, int32_t cb, int32_t cr) {
    const int32_t luma = 256 * y;
    // Sums wrap before the caller clamps: y = -128 and cb = -128 give -90880 for blue, which
    // becomes 40192. The mask rounds the cr share of green down to a multiple of 32, so -183
    // becomes -192.
    return {sign_extend_17(359 * cr + luma), sign_extend_17(-88 * cb + ((-183 * cr) & ~31) + luma),
            sign_extend_17(454 * cb + luma)};
}

}  // namespace

size_t macroblock_bytes(uint32_t command) {
    switch (depth_of(command)) {
    case MDEC_DEPTH_4BIT: return 32;
    case MDEC_DEPTH_8BIT: return 64;
    case MDEC_DEPTH_24BIT: return 768;
    case MDEC_DEPTH_15BIT: return 512;
    }
    return 0;
}

int macroblock_blocks(uint32_t command) {
    const MdecDepth depth = depth_of(command);
    return depth == MDEC_DEPTH_24BIT || depth == MDEC_DEPTH_15BIT ? 6 : 1;
}

size_t colour_macroblock(const int8_t blocks[6][64], uint32_t command, uint8_t *out) {
    const bool depth24 = depth_of(command) == MDEC_DEPTH_24BIT;
    const bool signed_out = is_signed(command);
    const uint16_t bit15 = command & MdecCommandWord::kSetBit15 ? 0x8000 : 0;
    size_t at = 0;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            // Blocks 0 and 1 are Cr and Cb at half resolution, and 2 to 5 are the luma quadrants.
            // Pixel x = 9, y = 3 reads luma block 3 at 25 and chroma at 12.
            const int8_t *luma_block = blocks[2 + (y / 8) * 2 + x / 8];
            const int chroma_at = (y / 2) * 8 + x / 2;
            const Components c =
                to_rgb(luma_block[(y % 8) * 8 + x % 8], blocks[1][chroma_at], blocks[0][chroma_at]);
            if (depth24) {
                for (int32_t v : {c.r, c.g, c.b}) {
                    const int32_t s = std::clamp((v + 128) >> 8, -128, 127);
                    out[at++] = static_cast<uint8_t>(s ^ (signed_out ? 0 : 0x80));
                }
            } else {
                uint16_t word = 0;
                int shift = 0;
                for (int32_t v : {c.r, c.g, c.b}) {
                    const int32_t s = std::clamp((v + 1024) >> 11, -16, 15);
                    word = static_cast<uint16_t>(word | (s & 0x1F) << shift);
                    shift += 5;
                }
                // 0x4210 flips the top bit of each 5-bit field, moving -16..15 to 0..31. Bit 15 is
                // set after that, and the low byte is written first.
                word = static_cast<uint16_t>((word ^ (signed_out ? 0 : 0x4210)) | bit15);
                out[at++] = static_cast<uint8_t>(word);
                out[at++] = static_cast<uint8_t>(word >> 8);
            }
        }
    }
    return at;
}

size_t mono_macroblock(const int8_t block[64], uint32_t command, uint8_t *out) {
    const bool signed_out = is_signed(command);
    if (depth_of(command) == MDEC_DEPTH_8BIT) {
        for (int i = 0; i < 64; ++i) {
            out[i] = static_cast<uint8_t>(block[i] ^ (signed_out ? 0 : 0x80));
        }
        return 64;
    }
    for (int i = 0; i < 32; ++i) {
        // Only the top needs a limit: 127 + 8 shifts to 8, too big for a signed nibble, while -128
        // gives -8, which fits. The even sample takes the low nibble.
        const int lo = std::min((block[2 * i] + 8) >> 4, 7) & 0xF;
        const int hi = std::min((block[2 * i + 1] + 8) >> 4, 7) & 0xF;
        out[i] = static_cast<uint8_t>((lo | hi << 4) ^ (signed_out ? 0 : 0x88));
    }
    return 32;
}

}  // namespace psrt::mdec
