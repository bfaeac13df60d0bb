// XA sound sectors: the decoder against ffmpeg's adpcm_xa (through its STR reader on the raw sectors), the
// resampling to 44,100 Hz against a Python model, and XA play through the drive with its file and channel
// filter.

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "external/psrt/src/cd/xa_audio.h"
#include "psrt/audio.h"
#include "psrt/cd.h"
#include "tests/support/bytes.h"
#include "tests/support/cd_sectors.h"
#include "tests/support/cue_sheet_writer.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace kesh::test {
namespace {

// Random sound groups whose unit parameters stay within what every decoder agrees on: shifts 0-12 and
// filters 0-3.
Bytes random_groups(std::mt19937 &rng) {
    Bytes groups(kXaSoundGroupsBytes);
    std::uniform_int_distribution<int> shift(0, 12), filter(0, 3), byte(0, 255);
    for (size_t g = 0; g < 18; ++g) {
        for (size_t i = 0; i < 128; ++i) {
            // The first 16 bytes of each 128-byte group are unit parameters, filter in the high
            // nibble and shift in the low one: filter 2 with shift 5 gives 0x25. The other 112
            // bytes are sample data, where any value is valid.
            groups[g * 128 + i] =
                static_cast<uint8_t>(i < 16 ? filter(rng) << 4 | shift(rng) : byte(rng));
        }
    }
    return groups;
}

// Both members cover the same sectors in the same order, so a decoder given image can be compared
// with decoded sample by sample.
struct XaDisc {
    Bytes image;                   // raw sectors
    std::vector<int16_t> decoded;  // our 37,800 Hz frames of every sound sector, interleaved
};

// Builds the sectors and the expected sound side by side. The seed fixes the content, so a failure
// repeats.
XaDisc make_disc(int sectors, uint8_t coding, uint32_t seed) {
    std::mt19937 rng(seed);
    XaDisc disc;
    // ADPCM predicts each sample from the ones before it, so a single history has to run through
    // all the sectors. A fresh one for each sector would change the sound at every sector start.
    psrt::cd::XaHistory history;
    std::vector<int16_t> frames(psrt::cd::kXaMaxSectorFrames * 2);
    for (int lba = 0; lba < sectors; ++lba) {
        const Bytes groups = random_groups(rng);
        const Bytes raw = raw_xa_sound_sector(static_cast<uint32_t>(lba), 1, 0, coding, groups.data());
        disc.image.insert(disc.image.end(), raw.begin(), raw.end());
        // The return value counts frames, not samples. The scratch buffer fits the largest sector,
        // so only the first n * 2 values belong to this one.
        const size_t n = psrt::cd::decode_xa_sector(raw.data(), history, frames.data());
        disc.decoded.insert(disc.decoded.end(), frames.begin(), frames.begin() + static_cast<std::ptrdiff_t>(n * 2));
    }
    return disc;
}

// Decodes the raw sectors to 16-bit little-endian samples. The -y option matters because both
// cases write the same output file and -nostdin leaves ffmpeg unable to ask about overwriting it.
std::vector<int16_t> ffmpeg_xa(const std::filesystem::path &image, const std::filesystem::path &out) {
    const ProgramResult r = run_program("/usr/bin/env", {"ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "psxstr", "-i",
                                                         image.string(), "-f", "s16le", "-acodec", "pcm_s16le",
                                                         out.string()});
    // The STR reader reports the end of the sectors as an input error; the samples are written all the same.
    EXPECT_TRUE(r.exited) << r.err;
    const Bytes raw = read_file(out);
    std::vector<int16_t> samples(raw.size() / 2);
    std::memcpy(samples.data(), raw.data(), samples.size() * 2);
    return samples;
}

TEST(XaDecoding, MonoAndStereoSectorsDecodeLikeFfmpeg) {
    TempDir dir;
    struct Case {
        const char *name;
        uint8_t coding;
        size_t frames_a_sector;
    };
    // A sector holds 18 groups of 8 units of 28 samples, 4032 in all. Stereo splits them over two
    // channels, which leaves 2016 frames.
    const Case cases[] = {{"stereo", kCodingStereo, 2016}, {"mono", 0, 4032}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const XaDisc disc = make_disc(6, c.coding, 5);
        // Mono and stereo both count two values a frame here: 6 * 2016 * 2 = 24192 for stereo and
        // 48384 for mono.
        ASSERT_EQ(6 * c.frames_a_sector * 2, disc.decoded.size());
        write_file(dir.path() / "xa.bin", disc.image);
        const std::vector<int16_t> theirs = ffmpeg_xa(dir.path() / "xa.bin", dir.path() / "xa.raw");
        std::vector<int16_t> ours = disc.decoded;
        if (c.coding == 0) {
            // Mono comes out on both channels; ffmpeg gives the one.
            std::vector<int16_t> left;
            for (size_t i = 0; i < ours.size(); i += 2) {
                EXPECT_EQ(ours[i], ours[i + 1]);
                left.push_back(ours[i]);
            }
            ours = left;
        }
        EXPECT_EQ(theirs, ours);
    }
}

// Hands the frames to the Python model through in.raw in the folder, so a second call with that
// folder replaces the file. The model's numbers are narrowed to 16 bits and must already fit.
std::vector<int16_t> model_resample(const std::filesystem::path &folder, const std::vector<int16_t> &frames) {
    write_file(folder / "in.raw", frames.data(), frames.size() * 2);
    const std::vector<int32_t> numbers =
        model_numbers(KESH_PYTHON3, "tests/psrt_cd/cd_model.py", "resample " + (folder / "in.raw").string());
    return std::vector<int16_t>(numbers.begin(), numbers.end());
}

TEST(XaResampling, MatchesTheModelExactlyWhateverTheChunks) {
    TempDir dir;
    const XaDisc disc = make_disc(3, kCodingStereo, 9);
    const std::vector<int16_t> expected = model_resample(dir.path(), disc.decoded);
    // 44,100 / 37,800 is 7/6, so 3 * 2016 = 6048 frames come out as about 7056. The check keeps an
    // empty or short model result from passing as a match.
    ASSERT_GT(expected.size(), 2u * 7000);

    // The one resampler lives through all three pushes, so the joins between sectors are tested
    // too.
    psrt::cd::XaResampler resampler;
    std::vector<int16_t> ours;
    const size_t sector_frames = disc.decoded.size() / 2 / 3;
    for (int s = 0; s < 3; ++s) {
        // A push yields about 2352 output frames. The first four requests take 1341 of them and
        // the 5000 drains the rest, so the next push starts with nothing waiting.
        resampler.push(disc.decoded.data() + s * sector_frames * 2, sector_frames);
        // Odd request sizes, so that output crosses the pushes at every phase.
        for (size_t want : {1u, 333u, 1000u, 7u, 5000u}) {
            std::vector<int16_t> out(want * 2);
            // A pull may give fewer frames than asked for, and the resize cuts off the part it did
            // not fill.
            out.resize(resampler.pull(out.data(), want) * 2);
            ours.insert(ours.end(), out.begin(), out.end());
        }
    }
    EXPECT_EQ(0u, resampler.ready());
    EXPECT_EQ(expected, ours);
}

// Tests of the drive that pull its sound themselves instead of listening to an audio device.
class XaPlay : public testing::Test {
protected:
    void SetUp() override {
        Psrt_AudioSetVirtualClock(1);
        CdReset(0);
        // 0x80 is a gain of one and the cross terms are 0, so pulled samples can be compared
        // exactly with the resampled ones.
        CdlATV unity{0x80, 0, 0x80, 0};
        CdMix(&unity);
    }
    void TearDown() override {
        // The drive's mode and disc outlive a test, so both are put back. This runs before dir_ is
        // destroyed, while the image still exists.
        uint8_t mode = 0;
        CdControl(CdlSetmode, &mode, nullptr);
        Psrt_CdSetDiskPath(nullptr);
    }
    TempDir dir_;
};

TEST_F(XaPlay, TheFilterPicksOneChannelAndSixtyFourMissesFallSilent) {
    // Sectors alternate between channels 0 and 1 of file 1; a data sector sits between them.
    std::mt19937 rng(3);
    Bytes image;
    std::vector<int16_t> channel1;
    psrt::cd::XaHistory history;
    std::vector<int16_t> frames(psrt::cd::kXaMaxSectorFrames * 2);
    uint32_t lba = 0;
    // Each round adds three sectors: channel 0, channel 1, then data. Channel 1 thus sits at
    // sectors 1, 4, 7 and so on up to 16.
    for (int i = 0; i < 6; ++i) {
        for (uint8_t channel : {0, 1}) {
            const Bytes groups = random_groups(rng);
            const Bytes raw = raw_xa_sound_sector(lba++, 1, channel, kCodingStereo, groups.data());
            image.insert(image.end(), raw.begin(), raw.end());
            // Only channel 1 passes through the history. Decoding channel 0 with it as well would
            // change the prediction and the expected sound.
            if (channel == 1) {
                const size_t n = psrt::cd::decode_xa_sector(raw.data(), history, frames.data());
                channel1.insert(channel1.end(), frames.begin(), frames.begin() + static_cast<std::ptrdiff_t>(n * 2));
            }
        }
        const Bytes user(2048, 0x11);
        const Bytes data = raw_sector(RawSector::Mode2Form1, lba++, user.data());
        image.insert(image.end(), data.begin(), data.end());
    }
    write_file(dir_.path() / "xa.bin", image);
    write_file(dir_.path() / "xa.cue", single_track_cue("xa.bin"));
    const std::vector<int16_t> expected = model_resample(dir_.path(), channel1);

    ASSERT_EQ(0, Psrt_CdSetDiskPath((dir_.path() / "xa.cue").c_str()));
    CdlFILTER filter{1, 1, 0};
    ASSERT_EQ(1, CdControl(CdlSetfilter, reinterpret_cast<uint8_t *>(&filter), nullptr));
    // CdlModeRT turns on XA play and CdlModeSF applies the filter set above.
    uint8_t mode = CdlModeRT | CdlModeSF;
    ASSERT_EQ(1, CdControl(CdlSetmode, &mode, nullptr));
    CdlLOC at;
    ASSERT_EQ(1, CdControl(CdlReadS, reinterpret_cast<uint8_t *>(CdIntToPos(0, &at)), nullptr));
    std::vector<int16_t> played;
    // A short pull marks the end of the sound. Six sectors make about 14,112 frames, so fourteen
    // pulls are full and the next one ends the loop.
    for (;;) {
        std::vector<int16_t> out(2 * 1000);
        const size_t got = Psrt_CdPullSamples(out.data(), 1000);
        played.insert(played.end(), out.begin(), out.begin() + static_cast<std::ptrdiff_t>(got * 2));
        if (got < 1000) {
            break;
        }
    }
    EXPECT_EQ(expected, played);

    // A filter nothing matches: silence after 64 sectors, however long it plays.
    Bytes many;
    // The filter and mode from the first half still hold, and these sectors are all on channel 0.
    // There are 70 of them so that the 64 misses are reached before the disc ends.
    for (uint32_t i = 0; i < 70; ++i) {
        const Bytes groups = random_groups(rng);
        const Bytes raw = raw_xa_sound_sector(i, 1, 0, kCodingStereo, groups.data());
        many.insert(many.end(), raw.begin(), raw.end());
    }
    write_file(dir_.path() / "xa.bin", many);
    ASSERT_EQ(0, Psrt_CdSetDiskPath((dir_.path() / "xa.cue").c_str()));
    ASSERT_EQ(1, CdControl(CdlReadS, reinterpret_cast<uint8_t *>(CdIntToPos(0, &at)), nullptr));
    // Filled with ones, so a buffer that the pull left untouched would not pass for silence.
    std::vector<int16_t> out(2 * 5000, 1);
    // Silence is delivered as a full count, unlike the short pull at the end of the disc above.
    EXPECT_EQ(5000u, Psrt_CdPullSamples(out.data(), 5000));
    EXPECT_EQ(std::vector<int16_t>(2 * 5000, 0), out);
}

}  // namespace
}  // namespace kesh::test
