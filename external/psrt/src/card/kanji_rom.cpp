// The Kanji ROM's lookups over the two fonts made at build time.
#include "card/kanji_tables.h"
#include "psrt/card.h"

namespace psrt::card {
namespace {

constexpr uint32_t kNonKanjiFirst = 0x8140;
constexpr uint32_t kNonKanjiLast = 0x84BE;
constexpr uint32_t kKanjiFirst = 0x889F;
constexpr uint32_t kKanjiLast = 0x9872;
// The ROM numbers the level-1 kanji by 188 glyphs a lead byte (trail bytes 0x40 to 0xFC without 0x7F),
// so that 0x889F is glyph 524, the first after the non-kanji codes.
constexpr int32_t kKanjiGlyphsPerLead = 188;
constexpr int32_t kKanjiGlyphBase = 25202;
constexpr uint32_t kTrailGap = 0x7F;

// The glyph's address when the part holds all of its bytes, else -1.
intptr_t glyph_address(std::span<const uint8_t> part, size_t index) {
    if (index > part.size() / kGlyphBytes || part.size() - index * kGlyphBytes < kGlyphBytes) {
        return -1;
    }
    return reinterpret_cast<intptr_t>(part.data() + index * kGlyphBytes);
}

// The code's position among the non-kanji ranges, or -1 for a code in a gap.
long non_kanji_glyph(uint32_t code) {
    long before = 0;
    for (const KanjiRange &range : krom_non_kanji) {
        if (code >= range.first && code <= range.last) {
            return before + static_cast<long>(code - range.first);
        }
        before += range.last - range.first + 1;
    }
    return -1;
}

}  // namespace
}  // namespace psrt::card

long Krom2RawAdd(uint16_t code) {
    using namespace psrt::card;
    long glyph = -1;
    if (code >= kNonKanjiFirst && code <= kNonKanjiLast) {
        glyph = non_kanji_glyph(code);
    } else if (code >= kKanjiFirst && code <= kKanjiLast) {
        const uint32_t lead = code >> 8;
        const uint32_t trail = code & 0xFF;
        glyph = kKanjiGlyphsPerLead * static_cast<int32_t>(lead) + static_cast<int32_t>(trail) - kKanjiGlyphBase;
        if (trail >= kTrailGap) {
            glyph -= 1;
        }
    }
    if (glyph < 0) {
        return -1;
    }
    return static_cast<long>(glyph_address(krom_font, static_cast<size_t>(glyph)));
}

uint16_t Krom2Offset(uint32_t code) {
    using namespace psrt::card;
    code &= 0xFFFF;
    if (code < kNonKanjiFirst || code > kKanjiLast) {
        return 0;
    }
    uint32_t glyph = 0;
    for (const KanjiRow &row : newBiosTable) {
        if (row.first_code > code) {
            break;
        }
        glyph = row.first_glyph + (code - row.first_code);
    }
    return static_cast<uint16_t>(glyph);
}

intptr_t kesh_native_builtin_krom(uint32_t code) {
    using namespace psrt::card;
    if (code >= kNonKanjiFirst && code <= kNonKanjiLast) {
        return glyph_address(kesh_native_font1_bytes, Krom2Offset(code));
    }
    if (code >= kKanjiFirst && code <= kKanjiLast) {
        return glyph_address(kesh_native_font2_bytes, Krom2Offset(code));
    }
    return -1;
}
