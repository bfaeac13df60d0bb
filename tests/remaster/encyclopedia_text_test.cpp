// Translated encyclopedia pages: text widths, the text rows beside the page's pictures (from the disc page
// file's sprites and picture), the four layouts tried in turn, CJK line breaks, the cache of the last page,
// and the pages that keep the disc's lines.
#include "tests/support/translation_fixture.h"

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "src/cd/cdrom.h"
#include "src/remaster/encyclopedia_text.h"
#include "src/remaster/translations.h"
#include "tests/support/hd_archives.h"
#include "tests/support/zukan_pages.h"

namespace kesh::test {
namespace {

// Page files of the test's resource table (tests/remaster/page_resources.tsv).
constexpr int32_t kPage1 = 6200;
constexpr int32_t kPage2 = 6201;
constexpr int32_t kPage6 = 6202;
constexpr int32_t kPage8 = 6203;
constexpr int32_t kPage1005 = 6204;  // translated as page 1001
constexpr int32_t kPage1009 = 6205;  // translated as page 1005
constexpr int32_t kPage3 = 6206;     // not in the page map
constexpr int32_t kNoNumber = 6207;  // ZUKAN/PICT01.BIN
constexpr int32_t kMorePage1 = 6208;
constexpr int32_t kMorePage2 = 6209;
constexpr int32_t kMorePage6 = 6210;
constexpr int32_t kMorePage8 = 6211;

using Lines = std::array<std::string, kEncyclopediaRows>;

Lines lines_of(const std::string &text) {
    Lines lines;
    lines.fill(text);
    return lines;
}

// An 8-bit (or 4-bit) picture of `width` × `height` texels all of colour `value`, with a colour table of 16
// entries where entry 0 is transparent (0) and the others opaque, or `colours` as given.
TimImage solid_picture(int bits, uint16_t width, uint16_t height, uint8_t value,
                       std::vector<uint16_t> colours = {}) {
    TimImage image;
    image.flags = (bits == 4 ? 0u : 1u) | TimImage::kHasPalette;
    if (colours.empty()) {
        colours.assign(16, 0x7FFF);
        colours[0] = 0;
    }
    image.palette = TimBlock{0, 494, static_cast<uint16_t>(colours.size()), 1, colours};
    const uint16_t words = static_cast<uint16_t>(bits == 4 ? width / 4 : width / 2);
    const uint16_t word = bits == 4 ? static_cast<uint16_t>(value * 0x1111) : static_cast<uint16_t>(value * 0x0101);
    image.pixels = TimBlock{896, 256, words, height, std::vector<uint16_t>(size_t{words} * height, word)};
    return image;
}

// A sprite at (x, y) showing the picture's top-left w × h texels.
ZukanSpriteSpec sprite(int16_t x, int16_t y, int16_t w, int16_t h, uint16_t colour_row = 0) {
    return ZukanSpriteSpec{x, y, 0, 0, w, h, colour_row};
}

// Text rows 3 to 5 lie on screen rows 65 to 100.
constexpr int16_t kRow3Top = 65;
constexpr int16_t kRows3To5 = 36;

class EncyclopediaText : public TranslationTest {
protected:
    void SetUp() override {
        TranslationTest::SetUp();
        kesh_native_remaster_set_switch(KESH_REMASTER_SWITCH_ENCYCLOPEDIA, 0);
        ASSERT_EQ(0, kesh_native_cd_set_disc_root(disc_.str().c_str()));
    }
    void TearDown() override {
        unsetenv("KESH_REMASTER_TEXT_LOG");
        TranslationTest::TearDown();
    }

    void page_file(int32_t resource, const ZukanPageSpec &page) {
        const std::filesystem::path path = disc_ / kesh_native_cd_resource_name(resource);
        std::filesystem::create_directories(path.parent_path());
        const Bytes bytes = zukan_page_bytes(page);
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    void remove_page_file(int32_t resource) { std::filesystem::remove(disc_ / kesh_native_cd_resource_name(resource)); }

    // The translation archive of `language` with the given "jt" pages.
    void pages(int language, const std::vector<std::pair<std::string, std::string>> &members) {
        remaster_text_open(0);
        const char *file = language == KESH_REMASTER_TEXT_JAPANESE ? "text/JA_JP.psb.m" : "text/EN_US.psb.m";
        write(file, translation_archive({{"jt", members}}));
        ASSERT_TRUE(use(language));
    }

    static std::vector<PageRow> rows(int32_t resource, const Lines &lines, int tight, int *widest = nullptr) {
        const uint8_t *pointers[kEncyclopediaRows];
        for (int i = 0; i < kEncyclopediaRows; ++i) {
            pointers[i] = reinterpret_cast<const uint8_t *>(lines[static_cast<size_t>(i)].c_str());
        }
        std::vector<PageRow> out(kEncyclopediaRows, PageRow{-1, -1});
        const int w = page_rows(resource, pointers, tight, out.data());
        if (widest != nullptr) {
            *widest = w;
        }
        return out;
    }

    // The page's 12 lines as the screen would show them, or nothing when it keeps the disc's.
    static std::vector<std::string> shown(int32_t resource, const Lines &lines, const uint8_t **first = nullptr) {
        const uint8_t *pointers[kEncyclopediaRows];
        for (int i = 0; i < kEncyclopediaRows; ++i) {
            pointers[i] = reinterpret_cast<const uint8_t *>(lines[static_cast<size_t>(i)].c_str());
        }
        const uint8_t *out[kEncyclopediaRows] = {};
        if (kesh_native_text_encyclopedia(resource, pointers, out) == 0) {
            return {};
        }
        if (first != nullptr) {
            *first = out[0];
        }
        std::vector<std::string> texts;
        for (const uint8_t *line : out) {
            texts.emplace_back(reinterpret_cast<const char *>(line));
        }
        return texts;
    }

    TempDir disc_;
};

std::vector<std::string> twelve(std::vector<std::string> lines) {
    lines.resize(kEncyclopediaRows);
    return lines;
}

TEST(TextWidth, CountsTheGameFontsWidthsSpacesAndNothingForCodes) {
    const std::pair<std::string, int> cases[] = {
        {"", 0},
        {"AB", 24},
        {"-1", 16},                 // the hyphen and the digits are narrow
        {"\x80", 12},               // the wide blank
        {"\x81\xFF", 18},           // bytes 129 to 255
        {"\x08", 24},               // two spaces
        {"\x0A", 48},               // four spaces
        {std::string("\x0B\x03", 2), 36},  // three spaces by count
        {"\x0D\x41" "A", 12},       // a delay's operand is no glyph
        {"\x10\x41" "A\x11", 12},   // nor a colour's
        {"\x14\x15" "A", 12},       // skipped bytes
        {"A\x06" "BC", 12},         // the finish code ends the text
        {"\x1A\x20", 12},           // a two-byte glyph of the game's font
        {std::string("\x1A\x00", 2) + "A", 20},  // glyph 512 is narrow, as the game's font says
    };
    for (const auto &[text, width] : cases) {
        EXPECT_EQ(width, text_width(reinterpret_cast<const uint8_t *>(text.data()), text.size() + 1)) << text;
    }
    // Never past the length given, even without a terminator.
    const uint8_t unended[] = {'A', 'B', 0x0B};
    EXPECT_EQ(24, text_width(unended, sizeof unended));
}

TEST_F(EncyclopediaText, RowsWithoutPicturesFollowTheDiscLines) {
    // No page file: the rows take the disc lines' indents and widths, an empty line those of the row above,
    // an empty first line those of the first line below it.
    Lines lines = lines_of("");
    lines[1] = "  ABC";
    lines[2] = "\x80" "ABCD";
    lines[5] = "AB";
    pages(KESH_REMASTER_TEXT_ENGLISH, {});
    int widest = 0;
    const std::vector<PageRow> loose = rows(kPage1, lines, 0, &widest);
    EXPECT_EQ(48, widest);
    const std::vector<std::pair<int, int>> expected = {{2, 36}, {2, 36}, {1, 48}, {1, 48}, {1, 48}, {0, 24},
                                                       {0, 24}, {0, 24}, {0, 24}, {0, 24}, {0, 24}, {0, 24}};
    for (int i = 0; i < kEncyclopediaRows; ++i) {
        EXPECT_EQ(expected[static_cast<size_t>(i)], std::make_pair(loose[i].indent, loose[i].width)) << "row " << i;
    }
}

TEST_F(EncyclopediaText, APictureBesideRowsThreeToFiveNarrowsThem) {
    pages(KESH_REMASTER_TEXT_ENGLISH, {});
    Lines lines = lines_of("ABCD");
    lines[3] = lines[4] = lines[5] = "";
    ZukanPageSpec page;
    page.lines = lines;
    page.picture = solid_picture(8, 128, 64, 1);
    page.sprites = {sprite(48, kRow3Top, 100, kRows3To5)};
    page_file(kPage2, page);
    // Loose: free from six columns past the picture (154), so 9 blanks and 272 - 156 pixels; tight: two
    // columns past it (150), so 9 blanks and 278 - 156 pixels. Rows beside nothing get the whole span.
    const std::vector<PageRow> loose = rows(kPage2, lines, 0);
    const std::vector<PageRow> tight = rows(kPage2, lines, 1);
    for (int r = 0; r < kEncyclopediaRows; ++r) {
        const bool beside = r >= 3 && r <= 5;
        EXPECT_EQ(beside ? 9 : 0, loose[r].indent) << r;
        EXPECT_EQ(beside ? 116 : 224, loose[r].width) << r;
        EXPECT_EQ(beside ? 9 : 0, tight[r].indent) << r;
        EXPECT_EQ(beside ? 122 : 230, tight[r].width) << r;
    }
    // Rows beside one picture at different depths start at the deepest; a disc line wider than a row wins.
    page.sprites = {sprite(48, kRow3Top, 100, 10), sprite(48, kRow3Top + 13, 124, 23)};
    lines[3] = "ABCDEFGHIJKL";  // 144 pixels
    page.lines = lines;
    page_file(kPage2, page);
    const std::vector<PageRow> stepped = rows(kPage2, lines, 0);
    EXPECT_EQ(0, stepped[3].indent);
    EXPECT_EQ(144, stepped[3].width);
    EXPECT_EQ(11, stepped[4].indent);
    EXPECT_EQ(92, stepped[4].width);
    EXPECT_EQ(11, stepped[5].indent);
    EXPECT_EQ(92, stepped[5].width);
}

TEST_F(EncyclopediaText, ColourTableEntriesDecideWhatCovers) {
    pages(KESH_REMASTER_TEXT_ENGLISH, {});
    struct Case {
        const char *what;
        int bits;
        uint8_t value;
        uint16_t colour_row;
        bool covers;
    };
    const Case cases[] = {
        {"8-bit opaque entry", 8, 1, 0, true},
        {"8-bit entry 0 is transparent", 8, 0, 0, false},
        {"8-bit entry past the table", 8, 200, 0, false},
        {"4-bit opaque entry", 4, 3, 0, true},
        {"4-bit entry in a row past the table", 4, 3, 1, false},
        {"4-bit entry far past the table", 4, 3, 4000, false},
    };
    int resource = kMorePage1;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Lines lines = lines_of("ABCD");
        ZukanPageSpec page;
        page.lines = lines;
        page.picture = solid_picture(c.bits, 128, 64, c.value);
        page.sprites = {sprite(48, kRow3Top, 100, kRows3To5, c.colour_row)};
        page_file(resource, page);
        EXPECT_EQ(c.covers ? 116 : 224, rows(resource, lines, 0)[4].width);
    }
    // Without a colour table every texel covers; a 16-bit picture gives no coverage (the disc lines rule).
    Lines lines = lines_of("ABCD");
    ZukanPageSpec page;
    page.lines = lines;
    page.picture = solid_picture(8, 128, 64, 0);
    page.picture.flags &= ~TimImage::kHasPalette;
    page.picture.palette.reset();
    page.sprites = {sprite(48, kRow3Top, 100, kRows3To5)};
    page_file(resource, page);
    EXPECT_EQ(116, rows(resource, lines, 0)[4].width);
    page.picture.flags = 2;
    page_file(resource, page);
    EXPECT_EQ(48, rows(resource, lines, 0)[4].width);
    // A sprite list running past the file gives no coverage either.
    Bytes spoiled = zukan_page_bytes(page);
    spoiled[22] = 0xFF;  // the sprite count's high half
    std::ofstream(disc_ / kesh_native_cd_resource_name(resource), std::ios::binary)
        .write(reinterpret_cast<const char *>(spoiled.data()), static_cast<std::streamsize>(spoiled.size()));
    EXPECT_EQ(48, rows(resource, lines, 0)[4].width);
}

TEST_F(EncyclopediaText, APageIsLaidOutAroundItsPicture) {
    std::string text;
    for (char c = 'A'; c <= 'T'; ++c) {
        text += std::string(text.empty() ? "" : " ") + std::string(4, c);
    }
    pages(KESH_REMASTER_TEXT_ENGLISH, {{"jt0001.mes", text}, {"jt1005.mes", text}});
    Lines lines = lines_of("ABCD");
    lines[3] = lines[4] = lines[5] = "";
    ZukanPageSpec page;
    page.lines = lines;
    page.picture = solid_picture(8, 320, 64, 1);
    // Beside the picture's right edge the rows take two words, nine blanks in.
    page.sprites = {sprite(48, kRow3Top, 100, kRows3To5)};
    page_file(kPage1, page);
    const std::string in = std::string(9, ' ');
    EXPECT_EQ(twelve({"AAAA BBBB CCCC", "DDDD EEEE FFFF", "GGGG HHHH IIII", in + "JJJJ KKKK", in + "LLLL MMMM",
                      in + "NNNN OOOO", "PPPP QQQQ RRRR", "SSSS TTTT"}),
              shown(kPage1, lines));
    // A picture across the whole width leaves its rows empty; the text goes on below it.
    page.sprites = {sprite(0, kRow3Top, 320, kRows3To5)};
    page_file(kPage1009, page);
    EXPECT_EQ(twelve({"AAAA BBBB CCCC", "DDDD EEEE FFFF", "GGGG HHHH IIII", "", "", "", "JJJJ KKKK LLLL",
                      "MMMM NNNN OOOO", "PPPP QQQQ RRRR", "SSSS TTTT"}),
              shown(kPage1009, lines));
    // Text support off: the disc's lines.
    kesh_native_remaster_set_text(0);
    EXPECT_TRUE(shown(kPage1, lines).empty());
}

TEST_F(EncyclopediaText, TheSamePageAskedTwiceIsLaidOutOnce) {
    const std::string text = "AAAA BBBB CCCC DDDD EEEE";
    pages(KESH_REMASTER_TEXT_ENGLISH, {{"jt0002.mes", text}, {"jt0006.mes", "Other"}});
    Lines lines = lines_of("ABCDEFGHIJ");
    lines[0] = "";
    ZukanPageSpec page;
    page.lines = lines;
    page.picture = solid_picture(8, 320, 64, 1);
    page.sprites = {sprite(0, 26, 320, 10)};  // row 0 under a picture
    page_file(kMorePage2, page);
    const uint8_t *first = nullptr;
    const std::vector<std::string> once = shown(kMorePage2, lines, &first);
    ASSERT_EQ(twelve({"", "AAAA BBBB CCCC", "DDDD EEEE"}), once);
    // Without its file the page would be laid out from the disc lines alone; asked again, it is not laid out
    // again.
    remove_page_file(kMorePage2);
    const uint8_t *again = nullptr;
    EXPECT_EQ(once, shown(kMorePage2, lines, &again));
    EXPECT_EQ(first, again);
    // Another page in between: the first is worked out anew.
    EXPECT_EQ(twelve({"Other"}), shown(kMorePage6, lines));
    EXPECT_EQ(twelve({"AAAA BBBB", "CCCC DDDD", "EEEE"}), shown(kMorePage2, lines));
}

TEST_F(EncyclopediaText, LayoutsAreTriedUntilOneFits) {
    // Rows 120 pixels wide; every paragraph takes one row.
    const auto paragraphs = [](int count, const std::string &between) {
        std::string text;
        for (int i = 0; i < count; ++i) {
            text += (i == 0 ? "" : between) + "Pa" + std::string(1, static_cast<char>('a' + i));
        }
        return text;
    };
    const std::string blank = "\xE2\x96\xBC\n\xE2\x96\xBC";
    const std::string end = "\xE2\x96\xBC";
    const auto rows_of = [](int count, int step) {
        std::vector<std::string> out(kEncyclopediaRows);
        for (int i = 0; i < count; ++i) {
            out[static_cast<size_t>(i * step)] = "Pa" + std::string(1, static_cast<char>('a' + i));
        }
        return out;
    };
    struct Case {
        const char *what;
        int32_t resource;
        std::string member;
        std::string text;
        Lines lines;
        std::vector<std::string> expected;  // empty: the disc's lines
        std::string said;                   // the log line's reason
        int page;                           // the page it names
    };
    const Lines plain = lines_of("ABCDEFGHIJ");
    const std::vector<Case> cases = {
        {"blank lines kept where they fit", kPage6, "jt0006.mes", paragraphs(6, blank), plain, rows_of(6, 2), "", 6},
        {"blank lines dropped", kMorePage6, "jt0006.mes", paragraphs(7, blank), plain, rows_of(7, 1), "", 6},
        {"the cross-reference dropped", kPage8, "jt0008.mes",
         paragraphs(12, end) + end + "\n\nSee: Other pages" + end + "\n", plain, rows_of(12, 1), "", 8},
        {"no layout fits", kPage1005, "jt1001.mes", paragraphs(13, end), plain, {}, "it doesn't fit in 12 lines", 1005},
        {"a tail that is no cross-reference", kMorePage8, "jt0008.mes", paragraphs(12, end) + end + "Other", plain, {},
         "it doesn't fit in 12 lines", 8},
        {"a page the map does not know", kPage3, "jt0003.mes", "Text", plain, {}, "no Remaster page for it", 3},
        {"a page without its translation", kMorePage1, "jt0009.mes", "Text", plain, {}, "no Remaster page for it", 1},
        {"disc lines without width", kPage2, "jt0002.mes", "Text", lines_of("  "), {}, "its PS1 lines have no width", 2},
    };
    setenv("KESH_REMASTER_TEXT_LOG", "1", 1);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        pages(KESH_REMASTER_TEXT_ENGLISH, {{c.member, c.text}});
        testing::internal::CaptureStderr();
        EXPECT_EQ(c.expected, shown(c.resource, c.lines));
        const std::string said = testing::internal::GetCapturedStderr();
        if (c.said.empty()) {
            EXPECT_EQ("", said);
        } else {
            EXPECT_EQ("[kesh-native] Encyclopedia page " + std::to_string(c.page) + " keeps the PS1's: " + c.said + "\n", said);
        }
    }
    // A name without a page number is named by its resource; without the log switch nothing is said.
    pages(KESH_REMASTER_TEXT_ENGLISH, {{"jt0001.mes", "Text"}});
    testing::internal::CaptureStderr();
    EXPECT_TRUE(shown(kNoNumber, plain).empty());
    EXPECT_EQ("[kesh-native] Encyclopedia page 6207 keeps the PS1's: no Remaster page for it\n",
              testing::internal::GetCapturedStderr());
    setenv("KESH_REMASTER_TEXT_LOG", "0", 1);
    testing::internal::CaptureStderr();
    EXPECT_TRUE(shown(kPage1005, lines_of("AB")).empty());
    EXPECT_EQ("", testing::internal::GetCapturedStderr());
}

TEST_F(EncyclopediaText, JapaneseBreaksBetweenCharactersButNotBeforeAClosingMark) {
    std::vector<FontLetter> letters;
    for (const char *key : {"\xE6\xBC\xA2", "\xE3\x80\x82"}) {  // 漢 。
        letters.push_back({key, 0, 0, 0, 10, 10, 52, 0, 0});
    }
    write("system/font/font_jp.psb.m", font_archive(letters, {{16, Bytes(16 * 16, 255), "A8", 16}}));
    const std::string kan = "\xE6\xBC\xA2";
    const std::string maru = "\xE3\x80\x82";
    pages(KESH_REMASTER_TEXT_JAPANESE, {});
    const int kan_code = remaster_text_wide_code(0x6F22);
    const int width = kesh_native_text_glyph_width(static_cast<uint32_t>(kan_code));
    ASSERT_GT(width, 0);
    const int per_row = 120 / width;
    // A full row of 漢, then 。: the last 漢 moves down with it. A soft line feed joins without a blank.
    std::string text;
    for (int i = 0; i < per_row; ++i) {
        text += kan;
    }
    text += maru + kan + "\n" + kan;
    pages(KESH_REMASTER_TEXT_JAPANESE, {{"jt0001.mes", text}});
    const auto encoded = [](const std::string &t) {
        std::vector<uint8_t> out(1024);
        const int n = remaster_text_convert(t.c_str(), out.data(), out.size());
        return n > 0 ? std::string(reinterpret_cast<const char *>(out.data())) : std::string("(unconverted)");
    };
    std::string first;
    for (int i = 0; i + 1 < per_row; ++i) {
        first += kan;
    }
    EXPECT_EQ(twelve({encoded(first), encoded(kan + maru + kan + kan)}), shown(kMorePage1, lines_of("ABCDEFGHIJ")));
}

}  // namespace
}  // namespace kesh::test
