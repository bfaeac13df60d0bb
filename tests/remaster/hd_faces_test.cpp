// The video-memory shadow and the HD faces: faces uploaded with LoadImage and moved through the console
// layer's command queue reach the shadow; the primitive filter's hash beside a Python model; known faces
// (the test's own rows beside the edition's) drawn through a recording HD provider, plain and mirrored;
// the filter's refusals; the missing-face log; the shadow's colour and bounds questions.
#include "src/remaster/vram_shadow.h"
#include "src/remaster/hd_faces.h"
#include "src/remaster/hd_picture_cache.h"
#include "src/remaster/hd_pictures.h"
#include "src/remaster/remaster.h"
#include "psrt/gpu.h"
#include "psrt/gpu_hooks.h"
#include "psrt/sdk_misc.h"
#include "psrt/vsync.h"
#include "tests/support/hd_archives.h"
#include "tests/support/instant_time.h"
#include "tests/support/recording_hd_renderer.h"
#include "tests/support/recording_renderer.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using kesh::test::RecordingHdRenderer;
using Quad = RecordingHdRenderer::Quad;

// Drives the console layer as a game would and checks what reaches the other end: uploads and
// moves pass through the command queue into the video-memory shadow, and a sprite or quad drawn
// afterwards is looked up there by the hash of its texels and palette. The fixture installs the
// three hooks that feed the shadow and the filter, and the recorder hd_ collects the portraits
// drawn instead. Expected hashes come from a Python model given the same bytes. Queued work is
// finished with DrawSync(0) before a result is read or the hooks are taken away.
constexpr int kFaceRowWords = 12;
// Texels of 4 bits pack four to a 16-bit word, so a row of 48 takes 12 words and a face 12 * 48 =
// 576.
constexpr int kFaceSize = 48;

// Face `seed`'s 48 rows of 12 words and palette `palette`'s 16 colours, as face_rows.tsv hashed them.
std::vector<uint16_t> face_words(int seed) {
    std::vector<uint16_t> words(kFaceRowWords * kFaceSize);
    for (size_t k = 0; k < words.size(); ++k) {
        // The cast keeps the low 16 bits, so the pattern wraps; word 0 of face 1 is 0x0101 + 0x55
        // = 0x0156. A changed constant changes the hashes that the tests below hold as literals.
        words[k] = static_cast<uint16_t>(k * 0x2F1B + seed * 0x0101 + 0x55);
    }
    return words;
}

std::vector<uint16_t> palette_words(int palette) {
    std::vector<uint16_t> words(16);
    for (size_t j = 0; j < words.size(); ++j) {
        // The mask keeps bit 15 clear; palette 1 starts with 0x1111 and 0x1954.
        words[j] = static_cast<uint16_t>((j * 0x0843 + palette * 0x1111) & 0x7FFF);
    }
    return words;
}

// Writes the low byte of a word first, so 0x1234 becomes "3412". Four digits and the terminator
// fit the 8-byte buffer.
std::string hex_of(const std::vector<uint16_t> &words) {
    std::string out;
    char pair[8];
    for (uint16_t w : words) {
        std::snprintf(pair, sizeof pair, "%02x%02x", w & 0xFF, w >> 8);
        out += pair;
    }
    return out;
}

// The hash covers the face and then the palette, in that order. It comes back as four 16-bit
// parts, highest first, because 64 bits do not fit an int32_t: 0xf588, 0xc9f4, 0x9166 and 0xff68
// join to 0xf588c9f49166ff68. Another count of parts gives 0, which matches none of the literals
// here.
uint64_t model_hash(const std::vector<uint16_t> &face, const std::vector<uint16_t> &palette) {
    const std::vector<int32_t> parts =
        kesh::test::model_numbers(KESH_PYTHON3, "tests/remaster/hd_faces_model.py", hex_of(face) + hex_of(palette));
    uint64_t hash = 0;
    for (int32_t part : parts) {
        hash = hash << 16 | static_cast<uint16_t>(part);
    }
    return parts.size() == 4 ? hash : 0;
}

// The order is top left, top right, bottom left, bottom right, as in a POLY_FT4: corners(100, 50,
// 48, 48) is 100,50 148,50 100,98 148,98.
std::array<int, 8> corners(int x, int y, int w, int h) { return {x, y, x + w, y, x, y + h, x + w, y + h}; }

// The quad the picture layer draws: corners, atlas corners and colour 0xRRGGBBAA.
Quad picture_quad(const std::array<int, 8> &xy, const std::array<int, 8> &uv, uint32_t rgba, int tpage, int layer) {
    Quad q{};
    for (int i = 0; i < 8; ++i) {
        q.xy[i] = static_cast<int16_t>(xy[i]);
        q.uv[i] = static_cast<uint16_t>(uv[i]);
    }
    q.rgba = rgba;
    q.tpage = tpage;
    q.flags = 0x1800;
    q.selector = layer;
    return q;
}

// Each test starts with a drained queue, the faces switch on and a folder holding one archive,
// whose 96 x 96 picture "a" is the portrait expected for the known faces.
class HdFaces : public ::testing::Test {
protected:
    // The log setting is read once a run, so it has to be set before the first test draws a face.
    static void SetUpTestSuite() { setenv("KESH_REMASTER_UI_LOG", "1", 1); }

    void SetUp() override {
        kesh::test::use_instant_time();
        SetVideoMode(PSRT_VIDEO_MODE_NTSC);
        ResetGraph(5);
        DrawSync(0);
        kesh_remaster_set_found(root_.str().c_str());
        kesh_native_remaster_set_switch(KESH_REMASTER_SWITCH_ALL, 1);
        kesh_native_remaster_set_switch(KESH_REMASTER_SWITCH_FACES, 1);
        kesh_remaster_ui_initialize();
        // The hooks go in after the queue was reset and drained, so nothing left from before
        // reaches the shadow. The ones they replace are kept for TearDown.
        previous_ = kesh_native_psrt_set_gpu_hooks({kesh_gpu_image_loaded, kesh_gpu_image_moved, kesh_gpu_prim_filter});
        kesh::test::write_file(root_ / "faces.psb",
                               kesh::test::picture_archive({kesh::test::tiled_item(
                                   "a", 96, 96, kesh::test::picture_pattern(96, 96, 7), 96, 96)}));
    }
    // Drains the queue while the test's hooks are still in place and only then puts the earlier
    // ones back; the other way round, a late command would run with the wrong hooks.
    void TearDown() override {
        DrawSync(0);
        kesh_native_psrt_set_gpu_hooks(previous_);
        kesh_remaster_set_found(nullptr);
    }

    // LoadImage only queues the transfer, so DrawSync(0) has to finish it before `words`, often a
    // temporary of the caller, goes away.
    static void upload(int x, int y, int w, int h, const std::vector<uint16_t> &words) {
        RECT rect{static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(w), static_cast<int16_t>(h)};
        LoadImage(&rect, words.data());
        DrawSync(0);
    }
    // Face `seed` at video-memory word (x, y) and palette `palette` at (0, 480 + palette).
    static uint16_t place_face(int seed, int palette, int x, int y) {
        upload(x, y, kFaceRowWords, kFaceSize, face_words(seed));
        upload(0, 480 + palette, 16, 1, palette_words(palette));
        return GetClut(0, 480 + palette);
    }

    // A 48 x 48 sprite at (x, y) of texel (u, v), drawn with `tpage` as the draw mode's page.
    void draw_sprite(int x, int y, int u, int v, uint16_t clut, int tpage, bool raw = false, int w = 48) {
        // A SPRT carries no texture page of its own, so the draw mode that sets it is drawn first.
        DR_TPAGE mode{};
        SetDrawTPage(&mode, 0, 0, tpage);
        SPRT s{};
        SetSprt(&s);
        // With texture shading off the colour set below has no effect, and the portrait is
        // expected in neutral 0x808080.
        SetShadeTex(&s, raw ? 1 : 0);
        s.r0 = 0x10, s.g0 = 0x20, s.b0 = 0x30;
        s.x0 = static_cast<int16_t>(x), s.y0 = static_cast<int16_t>(y);
        s.u0 = static_cast<uint8_t>(u), s.v0 = static_cast<uint8_t>(v);
        s.clut = clut;
        s.w = static_cast<int16_t>(w), s.h = 48;
        DrawPrim(&mode);
        DrawPrim(&s);
        DrawSync(0);
    }

    // Gives the portrait's place in the atlas for the expected quads. If the lookup fails, the
    // failure is recorded and an empty image returned, so no null pointer is followed.
    const kesh::remaster::Image &face_picture() {
        const kesh::remaster::Image *image = kesh::remaster::picture("faces.psb", "a");
        EXPECT_NE(nullptr, image);
        return image != nullptr ? *image : empty_;
    }

    // The members are built before SetUp and destroyed after TearDown, so the folder outlasts the
    // path handed to kesh_remaster_set_found.
    kesh::test::TempDir root_;
    kesh::test::RecordingRenderer gpu_;
    RecordingHdRenderer hd_;
    KeshGpuHooks previous_{};
    kesh::remaster::Image empty_{};
};

TEST_F(HdFaces, TheTableIsSortedAndHoldsTheEditionsRowsBesideTheTests) {
    using kesh::remaster::s_face_count;
    using kesh::remaster::s_faces;
    // The count takes in both sources of rows, so a row added to either has to be counted here.
    ASSERT_EQ(5u, s_face_count);
    EXPECT_TRUE(std::is_sorted(s_faces, s_faces + s_face_count, [](const auto &a, const auto &b) { return a.hash < b.hash; }));
    const auto row = [](uint64_t hash) {
        return std::find_if(s_faces, s_faces + s_face_count, [&](const auto &f) { return f.hash == hash; });
    };
    ASSERT_NE(s_faces + s_face_count, row(0xe8d97e4f77b1fdebull));
    EXPECT_STREQ("hero", row(0xe8d97e4f77b1fdebull)->name);
    EXPECT_EQ(1, row(0xe8d97e4f77b1fdebull)->mirrored);
    EXPECT_STREQ("icon_pc.psb.m", row(0x527b6516f335d614ull)->file);
}

TEST_F(HdFaces, AKnownFaceUploadedWithLoadImageIsDrawnAsItsPortraitPlainOrMirrored) {
    // Face 1 at page 5 (x 320), texel u 16 (word 4), v 20; palette 1 plain, palette 2 mirrored.
    const int tpage = GetTPage(0, 0, 320, 0);
    // Checked first, so that a changed pattern shows up here and not as a portrait missing further
    // down.
    ASSERT_EQ(model_hash(face_words(1), palette_words(1)), 0xf588c9f49166ff68ull) << "face_rows.tsv holds the model's hash";
    ASSERT_EQ(model_hash(face_words(1), palette_words(2)), 0x7f6bb76187d4b6aeull);
    const uint16_t plain = place_face(1, 1, 324, 20);
    const uint16_t mirrored = place_face(1, 2, 324, 20);
    // A CLUT id follows from its coordinates alone. Palette 2 went to row 482, so palette 1 still
    // lies at row 481 for the first sprite.
    const uint16_t plain_again = GetClut(0, 481);
    ASSERT_EQ(plain, plain_again);
    const kesh::remaster::Image &image = face_picture();
    gpu_.clear();
    draw_sprite(100, 50, 16, 20, plain, tpage);
    draw_sprite(10, 5, 16, 20, mirrored, tpage, true);
    const std::array<int, 8> uv = corners(image.x, image.y, image.w, image.h);
    // Mirroring swaps the left and right atlas corners of each row and leaves the screen corners
    // alone: L,T R,T L,B R,B becomes R,T L,T R,B L,B.
    const std::array<int, 8> flipped = {uv[2], uv[3], uv[0], uv[1], uv[6], uv[7], uv[4], uv[5]};
    EXPECT_EQ((std::vector<Quad>{picture_quad(corners(100, 50, 48, 48), uv, 0x102030FF, tpage, image.layer),
                                 picture_quad(corners(10, 5, 48, 48), flipped, 0x808080FF, tpage, image.layer)}),
              hd_.quads);
    for (const std::string &call : gpu_.calls()) {
        EXPECT_EQ(std::string::npos, call.find("PushPrim 64")) << "the face itself is not drawn: " << call;
    }
}

TEST_F(HdFaces, AQuadOfFortySevenTexelsIsStretchedOverTheSamePortrait) {
    const int tpage = GetTPage(0, 0, 320, 256);
    const uint16_t clut = place_face(1, 1, 320, 256 + 8);
    const kesh::remaster::Image &image = face_picture();
    POLY_FT4 p{};
    SetPolyFT4(&p);
    p.r0 = 0x80, p.g0 = 0x80, p.b0 = 0x80;
    p.x0 = 0, p.y0 = 0, p.x1 = 40, p.y1 = 0, p.x2 = 0, p.y2 = 40, p.x3 = 40, p.y3 = 40;
    // The corners name the last texel, not the one after it: 0 to 47 and 8 to 55 are 47 apart yet
    // take in 48 texels. The page starts at row 256, so v 8 is row 264, where the face was placed.
    p.u0 = 0, p.v0 = 8, p.u1 = 47, p.v1 = 8, p.u2 = 0, p.v2 = 55, p.u3 = 47, p.v3 = 55;
    p.clut = clut;
    // A textured quad holds its page itself, so no draw mode goes before it.
    p.tpage = static_cast<uint16_t>(tpage);
    DrawPrim(&p);
    DrawSync(0);
    ASSERT_EQ(1u, hd_.quads.size());
    const std::array<int, 8> uv = corners(image.x, image.y, image.w, image.h);
    EXPECT_EQ(picture_quad({0, 0, 40, 0, 0, 40, 40, 40}, uv, 0x808080FF, tpage, image.layer), hd_.quads[0]);
}

TEST_F(HdFaces, PrimitivesThatCannotBeAFaceAreDrawnAsTheGameBuiltThem) {
    struct Case {
        const char *what;
        int tpage, u, v, w;
        // Compared with 4 alone: that case uploads face 1 again with palette 4, whose joint hash
        // is in no row.
        int seed;
    };
    // Both edge cases miss by one: 960 + 212 / 4 = 1013, and 1013 + 12 = 1025 passes the 1024
    // words of a row; 256 + 209 + 48 = 513 passes the 512 rows. The sprite of 47 is refused
    // although a quad spanning 47 is taken.
    const Case cases[] = {
        {"an 8-bit page", GetTPage(1, 0, 320, 0), 16, 20, 48, 1},
        {"a 15-bit page", GetTPage(2, 0, 320, 0), 16, 20, 48, 1},
        {"not 48 wide", GetTPage(0, 0, 320, 0), 16, 20, 47, 1},
        {"u not a multiple of 4", GetTPage(0, 0, 320, 0), 17, 20, 48, 1},
        {"vram x 1013", GetTPage(0, 0, 960, 0), 212, 0, 48, 3},
        {"rows past 511", GetTPage(0, 0, 0, 256), 0, 209, 48, 3},
        {"a palette of another hash", GetTPage(0, 0, 320, 0), 16, 20, 48, 4},
    };
    place_face(1, 1, 324, 20);
    place_face(3, 1, 1013, 0);
    // This face lies over words 0 to 11 from row 465 down and so overwrites palette rows from 480
    // on. place_face uploads the palette last, which leaves palette 1 whole at row 481 for the
    // cases below.
    place_face(3, 1, 0, 256 + 209);
    for (const Case &c : cases) {
        hd_.quads.clear();
        testing::internal::CaptureStderr();
        const uint16_t clut = c.seed == 4 ? place_face(1, 4, 324, 20) : GetClut(0, 481);
        draw_sprite(0, 0, c.u, c.v, clut, c.tpage, false, c.w);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(hd_.quads.empty()) << c.what;
        // Only a candidate is hashed and so reported.
        EXPECT_EQ(c.seed == 4, err.find("No HD face") != std::string::npos) << c.what << ": " << err;
    }
}

// Three draws must give a single line. No other test here draws face 2, so an earlier report
// cannot swallow it.
TEST_F(HdFaces, AnUnknownFaceIsLoggedOnceWithTheModelsHash) {
    const uint16_t clut = place_face(2, 1, 64, 100);
    const uint64_t hash = model_hash(face_words(2), palette_words(1));
    testing::internal::CaptureStderr();
    for (int frame = 0; frame < 3; ++frame) {
        // Page x 64 with u 0 and v 100 gives the 64,100 of the message.
        draw_sprite(0, 0, 0, 100, clut, GetTPage(0, 0, 64, 0));
    }
    const std::string err = testing::internal::GetCapturedStderr();
    char line[128];
    std::snprintf(line, sizeof line, "[kesh-native] No HD face for the 48x48 picture %016llx at 64,100.\n",
                  static_cast<unsigned long long>(hash));
    EXPECT_EQ(line, err);
    EXPECT_TRUE(hd_.quads.empty());
}

TEST_F(HdFaces, TheShadowFollowsUploadsAndMovesOnlyWhileTheRemasterIsFound) {
    upload(1020, 510, 8, 4, std::vector<uint16_t>(32, 0x7C1F));  // wraps to both edges
    // 0x7C1F is red 31, green 0, blue 31, and the answer reads 0xRRGGBB. The upload covers columns
    // 1020 to 1023 and 0 to 3 on rows 510, 511, 0 and 1, so (3, 1) is its last word.
    EXPECT_EQ(0xFF00FFu, kesh_remaster_vram_colour(1023, 511));
    EXPECT_EQ(0xFF00FFu, kesh_remaster_vram_colour(3, 1));
    EXPECT_EQ(0xFF00FFu, kesh_remaster_vram_colour(-1, -1)) << "wrapped like video memory";

    // 16 words in a row, moved 4 words right onto itself: the source as it was before the move.
    std::vector<uint16_t> row(16);
    for (int i = 0; i < 16; ++i) row[i] = static_cast<uint16_t>(i + 1);
    upload(200, 300, 16, 1, row);
    const RECT source{200, 300, 16, 1};
    MoveImage(&source, 204, 300);
    DrawSync(0);
    // Values 1 to 16 fit the five red bits. A copy in place from left to right would leave 1 at
    // word 208, where 5 belongs; red 5 widens to 41.
    for (int i = 0; i < 16; ++i) {
        const uint32_t c = static_cast<uint32_t>(i + 1);
        EXPECT_EQ(((c * 2156535) >> 18) << 16, kesh_remaster_vram_colour(204 + i, 300)) << i;
    }

    // While the remaster is not found the shadow stands still but keeps its contents: word 200
    // goes on reading 1, which is red 8, and not the green uploaded here.
    kesh_remaster_set_found(nullptr);
    upload(200, 300, 1, 1, {0x03E0});
    MoveImage(&source, 600, 300);
    DrawSync(0);
    kesh_remaster_set_found(root_.str().c_str());
    EXPECT_EQ(((1u * 2156535) >> 18) << 16, kesh_remaster_vram_colour(200, 300)) << "upload not mirrored";
    EXPECT_EQ(0u, kesh_remaster_vram_colour(600, 300)) << "move not mirrored";
}

TEST_F(HdFaces, ColoursWidenEachChannelAndBoundsFindTheOpaqueTexels) {
    upload(10, 20, 1, 1, {static_cast<uint16_t>(31 | 16 << 5 | 1 << 10)});
    // Five bits widen to eight as v * 2156535 >> 18: 31 gives 255, 16 gives 131 (0x83) and 1 gives
    // 8.
    EXPECT_EQ(0xFF8308u, kesh_remaster_vram_colour(10, 20));

    // A 4-bit region at texel (8, 0) of the page at (512, 400): texels 9 and 14 of row 2 set.
    upload(512, 400, 8, 4, std::vector<uint16_t>(32, 0));
    upload(514, 402, 2, 1, {0x00F0, 0x0F00});  // texel 9 (word 2, nibble 1) and texel 14 (word 3, nibble 2)
    int bounds[4] = {-7, -7, -7, -7};
    // The answer is x, y, width and height counted from the region's corner: texels 9 and 14 seen
    // from u 8 give x 1 and width 14 - 9 + 1 = 6, on row 2 with height 1.
    ASSERT_EQ(0, kesh_remaster_vram_bounds(512, 400, 8, 0, 16, 4, bounds));
    EXPECT_EQ((std::array<int, 4>{1, 2, 6, 1}), (std::array<int, 4>{bounds[0], bounds[1], bounds[2], bounds[3]}));
    int untouched[4] = {-7, -7, -7, -7};
    // On -1 the array stays as it was, which the -7 shows; a region without width is answered the
    // same way.
    EXPECT_EQ(-1, kesh_remaster_vram_bounds(512, 400, 0, 0, 8, 2, untouched)) << "all texels zero";
    EXPECT_EQ(-1, kesh_remaster_vram_bounds(512, 400, 8, 0, 0, 4, untouched));
    EXPECT_EQ(-7, untouched[0]);
}

}  // namespace
