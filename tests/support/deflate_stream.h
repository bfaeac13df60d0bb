#pragma once
// Hand-made deflate streams in a zlib wrapper, for streams no compressor writes: a bit writer, canonical
// codes from lengths, the fixed code's literals and a dynamic block header with chosen code lengths.

#include "tests/support/bytes.h"

#include <cstdint>
#include <vector>

namespace kesh::test {

class DeflateBits {
public:
    // `count` bits of `value`, least significant first (header fields, extra bits).
    DeflateBits &bits(uint32_t value, int count);
    // A Huffman code, most significant bit first, as deflate sends codes.
    DeflateBits &code(uint32_t code, int length);
    // Zero bits up to the next byte.
    DeflateBits &align();
    // Raw bytes at a byte boundary (stored blocks).
    DeflateBits &bytes(const Bytes &data);
    // The bits so far, the last byte padded with zero bits.
    Bytes take();

private:
    Bytes out_;
    uint32_t pending_ = 0;
    int pending_count_ = 0;
};

struct DeflateCode {
    uint32_t code;
    int length;
};

// The canonical codes of RFC 1951 for `lengths` (length 0: no code). Over-subscribed sets give codes too.
std::vector<DeflateCode> deflate_canonical_codes(const std::vector<uint8_t> &lengths);

// The fixed literal/length code of symbol 0 to 287.
DeflateCode deflate_fixed_literal(int symbol);

// The start of a dynamic block: final bit, type 2, HLIT = literals - 257, HDIST = distances - 1 (written as
// given, for refusals), HCLEN = 15 and the complete code-length code of `deflate_code_length_code`.
void deflate_dynamic_start(DeflateBits &out, bool final_block, int literals, int distances);

// A dynamic block's header: final bit, type 2, HLIT/HDIST/HCLEN from the sizes given, a complete code-length
// code, then every length sent as itself (no repeats). `literal_lengths` holds 257 to 288 lengths and
// `distance_lengths` 1 to 32: sizes past the format's limits are written as given, for refusals.
void deflate_dynamic_header(DeflateBits &out, bool final_block, const std::vector<uint8_t> &literal_lengths,
                            const std::vector<uint8_t> &distance_lengths);

// The code-length code `deflate_dynamic_header` uses for length value 0 to 18.
DeflateCode deflate_code_length_code(int symbol);

// A zlib stream: the two header bytes (method 8, `window_nibble` as CMF's high nibble, check bits set, the
// dictionary flag as asked), the deflate body and the Adler-32 of `content` unless `trailer` is false.
Bytes zlib_wrap(const Bytes &body, const Bytes &content, bool trailer = true, uint8_t window_nibble = 7,
                bool dictionary = false);

uint32_t adler32_of(const Bytes &data);

}  // namespace kesh::test
