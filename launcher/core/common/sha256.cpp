/*
 * Computes SHA-256 over bytes that arrive in pieces and returns the digest as hexadecimal text.
 * Sha256 gathers partial blocks in a 64-byte buffer and hands full ones to the compression
 * function that chosen() picks: the portable one here or the one on the SHA extensions. Each block
 * is folded into the same eight state words, so blocks must go in stream order. hex_digest pads
 * what is left, compresses the last one or two blocks and formats the state with hex_text, which
 * Sha1 uses too.
 */
#include "launcher/core/common/sha256.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "launcher/core/common/sha256_blocks.h"

namespace kesh::launcher {

namespace {

constexpr std::array<uint32_t, 8> kInitialState = {
    0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19,
};

uint32_t load_be32(const uint8_t *p) {
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | uint32_t{p[3]};
}

void store_be32(uint8_t *p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v >> 24);
    p[1] = static_cast<uint8_t>(v >> 16);
    p[2] = static_cast<uint8_t>(v >> 8);
    p[3] = static_cast<uint8_t>(v);
}

// One round; the caller rotates the roles of the eight working words instead of moving them.
inline void sha_round(uint32_t a, uint32_t b, uint32_t c, uint32_t &d, uint32_t e, uint32_t f, uint32_t g, uint32_t &h,
                  uint32_t constant_and_word) {
    const uint32_t t1 = h + (std::rotr(e, 6) ^ std::rotr(e, 11) ^ std::rotr(e, 25)) + ((e & f) ^ (~e & g)) +
                        constant_and_word;
    const uint32_t t2 = (std::rotr(a, 2) ^ std::rotr(a, 13) ^ std::rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
    // Only d and h change: in the next round h plays a and d plays e, which is why the calls shift
    // their arguments by one.
    d += t1;
    h = t1 + t2;
}

}  // namespace

namespace sha256_blocks {

void portable(uint32_t state[8], const uint8_t *blocks, size_t count) {
    for (; count > 0; --count, blocks += 64) {
        uint32_t w[64];
        for (int i = 0; i < 16; ++i) w[i] = load_be32(blocks + 4 * i);
        // Each new word needs only earlier ones: w[16] comes from w[0], w[1], w[9] and w[14].
        for (int i = 16; i < 64; ++i) {
            const uint32_t s0 = std::rotr(w[i - 15], 7) ^ std::rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
            const uint32_t s1 = std::rotr(w[i - 2], 17) ^ std::rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
            w[i] = w[i - 16] + s0 + w[i - 7] + s1;
        }
        uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
        uint32_t e = state[4], f = state[5], g = state[6], h = state[7];
        // After eight rounds every word is back under its own name, so the sums into state below
        // match up.
        for (int i = 0; i < 64; i += 8) {
            sha_round(a, b, c, d, e, f, g, h, kRoundConstants[i + 0] + w[i + 0]);
            sha_round(h, a, b, c, d, e, f, g, kRoundConstants[i + 1] + w[i + 1]);
            sha_round(g, h, a, b, c, d, e, f, kRoundConstants[i + 2] + w[i + 2]);
            sha_round(f, g, h, a, b, c, d, e, kRoundConstants[i + 3] + w[i + 3]);
            sha_round(e, f, g, h, a, b, c, d, kRoundConstants[i + 4] + w[i + 4]);
            sha_round(d, e, f, g, h, a, b, c, kRoundConstants[i + 5] + w[i + 5]);
            sha_round(c, d, e, f, g, h, a, b, kRoundConstants[i + 6] + w[i + 6]);
            sha_round(b, c, d, e, f, g, h, a, kRoundConstants[i + 7] + w[i + 7]);
        }
        state[0] += a;
        state[1] += b;
        state[2] += c;
        state[3] += d;
        state[4] += e;
        state[5] += f;
        state[6] += g;
        state[7] += h;
    }
}

Function chosen() {
    // The CPU is asked once, at the first call; extensions would hit an illegal instruction on a
    // CPU without them.
    static const Function function = extensions_available() ? extensions : portable;
    return function;
}

}  // namespace sha256_blocks

Sha256::Sha256() : state_(kInitialState), buffer_{} {}

void Sha256::update(const void *bytes, size_t length) {
    // An empty piece may come with a null pointer, which must not reach memcpy.
    if (length == 0) return;
    const auto *p = static_cast<const uint8_t *>(bytes);
    total_bytes_ += length;
    const sha256_blocks::Function compress = sha256_blocks::chosen();
    if (buffered_ > 0) {
        // With 60 bytes buffered and 10 arriving, 4 complete the block and 6 go on to the code
        // below.
        const size_t taken = std::min(buffer_.size() - buffered_, length);
        std::memcpy(buffer_.data() + buffered_, p, taken);
        buffered_ += taken;
        p += taken;
        length -= taken;
        if (buffered_ < buffer_.size()) return;
        compress(state_.data(), buffer_.data(), 1);
        buffered_ = 0;
    }
    const size_t whole = length / 64;
    if (whole > 0) compress(state_.data(), p, whole);
    p += whole * 64;
    length -= whole * 64;
    std::memcpy(buffer_.data(), p, length);
    // Always below 64 here, so hex_digest has room for its 0x80 byte.
    buffered_ = length;
}

std::string Sha256::hex_digest() {
    const sha256_blocks::Function compress = sha256_blocks::chosen();
    const uint64_t bit_length = total_bytes_ * 8;
    buffer_[buffered_++] = 0x80;
    // The length fills bytes 56 to 63. With 55 bytes buffered the 0x80 makes 56 and one block is
    // enough; with 56 it makes 57, so this block is zero-filled and compressed and the length goes
    // into a second.
    if (buffered_ > 56) {
        std::memset(buffer_.data() + buffered_, 0, buffer_.size() - buffered_);
        compress(state_.data(), buffer_.data(), 1);
        buffered_ = 0;
    }
    std::memset(buffer_.data() + buffered_, 0, 56 - buffered_);
    store_be32(buffer_.data() + 56, static_cast<uint32_t>(bit_length >> 32));
    store_be32(buffer_.data() + 60, static_cast<uint32_t>(bit_length));
    compress(state_.data(), buffer_.data(), 1);
    buffered_ = 0;

    uint8_t digest[32];
    for (int i = 0; i < 8; ++i) store_be32(digest + 4 * i, state_[i]);
    return hex_text(digest, sizeof digest);
}

std::string hex_text(const void *bytes, size_t length) {
    static constexpr char kDigits[] = "0123456789abcdef";
    const auto *p = static_cast<const uint8_t *>(bytes);
    std::string text(length * 2, '\0');
    for (size_t i = 0; i < length; ++i) {
        text[2 * i] = kDigits[p[i] >> 4];
        text[2 * i + 1] = kDigits[p[i] & 15];
    }
    return text;
}

}  // namespace kesh::launcher
