// Decoder children running the system's ffmpeg: a converted disc movie decoded with the disc list, an HD
// source read by its path whatever the path holds, and the search path the program is found on.

#include <gtest/gtest.h>


#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "src/movie/disc_movie.h"
#include "src/movie/movie_decoder.h"
#include "tests/support/bytes.h"
#include "tests/support/movie_leaks.h"
#include "tests/support/run_program.h"
#include "tests/support/str_movie.h"
#include "tests/support/temp_dir.h"

namespace kesh::test {
namespace {

using MovieDecode = MovieLeakTest;

// 320 * 240 pixels of three bytes, 230400 in all.
constexpr size_t kDiscFrameBytes = 320 * 240 * 3;

// Everything the child writes until its output ends.
Bytes read_to_end(FILE *stream) {
    Bytes out;
    for (;;) {
        // The size has nothing to do with a frame; it just limits how much one read may return.
        uint8_t chunk[65536];
        const KeshMovieReadResult r = kesh_movie_decoder_read_frame(stream, chunk, sizeof chunk);
        EXPECT_EQ(0, r.error);
        // Appended before the end is tested, because the last read can bring bytes and the end of
        // the stream together.
        out.insert(out.end(), chunk, chunk + r.bytes);
        // Leaves on an error too, or a stream that keeps failing would never let the loop finish.
        if (r.eof != 0 || r.error != 0) {
            return out;
        }
    }
}

// A canonical 16-bit stereo WAV file around the samples.
Bytes wav_file(const std::vector<int16_t> &interleaved, uint32_t rate) {
    const uint32_t data = static_cast<uint32_t>(interleaved.size() * 2);
    ByteWriter w;
    // The RIFF size leaves out its own eight-byte header: 4 for WAVE, 24 for the fmt chunk and 8
    // for the data chunk's header make the 36.
    w.text("RIFF").u32le(36 + data).text("WAVE").text("fmt ").u32le(16).u16le(1).u16le(2).u32le(rate);
    // A frame is two 16-bit samples, 4 bytes, so 44100 frames a second are 176400 bytes a second.
    w.u32le(rate * 4).u16le(4).u16le(16).text("data").u32le(data);
    for (int16_t s : interleaved) {
        w.u16le(static_cast<uint16_t>(s));
    }
    return w.take();
}

// Converts a four-colour disc movie and reads it back one frame per colour, so a lost, repeated or
// reordered frame shows up as a wrong colour.
TEST_F(MovieDecode, DiscMovieFramesComeBackInTheirColours) {
    TempDir dir;
    StrMovie movie;
    movie.colours = {{200, 40, 40}, {40, 200, 40}, {40, 40, 200}, {230, 230, 30}};
    write_file(dir / "movie.str", str_dump(str_movie_sectors(movie), StrLayout::Raw2352));
    KeshPreparedMovie prepared{};
    testing::internal::CaptureStderr();
    const int prepared_result = kesh_movie_prepare_file((dir / "movie.str").c_str(), &prepared);
    const std::string said = testing::internal::GetCapturedStderr();
    ASSERT_EQ(0, prepared_result) << said;

    // ffmpeg's STR reader reports the end of the sectors as an input error on the error stream, and ends
    // well all the same.
    testing::internal::CaptureStderr();
    pid_t child = -1;
    FILE *video = kesh_movie_decoder_open(prepared.video_path, 4, &child);
    // FAIL returns from the test, so the open capture and the prepared files have to be dealt with
    // first.
    if (video == nullptr) {
        testing::internal::GetCapturedStderr();
        kesh_movie_cleanup_source(&prepared);
        FAIL() << "no decoder child";
    }
    std::vector<uint8_t> frame(kDiscFrameBytes);
    for (const Rgb &colour : movie.colours) {
        SCOPED_TRACE(testing::Message() << "colour " << int(colour.r) << "," << int(colour.g) << "," << int(colour.b));
        const KeshMovieReadResult r = kesh_movie_decoder_read_frame(video, frame.data(), frame.size());
        EXPECT_EQ(kDiscFrameBytes, r.bytes);
        // Leaves the loop but not the test: the child still has to be closed and the prepared
        // source cleaned up.
        if (r.bytes != kDiscFrameBytes) {
            break;
        }
        int worst = 0;
        for (size_t i = 0; i < frame.size(); i += 3) {
            // Takes the largest difference in any channel of any pixel. The movie's compression
            // and colour conversion are lossy, so 2 steps are allowed; the bytes widen to int
            // before the subtraction, so a negative difference is kept for abs.
            worst = std::max({worst, std::abs(frame[i] - colour.r), std::abs(frame[i + 1] - colour.g),
                              std::abs(frame[i + 2] - colour.b)});
        }
        EXPECT_LE(worst, 2);
    }
    // Four frames were asked for and read, so one more byte must find the end of the stream.
    uint8_t extra;
    const KeshMovieReadResult end = kesh_movie_decoder_read_frame(video, &extra, 1);
    EXPECT_EQ(0u, end.bytes);
    EXPECT_EQ(1, end.eof);
    const KeshMovieCloseResult closed = kesh_movie_decoder_close(video, child, 0);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(1, kesh_movie_decoder_succeeded(closed)) << std::hex << closed.wait_status;
    kesh_movie_cleanup_source(&prepared);
}

// The HD sources come from the installation, whose root may be relative and hold a colon.
TEST_F(MovieDecode, HdSoundIsReadAsALocalFileByItsPath) {
    // ffmpeg takes a name with a colon near its start as a protocol, so a relative path that
    // begins with "Remaster:" fails unless it is passed as a file.
    TempDir dir;
    std::filesystem::create_directories(dir / "Remaster:2" / "sound");
    // 4410 stereo frames, a tenth of a second. The samples run from -10000 to 9999 in steps, so a
    // shift or a channel swap would be seen.
    std::vector<int16_t> pcm(2 * 4410);
    for (size_t i = 0; i < pcm.size(); ++i) {
        pcm[i] = static_cast<int16_t>((i * 37) % 20000 - 10000);
    }
    write_file(dir / "Remaster:2" / "sound" / "music", wav_file(pcm, 44100));
    const std::filesystem::path was = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    pid_t child = -1;
    FILE *sound = kesh_movie_decoder_open_audio("Remaster:2/sound/music", 44100, &child);
    // The child has already been started in the folder. The working directory belongs to the whole
    // process, so it is put back before the assertion below can leave the test.
    std::filesystem::current_path(was);
    ASSERT_NE(nullptr, sound);
    const Bytes out = read_to_end(sound);
    EXPECT_EQ(1, kesh_movie_decoder_succeeded(kesh_movie_decoder_close(sound, child, 0)));
    ASSERT_EQ(pcm.size() * 2, out.size());
    for (size_t i = 0; i < pcm.size(); ++i) {
        // The request has the file's own rate, so nothing is resampled and the samples must match
        // exactly.
        ASSERT_EQ(pcm[i], static_cast<int16_t>(read_u16le(out.data() + 2 * i))) << "sample " << i;
    }
}

TEST_F(MovieDecode, WithoutFfmpegBesideTheGameTheSearchPathIsUsed) {
    TempDir with, without;
    // The copy takes the script's permissions with it, so it stays executable under its new name.
    std::filesystem::copy_file(source_dir() / "tests/movie_child/fake_ffmpeg.sh", with / "ffmpeg");
    ScopedEnv mode("FAKE_FFMPEG", "args");
    {
        // The system folders stay on the path for the commands a shell script needs, but come
        // after the folder with the scripted program, which is therefore found first.
        const std::string path = with.str() + ":/usr/bin:/bin";
        ScopedEnv on_path("PATH", path.c_str());
        pid_t child = -1;
        FILE *stream = kesh_movie_decoder_open_audio("/tmp/x", 22050, &child);
        ASSERT_NE(nullptr, stream);
        const Bytes out = read_to_end(stream);
        EXPECT_EQ(1, kesh_movie_decoder_succeeded(kesh_movie_decoder_close(stream, child, 0)));
        // The newlines on both sides require the rate to stand on a line of its own, not inside a
        // longer number.
        EXPECT_NE(std::string::npos, std::string(out.begin(), out.end()).find("\n22050\n"));
    }
    // An empty folder as the whole search path leaves no ffmpeg to find.
    ScopedEnv nowhere("PATH", without.str().c_str());
    pid_t child = -1;
    testing::internal::CaptureStderr();
    // Cleared so that ENOENT must come from this call. It is checked before the captured text is
    // fetched, since that could change errno.
    errno = 0;
    EXPECT_EQ(nullptr, kesh_movie_decoder_open_audio("/tmp/x", 22050, &child));
    EXPECT_EQ(ENOENT, errno);
    EXPECT_EQ("[kesh-native] Could not spawn ffmpeg: No such file or directory\n", testing::internal::GetCapturedStderr());
}

}  // namespace
}  // namespace kesh::test
