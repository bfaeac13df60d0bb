/*
 * Writes deflate data bit by bit, with the caller choosing every field. DeflateBits gathers bits
 * in pending_ and moves each full byte to out_; the block header functions write through it, using
 * codes that deflate_canonical_codes derives from lengths. zlib_wrap then puts the header and
 * checksum around a body taken from the writer.
 */
#include "tests/support/deflate_stream.h"

#include <array>

namespace kesh::test {

namespace {

constexpr std::array<uint8_t, 19> kCodeLengthOrder = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

// Thirteen lengths of 4 bits and six of 5 make a complete code (13/16 + 6/32 = 1).
std::vector<uint8_t> code_length_code_lengths() {
    std::vector<uint8_t> lengths(19, 4);
    for (int s = 13; s < 19; ++s) {
        lengths[s] = 5;
    }
    return lengths;
}

}  // namespace

DeflateBits &DeflateBits::bits(uint32_t value, int count) {
    for (int i = 0; i < count; ++i) {
        // Bytes fill from their lowest bit: a 1 in one bit, then a 2 in two bits, leaves 5
        // pending.
        pending_ |= ((value >> i) & 1u) << pending_count_;
        if (++pending_count_ == 8) {
            out_.push_back(static_cast<uint8_t>(pending_));
            pending_ = 0;
            pending_count_ = 0;
        }
    }
    return *this;
}

DeflateBits &DeflateBits::code(uint32_t code, int length) {
    for (int i = length - 1; i >= 0; --i) {
        bits((code >> i) & 1u, 1);
    }
    return *this;
}

DeflateBits &DeflateBits::align() {
    // On a byte boundary nothing is added; without this test a whole zero byte would go in.
    if (pending_count_ != 0) {
        bits(0, 8 - pending_count_);
    }
    return *this;
}

DeflateBits &DeflateBits::bytes(const Bytes &data) {
    align();
    out_.insert(out_.end(), data.begin(), data.end());
    return *this;
}

Bytes DeflateBits::take() {
    align();
    // The buffer is moved out, so this is the writer's last call.
    return std::move(out_);
}

std::vector<DeflateCode> deflate_canonical_codes(const std::vector<uint8_t> &lengths) {
    // Room for lengths 0 to 16; a longer one would index past the arrays.
    std::array<uint32_t, 17> counts{};
    for (uint8_t length : lengths) {
        ++counts[length];
    }
    // Symbols without a code must not push up the first code of length 1.
    counts[0] = 0;
    std::array<uint32_t, 17> next{};
    uint32_t code = 0;
    for (int length = 1; length <= 16; ++length) {
        // Lengths 2, 1, 3, 3 give first codes 0, 2 and 6 for lengths 1 to 3, and so the codes 10,
        // 0, 110 and 111.
        code = (code + counts[length - 1]) << 1;
        next[length] = code;
    }
    std::vector<DeflateCode> codes(lengths.size(), DeflateCode{0, 0});
    for (size_t s = 0; s < lengths.size(); ++s) {
        if (lengths[s] != 0) {
            codes[s] = DeflateCode{next[lengths[s]]++, lengths[s]};
        }
    }
    return codes;
}

DeflateCode deflate_fixed_literal(int symbol) {
    // Built once, on the first call. The 24 codes of 7 bits come first, so symbol 0 gets 24 * 2 =
    // 0x30 in 8 bits.
    static const std::vector<DeflateCode> codes = [] {
        std::vector<uint8_t> lengths(288, 8);
        for (int s = 144; s < 256; ++s) {
            lengths[s] = 9;
        }
        for (int s = 256; s < 280; ++s) {
            lengths[s] = 7;
        }
        return deflate_canonical_codes(lengths);
    }();
    return codes.at(static_cast<size_t>(symbol));
}

DeflateCode deflate_code_length_code(int symbol) {
    static const std::vector<DeflateCode> codes = deflate_canonical_codes(code_length_code_lengths());
    return codes.at(static_cast<size_t>(symbol));
}

void deflate_dynamic_start(DeflateBits &out, bool final_block, int literals, int distances) {
    out.bits(final_block ? 1 : 0, 1).bits(2, 2);
    out.bits(static_cast<uint32_t>(literals - 257), 5);
    out.bits(static_cast<uint32_t>(distances - 1), 5);
    // All 19 lengths are sent, so the loop below needs no trimming of trailing zeros.
    out.bits(19 - 4, 4);
    const std::vector<uint8_t> cl = code_length_code_lengths();
    for (uint8_t symbol : kCodeLengthOrder) {
        out.bits(cl[symbol], 3);
    }
}

void deflate_dynamic_header(DeflateBits &out, bool final_block, const std::vector<uint8_t> &literal_lengths,
                            const std::vector<uint8_t> &distance_lengths) {
    deflate_dynamic_start(out, final_block, static_cast<int>(literal_lengths.size()),
                          static_cast<int>(distance_lengths.size()));
    // The two lists form one unbroken sequence; a reader splits it by the counts in the header. A
    // length over 18 makes at() throw.
    for (const std::vector<uint8_t> *list : {&literal_lengths, &distance_lengths}) {
        for (uint8_t length : *list) {
            const DeflateCode c = deflate_code_length_code(length);
            out.code(c.code, c.length);
        }
    }
}

uint32_t adler32_of(const Bytes &data) {
    uint32_t a = 1;
    uint32_t b = 0;
    for (uint8_t byte : data) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    return (b << 16) | a;
}

Bytes zlib_wrap(const Bytes &body, const Bytes &content, bool trailer, uint8_t window_nibble, bool dictionary) {
    const uint8_t cmf = static_cast<uint8_t>((window_nibble << 4) | 8);
    uint8_t flg = dictionary ? 0x20 : 0x00;
    // Makes the two header bytes, read big-endian, a multiple of 31: 0x7800 leaves 30, so 1 is
    // added. The outer remainder turns 31 into 0 when nothing is missing, as for 0x7820, and the
    // sum stays in the low five bits, clear of the dictionary flag.
    flg = static_cast<uint8_t>(flg | (31 - ((cmf << 8) | flg) % 31) % 31);
    ByteWriter w;
    w.u8(cmf).u8(flg).bytes(body);
    if (trailer) {
        w.u32be(adler32_of(content));
    }
    return w.take();
}

}  // namespace kesh::test
