// The SHA-1 compression function on the x86 SHA extensions. Each sha1rnds4 runs four rounds on
// A..D held in one register (A in the top lane); E rides in the top lane of the schedule word that
// sha1nexte builds from the A of four rounds before.
#include "launcher/core/common/sha1_blocks.h"

#if defined(__x86_64__) || defined(__i386__)

#include <immintrin.h>
#include <utility>

namespace kesh::launcher::sha1_blocks {

namespace {

#define KESH_SHA1_TARGET __attribute__((target("sha,ssse3,sse4.1"), always_inline))

struct Rounds {
    __m128i abcd;
    __m128i abcd_before;  // A..D before the last four rounds, for the next E
    __m128i words[4];     // the last four groups of four message words
};

// Rounds 4k..4k+3, with message group k (from group 4 on, made from the four groups before).
template <int K>
KESH_SHA1_TARGET inline void four_rounds(Rounds &r, __m128i e0, const std::uint8_t *block, __m128i byte_swap) {
    __m128i &word = r.words[K % 4];
    if constexpr (K < 4) {
        word = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(block + 16 * K)), byte_swap);
    } else {
        const __m128i mixed = _mm_xor_si128(_mm_sha1msg1_epu32(word, r.words[(K + 1) % 4]), r.words[(K + 2) % 4]);
        word = _mm_sha1msg2_epu32(mixed, r.words[(K + 3) % 4]);
    }
    __m128i e;
    if constexpr (K == 0) {
        e = _mm_add_epi32(e0, word);
    } else {
        e = _mm_sha1nexte_epu32(r.abcd_before, word);
    }
    r.abcd_before = r.abcd;
    r.abcd = _mm_sha1rnds4_epu32(r.abcd, e, K / 5);
}

template <int... K>
KESH_SHA1_TARGET inline void eighty_rounds(Rounds &r, __m128i e0, const std::uint8_t *block, __m128i byte_swap,
                                           std::integer_sequence<int, K...>) {
    (four_rounds<K>(r, e0, block, byte_swap), ...);
}

}  // namespace

__attribute__((target("sha,ssse3,sse4.1"))) void extensions(std::uint32_t state[5], const std::uint8_t *blocks,
                                                               std::size_t count) {
    // Message words are big-endian and the instructions want the first word in the top lane.
    const __m128i byte_swap = _mm_set_epi64x(0x0001020304050607LL, 0x08090a0b0c0d0e0fLL);
    Rounds r;
    r.abcd = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i *>(state)), 0x1B);
    __m128i e0 = _mm_set_epi32(static_cast<int>(state[4]), 0, 0, 0);

    for (; count > 0; --count, blocks += 64) {
        const __m128i abcd_start = r.abcd;
        eighty_rounds(r, e0, blocks, byte_swap, std::make_integer_sequence<int, 20>{});
        e0 = _mm_sha1nexte_epu32(r.abcd_before, e0);
        r.abcd = _mm_add_epi32(r.abcd, abcd_start);
    }

    _mm_storeu_si128(reinterpret_cast<__m128i *>(state), _mm_shuffle_epi32(r.abcd, 0x1B));
    state[4] = static_cast<std::uint32_t>(_mm_extract_epi32(e0, 3));
}

#undef KESH_SHA1_TARGET

}  // namespace kesh::launcher::sha1_blocks

#else

namespace kesh::launcher::sha1_blocks {

void extensions(std::uint32_t state[5], const std::uint8_t *blocks, std::size_t count) {
    portable(state, blocks, count);
}

}  // namespace kesh::launcher::sha1_blocks

#endif
