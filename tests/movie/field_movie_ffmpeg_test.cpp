// An in-scene movie with Debian's ffmpeg on the platform's GPU video memory: each frame read back from the
// rectangle it went into equals ffmpeg's own decoding of the movie, and nothing is left once it has ended.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "psrt/gpu.h"
#include "psrt/platform.h"
#include "psrt/vsync.h"
#include "src/cd/cdrom.h"
#include "src/movie/disc_movie.h"
#include "src/movie/field_movie.h"
#include "src/movie/movie_decoder.h"
#include "tests/support/bytes.h"
#include "tests/support/instant_time.h"
#include "tests/support/movie_fixtures.h"
#include "tests/support/movie_leaks.h"
#include "tests/support/temp_dir.h"

namespace kesh::test {
namespace {

constexpr int32_t kMovie = 5800;
constexpr uint16_t kWidth = 64;
constexpr uint16_t kHeight = 32;
constexpr uint32_t kFrames = 3;
constexpr size_t kPixels = size_t{kWidth} * kHeight;

std::unique_ptr<TempDir> s_folder;

class FieldMovieFfmpeg : public MovieLeakTest {
protected:
    static void SetUpTestSuite() {
        s_folder = std::make_unique<TempDir>();
        use_instant_time();
        ASSERT_TRUE(InitPlatform());
        ASSERT_EQ(0, kesh_native_cd_set_disc_root((*s_folder / "disc").c_str()));
    }
    static void TearDownTestSuite() {
        ResetPlatform();
        s_folder.reset();
    }
};

std::vector<std::vector<uint16_t>> decode(const std::filesystem::path &dump) {
    std::vector<std::vector<uint16_t>> out;
    KeshPreparedMovie prepared{};
    if (kesh_movie_prepare_file(dump.c_str(), &prepared) != 0) {
        return out;
    }
    pid_t child = -1;
    FILE *video = kesh_movie_decoder_open_sized(prepared.video_path, kFrames, kWidth, kHeight, &child);
    std::vector<uint8_t> rgb(kPixels * 3);
    while (video != nullptr && kesh_movie_decoder_read_frame(video, rgb.data(), rgb.size()).bytes == rgb.size()) {
        std::vector<uint16_t> &pixels = out.emplace_back(kPixels);
        for (size_t i = 0; i < kPixels; ++i) {
            pixels[i] = static_cast<uint16_t>(rgb[3 * i] >> 3 | (rgb[3 * i + 1] >> 3) << 5 | (rgb[3 * i + 2] >> 3) << 10);
        }
    }
    if (video != nullptr) {
        kesh_movie_decoder_close(video, child, 1);
    }
    kesh_movie_cleanup_source(&prepared);
    return out;
}

// ffmpeg's RGB24 frames of the dump at the movie's size, as 15-bit pixels with the top bit clear. (The
// conversion reports itself, and ffmpeg's demuxer may say it met the end of the file.)
std::vector<std::vector<uint16_t>> reference_frames(const std::filesystem::path &dump) {
    testing::internal::CaptureStderr();
    std::vector<std::vector<uint16_t>> out = decode(dump);
    testing::internal::GetCapturedStderr();
    return out;
}

TEST_F(FieldMovieFfmpeg, EachFrameInVideoMemoryIsFfmpegsOwn) {
    const Bytes dump = field_movie_dump(kWidth, kHeight, kFrames);
    write_movie_resource(*s_folder / "disc", kMovie, dump);
    write_file(*s_folder / "dump.str", dump);
    const auto expected = reference_frames(*s_folder / "dump.str");
    ASSERT_EQ(expected.size(), kFrames);
    ASSERT_NE(expected[0], expected[1]) << "the frames differ";

    MovieState &m = field_movie_state();
    m = {};
    m.rects[0] = {320, 256, kWidth, kHeight};
    testing::internal::CaptureStderr();
    movie_init(kMovie, 1, kFrames, 0);
    std::vector<std::vector<uint16_t>> shown;
    std::vector<int16_t> shown_x;
    for (int blank = 0; blank < 64 && m.end_state < 2; ++blank) {
        VSync(0);
        movie_update();
        movie_service_video_ops();
        if (m.frame_ready == 0) {
            continue;
        }
        // The field shows the rectangle just loaded: the one before the next.
        m.frame_ready = 0;
        RECT loaded = m.rects[m.chunk_idx ^ 1];
        std::vector<uint16_t> &words = shown.emplace_back(kPixels);
        StoreImage(&loaded, words.data());
        DrawSync(0);
        shown_x.push_back(loaded.x);
    }
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(m.end_state, 2) << said;
    EXPECT_EQ(m.end_of_stream, 1);
    EXPECT_EQ(m.current_frame, kFrames);
    EXPECT_EQ(shown_x, (std::vector<int16_t>{320, 320 + kWidth, 320}));
    ASSERT_EQ(shown.size(), kFrames) << said;
    for (uint32_t f = 0; f < kFrames; ++f) {
        EXPECT_TRUE(shown[f] == expected[f]) << "frame " << f + 1;
    }
}

}  // namespace
}  // namespace kesh::test
