// HD art on a real GPU device (Mesa's software Vulkan under the test X server): the HD texture slots, HD
// quads drawn from them among the console's primitives, and video memory read back through the graphics
// library.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "psrt/gpu.h"
#include "psrt/gpu_hooks.h"
#include "psrt/gpu_queue.h"
#include "psrt/hd_textures.h"
#include "psrt/platform.h"
#include "psrt/video_memory.h"
#include "renderer/batch.h"
#include "renderer/pixels.h"
#include "tests/support/hd_pages.h"
#include "tests/support/log_capture.h"
#include "tests/support/video_memory.h"

using namespace psrt::renderer;
using kesh::test::HdColour;
using kesh::test::HdPage;

namespace {

using Pixels = std::vector<uint16_t>;

constexpr uint32_t kWhite = 0x8080'80FF;  // modulates by one, opaque
constexpr HdColour kOpaqueBlack{0, 0, 0, 255};
constexpr HdColour kOpaqueWhite{255, 255, 255, 255};

void load(int x, int y, int w, int h, const Pixels &pixels) {
    const RECT r{static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(w), static_cast<int16_t>(h)};
    LoadImage(&r, pixels.data());
    DrawSync(0);
}

void fill(int x, int y, int w, int h, uint16_t word) { load(x, y, w, h, Pixels(static_cast<size_t>(w * h), word)); }

Pixels vram(int x, int y, int w, int h) {
    return kesh::test::video_memory(static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(w),
                                    static_cast<int16_t>(h));
}

// An upright quad of art (u0, v0)-(u1, v1) over the screen rectangle, drawn at once.
void quad(int x, int y, int w, int h, int u0, int v0, int u1, int v1, uint32_t rgba, int tpage, int flags, int clut) {
    const int16_t xy[8] = {static_cast<int16_t>(x),     static_cast<int16_t>(y),     static_cast<int16_t>(x + w),
                           static_cast<int16_t>(y),     static_cast<int16_t>(x),     static_cast<int16_t>(y + h),
                           static_cast<int16_t>(x + w), static_cast<int16_t>(y + h)};
    const uint16_t uv[8] = {static_cast<uint16_t>(u0), static_cast<uint16_t>(v0), static_cast<uint16_t>(u1),
                            static_cast<uint16_t>(v0), static_cast<uint16_t>(u0), static_cast<uint16_t>(v1),
                            static_cast<uint16_t>(u1), static_cast<uint16_t>(v1)};
    kesh_hd_quad(xy, uv, rgba, tpage, flags, clut);
    Draw_FlushBuffer();
}

int channel(uint16_t word, int k) { return (word >> (5 * k)) & 31; }

int farthest(uint16_t a, uint16_t b) {
    int most = 0;
    for (int k = 0; k < 3; ++k) {
        most = std::max(most, std::abs(channel(a, k) - channel(b, k)));
    }
    return most;
}

uint16_t console_grey(float level) {
    const uint32_t c8 = static_cast<uint32_t>(std::lround(std::clamp(level, 0.0f, 1.0f) * 255.0f));
    const uint32_t c5 = ReduceChannel(c8);
    return static_cast<uint16_t>(c5 | c5 << 5 | c5 << 10 | ConsolePixel::kMaskBit);
}

// The grey level of a grey page at texel position (x, y), filtered linearly, clamped to the page.
float bilinear(const HdPage &page, float x, float y) {
    const auto texel = [&page](int tx, int ty) {
        tx = std::clamp(tx, 0, page.size() - 1);
        ty = std::clamp(ty, 0, page.size() - 1);
        return page.at(tx, ty)[0] / 255.0f;
    };
    const float fx = x - 0.5f;
    const float fy = y - 0.5f;
    const int x0 = static_cast<int>(std::floor(fx));
    const int y0 = static_cast<int>(std::floor(fy));
    const float ax = fx - static_cast<float>(x0);
    const float ay = fy - static_cast<float>(y0);
    return (texel(x0, y0) * (1 - ax) + texel(x0 + 1, y0) * ax) * (1 - ay) +
           (texel(x0, y0 + 1) * (1 - ax) + texel(x0 + 1, y0 + 1) * ax) * ay;
}

// A cell's grey at art position `art` (in art units) as one sample, or as the average of four around it
// `step` art units a screen pixel apart.
float cell_level(const HdPage &page, int cell, float ax, float ay, float step, bool four) {
    const auto one = [&](float x, float y) {
        x = std::clamp(x, 0.5f, 71.5f) + static_cast<float>(kesh::test::hd_cell_x(cell));
        y = std::clamp(y, 0.5f, 71.5f) + static_cast<float>(kesh::test::hd_cell_y(cell));
        return bilinear(page, x, y);
    };
    const float s = 1.125f;
    const float x = ax * s;
    const float y = ay * s;
    if (!four) {
        return one(x, y);
    }
    const float d = step * s / 4.0f;  // (dx + dy) / 4 and (dx - dy) / 4, with dx = (step, 0), dy = (0, step)
    return (one(x + d, y + d) + one(x - d, y - d) + one(x + d, y - d) + one(x - d, y + d)) / 4.0f;
}

class HdArtTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(InitPlatform());
        ResetGraph(0);
    }
    static void TearDownTestSuite() { QuitPlatform(); }

    void SetUp() override {
        ASSERT_EQ(&Psrt_GpuPlatformRenderer(), Psrt_GpuSetRenderer(&Psrt_GpuPlatformRenderer()));
        ASSERT_EQ(0, Psrt_VideoSetInternalResolution(1));
        for (uint32_t word : {0xE100'0000u, 0xE200'0000u, 0xE300'0000u, 0xE400'0000u | 1023u | 511u << 10,
                              0xE500'0000u}) {
            Psrt_GpuWriteGP0(word);
        }
        Psrt_GpuExeque();
        fill(0, 0, 1024, 512, 0);
    }
    void TearDown() override {
        kesh_hd_texture_release(0);
        kesh_hd_texture_release(1);
        kesh_native_psrt_set_gpu_hooks({});
    }

    // Slot 1 as `layers` pages of 8 x 8, each of one colour.
    static void pictures(const std::vector<HdColour> &colours, int levels = 1) {
        ASSERT_EQ(0, kesh_hd_texture_create(1, static_cast<int>(colours.size()), 8, levels));
        for (size_t layer = 0; layer < colours.size(); ++layer) {
            HdPage page(8);
            page.fill(0, 0, 8, 8, colours[layer]);
            ASSERT_EQ(0, kesh_hd_texture_upload(1, static_cast<int>(layer), 0, 0, 8, 8, page.bytes().data()));
        }
    }
};

}  // namespace

TEST_F(HdArtTest, ASlotMadeAgainTakesItsNewShapeAndAnUploadOutsideItIsRefused) {
    kesh::test::SdlLogCapture log;
    pictures({{255, 0, 0, 255}});
    HdPage green(8);
    green.fill(0, 0, 8, 8, {0, 255, 0, 255});
    EXPECT_EQ(-1, kesh_hd_texture_upload(1, 1, 0, 0, 8, 8, green.bytes().data()));
    EXPECT_EQ(-1, kesh_hd_texture_upload(1, 0, 4, 0, 8, 8, green.bytes().data()));
    EXPECT_EQ(2u, log.lines_with("is outside 1 pages of 8x8").size());
    quad(10, 10, 8, 8, 0, 0, 8, 8, kWhite, 0, KESH_HD_PICTURE_ART, 0);
    EXPECT_EQ(Pixels(64, 0x801F), vram(10, 10, 8, 8)) << "the refused uploads left the page as it was";

    // Made again with two pages: the second one takes an upload now.
    ASSERT_EQ(0, kesh_hd_texture_create(1, 2, 8, 1));
    EXPECT_EQ(0, kesh_hd_texture_upload(1, 1, 0, 0, 8, 8, green.bytes().data()));
    quad(30, 10, 8, 8, 0, 0, 8, 8, kWhite, 0, KESH_HD_PICTURE_ART, 1);
    EXPECT_EQ(Pixels(64, 0x83E0), vram(30, 10, 8, 8));

    EXPECT_EQ(-1, kesh_hd_texture_create(1, 1, 8, 5));
    EXPECT_EQ(1u, log.lines_with("HD texture 1 (1 of 8x8): 5 mip levels do not fit").size());
    EXPECT_EQ(-1, kesh_hd_texture_upload(1, 0, 0, 0, 8, 8, green.bytes().data())) << "a failed creation leaves it empty";
}

TEST_F(HdArtTest, OnlyASlotMadeWithMipLevelsHasThemBuilt) {
    kesh::test::SdlLogCapture log;
    HdPage checks(8);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            checks.set(x, y, (x + y) % 2 == 0 ? kOpaqueWhite : kOpaqueBlack);
        }
    }
    ASSERT_EQ(0, kesh_hd_texture_create(1, 1, 8, 1));
    kesh_hd_texture_mipmaps(1);
    EXPECT_EQ(1u, log.lines_with("HD mip levels of slot 1: it was made with one level").size());

    ASSERT_EQ(0, kesh_hd_texture_create(1, 1, 8, 4));
    ASSERT_EQ(0, kesh_hd_texture_upload(1, 0, 0, 0, 8, 8, checks.bytes().data()));
    kesh_hd_texture_mipmaps(1);
    EXPECT_TRUE(log.lines_with("HD mip levels").size() == 1) << "no error for a slot with levels";
    // Drawn at a quarter of its size the picture reads its third level, where the checks average to grey.
    quad(100, 100, 2, 2, 0, 0, 8, 8, kWhite, 0, KESH_HD_PICTURE_ART, 0);
    for (uint16_t word : vram(100, 100, 2, 2)) {
        EXPECT_LE(farthest(word, console_grey(0.5f)), 1) << std::hex << word;
    }
}

TEST_F(HdArtTest, ANegativePageTakesTheCurrentPagesSemiTransparencyMode) {
    pictures({{128, 128, 128, 255}});
    fill(0, 200, 64, 8, 0x4210);  // 16 in every channel
    // The current page adds (mode 1); an explicit page 0 averages.
    Psrt_GpuWriteGP0(0xE100'0020);
    Psrt_GpuExeque();
    quad(0, 200, 8, 8, 0, 0, 8, 8, 0x8080'8080, -1, KESH_HD_PICTURE_ART, 0);
    quad(16, 200, 8, 8, 0, 0, 8, 8, 0x8080'8080, 0, KESH_HD_PICTURE_ART, 0);
    const Pixels added = vram(0, 200, 8, 1);
    const Pixels averaged = vram(16, 200, 8, 1);
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(16 + 16, channel(added[0], k), 1);
        EXPECT_NEAR(16, channel(averaged[0], k), 1);
    }
}

TEST_F(HdArtTest, ArtWithAlphaZeroAndAnEmptySlotLeaveTheDestinationAsItWas) {
    // Not premultiplied, on purpose: the colour bytes would show if alpha 0 were not taken as nothing.
    ASSERT_EQ(0, kesh_hd_texture_create(1, 1, 8, 1));
    const std::vector<uint8_t> nothing(8 * 8 * 4, 0);
    std::vector<uint8_t> coloured(8 * 8 * 4, 0xFF);
    for (size_t i = 3; i < coloured.size(); i += 4) {
        coloured[i] = 0;
    }
    ASSERT_EQ(0, kesh_hd_texture_upload(1, 0, 0, 0, 8, 8, coloured.data()));
    Pixels background(16 * 8);
    for (size_t i = 0; i < background.size(); ++i) {
        background[i] = static_cast<uint16_t>(i * 2654435761u >> 16);
    }
    load(200, 0, 16, 8, background);
    struct Case {
        uint32_t rgba;
        int tpage;
        int flags;
    };
    const Case cases[] = {
        {kWhite, 0, KESH_HD_PICTURE_ART},
        {0x8080'8080, 0x00, KESH_HD_PICTURE_ART},
        {0x8080'8080, 0x20, KESH_HD_PICTURE_ART},
        {0x8080'8080, 0x40, KESH_HD_PICTURE_ART},
        {0x8080'8080, 0x60, KESH_HD_PICTURE_ART},
        // Slot 0 is empty: its placeholder is drawn, which holds nothing.
        {kWhite, 0, KESH_HD_CELL_ART},
        {0x8080'8080, 0x20, KESH_HD_CELL_ART},
    };
    for (const Case &c : cases) {
        quad(200, 0, 16, 8, 0, 0, 8, 8, c.rgba, c.tpage, c.flags, 0);
        EXPECT_EQ(background, vram(200, 0, 16, 8)) << std::hex << c.rgba << " " << c.tpage << " " << c.flags;
    }
}

TEST_F(HdArtTest, ACellMagnifiedTakesOneSampleAndACellMinifiedAveragesFour) {
    // Cell 17 (column 1, row 1) of a checkered page, checks of two texels.
    HdPage page(kesh::test::kHdCellPageSize);
    const int cell = 17;
    page.set_cell(cell, [](int x, int y) { return (x / 2 + y / 2) % 2 == 0 ? kOpaqueWhite : kOpaqueBlack; });
    ASSERT_EQ(0, kesh_hd_texture_create(0, 1, kesh::test::kHdCellPageSize, 1));
    const int x0 = kesh::test::hd_cell_x(cell) - kesh::test::kHdCellBorder;
    const int y0 = kesh::test::hd_cell_y(cell) - kesh::test::kHdCellBorder;
    ASSERT_EQ(0, kesh_hd_texture_upload(0, 0, x0, y0, kesh::test::kHdCellStep, kesh::test::kHdCellStep,
                                        page.region(x0, y0, kesh::test::kHdCellStep, kesh::test::kHdCellStep).data()));
    struct Case {
        int side;        // screen pixels of the quad
        int art;         // art units it spans
        bool four;       // what the rule takes
    };
    // 16 art units on 64 pixels: 0.28 texels a pixel. 64 units on 16 pixels: 4.5 texels a pixel.
    const Case cases[] = {{64, 16, false}, {16, 64, true}};
    for (const Case &c : cases) {
        fill(0, 300, 64, 64, 0);
        quad(0, 300, c.side, c.side, 0, 0, c.art, c.art, kWhite, 0, KESH_HD_CELL_ART, cell);
        const Pixels got = vram(0, 300, c.side, c.side);
        const float step = static_cast<float>(c.art) / static_cast<float>(c.side);
        int wrong = 0;
        int unlike_the_other_rule = 0;
        for (int y = 0; y < c.side; ++y) {
            for (int x = 0; x < c.side; ++x) {
                const float ax = (static_cast<float>(x) + 0.5f) * step;
                const float ay = (static_cast<float>(y) + 0.5f) * step;
                const uint16_t want = console_grey(cell_level(page, cell, ax, ay, step, c.four));
                const uint16_t other = console_grey(cell_level(page, cell, ax, ay, step, !c.four));
                const uint16_t word = got[static_cast<size_t>(y * c.side + x)];
                wrong += farthest(word, want) > 1 ? 1 : 0;
                unlike_the_other_rule += farthest(word, other) > 2 ? 1 : 0;
            }
        }
        EXPECT_EQ(0, wrong) << c.side;
        if (c.four) {
            EXPECT_GT(unlike_the_other_rule, c.side) << "one sample would look otherwise";
        }
    }
}

namespace {

// The remaster's way in: a textured quad of colour (1, 2, 3) is drawn as an HD quad of its own points.
int hd_in_place(const uint32_t *words, int count, uint32_t) {
    if (count < 9 || (words[0] & 0xFFFFFF) != 0x030201) {
        return 0;
    }
    int16_t xy[8];
    uint16_t uv[8];
    for (int k = 0; k < 4; ++k) {
        xy[2 * k] = static_cast<int16_t>(words[1 + 2 * k] & 0xFFFF);
        xy[2 * k + 1] = static_cast<int16_t>(words[1 + 2 * k] >> 16);
        uv[2 * k] = static_cast<uint16_t>(words[2 + 2 * k] & 0xFF);
        uv[2 * k + 1] = static_cast<uint16_t>((words[2 + 2 * k] >> 8) & 0xFF);
    }
    kesh_hd_quad(xy, uv, 0x8080'8080, -1, KESH_HD_PICTURE_ART, 0);
    return 9;
}

template <typename Prim>
void place(Prim &p, int x, int y, int w, int h) {
    p.x0 = p.x2 = static_cast<int16_t>(x);
    p.x1 = p.x3 = static_cast<int16_t>(x + w);
    p.y0 = p.y1 = static_cast<int16_t>(y);
    p.y2 = p.y3 = static_cast<int16_t>(y + h);
}

}  // namespace

TEST_F(HdArtTest, AnHdQuadDrawsInItsPlaceInTheOrderingTableAndBlendsWithItsNeighbours) {
    pictures({{0, 255, 0, 255}});
    kesh_native_psrt_set_gpu_hooks({nullptr, nullptr, hd_in_place});
    // Red, then green averaged over it (the quad's page averages), then blue averaged over both.
    POLY_F4 red{};
    SetPolyF4(&red);
    red.r0 = 255;
    place(red, 300, 300, 16, 16);
    POLY_FT4 art{};
    SetPolyFT4(&art);
    art.r0 = 1;
    art.g0 = 2;
    art.b0 = 3;
    art.tpage = GetTPage(2, 0, 0, 0);
    art.u1 = art.u3 = 8;
    art.v2 = art.v3 = 8;
    place(art, 300, 300, 16, 16);
    POLY_F4 blue{};
    SetPolyF4(&blue);
    SetSemiTrans(&blue, 1);
    blue.b0 = 255;
    place(blue, 300, 300, 16, 16);
    OT_TYPE ot[1];
    ClearOTag(ot, 1);
    AddPrim(&ot[0], &blue);
    AddPrim(&ot[0], &art);
    AddPrim(&ot[0], &red);
    const uint64_t flushes = BatchFlushCount();
    DrawOTag(ot);
    DrawSync(0);
    EXPECT_EQ(flushes + 1, BatchFlushCount()) << "one batch";
    const uint16_t word = vram(308, 308, 1, 1)[0];
    EXPECT_NEAR(8, channel(word, 0), 1) << std::hex << word;
    EXPECT_NEAR(8, channel(word, 1), 1) << std::hex << word;
    EXPECT_NEAR(16, channel(word, 2), 1) << std::hex << word;
}
