// Disc movies converted ahead of their play call on a worker thread: the same dump takes what a conversion
// at the call gives, with its lines said only then; a conversion no call takes is removed unsaid. A played
// movie's leftovers are ended and removed on a worker too.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>

#include "src/movie/conversion_ahead.h"
#include "src/movie/disc_movie.h"
#include "src/movie/movie_decoder.h"
#include "tests/support/bytes.h"
#include "tests/support/movie_leaks.h"
#include "tests/support/str_movie.h"
#include "tests/support/temp_dir.h"

namespace kesh::test {
namespace {

using ConversionAhead = MovieLeakTest;

// A small movie of `frames` flat pictures, each with its sound frame when `sound`.
Bytes small_movie(uint32_t frames, bool sound) {
    StrMovie m;
    m.width = 32;
    m.height = 16;
    for (uint32_t f = 0; f < frames; ++f) {
        m.colours.push_back({static_cast<uint8_t>(40 * f), 20, 30});
        if (sound) {
            m.sound.emplace_back(random_bytes(160, 2 * f + 1), random_bytes(160, 2 * f + 2));
        }
    }
    return str_dump(str_movie_sectors(m), StrLayout::Raw2352);
}

Bytes stream_bytes(FILE *stream) {
    Bytes out;
    std::rewind(stream);
    for (int c; (c = std::fgetc(stream)) != EOF;) {
        out.push_back(static_cast<uint8_t>(c));
    }
    std::rewind(stream);
    return out;
}

// What a take gave, and what was said meanwhile.
struct Taken {
    bool taken;
    int result;
    KeshPreparedMovie movie;
    std::string said;
};

Taken take(const std::filesystem::path &dump) {
    Taken t{false, 7, {}, {}};
    testing::internal::CaptureStderr();
    t.taken = kesh_movie_take_converted(dump.c_str(), &t.movie, &t.result);
    t.said = testing::internal::GetCapturedStderr();
    return t;
}

TEST_F(ConversionAhead, TheSameDumpTakesWhatAConversionAtTheCallGives) {
    const TempDir dir;
    const std::filesystem::path dump = dir / "movie.str";
    write_file(dump, small_movie(6, true));
    KeshPreparedMovie direct{};
    testing::internal::CaptureStderr();
    ASSERT_EQ(0, kesh_movie_prepare_file(dump.c_str(), &direct));
    const std::string direct_said = testing::internal::GetCapturedStderr();

    kesh_movie_convert_ahead(dump.c_str());
    Taken t = take(dump);
    ASSERT_TRUE(t.taken);
    EXPECT_EQ(0, t.result);
    EXPECT_EQ(direct_said, t.said) << "the conversion's report, once, when taken";
    EXPECT_EQ(direct.video_sector_count, t.movie.video_sector_count);
    EXPECT_EQ(direct.audio_frame_count, t.movie.audio_frame_count);
    EXPECT_EQ(direct.width, t.movie.width);
    EXPECT_EQ(direct.height, t.movie.height);
    EXPECT_NE(std::string(direct.video_path), t.movie.video_path);
    EXPECT_EQ(read_file(direct.video_path), read_file(t.movie.video_path));
    ASSERT_NE(nullptr, t.movie.audio_pcm);
    EXPECT_EQ(stream_bytes(direct.audio_pcm), stream_bytes(t.movie.audio_pcm));
    kesh_movie_cleanup_source(&direct);
    kesh_movie_cleanup_source(&t.movie);

    EXPECT_FALSE(take(dump).taken) << "a conversion is taken once";
}

TEST_F(ConversionAhead, AConversionNoCallTakesIsRemovedUnsaid) {
    const TempDir dir;
    const std::filesystem::path first = dir / "first.str";
    const std::filesystem::path second = dir / "second.str";
    write_file(first, small_movie(6, true));
    write_file(second, small_movie(4, false));

    // Another dump's call converts its own; the one started ahead goes.
    kesh_movie_convert_ahead(first.c_str());
    Taken other = take(second);
    EXPECT_FALSE(other.taken);
    EXPECT_EQ(7, other.result);
    EXPECT_EQ("", other.said);
    EXPECT_TRUE(movie_temp_files().empty());

    // A discard, as at the game's shutdown.
    testing::internal::CaptureStderr();
    kesh_movie_convert_ahead(first.c_str());
    kesh_movie_discard_converted();
    EXPECT_EQ("", testing::internal::GetCapturedStderr());
    EXPECT_TRUE(movie_temp_files().empty());

    // A second conversion started ahead replaces the first.
    kesh_movie_convert_ahead(first.c_str());
    kesh_movie_convert_ahead(second.c_str());
    EXPECT_FALSE(take(first).taken);
    kesh_movie_convert_ahead(first.c_str());
    kesh_movie_convert_ahead(second.c_str());
    Taken replaced = take(second);
    ASSERT_TRUE(replaced.taken);
    EXPECT_EQ(0, replaced.result);
    EXPECT_EQ(nullptr, replaced.movie.audio_pcm) << "the silent second dump's, not the first's";
    EXPECT_EQ(1, std::count(replaced.said.begin(), replaced.said.end(), '\n')) << replaced.said;
    kesh_movie_cleanup_source(&replaced.movie);
}

TEST_F(ConversionAhead, AFailedConversionIsSaidAndAnsweredWhenTaken) {
    const TempDir dir;
    const std::filesystem::path missing = dir / "missing.str";
    kesh_movie_convert_ahead(missing.c_str());
    Taken t = take(missing);
    ASSERT_TRUE(t.taken);
    EXPECT_EQ(-1, t.result);
    EXPECT_EQ("[kesh-native] Could not open movie " + missing.string() + ".\n", t.said);
    EXPECT_EQ('\0', t.movie.video_path[0]);
    EXPECT_EQ(nullptr, t.movie.audio_pcm);
}

TEST_F(ConversionAhead, APlayedMoviesLeftoversAreEndedAndRemovedOnTheWorker) {
    const TempDir dir;
    const std::filesystem::path dump = dir / "movie.str";
    write_file(dump, small_movie(6, true));
    KeshPreparedMovie played{};
    KeshPreparedMovie silent{};
    testing::internal::CaptureStderr();
    ASSERT_EQ(0, kesh_movie_prepare_file(dump.c_str(), &played));
    ASSERT_EQ(0, kesh_movie_prepare_file(dump.c_str(), &silent));
    (void)testing::internal::GetCapturedStderr();
    // The system's ffmpeg, blocked on a full pipe after its first picture: ending it takes a drain.
    pid_t child = 0;
    FILE *pipe = kesh_movie_decoder_open(played.video_path, 0, &child);
    ASSERT_NE(nullptr, pipe);

    testing::internal::CaptureStderr();
    kesh_movie_release_played(pipe, child, &played);
    EXPECT_EQ('\0', played.video_path[0]) << "the files are the worker's now";
    EXPECT_EQ(nullptr, played.audio_pcm);
    // The next hand-over waits for the one before; one without a decoder only removes the files.
    kesh_movie_release_played(nullptr, 0, &silent);
    kesh_movie_wait_released();
    EXPECT_EQ("", testing::internal::GetCapturedStderr());
    EXPECT_TRUE(movie_temp_files().empty());
    errno = 0;
    EXPECT_EQ(-1, ::waitpid(child, nullptr, WNOHANG));
    EXPECT_EQ(ECHILD, errno) << "the decoder was reaped";
    kesh_movie_wait_released();  // nothing left to wait for
}

}  // namespace
}  // namespace kesh::test
