// The game's texts of both editions: the US dictionary walk, the JP walk over the field decoder's units and
// the character chart, checked against Python's shift_jis codec, and the overlays' text tables and resources.
#include "src/data/game_text.h"

#include "game/src/overlays/field/ui/text_encoding.h"
#include "src/data/overlay_tables.h"
#include "tests/support/bytes.h"
#include "tests/support/game_texts.h"
#include "tests/support/run_program.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>

namespace kesh::test {
namespace {

#include "shift_jis_table.inc"

// The readers return null for success, so this gives the tests one string to compare in both
// cases.
std::string text(const char *error) { return error == nullptr ? "ok" : error; }

// The decoder hands over a C string that the caller must release with free, so it is copied first.
// A null result becomes "<null>" to keep it apart from a text that decodes to nothing.
std::string decode(const Bytes &bytes, int game, const KeshTextChart *chart = nullptr) {
    char *decoded = kesh_text_decode(bytes.data(), bytes.size(), game, chart);
    if (decoded == nullptr) return "<null>";
    std::string out(decoded);
    std::free(decoded);
    return out;
}

TEST(GameText, TheUsEditionDecodesItsDictionaryAndEscapesTheRest) {
    struct Case {
        Bytes bytes;
        const char *decoded;
    };
    // Braces mark an escape in the output, so the bytes 7B and 7D are escaped themselves;
    // otherwise a brace in the text would look like the start of an escape. An unassigned two-byte
    // code becomes one escape holding both bytes, {19 41}, while a lead with nothing after it is
    // escaped alone, as in A{1F}.
    const Case cases[] = {
        {{0x48, 0x69, 0x00}, "Hi"},
        {{0x1F, 0x00, 0x41, 0x00}, " forA"},  // the 00 after 1F belongs to the code
        {{0x7B}, "{7B}"},
        {{0x7D}, "{7D}"},
        {{0x80}, "{80}"},
        {{0x19, 0x41}, "{19 41}"},
        {{0x1F, 0x05}, "{1F 05}"},
        {{0x41, 0x1F}, "A{1F}"},
        {{0x14, 0x1B, 0x1E, 0x1F, 0x03}, " the and  iting "},
        {{0x01, 0x13, 0x7F}, "{01}{13}{7F}"},
        {{0x41, 0x00, 0x42}, "A"},
        {{}, ""},
    };
    for (const Case &c : cases) EXPECT_EQ(c.decoded, decode(c.bytes, KESH_GAME_US)) << c.decoded;
}

TEST(GameText, LengthsAndCapacities) {
    struct Case {
        Bytes bytes;
        int game;
        size_t length;
        int ended;
    };
    // The length leaves out the terminator, and ended tells whether one was found. In 1F 00 00 the
    // first zero belongs to the code and the second ends the text, so the length is 2. A lead cut
    // off by the end of the bytes still counts as one byte and leaves ended at 0.
    const Case cases[] = {
        {{0x41, 0x42}, KESH_GAME_US, 2, 0},
        {{0x41, 0x00, 0x42}, KESH_GAME_US, 1, 1},
        {{0x1F, 0x00, 0x00}, KESH_GAME_US, 2, 1},
        {{0x41, 0x1F}, KESH_GAME_US, 2, 0},
        // JP: the operand of 11, 13, 14, 16 and 18 is never a terminator; 0x14 takes none.
        {{0x0B, 0x00, 0x00}, KESH_GAME_JP, 2, 1},
        {{0x12, 0x00, 0x41, 0x00}, KESH_GAME_JP, 3, 1},
        {{0x14, 0x00}, KESH_GAME_JP, 1, 1},
        {{0x19, 0x00, 0x00}, KESH_GAME_JP, 2, 1},
        {{0x41, 0x10}, KESH_GAME_JP, 2, 0},
    };
    for (const Case &c : cases) {
        // Starts at -1, which is neither answer, so a call that didn't set it would fail the
        // check.
        int ended = -1;
        EXPECT_EQ(c.length, kesh_text_length(c.bytes.data(), c.bytes.size(), c.game, &ended));
        EXPECT_EQ(c.ended, ended);
    }
    const Bytes ab = {0x41, 0x42, 0x00};
    // No bytes at all still need room for the string's closing zero.
    EXPECT_EQ(1u, kesh_text_decoded_capacity(ab.data(), 0, KESH_GAME_US));
    EXPECT_EQ(15u, kesh_text_decoded_capacity(ab.data(), ab.size(), KESH_GAME_US));
    EXPECT_EQ(1, kesh_text_two_byte(KESH_GAME_JP, 0x1C));
    EXPECT_EQ(0, kesh_text_two_byte(KESH_GAME_US, 0x1C));
    EXPECT_EQ(1, kesh_text_two_byte(7, 0x19));  // any other edition reads as US
}

// The JP edition's places in a card-load image holding the synthetic chart.
struct Chart {
    Chart() {
        // The image is built before the chart because the chart points into the image's storage. A
        // copied Chart would still point at the first one's image; the tests copy only the inner
        // chart, while its Chart is alive.
        const KeshTextChartPlace *place = kesh_text_chart_place();
        image = synthetic_chart_image(place->chart[KESH_GAME_JP], place->double_byte[KESH_GAME_JP], place->end[KESH_GAME_JP]);
        chart = {image.data(), image.size(), place->chart[KESH_GAME_JP], place->double_byte[KESH_GAME_JP],
                 place->end[KESH_GAME_JP]};
    }
    Bytes image;
    KeshTextChart chart{};
};

TEST(GameText, EveryChartCodeDecodesAsPythonsShiftJisCodec) {
    const Chart c;
    // Every code, one a line, and the same pairs decoded by Python.
    std::string ours;
    std::string pairs;
    // Adds one line to our output and one pair to Python's input, so line n of both results is
    // about the same code. The index picks the pair the synthetic chart holds for that code.
    auto add = [&](const Bytes &code, uint32_t index) {
        ours += decode(code, KESH_GAME_JP, &c.chart) + "\n";
        const auto pair = synthetic_chart_pair(index);
        char hex[8];
        std::snprintf(hex, sizeof hex, "%02X%02X ", pair[0], pair[1]);
        pairs += hex;
    };
    // A one-byte code is its own index. Two-byte codes follow from 256 on, 256 to a lead: 1A 05
    // has the index 256 + 1 * 256 + 5 = 517. The counters are wider than a byte, since a uint8_t
    // could never pass 0xFF and the loop would not end.
    for (uint32_t code = 0x20; code <= 0xFF; ++code) add({static_cast<uint8_t>(code)}, code);
    for (uint32_t lead = 0x19; lead <= 0x1F; ++lead) {
        for (uint32_t t = 0; t <= 0xFF; ++t) {
            add({static_cast<uint8_t>(lead), static_cast<uint8_t>(t)}, 256 + (lead - 0x19) * 256 + t);
        }
    }
    // Pairs that Python can't decode, or that give more than one character, are printed in the
    // same {XX YY} form our decoder uses, so the outputs compare byte for byte. Writing encoded
    // bytes to the buffer keeps the result UTF-8 whatever the locale.
    const char *script =
        "import sys\n"
        "for p in sys.stdin.read().split():\n"
        "    b = bytes.fromhex(p)\n"
        "    try:\n"
        "        t = b.decode('shift_jis')\n"
        "    except UnicodeDecodeError:\n"
        "        t = ''\n"
        "    sys.stdout.buffer.write((t if len(t) == 1 else '{%02X %02X}' % (b[0], b[1])).encode() + b'\\n')\n";
    ProgramOptions options;
    options.input = pairs;
    const ProgramResult python = run_program(KESH_PYTHON3, {"-c", script}, options);
    // A failed run has to stop the test here, with Python's own message, or the comparison below
    // would only report a long difference.
    ASSERT_TRUE(python.exited && python.exit_status == 0) << python.err;
    EXPECT_EQ(python.out, ours);
    // Shows that the chart holds at least one pair without a mapping, so the escape was compared
    // too and not just the characters.
    EXPECT_NE(std::string::npos, ours.find("{85 40}"));
}

TEST(GameText, TheGeneratedTableIsTheStandardMapping) {
    int mapped = 0;
    // Rows begin at lead byte 81 and columns at trail byte 40, and 0 means that a pair has no
    // mapping. The total notices a lost or added entry that the single pairs below would miss.
    for (const auto &row : s_shift_jis) {
        for (uint16_t point : row) mapped += point != 0;
    }
    EXPECT_EQ(6879, mapped);
    EXPECT_EQ(0, s_shift_jis[0x85 - 0x81][0x40 - 0x40]);
    // The rows where the standard mapping and the Windows code page differ.
    struct Telling {
        uint8_t lead, trail;
        uint16_t point;
    };
    // For 81 60, for example, the standard mapping gives U+301C, where Windows code page 932 gives
    // U+FF5E. A table generated with the wrong codec would fail here.
    const Telling telling[] = {{0x81, 0x5F, 0xFF3C}, {0x81, 0x60, 0x301C}, {0x81, 0x61, 0x2016}, {0x81, 0x7C, 0x2212},
                               {0x81, 0x91, 0x00A2}, {0x81, 0x92, 0x00A3}, {0x81, 0xCA, 0x00AC}};
    for (const Telling &t : telling) EXPECT_EQ(t.point, s_shift_jis[t.lead - 0x81][t.trail - 0x40]);
}

TEST(GameText, TheJpWalkEscapesControlsAndBoundsTheChart) {
    const Chart c;
    // JP text can't be decoded without a chart. The walk reports that as SIZE_MAX, since 0 is a
    // valid length for an empty text, and the allocating call returns null.
    EXPECT_EQ(SIZE_MAX, kesh_text_decode_into(Bytes{0x41}.data(), 1, KESH_GAME_JP, nullptr, nullptr));
    EXPECT_EQ("<null>", decode({0x41}, KESH_GAME_JP));
    struct Case {
        Bytes bytes;
        const char *decoded;
    };
    // Pair 0x20 is 81 60 (U+301C), 0x21 is 81 61 (U+2016).
    const Case cases[] = {
        {{0x01, 0x20}, "{01}\u301C"},
        {{0x0B, 0x00, 0x21}, "{0B 00}\u2016"},  // an operand of 0 does not end the text
        {{0x12, 0x20}, "{12 20}"},              // nor is it a glyph
        {{0x14, 0x21}, "{14}\u2016"},
        {{0x21, 0x1A}, "\u2016{1A}"},           // a lead as the last byte
    };
    for (const Case &k : cases) EXPECT_EQ(k.decoded, decode(k.bytes, KESH_GAME_JP, &c.chart));

    // A position past the chart's end, or past the image, shows as {??}.
    KeshTextChart short_chart = c.chart;
    // A chart position takes two bytes and the first belongs to code 20. Four bytes hold 20 and
    // 21, at 0 and 2, and 22 would start at 4, right at the new end.
    short_chart.end = short_chart.chart + 4;
    EXPECT_EQ("\u301C\u2016{??}", decode({0x20, 0x21, 0x22}, KESH_GAME_JP, &short_chart));
    short_chart = c.chart;
    // Here the chart's own end stays as it was and the image is cut where the two-byte codes
    // begin, so 19 00, the first of them, lies outside the image. Both limits have to be checked.
    short_chart.size = short_chart.double_byte;
    EXPECT_EQ("{??}", decode({0x19, 0x00}, KESH_GAME_JP, &short_chart));
}

// JP texts walked unit by unit as the field's decoder walks them: the same end, and every unit boundary a
// place where the decoding of the bytes before it is a prefix of the whole decoding.
TEST(GameText, TheJpWalkTakesTheFieldDecodersUnits) {
    const Chart c;
    for (uint64_t seed = 1; seed <= 200; ++seed) {
        Bytes corpus = random_bytes(40, seed);
        // Bytes below 60 are folded into 00 to 1F, so 45 becomes 05. This gives many controls,
        // leads and zeros, where the two walks could part ways.
        for (uint8_t &b : corpus) b = b < 0x60 ? static_cast<uint8_t>(b % 0x20) : b;  // many control codes
        corpus.insert(corpus.end(), {0, 0});  // an operand takes the first 0 at most
        size_t field_length = 0;
        std::vector<size_t> boundaries;
        // Steps over one unit at a time and stops at the terminator without counting it, as
        // kesh_text_length does. The zeros added above make sure that the loop ends.
        for (FieldTextUnit unit = field_text_decode(corpus.data(), corpus.size()); !unit.ends_text();
             unit = field_text_decode(corpus.data() + field_length, corpus.size() - field_length)) {
            field_length += unit.bytes;
            boundaries.push_back(field_length);
        }
        int ended = 0;
        ASSERT_EQ(field_length, kesh_text_length(corpus.data(), corpus.size(), KESH_GAME_JP, &ended)) << seed;
        EXPECT_EQ(1, ended);
        const std::string whole = decode(corpus, KESH_GAME_JP, &c.chart);
        for (size_t b : boundaries) {
            const std::string part = decode(Bytes(corpus.begin(), corpus.begin() + static_cast<long>(b)), KESH_GAME_JP, &c.chart);
            // rfind with position 0 matches only at the start. A cut inside a unit would break the
            // prefix: 12 20 gives {12 20}, but 12 alone gives {12}.
            ASSERT_EQ(0u, whole.rfind(part, 0)) << seed << " at " << b;
        }
    }
}

TEST(GameText, TablesAndResourcesAreCheckedInOrder) {
    const Bytes two = text_table({{0x41}, {0x42, 0x43}});
    KeshTextSpan spans[2] = {};
    ASSERT_EQ("ok", text(kesh_text_table_read(two.data(), two.size(), 0, KESH_GAME_US, 2, spans)));
    // Two offsets of two bytes each put the first string at 4. It takes one byte and its
    // terminator, so the second starts at 6. Sizes leave out the terminator.
    EXPECT_EQ(4u, spans[0].offset);
    EXPECT_EQ(1u, spans[0].size);
    EXPECT_EQ(6u, spans[1].offset);
    EXPECT_EQ(2u, spans[1].size);

    struct Case {
        const char *what;
        Bytes image;
        uint32_t offset;
        uint32_t count;
        const char *expected;
    };
    // The first offset also tells the count, since the strings begin right after the offsets: 4
    // means two strings, so asking for three is refused. A string's offset may point neither back
    // into the offsets, as 2 does, nor past the image, as 9 does.
    const Case cases[] = {
        {"past the end", two, 8, 2, "text table starts past the end of the overlay"},
        {"a count the table doesn't begin with", two, 0, 3, "text table doesn't have the strings it should"},
        {"a string inside the table", ByteWriter().u16le(4).u16le(2).u8(0).take(), 0, 2, "text table string outside the overlay"},
        {"a string past the image", ByteWriter().u16le(4).u16le(9).u8(0).u8(0).take(), 0, 2, "text table string outside the overlay"},
        {"a string without its end", ByteWriter().u16le(2).u8(0x41).take(), 0, 1, "text table string has no end"},
    };
    for (const Case &c : cases) {
        KeshTextSpan out[4] = {};
        EXPECT_EQ(c.expected, text(kesh_text_table_read(c.image.data(), c.image.size(), c.offset, KESH_GAME_US, c.count, out)))
            << c.what;
    }

    // Four bytes of filler put the resource at a place other than 0, so an offset returned
    // relative to the resource would be noticed. The second table follows the filler, a 12-byte
    // header and the first table.
    const Bytes resource = ByteWriter().fill(4).bytes(text_resource({two, two})).take();
    uint32_t offset = 0;
    ASSERT_EQ("ok", text(kesh_text_resource_table(resource.data(), resource.size(), 4, 2, 1, &offset)));
    EXPECT_EQ(4u + 12 + two.size(), offset);
    // This count times four bytes is 2^32, which wraps to 0 in 32 bits. The size check has to see
    // the real product and refuse it.
    EXPECT_EQ("text resource runs past the end of the overlay",
              text(kesh_text_resource_table(resource.data(), resource.size(), 4, 0x40000000, 1, &offset)));
    EXPECT_EQ("text resource doesn't have the tables it should",
              text(kesh_text_resource_table(resource.data(), resource.size(), 4, 2, 2, &offset)));
    EXPECT_EQ("text resource doesn't have the tables it should",
              text(kesh_text_resource_table(resource.data(), resource.size(), 4, 1, 0, &offset)));
    Bytes outside = resource;
    // Byte 8 of the resource is in the header's third word, the offset of table 1. The change
    // moves that table out of the image and leaves the count as it was.
    outside[4 + 8] = 0xF0;
    EXPECT_EQ("text resource table outside the overlay",
              text(kesh_text_resource_table(outside.data(), outside.size(), 4, 2, 1, &offset)));
}

}  // namespace
}  // namespace kesh::test
