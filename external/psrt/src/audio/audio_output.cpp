// The sound output: the device stream and its callback, the audio mutex, pause and resume, and the virtual
// audio clock that pulls a blank's frames for each delivered video blank.
#include "psrt/audio.h"

#include <SDL3/SDL_error.h>
#include <SDL3/SDL_init.h>
#include <SDL3/SDL_mutex.h>

#include <algorithm>
#include <atomic>

#include "audio/output_callback.h"
#include "psrt/log.h"
#include "psrt/spu.h"
#include "video/platform_state.h"

namespace psrt::audio {
namespace {

constexpr int kChannels = 2;
constexpr int kFrameBytes = kChannels * static_cast<int>(sizeof(int16_t));
constexpr SDL_AudioSpec kStreamSpec{SDL_AUDIO_S16LE, kChannels, static_cast<int>(SPU_OUTPUT_RATE)};
// A blank's frames in 60,000ths of a frame: 44,100 frames for every 60,000 / 1,001 seconds of blanks at the
// NTSC field rate, so 735 or 736 frames a blank.
constexpr uint32_t kBlankFrameParts = SPU_OUTPUT_RATE * 1'001;
constexpr uint32_t kPartsPerFrame = 60'000;

std::atomic<SDL_Mutex *> s_mutex{nullptr};
std::atomic<SDL_AudioStream *> s_sdl_stream{nullptr};
bool s_is_audio_init = false;
uint64_t s_pulled_frames = 0;  // written only under the mutex
std::atomic<int> s_virtual_clock{0};
std::atomic<int> s_virtual_paused{0};
uint32_t s_virtual_remainder = 0;
int s_virtual_next_frames = -1;
std::atomic<void (*)(const int16_t *, int)> s_frame_tap{nullptr};

// Mixes the frames in batches, each put into the stream when there is one, else handed to the tap. The caller holds the mutex.
void pull_frames(int frames, SDL_AudioStream *stream) {
    void (*const tap)(const int16_t *, int) = s_frame_tap.load(std::memory_order_acquire);
    int16_t batch_frames[kBatchFrames * kChannels] = {};
    while (frames > 0) {
        const int batch = std::min(frames, kBatchFrames);
        Psrt_SpuPullSamples(batch_frames, batch);
        s_pulled_frames += static_cast<uint64_t>(batch);
        if (stream != nullptr) {
            SDL_PutAudioStreamData(stream, batch_frames, batch * kFrameBytes);
        } else if (tap != nullptr) {
            tap(batch_frames, batch);
        }
        frames -= batch;
    }
}

void hand_stream_to_host(SDL_AudioStream *stream) {
    if (void (*hand)(SDL_AudioStream *) = psrt::video::HostHooks().menu_audio_stream) {
        hand(stream);
    }
}

bool create_mutex() {
    SDL_Mutex *mutex = SDL_CreateMutex();
    if (mutex == nullptr) {
        PSRT_LOG(LOG_LEVEL_E, "failed to create audio mutex: %s", SDL_GetError());
        return false;
    }
    s_mutex.store(mutex, std::memory_order_release);
    return true;
}

void destroy_mutex() {
    if (SDL_Mutex *mutex = s_mutex.exchange(nullptr, std::memory_order_acq_rel)) {
        SDL_DestroyMutex(mutex);
    }
}

// The default playback device as a stream, running, and handed to the host's volumes.
bool open_device() {
    if (!SDL_WasInit(SDL_INIT_AUDIO) && !SDL_InitSubSystem(SDL_INIT_AUDIO)) {
        PSRT_LOG(LOG_LEVEL_E, "failed to init SDL audio: %s", SDL_GetError());
        return false;
    }
    if (!create_mutex()) {
        return false;
    }
    SDL_AudioStream *stream = SDL_OpenAudioDeviceStream(SDL_AUDIO_DEVICE_DEFAULT_PLAYBACK, &kStreamSpec, audio_callback, nullptr);
    if (stream == nullptr) {
        PSRT_LOG(LOG_LEVEL_E, "failed to open audio device: %s", SDL_GetError());
        destroy_mutex();
        return false;
    }
    s_sdl_stream.store(stream, std::memory_order_release);
    hand_stream_to_host(stream);
    if (!SDL_ResumeAudioStreamDevice(stream)) {
        PSRT_LOG(LOG_LEVEL_W, "failed to resume audio device: %s", SDL_GetError());
    }
    return true;
}

}  // namespace

void SDLCALL audio_callback(void *, SDL_AudioStream *stream, int additional_amount, int) {
    if (additional_amount <= 0) {
        return;
    }
    SDL_Mutex *mutex = s_mutex.load(std::memory_order_acquire);
    SDL_LockMutex(mutex);
    pull_frames(additional_amount / kFrameBytes, stream);
    SDL_UnlockMutex(mutex);
}

}  // namespace psrt::audio

using namespace psrt::audio;

int Psrt_AudioInit() {
    if (s_is_audio_init) {
        return 0;
    }
    Psrt_SpuInit();
    if (s_virtual_clock.load()) {
        // No device and no SDL audio: each delivered blank pulls its frames.
        if (!create_mutex()) {
            return -1;
        }
        s_virtual_paused = 0;
        s_virtual_remainder = 0;
    } else if (!open_device()) {
        return -1;
    }
    s_is_audio_init = true;
    return 0;
}

void Psrt_AudioDestroy() {
    hand_stream_to_host(nullptr);
    // Destroying the stream waits for a callback that is running, so the mutex is free afterwards.
    if (SDL_AudioStream *stream = s_sdl_stream.exchange(nullptr, std::memory_order_acq_rel)) {
        SDL_DestroyAudioStream(stream);
    }
    destroy_mutex();
    s_is_audio_init = false;
}

void Psrt_AudioLock() {
    if (SDL_Mutex *mutex = s_mutex.load(std::memory_order_acquire)) {
        SDL_LockMutex(mutex);
    }
}

void Psrt_AudioUnlock() {
    if (SDL_Mutex *mutex = s_mutex.load(std::memory_order_acquire)) {
        SDL_UnlockMutex(mutex);
    }
}

void Psrt_AudioPause() {
    if (s_virtual_clock.load()) {
        s_virtual_paused = 1;
    } else if (SDL_AudioStream *stream = s_sdl_stream.load(std::memory_order_acquire)) {
        SDL_PauseAudioStreamDevice(stream);
    }
}

void Psrt_AudioUnpause() {
    if (s_virtual_clock.load()) {
        s_virtual_paused = 0;
    } else if (SDL_AudioStream *stream = s_sdl_stream.load(std::memory_order_acquire)) {
        SDL_ResumeAudioStreamDevice(stream);
    }
}

int Psrt_AudioIsPaused() {
    if (s_virtual_clock.load()) {
        return s_virtual_paused.load();
    }
    SDL_AudioStream *stream = s_sdl_stream.load(std::memory_order_acquire);
    return stream == nullptr || SDL_AudioStreamDevicePaused(stream) ? 1 : 0;
}

void Psrt_AudioSetVirtualClock(int enabled) { s_virtual_clock = enabled; }

int Psrt_AudioIsVirtualClock() { return s_virtual_clock.load(); }

void Psrt_AudioSetVirtualBlankFrames(int frames) { s_virtual_next_frames = frames; }

void Psrt_AudioSetVirtualFrameTap(void (*tap)(const int16_t *frames, int count)) {
    s_frame_tap.store(tap, std::memory_order_release);
}

void Psrt_AudioAdvanceVirtualBlank() {
    // A count set for a blank that pulls nothing is dropped.
    if (!s_virtual_clock.load() || !s_is_audio_init || s_virtual_paused.load()) {
        s_virtual_next_frames = -1;
        return;
    }
    int frames;
    if (s_virtual_next_frames >= 0) {
        // A recorded count leaves the fraction carried between default blanks as it was.
        frames = s_virtual_next_frames;
        s_virtual_next_frames = -1;
    } else {
        const uint32_t parts = s_virtual_remainder + kBlankFrameParts;
        frames = static_cast<int>(parts / kPartsPerFrame);
        s_virtual_remainder = parts % kPartsPerFrame;
    }
    Psrt_AudioLock();
    pull_frames(frames, nullptr);
    Psrt_AudioUnlock();
}

uint64_t Psrt_AudioPulledFrames() {
    Psrt_AudioLock();
    const uint64_t frames = s_pulled_frames;
    Psrt_AudioUnlock();
    return frames;
}
