// ADPCM decoding checked against an independent model and against ffmpeg's decoder of the same format.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "external/psrt/src/spu/adpcm.h"
#include "tests/support/adpcm_peers.h"
#include "tests/support/bytes.h"
#include "tests/support/run_program.h"
#include "tests/support/spu_adpcm.h"
#include "tests/support/temp_dir.h"

namespace kesh::test {
namespace {

// Turns each 16-byte block into 28 samples. h1 and h2 carry the decoder's history from block to
// block, so they start at 0 once per stream and must not be reset in the loop. A tail shorter than
// 16 bytes is ignored.
std::vector<int16_t> decode_stream(const Bytes &stream) {
    std::vector<int16_t> out;
    int16_t h1 = 0, h2 = 0;
    for (size_t off = 0; off + 16 <= stream.size(); off += 16) {
        int16_t block[28];
        psrt::spu::adpcm_decode_block(stream.data() + off, h1, h2, block);
        out.insert(out.end(), block, block + 28);
    }
    return out;
}

AdpcmModel model() { return AdpcmModel(source_dir() / "tests/psrt_spu/adpcm_model.py"); }

// Random blocks with the given filters and shifts.
Bytes random_blocks(size_t count, uint64_t seed, uint8_t filter_lo, uint8_t filter_hi, uint8_t shift_lo,
                    uint8_t shift_hi) {
    // Sixteen random bytes per block: byte 0 picks the filter, byte 1 the shift and bytes 2 to 15
    // the 28 nibbles. Byte 15 also supplies the flags.
    const Bytes noise = random_bytes(count * 16, seed);
    ByteWriter w;
    for (size_t b = 0; b < count; ++b) {
        std::array<int8_t, 28> nibbles;
        for (size_t n = 0; n < 28; ++n) {
            // The low half of a byte comes first. Subtracting 8 turns 0..15 into -8..7, the range
            // of a signed 4-bit value.
            nibbles[n] = static_cast<int8_t>((noise[b * 16 + 2 + n / 2] >> ((n & 1) * 4) & 0xF) - 8);
        }
        // Both bounds are included: 0 and 7 give a remainder by 8, so filters 0 to 7.
        const uint8_t filter = static_cast<uint8_t>(filter_lo + noise[b * 16] % (filter_hi - filter_lo + 1));
        const uint8_t shift = static_cast<uint8_t>(shift_lo + noise[b * 16 + 1] % (shift_hi - shift_lo + 1));
        // Flags 7 make ffmpeg output silence, so the flags stay within the loop bits it ignores.
        w.bytes(adpcm_block(shift, filter, noise[b * 16 + 15] & 3, nibbles));
    }
    return w.take();
}

TEST(SpuAdpcm, EveryFilterAndShiftDecodesLikeTheModel) {
    TempDir dir;
    // All eight filter codes and all sixteen shifts, including the three that keep only the sign.
    const Bytes stream = random_blocks(400, 11, 0, 7, 0, 15);
    write_file(dir / "blocks.bin", stream);
    const std::vector<int16_t> ours = decode_stream(stream);
    ASSERT_EQ(ours.size(), 400u * 28);
    EXPECT_EQ(model().decode(dir / "blocks.bin"), ours);
}

TEST(SpuAdpcm, FilterZeroEqualsFfmpeg) {
    TempDir dir;
    // Filter 0 predicts nothing, so no rounding of earlier samples can build up and the two
    // outputs must be identical. Shifts stop at 12, leaving out the three that keep only the sign.
    const Bytes stream = random_blocks(300, 12, 0, 0, 0, 12);
    const std::vector<int16_t> theirs = ffmpeg_adpcm_decode(dir.path(), stream);
    EXPECT_EQ(theirs, decode_stream(stream));
}

TEST(SpuAdpcm, PredictingFiltersAgreeWithFfmpegStepByStep) {
    TempDir dir;
    // Encoded from a tone, so that the prediction matters and nothing clips.
    std::vector<int16_t> pcm(28 * 200);
    for (size_t i = 0; i < pcm.size(); ++i) {
        // The two tones peak at 9000 + 4000 = 13000 together, well inside the 16-bit range.
        pcm[i] = static_cast<int16_t>(9000 * std::sin(static_cast<double>(i) * 0.05) + 4000 * std::sin(static_cast<double>(i) * 0.31));
    }
    for (uint8_t filter = 1; filter <= 4; ++filter) {
        const Bytes stream = adpcm_encode(pcm, filter);
        write_file(dir / "blocks.bin", stream);
        EXPECT_EQ(model().decode(dir / "blocks.bin"), decode_stream(stream)) << "filter " << int(filter);
        // Called for the ffmpeg.raw it leaves in the directory, which step_check reads next, so
        // the returned samples are not needed.
        ffmpeg_adpcm_decode(dir.path(), stream);
        const ProgramResult r = model().step_check(dir / "blocks.bin", dir / "ffmpeg.raw");
        // The script reports its verdict through the exit status, and its output is added to the
        // message on failure.
        EXPECT_TRUE(r.exited && r.exit_status == 0) << "filter " << int(filter) << ": " << r.out << r.err;
    }
}

TEST(SpuAdpcm, RecordedStreamsDecodeLikeTheModelAndFfmpeg) {
    const std::filesystem::path samples = oracle_dir() / "samples";
    if (!std::filesystem::exists(samples / "voice_1_left.vag")) {
        GTEST_SKIP() << "no reference samples at " << samples;
    }
    for (const char *name : {"voice_1_left.vag", "voice_2_left.vag"}) {
        TempDir dir;
        const Bytes stream = read_file(samples / name);
        // More than 1000 blocks means over 28000 samples, so an empty or cut-off file cannot pass
        // by matching on almost nothing.
        ASSERT_GT(stream.size(), 1000u * 16) << name;
        EXPECT_EQ(model().decode(samples / name), decode_stream(stream)) << name;
        ffmpeg_adpcm_decode(dir.path(), stream);
        const ProgramResult r = model().step_check(samples / name, dir / "ffmpeg.raw");
        EXPECT_TRUE(r.exited && r.exit_status == 0) << name << ": " << r.out << r.err;
    }
}

}  // namespace
}  // namespace kesh::test
