// The movie decoder's block decode against a Python model of its fixed-point arithmetic, a float inverse DCT
// and ffmpeg's decoder of the console's movie frames; its output depths, reads that split a macroblock, and
// its errors.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "external/psrt/src/mdec/blocks.h"
#include "psrt/libpress.h"
#include "psrt/mdec.h"
#include "tests/support/bytes.h"
#include "tests/support/run_program.h"
#include "tests/support/str_movie.h"
#include "tests/support/temp_dir.h"

namespace kesh::test {
namespace {

constexpr uint32_t kDecode = MdecCommandWord::kOpcodeDecode << MdecCommandWord::kOpcodeShift;

// The word count is ORed in unmasked. Callers that go through decode() pass 0 here, because
// decode() adds the real count itself.
uint32_t decode_command(MdecDepth depth, bool signed_out, uint32_t words) {
    return kDecode | depth << MdecCommandWord::kDepthShift | (signed_out ? MdecCommandWord::kSignedOutput : 0) |
           words;
}

// The decoder reset with the library's default tables.
void load_default_tables() {
    Psrt_MdecReset();
    // 32 words are 128 bytes: two 64-byte quantisation tables, both filled from the same default,
    // or one scale table of 64 16-bit entries.
    uint32_t quant[32], scale[32];
    std::memcpy(quant, kLibpressDefaultQuant, 64);
    std::memcpy(reinterpret_cast<uint8_t *>(quant) + 64, kLibpressDefaultQuant, 64);
    std::memcpy(scale, kLibpressDefaultScale, 128);
    // A failed ASSERT leaves this helper but not the test that called it, so the test would carry
    // on with whatever tables are loaded.
    ASSERT_EQ(0, Psrt_MdecCommand(0x40000001, quant, 32));
    ASSERT_EQ(0, Psrt_MdecCommand(0x60000000, scale, 32));
}

// Codes padded with end codes to whole words.
std::vector<uint32_t> as_words(const std::vector<uint16_t> &codes) {
    // The size rounds up, so 3 codes take 2 words and the unused upper half of the last one keeps
    // the end code 0xFE00. The copy relies on a little-endian host to put the first code in the
    // low half.
    std::vector<uint32_t> words((codes.size() + 1) / 2, 0xFE00FE00u);
    std::memcpy(words.data(), codes.data(), codes.size() * 2);
    return words;
}

// One decode command over `codes`, and `bytes` of its output.
Bytes decode(const std::vector<uint16_t> &codes, uint32_t depth_flags, size_t bytes) {
    // `depth_flags` must leave the word count zero, since the count is ORed in below. `bytes` must
    // be a multiple of 4: the output is read as bytes / 4 words, so 768 bytes are 192 words. The
    // tables must already be loaded.
    const std::vector<uint32_t> input = as_words(codes);
    EXPECT_EQ(0, Psrt_MdecCommand(depth_flags | static_cast<uint32_t>(input.size()), input.data(),
                                  static_cast<uint32_t>(input.size())));
    std::vector<uint32_t> out(bytes / 4);
    EXPECT_EQ(0, Psrt_MdecRead(out.data(), static_cast<uint32_t>(out.size())));
    Bytes result(bytes);
    std::memcpy(result.data(), out.data(), bytes);
    return result;
}

std::vector<int> mono_samples(const std::vector<uint16_t> &codes) {
    // Signed 8-bit output is the decoder's samples as they are, one byte each, so a single block
    // gives 64 values. The other depth tests build on this.
    const Bytes out = decode(codes, decode_command(MDEC_DEPTH_8BIT, true, 0), 64);
    return std::vector<int>(reinterpret_cast<const int8_t *>(out.data()),
                            reinterpret_cast<const int8_t *>(out.data()) + 64);
}

std::string hex_list(const std::vector<uint16_t> &codes) {
    std::ostringstream s;
    for (size_t i = 0; i < codes.size(); ++i) {
        // The model gets the codes as comma-separated hex without a prefix, so {0xFE00, 0x5}
        // becomes "fe00,5".
        s << (i ? "," : "") << std::hex << codes[i];
    }
    return s.str();
}

// Builds a block from a DC term and up to 12 run/level pairs. The generator's sequence is fixed by
// its seed, but the standard leaves the mapping of std::uniform_int_distribution to the library,
// so the blocks may differ between standard libraries.
MdecBlockTerms random_block(std::mt19937 &rng, int max_level) {
    std::uniform_int_distribution<int> dc(-300, 300), run(0, 6), level(-max_level, max_level), terms(0, 12);
    MdecBlockTerms b{dc(rng), {}};
    int k = 0;
    for (int n = terms(rng); n > 0; --n) {
        const int r = run(rng);
        // k is the zigzag position of the last term placed, and a pair moves it on by its run plus
        // one. At k = 60 a run of 3 would land on 64, past the block, so the block ends short of
        // the drawn number of terms.
        if (k + r + 1 > 63) {
            break;
        }
        k += r + 1;
        int l = level(rng);
        // A level of 0 would add nothing to the block, so it becomes 1.
        b.ac.emplace_back(r, l == 0 ? 1 : l);
    }
    return b;
}

TEST(MdecTables, DefaultTablesRebuildFromTheirRules) {
    // The MPEG-1 default intra matrix, natural order; the library's table is it in zigzag order, DC 2.
    const int intra[64] = {8,  16, 19, 22, 26, 27, 29, 34, 16, 16, 22, 24, 27, 29, 34, 37, 19, 22, 26, 27, 29, 34,
                           34, 38, 22, 22, 26, 27, 29, 34, 37, 40, 22, 26, 27, 29, 32, 35, 40, 48, 26, 27, 29, 32,
                           35, 40, 48, 58, 26, 27, 29, 34, 38, 46, 56, 69, 27, 29, 35, 38, 46, 56, 69, 83};
    for (int k = 0; k < 64; ++k) {
        EXPECT_EQ(k == 0 ? 2 : intra[psrt::mdec::kZigzag[k]], kLibpressDefaultQuant[k]) << "zigzag " << k;
    }
    for (int k = 0; k < 8; ++k) {
        const double w = k == 0 ? 1.0 / std::sqrt(2.0) : 1.0;
        for (int n = 0; n < 8; ++n) {
            // Floor matters for negative entries: row 1, column 4 is about -6392.7 and is stored
            // as -6393, where a truncating cast would give -6392. Its mirror in column 3 is 6392.
            const double v = std::floor(32768.0 * w * std::cos((2 * n + 1) * k * M_PI / 16.0));
            EXPECT_EQ(static_cast<int>(v), kLibpressDefaultScale[k * 8 + n]) << "row " << k << " column " << n;
        }
    }
    // Literal values pin the row order and the rounding independently of the formula above.
    const int16_t row1[5] = {32138, 27245, 18204, 6392, -6393};
    EXPECT_EQ(0, std::memcmp(row1, kLibpressDefaultScale + 8, sizeof row1));
}

TEST(MdecBlocks, MatchTheFixedPointModelExactlyAndAFloatIdctClosely) {
    std::mt19937 rng(99);
    struct Case {
        std::string name;
        std::vector<uint16_t> codes;
    };
    std::vector<Case> cases = {
        {"DC only", mdec_codes(1, {{100}})},
        {"negative DC, scale 3", mdec_codes(3, {{-77}})},
        {"DC past the limit", mdec_codes(2, {{511}})},
        {"scale 0: terms in natural order, unscaled", mdec_codes(0, {{40, {{0, 30}, {2, -25}, {9, 12}}}})},
        {"levels saturating the coefficient", mdec_codes(40, {{10, {{0, 500}, {0, -500}}}})},
        {"a run past 63 ends the block", mdec_codes(1, {{5, {{0, 9}, {62, 100}}}})},
        {"end codes before the first code", [] {
             // The two leading end codes must be skipped as padding. If they ended a block, the
             // output would be empty instead of matching the block that follows them.
             std::vector<uint16_t> c = {0xFE00, 0xFE00};
             const std::vector<uint16_t> b = mdec_codes(2, {{-20, {{1, 7}}}});
             c.insert(c.end(), b.begin(), b.end());
             return c;
         }()},
    };
    for (int i = 0; i < 12; ++i) {
        // The scale cycles through 1 to 4, so each is used by three of the random blocks.
        cases.push_back({"random block " + std::to_string(i), mdec_codes(1 + i % 4, {random_block(rng, 12)})});
    }
    load_default_tables();
    size_t compared = 0;
    for (const auto &[name, codes] : cases) {
        SCOPED_TRACE(name);
        const std::vector<int> ours = mono_samples(codes);
        const std::vector<int32_t> model = model_numbers(KESH_PYTHON3, "tests/psrt_mdec/mdec_model.py", hex_list(codes));
        ASSERT_EQ(64u, model.size());
        // This comparison is exact and covers every case, including those whose samples wrap. The
        // float comparison further down allows a difference of 2 and skips those cases.
        EXPECT_EQ(std::vector<int>(model.begin(), model.end()), ours);

        // The coefficients come from the decoder's own reader, so the float comparison tests the
        // inverse transform alone. Faults in reading codes are left to the model comparison above.
        psrt::mdec::CodeReader reader{codes.data(), codes.size(), 0};
        int32_t coef[64];
        ASSERT_TRUE(psrt::mdec::read_block_coefficients(reader, kLibpressDefaultQuant, coef));
        double exact[64];
        bool in_range = true;
        for (int i = 0; i < 8; ++i) {
            for (int n = 0; n < 8; ++n) {
                double x = 0;
                for (int r = 0; r < 8; ++r) {
                    for (int c = 0; c < 8; ++c) {
                        const double wr = r == 0 ? M_SQRT1_2 : 1.0, wc = c == 0 ? M_SQRT1_2 : 1.0;
                        // With a DC coefficient alone, both weights are 1/sqrt(2) and both cosines
                        // are 1. After the division by 8 below, each sample is the coefficient
                        // over 16, so 1600 gives 100.
                        x += coef[r * 8 + c] * wr * wc * std::cos((2 * i + 1) * r * M_PI / 16) *
                             std::cos((2 * n + 1) * c * M_PI / 16);
                    }
                }
                exact[i * 8 + n] = std::round(x / 8.0);
                // One sample beyond 127 in magnitude rules out the float comparison for the whole
                // block.
                in_range = in_range && std::abs(exact[i * 8 + n]) <= 127;
            }
        }
        compared += in_range ? 1 : 0;
        // Out of range the decoder's 17-bit sums wrap, as the console's do.
        for (int i = 0; in_range && i < 64; ++i) {
            EXPECT_NEAR(exact[i], ours[i], 2.0) << "sample " << i;
        }
    }
    // There are 7 fixed and 12 random cases, so at least 16 must have been compared. This keeps
    // the range filter from quietly emptying the test.
    EXPECT_GE(compared, cases.size() - 3);
}

TEST(MdecBlocks, FfmpegDecodesTheSameCoefficientsToTheSameLuma) {
    // Two macroblocks side by side with random luma terms and no chroma.
    constexpr uint16_t kWidth = 32, kHeight = 16;
    constexpr int kScale = 2;
    std::mt19937 rng(4);
    std::vector<MdecBlockTerms> blocks;
    for (int m = 0; m < 2; ++m) {
        // A macroblock's codes start with its two chroma blocks, left empty here, and the four
        // luma blocks follow.
        blocks.push_back({});
        blocks.push_back({});
        for (int b = 0; b < 4; ++b) {
            MdecBlockTerms t = random_block(rng, 20);
            // Clamping comes after the draw, so it doesn't disturb the random sequence of later
            // blocks.
            t.dc = std::clamp(t.dc, -200, 200);
            blocks.push_back(t);
        }
    }
    TempDir dir;
    const Bytes frame = mdec_frame(kScale, blocks);
    std::vector<Bytes> sectors;
    for (uint32_t f = 1; f <= 2; ++f) {
        for (Bytes &s : str_video_sectors(f, kWidth, kHeight, frame)) {
            sectors.push_back(std::move(s));
        }
    }
    write_file(dir.path() / "movie.str", str_dump(sectors, StrLayout::Raw2352));
    // Going through env finds ffmpeg on the PATH. The named transform and the bitexact flag keep
    // its output repeatable, and yuvj420p keeps luma at full range, so it can be compared with Y +
    // 128 directly.
    const ProgramResult r = run_program(
        "/usr/bin/env", {"ffmpeg", "-nostdin", "-v", "error", "-flags", "+bitexact", "-idct", "simple", "-f", "psxstr",
                         "-i", (dir.path() / "movie.str").string(), "-frames:v", "1", "-f", "rawvideo", "-pix_fmt",
                         "yuvj420p", (dir.path() / "frame.yuv").string()});
    ASSERT_TRUE(r.exited && r.exit_status == 0) << r.err;
    const Bytes theirs = read_file(dir.path() / "frame.yuv");
    // The luma plane comes first in planar output. The chroma planes after it are ignored, hence a
    // lower bound on the size.
    ASSERT_GE(theirs.size(), size_t{kWidth} * kHeight);

    load_default_tables();
    const Bytes ours = decode(mdec_codes(kScale, blocks), decode_command(MDEC_DEPTH_24BIT, false, 0), 2 * 768);
    for (int m = 0; m < 2; ++m) {
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) {
                // The decoder writes one macroblock after another at 768 bytes each, while
                // ffmpeg's plane runs across both. For m = 1, y = 2, x = 3, ours is at 768 + 35 *
                // 3 = 873 and theirs at 64 + 16 + 3 = 83.
                const int mine = ours[m * 768 + (y * 16 + x) * 3];  // R = G = B = Y + 128 without chroma
                const int other = theirs[y * kWidth + m * 16 + x];
                EXPECT_NEAR(other, mine, 2) << "macroblock " << m << " at " << x << "," << y;
            }
        }
    }
}

TEST(MdecOutput, EachDepthSignedAndUnsigned) {
    // A luma block with AC terms, and no chroma: every depth is a function of its signed samples.
    const MdecBlockTerms luma{-150, {{0, 40}, {0, -33}, {3, 25}, {1, -60}}};
    load_default_tables();
    const std::vector<uint16_t> mono = mdec_codes(2, {luma});
    // These samples are the reference from which the expected bytes of each depth are derived.
    // MdecBlocks holds the same kind of output to the model.
    const std::vector<int> s = mono_samples(mono);
    // All four luma blocks are the same, so a macroblock repeats the 8x8 block in both directions.
    std::vector<uint16_t> colour = mdec_codes(2, {{}, {}, luma, luma, luma, luma});

    struct Case {
        const char *name;
        MdecDepth depth;
        bool signed_out;
        std::vector<uint16_t> codes;
        size_t bytes;
        std::function<uint8_t(size_t)> expected;  // byte i
    };
    // Maps a pixel of the 16-wide macroblock to its sample in the repeated block. Pixel 200 is row
    // 12, column 8, which folds to row 4, column 0, so s[32].
    auto sample_at = [&](size_t pixel) { return s[(pixel / 16 % 8) * 8 + pixel % 8]; };
    // Rounds to the nearest eighth and limits the result to five signed bits. 127 rounds to 16 and
    // is cut to 15, while -128 gives -16, stored as 0x10.
    auto five = [](int v) { return std::clamp((v * 256 + 1024) >> 11, -16, 15) & 0x1F; };
    const Case cases[] = {
        {"8-bit signed", MDEC_DEPTH_8BIT, true, mono, 64, [&](size_t i) { return static_cast<uint8_t>(s[i]); }},
        {"8-bit unsigned", MDEC_DEPTH_8BIT, false, mono, 64,
         [&](size_t i) { return static_cast<uint8_t>(s[i] ^ 0x80); }},
        {"4-bit signed", MDEC_DEPTH_4BIT, true, mono, 32,
         [&](size_t i) {
             // Only the top needs a limit: 127 rounds to 8 and is cut to 7, while -128 gives -8,
             // which still fits four bits. The first pixel goes in the low half of the byte.
             auto n = [&](int v) { return std::min((v + 8) >> 4, 7) & 0xF; };
             return static_cast<uint8_t>(n(s[2 * i]) | n(s[2 * i + 1]) << 4);
         }},
        {"4-bit unsigned", MDEC_DEPTH_4BIT, false, mono, 32,
         [&](size_t i) {
             auto n = [&](int v) { return std::min((v + 8) >> 4, 7) & 0xF; };
             // Flipping the top bit of both halves turns signed into unsigned, so -8 becomes 0 and
             // 7 becomes 15.
             return static_cast<uint8_t>((n(s[2 * i]) | n(s[2 * i + 1]) << 4) ^ 0x88);
         }},
        {"24-bit signed", MDEC_DEPTH_24BIT, true, colour, 768,
         [&](size_t i) { return static_cast<uint8_t>(sample_at(i / 3)); }},
        {"24-bit unsigned", MDEC_DEPTH_24BIT, false, colour, 768,
         [&](size_t i) { return static_cast<uint8_t>(sample_at(i / 3) ^ 0x80); }},
        {"15-bit signed", MDEC_DEPTH_15BIT, true, colour, 512,
         [&](size_t i) {
             const int c = five(sample_at(i / 2));
             // Without chroma the three components are equal, so the same five bits are repeated.
             const uint16_t w = static_cast<uint16_t>(c | c << 5 | c << 10);
             return static_cast<uint8_t>(i % 2 ? w >> 8 : w);
         }},
        {"15-bit unsigned", MDEC_DEPTH_15BIT, false, colour, 512,
         [&](size_t i) {
             const int c = five(sample_at(i / 2));
             // 0x4210 holds bits 4, 9 and 14, the top bit of each component. Flipping them moves
             // -16..15 to 0..31 and leaves bit 15 clear.
             const uint16_t w = static_cast<uint16_t>((c | c << 5 | c << 10) ^ 0x4210);
             return static_cast<uint8_t>(i % 2 ? w >> 8 : w);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes out = decode(c.codes, decode_command(c.depth, c.signed_out, 0), c.bytes);
        for (size_t i = 0; i < c.bytes; ++i) {
            ASSERT_EQ(c.expected(i), out[i]) << "byte " << i;
        }
    }
    // Bit 25 marks every 15-bit pixel.
    const Bytes marked = decode(colour, decode_command(MDEC_DEPTH_15BIT, false, 0) | MdecCommandWord::kSetBit15, 512);
    // Pixels are stored low byte first, so bit 15 is the top bit of each odd byte.
    for (size_t i = 1; i < 512; i += 2) {
        ASSERT_TRUE(marked[i] & 0x80) << "pixel " << i / 2;
    }
}

TEST(MdecOutput, ChromaTurnsIntoRgbLikeFullRangeYcbcr) {
    load_default_tables();
    // Flat blocks of Y = 30, Cb = -40, Cr = 50: at scale 0 a sample is a quarter of the DC term.
    const Bytes out = decode(mdec_codes(0, {{200}, {-160}, {120}, {120}, {120}, {120}}),
                             decode_command(MDEC_DEPTH_24BIT, true, 0), 768);
    const double y = 30, cb = -40, cr = 50;
    // This comes to about 100.1, 8.1 and -40.9. All three fit a signed byte, so no limiting
    // affects the comparison.
    const double rgb[3] = {y + 1.402 * cr, y - 0.344136 * cb - 0.714136 * cr, y + 1.772 * cb};
    for (size_t p = 0; p < 256; ++p) {
        for (int c = 0; c < 3; ++c) {
            ASSERT_NEAR(rgb[c], static_cast<int8_t>(out[p * 3 + c]), 2.0) << "pixel " << p << " component " << c;
        }
    }
}

TEST(MdecOutput, AMacroblockSplitAcrossReadsIsTheSame) {
    load_default_tables();
    std::mt19937 rng(7);
    std::vector<MdecBlockTerms> blocks;
    // Twelve blocks make two colour macroblocks of six.
    for (int i = 0; i < 12; ++i) {
        blocks.push_back(random_block(rng, 30));
    }
    const std::vector<uint16_t> codes = mdec_codes(2, blocks);
    const Bytes whole = decode(codes, decode_command(MDEC_DEPTH_24BIT, false, 0), 2 * 768);
    const std::vector<uint32_t> input = as_words(codes);
    const uint32_t words = static_cast<uint32_t>(input.size());
    ASSERT_EQ(0, Psrt_MdecCommand(decode_command(MDEC_DEPTH_24BIT, false, words), input.data(), words));
    std::vector<uint32_t> out(2 * 192);
    // 100 words end inside the first macroblock's 192, and even inside a pixel: 400 bytes are 133
    // whole pixels and one byte. The second read must finish that pixel, then the remaining 92
    // words, then the next macroblock, 284 words in all.
    ASSERT_EQ(0, Psrt_MdecRead(out.data(), 100));
    ASSERT_EQ(0, Psrt_MdecRead(out.data() + 100, 284));
    EXPECT_EQ(0, std::memcmp(whole.data(), out.data(), whole.size()));
}

TEST(MdecErrors, AWrongWordCountOrCodesEndingInABlockZeroFillAndReport) {
    load_default_tables();
    const std::vector<uint32_t> input = as_words(mdec_codes(1, {{20, {{0, 5}}}}));
    const uint32_t words = static_cast<uint32_t>(input.size());
    // The command claims one word more than the call supplies, so it is refused.
    EXPECT_EQ(-1, Psrt_MdecCommand(decode_command(MDEC_DEPTH_8BIT, false, words + 1), input.data(), words));
    EXPECT_EQ(1, Psrt_MdecDecodeError());
    std::vector<uint32_t> out(16, 0xAAAAAAAAu);
    // The read after the refused command also fails, yet it overwrites the 0xAA filler with zeros,
    // so the caller doesn't keep stale data.
    EXPECT_EQ(-1, Psrt_MdecRead(out.data(), 16));
    EXPECT_EQ(std::vector<uint32_t>(16, 0), out);

    // A table command's count is fixed.
    uint32_t quant[32] = {};
    // The same 32 words are accepted under 0x40000001 in load_default_tables, so the count
    // required depends on the command word.
    EXPECT_EQ(-1, Psrt_MdecCommand(0x40000000, quant, 32));

    // One block of a colour macroblock, then nothing: the output is zero-filled past the codes.
    load_default_tables();
    // Loading the tables again has cleared the error left by the refused command, so the 1 at the
    // end belongs to the short macroblock.
    EXPECT_EQ(0, Psrt_MdecDecodeError());
    const std::vector<uint32_t> one = as_words(mdec_codes(1, {{20}}));
    const uint32_t n = static_cast<uint32_t>(one.size());
    // The word count agrees, so the command succeeds. The missing blocks show up at the read.
    ASSERT_EQ(0, Psrt_MdecCommand(decode_command(MDEC_DEPTH_24BIT, false, n), one.data(), n));
    std::vector<uint32_t> pixels(192, 0xAAAAAAAAu);
    EXPECT_EQ(-1, Psrt_MdecRead(pixels.data(), 192));
    // Even the block that was present leaves no pixels, since its macroblock is incomplete.
    EXPECT_EQ(std::vector<uint32_t>(192, 0), pixels);
    EXPECT_EQ(1, Psrt_MdecDecodeError());
}

}  // namespace
}  // namespace kesh::test
