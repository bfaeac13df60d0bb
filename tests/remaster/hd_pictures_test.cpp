// HD picture placements and commands: game primitives rewritten into picture commands and sent through the
// console layer's ordering-table walk and command queue reach the handler in drawing order and draw their
// placements through a recording HD provider; the screen fade, the encyclopedia's picture (with rows of the
// test's own beside the edition's) and its coverage map.
#include "src/remaster/hd_pictures.h"
#include "src/remaster/hd_picture_cache.h"
#include "src/remaster/remaster.h"
#include "psrt/gpu.h"
#include "psrt/gpu_queue.h"
#include "psrt/sdk_misc.h"
#include "psrt/vsync.h"
#include "tests/support/hd_archives.h"
#include "tests/support/instant_time.h"
#include "tests/support/recording_hd_renderer.h"
#include "tests/support/recording_renderer.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using kesh::test::Bytes;
using kesh::test::PictureItem;
using kesh::test::RecordingHdRenderer;
using Quad = RecordingHdRenderer::Quad;

// The primitive's words after its tag, as the remaster's functions take them. Word 0 holds red,
// green and blue from the low byte up, and the command code in the top byte.
uint32_t *words_of(SPRT &s) { return reinterpret_cast<uint32_t *>(&s.r0); }
uint32_t *words_of(POLY_FT4 &p) { return reinterpret_cast<uint32_t *>(&p.r0); }

SPRT sprite(uint8_t r, uint8_t g, uint8_t b, bool raw = false, bool semi = false) {
    SPRT s{};
    // SetSprt comes first because it writes the whole code byte, in which the next two calls
    // change single bits. Called last, it would undo raw and semi.
    SetSprt(&s);
    SetShadeTex(&s, raw ? 1 : 0);
    SetSemiTrans(&s, semi ? 1 : 0);
    s.r0 = r;
    s.g0 = g;
    s.b0 = b;
    s.x0 = 4;
    s.y0 = 6;
    s.w = 10;
    s.h = 12;
    return s;
}

// The four screen corners of a rectangle.
std::array<int, 8> corners(int x, int y, int w, int h) { return {x, y, x + w, y, x, y + h, x + w, y + h}; }

// What the recorder should hold for one placement: four corners on the screen and in the atlas,
// and the atlas layer as the selector. Screen corners are signed, as a rectangle may start left of
// the screen, like the fade's at -53.
Quad quad(const std::array<int, 8> &xy, const std::array<int, 8> &uv, uint32_t rgba, int tpage, int layer = 0) {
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

class HdPictures : public ::testing::Test {
protected:
    void SetUp() override {
        kesh::test::use_instant_time();
        SetVideoMode(PSRT_VIDEO_MODE_NTSC);
        ResetGraph(5);
        DrawSync(0);
        kesh_remaster_set_found(root_.str().c_str());
        kesh_remaster_ui_initialize();
        // A 32 x 16 picture "p" and the encyclopedia's pictures.
        PictureItem item = kesh::test::tiled_item("p", 32, 16, kesh::test::picture_pattern(32, 16, 4), 32, 16);
        kesh::test::write_file(root_ / "pics.psb", kesh::test::picture_archive({item}));
    }
    void TearDown() override {
        // The queue is drained before the root is taken away, so that no queued command still
        // looks for its picture afterwards.
        DrawSync(0);
        kesh_remaster_set_found(nullptr);
    }

    // The ordering table's entries 3 down to 0, drawn.
    void draw(OT_TYPE *ot) {
        // ClearOTagR links the table from its last entry to its first, so the walk starts at entry
        // 3. Without the DrawSync the quads could be read before the queue has run.
        DrawOTag(&ot[3]);
        DrawSync(0);
    }

    // A null part takes the whole picture. With after at -1 the placement starts a chain; with an
    // earlier placement's index it follows that one. The result is the new index, or -1 if
    // refused.
    int place(const int part[4], const std::array<int, 8> &xy, int after = -1, int tpage = -1) {
        return kesh_remaster_picture_place("pics.psb", "p", part, xy.data(), tpage, after);
    }

    kesh::test::TempDir root_;
    kesh::test::RecordingRenderer gpu_;
    RecordingHdRenderer hd_;
};

TEST_F(HdPictures, RewrittenPrimitivesDrawTheirPlacementsInTheTablesOrder) {
    const int left[4] = {0, 0, 16, 16};
    const int right[4] = {16, 0, 16, 16};
    const int a = place(left, corners(0, 0, 50, 50), -1, 0x1F);
    const int b = place(right, corners(100, 0, 50, 50));
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    SPRT first = sprite(1, 2, 3);
    SPRT second = sprite(1, 2, 3);
    SPRT invalid = sprite(1, 2, 3);
    POLY_FT4 polygon{};
    SetPolyFT4(&polygon);
    // These two values lie in words 1 and 8 of the polygon. The first must survive the rewrite and
    // the second must be cleared, which would go unseen if both were 0.
    polygon.x0 = 77;
    polygon.u3 = 9;
    // The second argument is the primitive's length in words, 4 for a sprite and 9 for a POLY_FT4.
    // The command keeps the colour in word 0 and puts the placement's index in word 2; an index of
    // -1 draws nothing.
    kesh_remaster_picture_command(words_of(first), 4, a);
    kesh_remaster_picture_command(words_of(polygon), 9, b);
    kesh_remaster_picture_command(words_of(second), 4, b);
    kesh_remaster_picture_command(words_of(invalid), 4, -1);
    EXPECT_EQ(0x1C808080u & 0xFF000000u, words_of(first)[0] & 0xFF000000u);
    EXPECT_EQ(0xFFFFFFFFu, words_of(invalid)[2]);
    EXPECT_EQ(77u, words_of(polygon)[1] & 0xFFFF) << "words 1 and 3 stay the game's";
    // The command takes four words. The rest become zero, which the console's GPU reads as
    // commands that do nothing.
    for (int i = 4; i < 9; ++i) EXPECT_EQ(0u, words_of(polygon)[i]) << i;

    OT_TYPE ot[4];
    ClearOTagR(ot, 4);
    // Entry 3 is drawn first, and in one entry the packet linked last.
    AddPrim(&ot[0], &first);
    AddPrim(&ot[3], &invalid);
    AddPrim(&ot[3], &polygon);
    AddPrim(&ot[1], &second);
    // Earlier calls are dropped, so the check for PushPrim covers this drawing alone.
    gpu_.clear();
    draw(ot);
    // The picture starts at 8, 8 in the atlas, inside its border, so its right half starts at 8 +
    // 16 = 24.
    const auto uv_a = corners(8, 8, 16, 16);
    const auto uv_b = corners(24, 8, 16, 16);
    // The polygon comes first and was never given a colour, hence 0x000000; the sprites carry 1,
    // 2, 3.
    EXPECT_EQ((std::vector<Quad>{quad(corners(100, 0, 50, 50), uv_b, 0x000000FF, -1),
                                 quad(corners(100, 0, 50, 50), uv_b, 0x010203FF, -1),
                                 quad(corners(0, 0, 50, 50), uv_a, 0x010203FF, 0x1F)}),
              hd_.quads);
    for (const std::string &call : gpu_.calls()) {
        EXPECT_EQ(std::string::npos, call.find("PushPrim")) << call;
    }
}

TEST_F(HdPictures, ChainsDrawUpToEightPlacementsWithTheCommandsColourWhereTheirsIsOpen) {
    int previous = -1;
    int first = -1;
    for (int i = 0; i < 10; ++i) {
        // Each placement is one pixel further right than the last, so a quad's x tells its place
        // in the chain. The command names the first placement, from which the others are reached.
        previous = place(nullptr, corners(i, 0, 32, 16), previous);
        if (i == 0) first = previous;
    }
    struct Case {
        const char *name;
        int rgb, semi;  // the placement's style
        bool raw, semi_command;
        uint32_t rgba;
    };
    // rgba has red on top, while a placement's rgb has it in the low byte: 0x0000FF comes out as
    // 0xFF0000FF. A style of -1 leaves the choice to the command. Semi-transparency gives an alpha
    // of 0x80, and a placement's 0 stays opaque even under a semi-transparent command.
    const Case cases[] = {
        {"the command's colour", -1, -1, false, false, 0x405060FF},
        {"a raw-texture command: neutral", -1, -1, true, false, 0x808080FF},
        {"the command's semi-transparency", -1, -1, false, true, 0x40506080},
        {"the placement's own", 0x0000FF, 0, true, true, 0xFF0000FF},
        {"the placement's semi-transparency", -1, 1, false, false, 0x40506080},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The style stays with the placement from case to case, so both values are set each time.
        // Just the first placement is styled, which is why the colour is checked on quads[0].
        kesh_remaster_picture_style(first, c.rgb, c.semi);
        SPRT s = sprite(0x40, 0x50, 0x60, c.raw, c.semi_command);
        kesh_remaster_picture_command(words_of(s), 4, first);
        OT_TYPE ot[4];
        ClearOTagR(ot, 4);
        AddPrim(&ot[2], &s);
        hd_.quads.clear();
        draw(ot);
        ASSERT_EQ(8u, hd_.quads.size()) << "a chain of ten draws eight";
        EXPECT_EQ(c.rgba, hd_.quads[0].rgba);
        for (int i = 0; i < 8; ++i) EXPECT_EQ(i, hd_.quads[i].xy[0]) << "in chain order";
    }
    kesh_remaster_picture_style(5000, 0, 0);  // no such placement: nothing happens
}

TEST_F(HdPictures, PlacementsAreRefusedForPartsOutsideThePictureOrMissingPictures) {
    struct Case {
        std::array<int, 4> part;
        bool placed;
    };
    // A part needs a size above 0 and must end inside the 32 x 16 picture: 31 + 1 = 32 passes, 1 +
    // 32 = 33 does not.
    const Case cases[] = {{{0, 0, 32, 16}, true},  {{31, 15, 1, 1}, true},  {{1, 0, 32, 16}, false},
                          {{0, 1, 32, 16}, false}, {{0, 0, 0, 4}, false},   {{0, 0, 4, 0}, false},
                          {{-1, 0, 4, 4}, false},  {{0, -1, 4, 4}, false}};
    for (const Case &c : cases) {
        EXPECT_EQ(c.placed, place(c.part.data(), corners(0, 0, 1, 1)) >= 0) << c.part[0] << " " << c.part[1];
    }
    EXPECT_EQ(-1, kesh_remaster_picture_place("absent.psb", "p", nullptr, corners(0, 0, 1, 1).data(), -1, -1));
}

// More placements in a frame than the ring holds would overwrite ones still to be drawn.
TEST_F(HdPictures, AFrameMakesNoMorePlacementsThanTheRingHolds) {
    const int frame = VSync(-1);
    for (int i = 0; i < 1024; ++i) {
        ASSERT_GE(place(nullptr, corners(0, 0, 1, 1)), 0) << i;
    }
    // The limit counts within one frame. Had the frame changed during the loop, the next placement
    // would be accepted.
    ASSERT_EQ(frame, VSync(-1)) << "the test's frame moved on";
    testing::internal::CaptureStderr();
    // Two placements are refused, yet the captured text has the message once.
    EXPECT_EQ(-1, place(nullptr, corners(0, 0, 1, 1)));
    EXPECT_EQ(-1, place(nullptr, corners(0, 0, 1, 1)));
    SPRT s = sprite(0, 0, 0);
    // The fade takes its placement from the same ring, so it is refused as well.
    EXPECT_EQ(0, kesh_remaster_fade(words_of(s), 0, 0, 0, 1, 1)) << "the console draws its own fade";
    EXPECT_EQ("[kesh-native] The Remaster's HD pictures: more than 1024 placements in one frame; the rest are not drawn.\n",
              testing::internal::GetCapturedStderr());
    // The next frame's placements are made after this frame's dispatch.
    VSync(0);
    ASSERT_NE(frame, VSync(-1));
    EXPECT_GE(place(nullptr, corners(0, 0, 1, 1)), 0);
}

TEST_F(HdPictures, TheFadeDrawsTheFadeSquaresInnerTexelsOverItsRectangle) {
    struct Case {
        const char *name;
        int brightness;
        int alpha;  // of the fade square; -1: not drawn
    };
    // A brightness outside 0 to 255 draws no fade. Inside it the level is (8320 - 32 * brightness)
    // >> 8: 0 gives 32, 128 gives 4224 >> 8 = 16, and 255 gives 160 >> 8 = 0, a clear square that
    // is drawn all the same.
    const Case cases[] = {
        {"brightness 0: opaque", 0, 255}, {"brightness 255: clear", 255, 0}, {"brightness 128", 128, 127},
        {"brightness 256", 256, -1},      {"brightness -1", -1, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        hd_.uploads.clear();
        hd_.quads.clear();
        SPRT s = sprite(0x80, 0x80, 0x80, false, false);
        const uint32_t before = words_of(s)[0];
        ASSERT_EQ(c.alpha >= 0 ? 1 : 0, kesh_remaster_fade(words_of(s), c.brightness, -53, 0, 426, 240));
        if (c.alpha < 0) {
            EXPECT_EQ(before, words_of(s)[0]);
            continue;
        }
        // There is an upload to look at if this call had to load the square; a resident one makes
        // none. The byte is the alpha at 8, 8 of the 20-wide buffer, the first pixel inside the
        // border.
        if (!hd_.uploads.empty()) {
            EXPECT_EQ(c.alpha, hd_.uploads.back().pixels[(8 * 20 + 8) * 4 + 3]);
        }
        // The mask keeps the colour and the two lowest code bits, raw texture and
        // semi-transparency; the rest becomes the code of a picture command.
        EXPECT_EQ(0x1C000000u | (before & 0x03FFFFFF), words_of(s)[0]);
        OT_TYPE ot[4];
        ClearOTagR(ot, 4);
        AddPrim(&ot[1], &s);
        draw(ot);
        ASSERT_EQ(1u, hd_.quads.size());
        const kesh::remaster::Image *square =
            kesh::remaster::picture("fade", ("@fade" + std::to_string((8320 - 32 * c.brightness) >> 8)).c_str());
        ASSERT_NE(nullptr, square);
        // The quad uses the 2 x 2 texels one in from the square's edges, which keeps filtered
        // samples off the transparent border.
        EXPECT_EQ(quad(corners(-53, 0, 426, 240), corners(square->x + 1, square->y + 1, 2, 2), 0x808080FF, -1,
                       square->layer),
                  hd_.quads[0]);
    }
    kesh_native_remaster_set_switch(KESH_REMASTER_SWITCH_ALL, 0);
    SPRT s = sprite(0, 0, 0);
    EXPECT_EQ(0, kesh_remaster_fade(words_of(s), 0, 0, 0, 1, 1)) << "the master switch is off";
    // The switch goes back on so that the next refusals come from the null pointer and the missing
    // root.
    kesh_native_remaster_set_switch(KESH_REMASTER_SWITCH_ALL, 1);
    EXPECT_EQ(0, kesh_remaster_fade(nullptr, 0, 0, 0, 1, 1));
    kesh_remaster_set_found(nullptr);
    EXPECT_EQ(0, kesh_remaster_fade(words_of(s), 0, 0, 0, 1, 1)) << "no remaster";
}

// The test's rows (tests/remaster/encyclopedia_rows.tsv) beside the edition's.
class Encyclopedia : public HdPictures {
protected:
    void SetUp() override {
        HdPictures::SetUp();
        // A 64 x 64 picture whose left half is opaque.
        Bytes pattern = kesh::test::picture_pattern(64, 64, 8);
        // i / 4 is the pixel and its remainder by 64 the column. Columns 0 to 31 get alpha 255;
        // the others get 10, which is not 0 but must not count as opaque in the cover.
        for (size_t i = 0; i < pattern.size(); i += 4) pattern[i + 3] = (i / 4) % 64 < 32 ? 255 : 10;
        std::filesystem::create_directories(root_.path() / "system/image/zukan");
        kesh::test::write_file(root_.path() / "system/image/zukan/jt9000.psb.m",
                               kesh::test::picture_archive({kesh::test::tiled_item("any", 64, 64, pattern, 64, 64)}));
    }

    struct Primitives {
        uint32_t words[3][10] = {};  // three primitives 40 bytes apart
        Primitives() {
            // The positions in words 1 and 3 differ from the row's rectangle, so the rewrite
            // shows. The words left at 0 fill each primitive up to its 40 bytes.
            for (auto &w : words) {
                w[0] = 0x2C405060;
                w[1] = 0x00050006;
                w[2] = 0x1234;
                w[3] = 0x00070008;
            }
        }
    };
};

TEST_F(Encyclopedia, TheFirstPrimitiveDrawsTheHdPictureOverItsRectangleAndTheOthersNothing) {
    Primitives p;
    kesh_native_remaster_set_switch(KESH_REMASTER_SWITCH_ENCYCLOPEDIA, 0);
    // The same call succeeds further down, so here it is the switch alone that stops it.
    kesh_remaster_encyclopedia_picture(&p.words[0][0], 40, 3, "ZUKAN/JT9000.TIM");
    EXPECT_EQ(0x2C405060u, p.words[0][0]) << "untouched while the HD encyclopedia is off";
    kesh_native_remaster_set_switch(KESH_REMASTER_SWITCH_ENCYCLOPEDIA, 1);
    for (const char *path : {"ZUKAN/JT900", "ZUKAN/JT9001.TIM", "JT0001.TIM"}) {
        kesh_remaster_encyclopedia_picture(&p.words[0][0], 40, 3, path);
        EXPECT_EQ(0x2C405060u, p.words[0][0]) << path << ": a name too short, no row, or no HD picture";
    }
    kesh_remaster_encyclopedia_picture(&p.words[0][0], 40, 3, nullptr);
    kesh_remaster_encyclopedia_picture(&p.words[0][0], 40, 0, "ZUKAN/JT9000.TIM");
    EXPECT_EQ(0x2C405060u, p.words[0][0]);

    kesh_remaster_encyclopedia_picture(&p.words[0][0], 40, 3, "ZUKAN/JT9000.TIM");
    // The rectangle runs from 10, 20 to 74, 84, packed as y << 16 | x. Each primitive gets it, but
    // the second and third have -1 for a placement, so the picture is drawn once and not three
    // times.
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(0x1C405060u, p.words[i][0]);
        EXPECT_EQ(i == 0 ? p.words[0][2] : 0xFFFFFFFFu, p.words[i][2]);
        EXPECT_EQ(20u << 16 | 10u, p.words[i][1]);
        EXPECT_EQ(84u << 16 | 74u, p.words[i][3]);
    }
    // The loop compares the first primitive's index with itself, so this check is what rules out
    // -1 there.
    ASSERT_LT(p.words[0][2], 1024u);
    // Through the queue: the rewritten words as the packets' payloads.
    SPRT packets[3];
    OT_TYPE ot[4];
    ClearOTagR(ot, 4);
    for (int i = 0; i < 3; ++i) {
        // SetSprt gives the packet its length of four words. The copy must follow it, as it puts
        // the picture command's code over the sprite's.
        SetSprt(&packets[i]);
        std::copy(p.words[i], p.words[i] + 4, words_of(packets[i]));
        AddPrim(&ot[2], &packets[i]);
    }
    draw(ot);
    const kesh::remaster::Image *image = kesh::remaster::picture("system/image/zukan/jt9000.psb.m", nullptr);
    ASSERT_NE(nullptr, image);
    ASSERT_EQ(1u, hd_.quads.size());
    // The colour word 0x405060 has red in its low byte, so the quad's rgba starts with 60.
    EXPECT_EQ(quad(corners(10, 20, 64, 64), {image->x + 0, image->y + 0, image->x + 64, image->y + 0, image->x + 0,
                                             image->y + 64, image->x + 64, image->y + 64},
                   0x605040FF, -1, image->layer),
              hd_.quads[0])
        << "the primitive's colour, the row's rectangle";
}

TEST_F(Encyclopedia, TheCoverCountsThePicturesOpaqueLinesInEachTextRowsBand) {
    kesh_native_remaster_set_switch(KESH_REMASTER_SWITCH_ENCYCLOPEDIA, 1);
    constexpr int kRows = 7;
    constexpr int kWidth = 100;
    // The fill of 0xEE exposes a cell that the call does not write, even one that should be 0.
    std::vector<uint8_t> cover(kRows * kWidth, 0xEE);
    ASSERT_EQ(1, kesh_remaster_encyclopedia_cover("ZUKAN/JT9000.TIM", 0, 16, 12, kRows, kWidth, cover.data()));
    // The picture fills (10, 20) to (74, 84); its texels u < 32 (columns 10 to 41) are opaque.
    const int lines[kRows] = {0, 8, 12, 12, 12, 4, 0};
    for (int r = 0; r < kRows; ++r) {
        for (int x = 0; x < kWidth; ++x) {
            ASSERT_EQ(x >= 10 && x <= 41 ? lines[r] : 0, cover[r * kWidth + x]) << "row " << r << ", column " << x;
        }
    }
    // The call answers 0 for a path without a row, for no text rows, for no columns and for a null
    // buffer.
    EXPECT_EQ(0, kesh_remaster_encyclopedia_cover("ZUKAN/JT9001.TIM", 0, 16, 12, kRows, kWidth, cover.data()));
    EXPECT_EQ(0, kesh_remaster_encyclopedia_cover("ZUKAN/JT9000.TIM", 0, 16, 12, 0, kWidth, cover.data()));
    EXPECT_EQ(0, kesh_remaster_encyclopedia_cover("ZUKAN/JT9000.TIM", 0, 16, 12, kRows, 0, cover.data()));
    EXPECT_EQ(0, kesh_remaster_encyclopedia_cover("ZUKAN/JT9000.TIM", 0, 16, 12, kRows, kWidth, nullptr));
    // Narrower than the picture: only the columns there are.
    std::vector<uint8_t> narrow(kRows * 20);
    // The width is also the step between rows, so row 1 begins at 20. Its column 19 lies in the
    // picture and has 8 lines; column 9 is just left of it and has 0.
    ASSERT_EQ(1, kesh_remaster_encyclopedia_cover("ZUKAN/JT9000.TIM", 0, 16, 12, kRows, 20, narrow.data()));
    EXPECT_EQ(8, narrow[1 * 20 + 19]);
    EXPECT_EQ(0, narrow[1 * 20 + 9]);
}

}  // namespace
