// The image decompression library over the DMA channels: the reset's table uploads, a flat picture's codes
// through DecDCTin and DecDCTout, and the bounded waits' timeout report.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "psrt/dma.h"
#include "psrt/libpress.h"
#include "psrt/mdec.h"
#include "tests/support/str_movie.h"

namespace kesh::test {
namespace {

// A movie frame's command word (decode, 15-bit output) with the flat picture's codes.
std::vector<uint32_t> flat_picture_buffer(uint16_t width, uint16_t height, Rgb colour) {
    const std::vector<uint16_t> codes = mdec_codes(1, mdec_flat_blocks(width, height, colour));
    const size_t words = ((codes.size() + 1) / 2 + 31) / 32 * 32;
    std::vector<uint32_t> buf(1 + words, 0xFE00FE00u);
    buf[0] = 0x38000000u | static_cast<uint32_t>(words);
    std::memcpy(buf.data() + 1, codes.data(), codes.size() * 2);
    return buf;
}

int g_out_done = 0;
void note_out_done() { ++g_out_done; }

TEST(Libpress, AFlatPictureComesBackInItsColourAfterTheResetUploadsTheTables) {
    Psrt_MdecReset();  // no tables at all
    DecDCTReset(0);
    const Rgb colours[] = {{200, 40, 90}, {10, 220, 30}, {128, 128, 128}};
    for (const Rgb &colour : colours) {
        std::vector<uint32_t> buf = flat_picture_buffer(32, 16, colour);
        std::vector<uint32_t> pixels(2 * 192, 0);
        g_out_done = 0;
        DecDCToutCallback(note_out_done);
        DecDCTin(buf.data(), 1);  // 24-bit
        DecDCTout(pixels.data(), static_cast<int>(pixels.size()));
        EXPECT_EQ(0, DecDCTinSync(0));
        EXPECT_EQ(0, DecDCToutSync(0));
        EXPECT_EQ(1, g_out_done);
        DecDCToutCallback(nullptr);
        EXPECT_EQ(0, Psrt_MdecDecodeError());
        const uint8_t *rgb = reinterpret_cast<const uint8_t *>(pixels.data());
        for (size_t p = 0; p < 2 * 256; ++p) {
            ASSERT_NEAR(colour.r, rgb[p * 3], 3) << "pixel " << p;
            ASSERT_NEAR(colour.g, rgb[p * 3 + 1], 3) << "pixel " << p;
            ASSERT_NEAR(colour.b, rgb[p * 3 + 2], 3) << "pixel " << p;
        }
    }
    DECDCTENV env;
    DecDCTGetEnv(&env);
    EXPECT_EQ(0, std::memcmp(env.iq_y, kLibpressDefaultQuant, 64));
    EXPECT_EQ(0, std::memcmp(env.iq_c, kLibpressDefaultQuant, 64));
    EXPECT_EQ(0, std::memcmp(env.dct, kLibpressDefaultScale, 128));
}

TEST(Libpress, PutEnvUploadsTheQuantisationTablesAndKeepsTheScaleTable) {
    DecDCTReset(0);
    DECDCTENV env;
    DecDCTGetEnv(&env);
    // Twice the luma DC step makes a flat grey twice as far from mid-grey; a scale table given here is
    // not taken.
    env.iq_y[0] = 4;
    std::memset(env.dct, 0, sizeof env.dct);
    DecDCTPutEnv(&env);
    DECDCTENV now;
    DecDCTGetEnv(&now);
    EXPECT_EQ(4, now.iq_y[0]);
    EXPECT_EQ(0, std::memcmp(now.dct, kLibpressDefaultScale, sizeof now.dct));
    std::vector<uint32_t> buf = flat_picture_buffer(16, 16, {160, 160, 160});
    std::vector<uint32_t> pixels(192, 0);
    DecDCTin(buf.data(), 1);
    DecDCTout(pixels.data(), 192);
    ASSERT_EQ(0, DecDCToutSync(0));
    EXPECT_NEAR(128 + 2 * 32, reinterpret_cast<const uint8_t *>(pixels.data())[0], 2);
    // The library keeps what was put until the next put, resets included.
    DecDCTReset(0);
    DecDCTGetEnv(&now);
    EXPECT_EQ(4, now.iq_y[0]);
    env.iq_y[0] = kLibpressDefaultQuant[0];
    DecDCTPutEnv(&env);
}

TEST(Libpress, FifteenBitOutputWithBit15) {
    DecDCTReset(0);
    std::vector<uint32_t> buf = flat_picture_buffer(16, 16, {255, 0, 0});
    std::vector<uint32_t> pixels(128, 0);
    DecDCTin(buf.data(), 2);  // 15-bit, bit 15 set
    DecDCTout(pixels.data(), 128);
    ASSERT_EQ(0, DecDCToutSync(0));
    const uint16_t first = static_cast<uint16_t>(pixels[0]);
    EXPECT_EQ(0x8000, first & 0x8000);
    EXPECT_GE(first & 0x1F, 30);          // red
    EXPECT_LE(first >> 5 & 0x1F, 1);      // green
    EXPECT_LE(first >> 10 & 0x1F, 1);     // blue
}

TEST(Libpress, AStalledOutputEndsInTheTimeoutReportAndAReset) {
    DecDCTReset(0);
    // A buffer whose word count is not whole 32-word blocks: the channel moves fewer words than the
    // command's, the decoder refuses them, and the output never gets anything.
    std::vector<uint32_t> buf = flat_picture_buffer(16, 16, {1, 2, 3});
    buf[0] = (buf[0] & ~0xFFFFu) | 40;
    DecDCTin(buf.data(), 1);
    EXPECT_EQ(1, Psrt_MdecDecodeError());
    std::vector<uint32_t> pixels(192, 0xAAAAAAAAu);
    DecDCTout(pixels.data(), 192);
    EXPECT_EQ(1, DecDCToutSync(1));
    testing::internal::CaptureStdout();
    EXPECT_EQ(-1, DecDCToutSync(0));
    const std::string report = testing::internal::GetCapturedStdout();
    EXPECT_EQ(0u, report.find("MDEC_out_sync timeout:\n\t DMA=(1,1), ADDR=(0x")) << report;
    EXPECT_NE(std::string::npos, report.find("->0x")) << report;
    EXPECT_NE(std::string::npos, report.find(")\n\t FIFO=(1,0),BUSY=0,DREQ=(0,0),RGB24=0,STP=0\n")) << report;
    // The reset stopped both channels.
    EXPECT_EQ(0, DecDCToutSync(1));
    EXPECT_EQ(0u, Psrt_DmaRead(DMA_CHANNEL_MDEC_IN, DMA_REGISTER_CONTROL));
    EXPECT_EQ(std::vector<uint32_t>(192, 0xAAAAAAAAu), pixels);

    testing::internal::CaptureStdout();
    MDEC_reset(7);
    EXPECT_EQ("MDEC_rest:bad option(7)\n", testing::internal::GetCapturedStdout());
}

}  // namespace
}  // namespace kesh::test
