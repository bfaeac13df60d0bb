// A zlib (RFC 1950) wrapper around deflate (RFC 1951), decoded in one call.
#include "src/remaster/inflate.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

constexpr int MAX_BITS = 15;
// Trades table size for speed: 1024 entries per code resolve codes of up to 10 bits in one lookup,
// and longer ones are walked bit by bit.
constexpr int FAST_BITS = 10;
constexpr int LITERAL_CODES = 288;
constexpr int DISTANCE_CODES = 30;
constexpr int CODE_LENGTH_CODES = 19;

constexpr uint16_t kEndOfBlock = 256;
constexpr uint16_t kFirstLength = 257;
constexpr uint16_t kLastLength = 285;

// The zlib header: compression method in the low nibble of CMF, the preset-dictionary flag in FLG, and the
// two bytes as a big-endian number divisible by 31.
constexpr uint8_t kCmfMethodMask = 0x0F;
constexpr uint8_t kCmfMethodDeflate = 8;
constexpr uint8_t kFlgPresetDictionary = 0x20;
constexpr unsigned kHeaderCheckDivisor = 31;

enum BlockType : uint32_t { kStored = 0, kFixed = 1, kDynamic = 2 };

// RFC 1951's tables: bases and extra bits of the length symbols 257-285 and the distance symbols 0-29, and
// the order in which the code-length code's lengths are sent.
constexpr std::array<uint16_t, 29> kLengthBase = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                                  31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
// Symbol 284 can reach 227 + 31 = 258 through its extra bits, yet 285 also stands for 258 and
// needs none.
constexpr std::array<uint8_t, 29> kLengthExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                  2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<uint16_t, DISTANCE_CODES> kDistanceBase = {
    1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
    193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<uint8_t, DISTANCE_CODES> kDistanceExtra = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                                                6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
constexpr std::array<uint8_t, CODE_LENGTH_CODES> kCodeLengthOrder = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                                     11, 4,  12, 3, 13, 2, 14, 1, 15};

// A fast entry: the code's length in the low 4 bits, its symbol above; 0 = no code of FAST_BITS or less.
constexpr uint16_t kFastLengthMask = 0x000F;
constexpr int kFastSymbolShift = 4;

// A decoding table for one canonical code. The counts and sorted symbols are enough to decode any
// length; the fast table is a shortcut over them.
struct Huffman {
    uint16_t counts[MAX_BITS + 1];
    // Ordered by code length, then by symbol value, which is the order in which canonical codes
    // are handed out.
    uint16_t symbols[LITERAL_CODES];
    // Indexed by the next FAST_BITS bits of the stream exactly as they lie in the bit buffer.
    uint16_t fast[1 << FAST_BITS];
};

struct Inflater {
    const uint8_t *in;
    size_t in_size;
    size_t in_pos;
    // Unread bits, the next one lowest. Bits above bit_count are zero, which lets refill OR new
    // bytes in.
    uint64_t bit_buffer;
    int bit_count;
    uint8_t *out;
    size_t out_size;
    size_t out_pos;
    // Sticky: once set it is not cleared, so callers may do several reads and test it once
    // afterwards.
    bool failed;
};

void refill(Inflater &z) {
    // Stopping above 56 bits keeps the shift below 64 and leaves room for a whole byte. At the end
    // of the input it simply adds nothing.
    while (z.bit_count <= 56 && z.in_pos < z.in_size) {
        z.bit_buffer |= static_cast<uint64_t>(z.in[z.in_pos++]) << z.bit_count;
        z.bit_count += 8;
    }
}

// The next n (at most 16) bits, least significant first; a read past the input marks the stream failed.
uint32_t bits(Inflater &z, int n) {
    if (z.bit_count < n) {
        refill(z);
        if (z.bit_count < n) {
            z.failed = true;
            return 0;
        }
    }
    // With n = 0 the mask is 0, so symbols without extra bits read as 0 and consume nothing.
    const uint32_t value = static_cast<uint32_t>(z.bit_buffer & ((uint64_t{1} << n) - 1));
    z.bit_buffer >>= n;
    z.bit_count -= n;
    return value;
}

// Huffman codes arrive with their top bit first while the buffer is read from its low end, so a
// code must be mirrored to serve as a table index: 110 becomes 011.
uint32_t reverse_bits(uint32_t code, int length) {
    uint32_t reversed = 0;
    for (int i = 0; i < length; ++i) {
        reversed = (reversed << 1) | ((code >> i) & 1);
    }
    return reversed;
}

// Canonical code from lengths. Over-subscribed or incomplete sets are taken as they come: a pattern no code
// covers fails when it is met, and codes that overflow their length get no fast entry.
void build(Huffman &h, const uint8_t *lengths, int count) {
    // Tables are reused from block to block and start uninitialised, so old counts and fast
    // entries must go.
    std::memset(&h, 0, sizeof h);
    for (int s = 0; s < count; ++s) {
        ++h.counts[lengths[s]];
    }
    // Length 0 means the symbol is unused; counting it would shift the offsets and the code
    // values.
    h.counts[0] = 0;
    uint16_t offsets[MAX_BITS + 2] = {};
    for (int len = 1; len <= MAX_BITS; ++len) {
        offsets[len + 1] = static_cast<uint16_t>(offsets[len] + h.counts[len]);
    }
    // A stable counting sort: lengths {2, 1, 3, 3} for symbols 0 to 3 give the order 1, 0, 2, 3,
    // with the codes 0, 10, 110 and 111.
    for (int s = 0; s < count; ++s) {
        if (lengths[s] != 0) {
            h.symbols[offsets[lengths[s]]++] = static_cast<uint16_t>(s);
        }
    }
    uint32_t code = 0;
    int index = 0;
    for (int len = 1; len <= FAST_BITS; ++len) {
        for (int i = 0; i < h.counts[len]; ++i, ++code, ++index) {
            if (code >= (1u << len)) {
                continue;
            }
            const uint16_t entry = static_cast<uint16_t>((h.symbols[index] << kFastSymbolShift) | len);
            // The bits above a short code belong to whatever follows it, so each of their values
            // gets the same entry. Code 110 of length 3 fills 3, 11, 19 and so on, 128 entries in
            // all.
            for (uint32_t pattern = reverse_bits(code, len); pattern < (1u << FAST_BITS); pattern += 1u << len) {
                h.fast[pattern] = entry;
            }
        }
        code <<= 1;
    }
}

// The next symbol, or -1 when no code matches within MAX_BITS or the input ends.
int decode(Inflater &z, const Huffman &h) {
    // Tops up only when fewer than FAST_BITS bits remain, enough for one full table lookup.
    if (z.bit_count <= 9) {
        refill(z);
    }
    const uint16_t entry = h.fast[z.bit_buffer & ((1u << FAST_BITS) - 1)];
    const int fast_length = entry & kFastLengthMask;
    // Near the end of the input the index is padded with zeros and may match a code longer than
    // the bits left. Comparing with bit_count sends that case to the slow loop, which then reports
    // the failure.
    if (entry != 0 && fast_length <= z.bit_count) {
        z.bit_buffer >>= fast_length;
        z.bit_count -= fast_length;
        return entry >> kFastSymbolShift;
    }
    int code = 0;
    int first = 0;
    int index = 0;
    // Nothing has been consumed yet, so this starts again at the code's first bit. `first` is the
    // lowest code of the current length and `index` the position of its symbol. With the lengths
    // {2, 1, 3, 3}, the bits 1, 1, 0 reach length 3 with code 6, first 6 and index 2, giving
    // symbol 2.
    for (int len = 1; len <= MAX_BITS; ++len) {
        code |= static_cast<int>(bits(z, 1));
        if (z.failed) {
            return -1;
        }
        const int count = h.counts[len];
        if (code - first < count) {
            return h.symbols[index + code - first];
        }
        index += count;
        first = (first + count) << 1;
        code <<= 1;
    }
    return -1;
}

// Copies a block held as plain bytes: a 16-bit length, its complement, then the data, starting on
// a byte boundary.
bool stored_block(Inflater &z) {
    // Whole bytes still in the bit buffer go back to the input; the rest of the current byte is dropped.
    z.in_pos -= static_cast<size_t>(z.bit_count / 8);
    z.bit_buffer = 0;
    z.bit_count = 0;
    if (z.in_size - z.in_pos < 4) {
        return false;
    }
    const uint8_t *p = z.in + z.in_pos;
    const uint32_t len = p[0] | (p[1] << 8);
    const uint32_t nlen = p[2] | (p[3] << 8);
    z.in_pos += 4;
    // The sizes are compared as remaining space, which cannot overflow because both positions stay
    // within their sizes.
    if (len != (~nlen & 0xFFFFu) || z.in_size - z.in_pos < len || z.out_size - z.out_pos < len) {
        return false;
    }
    if (len > 0) {
        // An empty stored block may meet an empty output buffer, which may be null.
        std::memcpy(z.out + z.out_pos, z.in + z.in_pos, len);
    }
    z.in_pos += len;
    z.out_pos += len;
    return true;
}

// The caller has already checked that the distance is between 1 and out_pos and that the length
// fits the output.
void copy_match(Inflater &z, size_t distance, size_t length) {
    uint8_t *to = z.out + z.out_pos;
    // A distance of 1 repeats the last byte, which a fill does without copying byte by byte.
    if (distance == 1) {
        std::memset(to, to[-1], length);
    } else {
        // Pieces no longer than the distance never overlap, and repeat the pattern of an overlapping match.
        for (size_t done = 0; done < length;) {
            const size_t piece = std::min(distance, length - done);
            std::memcpy(to + done, to + done - distance, piece);
            done += piece;
        }
    }
    z.out_pos += length;
}

// Runs until the end-of-block symbol, which is the one successful way out. Matches may reach back
// into earlier blocks, since distances are measured against the whole output.
bool compressed_block(Inflater &z, const Huffman &literals, const Huffman &distances) {
    for (;;) {
        const int symbol = decode(z, literals);
        if (symbol < 0) {
            return false;
        }
        if (symbol < kEndOfBlock) {
            if (z.out_pos == z.out_size) {
                return false;
            }
            z.out[z.out_pos++] = static_cast<uint8_t>(symbol);
            continue;
        }
        if (symbol == kEndOfBlock) {
            return true;
        }
        // The fixed code also defines 286 and 287, which have no entry in the length tables.
        if (symbol > kLastLength) {
            return false;
        }
        const int l = symbol - kFirstLength;
        // Symbol 266 gives index 9: base 13 plus one extra bit, so 13 or 14. A failed read yields
        // 0 here and is caught by the test of z.failed below.
        const size_t length = kLengthBase[l] + bits(z, kLengthExtra[l]);
        const int d = decode(z, distances);
        if (d < 0 || d >= DISTANCE_CODES) {
            return false;
        }
        const size_t distance = kDistanceBase[d] + bits(z, kDistanceExtra[d]);
        // Must pass before copying: the distance may not reach before the start of the output, nor
        // the length past its end.
        if (z.failed || distance > z.out_pos || length > z.out_size - z.out_pos) {
            return false;
        }
        copy_match(z, distance, length);
    }
}

void build_fixed(Huffman &literals, Huffman &distances) {
    uint8_t lengths[LITERAL_CODES];
    std::fill(lengths, lengths + 144, 8);
    std::fill(lengths + 144, lengths + 256, 9);
    std::fill(lengths + 256, lengths + 280, 7);
    std::fill(lengths + 280, lengths + LITERAL_CODES, 8);
    build(literals, lengths, LITERAL_CODES);
    // Only 30 of the 32 five-bit patterns are assigned; the other two have no entry and fail in
    // decode.
    std::fill(lengths, lengths + DISTANCE_CODES, 5);
    build(distances, lengths, DISTANCE_CODES);
}

// Reads the three counts, then a small code, and with that code the lengths that define the
// block's two real codes.
bool read_dynamic_codes(Inflater &z, Huffman &literals, Huffman &distances) {
    const int hlit = static_cast<int>(bits(z, 5)) + 257;
    const int hdist = static_cast<int>(bits(z, 5)) + 1;
    const int hclen = static_cast<int>(bits(z, 4)) + 4;
    // hlit tops out at 31 + 257 = 288 and so always fits, but hdist can reach 32 and has to be
    // checked to stay inside the lengths array.
    if (z.failed || hdist > DISTANCE_CODES) {
        return false;
    }
    uint8_t code_lengths[CODE_LENGTH_CODES] = {};
    for (int i = 0; i < hclen; ++i) {
        // Lengths that are not sent stay 0. With hclen = 4, just symbols 16, 17, 18 and 0 can have
        // codes.
        code_lengths[kCodeLengthOrder[i]] = static_cast<uint8_t>(bits(z, 3));
    }
    if (z.failed) {
        return false;
    }
    Huffman code_length_code;
    build(code_length_code, code_lengths, CODE_LENGTH_CODES);

    // Both sets share one array because a repeat may run from the literal lengths into the
    // distance lengths.
    uint8_t lengths[LITERAL_CODES + DISTANCE_CODES] = {};
    const int total = hlit + hdist;
    for (int n = 0; n < total;) {
        const int symbol = decode(z, code_length_code);
        if (symbol < 0) {
            return false;
        }
        if (symbol < 16) {
            lengths[n++] = static_cast<uint8_t>(symbol);
            continue;
        }
        uint8_t value = 0;
        int repeat = 0;
        // 16 repeats the previous length 3 to 6 times, so it cannot come first; 17 writes 3 to 10
        // zeros and 18 writes 11 to 138.
        if (symbol == 16) {
            if (n == 0) {
                return false;
            }
            value = lengths[n - 1];
            repeat = 3 + static_cast<int>(bits(z, 2));
        } else if (symbol == 17) {
            repeat = 3 + static_cast<int>(bits(z, 3));
        } else {
            repeat = 11 + static_cast<int>(bits(z, 7));
        }
        // Keeps the fill within the announced total.
        if (z.failed || repeat > total - n) {
            return false;
        }
        std::fill(lengths + n, lengths + n + repeat, value);
        n += repeat;
    }
    build(literals, lengths, hlit);
    build(distances, lengths + hlit, hdist);
    return true;
}

bool header_ok(const uint8_t *in, size_t in_size) {
    if (in_size < 2) {
        return false;
    }
    const uint8_t cmf = in[0];
    const uint8_t flg = in[1];
    // For example 0x78 0x9C passes: the low nibble is 8, bit 0x20 is clear, and 0x789C = 30876 =
    // 31 * 996.
    return (cmf & kCmfMethodMask) == kCmfMethodDeflate && (flg & kFlgPresetDictionary) == 0 &&
           ((static_cast<unsigned>(cmf) << 8) | flg) % kHeaderCheckDivisor == 0;
}

bool run(Inflater &z) {
    Huffman literals;
    Huffman distances;
    for (bool final_block = false; !final_block;) {
        final_block = bits(z, 1) != 0;
        const uint32_t type = bits(z, 2);
        if (z.failed) {
            return false;
        }
        // Stays false for the reserved block type 3, which therefore ends decoding as an error.
        bool ok = false;
        if (type == kStored) {
            ok = stored_block(z);
        } else if (type == kFixed) {
            build_fixed(literals, distances);
            ok = compressed_block(z, literals, distances);
        } else if (type == kDynamic) {
            ok = read_dynamic_codes(z, literals, distances) && compressed_block(z, literals, distances);
        }
        if (!ok || z.failed) {
            return false;
        }
    }
    return true;
}

}  // namespace

// Returns 0 on success and -1 on failure. `written` is set only on success, though a failed call
// may already have filled part of `out`. The output does not grow, so a stream larger than
// out_size fails.
int kesh_remaster_inflate(const uint8_t *in, size_t in_size, uint8_t *out, size_t out_size, size_t *written) {
    if (in == nullptr || written == nullptr || (out == nullptr && out_size != 0) || !header_ok(in, in_size)) {
        return -1;
    }
    // Input starts at 2, just past the header that header_ok has accepted.
    Inflater z{in, in_size, 2, 0, 0, out, out_size, 0, false};
    if (!run(z)) {
        return -1;
    }
    *written = z.out_pos;
    return 0;
}
