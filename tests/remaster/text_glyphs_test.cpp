// The glyphs of translated texts: the extra letters built from the game font or drawn, the wide glyphs
// reduced from a remaster font page beside a Python model, their bounds, and the line-break classes.
#include "tests/support/translation_fixture.h"

#include <array>
#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "game/src/overlays/field/ui/text_encoding.h"
#include "game/src/overlays/field/ui/text_texture.h"
#include "src/core/arena.h"
#include "src/remaster/translations.h"
#include "tests/support/hd_archives.h"
#include "tests/support/run_program.h"

namespace kesh::test {
namespace {

using Rows = std::array<uint16_t, 12>;

void place_glyph(char letter, const Rows &rows) {
    uint8_t *at = kesh_native_arena_place(kFieldFontAddress) + kFieldGlyphBytes * (static_cast<uint8_t>(letter) - 32);
    for (int r = 0; r < 12; ++r) {
        at[2 * r] = static_cast<uint8_t>(rows[r] >> 8);
        at[2 * r + 1] = static_cast<uint8_t>(rows[r]);
    }
}

Rows rows_of(const uint8_t *bitmap) {
    Rows rows{};
    for (int r = 0; bitmap != nullptr && r < 12; ++r) {
        rows[r] = static_cast<uint16_t>(bitmap[2 * r] << 8 | bitmap[2 * r + 1]);
    }
    return rows;
}

class TextGlyphs : public TranslationTest {
public:
    const std::filesystem::path &root() const { return root_.path(); }

protected:
    void SetUp() override {
        TranslationTest::SetUp();
        write("text/EN_US.psb.m", translation_archive({{"field", {{"0", "x"}}}}));
        write("text/JA_JP.psb.m", translation_archive({{"field", {{"0", "x"}}}}));
        write("text/KO_KR.psb.m", translation_archive({{"field", {{"0", "x"}}}}));
        std::memset(kesh_native_arena_place(kFieldFontAddress), 0, kFieldGlyphBytes * 96);
    }
};

TEST_F(TextGlyphs, ExtraLettersAreBuiltFromTheGameFontsBaseLetter) {
    ASSERT_TRUE(use(KESH_REMASTER_TEXT_ENGLISH));
    // No base letter in the font yet: nothing, and nothing kept.
    EXPECT_EQ(nullptr, kesh_native_text_glyph(256 + 5));
    place_glyph('e', {0, 0, 0xFFFF, 0, 0x7000, 0x8800, 0xF800, 0x8000, 0x7800});
    place_glyph('E', {0, 0xFC00, 0xC000, 0xC000, 0xF800, 0xC000, 0xC000, 0xFC00});
    place_glyph('A', {0, 0x2000, 0x5000, 0x8800, 0xF800, 0x8800});
    place_glyph('i', {0, 0, 0x2000, 0, 0x2000, 0x2000, 0x2000, 0x2000, 0x2000, 0x2000});
    place_glyph('c', {0, 0, 0, 0, 0x7000, 0x8000, 0x8000, 0x8000, 0x7000});
    struct Case {
        uint32_t code;
        Rows rows;
    };
    const Case cases[] = {
        // é: the top four rows cleared, the acute on rows 1 and 2 beside the ink's centre.
        {256 + 5, {0, 0x1000, 0x2000, 0, 0x7000, 0x8800, 0xF800, 0x8000, 0x7800}},
        // ë: the diaeresis over the ink's two edges.
        {256 + 8, {0, 0, 0x8800, 0, 0x7000, 0x8800, 0xF800, 0x8000, 0x7800}},
        // É: the top bar moves down a row over the doubled row; the accent takes rows 0 and 1.
        {256 + 29, {0x1000, 0x2000, 0xFC00, 0xC000, 0xF800, 0xC000, 0xC000, 0xFC00}},
        // Á: no doubled row, so only the accent's lower half, on row 0.
        {256 + 25, {0x2000, 0x2000, 0x5000, 0x8800, 0xF800, 0x8800}},
        // ç: the cedilla under the centre of the ink (columns 0 to 3).
        {256 + 23, {0, 0, 0, 0, 0x7000, 0x8000, 0x8000, 0x8000, 0x7000, 0, 0x4000, 0x8000}},
        // ï: one column of ink takes the dots either side of it.
        {256 + 12, {0, 0, 0x5000, 0, 0x2000, 0x2000, 0x2000, 0x2000, 0x2000, 0x2000}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.rows, rows_of(kesh_native_text_glyph(c.code))) << c.code;
        EXPECT_EQ(12, kesh_native_text_glyph_width(c.code)) << c.code;
    }
    // í: however narrow the font says, at least three pixels past its rightmost ink.
    EXPECT_GE(kesh_native_text_glyph_width(256 + 9), 2 + 3);
    // Built once: a later change of the font does not reach it.
    place_glyph('e', {0, 0, 0, 0, 0xFFFF});
    EXPECT_EQ(cases[0].rows, rows_of(kesh_native_text_glyph(256 + 5)));
}

TEST_F(TextGlyphs, DrawnLettersComeFromTheirPictures) {
    ASSERT_TRUE(use(KESH_REMASTER_TEXT_ENGLISH));
    EXPECT_EQ((Rows{0, 0x6000, 0x9000, 0x9000, 0xA000, 0x9000, 0x9000, 0x9000, 0x9000, 0xA000}),
              rows_of(kesh_native_text_glyph(256 + 47)));
    EXPECT_EQ(6, kesh_native_text_glyph_width(256 + 47));
    EXPECT_EQ((Rows{0, 0, 0, 0, 0x0800, 0x0400, 0xFE00, 0x0400, 0x0800}), rows_of(kesh_native_text_glyph(256 + 59)));
    EXPECT_EQ(8, kesh_native_text_glyph_width(256 + 59));
    EXPECT_EQ(nullptr, kesh_native_text_glyph(256 + 62));
    EXPECT_EQ(nullptr, kesh_native_text_glyph(255));
    EXPECT_EQ(0, kesh_native_text_glyph_width(4096 + 8000));
    // The letters by code point and back.
    EXPECT_EQ(0xDFu, remaster_text_letter_code(47));
    EXPECT_EQ(0u, remaster_text_letter_code(62));
    EXPECT_EQ(47, remaster_text_letter_index(0xDF));
    EXPECT_EQ(-1, remaster_text_letter_index('e'));
}

TEST_F(TextGlyphs, NoGlyphWithoutATranslation) {
    remaster_text_open(0);
    EXPECT_EQ(nullptr, kesh_native_text_glyph(256 + 47));
    EXPECT_EQ(0, kesh_native_text_glyph_width(256 + 47));
    EXPECT_EQ(0, kesh_native_text_in_use());
}

// The page the Python model computes from the same formula.
Bytes page_pixels(int64_t width, int64_t height, uint32_t seed) {
    Bytes out(static_cast<size_t>(width * height));
    for (size_t i = 0; i < out.size(); ++i) {
        out[i] = static_cast<uint8_t>((static_cast<uint32_t>(i) * 2654435761u + seed) >> 13 & 0xFF);
    }
    return out;
}

struct WideCase {
    const char *key;
    int64_t advance, x, y, w, h, a;
};

uint32_t read_code_point(const char *key) {
    const auto *b = reinterpret_cast<const uint8_t *>(key);
    if (b[0] < 0x80) return b[0];
    if ((b[0] & 0xE0) == 0xC0) return (b[0] & 0x1Fu) << 6 | (b[1] & 0x3Fu);
    return (b[0] & 0x0Fu) << 12 | (b[1] & 0x3Fu) << 6 | (b[2] & 0x3Fu);
}

constexpr int64_t kPageWidth = 160;
constexpr int64_t kPageHeight = 120;

// Writes the language's font with the cases' letters on one page from `seed`, then checks each glyph
// against the model.
void check_font(TextGlyphs &test, int language, const std::vector<WideCase> &cases, uint32_t seed,
                int threshold) {
    std::vector<FontLetter> letters;
    for (const WideCase &c : cases) {
        letters.push_back({c.key, 0, c.x, c.y, c.w, c.h, c.advance, 0, c.a});
    }
    const FontSource page{kPageWidth, page_pixels(kPageWidth, kPageHeight, seed), "A8", kPageHeight};
    const char *file = language == KESH_REMASTER_TEXT_KOREAN ? "system/font/font_kr.psb.m" : "system/font/font_jp.psb.m";
    const std::filesystem::path path = test.root() / file;
    std::filesystem::create_directories(path.parent_path());
    const Bytes bytes = font_archive(letters, {page});
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char *>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
    kesh_native_remaster_set_text(language);
    ASSERT_EQ(1, remaster_text_open(language));
    for (const WideCase &c : cases) {
        const uint32_t point = read_code_point(c.key);
        const int code = remaster_text_wide_code(point);
        ASSERT_GE(code, 4096) << c.key;
        EXPECT_EQ(point, remaster_text_wide_char(code - 4096));
        const std::vector<int32_t> model = model_numbers(
            KESH_PYTHON3, "tests/remaster/wide_glyph_model.py",
            std::to_string(threshold) + " " + std::to_string(c.advance) + " " + std::to_string(c.x) + " " +
                std::to_string(c.y) + " " + std::to_string(c.w) + " " + std::to_string(c.h) + " " +
                std::to_string(c.a) + " " + std::to_string(kPageWidth) + " " + std::to_string(kPageHeight) + " " +
                std::to_string(seed));
        ASSERT_EQ(13u, model.size());
        EXPECT_EQ(model[0], kesh_native_text_glyph_width(static_cast<uint32_t>(code))) << c.key;
        const Rows rows = rows_of(kesh_native_text_glyph(static_cast<uint32_t>(code)));
        for (int r = 0; r < 12; ++r) {
            EXPECT_EQ(model[1 + r], rows[r]) << c.key << " row " << r << " threshold " << threshold;
        }
        // Found again, not rendered again.
        EXPECT_EQ(code, remaster_text_wide_code(point));
    }
}

TEST_F(TextGlyphs, WideGlyphsAreReducedAsThePythonModel) {
    check_font(*this, KESH_REMASTER_TEXT_JAPANESE,
               {{"漢", 52, 3, 5, 48, 50, 0},
                {"字", 40, 60, 2, 38, 30, -10},
                {"あ", 1, 0, 0, 1, 52, 0},     // an advance of 1: one column
                {"ん", 80, 70, 60, 80, 52, 4},  // 80: sixteen columns
                {"ß", 30, 10, 64, 20, 40, 2}},
               17, 90);
    EXPECT_EQ(1, kesh_native_text_glyph_width(static_cast<uint32_t>(remaster_text_wide_code(0x3042))));
    EXPECT_EQ(16, kesh_native_text_glyph_width(static_cast<uint32_t>(remaster_text_wide_code(0x3093))));
    // The Korean font reduces by its own threshold; the Japanese glyphs made before stay in the table.
    check_font(*this, KESH_REMASTER_TEXT_KOREAN, {{"한", 52, 3, 5, 48, 50, 0}, {"글", 45, 50, 40, 44, 52, -3}}, 99,
               115);
    EXPECT_GE(remaster_text_wide_code(0x6F22), 4096);
}

TEST_F(TextGlyphs, ThresholdsDifferBetweenTheKoreanFontAndTheOthers) {
    // Every coverage byte 100: above the threshold of 90, below that of 115.
    write("system/font/font_jp.psb.m", font_archive({{"日", 0, 0, 0, 52, 52, 52, 0, 0}}, {{52, Bytes(52 * 52, 100), "A8", 52}}));
    write("system/font/font_kr.psb.m", font_archive({{"가", 0, 0, 0, 52, 52, 52, 0, 0}}, {{52, Bytes(52 * 52, 100), "A8", 52}}));
    ASSERT_TRUE(use(KESH_REMASTER_TEXT_JAPANESE));
    const int japanese = remaster_text_wide_code(0x65E5);
    ASSERT_GE(japanese, 4096);
    Rows full{};
    full.fill(0xFFF0);
    EXPECT_EQ(full, rows_of(kesh_native_text_glyph(static_cast<uint32_t>(japanese))));
    ASSERT_TRUE(use(KESH_REMASTER_TEXT_KOREAN));
    const int korean = remaster_text_wide_code(0xAC00);
    ASSERT_GE(korean, 4096);
    EXPECT_EQ(Rows{}, rows_of(kesh_native_text_glyph(static_cast<uint32_t>(korean))));
}

TEST_F(TextGlyphs, ConvertedTextCarriesTheWideGlyphsAndJapaneseButtons) {
    std::vector<FontLetter> letters;
    for (const char *key : {"漢", "は", "い", "え", "ボ", "タ", "ン", "ß"}) {
        letters.push_back({key, 0, 0, 0, 10, 10, 52, 0, 0});
    }
    write("system/font/font_jp.psb.m", font_archive(letters, {{16, Bytes(16 * 16, 255), "A8", 16}}));
    ASSERT_TRUE(use(KESH_REMASTER_TEXT_JAPANESE));
    const int kan = remaster_text_wide_code(0x6F22);
    const std::vector<int> bytes = converted("漢");
    ASSERT_EQ(4u, bytes.size());
    EXPECT_EQ(31, bytes[0]);
    // The game's decoder reads the three bytes back as the glyph while a translation is in use.
    const uint8_t raw[] = {static_cast<uint8_t>(bytes[0]), static_cast<uint8_t>(bytes[1]),
                           static_cast<uint8_t>(bytes[2]), 0};
    const FieldTextUnit unit = field_text_decode(raw, sizeof raw);
    EXPECT_EQ(3, unit.bytes);
    EXPECT_EQ(static_cast<uint32_t>(kan), unit.glyph);
    // In Japanese ß asks the font first.
    const std::vector<int> eszett = converted("ß");
    EXPECT_EQ(31, eszett[0]);
    const auto wide = [](uint32_t cp) {
        const int code = remaster_text_wide_code(cp);
        return std::vector<int>{31, code >> 7, 0x80 | (code & 0x7F)};
    };
    std::vector<int> expected = wide(0x306F);
    for (int b : wide(0x3044)) expected.push_back(b);
    expected.push_back(225);  // ○ after はい names the confirm button
    expected.push_back(224);  // × before ボタン names the cancel button
    for (uint32_t cp : {0x30DCu, 0x30BFu, 0x30F3u}) {
        for (int b : wide(cp)) expected.push_back(b);
    }
    expected.push_back(224);  // ○ alone is the game's circle glyph
    expected.push_back(0);
    EXPECT_EQ(expected, converted("はい○×ボタン○"));
}

TEST_F(TextGlyphs, AFontWhoseNumbersLeaveItsPageGivesNoGlyph) {
    struct Bad {
        const char *key;
        FontLetter letter;
        FontSource page;
    };
    const int64_t big = INT64_MAX;
    const Bad bad[] = {
        {"a", {"ア", 0, 0, 0, 8, 8, 0, 0, 0}, {16, Bytes(256), "A8", 16}},          // no advance
        {"b", {"イ", 0, 10, 0, 8, 8, 52, 0, 0}, {16, Bytes(256), "A8", 16}},        // past the page's width
        {"c", {"ウ", 0, 0, 10, 8, 8, 52, 0, 0}, {16, Bytes(256), "A8", 16}},        // past its height
        {"d", {"エ", 0, big, 0, big, 8, 52, 0, 0}, {16, Bytes(256), "A8", 16}},     // x + w overflows
        {"e", {"オ", 0, 0, big, 8, big, 52, 0, 0}, {16, Bytes(256), "A8", 16}},     // y + h overflows
        {"f", {"カ", 0, 0, 0, 8, 8, 52, 0, 0}, {int64_t{1} << 40, Bytes(256), "A8", int64_t{1} << 40}},  // w × h
        {"g", {"キ", 0, 0, 0, 8, 8, 52, 0, 0}, {16, Bytes(200), "A8", 16}},        // a short page
        {"h", {"ク", 3, 0, 0, 8, 8, 52, 0, 0}, {16, Bytes(256), "A8", 16}},        // no such page
    };
    std::vector<FontLetter> letters;
    std::vector<FontSource> pages;
    for (const Bad &b : bad) {
        FontLetter l = b.letter;
        l.id = l.id == 3 ? 99 : static_cast<int64_t>(pages.size());
        letters.push_back(l);
        pages.push_back(b.page);
    }
    write("system/font/font_jp.psb.m", font_archive(letters, pages));
    ASSERT_TRUE(use(KESH_REMASTER_TEXT_JAPANESE));
    for (const Bad &b : bad) {
        const uint32_t cp = static_cast<uint32_t>(read_code_point(b.letter.key.c_str()));
        EXPECT_EQ(-1, remaster_text_wide_code(cp)) << b.key;
    }
    EXPECT_EQ(-1, remaster_text_wide_code(0x30B1));  // not in the font
}

TEST_F(TextGlyphs, AnUnreadableFontIsReportedOncePerLanguage) {
    write("system/font/font_jp.psb.m", Bytes{'n', 'o', 't'});
    ASSERT_TRUE(use(KESH_REMASTER_TEXT_JAPANESE));
    testing::internal::CaptureStderr();
    EXPECT_EQ(-1, remaster_text_wide_code(0x4E00));
    EXPECT_EQ(-1, remaster_text_wide_code(0x4E01));
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::string("[kesh-native] The Remaster's font isn't readable: ") + root_.str() +
                  "/system/font/font_jp.psb.m\n",
              said);
}

TEST(TextBreaks, CjkCharactersHaveTheirClasses) {
    const std::pair<uint32_t, int> cases[] = {
        {0xAC00, 0}, {'A', 0},    {0xFF10, 0}, {0xFF21, 0}, {0x3131, 0}, {0x300D, 2}, {0x3002, 2}, {0x2026, 2},
        {0x30C3, 2}, {0x300C, 1}, {0x201C, 1}, {0x6F22, 3}, {0x3042, 3}, {0x2E80, 3}, {0x2E7F, 0},
    };
    for (const auto &[cp, breaks] : cases) {
        EXPECT_EQ(breaks, remaster_text_char_breaks(cp)) << std::hex << cp;
    }
    EXPECT_EQ(0, kesh_native_text_breaks('A'));
}

}  // namespace
}  // namespace kesh::test
