/*
 * Carries a movie's PCM from the publishing thread to SDL's audio thread through a ring of stereo
 * frames. Creation allocates the ring and installs a callback on the stream; publishing adds
 * frames under the stream's lock, and each SDL request pulls them out, mixes them through the
 * gains and puts them on the stream. The first failure is latched with its text: from then on
 * nothing more is queued or fed, and the calls that report status repeat that text. Destruction
 * detaches the callback before the ring is freed.
 */
#include "src/movie/movie_audio.h"

#include <SDL3/SDL_audio.h>
#include <SDL3/SDL_error.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "src/audio/volume.h"

struct KeshMovieAudioOutput {
    SDL_AudioStream *stream;
    KeshMovieAudioFifo fifo;
    int failed;
    char error[256];
    int16_t scratch[2 * 4096];
};

namespace {

constexpr size_t kFrameBytes = 4;
// The scratch array holds 8192 samples, or 16384 bytes, so one pass of the feed loop moves at most
// 4096 frames.
constexpr size_t kScratchFrames = sizeof(KeshMovieAudioOutput::scratch) / kFrameBytes;
constexpr int kMaxVolume = 127;
constexpr int kVolumeGainShift = 7;
constexpr char kOverflowText[] = "Raw movie audio queue overflow or invalid source.";

int16_t saturate(int32_t v) { return static_cast<int16_t>(std::clamp(v, int32_t{-32768}, int32_t{32767})); }

// SDL keeps its error text per thread, so a failure on the audio thread is copied here and set
// again on the thread that asks later. Call it with the stream locked.
void latch(KeshMovieAudioOutput *output, const char *text) {
    output->failed = 1;
    std::snprintf(output->error, sizeof output->error, "%s", text);
}

// SDL holds the stream's lock during this call, which is why the feed takes none itself.
void SDLCALL get_callback(void *userdata, SDL_AudioStream *, int additional_amount, int) {
    kesh_movie_audio_output_feed(static_cast<KeshMovieAudioOutput *>(userdata), additional_amount);
}

}  // namespace

int kesh_movie_audio_fifo_put(KeshMovieAudioFifo *fifo, const int16_t *frames, size_t count) {
    if (count == 0) {
        return 0;
    }
    // Queued never exceeds capacity, so the subtraction cannot wrap, where adding count to queued
    // could. A block that does not fit is refused whole; no part of it is queued.
    if (frames == nullptr || count > fifo->capacity - fifo->queued) {
        return -1;
    }
    // The first free slot lies just past the newest frame: with capacity 8, read 6 and queued 3,
    // it is 9 % 8 = 1.
    size_t at = (fifo->read + fifo->queued) % fifo->capacity;
    for (size_t i = 0; i < count; ++i) {
        fifo->raw[2 * at] = frames[2 * i];
        fifo->raw[2 * at + 1] = frames[2 * i + 1];
        at = at + 1 == fifo->capacity ? 0 : at + 1;
    }
    fifo->queued += count;
    return 0;
}

size_t kesh_movie_audio_fifo_pull(KeshMovieAudioFifo *fifo, int16_t *out, size_t count) {
    const size_t n = std::min(count, fifo->queued);
    for (size_t i = 0; i < n; ++i) {
        out[2 * i] = fifo->raw[2 * fifo->read];
        out[2 * i + 1] = fifo->raw[2 * fifo->read + 1];
        fifo->read = fifo->read + 1 == fifo->capacity ? 0 : fifo->read + 1;
    }
    fifo->queued -= n;
    // Gains act as frames leave the ring, so a volume change also reaches frames that were queued
    // before it.
    kesh_movie_audio_apply(out, n, fifo->gains);
    return n;
}

void kesh_movie_audio_apply(int16_t *frames, size_t count, KeshMovieAudioGains gains) {
    for (size_t i = 0; i < count; ++i) {
        // A product of two 16-bit values fits 32 bits. With both gains into the left at 16384,
        // samples 30000 and 10000 add up to 40000, which is stored as 32767.
        const int32_t l = frames[2 * i], r = frames[2 * i + 1];
        // Each product is shifted on its own (rounding toward minus infinity) before the two are added.
        frames[2 * i] = saturate(((l * gains.left_to_left) >> 14) + ((r * gains.right_to_left) >> 14));
        frames[2 * i + 1] = saturate(((l * gains.left_to_right) >> 14) + ((r * gains.right_to_right) >> 14));
    }
}

KeshMovieAudioOutput *kesh_movie_audio_output_create(SDL_AudioStream *stream, size_t capacity,
                                                     KeshMovieAudioGains gains) {
    // The upper limit keeps capacity × 4 within size_t. On every null return the stream is not
    // destroyed and still belongs to the caller.
    if (stream == nullptr || capacity == 0 || capacity > SIZE_MAX / kFrameBytes) {
        return nullptr;
    }
    auto *output = new (std::nothrow) KeshMovieAudioOutput{};
    if (output == nullptr) {
        return nullptr;
    }
    output->fifo.raw = static_cast<int16_t *>(std::calloc(capacity, kFrameBytes));
    if (output->fifo.raw == nullptr) {
        delete output;
        return nullptr;
    }
    output->stream = stream;
    output->fifo.capacity = capacity;
    output->fifo.gains = gains;
    // The ring and gains must be complete by now, because SDL may run the callback as soon as it
    // is installed.
    if (!SDL_SetAudioStreamGetCallback(stream, get_callback, output)) {
        std::free(output->fifo.raw);
        delete output;
        return nullptr;
    }
    kesh_native_menu_movie_stream(stream);
    return output;
}

void kesh_movie_audio_output_feed(KeshMovieAudioOutput *output, int bytes) {
    if (bytes < 1 || output->failed != 0) {
        return;
    }
    // A request for part of a frame still gets the whole frame.
    size_t wanted = std::min(output->fifo.queued, (static_cast<size_t>(bytes) + kFrameBytes - 1) / kFrameBytes);
    // Wanted never exceeds what is queued, so each pull yields at least one frame and the loop
    // ends. A request of 6 bytes asks for (6 + 3) / 4 = 2 frames.
    while (wanted > 0) {
        const size_t n = kesh_movie_audio_fifo_pull(&output->fifo, output->scratch, std::min(wanted, kScratchFrames));
        if (!SDL_PutAudioStreamData(output->stream, output->scratch, static_cast<int>(n * kFrameBytes))) {
            latch(output, SDL_GetError());
            return;
        }
        wanted -= n;
    }
}

int kesh_movie_audio_output_publish(KeshMovieAudioOutput *output, const int16_t *frames, size_t count) {
    if (!SDL_LockAudioStream(output->stream)) {
        return -1;
    }
    int result = 0;
    // Once failed, new frames are dropped and the call only reports the first reason again.
    if (output->failed == 0 && kesh_movie_audio_fifo_put(&output->fifo, frames, count) != 0) {
        latch(output, kOverflowText);
    }
    if (output->failed != 0) {
        SDL_SetError("%s", output->error);
        result = -1;
    }
    SDL_UnlockAudioStream(output->stream);
    return result;
}

int kesh_movie_audio_output_set_volume(KeshMovieAudioOutput *output, int volume) {
    if (volume < 0 || volume > kMaxVolume) {
        SDL_SetError("Movie volume %d is outside 0 to %d.", volume, kMaxVolume);
        return -1;
    }
    if (!SDL_LockAudioStream(output->stream)) {
        return -1;
    }
    // Volume 127 becomes 16256, just under the 16384 that leaves a sample unchanged; volume 0
    // silences the movie.
    const auto gain = static_cast<int16_t>(volume << kVolumeGainShift);
    output->fifo.gains = KeshMovieAudioGains{gain, 0, 0, gain};
    int result = 0;
    if (output->failed != 0) {
        SDL_SetError("%s", output->error);
        result = -1;
    }
    SDL_UnlockAudioStream(output->stream);
    return result;
}

int kesh_movie_audio_output_failed(KeshMovieAudioOutput *output) {
    if (!SDL_LockAudioStream(output->stream)) {
        return 1;
    }
    const int failed = output->failed;
    if (failed != 0) {
        SDL_SetError("%s", output->error);
    }
    SDL_UnlockAudioStream(output->stream);
    return failed;
}

int kesh_movie_audio_output_destroy(KeshMovieAudioOutput *output) {
    if (output == nullptr) {
        return 0;
    }
    // The host audio must let go of the stream before it is destroyed below.
    kesh_native_menu_movie_stream(nullptr);
    int result = 0;
    const bool locked = SDL_LockAudioStream(output->stream);
    if (!locked) {
        result = -1;
    }
    if (!SDL_SetAudioStreamGetCallback(output->stream, nullptr, nullptr)) {
        result = -1;
    }
    if (locked) {
        SDL_UnlockAudioStream(output->stream);
    }
    SDL_DestroyAudioStream(output->stream);
    if (output->failed != 0) {
        // Set last, so that nothing SDL says while the stream goes hides the reason.
        SDL_SetError("%s", output->error);
        result = -1;
    }
    std::free(output->fifo.raw);
    delete output;
    return result;
}
