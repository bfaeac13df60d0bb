// The Kanji ROM's lookups, and its glyphs against the bitmap fonts they were made from.
#include "psrt/card.h"
#include "tests/support/run_program.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Rows = std::vector<std::string>;

// A glyph row is two bytes with the leftmost pixel in the highest bit: pixel 9 is in the row's
// second byte, shifted down by 6.
Rows as_text(const uint8_t *glyph, int rows) {
    Rows text;
    for (int r = 0; r < rows; ++r) {
        std::string line;
        for (int x = 0; x < 16; ++x) {
            line += (glyph[2 * r + x / 8] >> (7 - x % 8)) & 1 ? '#' : '.';
        }
        text.push_back(line);
    }
    return text;
}

Rows hex_rows_as_text(const std::vector<std::string> &hex_rows) {
    Rows text;
    for (const std::string &hex : hex_rows) {
        const unsigned long bits = std::stoul(hex, nullptr, 16) << (hex.size() == 2 ? 12 : 0);
        std::string line;
        for (int x = 15; x >= 0; --x) {
            line += (bits >> x) & 1 ? '#' : '.';
        }
        text.push_back(line);
    }
    return text;
}

// The source font's 16 rows for 亜: Shinonome's through pcf2bdf (JIS 0x3021), Unifont's hex line (U+4E9C).
Rows shinonome_a() {
    const kesh::test::ProgramResult bdf =
        kesh::test::run_program("/bin/sh", {"-c", std::string("zcat '") + PSRT_JIS_FONT + "' | pcf2bdf"});
    // This check cannot be a fatal one, since those need a function that returns void. Missing
    // rows are caught by the caller's check for 16.
    EXPECT_TRUE(bdf.exited && bdf.exit_status == 0) << bdf.err;
    std::istringstream in(bdf.out);
    std::string line;
    // 12321 is 0x3021 in decimal. The next loop goes on from this line, so the BITMAP it stops at
    // belongs to that character; if the encoding is absent, both loops run out and no rows are
    // returned.
    while (std::getline(in, line) && line != "ENCODING 12321") {
    }
    while (std::getline(in, line) && line != "BITMAP") {
    }
    std::vector<std::string> hex;
    while (std::getline(in, line) && line != "ENDCHAR") {
        hex.push_back(line);
    }
    return hex_rows_as_text(hex);
}

Rows unifont_a() {
    std::ifstream in(PSRT_UNICODE_FONT);
    std::string line;
    while (std::getline(in, line) && line.rfind("4E9C:", 0) != 0) {
    }
    std::vector<std::string> hex;
    // The digits begin after the five characters of "4E9C:", four to a row of 16 pixels, so 64
    // digits make 16 rows.
    for (size_t i = 5; i + 4 <= line.size(); i += 4) {
        hex.push_back(line.substr(i, 4));
    }
    return hex_rows_as_text(hex);
}

}  // namespace

TEST(KanjiRom, LookupsFollowTheRomsNumbering) {
    const long first = Krom2RawAdd(0x8140);
    ASSERT_NE(-1, first);
    struct Case {
        uint16_t code;
        long glyph;  // -1: none
    };
    // Glyph numbers skip the holes between codes: 0x817E is 62 and 0x8180 is 63, as 0x7F is not a
    // second byte. The characters before 0x889F take 0 to 523, and 0x889F to 0x88FC add 94, which
    // puts 0x8940 at 618.
    const Case cases[] = {
        {0x8140, 0}, {0x817E, 62}, {0x8180, 63}, {0x81AD, -1}, {0x81B8, 108}, {0x84BE, 523},
        {0x84BF, -1}, {0x889F, 524}, {0x88FC, 617}, {0x8940, 618}, {0x8980, 681}, {0x9872, 3488},
        {0x9873, -1}, {0x8100, -1},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.glyph < 0 ? -1 : first + c.glyph * 30, Krom2RawAdd(c.code)) << std::hex << c.code;
    }
    // Offsets restart at the kanji: 0x8940 is glyph 618, less 524 gives 94, and 0x9872 is 3488
    // less 524, or 2964. A code without a glyph gives 0 here, not -1.
    EXPECT_EQ(94, Krom2Offset(0x8940));
    EXPECT_EQ(0, Krom2Offset(0x8000));
    EXPECT_EQ(0, Krom2Offset(0x9873));
    EXPECT_EQ(157, Krom2Offset(0x18260)) << "only the low 16 bits count";
    EXPECT_EQ(523, Krom2Offset(0x84BE));
    EXPECT_EQ(2964, Krom2Offset(0x9872));
}

TEST(KanjiRom, TheRangesAreShiftJisCharacters) {
    // The script expands the table's ranges to 524 codes, adds the 2965 kanji codes from 0x889F to
    // 0x9872, and tries each against Python's Shift JIS decoder. The expected output is the total,
    // 3489, and an empty list of failures.
    const char *script = R"(
import sys
codes = []
for line in open(sys.argv[1]):
    f = line.split('#')[0].split()
    if f:
        codes += range(int(f[0], 16), int(f[1], 16) + 1)
assert len(codes) == 524, len(codes)
codes += [c for c in range(0x889F, 0x9873) if 0x40 <= c & 0xFF <= 0xFC and c & 0xFF != 0x7F]
bad = []
for c in codes:
    try:
        bytes([c >> 8, c & 0xFF]).decode('shift_jis')
    except UnicodeDecodeError:
        bad.append(hex(c))
print(len(codes), bad)
)";
    const std::string ranges = (kesh::test::source_dir() / "external/psrt/src/card/kanji_ranges.tsv").string();
    const kesh::test::ProgramResult result = kesh::test::run_program(KESH_PYTHON3, {"-c", script, ranges});
    ASSERT_TRUE(result.exited && result.exit_status == 0) << result.err;
    EXPECT_EQ("3489 []\n", result.out);
}

TEST(KanjiRom, GlyphsAreTheSourceFontsCutToFifteenRows) {
    struct Case {
        const char *font;
        intptr_t glyph;
        Rows source;
    };
    const Case cases[] = {
        {"Shinonome through pcf2bdf", static_cast<intptr_t>(Krom2RawAdd(0x889F)), shinonome_a()},
        {"Unifont", kesh_native_builtin_krom(0x889F), unifont_a()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.font);
        ASSERT_EQ(16u, c.source.size());
        ASSERT_NE(-1, c.glyph);
        const Rows glyph = as_text(reinterpret_cast<const uint8_t *>(c.glyph), 15);
        // 亜 loses a blank row or one that repeats its neighbour: every stroke stays.
        bool matched = false;
        // The ROM glyph has one row fewer than the source, so each row in turn is dropped from a
        // fresh copy until the rest agree.
        for (size_t drop = 0; drop < 16 && !matched; ++drop) {
            Rows cut = c.source;
            const std::string dropped = cut[drop];
            cut.erase(cut.begin() + static_cast<ptrdiff_t>(drop));
            // The dropped row must be blank or equal to the row above it. Row 0 has none above, so
            // it counts only when blank.
            const bool lossless = dropped == std::string(16, '.') || (drop > 0 && dropped == c.source[drop - 1]);
            matched = lossless && cut == glyph;
        }
        std::string shown;
        for (const std::string &row : glyph) {
            shown += row + "\n";
        }
        EXPECT_TRUE(matched) << shown;
    }
}
