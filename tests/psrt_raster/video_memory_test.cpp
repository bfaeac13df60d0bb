// Video memory on a real GPU device (Mesa's software Vulkan under the test X server): the pixel encoding,
// uploads, downloads, copies and fills with their limits, the internal resolution and the captures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "psrt/gpu.h"
#include "psrt/gpu_queue.h"
#include "psrt/platform.h"
#include "psrt/video_memory.h"
#include "renderer/batch.h"
#include "renderer/pixels.h"
#include "renderer/vram.h"
#include "tests/psrt_raster/prim_words.h"
#include "tests/support/log_capture.h"
#include "video/platform_state.h"

using namespace psrt::renderer;
using namespace psrt::video;
using namespace psrt_raster_test;

namespace {

using Pixels = std::vector<uint16_t>;
// Width and height of video memory in 16-bit pixels. The limits the tests provoke, the clamping
// and the captures are all measured against these.
constexpr int kW = 1024;
constexpr int kH = 512;

RECT rect(int x, int y, int w, int h) {
    return {static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(w), static_cast<int16_t>(h)};
}

void upload(int x, int y, int w, int h, const Pixels &pixels) { Draw_LoadImage(rect(x, y, w, h), pixels.data()); }

Pixels download(int x, int y, int w, int h) {
    // The 0xDEAD filling stands out if a pixel is never delivered, since a cleared memory would
    // read as 0.
    Pixels out(static_cast<size_t>(w * h), 0xDEAD);
    Draw_StoreImage(rect(x, y, w, h), out.data());
    // Draw_StoreImage only queues the transfer into out. The sync completes it, so without this
    // call the caller would get the filling back.
    Draw_ExequeSync();
    return out;
}

void send(const Words &words) {
    // DispatchPackets takes 64-bit entries, so each 32-bit command word is widened into one of its
    // own.
    std::vector<uint64_t> entries(words.begin(), words.end());
    DispatchPackets(entries.data(), static_cast<int>(entries.size()));
}

// The capture functions hand over buffers that are released with free(), so a plain unique_ptr,
// which uses delete, would not match them.
struct FreeDeleter {
    void operator()(uint8_t *p) const { std::free(p); }
};
using RgbBytes = std::unique_ptr<uint8_t, FreeDeleter>;

class VideoMemoryTest : public ::testing::Test {
protected:
    // The platform is started once for the whole suite. The tests therefore share one video memory
    // and one drawing state, which SetUp has to bring back to a known start.
    static void SetUpTestSuite() { ASSERT_TRUE(InitPlatform()); }
    static void TearDownTestSuite() { QuitPlatform(); }

    void SetUp() override {
        ASSERT_EQ(&Psrt_GpuPlatformRenderer(), Psrt_GpuSetRenderer(&Psrt_GpuPlatformRenderer()));
        ASSERT_EQ(0, Psrt_VideoSetInternalResolution(1));
        // Undoes whatever the previous test left in the drawing state. The end corner of the area
        // is inclusive, so (1023, 511) opens all of video memory to drawing.
        send({texpage(0), 0xE200'0000, area_start(0, 0), area_end(1023, 511), offset(0, 0)});
        // Many tests expect 0 wherever they have not written, which holds only because memory is
        // cleared here.
        upload(0, 0, kW, kH, Pixels(kW * kH, 0));
    }
    void TearDown() override {
        Draw_ResetBuffer();
        Psrt_VideoSetInternalResolution(1);
    }
};

}  // namespace

TEST_F(VideoMemoryTest, EverySixteenBitPixelRoundTripsThroughTheEightBitTexture) {
    // 65536 values fill a 256 x 256 square exactly, so each 16-bit word occurs once and word w is
    // also pixel number w of the region.
    Pixels all(65536);
    for (size_t i = 0; i < all.size(); ++i) {
        all[i] = static_cast<uint16_t>(i);
    }
    upload(0, 0, 256, 256, all);
    EXPECT_EQ(all, download(0, 0, 256, 256));

    // On the GPU each channel is e(v) = (255 v + 15) / 31 and the mask bit the whole alpha.
    const RgbBytes bytes(AllocRgb888Region(psrt_platform.gpu.vram_render, 0, 0, 256, 256));
    ASSERT_TRUE(bytes);
    // 0x0421 has 1 in each channel and gives (255 + 15) / 31 = 8. 0x3DEF has 15 in each and gives
    // 3840 / 31 = 123. 0x8000 must read as black, because the mask bit is no part of the RGB
    // bytes.
    for (uint32_t word : {0x0000u, 0x8000u, 0x7FFFu, 0x0421u, 0x7C1Fu, 0x3DEFu}) {
        const uint8_t *p = bytes.get() + 3 * word;
        EXPECT_EQ((255 * (word & 31) + 15) / 31, p[0]) << std::hex << word;
        EXPECT_EQ((255 * ((word >> 5) & 31) + 15) / 31, p[1]) << std::hex << word;
        EXPECT_EQ((255 * ((word >> 10) & 31) + 15) / 31, p[2]) << std::hex << word;
    }
}

TEST_F(VideoMemoryTest, InternalResolutionRequestsAreCheckedAndApplied) {
    kesh::test::SdlLogCapture log;
    // A refused request returns -1 and leaves the resolution in force, which the getter below
    // confirms.
    EXPECT_EQ(-1, Psrt_VideoSetInternalResolution(9));
    EXPECT_EQ(1u, log.lines_with("internal resolution 9x exceeds maximum value of 8x").size());
    EXPECT_EQ(1u, Psrt_VideoGetInternalResolution());
    // Automatic outside canvas mode is 1.
    EXPECT_EQ(0, Psrt_VideoSetInternalResolution(0));
    EXPECT_EQ(1u, Psrt_VideoGetInternalResolution());

    Pixels pattern(64 * 8);
    for (size_t i = 0; i < pattern.size(); ++i) {
        pattern[i] = static_cast<uint16_t>(i * 2654435761u >> 16);
    }
    // Uploaded while still at 1x, so the check after the change shows that existing contents are
    // carried into the enlarged copy. At 4x, (100, 50) becomes (400, 200).
    upload(100, 50, 64, 8, pattern);
    ASSERT_EQ(0, Psrt_VideoSetInternalResolution(4));
    EXPECT_EQ(4u, Psrt_VideoGetInternalResolution());
    EXPECT_EQ(1u, log.lines_with("internal resolution set to 4x (4096x2048)").size());
    ASSERT_NE(nullptr, ScaledVram());
    // The old memory, each pixel enlarged to 4 x 4.
    const RgbBytes scaled(AllocRgb888Region(ScaledVram(), 400, 200, 256, 32));
    ASSERT_TRUE(scaled);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 256; ++x) {
            // Integer division maps each 4 x 4 block back to its source pixel: x = 9, y = 5 gives
            // 1 * 64 + 2 = 66, the third pixel of the second row.
            const uint16_t word = pattern[static_cast<size_t>(y / 4 * 64 + x / 4)];
            const uint8_t *p = scaled.get() + 3 * (y * 256 + x);
            ASSERT_EQ(ExpandChannel(word & 31), p[0]) << x << "," << y;
            ASSERT_EQ(ExpandChannel((word >> 10) & 31), p[2]) << x << "," << y;
        }
    }
    // A later upload replaces the enlarged detail of its region.
    upload(100, 50, 1, 1, {0x7FFF});
    const RgbBytes replaced(AllocRgb888Region(ScaledVram(), 400, 200, 4, 4));
    ASSERT_TRUE(replaced);
    EXPECT_EQ(255, replaced.get()[0]);
    // Byte 3 * 15 + 2 is the blue of the last of the 16 pixels. Together with the red of the
    // first, it shows that both ends of the enlarged block were replaced.
    EXPECT_EQ(255, replaced.get()[3 * 15 + 2]);

    ASSERT_EQ(0, Psrt_VideoSetInternalResolution(1));
    EXPECT_EQ(nullptr, ScaledVram());
    EXPECT_EQ(1u, log.lines_with("internal resolution set to 1x (1024x512)").size());
}

TEST_F(VideoMemoryTest, DrawingAtFourTimesTheResolutionReachesTheNativeMemory) {
    ASSERT_EQ(0, Psrt_VideoSetInternalResolution(4));
    send({area_start(0, 0), area_end(255, 255)});
    send(tile({255, 0, 0}, 10, 10, 4, 4));
    send(tile({0, 255, 0}, 300, 10, 4, 4));  // outside the drawing area
    // Submits the batched tiles, so that the downloads below see them in native memory.
    Draw_FlushBuffer();
    const Pixels drawn = download(8, 8, 8, 8);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            // The download starts at (8, 8), so a tile covering 10 to 13 appears at 2 to 5 on both
            // axes.
            const bool inside = x >= 2 && x < 6 && y >= 2 && y < 6;
            // 0x801F is red 255 reduced to 31, plus the mask bit that opaque drawing sets.
            EXPECT_EQ(inside ? 0x801F : 0x0000, drawn[static_cast<size_t>(y * 8 + x)]) << x << "," << y;
        }
    }
    EXPECT_EQ(Pixels(16, 0), download(300, 10, 4, 4));
}

TEST_F(VideoMemoryTest, UploadsTooLargeAreRefusedAndOnesPastTheEdgeClamped) {
    kesh::test::SdlLogCapture log;
    // White pixels, so any part of the refused upload that still landed would show against the
    // cleared memory.
    const Pixels big(kW * 513, 0x7FFF);
    upload(0, 0, kW, 513, big);
    EXPECT_EQ(1u, log.lines_with("rect (0,0 1024x513) is too large, skipping upload").size());
    EXPECT_EQ(Pixels(16, 0), download(0, 0, 16, 1));

    Pixels rows(kW * kH);
    for (int y = 0; y < kH; ++y) {
        // Each row is filled with its own number, so a downloaded pixel tells which source row it
        // came from.
        std::fill(rows.begin() + y * kW, rows.begin() + (y + 1) * kW, static_cast<uint16_t>(y));
    }
    upload(0, 1, kW, kH, rows);
    EXPECT_EQ(1u, log.lines_with("rect (0,1 1024x512) is out of bound 1024x512, clamping upload").size());
    const Pixels column = download(5, 0, 1, kH);
    // Row 0 is above the upload and keeps its 0. Source row 511 falls past the bottom edge and
    // would show up here as 511 if it wrapped around.
    EXPECT_EQ(0, column[0]);
    for (int y = 1; y < kH; ++y) {
        ASSERT_EQ(y - 1, column[static_cast<size_t>(y)]) << y;
    }
}

TEST_F(VideoMemoryTest, DownloadsOutsideVideoMemoryAreRefused) {
    kesh::test::SdlLogCapture log;
    Pixels untouched(100 * 2, 0xABCD);
    // 1000 + 100 passes the right edge at 1024. Unlike an upload, a download is not clamped but
    // refused whole, so even the 24 columns that exist are not delivered.
    Draw_StoreImage(rect(1000, 0, 100, 2), untouched.data());
    Draw_ExequeSync();
    EXPECT_EQ(1u, log.lines_with("rect (1000,0 100x2) is out of bound 1024x512, skipping download").size());
    EXPECT_EQ(Pixels(200, 0xABCD), untouched);
}

TEST_F(VideoMemoryTest, ASeventeenthDownloadDeliversTheFirstSixteen) {
    Pixels marks(32);
    for (size_t i = 0; i < marks.size(); ++i) {
        marks[i] = static_cast<uint16_t>(0x100 + i);
    }
    upload(0, 0, 32, 1, marks);
    // One buffer per download shows which of them have been delivered. The vectors are not resized
    // afterwards, so the queued pointers stay valid.
    std::vector<Pixels> out(17, Pixels(1, 0xDEAD));
    for (int i = 0; i < 16; ++i) {
        Draw_StoreImage(rect(i, 0, 1, 1), out[static_cast<size_t>(i)].data());
    }
    EXPECT_EQ(0xDEAD, out[0][0]) << "downloads complete only when someone needs them";
    // Sixteen downloads are already pending, so this request completes them first. It then waits
    // itself, which is why out[16] still holds its filling until the sync.
    Draw_StoreImage(rect(16, 0, 1, 1), out[16].data());
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(0x100 + i, out[static_cast<size_t>(i)][0]) << i;
    }
    EXPECT_EQ(0xDEAD, out[16][0]);
    Draw_ExequeSync();
    EXPECT_EQ(0x110, out[16][0]);
}

TEST_F(VideoMemoryTest, CopiesGoRowByRowFromTheTopWhenTheyOverlap) {
    Pixels block(16 * 16);
    for (size_t i = 0; i < block.size(); ++i) {
        // With the mask bit set, no pixel of the block is 0, so each can be told from cleared
        // memory and from its neighbours.
        block[i] = static_cast<uint16_t>(i | 0x8000);
    }
    upload(0, 0, 16, 16, block);
    // A second block away from the first, so the separate copy and the copy onto itself are not
    // disturbed by the overlapping one.
    upload(100, 0, 16, 16, block);
    kesh::test::SdlLogCapture log;
    Draw_MoveImage(rect(0, 0, 16, 16), 4, 4);
    Draw_MoveImage(rect(100, 0, 16, 16), 200, 100);
    Draw_MoveImage(rect(100, 0, 16, 16), 100, 0);
    EXPECT_TRUE(log.lines().empty()) << "a copy onto itself does nothing and says nothing";

    // Rows below an overlapping source read rows already moved.
    Pixels expected(20 * 20, 0);
    for (int y = 0; y < 16; ++y) {
        std::copy(block.begin() + y * 16, block.begin() + (y + 1) * 16, expected.begin() + y * 20);
    }
    // Each row is taken out whole before it is written, so only overlap between rows matters. When
    // row 4 is read, its columns 4 to 15 already hold what row 0 moved there, and row 8 receives
    // those pixels in turn.
    for (int row = 0; row < 16; ++row) {
        const Pixels source(expected.begin() + row * 20, expected.begin() + row * 20 + 16);
        std::copy(source.begin(), source.end(), expected.begin() + (row + 4) * 20 + 4);
    }
    EXPECT_EQ(expected, download(0, 0, 20, 20));
    EXPECT_EQ(block, download(200, 100, 16, 16));

    // The source is cut to what lies inside memory: 1024 - 1000 = 24 columns and 512 - 500 = 12
    // rows, as the logged rectangle shows.
    Draw_MoveImage(rect(1000, 500, 64, 64), 0, 0);
    EXPECT_EQ(1u,
              log.lines_with("params out of bounds: src=(1000,500,64,64)->(1000,500,24,12) dst=(0,0)->(0,0)").size());
}

TEST_F(VideoMemoryTest, AFillQuantisesItsColourClearsTheMaskAndComesAfterEarlierDrawing) {
    upload(0, 0, 4, 1, {0x8000, 0x8000, 0x8000, 0x8000});
    // Each channel loses its low three bits: 255 becomes 31, 7 becomes 0 and 8 becomes 1, which
    // makes 0x001F + 0x0400 = 0x041F. The outer two pixels keep their mask bits, so the fill stays
    // within its rectangle.
    Draw_ClearImage(rect(1, 0, 2, 1), 255, 7, 8);
    EXPECT_EQ((Pixels{0x8000, 0x041F, 0x041F, 0x8000}), download(0, 0, 4, 1));

    send(tile({255, 255, 255}, 10, 10, 8, 1));
    // The tile is still batched at this point. If the fill ran ahead of it, all eight pixels would
    // end up 0xFFFF instead of two being 0x7C00.
    Draw_ClearImage(rect(12, 10, 2, 1), 0, 0, 248);
    EXPECT_EQ((Pixels{0xFFFF, 0xFFFF, 0x7C00, 0x7C00, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}), download(10, 10, 8, 1));
}

TEST_F(VideoMemoryTest, DrawingSetsTheMaskBitByItsSemiTransparency) {
    // The mask bit is clear in the upper row and set in the lower. Each tile below is one column
    // wide and two rows high, so it is tried over both.
    upload(0, 0, 8, 2, {0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000,  //
                        0x8000, 0x8000, 0x8000, 0x8000, 0x8000, 0x8000, 0x8000, 0x8000});
    send(tile({64, 64, 64}, 0, 0, 1, 2));  // opaque
    for (int mode = 0; mode < 4; ++mode) {
        // An untextured tile carries no blend mode of its own and takes it from the current
        // texture page setting, so that is sent before each tile.
        send({texpage(page(0, 0, 0, mode))});
        send(tile({64, 64, 64}, 1 + mode, 0, 1, 2, kSemi));
    }
    Draw_FlushBuffer();
    const Pixels got = download(0, 0, 5, 2);
    // Column 0 is the opaque tile, columns 1 to 4 are blend modes 0 to 3. Over a clear bit only
    // the opaque tile and mode 0 set it; over a set bit it stays set in all five.
    const bool mask_over_clear[] = {true, true, false, false, false};
    for (int x = 0; x < 5; ++x) {
        EXPECT_EQ(mask_over_clear[x], (got[static_cast<size_t>(x)] & 0x8000) != 0) << x;
        EXPECT_TRUE(got[static_cast<size_t>(5 + x)] & 0x8000) << x;
    }
}

TEST_F(VideoMemoryTest, CapturesReadVideoMemoryAsRgb) {
    upload(1023, 511, 1, 1, {0x7C1F});
    send(tile({255, 255, 255}, 0, 0, 2, 1));  // batched drawing is part of the dump
    int w = 0;
    int h = 0;
    const RgbBytes dump(Psrt_VideoAllocVramDump(&w, &h));
    ASSERT_TRUE(dump);
    EXPECT_EQ(1024, w);
    EXPECT_EQ(512, h);
    // Byte 3 is the red of the second pixel, which only the batched tile could have made white.
    EXPECT_EQ(255, dump.get()[3]);
    const uint8_t *corner = dump.get() + 3 * (kW * kH - 1);
    EXPECT_EQ(255, corner[0]);
    EXPECT_EQ(0, corner[1]);
    EXPECT_EQ(255, corner[2]);

    // A 24-bit picture: three bytes a pixel packed into the 16-bit words, rows of (3 w + 1) / 2 words.
    upload(10, 0, 3, 2, {0x0201, 0x0403, 0x0605, 0x0807, 0x0A09, 0x0C0B});
    // Two pixels a row need (3 * 2 + 1) / 2 = 3 words. The low byte of a word comes first, so
    // 0x0201 and 0x0403 give 1, 2, 3 for the first pixel and start the second with 4.
    const RgbBytes picture(AllocRgb24Region(10, 0, 2, 2));
    ASSERT_TRUE(picture);
    const uint8_t expected[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    EXPECT_EQ(0, std::memcmp(expected, picture.get(), sizeof expected));
    // Rows above video memory stay black; a picture wholly outside is all black; odd sizes are refused.
    const RgbBytes above(AllocRgb24Region(10, -1, 2, 2));
    ASSERT_TRUE(above);
    EXPECT_EQ(0, above.get()[0]);
    // The region starts at y = -1, so its second row, from byte 2 * 3 = 6, is row 0 of video
    // memory.
    EXPECT_EQ(1, above.get()[6]);
    const RgbBytes outside(AllocRgb24Region(2000, 0, 2, 2));
    ASSERT_TRUE(outside);
    EXPECT_EQ(0, outside.get()[11]);
    EXPECT_EQ(nullptr, AllocRgb24Region(0, 0, 2, 513));
}

TEST_F(VideoMemoryTest, SmallUploadsThatFillARectangleTogetherLandAsEachOneWould) {
    struct Case {
        const char *name;
        std::vector<RECT> uploads;  // in one frame, each with pixels of its own
    };
    const Case cases[] = {
        {"texels along a row, then the next row", {rect(5, 3, 1, 1), rect(6, 3, 1, 1), rect(7, 3, 1, 1), rect(5, 4, 1, 1)}},
        {"tiles side by side", {rect(0, 0, 4, 4), rect(4, 0, 4, 4), rect(8, 0, 4, 4)}},
        {"side by side with other heights", {rect(0, 0, 1, 2), rect(1, 0, 1, 1), rect(2, 0, 1, 3)}},
        {"below with the same and with other widths", {rect(9, 9, 3, 1), rect(9, 10, 3, 1), rect(9, 11, 2, 1)}},
        {"the same place twice", {rect(20, 20, 2, 2), rect(20, 20, 2, 2), rect(22, 20, 2, 2)}},
        {"a small upload, then all of video memory", {rect(1, 1, 1, 1), rect(0, 0, kW, kH), rect(2, 1, 1, 1)}},
        {"across the edge of video memory", {rect(1022, 0, 4, 2), rect(1020, 2, 2, 1)}},
    };
    for (const Case &c : cases) {
        upload(0, 0, kW, kH, Pixels(kW * kH, 0));
        // A download submits what came before, so each case starts with a fresh staging buffer.
        download(0, 0, 1, 1);
        Pixels expected(kW * kH, 0);
        // Pixels are numbered on across the uploads of a case, so a later upload over an earlier
        // one leaves different values. The counter wraps in the case that fills all of memory,
        // which does no harm as expected takes the same values.
        uint16_t next = 1;
        for (const RECT &r : c.uploads) {
            Pixels pixels(static_cast<size_t>(r.w * r.h));
            for (size_t i = 0; i < pixels.size(); ++i) {
                const int x = r.x + static_cast<int>(i) % r.w;
                const int y = r.y + static_cast<int>(i) / r.w;
                pixels[i] = next++;
                // Pixels past the edge are dropped, not wrapped: of the upload 4 wide at x = 1022
                // only columns 1022 and 1023 remain. They still use up their numbers.
                if (x < kW && y < kH) {
                    expected[static_cast<size_t>(y * kW + x)] = pixels[i];
                }
            }
            // The vector is gone after this pass, well before the download, so the result is right
            // only if the call takes its own copy of the pixels.
            Draw_LoadImage(r, pixels.data());
        }
        const Pixels got = download(0, 0, kW, kH);
        EXPECT_TRUE(got == expected) << c.name;
    }
}

namespace {

// One frame's worth of mixed work through the graphics library, as a program that builds its textures a
// texel, a row or a tile at a time does: uploads in runs that become one copy and uploads that do not,
// sprites sampling what was just uploaded, copies, fills and downloads, and enough of it that the
// staging buffers fill up and start again.
struct MixedFrame {
    // One entry per step, empty unless that step downloads, so that two runs can be compared step
    // by step.
    std::vector<Pixels> downloads;

    void run(bool sync_after_each) {
        downloads.assign(kOps, Pixels());
        // The fixed seed gives both runs the same operations. The syncing branch must not draw
        // from next, or the two sequences would part.
        uint32_t seed = 12345;
        const auto next = [&seed](uint32_t range) {
            // The low bits of such a generator repeat after a few steps, so they are shifted away
            // before the range is applied.
            seed = seed * 1103515245u + 12345u;
            return (seed >> 8) % range;
        };
        int texel = 0;
        int row = 0;
        for (int op = 0; op < kOps; ++op) {
            switch (op % 8) {
            case 0:
            case 1: {  // texel by texel along the rows of a 15-bit texture page at (512, 256)
                const RECT at = rect(512 + texel % 256, 256 + texel / 256 % 256, 1, 1);
                // The mask bit keeps a texel from being 0x0000, which sprites treat as
                // transparent, and lets it blend when the sprite is semi-transparent.
                const uint16_t pixel = static_cast<uint16_t>(0x8000 | next(0x8000));
                LoadImage(&at, &pixel);
                ++texel;
                break;
            }
            case 2: {  // palette rows stacked below one another, and now and then a large block
                // Among these steps this holds for every fifth: 2, 42, 82 and so on. The block
                // always fits, reaching at most 767 + 256 across and 256 + 127 + 128 down, and may
                // cover both the texture page and the palette rows.
                const bool large = op % 20 == 2;
                const RECT at = large ? rect(next(768), 256 + next(128), 256, 128) : rect(768, 256 + row++ % 256, 64, 1);
                Pixels pixels(static_cast<size_t>(at.w * at.h));
                for (uint16_t &p : pixels) {
                    p = static_cast<uint16_t>(next(0x10000));
                }
                LoadImage(&at, pixels.data());
                break;
            }
            case 3:
            case 4:  // sprites of the page just written, drawn when something next needs video memory
                Psrt_GpuWriteGP0(texpage(page(512, 256, 2, static_cast<int>(next(4)))));
                // The positions keep the 16 x 16 sprites inside a 512 x 256 drawing area, and 239
                // + 16 keeps their texture coordinates inside the page.
                for (int k = 0; k < 10; ++k) {
                    for (uint32_t word :
                         sprite({128, 128, 128}, static_cast<int>(next(480)), static_cast<int>(next(224)),
                                static_cast<int>(next(240)), static_cast<int>(next(240)), 0, 16, 16, next(2) ? kSemi : 0)) {
                        Psrt_GpuWriteGP0(word);
                    }
                }
                break;
            case 5: {
                // The source lies in the texture page, so the copy must see the uploads before it,
                // and its target lies where the sprites are drawn.
                const RECT from = rect(512 + next(240), 256 + next(240), 16, 16);
                MoveImage(&from, static_cast<int>(next(500)), static_cast<int>(next(240)));
                break;
            }
            case 6: {
                RECT area = rect(next(500), next(240), 1 + next(16), 1 + next(16));
                ClearImage(&area, static_cast<uint8_t>(next(256)), static_cast<uint8_t>(next(256)), 0);
                break;
            }
            default: {
                // Seldom: a download submits the frame so far, and the staging buffers start again.
                if (op % 400 != 7) {
                    break;
                }
                const RECT area = rect(next(1000), next(500), 8, 4);
                downloads[static_cast<size_t>(op)].assign(32, 0xDEAD);
                StoreImage(&area, downloads[static_cast<size_t>(op)].data());
                break;
            }
            }
            if (sync_after_each) {
                DrawSync(0);
                // A download of its own submits the frame's commands and waits for them.
                uint16_t scratch = 0;
                // StoreImage writes to scratch later, so the sync after it must come before
                // scratch goes out of scope.
                const RECT one = rect(0, 511, 1, 1);
                StoreImage(&one, &scratch);
                DrawSync(0);
            }
        }
        // Completes downloads still pending, so their buffers are filled before the caller
        // compares them.
        DrawSync(0);
    }

    static constexpr int kOps = 1200;
};

}  // namespace

TEST_F(VideoMemoryTest, MixedWorkInOneFrameLeavesWhatItLeavesWithASyncAfterEachStep) {
    // A game's drawing area, so that at 2x each batch brings back only that much of the finer copy.
    send({area_start(0, 0), area_end(511, 255)});
    for (uint32_t scale : {1u, 2u}) {
        ASSERT_EQ(0, Psrt_VideoSetInternalResolution(scale));
        MixedFrame batched;
        upload(0, 0, kW, kH, Pixels(kW * kH, 0));
        batched.run(false);
        const Pixels one_frame = download(0, 0, kW, kH);

        MixedFrame synced;
        // The second run must start from the same cleared memory, or it would blend and copy what
        // the first one left.
        upload(0, 0, kW, kH, Pixels(kW * kH, 0));
        synced.run(true);
        const Pixels step_by_step = download(0, 0, kW, kH);

        // Two blank memories would also be equal, so this makes sure that the work left something
        // to compare.
        EXPECT_TRUE(std::any_of(one_frame.begin(), one_frame.end(), [](uint16_t p) { return p != 0; }));
        for (size_t i = 0; i < one_frame.size(); ++i) {
            ASSERT_EQ(step_by_step[i], one_frame[i]) << scale << "x: pixel " << i % kW << "," << i / kW;
        }
        EXPECT_EQ(synced.downloads, batched.downloads) << scale << "x";
    }
}
