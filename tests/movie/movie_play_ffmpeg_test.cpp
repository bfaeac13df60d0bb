// The movie player with Debian's ffmpeg on the platform's GPU video memory and SDL's disk audio driver: a
// disc movie's pictures read back from video memory page by page, its sound as the device played it, and an
// HD movie's frames against ffmpeg's own decoding of the same file.

#include <gtest/gtest.h>

#include <SDL3/SDL.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "psrt/gpu.h"
#include "psrt/platform.h"
#include "src/audio/tesk_host.h"
#include "src/cd/cdrom.h"
#include "src/movie/disc_movie.h"
#include "src/movie/movie.h"
#include "src/movie/movie_audio.h"
#include "src/movie/movie_decoder.h"
#include "src/remaster/remaster.h"
#include "tests/support/bytes.h"
#include "tests/support/disk_audio.h"
#include "tests/support/movie_fixtures.h"
#include "tests/support/movie_leaks.h"
#include "tests/support/movie_player_fakes.h"
#include "tests/support/temp_dir.h"

namespace kesh::test {
namespace {

// Plays movies through kesh_native_movie_play and compares the result with a separate decoding of
// the same data. For a disc movie the reference comes from a prepared dump; a callback given to
// script_pads copies pages back from video memory, and the audio driver's file supplies the sound.
// For an HD movie, hashes of directly decoded frames are compared with those the layer recorded.
// The suite shares one folder for the disc, the dumps and the device's file, and the audio hints
// must be set before the platform starts.
constexpr size_t kDiscPixels = 320 * 240;
// HD frames have four bytes a pixel, 8294400 bytes in all, where the disc movies' decoder gives
// three.
constexpr size_t kHdFrameBytes = 1920 * 1080 * 4;

std::unique_ptr<TempDir> s_folder;

// The platform and the disc folder are set up once for the suite. The frame limit and the remaster
// folder outlive a test, so they are reset on both sides of each one.
class MovieFfmpeg : public MovieLeakTest {
protected:
    static void SetUpTestSuite() {
        s_folder = std::make_unique<TempDir>();
        // The harness picks the dummy audio driver; these tests need the one that writes what it plays.
        SDL_SetHintWithPriority(SDL_HINT_AUDIO_DRIVER, "disk", SDL_HINT_OVERRIDE);
        SDL_SetHintWithPriority(SDL_HINT_AUDIO_DISK_OUTPUT_FILE, (*s_folder / "device.raw").c_str(), SDL_HINT_OVERRIDE);
        // Scales the disk driver's simulated playing time to a fifth, so the sound takes less time
        // than it lasts.
        SDL_SetHintWithPriority(SDL_HINT_AUDIO_DISK_TIMESCALE, "0.2", SDL_HINT_OVERRIDE);
        ASSERT_TRUE(InitPlatform());
        ASSERT_EQ(0, kesh_native_cd_set_disc_root((*s_folder / "disc").c_str()));
    }
    static void TearDownTestSuite() {
        // Audio closes first, as its driver writes into the folder that is removed last.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        ResetPlatform();
        s_folder.reset();
    }
    void SetUp() override {
        MovieLeakTest::SetUp();
        kesh_native_movie_set_frame_limit(0);
        kesh_remaster_set_found(nullptr);
        reset_hd_layer();
        offer_hd_layer(true);
    }
    void TearDown() override {
        kesh_native_movie_set_frame_limit(0);
        kesh_remaster_set_found(nullptr);
        MovieLeakTest::TearDown();
    }
};

// The decoder's RGB24 frames of a prepared disc movie, as the console's 15-bit pixels.
std::vector<std::vector<uint16_t>> reference_pictures(const KeshPreparedMovie &prepared, uint32_t frames) {
    std::vector<std::vector<uint16_t>> out;
    pid_t child = -1;
    FILE *video = kesh_movie_decoder_open(prepared.video_path, frames, &child);
    if (video == nullptr) {
        // An empty or short list is the way a failure is reported here; the caller compares the
        // number of pictures with what it asked for.
        return out;
    }
    std::vector<uint8_t> rgb(kDiscPixels * 3);
    for (uint32_t f = 0; f < frames; ++f) {
        if (kesh_movie_decoder_read_frame(video, rgb.data(), rgb.size()).bytes != rgb.size()) {
            break;
        }
        // The reference holds until the next emplace_back, which comes in the next round at the
        // earliest.
        std::vector<uint16_t> &pixels = out.emplace_back(kDiscPixels);
        for (size_t i = 0; i < kDiscPixels; ++i) {
            // Each channel keeps its top five bits, blue highest and red lowest, and the top bit
            // of the word is set: pure red 0xFF, 0, 0 becomes 0x801F.
            pixels[i] = static_cast<uint16_t>(0x8000 | (rgb[3 * i + 2] >> 3) << 10 | (rgb[3 * i + 1] >> 3) << 5 |
                                              rgb[3 * i] >> 3);
        }
    }
    kesh_movie_decoder_close(video, child, 1);
    return out;
}

TEST_F(MovieFfmpeg, ADiscMovieShowsEachFrameInItsPageWithItsSound) {
    constexpr uint32_t kFrames = 6;
    const Bytes dump = disc_movie_dump({kFrames, kFrames});
    write_disc_movie(*s_folder / "disc", 2, dump);
    // The same bytes as movie 2 on the disc, as a plain file for the reference, so both decodings
    // start from identical data.
    write_file(*s_folder / "dump.str", dump);
    KeshPreparedMovie prepared{};
    testing::internal::CaptureStderr();
    ASSERT_EQ(0, kesh_movie_prepare_file((*s_folder / "dump.str").c_str(), &prepared));
    // The pictures and the sound have to be taken before the cleanup, which ends the use of the
    // prepared source.
    const auto expected = reference_pictures(prepared, kFrames);
    std::vector<int16_t> pcm(2 * KESH_MOVIE_AUDIO_FRAME_SAMPLES * kFrames);
    ASSERT_EQ(pcm.size(), std::fread(pcm.data(), sizeof(int16_t), pcm.size(), prepared.audio_pcm));
    kesh_movie_cleanup_source(&prepared);
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(kFrames, expected.size());

    // After each frame, the page it went into: frame 1 into the upper half of video memory, frame 2 below.
    std::vector<std::vector<uint16_t>> pages;
    script_pads({}, [&pages](uint32_t frame) {
        // Frames count from 1, so odd ones lie at y 0 and even ones at 240. The copy has to be
        // made at once, since frame 3 overwrites frame 1.
        const int16_t y = frame % 2 == 1 ? 0 : 240;
        RECT page{0, y, 320, 240};
        std::vector<uint16_t> &words = pages.emplace_back(kDiscPixels);
        StoreImage(&page, words.data());
        // Waits for the transfer to finish before the words are used; page and words are needed
        // until then.
        DrawSync(0);
    });
    kesh_native_movie_set_frame_limit(kFrames);
    testing::internal::CaptureStderr();
    const int status = kesh_native_movie_play(2);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(0, status) << said;
    EXPECT_EQ(kFrames, kesh_native_movie_presented_frames());
    ASSERT_EQ(kFrames, pages.size());
    for (uint32_t f = 0; f < kFrames; ++f) {
        // Compared as a truth value, so a mismatch names the frame without printing 76800 pixels.
        EXPECT_TRUE(pages[f] == expected[f]) << "frame " << f + 1;
    }

    // The sound restarts the device's file when the device opens: all of it, through the driver's gains.
    kesh_movie_audio_apply(reinterpret_cast<int16_t *>(pcm.data()), pcm.size() / 2, kesh_native_tesk_movie_audio_gains());
    const std::vector<int16_t> sound = disk_audio_sound(*s_folder / "device.raw");
    // The lengths must agree before the loop, which indexes both by the same count.
    ASSERT_EQ(pcm.size(), sound.size()) << "the device played " << sound.size() / 2 << " frames";
    for (size_t i = 0; i < pcm.size(); ++i) {
        ASSERT_EQ(pcm[i], sound[i]) << "sample " << i;
    }
}

TEST_F(MovieFfmpeg, AnHdMovieHandsTheLayerFfmpegsOwnFrames) {
    const std::filesystem::path root = *s_folder / "Remaster";
    const std::filesystem::path opening = root / "system/movie/opening";
    ASSERT_TRUE(write_hd_movie(opening, 10));
    // Hashes instead of frames: ten HD frames would take about 83 MB.
    std::vector<uint64_t> expected;
    {
        pid_t child = -1;
        FILE *video = kesh_movie_decoder_open_hd(opening.c_str(), 0, 1920, 1080, &child);
        ASSERT_NE(nullptr, video);
        std::vector<uint8_t> frame(kHdFrameBytes);
        // A short read ends the loop, so a partial frame is never hashed, and the close below
        // tells a normal end from a failure.
        while (kesh_movie_decoder_read_frame(video, frame.data(), frame.size()).bytes == frame.size()) {
            expected.push_back(fnv1a64(frame.data(), frame.size()));
        }
        EXPECT_EQ(1, kesh_movie_decoder_succeeded(kesh_movie_decoder_close(video, child, 0)));
    }
    // Without this, a decoder that gave nothing would make an empty reference for the comparison.
    ASSERT_EQ(10u, expected.size());
    kesh_remaster_set_found(root.c_str());
    kesh_native_remaster_set_switch(KESH_REMASTER_SWITCH_ALL, 1);
    kesh_native_remaster_set_hd_movies(1);
    script_pads({});
    testing::internal::CaptureStderr();
    const int status = kesh_native_movie_play(0);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(0, status) << said;
    // SDL's disk driver announces itself on the error stream too.
    EXPECT_TRUE(said.starts_with("[kesh-native] The Remaster's movie system/movie/opening.\n")) << said;
    EXPECT_EQ(10u, kesh_native_movie_presented_frames());
    EXPECT_EQ(expected, hd_layer_record().frames);
    // The layer must be told of the end exactly once, however many frames it was handed.
    EXPECT_EQ(1, hd_layer_record().ends);
}

TEST_F(MovieFfmpeg, ADiscMovieCutInsideAFrameEndsEarly) {
    const Bytes dump = disc_movie_dump({6, 6, 17});
    write_disc_movie(*s_folder / "disc", 3, dump);
    // Asks for all six frames, so an early end comes from the stream and not from the limit.
    kesh_native_movie_set_frame_limit(6);
    script_pads({});
    testing::internal::CaptureStderr();
    const int status = kesh_native_movie_play(3);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(-1, status);
    // The message is matched up to its count of frames, which is left open; the check below
    // requires just fewer than six.
    EXPECT_NE(std::string::npos, said.find("[kesh-native] Movie RGB24 stream ended early after ")) << said;
    EXPECT_LT(kesh_native_movie_presented_frames(), 6u);
}

}  // namespace
}  // namespace kesh::test
