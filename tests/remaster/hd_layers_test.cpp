// The HD texture layers against a recording provider: creation and release, uploads and their refusals,
// the points and colours of the quads, and a provider that lacks an operation.
#include "src/remaster/hd_layers.h"
#include "tests/support/recording_hd_renderer.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using kesh::test::RecordingHdRenderer;
using Quad = RecordingHdRenderer::Quad;

// Corners come as x, y pairs in the order top left, top right, bottom left, bottom right, so this
// is a 64 by 64 square whose top left corner is at 10, 20.
constexpr int kSquare[8] = {10, 20, 74, 20, 10, 84, 74, 84};
// These texture corners go only into picture draws that must record nothing, so no check depends
// on their values.
constexpr int kCorners[8] = {1, 2, 3, 4, 5, 6, 7, 8};

TEST(HdLayers, ArraysAreMadeWithTheirLevelsAndRefusedWhenTheyCannotBe) {
    RecordingHdRenderer hd;
    EXPECT_EQ(0, kesh_remaster_pages_set(3, 1024));
    EXPECT_EQ(0, kesh_remaster_pictures_set(4, 2048));
    // Each record reads array, layers, size, levels. Pages are array 0 with a single level;
    // pictures are array 1 with five, from 2048 through 1024, 512 and 256 down to 128.
    EXPECT_EQ((std::vector<RecordingHdRenderer::Create>{{0, 3, 1024, 1}, {1, 4, 2048, 5}}), hd.creates);
    for (const auto &[layers, size] : std::vector<std::pair<int, int>>{{0, 64}, {2, 0}, {-1, 64}}) {
        EXPECT_EQ(-1, kesh_remaster_pages_set(layers, size)) << layers << " x " << size;
    }
    // The count is still that of the two good sets, so the bad sizes were turned down before the
    // provider was asked.
    EXPECT_EQ(2u, hd.creates.size());
    // A refused set leaves no pages: drawing from them does nothing.
    kesh_remaster_pages_draw(kSquare, 0, 1, 0, 0, -1);
    // Now the sizes are good and the provider itself refuses. The pictures made at the top of the
    // test must not outlive this, or the draw below would still record a quad.
    hd.create_answer = -1;
    EXPECT_EQ(-1, kesh_remaster_pictures_set(4, 2048));
    kesh_remaster_pictures_draw(kSquare, kCorners, 0, 0, 0, -1);
    EXPECT_TRUE(hd.quads.empty());
}

TEST(HdLayers, PictureUploadsStayInsideTheLayerAndRegenerateTheMipChain) {
    RecordingHdRenderer hd;
    ASSERT_EQ(0, kesh_remaster_pictures_set(4, 2048));
    const std::vector<uint8_t> pixels(static_cast<size_t>(16) * 2048 * 4, 7);
    struct Case {
        const char *name;
        int layer, x, y, w, h;
        bool uploaded;
    };
    // The end of a block is held against the layer, not just its start: 2032 + 16 = 2048 still
    // fits, 2033 + 16 = 2049 does not, and 2040 + 9 = 2049 runs past the foot.
    const Case cases[] = {
        {"a block ending at the layer's edge", 3, 2032, 0, 16, 16, true},
        {"one pixel more", 3, 2033, 0, 16, 16, false},
        {"a block ending at the layer's foot", 0, 0, 2047, 1, 1, true},
        {"past the foot", 0, 0, 2040, 1, 9, false},
        {"a negative x", 0, -1, 0, 4, 4, false},
        {"a negative y", 0, 0, -1, 4, 4, false},
        {"no width", 0, 0, 0, 0, 4, false},
        {"no height", 0, 0, 0, 4, 0, false},
        {"layer 4 of 4", 4, 0, 0, 4, 4, false},
        {"layer -1", -1, 0, 0, 4, 4, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        hd.uploads.clear();
        hd.mipmaps.clear();
        EXPECT_EQ(c.uploaded ? 0 : -1, kesh_remaster_pictures_upload(c.layer, c.x, c.y, c.w, c.h, pixels.data()));
        // A fatal check, because the lines below read the first upload and there must be one.
        ASSERT_EQ(c.uploaded ? 1u : 0u, hd.uploads.size());
        // One regeneration of array 1 follows an accepted block, and a refused block causes none.
        EXPECT_EQ(c.uploaded ? std::vector<int>{1} : std::vector<int>{}, hd.mipmaps);
        if (c.uploaded) {
            EXPECT_EQ(1, hd.uploads[0].which);
            EXPECT_EQ(c.layer, hd.uploads[0].layer);
            EXPECT_EQ(c.x, hd.uploads[0].x);
        }
    }
    EXPECT_EQ(-1, kesh_remaster_pictures_upload(0, 0, 0, 4, 4, nullptr));
    // A failed upload leaves the mip chain alone.
    hd.upload_answer = -1;
    hd.mipmaps.clear();
    EXPECT_EQ(-1, kesh_remaster_pictures_upload(0, 0, 0, 4, 4, pixels.data()));
    EXPECT_TRUE(hd.mipmaps.empty());
}

TEST(HdLayers, PagesUploadWholeLayersAndReleaseUntilTheyAreSetAgain) {
    RecordingHdRenderer hd;
    ASSERT_EQ(0, kesh_remaster_pages_set(2, 64));
    const std::vector<uint8_t> page(64 * 64 * 4, 3);
    // Layers count from 0, so with two of them layer 1 is the last one accepted and layer 2 is
    // refused.
    EXPECT_EQ(0, kesh_remaster_pages_upload(1, page.data()));
    EXPECT_EQ(-1, kesh_remaster_pages_upload(2, page.data()));
    EXPECT_EQ(-1, kesh_remaster_pages_upload(0, nullptr));
    ASSERT_EQ(1u, hd.uploads.size());
    EXPECT_EQ((std::vector<int>{0, 1, 0, 0, 64, 64}),
              (std::vector<int>{hd.uploads[0].which, hd.uploads[0].layer, hd.uploads[0].x, hd.uploads[0].y,
                                hd.uploads[0].w, hd.uploads[0].h}));
    EXPECT_TRUE(hd.mipmaps.empty());
    hd.upload_answer = 5;
    EXPECT_EQ(5, kesh_remaster_pages_upload(0, page.data())) << "the provider's answer";

    // The cell 0x1FF is cut to its low byte 0xFF, and layer 1 is put in from bit 8. This draw is
    // quads[0] in the checks at the end of the test.
    kesh_remaster_pages_draw(kSquare, 1, 0x1FF, 0x0000FF, 0, -1);
    kesh_remaster_pages_release();
    EXPECT_EQ(std::vector<int>{0}, hd.releases);
    // Layer and cell are valid here, so only the release can stop this draw; the count stays at
    // the one quad drawn before it.
    kesh_remaster_pages_draw(kSquare, 0, 1, 0, 0, -1);
    EXPECT_EQ(1u, hd.quads.size());
    ASSERT_EQ(0, kesh_remaster_pages_set(2, 64));
    kesh_remaster_pages_draw(kSquare, 0, 1, 0, 0, -1);
    EXPECT_EQ(2u, hd.quads.size());
    EXPECT_EQ(0xFF0000FFu, hd.quads[0].rgba);
    EXPECT_EQ(0x1000, hd.quads[0].flags);
    EXPECT_EQ(0xFF | 1 << 8, hd.quads[0].selector) << "the cell's low byte and the layer";
    EXPECT_EQ((std::array<uint16_t, 8>{0, 0, 64, 0, 0, 64, 64, 64}), hd.quads[0].uv);
}

TEST(HdLayers, QuadsWrapPointsAndConvertColoursAsTheConsoleDoes) {
    RecordingHdRenderer hd;
    ASSERT_EQ(0, kesh_remaster_pictures_set(4, 2048));
    struct Case {
        const char *name;
        int x;
        int16_t drawn_x;
        int rgb, semi;
        uint32_t rgba;
    };
    // Points keep 11 bits with a sign: 1100 - 2048 = -948, 2047 becomes -1 and 2048 becomes 0. The
    // colour has red in its low byte, so 0x123456 turns into 0x563412, followed by an alpha of
    // 0xFF, or 0x80 when semi-transparent.
    const Case cases[] = {
        {"x 1100 wraps to -948", 1100, -948, 0x0000FF, 0, 0xFF0000FF},
        {"pure red, semi-transparent", 5, 5, 0x0000FF, 1, 0xFF000080},
        {"blue-green-red bytes swap", -3, -3, 0x123456, 0, 0x563412FF},
        {"2047 is -1", 2047, -1, 0x808080, 1, 0x80808080},
        {"2048 is 0", 2048, 0, 0, 0, 0x000000FF},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        hd.quads.clear();
        const int xy[8] = {c.x, 1, c.x, 2, c.x, 3, c.x, 4};
        // Texture corners reach 2047, the last column and row of the layer, and must arrive
        // unwrapped, unlike an x of the same value.
        const int uv[8] = {0, 0, 2047, 0, 0, 2047, 2047, 2047};
        kesh_remaster_pictures_draw(xy, uv, 2, c.rgb, c.semi, 0x1F);
        ASSERT_EQ(1u, hd.quads.size());
        const Quad expected{{c.drawn_x, 1, c.drawn_x, 2, c.drawn_x, 3, c.drawn_x, 4},
                            {0, 0, 2047, 0, 0, 2047, 2047, 2047},
                            c.rgba,
                            0x1F,
                            0x1800,
                            2};
        EXPECT_EQ(expected, hd.quads[0]);
    }
    // Layer 4 is one past the last of four. The single quad counted below is the one left from the
    // last case.
    kesh_remaster_pictures_draw(kSquare, kCorners, 4, 0, 0, -1);
    kesh_remaster_pictures_draw(kSquare, kCorners, -1, 0, 0, -1);
    EXPECT_EQ(1u, hd.quads.size()) << "layers out of range draw nothing";
}

// The provider may be replaced after the arrays were made: a missing operation fails that call alone.
TEST(HdLayers, AMissingOperationFailsItsCallInsteadOfBeingCalled) {
    RecordingHdRenderer hd;
    ASSERT_EQ(0, kesh_remaster_pictures_set(4, 2048));
    // Both arrays are made while the provider is still complete, so the failures below come from
    // the operation taken away and not from an array that was never made.
    ASSERT_EQ(0, kesh_remaster_pages_set(1, 64));
    const std::vector<uint8_t> pixels(64 * 64 * 4);
    hd.provider().texture_mipmaps = nullptr;
    EXPECT_EQ(-1, kesh_remaster_pictures_upload(0, 0, 0, 4, 4, pixels.data()));
    EXPECT_TRUE(hd.uploads.empty()) << "no block goes up without its mip chain";
    EXPECT_EQ(0, kesh_remaster_pages_upload(0, pixels.data())) << "pages have one level";
    hd.provider().texture_upload = nullptr;
    EXPECT_EQ(-1, kesh_remaster_pages_upload(0, pixels.data()));
    hd.provider().quad = nullptr;
    kesh_remaster_pictures_draw(kSquare, kCorners, 0, 0, 0, -1);
    kesh_remaster_pages_draw(kSquare, 0, 0, 0, 0, -1);
    EXPECT_TRUE(hd.quads.empty());
    hd.provider().texture_release = nullptr;
    kesh_remaster_pictures_release();
    kesh_remaster_pictures_draw(kSquare, kCorners, 0, 0, 0, -1);
    hd.provider().texture_create = nullptr;
    EXPECT_EQ(-1, kesh_remaster_pictures_set(4, 2048));
    EXPECT_TRUE(hd.releases.empty());
}

}  // namespace
