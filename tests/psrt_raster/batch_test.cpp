// The primitive batch on the CPU: what the decoded commands become as vertices, triangles and draw calls,
// and when the batch goes out. A recording sink stands in for the GPU.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "psrt/gpu_queue.h"
#include "psrt/hd_textures.h"
#include "psrt/video_memory.h"
#include "renderer/batch.h"
#include "tests/psrt_raster/prim_words.h"
#include "tests/support/log_capture.h"

using namespace psrt::renderer;
using namespace psrt::video;
using namespace psrt_raster_test;

namespace {

// Vertices and indices are copied out of the view, which holds just pointers and counts, so a test
// can still read them after later primitives have reused the batch.
struct Flushed {
    std::vector<PsxVertex> vertices;
    std::vector<uint16_t> indices;
    VramRect scissor;
    DrawPoint offset;
    std::vector<BatchDraw> draws;
    bool samples_vram = false;
};

std::vector<Flushed> flushed;

bool record(const BatchView &batch) {
    Flushed f;
    f.vertices.assign(batch.vertices, batch.vertices + batch.n_vertices);
    f.indices.assign(batch.indices, batch.indices + batch.n_indices);
    f.scissor = batch.scissor;
    f.offset = batch.offset;
    f.samples_vram = batch.samples_vram;
    // PlanBatchDraws fills the front of this array and returns how many draws it planned. Entries
    // past that count can be left over from earlier batches and must not be copied.
    static std::array<BatchDraw, kMaxBatchDraws> draws;
    f.draws.assign(draws.begin(), draws.begin() + PlanBatchDraws(batch, draws));
    flushed.push_back(std::move(f));
    return true;
}

const BatchSink kRecordingSink{[] { return true; }, record};

class BatchTest : public ::testing::Test {
protected:
    // The recording sink goes in before the first packet, so a flush from here on is recorded. The
    // packets set the page, texture window, drawing area and offset that the tests start from, and
    // the final clear drops anything those packets flushed.
    void SetUp() override {
        previous_ = Psrt_GpuSetRenderer(&Psrt_GpuPlatformRenderer());
        SetBatchSink(&kRecordingSink);
        Draw_ResetBuffer();
        // Textures lie outside the drawing area, so primitives share a batch.
        send({texpage(0), 0xE200'0000, area_start(0, 0), area_end(319, 239), offset(0, 0)});
        Psrt_VideoSetDitheringMode(PSRT_DITHER_AUTO);
        flushed.clear();
    }
    // The batch is emptied before the sink goes, so primitives a test left waiting do not spill
    // into the next one.
    void TearDown() override {
        Draw_ResetBuffer();
        SetBatchSink(nullptr);
        Psrt_GpuSetRenderer(previous_);
    }

    // Decodes the words as the queue would, without the end-of-queue flush.
    static void send(const Words &words) {
        std::vector<uint64_t> entries(words.begin(), words.end());
        DispatchPackets(entries.data(), static_cast<int>(entries.size()));
    }
    // The primitives, drawn out in one batch.
    static Flushed batch_of(std::initializer_list<Words> prims) {
        // Clears the records but not the batch: primitives sent earlier and still waiting come out
        // together with these, which the scissor test uses by passing an empty list. If the
        // primitives cause several flushes, the last one is returned. If nothing is drawn, the
        // result is an empty Flushed, as for a dropped primitive.
        flushed.clear();
        for (const Words &p : prims) {
            send(p);
        }
        Draw_FlushBuffer();
        return flushed.empty() ? Flushed{} : flushed.back();
    }

    PsrtRenderer *previous_ = nullptr;
};

std::vector<Pt> positions(const Flushed &f) {
    std::vector<Pt> out;
    for (const PsxVertex &v : f.vertices) {
        out.push_back({v.x, v.y});
    }
    return out;
}

}  // namespace

TEST_F(BatchTest, TrianglesTooLargeForTheGpuAreDroppedOneByOne) {
    struct Case {
        const char *name;
        Words prim;
        std::vector<uint16_t> indices;
    };
    // The extent is the largest coordinate less the smallest: -512 to 512 is 1024 and dropped,
    // -512 to 511 is 1023 and drawn. A quad is tested as two triangles, 0-1-2 and 1-3-2. In the
    // fifth case the first spans -600 to 500, 1100 pixels, and goes; the second spans 10 to 500
    // and stays, with its original vertex numbers.
    const Case cases[] = {
        {"x extent 1024", poly_f({255, 0, 0}, {{-512, 0}, {512, 0}, {0, 10}}), {}},
        {"x extent 1023", poly_f({255, 0, 0}, {{-512, 0}, {511, 0}, {0, 10}}), {0, 1, 2}},
        {"y extent 512", poly_f({255, 0, 0}, {{0, -256}, {10, 256}, {5, 0}}), {}},
        {"y extent 511", poly_f({255, 0, 0}, {{0, -256}, {10, 255}, {5, 0}}), {0, 1, 2}},
        {"quad, first too large", poly_f({0, 0, 255}, {{-600, 0}, {10, 0}, {500, 40}, {40, 40}}), {1, 3, 2}},
        {"quad, both drawn", poly_f({0, 0, 255}, {{0, 0}, {10, 0}, {0, 10}, {10, 10}}), {0, 1, 2, 1, 3, 2}},
    };
    for (const Case &c : cases) {
        const Flushed f = batch_of({c.prim});
        EXPECT_EQ(c.indices, f.indices) << c.name;
        EXPECT_EQ(c.indices.empty(), f.vertices.empty()) << c.name;
    }
}

TEST_F(BatchTest, ALineSegmentIsAQuadExtendedOnePixelAlongItsMajorAxis) {
    struct Case {
        Pt from, to;
        std::vector<Pt> quad;
    };
    // The end point moves one pixel away from the start along the longer axis, and the quad is one
    // pixel thick across the other. From (0,0) to (3,1) the end becomes (4,1), and the second edge
    // is (4,2) to (0,1). Drawn backwards, the end at x 0 moves to -1. A single point counts as
    // along x and becomes a quad of one pixel.
    const Case cases[] = {
        {{0, 0}, {3, 1}, {{0, 0}, {4, 1}, {4, 2}, {0, 1}}},
        {{3, 1}, {0, 0}, {{3, 1}, {-1, 0}, {-1, 1}, {3, 2}}},
        {{0, 0}, {1, 3}, {{0, 0}, {1, 4}, {2, 4}, {1, 0}}},
        {{5, 9}, {4, 2}, {{5, 9}, {4, 1}, {5, 1}, {6, 9}}},
        {{2, 2}, {2, 2}, {{2, 2}, {3, 2}, {3, 3}, {2, 3}}},
        {{0, 0}, {4, 4}, {{0, 0}, {5, 4}, {5, 5}, {0, 1}}},  // as steep as wide: along x
    };
    for (const Case &c : cases) {
        const Flushed f = batch_of({line_f({255, 255, 255}, {c.from, c.to})});
        EXPECT_EQ(c.quad, positions(f)) << c.from << " to " << c.to;
        // A line's corners run round the quad, so its triangles meet on the 0-2 diagonal. A
        // polygon's corners run in rows, hence its 1-3-2.
        EXPECT_EQ((std::vector<uint16_t>{0, 1, 2, 0, 2, 3}), f.indices);
    }
    // A Gouraud polyline: each segment's start takes its point's colour, its end the next point's.
    const Flushed poly = batch_of({line_g({{10, 0, 0}, {20, 0, 0}, {30, 0, 0}}, {{0, 0}, {5, 0}, {5, 9}})});
    ASSERT_EQ(8u, poly.vertices.size());
    // The corner order is start, end, end, start, so the first segment reads 10, 20, 20, 10. The
    // shared middle point is stored again for the second segment.
    const uint8_t reds[] = {10, 20, 20, 10, 20, 30, 30, 20};
    for (size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(reds[i], poly.vertices[i].r) << i;
    }
}

TEST_F(BatchTest, VertexFlagsAndColoursFollowThePrimitive) {
    send({texpage(page(512, 256, 2), true)});
    const uint32_t tp = page(512, 256, 2);
    const Flushed raw = batch_of({poly_gt({{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {9, 9, 9}},
                                          {{0, 0}, {16, 0}, {0, 16}, {16, 16}}, {{0, 0}, {16, 0}, {0, 16}, {16, 16}}, 0,
                                          tp, kRaw)});
    ASSERT_EQ(4u, raw.vertices.size());
    for (const PsxVertex &v : raw.vertices) {
        // A raw primitive shows its texture unchanged, so the given colours give way to 128, the
        // neutral value.
        EXPECT_EQ(128, v.r);
        EXPECT_EQ(128, v.g);
        EXPECT_EQ(128, v.b);
        // Gouraud shading dithers, raw or not; polygons are moved half a pixel.
        EXPECT_EQ(tp | PsxVertex::kHalfPixelFlag | PsxVertex::kDitherFlag, v.t);
    }
    const Flushed flat_raw = batch_of({poly_ft({9, 9, 9}, {{0, 0}, {16, 0}, {0, 16}}, {{0, 0}, {16, 0}, {0, 16}}, 0,
                                               tp, kRaw)});
    ASSERT_EQ(3u, flat_raw.vertices.size());
    EXPECT_EQ(128, flat_raw.vertices[2].r);
    // A flat raw polygon is not dithered, although dithering is on.
    EXPECT_EQ(tp | PsxVertex::kHalfPixelFlag, flat_raw.vertices[2].t);
    const Flushed shaded = batch_of({poly_gt({{255, 0, 0}, {0, 255, 0}, {0, 0, 255}}, {{0, 0}, {16, 0}, {0, 16}},
                                             {{0, 0}, {16, 0}, {0, 16}}, 0, tp)});
    ASSERT_EQ(3u, shaded.vertices.size());
    EXPECT_EQ(255, shaded.vertices[0].r);
    EXPECT_EQ(255, shaded.vertices[1].g);
    EXPECT_EQ(255, shaded.vertices[2].b);
    EXPECT_EQ(tp | PsxVertex::kHalfPixelFlag | PsxVertex::kDitherFlag, shaded.vertices[0].t);

    // A sprite has no page word of its own and takes the current page. Its right edge is at u 250
    // + 16 = 266.
    const Flushed rect = batch_of({sprite({128, 128, 128}, 4, 4, 250, 0, clut(0, 480), 16, 8, kSemi)});
    ASSERT_EQ(4u, rect.vertices.size());
    EXPECT_EQ(tp, rect.vertices[0].t);  // neither dithered nor moved
    EXPECT_EQ(kSemiAlpha, rect.vertices[0].a);
    EXPECT_EQ(266, rect.vertices[1].u);  // not wrapped at 256
    EXPECT_EQ(clut(0, 480), rect.vertices[3].c);

    const Flushed flat = batch_of({poly_f({1, 2, 3}, {{0, 0}, {4, 0}, {0, 4}})});
    EXPECT_EQ(tp | PsxVertex::kUntexturedFlag | PsxVertex::kHalfPixelFlag, flat.vertices[0].t);
    EXPECT_EQ(PsxVertex::kNoPalette, flat.vertices[0].c);
    EXPECT_EQ(kOpaqueAlpha, flat.vertices[0].a);
}

TEST_F(BatchTest, WithDitheringOffNoVertexCarriesTheDitherFlag) {
    const std::initializer_list<Words> prims = {
        poly_g({{0, 0, 0}, {255, 255, 255}, {9, 9, 9}}, {{0, 0}, {9, 0}, {0, 9}}),
        poly_ft({128, 128, 128}, {{0, 0}, {9, 0}, {0, 9}}, {{0, 0}, {9, 0}, {0, 9}}, 0, page(512, 256, 2)),
        line_f({100, 100, 100}, {{0, 0}, {9, 3}}),
    };
    send({texpage(0, true)});
    const auto dithered = [](const Flushed &f) {
        int n = 0;
        for (const PsxVertex &v : f.vertices) {
            n += (v.t & PsxVertex::kDitherFlag) != 0;
        }
        return n;
    };
    EXPECT_EQ(10, dithered(batch_of(prims)));

    // Switching dithering off while vertices wait draws them first.
    send(prims.begin()[0]);
    flushed.clear();
    EXPECT_EQ(0, Psrt_VideoSetDitheringMode(PSRT_DITHER_OFF));
    EXPECT_EQ(1u, flushed.size());
    EXPECT_EQ(PSRT_DITHER_OFF, Psrt_VideoGetDitheringMode());
    // Asks for dithering again, to show that the mode outranks the packet's bit.
    send({texpage(0, true)});
    EXPECT_EQ(0, dithered(batch_of(prims)));

    // An unknown mode is refused with -1 and leaves the current one in force.
    EXPECT_EQ(-1, Psrt_VideoSetDitheringMode(2));
    EXPECT_EQ(PSRT_DITHER_OFF, Psrt_VideoGetDitheringMode());
}

TEST_F(BatchTest, SubtractiveTexturedPrimitivesAreGroupedSoOverlapsKeepTheirOrder) {
    const uint32_t sub = page(512, 256, 2, 2);
    send({texpage(sub)});
    const Flushed two = batch_of({sprite({128, 128, 128}, 0, 0, 0, 0, 0, 16, 16, kSemi),
                                  sprite({128, 128, 128}, 8, 8, 0, 0, 0, 16, 16, kSemi)});
    // Each sprite's two triangles share vertices; the sprites share none.
    ASSERT_EQ(4u, two.draws.size());
    // A textured subtractive sprite takes two passes over the same six indices, BLEND_SUB and then
    // BLEND_SUB_OPAQUE. The sprites overlap from 8 to 16, so the first must finish both passes
    // before the second begins. Running one pass over both sprites and then the other would mix up
    // the order in the overlap.
    const PsrtBlendPipeline blends[] = {BLEND_SUB, BLEND_SUB_OPAQUE, BLEND_SUB, BLEND_SUB_OPAQUE};
    const int firsts[] = {0, 0, 6, 6};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(blends[i], two.draws[i].blend) << i;
        EXPECT_EQ(firsts[i], two.draws[i].first_index) << i;
        EXPECT_EQ(6, two.draws[i].index_count) << i;
    }

    // Untextured subtractive triangles go in one draw; an additive primitive ends the run.
    const Flushed mixed = batch_of({tile({9, 9, 9}, 0, 0, 8, 8, kSemi), tile({9, 9, 9}, 4, 4, 8, 8, kSemi),
                                    tile({9, 9, 9}, 0, 0, 8, 8),
                                    poly_ft({128, 128, 128}, {{0, 0}, {9, 0}, {0, 9}, {9, 9}},
                                            {{0, 0}, {9, 0}, {0, 9}, {9, 9}}, 0, sub, kSemi)});
    ASSERT_EQ(4u, mixed.draws.size());
    EXPECT_EQ(BLEND_SUB, mixed.draws[0].blend);
    EXPECT_EQ(12, mixed.draws[0].index_count);
    EXPECT_EQ(BLEND_ADD, mixed.draws[1].blend);
    EXPECT_EQ(6, mixed.draws[1].index_count);
    EXPECT_EQ(BLEND_SUB, mixed.draws[2].blend);
    EXPECT_EQ(BLEND_SUB_OPAQUE, mixed.draws[3].blend);
    // The two subtractive tiles take 12 indices and the opaque one 6, so the polygon starts at 18.
    // Both of its passes read the same range.
    EXPECT_EQ(18, mixed.draws[3].first_index);
    EXPECT_EQ(6, mixed.draws[3].index_count);

    // Other modes are additive whatever the page.
    send({texpage(page(512, 256, 2, 1))});
    const Flushed add =
        batch_of({tile({9, 9, 9}, 0, 0, 8, 8, kSemi), sprite({128, 128, 128}, 8, 8, 0, 0, 0, 16, 16, kSemi)});
    // With no second pass to keep in order, textured and untextured primitives share one draw.
    ASSERT_EQ(1u, add.draws.size());
    EXPECT_EQ(BLEND_ADD, add.draws[0].blend);
    EXPECT_EQ(12, add.draws[0].index_count);
}

TEST_F(BatchTest, TheOffsetKeepsTheSignOfItsRemainderAndFlushes) {
    struct Case {
        Pt given, stored;
    };
    // The stored values match x % 1024 and y % 512 with the truncating remainder of C++: -1024 and
    // -512 become 0, while -5 stays -5 instead of wrapping to 1019.
    for (const Case &c : {Case{{-1024, 511}, {0, 511}}, Case{{-5, -3}, {-5, -3}}, Case{{1023, -512}, {1023, 0}}}) {
        send({offset(c.given.x, c.given.y)});
        const Flushed f = batch_of({tile({1, 1, 1}, 0, 0, 1, 1)});
        EXPECT_EQ(c.stored.x, f.offset.x) << c.given;
        EXPECT_EQ(c.stored.y, f.offset.y) << c.given;
    }
    // A batch has one offset for all its vertices, so a waiting tile has to go out under the old
    // offset before a new one is stored.
    send(tile({1, 1, 1}, 0, 0, 1, 1));
    flushed.clear();
    send({offset(0, 0)});
    EXPECT_EQ(1u, flushed.size());
}

TEST_F(BatchTest, TheScissorFollowsTheDrawingAreaUnlessItsEndIsBeforeItsStart) {
    send({area_start(10, 20), area_end(100, 90)});
    Flushed f = batch_of({tile({1, 1, 1}, 0, 0, 1, 1)});
    EXPECT_EQ(10, f.scissor.x);
    EXPECT_EQ(20, f.scissor.y);
    // The area's end is inclusive: 100 - 10 + 1 = 91 wide and 90 - 20 + 1 = 71 high.
    EXPECT_EQ(91, f.scissor.w);
    EXPECT_EQ(71, f.scissor.h);

    send(tile({1, 1, 1}, 0, 0, 1, 1));
    flushed.clear();
    send({area_start(50, 50), area_end(40, 60)});
    EXPECT_TRUE(flushed.empty()) << "an area end before its start does not flush";
    // Sends nothing and just draws the tile left waiting, which still gets the scissor of the
    // earlier valid area.
    f = batch_of({});
    EXPECT_EQ(10, f.scissor.x);
    EXPECT_EQ(91, f.scissor.w);
}

TEST_F(BatchTest, ATexturedPrimitiveThatCouldReadPendingDrawingFlushesFirst) {
    send({area_start(0, 0), area_end(319, 239)});
    struct Case {
        const char *name;
        Words prim;
        bool flushes;
    };
    // The drawing area covers x 0 to 319 and y 0 to 239. The sprite reads the current page at (0,
    // 0), inside it. In the third case the page at x 512 is outside, but the palette at (0, 100)
    // is inside. The fourth has the same palette word, but a 15-bit page holds colours directly,
    // so no palette is read.
    const Case cases[] = {
        {"page in the area", sprite({128, 128, 128}, 0, 0, 0, 0, clut(512, 480), 8, 8), true},
        {"page and palette outside",
         poly_ft({128, 128, 128}, {{0, 0}, {9, 0}, {0, 9}}, {{0, 0}, {9, 0}, {0, 9}}, clut(512, 480),
                 page(512, 0, 0)),
         false},
        {"palette in the area",
         poly_ft({128, 128, 128}, {{0, 0}, {9, 0}, {0, 9}}, {{0, 0}, {9, 0}, {0, 9}}, clut(0, 100), page(512, 0, 1)),
         true},
        {"15-bit page ignores the palette word",
         poly_ft({128, 128, 128}, {{0, 0}, {9, 0}, {0, 9}}, {{0, 0}, {9, 0}, {0, 9}}, clut(0, 100), page(512, 0, 2)),
         false},
        {"page reaching into the area", poly_ft({128, 128, 128}, {{0, 0}, {9, 0}, {0, 9}}, {{0, 0}, {9, 0}, {0, 9}}, 0,
                                                page(256, 0, 1)),
         true},
    };
    for (const Case &c : cases) {
        send({texpage(0)});
        send(tile({1, 1, 1}, 0, 0, 4, 4));
        flushed.clear();
        send(c.prim);
        EXPECT_EQ(c.flushes ? 1u : 0u, flushed.size()) << c.name;
        Draw_FlushBuffer();
        // On an empty batch there is nothing to wait for.
        flushed.clear();
        send(c.prim);
        EXPECT_TRUE(flushed.empty()) << c.name;
        // Drops the primitive just sent, so the next case starts with an empty batch.
        Draw_ResetBuffer();
    }
}

TEST_F(BatchTest, TheBatchHoldsAsManyQuadsAsItsIndicesAllow) {
    for (int i = 0; i < 2100; ++i) {
        send(tile({1, 1, 1}, i % 500, i % 200, 2, 2));
    }
    Draw_FlushBuffer();
    // Tiles stop at 1023 a batch: 1023 * 4 = 4092 vertices and 1023 * 6 = 6138 indices. Two full
    // batches take 2046 of the 2100 tiles, and the last 54 give 216 vertices.
    ASSERT_EQ(3u, flushed.size());
    EXPECT_EQ(4092u, flushed[0].vertices.size());
    EXPECT_EQ(6138u, flushed[0].indices.size());
    EXPECT_EQ(4092u, flushed[1].vertices.size());
    EXPECT_EQ(4u * (2100 - 2 * 1023), flushed[2].vertices.size());
    // Three-point lines need room for their two quads.
    flushed.clear();
    for (int i = 0; i < 1023; ++i) {
        send(tile({1, 1, 1}, 0, 0, 2, 2));
    }
    // Two quads need 8 vertices, and 4092 + 8 passes the 4096 that a batch holds. The tiles go out
    // and the line waits in the new batch.
    send(line_f({1, 1, 1}, {{0, 0}, {5, 5}, {9, 0}}));
    EXPECT_EQ(1u, flushed.size());
}

TEST_F(BatchTest, TheTextureWindowBecomesMasksAndValues) {
    struct Case {
        uint32_t mask_x, mask_y, off_x, off_y;
        uint32_t twin;
    };
    // Masks and offsets count in steps of 8 texels. The low two bytes of twin are the bits of u
    // and v to keep, the high two the values put in their place. In the second case 0x1E * 8 is
    // 0xF0, so 0x0F is kept; the x offset gives 2 * 8 = 0x10, and the y offset 1 lies outside the
    // mask and gives 0.
    const Case cases[] = {
        {0, 0, 0, 0, 0x0000'FFFF},
        {0x1E, 0x1E, 0x02, 0x01, 0x0010'0F0F},
        {0x1F, 0x00, 0x05, 0x1F, 0x0028'FF07},
    };
    for (const Case &c : cases) {
        send({0xE200'0000 | c.mask_x | c.mask_y << 5 | c.off_x << 10 | c.off_y << 15});
        const Flushed f = batch_of({tile({1, 1, 1}, 0, 0, 1, 1)});
        EXPECT_EQ(c.twin, f.vertices[0].twin) << std::hex << c.mask_x << " " << c.mask_y;
    }
}

namespace {

// Pairs of x and y for the four corners, uneven so that swapped corners or axes would show.
constexpr int16_t kHdXy[8] = {10, 20, 90, 21, 11, 80, 92, 83};
// Pairs of u and v. The 65000 shows that HD coordinates keep all 16 bits and are not cut to a
// byte.
constexpr uint16_t kHdUv[8] = {0, 1, 64, 2, 3, 64, 65000, 66};

}  // namespace

TEST_F(BatchTest, AnHdQuadCarriesItsArtColourPageFlagsAndCellAndReadsNoVideoMemory) {
    struct Case {
        uint32_t current_page;
        uint32_t rgba;
        int tpage;
        int flags;
        uint16_t t;
        PsrtBlendPipeline blend;
    };
    // The expected t is the page's low nine bits plus flag bits: cell art adds 0x1000, picture art
    // 0x1800 and the half pixel 0x2000. So 0x3FF is cut to 0x1FF and becomes 0x39FF. The blend
    // mode sits in bits 5 and 6 of the page, so 0x040 is mode 2. The last two cases share that
    // page and differ in alpha: 128 subtracts, 127 falls back to additive.
    const Case cases[] = {
        {0x000, 0x1122'3344, 0x0A5, KESH_HD_CELL_ART, 0x10A5, BLEND_ADD},
        // Only the page's nine bits are taken.
        {0x000, 0x8080'80FF, 0x3FF, KESH_HD_PICTURE_ART | KESH_HD_HALF_PIXEL, 0x39FF, BLEND_ADD},
        // -1: the current page.
        {0x1A7, 0x8080'8080, -1, KESH_HD_CELL_ART, 0x11A7, BLEND_ADD},
        // Subtraction needs alpha exactly 128 with mode 2; it is then drawn in two passes like textured
        // console primitives.
        {0x000, 0x8080'8080, 0x040, KESH_HD_PICTURE_ART, 0x1840, BLEND_SUB},
        {0x040, 0x8080'807F, -1, KESH_HD_PICTURE_ART, 0x1840, BLEND_ADD},
    };
    // The same window as in the second case of the window test, so HD vertices must carry the same
    // twin.
    send({0xE200'0000 | 0x1E | 0x1E << 5 | 0x02 << 10 | 0x01 << 15});
    for (const Case &c : cases) {
        send({texpage(c.current_page)});
        flushed.clear();
        kesh_hd_quad(kHdXy, kHdUv, c.rgba, c.tpage, c.flags, 0x0305);
        Draw_FlushBuffer();
        ASSERT_EQ(1u, flushed.size());
        const Flushed &f = flushed[0];
        ASSERT_EQ(4u, f.vertices.size());
        EXPECT_EQ((std::vector<uint16_t>{0, 1, 2, 1, 3, 2}), f.indices);
        EXPECT_FALSE(f.samples_vram);
        for (int k = 0; k < 4; ++k) {
            const PsxVertex &v = f.vertices[static_cast<size_t>(k)];
            EXPECT_EQ(kHdXy[2 * k], v.x);
            EXPECT_EQ(kHdXy[2 * k + 1], v.y);
            EXPECT_EQ(kHdUv[2 * k], v.u);
            EXPECT_EQ(kHdUv[2 * k + 1], v.v);
            EXPECT_EQ(c.rgba >> 24, v.r);
            EXPECT_EQ((c.rgba >> 16) & 0xFF, v.g);
            EXPECT_EQ((c.rgba >> 8) & 0xFF, v.b);
            EXPECT_EQ(c.rgba & 0xFF, v.a);
            EXPECT_EQ(c.t, v.t) << std::hex << c.tpage;
            EXPECT_EQ(0x0305, v.c);
            EXPECT_EQ(0x0010'0F0Fu, v.twin);
        }
        ASSERT_FALSE(f.draws.empty());
        EXPECT_EQ(c.blend, f.draws[0].blend) << std::hex << c.rgba;
        EXPECT_EQ(c.blend == BLEND_SUB ? 2u : 1u, f.draws.size());
    }
}

TEST_F(BatchTest, AnHdQuadFlushesFirstOnlyWhenItsFourVerticesWouldNotFit) {
    // 1,023 tiles: 4,092 vertices and 6,138 indices; the quad's four vertices and six indices fill both.
    for (int i = 0; i < 1023; ++i) {
        send(tile({1, 1, 1}, 0, 0, 2, 2));
    }
    kesh_hd_quad(kHdXy, kHdUv, 0x8080'80FF, 0, KESH_HD_CELL_ART, 0);
    Draw_FlushBuffer();
    ASSERT_EQ(1u, flushed.size());
    EXPECT_EQ(4096u, flushed[0].vertices.size());
    EXPECT_EQ(6144u, flushed[0].indices.size());
    // 1,021 tiles and three triangles: 4,093 vertices, so the quad goes into the next batch.
    flushed.clear();
    for (int i = 0; i < 1021; ++i) {
        send(tile({1, 1, 1}, 0, 0, 2, 2));
    }
    // The indices would still fit, 6126 + 9 + 6 = 6141 of 6144, but the vertices, 4093 + 4 = 4097,
    // are one too many.
    for (int i = 0; i < 3; ++i) {
        send(poly_f({1, 1, 1}, {{0, 0}, {4, 0}, {0, 4}}));
    }
    kesh_hd_quad(kHdXy, kHdUv, 0x8080'80FF, 0, KESH_HD_CELL_ART, 0);
    Draw_FlushBuffer();
    ASSERT_EQ(2u, flushed.size());
    EXPECT_EQ(4093u, flushed[0].vertices.size());
    EXPECT_EQ(4u, flushed[1].vertices.size());
}

TEST(HdUpload, AnUploadMustLieInsideOnePageOfTheSlot) {
    struct Case {
        int layers, size, layer, x, y, w, h;
        bool inside;
    };
    // An upload may touch the page's edge: 1000 + 24 = 1024 fits and 1001 + 24 = 1025 does not.
    // Pages count from 0, so a slot of 4 ends at page 3. A width or height of 0 or less is
    // refused.
    const Case cases[] = {
        {1, 1024, 0, 0, 0, 1024, 1024, true},
        {4, 1024, 3, 1000, 1020, 24, 4, true},
        {4, 1024, 4, 0, 0, 1, 1, false},  // past the last page
        {4, 1024, -1, 0, 0, 1, 1, false},
        {1, 1024, 0, 1001, 0, 24, 1, false},  // past the right edge
        {1, 1024, 0, 0, 1021, 1, 4, false},   // past the bottom
        {1, 1024, 0, -1, 0, 2, 2, false},
        {1, 1024, 0, 0, -1, 2, 2, false},
        {1, 1024, 0, 0, 0, 0, 1, false},
        {1, 1024, 0, 0, 0, 1, -5, false},
        {1, 1024, 0, 0, 0, 1025, 1, false},
        // Sums that would overflow are still outside.
        {1, 1024, 0, INT_MAX, 0, 1, 1, false},
        {1, 1024, 0, 0, 0, INT_MAX, INT_MAX, false},
        {1, 1024, 0, 1000, 0, INT_MIN, 1, false},
        {0, 1024, 0, 0, 0, 1, 1, false},  // an empty slot has no page
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.inside, kesh_hd_upload_inside(c.layers, c.size, c.layer, c.x, c.y, c.w, c.h))
            << c.layers << " of " << c.size << ": page " << c.layer << " " << c.w << "x" << c.h << " at " << c.x
            << "," << c.y;
    }
}

TEST(HdUpload, WithoutAGpuNoSlotIsMadeAndNothingIsUploaded) {
    kesh::test::SdlLogCapture log;
    const uint32_t pixel = 0xFF00'00FF;
    // The failed create leaves slot 0 empty, which is what the upload to it reports below.
    EXPECT_EQ(-1, kesh_hd_texture_create(0, 1, 1024, 1));
    EXPECT_EQ(1u, log.lines_with("HD texture 0 (1 of 1024x1024): no GPU device").size());
    EXPECT_EQ(-1, kesh_hd_texture_create(2, 1, 1024, 1));
    EXPECT_EQ(-1, kesh_hd_texture_upload(0, 0, 0, 0, 1, 1, &pixel));
    EXPECT_EQ(-1, kesh_hd_texture_upload(5, 0, 0, 0, 1, 1, &pixel));
    EXPECT_EQ(1u, log.lines_with("HD upload to slot 0: the slot is empty").size());
    // There are no results to check: these calls must merely return when the slots hold nothing,
    // even for a negative slot number.
    kesh_hd_texture_mipmaps(1);
    kesh_hd_texture_release(-3);
    kesh_hd_texture_release(1);
}
