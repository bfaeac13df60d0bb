// The one decoder of the game's text encoding, and the readers built on it.
#include "game/src/overlays/field/ui/text_encoding.h"
#include "src/remaster/remaster.h"
#include "tests/field_text/text_fixture.h"

#include <gtest/gtest.h>

namespace kesh::test {
namespace {

// Feeds hand-made bytes to field_text_decode and checks the kind, size and value it gives back,
// then checks the width, length and glyph-count helpers on the same encoding. Whether lead byte 31
// can begin a three-byte glyph depends on the global flag behind kesh_remaster_set_text_active, so
// a test that raises the flag lowers it before it ends. A page glyph is (lead − 24) × 256 plus the
// second byte: 26, 0 gives 512. While translated, 31, 0x40, 0x85 gives 0x40 × 128 + 5 = 8197, the
// third byte's top bit being dropped.
TEST(TextEncoding, EveryKindOfUnitDecodes) {
    struct Case {
        const char *name;
        Bytes bytes;
        bool translated;
        FieldTextUnitKind kind;
        int size;
        uint32_t glyph_or_operand;
    };
    using K = FieldTextUnitKind;
    const Case cases[] = {
        {"end", {0, 65}, false, K::Command, 1, 0},
        {"newline", {1, 65}, false, K::Command, 1, 0},
        {"spaces take an operand", {11, 3}, false, K::Command, 2, 3},
        {"delay", {13, 0}, false, K::Command, 2, 0},
        {"macro", {14, 7}, false, K::Command, 2, 7},
        {"inline text has none", {15, 7}, false, K::Command, 1, 0},
        {"colour", {16, 5}, false, K::Command, 2, 5},
        {"glyph run", {18, 0}, false, K::Command, 2, 0},
        {"indent", {19, 18}, false, K::Command, 1, 0},
        {"20 is skipped", {20, 25, 1}, false, K::Skipped, 1, 0},
        {"24 is skipped", {24, 0}, false, K::Skipped, 1, 0},
        {"first page", {25, 0x41}, false, K::Glyph, 2, 256 + 0x41},
        {"a page's second byte may be 0", {26, 0}, false, K::Glyph, 2, 512},
        {"last page", {31, 0xFF}, false, K::Glyph, 2, 2047},
        {"one byte", {0x41}, false, K::Glyph, 1, 0x41},
        {"the highest byte", {0xFF}, false, K::Glyph, 1, 0xFF},
        {"wide glyph while translated", {31, 0x40, 0x85}, true, K::Glyph, 3, 0x40u << 7 | 5},
        {"31 below 32 stays two bytes", {31, 0x1F, 0x85}, true, K::Glyph, 2, 7 * 256 + 0x1F},
        {"31 untranslated is two bytes", {31, 0x40, 0x85}, false, K::Glyph, 2, 7 * 256 + 0x40},
    };
    for (const Case &c : cases) {
        kesh_remaster_set_text_active(c.translated ? 1 : 0);
        const FieldTextUnit unit = field_text_decode(c.bytes.data(), c.bytes.size());
        EXPECT_EQ(c.kind, unit.kind) << c.name;
        EXPECT_EQ(c.size, unit.bytes) << c.name;
        // Glyph numbers and operands sit in separate fields, so the kind decides which is
        // compared; skipped bytes and commands without an operand must report operand 0.
        EXPECT_EQ(c.glyph_or_operand, unit.kind == K::Glyph ? unit.glyph : unit.operand) << c.name;
        if (unit.kind == K::Command) {
            EXPECT_EQ(c.bytes[0], unit.command) << c.name;
        }
    }
    kesh_remaster_set_text_active(false ? 1 : 0);
}

TEST(TextEncoding, NoByteIsReadPastWhatIsAvailable) {
    // Bytes past the limit are poison: a unit that would need them only says how many it needs.
    const Bytes bytes = {31, 0x40, 0};
    kesh_remaster_set_text_active(true ? 1 : 0);
    // With two bytes in view, 0x40 already selects the three-byte form; with one, the second byte
    // is unseen and the answer is 2.
    EXPECT_EQ(3, field_text_decode(bytes.data(), 2).bytes);
    EXPECT_EQ(2, field_text_decode(bytes.data(), 1).bytes);
    EXPECT_EQ(2, field_text_decode(Bytes{14}.data(), 1).bytes);
    kesh_remaster_set_text_active(false ? 1 : 0);
}

TEST(TextEncoding, WidthsAndCounts) {
    for (uint32_t narrow : {45u, 48u, 53u, 57u, 512u}) {
        EXPECT_EQ(8, field_text_glyph_width(narrow)) << narrow;
    }
    for (uint32_t wide : {32u, 44u, 46u, 58u, 511u, 513u, 1280u, 4200u}) {
        EXPECT_EQ(12, field_text_glyph_width(wide)) << wide;
    }
    // The 0 after 0B is an operand and does not end the text: 1 + 2 + 2 + 2 + 1 + 1 = 9 bytes
    // stand before the terminator, which is not counted. The three glyphs are A, the pair 19 41
    // and B.
    const Bytes name = text("A{19}{41}{0B}{00}{10}{02}{14}B{00}");
    EXPECT_EQ(9u, field_text_byte_length(name.data()));
    EXPECT_EQ(3u, field_text_glyph_count(name.data())) << "codes, their operands and skipped bytes are no glyphs";
    kesh_remaster_set_text_active(true ? 1 : 0);
    const Bytes converted = text("{1F}{40}{85}A{00}");
    EXPECT_EQ(4u, field_text_byte_length(converted.data()));
    kesh_remaster_set_text_active(false ? 1 : 0);
}

}  // namespace
}  // namespace kesh::test
