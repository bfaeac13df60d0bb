// The HD picture cache over synthetic picture and font archives, against a recording HD provider: the
// pixels of cut, shrunk, text-line and text-box pictures beside a Python model, the label forms and their
// refusals, the shelf packing with its layer eviction, the table's limit, and the fonts with their
// fallbacks and width cache.
#include "src/remaster/hd_picture_cache.h"
#include "src/remaster/remaster.h"
#include "tests/support/hd_archives.h"
#include "tests/support/recording_hd_renderer.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

using kesh::remaster::Image;
using kesh::remaster::picture;
using kesh::test::Bytes;
using kesh::test::FontLetter;
using kesh::test::FontSource;
using kesh::test::PictureItem;
using kesh::test::PictureTile;
using kesh::test::RecordingHdRenderer;

// The coverage page of the model's fonts.
Bytes coverage(size_t count, int seed) {
    Bytes out(count);
    for (size_t i = 0; i < count; ++i) {
        // 37 and 320 share no factor, so any 320 bytes in a row take each value of v once, and the
        // 64 values from 256 up become 0. With seed 5, byte 0 is 5 and byte 7 is 264, stored as 0.
        const size_t v = (i * 37 + static_cast<size_t>(seed)) % 320;
        out[i] = static_cast<uint8_t>(v < 256 ? v : 0);
    }
    return out;
}

// A font for the model: its letters as "[x, y, w, h, width, b]" and one coverage page of stride x rows.
struct ModelFont {
    int stride = 64, rows = 64, seed = 5;
    std::vector<FontLetter> letters;

    Bytes archive() const { return kesh::test::font_archive(letters, {FontSource{stride, coverage(static_cast<size_t>(stride * rows), seed)}}); }
    // The model gets the seed and not the page's bytes, so a change to coverage() has to be
    // matched in the Python model.
    std::string json() const {
        std::string glyphs;
        // Each letter needs its width set, as it is dereferenced without a check. Keys go in
        // unescaped, so a quote or backslash as a key would break the JSON.
        for (const FontLetter &l : letters) {
            glyphs += (glyphs.empty() ? "\"" : ", \"") + l.key + "\": [" + std::to_string(l.x) + ", " + std::to_string(l.y) +
                      ", " + std::to_string(l.w) + ", " + std::to_string(l.h) + ", " + std::to_string(*l.width) + ", " +
                      std::to_string(l.b) + "]";
        }
        return "{\"stride\": " + std::to_string(stride) + ", \"rows\": " + std::to_string(rows) +
               ", \"seed\": " + std::to_string(seed) + ", \"glyphs\": {" + glyphs + "}}";
    }
};

// The letters stand side by side on the 64-wide page, at x 0 to 20, 20 to 34 and 34 to 64, so the
// last ends right at the stride. Their widths of 18, 12 and 31 are what the tests add up for a
// line's length.
ModelFont three_glyphs() {
    ModelFont f;
    f.letters = {{"A", 0, 0, 0, 20, 30, 18, 28}, {"b", 0, 20, 3, 14, 40, 12, 33}, {"\xE3\x81\x82", 0, 34, 10, 30, 44, 31, 40}};
    return f;
}

// The model's width, height and CRC-32 halves of each picture.
std::vector<int32_t> model(const std::string &description) {
    return kesh::test::model_numbers(KESH_PYTHON3, "tests/remaster/hd_pictures_model.py", description);
}

std::vector<int32_t> summary(int w, int h, const std::vector<uint8_t> &pixels) {
    // The CRC is split because a whole one may not fit int32_t: 0xFFFF0001 becomes 65535 and 1.
    const uLong crc = crc32(0, pixels.data(), static_cast<uInt>(pixels.size()));
    return {w, h, static_cast<int32_t>(crc >> 16), static_cast<int32_t>(crc & 0xFFFF)};
}

class PictureCache : public ::testing::Test {
protected:
    void SetUp() override {
        kesh_remaster_set_found(root_.str().c_str());
        std::filesystem::create_directories(root_.path() / "system/font");
    }
    // root_ is destroyed with the fixture, after TearDown, so the remaster has to let go of its
    // path here.
    void TearDown() override { kesh_remaster_set_found(nullptr); }

    void file(const std::string &name, const Bytes &bytes) { kesh::test::write_file(root_.path() / name, bytes); }

    // The last upload's picture size and pixels (the padded buffer).
    std::vector<int32_t> last_upload() const {
        // Needs at least one upload, as back() on an empty list is undefined. The border is 8
        // pixels on each side, so a 1440 x 1080 cut is uploaded as 1456 x 1096; the CRC covers the
        // border too.
        const RecordingHdRenderer::Upload &u = hd_.uploads.back();
        return summary(u.w - 16, u.h - 16, u.pixels);
    }

    kesh::test::TempDir root_;
    RecordingHdRenderer hd_;
};

// The picture is three tiles of 960 pixels, and the cut at 1440 runs through the middle one, so
// each half needs pixels from two tiles. The third label shrinks the whole by 2, to 1440 x 540,
// which fits.
TEST_F(PictureCache, CutsOfATiledPictureAreItsHalvesAndShrinkingAveragesBlocks) {
    const Bytes pattern = kesh::test::picture_pattern(2880, 1080, 3);
    file("bg.psb", kesh::test::picture_archive({kesh::test::tiled_item("bg", 2880, 1080, pattern, 960, 1080)}));
    const std::vector<int32_t> expected = model(
        "{\"kind\": \"cut\", \"width\": 2880, \"height\": 1080, \"seed\": 3, "
        "\"cuts\": [[0, 0, 1440, 1080, 1], [1440, 0, 1440, 1080, 1], [0, 0, 2880, 1080, 2]]}");
    // Three cuts of four numbers each. A short answer must stop the test here, because the loop
    // reads expected by index.
    ASSERT_EQ(12u, expected.size());
    const char *labels[] = {"bg@0,0,1440,1080", "bg@1440,0,1440,1080", "bg@0,0,2880,1080/2"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(labels[i]);
        const Image *image = picture("bg.psb", labels[i]);
        ASSERT_NE(nullptr, image);
        EXPECT_EQ((std::vector<int32_t>(expected.begin() + 4 * i, expected.begin() + 4 * i + 4)), last_upload());
        EXPECT_EQ(image->w, expected[4 * i]);
        EXPECT_EQ(image->h, expected[4 * i + 1]);
    }
    EXPECT_EQ(nullptr, picture("bg.psb", "bg")) << "2880 pixels do not fit the atlas";
}

// The label's literals are split after the control bytes because a hex escape takes in all the hex
// digits that follow it, so the 1b of the text would become part of the escape. The 7 near the end
// selects a pair that the label does not have, and the line is drawn all the same.
TEST_F(PictureCache, TextLinesAndBoxesAreDrawnAsTheModelDrawsThem) {
    const ModelFont font = three_glyphs();
    file("system/font/line.psb", font.archive());
    // Two colour pairs, a change of pair, a pen position and a character of three bytes.
    const std::string label = std::string("%FF8040102030") + "00FF00000080" + "|A\x01" "1b\x02" "5;A\xE3\x81\x82\x01" "7b";
    const Image *image = picture("system/font/line.psb", label.c_str());
    ASSERT_NE(nullptr, image);
    std::string bytes;
    // The text goes to the model as byte values, since control bytes cannot stand raw in a JSON
    // string. The cast keeps bytes above 127 positive: 0xE3 becomes 227, where a signed char would
    // give -29.
    for (const char c : label.substr(label.find('|') + 1)) {
        bytes += (bytes.empty() ? "" : ", ") + std::to_string(static_cast<uint8_t>(c));
    }
    EXPECT_EQ(model("{\"kind\": \"line\", \"pairs\": [[" + std::to_string(0xFF8040) + ", " + std::to_string(0x102030) +
                    "], [" + std::to_string(0x00FF00) + ", " + std::to_string(0x000080) + "]], \"text\": [" + bytes +
                    "], \"font\": " + font.json() + "}"),
              last_upload());
    EXPECT_EQ(55, image->h);
    // The pen ends at 5 + 18 + 31 + 12 = 66, the furthest it reached.
    EXPECT_EQ(66 + 3, image->w);

    // A box from a font archive's own glyphs, centred, one glyph partly outside.
    file("box.psb", font.archive());
    ASSERT_NE(nullptr, picture("box.psb", "AbA|40|30|24"));
    EXPECT_EQ(model("{\"kind\": \"box\", \"text\": \"AbA\", \"box\": [40, 30, 24], \"font\": " + font.json() + "}"),
              last_upload());
}

TEST_F(PictureCache, LabelFormsAndTheirRefusals) {
    const ModelFont font = three_glyphs();
    file("system/font/line.psb", font.archive());
    file("pics.psb", kesh::test::picture_archive(
                         {kesh::test::tiled_item("first", 4, 2, kesh::test::picture_pattern(4, 2, 1), 4, 2),
                          kesh::test::tiled_item("wide", 2032, 1, kesh::test::picture_pattern(2032, 1, 2), 2032, 1),
                          kesh::test::tiled_item("wider", 2033, 1, kesh::test::picture_pattern(2033, 1, 2), 2033, 1)}));
    struct Case {
        const char *file;
        std::string label;
        int w, h;  // 0: refused
    };
    // A cut must lie inside its item: first is 4 wide, so 1 + 3 passes and 1 + 4 is refused. 2032
    // is the widest picture taken, as the border makes it 2048. A colour pair is 12 hex digits,
    // and ten pairs are the most, which one digit can still select. A line is as wide as the
    // furthest pen position plus 3, so Ab gives 18 + 12 + 3 = 33; from 2040 the letter would end
    // at 2058, too wide. An empty label takes the first item, and a fade square needs no archive.
    const Case cases[] = {
        {"pics.psb", "", 4, 2},
        {"pics.psb", "first", 4, 2},
        {"pics.psb", "wide", 2032, 1},
        {"pics.psb", "wider", 0, 0},
        {"pics.psb", "none", 0, 0},
        {"pics.psb", "first@1,0,3,2", 3, 2},
        {"pics.psb", "first@1,0,4,2", 0, 0},
        {"pics.psb", "first@0,0,4,2/2", 2, 1},
        {"pics.psb", "first@0,0,4,2/0", 0, 0},
        {"pics.psb", "first@0,0,4", 0, 0},
        {"pics.psb", "first@-1,0,2,2", 0, 0},
        {"pics.psb", std::string(64, 'n') + "@0,0,1,1", 0, 0},
        {"absent.psb", "first", 0, 0},
        {"absent.psb", "@fade16", 4, 4},
        {"system/font/line.psb", "%FFFFFF000000|Ab", 18 + 12 + 3, 55},
        {"system/font/line.psb", "%FFFFFF000000|A?", 0, 0},
        {"system/font/line.psb", "%FFFFFF000000|", 0, 0},
        {"system/font/line.psb", "%FFFFFF000000Ab", 0, 0},
        {"system/font/line.psb", "%FFFFFF00000|Ab", 0, 0},
        {"system/font/line.psb", "%|Ab", 0, 0},
        {"system/font/line.psb", "%" + std::string(11 * 12, 'F') + "|A", 0, 0},
        {"system/font/line.psb", "%" + std::string(10 * 12, 'F') + "|A\x01" "9A", 18 + 18 + 3, 55},
        // Position 2048 starts the text at 0 again: the line is as wide as one glyph.
        {"system/font/line.psb", "%FFFFFF000000|\x02" "2048;A", 18 + 3, 55},
        {"system/font/line.psb", "%FFFFFF000000|\x02" "2040;A", 0, 0},
        {"system/font/line.psb", "AbA|40|30|24", 40, 30},
        {"system/font/line.psb", "A?A|40|30|24", 0, 0},
        {"pics.psb", "AbA|40|30|24", 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.label);
        // Starting at -1 shows that a refusal leaves both outputs as they were.
        int w = -1;
        int h = -1;
        EXPECT_EQ(c.w != 0 ? 1 : 0, kesh_remaster_picture_ready(c.file, c.label.c_str(), &w, &h));
        const std::vector<int> size = c.w != 0 ? std::vector<int>{c.w, c.h} : std::vector<int>{-1, -1};
        EXPECT_EQ(size, (std::vector<int>{w, h}));
    }
}

// The level is held between 0 and 32: 40 gives the alpha of 32, and -3 or a label without a number
// gives that of 0. Level 16 gives 255 * 16 / 32 = 127.5, cut to 127.
TEST_F(PictureCache, FadeSquaresAreBlackWithTheirLevelsAlpha) {
    for (const auto &[label, alpha] : std::map<std::string, int>{{"@fade32", 255}, {"@fade0", 0}, {"@fade40", 255},
                                                                 {"@fade16", 127}, {"@fade-3", 0}, {"@fadex", 0}}) {
        SCOPED_TRACE(label);
        int w = 0;
        int h = 0;
        // This call goes past the cache, so the buffer belongs to the caller, who frees it. A null
        // file will do because a fade square comes from no archive.
        uint8_t *pixels = kesh::remaster::load_picture(nullptr, label.c_str(), &w, &h);
        ASSERT_NE(nullptr, pixels);
        EXPECT_EQ(4, w);
        EXPECT_EQ(4, h);
        for (int i = 0; i < 20 * 20; ++i) {
            const int x = i % 20;
            const int y = i / 20;
            // The 4 x 4 square sits inside 8 transparent pixels on each side, which makes the
            // buffer 20 x 20.
            const bool inside = x >= 8 && x < 12 && y >= 8 && y < 12;
            ASSERT_EQ((std::vector<int>{0, 0, 0, inside ? alpha : 0}),
                      (std::vector<int>{pixels[i * 4], pixels[i * 4 + 1], pixels[i * 4 + 2], pixels[i * 4 + 3]}))
                << x << ", " << y;
        }
        std::free(pixels);
    }
}

// Sizes from the archive are refused before they are used: a short chunk, negative or overflowing sizes,
// a picture item larger than any the atlas could take a cut from.
TEST_F(PictureCache, TilesAndLettersOutOfFormAreLeftOutWithoutReadingPastTheirChunks) {
    const Bytes four = kesh::test::picture_pattern(2, 2, 9);
    auto tile = [&](int64_t image_w, int64_t image_h, Bytes pixels) {
        PictureTile t;
        t.width = t.height = 2;
        t.image_width = image_w;
        t.image_height = image_h;
        t.pixels = std::move(pixels);
        return t;
    };
    struct Case {
        const char *name;
        PictureTile tile;
    };
    // A 2 x 2 RGBA tile has 16 bytes. -2 * -2 * 4 is 16 as well, and 2^62 * 4 wraps to 0 in 64
    // bits, so a check of the product alone would not catch either; the sizes themselves have to
    // be checked. The third chunk has 15 bytes.
    const Case cases[] = {
        {"negative sizes whose product is positive", tile(-2, -2, four)},
        {"sizes whose product overflows to a small one", tile(int64_t{1} << 62, 4, four)},
        {"a chunk one byte short", tile(2, 2, Bytes(four.begin(), four.end() - 1))},
        {"a type other than RGBA8", [&] { PictureTile t = tile(2, 2, four); t.type = "RGB8"; return t; }()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PictureItem item;
        item.label = "p";
        item.width = item.height = 2;
        item.tiles = {c.tile};
        // Each case writes its archive under the same name, so the one opened for the case before
        // has to be let go before this one can be read.
        file("tile.psb", kesh::test::picture_archive({item}));
        std::filesystem::remove(root_.path() / "other.psb");
        file("other.psb", Bytes{});  // switching archives reopens tile.psb
        int w = 0;
        int h = 0;
        EXPECT_EQ(nullptr, kesh::remaster::load_picture("other.psb", "p", &w, &h));
        // A refused tile does not refuse its picture: the buffer still comes back, 2 + 16 = 18
        // pixels square, and all zero.
        uint8_t *pixels = kesh::remaster::load_picture("tile.psb", "p", &w, &h);
        ASSERT_NE(nullptr, pixels);
        EXPECT_EQ(std::vector<uint8_t>(18 * 18 * 4, 0), std::vector<uint8_t>(pixels, pixels + 18 * 18 * 4))
            << "the tile is left out";
        std::free(pixels);
    }
    PictureItem huge;
    huge.label = "p";
    huge.width = 8193;
    huge.height = 1;
    file("huge.psb", kesh::test::picture_archive({huge}));
    int w = 0;
    int h = 0;
    // The cut is just 8 x 1 and would fit, so it is the item's width of 8193 that gets it refused.
    EXPECT_EQ(nullptr, kesh::remaster::load_picture("huge.psb", "p@0,0,8,1", &w, &h));

    // A letter whose rows times the stride overflow reads as missing.
    ModelFont font;
    // The letter's top row is 2^61. Times the stride of 64 that is 2^67, which wraps to 0 in 64
    // bits, so without an overflow check the letter would seem to lie at the start of the page.
    font.letters = {{"A", 0, 0, int64_t{1} << 61, 4, 4, 4, 0}};
    font.letters[0].width = 4;
    file("system/font/font_us.psb.m", font.archive());
    kesh::remaster::FontGlyph glyph{};
    EXPECT_EQ(-1, kesh::remaster::line_glyph("system/font/font_us.psb.m", "A", &glyph));
}

// Five pictures a layer each: the fifth evicts the layer whose newest use is oldest; its picture comes
// back on its next use, and a picture placed on an emptied layer moves the shelf on.
TEST_F(PictureCache, AFullAtlasEvictsTheLayerUsedLongestAgo) {
    // The items get no tiles, as the packing depends on their sizes alone. With its border a side
    // of 2032 becomes 2048, which fills a layer.
    std::vector<PictureItem> items;
    for (int i = 0; i < 5; ++i) {
        PictureItem full;
        full.label = "full" + std::to_string(i);
        full.width = full.height = 2032;
        items.push_back(full);
    }
    for (int i = 0; i < 2; ++i) {
        PictureItem small;
        small.label = "small" + std::to_string(i);
        small.width = small.height = 10;
        items.push_back(small);
    }
    file("full.psb", kesh::test::picture_archive(items));
    // -9 is no layer, so a refused picture fails the comparison and no null image is read.
    auto layer_of = [&](const char *label) {
        const Image *image = picture("full.psb", label);
        return image != nullptr ? image->layer : -9;
    };
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(i, layer_of(("full" + std::to_string(i)).c_str()));
    }
    EXPECT_EQ(0, layer_of("full0")) << "a hit; layer 1 is now the one used longest ago";
    const size_t uploads = hd_.uploads.size();
    // From oldest to newest the uses are now full1, full2, full3, full0, so full4 takes layer 1
    // and pushes out full1.
    EXPECT_EQ(1, layer_of("full4"));
    EXPECT_EQ(uploads + 1, hd_.uploads.size());
    EXPECT_EQ(2, layer_of("full1")) << "reloaded, in place of layer 2's picture";
    EXPECT_EQ(uploads + 2, hd_.uploads.size());

    // No layer has room, so layer 3 is emptied, as full3 is now the one used longest ago. small1
    // then fits there and evicts nothing.
    EXPECT_EQ(3, layer_of("small0"));
    EXPECT_EQ(3, layer_of("small1"));
    // These references hold as long as nothing more is uploaded; the lookups of small0 below are
    // hits. With its border a small picture is 26 wide, so the next can start at 32.
    const RecordingHdRenderer::Upload &first = hd_.uploads[hd_.uploads.size() - 2];
    const RecordingHdRenderer::Upload &second = hd_.uploads.back();
    EXPECT_EQ((std::vector<int>{0, 0, 32, 0}), (std::vector<int>{first.x, first.y, second.x, second.y}))
        << "the second small picture goes beside the first, not on it";
    // An image's position leaves out the border, so the upload at 0, 0 gives 8, 8.
    EXPECT_EQ((std::vector<int>{3, 8, 8}), (std::vector<int>{picture("full.psb", "small0")->layer,
                                                             picture("full.psb", "small0")->x,
                                                             picture("full.psb", "small0")->y}));
}

TEST_F(PictureCache, TheTableDropsEntriesThatAreNotResidentBeforeItRefusesAKey) {
    // The first picture's upload fails: it stays in the table, not resident and not missing.
    hd_.upload_answer = -1;
    EXPECT_EQ(nullptr, picture("f0", "@fade5"));
    hd_.upload_answer = 0;
    EXPECT_EQ(nullptr, picture("missing.psb", "x")) << "a missing picture stays in the table";
    // The key is the file and the label together, so one fade label under new file names fills new
    // entries. With f0 and missing.psb these 1022 bring the table to 1024.
    for (int i = 2; i < 1024; ++i) {
        ASSERT_NE(nullptr, picture(("f" + std::to_string(i)).c_str(), "@fade5")) << i;
    }
    const size_t tries = hd_.uploads.size();
    // f0 alone is neither resident nor missing, so it gives up its place. For f1025 no such entry
    // is left, and it is refused before an upload is tried, as the count shows.
    EXPECT_NE(nullptr, picture("f1024", "@fade5")) << "the failed one made room";
    EXPECT_EQ(nullptr, picture("f1025", "@fade5")) << "all 1024 are resident or missing";
    EXPECT_EQ(tries + 1, hd_.uploads.size());
    EXPECT_EQ(nullptr, picture("missing.psb", "x"));
    EXPECT_NE(nullptr, picture("f2", "@fade5")) << "a resident key is still found";
    EXPECT_EQ(tries + 1, hd_.uploads.size());
}

TEST_F(PictureCache, NothingIsMadeWithoutTheProvidersOperationsOrWhenTheAtlasCannotBe) {
    const auto mipmaps = hd_.provider().texture_mipmaps;
    // A provider lacking this operation is turned down before a texture is asked for, and that is
    // not remembered: once the operation is back, the next lookup does try to create the atlas.
    hd_.provider().texture_mipmaps = nullptr;
    EXPECT_EQ(nullptr, picture("fade", "@fade5"));
    EXPECT_TRUE(hd_.creates.empty());
    hd_.provider().texture_mipmaps = mipmaps;
    hd_.create_answer = -1;
    EXPECT_EQ(nullptr, picture("fade", "@fade5"));
    // The provider would succeed from here on, but the failed creation is remembered and no second
    // one is tried.
    hd_.create_answer = 0;
    EXPECT_EQ(nullptr, picture("fade", "@fade6")) << "the atlas is given up on for the run";
    EXPECT_EQ(1u, hd_.creates.size());
}

TEST_F(PictureCache, FontWidthsFallBackToTheUsAndJpFontsAndAreCached) {
    ModelFont own;
    own.letters = {{"A", 0, 0, 0, 4, 4, 11, 0}, {"z", 0, 0, 0, 4, 4, 0, 0}};
    ModelFont us;
    // The US font has an A of another width, 99, so asking the fonts in the wrong order would
    // show.
    us.letters = {{"B", 0, 0, 0, 4, 4, 12, 0}, {"A", 0, 0, 0, 4, 4, 99, 0}};
    ModelFont jp;
    jp.letters = {{"\xE3\x81\x82", 0, 0, 0, 4, 4, 13, 0}, {"\xC3\xA9", 0, 0, 0, 4, 4, 14, 0}};
    file("system/font/own.psb", own.archive());
    file("system/font/font_us.psb.m", us.archive());
    file("system/font/font_jp.psb.m", jp.archive());
    struct Case {
        uint32_t code_point;
        int width;
    };
    // B is found in the US font, 0x3042 and 0xE9 in the JP font. A letter in no font, code point 0
    // and one above 0xFFFF give 0.
    const Case cases[] = {{'A', 11}, {'B', 12}, {0x3042, 13}, {0xE9, 14}, {'z', 0}, {'q', 0}, {0, 0}, {0x10000, 0}};
    for (const Case &c : cases) {
        EXPECT_EQ(c.width, kesh_remaster_font_width("system/font/own.psb", c.code_point)) << c.code_point;
    }
    EXPECT_EQ(0, kesh_remaster_font_width(nullptr, 'A'));
    // Cached: once the four font slots hold other fonts and the files are gone, the widths of code points
    // below 592 stay.
    kesh::remaster::FontGlyph glyph{};
    for (const char *font : {"system/font/x1", "system/font/x2", "system/font/x3", "system/font/x4"}) {
        file(font, own.archive());
        EXPECT_EQ(0, kesh::remaster::line_glyph(font, "A", &glyph));
    }
    // With the files gone, a width other than 0 has to come from the cache.
    std::filesystem::remove_all(root_.path() / "system");
    EXPECT_EQ(11, kesh_remaster_font_width("system/font/own.psb", 'A'));
    EXPECT_EQ(14, kesh_remaster_font_width("system/font/own.psb", 0xE9));
    EXPECT_EQ(0, kesh_remaster_font_width("system/font/own.psb", 0x3042)) << "above 591: not cached";
    // The cache holds the widths of one font file at a time, so asking for another drops those of
    // own.psb.
    EXPECT_EQ(0, kesh_remaster_font_width("system/font/other.psb", 'A')) << "another file empties the cache";
}

}  // namespace
