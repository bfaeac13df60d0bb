#include "launcher/core/common/sha1.h"

#include <cstring>
#include <utility>

#include "launcher/core/common/sha1_blocks.h"
#include "launcher/core/common/sha256.h"
#include "launcher/core/common/sha256_blocks.h"

namespace kesh::launcher {

namespace sha1_blocks {

namespace {

constexpr std::uint32_t rotl(std::uint32_t v, int n) { return (v << n) | (v >> (32 - n)); }

std::uint32_t load_be32(const std::uint8_t *p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

// The round constant of each quarter of the 80 rounds.
constexpr std::uint32_t kRoundConstants[4] = {0x5A827999, 0x6ED9EBA1, 0x8F1BBCDC, 0xCA62C1D6};

// One round: the caller passes the working words rotated so that no values are moved between rounds.
template <int T>
inline void one_round(std::uint32_t a, std::uint32_t &b, std::uint32_t c, std::uint32_t d, std::uint32_t &e,
                  std::uint32_t (&w)[16]) {
    std::uint32_t word;
    if constexpr (T < 16) {
        word = w[T];
    } else {
        // The schedule kept as a ring of the last 16 words.
        word = rotl(w[(T - 3) & 15] ^ w[(T - 8) & 15] ^ w[(T - 14) & 15] ^ w[T & 15], 1);
        w[T & 15] = word;
    }
    std::uint32_t f;
    if constexpr (T < 20) {
        f = d ^ (b & (c ^ d));
    } else if constexpr (T < 40 || T >= 60) {
        f = b ^ c ^ d;
    } else {
        f = (b & c) | (d & (b | c));
    }
    e += rotl(a, 5) + f + kRoundConstants[T / 20] + word;
    b = rotl(b, 30);
}

// Rounds T..T+4: after five rounds the working words are back in their places.
template <int T>
inline void five_rounds(std::uint32_t &a, std::uint32_t &b, std::uint32_t &c, std::uint32_t &d, std::uint32_t &e,
                        std::uint32_t (&w)[16]) {
    one_round<T>(a, b, c, d, e, w);
    one_round<T + 1>(e, a, b, c, d, w);
    one_round<T + 2>(d, e, a, b, c, w);
    one_round<T + 3>(c, d, e, a, b, w);
    one_round<T + 4>(b, c, d, e, a, w);
}

template <int... Group>
inline void eighty_rounds(std::uint32_t &a, std::uint32_t &b, std::uint32_t &c, std::uint32_t &d, std::uint32_t &e,
                          std::uint32_t (&w)[16], std::integer_sequence<int, Group...>) {
    (five_rounds<Group * 5>(a, b, c, d, e, w), ...);
}

}  // namespace

void portable(std::uint32_t state[5], const std::uint8_t *blocks, std::size_t count) {
    for (; count > 0; --count, blocks += 64) {
        std::uint32_t w[16];
        for (int t = 0; t < 16; ++t) {
            w[t] = load_be32(blocks + 4 * t);
        }
        std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3], e = state[4];
        eighty_rounds(a, b, c, d, e, w, std::make_integer_sequence<int, 16>{});
        state[0] += a;
        state[1] += b;
        state[2] += c;
        state[3] += d;
        state[4] += e;
    }
}

Function chosen() {
    // The SHA extensions bring SHA-1 and SHA-256 together, with the same SSSE3 and SSE4.1 companions.
    static const Function function = sha256_blocks::extensions_available() ? extensions : portable;
    return function;
}

}  // namespace sha1_blocks

namespace {

// FIPS 180-4 initial hash value.
constexpr std::array<std::uint32_t, 5> kInitialState = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0};

}  // namespace

Sha1::Sha1() : state_(kInitialState) {}

void Sha1::transform(const std::uint8_t *block) { sha1_blocks::chosen()(state_.data(), block, 1); }

void Sha1::update(const void *data, std::size_t size) {
    const auto *bytes = static_cast<const std::uint8_t *>(data);
    total_bytes_ += size;
    if (buffered_ > 0) {
        const std::size_t take = std::min(size, buffer_.size() - buffered_);
        std::memcpy(buffer_.data() + buffered_, bytes, take);
        buffered_ += take;
        bytes += take;
        size -= take;
        if (buffered_ < buffer_.size()) {
            return;
        }
        transform(buffer_.data());
        buffered_ = 0;
    }
    // Whole blocks straight from the caller's bytes; only the tail goes through the buffer.
    const std::size_t whole_blocks = size / 64;
    if (whole_blocks > 0) {
        sha1_blocks::chosen()(state_.data(), bytes, whole_blocks);
        bytes += whole_blocks * 64;
        size -= whole_blocks * 64;
    }
    if (size > 0) {
        std::memcpy(buffer_.data(), bytes, size);
        buffered_ = size;
    }
}

std::string Sha1::hex_digest() {
    const std::uint64_t bit_length = total_bytes_ * 8;
    std::uint8_t padding[72] = {0x80};
    // One 0x80 byte, zeros up to 56 mod 64, then the length: from 56 buffered bytes on, two blocks.
    const std::size_t pad_bytes = (buffered_ < 56 ? 56 : 120) - buffered_;
    for (int i = 0; i < 8; ++i) {
        padding[pad_bytes + i] = static_cast<std::uint8_t>(bit_length >> (56 - 8 * i));
    }
    update(padding, pad_bytes + 8);
    std::uint8_t digest[20];
    for (int i = 0; i < 5; ++i) {
        for (int j = 0; j < 4; ++j) {
            digest[4 * i + j] = static_cast<std::uint8_t>(state_[i] >> (24 - 8 * j));
        }
    }
    return hex_text(digest, sizeof digest);
}

}  // namespace kesh::launcher
