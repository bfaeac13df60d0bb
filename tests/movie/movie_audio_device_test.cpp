// The movie's audio output on a real SDL playback device: SDL's disk driver, which writes what the device
// plays to a file. The game thread publishes while SDL's audio thread pulls.

#include <gtest/gtest.h>

#include <SDL3/SDL.h>

#include <chrono>
#include <thread>
#include <vector>

#include "src/movie/movie_audio.h"
#include "tests/support/disk_audio.h"
#include "tests/support/temp_dir.h"
#include "tests/support/time_limits.h"

namespace kesh::test {
namespace {

constexpr SDL_AudioSpec kSpec{SDL_AUDIO_S16LE, 2, 44100};
// Left into right and right into left: the device must get the channels swapped.
constexpr KeshMovieAudioGains kSwapped{0, 0x4000, 0x4000, 0};
// A video frame's worth of sound at 15 frames a second.
constexpr size_t kChunkFrames = 2940;
constexpr size_t kChunks = 12;

TEST(MovieAudioDevice, PublishedFramesReachTheDeviceThroughTheGains) {
    TempDir dir;
    const std::string file = (dir / "device.raw").string();
    // The test harness picks the dummy driver through the environment; this test needs the disk one.
    SDL_SetHintWithPriority(SDL_HINT_AUDIO_DRIVER, "disk", SDL_HINT_OVERRIDE);
    SDL_SetHintWithPriority(SDL_HINT_AUDIO_DISK_OUTPUT_FILE, file.c_str(), SDL_HINT_OVERRIDE);
    SDL_SetHintWithPriority(SDL_HINT_AUDIO_DISK_TIMESCALE, "0.2", SDL_HINT_OVERRIDE);
    ASSERT_TRUE(SDL_InitSubSystem(SDL_INIT_AUDIO)) << SDL_GetError();
    SDL_AudioStream *stream = SDL_OpenAudioDeviceStream(SDL_AUDIO_DEVICE_DEFAULT_PLAYBACK, &kSpec, nullptr, nullptr);
    ASSERT_NE(nullptr, stream) << SDL_GetError();
    SDL_AudioSpec device{};
    int device_frames = 0;
    ASSERT_TRUE(SDL_GetAudioDeviceFormat(SDL_GetAudioStreamDevice(stream), &device, &device_frames));
    // The file holds the device's samples as they are: the stream must not have to convert them.
    ASSERT_EQ(kSpec.format, device.format);
    ASSERT_EQ(kSpec.channels, device.channels);
    ASSERT_EQ(kSpec.freq, device.freq);

    std::vector<int16_t> pcm(2 * kChunkFrames * kChunks);
    for (size_t i = 0; i < pcm.size() / 2; ++i) {
        pcm[2 * i] = static_cast<int16_t>(100 + i % 20000);
        pcm[2 * i + 1] = static_cast<int16_t>(-100 - static_cast<int>(i % 7000));
    }
    KeshMovieAudioOutput *output = kesh_movie_audio_output_create(stream, kChunkFrames * kChunks, kSwapped);
    ASSERT_NE(nullptr, output);
    // Four frames ahead before the device runs, then one a frame as the player does.
    for (size_t c = 0; c < kChunks; ++c) {
        ASSERT_EQ(0, kesh_movie_audio_output_publish(output, pcm.data() + 2 * kChunkFrames * c, kChunkFrames));
        if (c == 3) {
            ASSERT_TRUE(SDL_ResumeAudioStreamDevice(stream)) << SDL_GetError();
        }
        if (c >= 3) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            EXPECT_EQ(0, kesh_movie_audio_output_failed(output));
        }
    }
    auto played = [&file] { return disk_audio_sound(file); };
    const auto deadline = std::chrono::steady_clock::now() + kesh::test::scaled(std::chrono::seconds(20));
    while (played().size() < pcm.size() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(0, kesh_movie_audio_output_destroy(output));
    SDL_QuitSubSystem(SDL_INIT_AUDIO);

    const std::vector<int16_t> sound = played();
    ASSERT_EQ(pcm.size(), sound.size()) << "the device played " << sound.size() / 2 << " frames of sound";
    for (size_t i = 0; i < pcm.size() / 2; ++i) {
        ASSERT_EQ(pcm[2 * i + 1], sound[2 * i]) << "left of frame " << i;
        ASSERT_EQ(pcm[2 * i], sound[2 * i + 1]) << "right of frame " << i;
    }
}

}  // namespace
}  // namespace kesh::test
