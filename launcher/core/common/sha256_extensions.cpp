// The SHA-256 compression function on the x86 SHA extensions. Each sha256rnds2 runs two rounds on
// the working words held as the halves ABEF and CDGH; the message schedule runs four words at once.
#include "launcher/core/common/sha256_blocks.h"

#if defined(__x86_64__) || defined(__i386__)

#include <cpuid.h>
#include <immintrin.h>

namespace kesh::launcher::sha256_blocks {

namespace {

// CPUID feature bits.
constexpr unsigned kLeaf1EcxSsse3 = 1u << 9;
constexpr unsigned kLeaf1EcxSse41 = 1u << 19;
constexpr unsigned kLeaf7EbxSha = 1u << 29;

}  // namespace

bool extensions_available() {
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx)) return false;
    const bool ssse3_and_sse41 = (ecx & kLeaf1EcxSsse3) && (ecx & kLeaf1EcxSse41);
    if (!__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx)) return false;
    return ssse3_and_sse41 && (ebx & kLeaf7EbxSha);
}

__attribute__((target("sha,ssse3,sse4.1"))) void extensions(uint32_t state[8], const uint8_t *blocks, size_t count) {
    // Message words are big-endian.
    const __m128i byte_swap = _mm_set_epi64x(0x0c0d0e0f08090a0bULL, 0x0405060700010203ULL);

    // state holds A..H; the instructions want ABEF and CDGH, each word order reversed in its register.
    __m128i cdab = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i *>(state)), 0xB1);
    __m128i efgh = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i *>(state + 4)), 0x1B);
    __m128i abef = _mm_alignr_epi8(cdab, efgh, 8);
    __m128i cdgh = _mm_blend_epi16(efgh, cdab, 0xF0);

    for (; count > 0; --count, blocks += 64) {
        const __m128i abef_before = abef;
        const __m128i cdgh_before = cdgh;
        __m128i words[4];
        for (int i = 0; i < 4; ++i) {
            words[i] = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(blocks + 16 * i)), byte_swap);
        }
#pragma GCC unroll 16
        for (int group = 0; group < 16; ++group) {
            // Words 4*group .. 4*group+3; from the fifth group on, made from the four groups before.
            if (group >= 4) {
                const __m128i w16 = words[group % 4], w12 = words[(group + 1) % 4];
                const __m128i w8 = words[(group + 2) % 4], w4 = words[(group + 3) % 4];
                __m128i next = _mm_sha256msg1_epu32(w16, w12);
                next = _mm_add_epi32(next, _mm_alignr_epi8(w4, w8, 4));
                words[group % 4] = _mm_sha256msg2_epu32(next, w4);
            }
            __m128i schedule = _mm_add_epi32(
                words[group % 4], _mm_load_si128(reinterpret_cast<const __m128i *>(kRoundConstants + 4 * group)));
            cdgh = _mm_sha256rnds2_epu32(cdgh, abef, schedule);
            schedule = _mm_shuffle_epi32(schedule, 0x0E);
            abef = _mm_sha256rnds2_epu32(abef, cdgh, schedule);
        }
        abef = _mm_add_epi32(abef, abef_before);
        cdgh = _mm_add_epi32(cdgh, cdgh_before);
    }

    const __m128i feba = _mm_shuffle_epi32(abef, 0x1B);
    const __m128i dchg = _mm_shuffle_epi32(cdgh, 0xB1);
    _mm_storeu_si128(reinterpret_cast<__m128i *>(state), _mm_blend_epi16(feba, dchg, 0xF0));
    _mm_storeu_si128(reinterpret_cast<__m128i *>(state + 4), _mm_alignr_epi8(dchg, feba, 8));
}

}  // namespace kesh::launcher::sha256_blocks

#else

namespace kesh::launcher::sha256_blocks {

bool extensions_available() { return false; }
void extensions(uint32_t state[8], const uint8_t *blocks, size_t count) { portable(state, blocks, count); }

}  // namespace kesh::launcher::sha256_blocks

#endif
