// The movie's audio output on a stream with no device: the test pulls as the device would.

#include <gtest/gtest.h>

#include <SDL3/SDL_audio.h>
#include <SDL3/SDL_error.h>

#include <string>
#include <vector>

#include "src/movie/movie_audio.h"

namespace kesh::test {
namespace {

// Checks the movie audio's queueing, gains, volume and kept failure without a device, so no other
// thread pulls while the test runs. A case publishes interleaved stereo samples, may change the
// volume, then calls the feed itself and compares what has arrived in the SDL stream. The second
// test works directly on a fifo over storage that it owns, to take frames across the end of the
// ring.
constexpr SDL_AudioSpec kSpec{SDL_AUDIO_S16LE, 2, 44100};
// The outer two gains carry left to left and right to right, the inner two cross over. 0x4000 is a
// factor of one, so samples pass unchanged.
constexpr KeshMovieAudioGains kUnity{0x4000, 0, 0, 0x4000};
// 0x3F80 / 0x4000 is 127/128, slightly under one: 32767 becomes 32511 and -32768 becomes -32512.
constexpr KeshMovieAudioGains kStereo{0x3F80, 0, 0, 0x3F80};
constexpr KeshMovieAudioGains kSwapped{0, 0x4000, 0x4000, 0};
constexpr KeshMovieAudioGains kMono{0x3F80, 0x3F80, 0x3F80, 0x3F80};
constexpr char kOverflow[] = "Raw movie audio queue overflow or invalid source.";

TEST(MovieAudio, OutputCases) {
    // Capacity counts frames of two samples, while request counts bytes, four to a frame. The
    // volume results matter just where volume is not -1.
    struct Case {
        const char *name;
        size_t capacity;
        KeshMovieAudioGains gains;
        std::vector<int16_t> published;  // left, right, left, ...
        int volume;                      // set after publishing; -1 none
        int volume_result;
        int request;                     // bytes the device asks for
        std::vector<int16_t> expected;   // what it gets
        const char *latched;             // the failure the output keeps, or null
    };
    // In the mono case 20000 gives 19843 and -4000 gives -3969, which add up to 15874 on both
    // sides, while two inputs of 30000 add up to 59530 and are held at 32767. Volume 127 acts as
    // straight gains of 0x3F80: 1000 gives 992 and -2000 gives -1985, with the channels no longer
    // swapped.
    const Case cases[] = {
        {"full scale through 0x3F80", 4, kStereo, {32767, -32768, -32768, 32767}, -1, 0, 8,
         {32511, -32512, -32512, 32511}, nullptr},
        // Each product rounds toward minus infinity on its own: 1000 gives 992 and -1000 gives -993.
        {"mono gains mix both inputs into both outputs and saturate", 4, kMono,
         {30000, 30000, -30000, -30000, 1000, -1000, 20000, -4000}, -1, 0, 16,
         {32767, 32767, -32768, -32768, -1, -1, 15874, 15874}, nullptr},
        {"a request of 1 byte pulls one whole frame", 4, kUnity, {100, 200, 300, 400}, -1, 0, 1, {100, 200}, nullptr},
        {"a request of 3 bytes pulls one whole frame", 4, kUnity, {100, 200, 300, 400}, -1, 0, 3, {100, 200}, nullptr},
        {"a request past what is queued gets what is queued", 4, kUnity, {100, 200, 300, 400}, -1, 0, 64,
         {100, 200, 300, 400}, nullptr},
        {"volume 0 mutes both channels", 4, kStereo, {32767, -32768}, 0, 0, 4, {0, 0}, nullptr},
        {"volume 127 drops the cross gains", 4, kSwapped, {1000, -2000}, 127, 0, 4, {992, -1985}, nullptr},
        {"volume 128 fails and keeps the gains", 4, kSwapped, {1000, -2000}, 128, -1, 4, {-2000, 1000}, nullptr},
        {"frames that fill the room exactly", 2, kUnity, {1, 2, 3, 4}, -1, 0, 8, {1, 2, 3, 4}, nullptr},
        {"publishing past the free room latches the overflow", 2, kUnity, {1, 2, 3, 4, 5, 6}, 10, -1, 8, {}, kOverflow},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The same format on both sides means SDL has nothing to convert, so the samples can be
        // compared exactly.
        SDL_AudioStream *stream = SDL_CreateAudioStream(&kSpec, &kSpec);
        ASSERT_NE(nullptr, stream) << SDL_GetError();
        KeshMovieAudioOutput *output = kesh_movie_audio_output_create(stream, c.capacity, c.gains);
        ASSERT_NE(nullptr, output);
        const int published = kesh_movie_audio_output_publish(output, c.published.data(), c.published.size() / 2);
        // An overflowing publish is refused whole: three frames into room for two leave nothing to
        // pull, not the first two.
        EXPECT_EQ(c.latched != nullptr ? -1 : 0, published);
        if (c.volume >= 0) {
            // The frames are already queued here, yet the expected samples carry the new volume:
            // gains apply when frames are pulled, not when they are published.
            EXPECT_EQ(c.volume_result, kesh_movie_audio_output_set_volume(output, c.volume));
        }
        // SDL holds the stream's lock when it calls for more data, so the test feeds under the
        // same lock.
        ASSERT_TRUE(SDL_LockAudioStream(stream));
        kesh_movie_audio_output_feed(output, c.request);
        SDL_UnlockAudioStream(stream);
        std::vector<int16_t> got(static_cast<size_t>(SDL_GetAudioStreamAvailable(stream)) / 2);
        if (!got.empty()) {
            const int bytes = static_cast<int>(got.size() * 2);
            EXPECT_EQ(bytes, SDL_GetAudioStreamData(stream, got.data(), bytes));
        }
        EXPECT_EQ(c.expected, got);

        EXPECT_EQ(c.latched != nullptr ? 1 : 0, kesh_movie_audio_output_failed(output));
        if (c.latched != nullptr) {
            EXPECT_STREQ(c.latched, SDL_GetError());
            const int16_t frame[2] = {1, 1};
            // Cleared before the next call, so that finding the message again proves that this
            // call set it. The single frame and the volume of 64 would both be acceptable on their
            // own; the kept failure alone refuses them.
            SDL_ClearError();
            EXPECT_EQ(-1, kesh_movie_audio_output_publish(output, frame, 1));
            EXPECT_STREQ(c.latched, SDL_GetError());
            SDL_ClearError();
            EXPECT_EQ(-1, kesh_movie_audio_output_set_volume(output, 64));
            EXPECT_STREQ(c.latched, SDL_GetError());
        }
        SDL_ClearError();
        // Destroying an output reports the kept failure once more, so a caller that checks nothing
        // else still learns of it.
        EXPECT_EQ(c.latched != nullptr ? -1 : 0, kesh_movie_audio_output_destroy(output));
        if (c.latched != nullptr) {
            EXPECT_STREQ(c.latched, SDL_GetError());
        }
    }
    EXPECT_EQ(0, kesh_movie_audio_output_destroy(nullptr));
    EXPECT_EQ(nullptr, kesh_movie_audio_output_create(nullptr, 4, kUnity));
}

TEST(MovieAudio, TheRingKeepsFramesInOrderAcrossItsEnd) {
    int16_t storage[6] = {};
    // Six samples hold three stereo frames. The test owns the storage, which must outlive the
    // fifo.
    KeshMovieAudioFifo fifo{storage, 3, 0, 0, kUnity};
    const int16_t a[] = {1, -1, 2, -2}, b[] = {3, -3, 4, -4};
    int16_t out[8] = {};
    ASSERT_EQ(0, kesh_movie_audio_fifo_put(&fifo, a, 2));
    ASSERT_EQ(1u, kesh_movie_audio_fifo_pull(&fifo, out, 1));
    // One frame is left after the pull, so these two fill the ring: 3 goes into the last slot and
    // 4 wraps into the first.
    ASSERT_EQ(0, kesh_movie_audio_fifo_put(&fifo, b, 2));
    EXPECT_EQ(-1, kesh_movie_audio_fifo_put(&fifo, a, 1)) << "the ring is full";
    // Asks for four and gets the three that are there, in order. It also shows that the refused
    // put changed nothing.
    EXPECT_EQ(3u, kesh_movie_audio_fifo_pull(&fifo, out + 2, 4));
    EXPECT_EQ((std::vector<int16_t>{1, -1, 2, -2, 3, -3, 4, -4}), std::vector<int16_t>(out, out + 8));
    EXPECT_EQ(0u, kesh_movie_audio_fifo_pull(&fifo, out, 1));
    // A null source is accepted for zero frames and refused for one.
    EXPECT_EQ(0, kesh_movie_audio_fifo_put(&fifo, nullptr, 0));
    EXPECT_EQ(-1, kesh_movie_audio_fifo_put(&fifo, nullptr, 1));
}

}  // namespace
}  // namespace kesh::test
