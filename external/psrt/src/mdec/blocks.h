#pragma once
// The decoder's arithmetic: one 8 x 8 block from its run-length codes through the fixed-point inverse DCT,
// and the conversion of a decoded macroblock into pixels at each output depth.

#include <cstddef>
#include <cstdint>

namespace psrt::mdec {

// The tables a decode runs with: quantisation (zigzag order) and the scale table pre-shifted right by 3
// (vertical pass) and 4 (horizontal pass); entry [k][n] is basis k at sample n.
struct MdecTables {
    uint8_t luma[64];
    uint8_t chroma[64];
    int16_t vertical[64];
    int16_t horizontal[64];
};

// The padding code, which also ends a block (its run is 63).
inline constexpr uint16_t kEndCode = 0xFE00;

// Natural position of the k-th coefficient of the zigzag scan.
extern const uint8_t kZigzag[64];

// The codes of a decode command and the read position in them.
struct CodeReader {
    const uint16_t *codes;
    size_t count;
    size_t pos;
};

// The coefficients of one block in natural order, from the codes at the reader's position; false when the
// codes run out inside the block.
bool read_block_coefficients(CodeReader &reader, const uint8_t quant[64], int32_t coefficients[64]);

// The inverse DCT of one block's coefficients into samples of -128..127, row by row.
void inverse_dct(const int32_t coefficients[64], const MdecTables &tables, int8_t samples[64]);

// One macroblock's pixels from its six blocks (Cr, Cb, Y1..Y4) or one block (monochrome), for the decode
// command's depth and flags; returns the bytes written (768, 512, 64 or 32).
size_t colour_macroblock(const int8_t blocks[6][64], uint32_t command, uint8_t *out);
size_t mono_macroblock(const int8_t block[64], uint32_t command, uint8_t *out);

// Bytes of one macroblock at the command's depth, and blocks it takes.
size_t macroblock_bytes(uint32_t command);
int macroblock_blocks(uint32_t command);

}  // namespace psrt::mdec
