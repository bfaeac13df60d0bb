#pragma once
// The game's compressed disc data: a first byte that is not part of the stream, then byte-oriented
// instructions (literal runs, repeats, interleaves, arithmetic runs, back-references) up to an END byte.
// The decoder never reads or writes outside the limits it is given, whatever the bytes say; the length
// check walks a whole resource without writing and tells what it decodes to.

#include <cstddef>
#include <cstdint>

// Opcodes 0..239 are literal runs of opcode + 1 bytes; these are the rest.
enum CdDecompressOpcode : uint8_t {
    CD_DECOMPRESS_REPEAT_NIBBLE = 240,
    CD_DECOMPRESS_REPEAT_BYTE = 241,
    CD_DECOMPRESS_REPEAT_NIBBLE_PAIR = 242,
    CD_DECOMPRESS_REPEAT_PAIR = 243,
    CD_DECOMPRESS_REPEAT_TRIPLET = 244,
    CD_DECOMPRESS_INTERLEAVE_BYTE = 245,
    CD_DECOMPRESS_INTERLEAVE_PAIR = 246,
    CD_DECOMPRESS_INTERLEAVE_TRIPLET = 247,
    CD_DECOMPRESS_ASCENDING_RUN = 248,
    CD_DECOMPRESS_DESCENDING_RUN = 249,
    CD_DECOMPRESS_STEPPED_RUN = 250,
    CD_DECOMPRESS_PAIR_DELTA_RUN = 251,
    CD_DECOMPRESS_COPY_12_BIT = 252,
    CD_DECOMPRESS_COPY_8_BIT = 253,
    CD_DECOMPRESS_COPY_NIBBLE = 254,
    CD_DECOMPRESS_END = 255,
};

// No resource decodes to more than this (the console's whole main memory).
inline constexpr int32_t CD_DECOMPRESS_OUTPUT_LIMIT = 0x200000;
// The most one instruction reads and writes.
inline constexpr uint32_t CD_DECOMPRESS_LONGEST_INSTRUCTION = 262;
inline constexpr uint32_t CD_DECOMPRESS_LONGEST_OUTPUT = 1028;

// Decodes from *src_cursor into *dst_cursor and advances both. 0: END was decoded (the input cursor is
// just past it). 1: decoding stopped first, because the input reached `src_end`, the output reached
// `dst_end`, or the next instruction does not lie wholly inside the input, would write past `dst_end`, or
// copies from before `dst_start`; that instruction is left unread, so a call with more input or more
// room goes on from there. `dst_start` is where the output began (the same on every call that continues
// one stream).
int32_t cdrom_decompress_data(const uint8_t **src_cursor, uint8_t **dst_cursor, const uint8_t *src_end,
                              uint8_t *dst_end, const uint8_t *dst_start);

// The length check of a whole resource (`size` bytes at `data`, its first byte included): the number of
// bytes it decodes to, or -1 when it is shorter than 2 bytes, an instruction does not lie wholly inside
// it, a copy reaches before the output's start, the output would pass CD_DECOMPRESS_OUTPUT_LIMIT, or it
// ends without END.
int32_t cdrom_decompressed_length(const uint8_t *data, size_t size);

// Checks the resource at `source` and decodes it whole into `destination`: the decoded length, or -1
// (nothing written) when the check fails or the output would not fit `destination_size` bytes.
int32_t cdrom_decompress_buffer(const uint8_t *source, size_t source_size, uint8_t *destination,
                                size_t destination_size);
