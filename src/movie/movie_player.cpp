#include "src/movie/movie.h"

#include <SDL3/SDL_audio.h>
#include <SDL3/SDL_error.h>
#include <SDL3/SDL_init.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "game/src/main/controllers.h"
#include "psrt/audio.h"
#include "psrt/gpu.h"
#include "psrt/vsync.h"
#include "src/audio/tesk_host.h"
#include "src/cd/cdrom.h"
#include "src/core/diag.h"
#include "src/core/game_loop.h"
#include "src/gpu/hd_movie_layer.h"
#include "src/mods/switches.h"
#include "src/movie/conversion_ahead.h"
#include "src/movie/disc_movie.h"
#include "src/movie/movie_audio.h"
#include "src/movie/movie_decoder.h"
#include "src/remaster/remaster_movies.h"

namespace {

constexpr uint32_t kMovieCount = 5;
constexpr uint32_t kDiscResourceBase = 0x16A0;
// The frames of each disc movie, which the remastered movies follow too.
constexpr uint32_t kRetailFrameLimits[kMovieCount] = {2098, 2473, 1318, 5368, 898};

constexpr int kDiscWidth = 320;
constexpr int kDiscHeight = 240;
constexpr size_t kDiscPixels = size_t{kDiscWidth} * kDiscHeight;
constexpr uint32_t kHdWidth = 1920;
constexpr uint32_t kHdHeight = 1080;

// What a video frame is in each mode: its bytes, its sound and how long it stays up.
struct MovieMode {
    size_t frame_bytes;
    size_t audio_bytes;  // one frame's PCM: stereo frames of two signed 16-bit samples
    uint32_t frame_vsyncs;
};
constexpr MovieMode kHdMode{size_t{kHdWidth} * kHdHeight * 4, 5880, 2};  // RGBA at 30 frames a second
constexpr MovieMode kDiscMode{kDiscPixels * 3, 11760, 4};                  // RGB24 at 15 frames a second
constexpr size_t kAudioChunkBytes = 11760;
constexpr size_t kStereoFrameBytes = 4;

constexpr int kSampleRate = 44100;
constexpr SDL_AudioSpec kAudioSpec{SDL_AUDIO_S16LE, 2, kSampleRate};
constexpr uint32_t kPrimingFrames = 4;
// An HD movie's sound may run on past its picture: room for half a minute more.
constexpr uint32_t kHdAudioSlackFrames = 900;

// The movies the player may cut short, and with which newly pressed buttons (console pad bit order).
struct SkipRule {
    uint16_t buttons;
    bool fades;  // with sound, the movie fades out over eight frames rather than stopping at once
};
constexpr SkipRule kSkipRules[] = {
    {0xFF0F, false},  // movie 0: any button but the four directions
    {0x400A, true},   // movie 1: L3, Start or Cross
};
constexpr int kFadeStartVolume = 112;
constexpr int kFadeStep = 16;
constexpr int kNoFade = -1;

constexpr char kNoText[] = "-";

// One playback: it lives on the play call's stack, zeroed at the start.
struct MoviePlayback {
    uint32_t index;
    uint32_t limit;  // frames to show; 0 = no limit
    KeshPreparedMovie prepared;
    FILE *video_pipe;
    pid_t video_child;
    uint8_t *video_frame;
    uint16_t *video_pixels;
    FILE *audio_file;  // the audio child's pipe (HD) or the prepared PCM (disc); null when silent
    pid_t audio_child;
    char sound_path[4096];  // the HD movie's temporary sound file; empty when none
    int hd;
    MovieMode mode;
    SDL_AudioStream *audio_stream;
    KeshMovieAudioOutput *audio_output;
    int16_t audio_chunk[kAudioChunkBytes / sizeof(int16_t)];
    KeshMovieReadResult read_result;
    size_t bytes_read;
    uint32_t frame_count;
    int skipped;
    int audio_error;
    int device_resumed;
    int fade_volume;
};

uint32_t s_frame_limit = 0;
uint32_t s_presented_frames = 0;

// --- Sound.

// 1 queued, 0 no more sound, -1 failure.
int queue_pcm_frame(MoviePlayback &p) {
    if (kesh_movie_audio_output_failed(p.audio_output) != 0) {
        kesh_native_diag("MOVIE audio output callback failed: %s", SDL_GetError());
        return -1;
    }
    auto *chunk = reinterpret_cast<uint8_t *>(p.audio_chunk);
    size_t got = 0;
    bool failed = false;
    if (p.hd != 0) {
        const KeshMovieReadResult r = kesh_movie_decoder_read_frame(p.audio_file, chunk, p.mode.audio_bytes);
        got = r.bytes;
        failed = r.error != 0;
    } else {
        got = std::fread(chunk, 1, p.mode.audio_bytes, p.audio_file);
        failed = std::ferror(p.audio_file) != 0;
    }
    if (got == 0) {
        return failed ? -1 : 0;
    }
    if (got < p.mode.audio_bytes) {
        if (p.hd == 0) {
            kesh_native_diag("Movie ended with a partial PCM audio frame (%zu/%zu bytes).", got, p.mode.audio_bytes);
            return -1;
        }
        std::memset(chunk + got, 0, p.mode.audio_bytes - got);
    }
    if (kesh_movie_audio_output_publish(p.audio_output, p.audio_chunk, p.mode.audio_bytes / kStereoFrameBytes) != 0) {
        kesh_native_diag("MOVIE audio queue failed: %s", SDL_GetError());
        return -1;
    }
    return 1;
}

void end_hd_audio_child(MoviePlayback &p) {
    if (p.hd != 0 && p.audio_file != nullptr) {
        kesh_movie_decoder_close(p.audio_file, p.audio_child, 1);
    }
    if (p.hd != 0) {
        p.audio_file = nullptr;
        p.audio_child = 0;
    }
}

void remove_sound_file(MoviePlayback &p) { kesh_movie_remove_temp_file(p.sound_path); }

// The HD movie's own pieces: its sound child, its temporary sound file and the HD layer.
void end_hd(MoviePlayback &p) {
    if (p.hd == 0) {
        return;
    }
    end_hd_audio_child(p);
    remove_sound_file(p);
    kesh_hd_movie_layer()->end();
}

void free_frames(MoviePlayback &p) {
    std::free(p.video_frame);
    std::free(p.video_pixels);
    p.video_frame = nullptr;
    p.video_pixels = nullptr;
}

// Failures after a decoder started: everything goes, the movie's sound stream included. The display goes
// off as after every movie, since the caller relies on it whatever the result.
KeshNativeMovieStatus abandon_movie(MoviePlayback &p) {
    free_frames(p);
    SetDispMask(0);
    if (p.audio_output != nullptr) {
        kesh_movie_audio_output_destroy(p.audio_output);
        p.audio_output = nullptr;
        p.audio_stream = nullptr;
        Psrt_AudioUnpause();
    }
    end_hd(p);
    // Nobody reads how the decoder ends: it goes with the converted files, off this frame.
    kesh_movie_release_played(p.video_pipe, p.video_child, &p.prepared);
    p.video_pipe = nullptr;
    return KESH_NATIVE_MOVIE_ERROR;
}

// The movie's own stream, paused until the first picture is up, with the priming frames queued.
// OK to go on (with sound or, when no device could be had, without); an error has abandoned the movie.
KeshNativeMovieStatus start_audio(MoviePlayback &p) {
    Psrt_AudioPause();
    const bool initialised = SDL_WasInit(SDL_INIT_AUDIO) != 0 || SDL_InitSubSystem(SDL_INIT_AUDIO);
    if (initialised) {
        p.audio_stream = SDL_OpenAudioDeviceStream(SDL_AUDIO_DEVICE_DEFAULT_PLAYBACK, &kAudioSpec, nullptr, nullptr);
    }
    if (p.audio_stream == nullptr) {
        kesh_native_diag(initialised ? "MOVIE audio stream failed: %s" : "MOVIE audio init failed: %s", SDL_GetError());
        Psrt_AudioUnpause();
        end_hd_audio_child(p);
        p.audio_file = nullptr;
        return KESH_NATIVE_MOVIE_OK;
    }
    const uint32_t frames = p.hd != 0 ? 2 * kRetailFrameLimits[p.index] + kHdAudioSlackFrames + kPrimingFrames
                                      : p.limit + kPrimingFrames;
    p.audio_output = kesh_movie_audio_output_create(p.audio_stream, p.mode.audio_bytes / kStereoFrameBytes * frames,
                                                    kesh_native_tesk_movie_audio_gains());
    if (p.audio_output == nullptr) {
        kesh_native_diag("MOVIE raw audio buffer setup failed.");
        SDL_DestroyAudioStream(p.audio_stream);
        p.audio_stream = nullptr;
        Psrt_AudioUnpause();
        return abandon_movie(p);
    }
    for (uint32_t i = 0; i < kPrimingFrames; ++i) {
        if (queue_pcm_frame(p) != 1) {
            kesh_native_diag("Movie does not contain the %u audio frames required for TESK-style priming.",
                             kPrimingFrames);
            return abandon_movie(p);
        }
    }
    return KESH_NATIVE_MOVIE_OK;
}

// --- Set-up.

// The HD movie's decoder, layer and sound; false when the disc's movie must play instead.
bool start_hd(MoviePlayback &p, uint32_t index, const char *path) {
    p.index = index;
    p.hd = 1;
    // Twice the cap, at 30 frames a second; a cap too large to double caps nothing.
    p.limit = s_frame_limit > UINT32_MAX / 2 ? UINT32_MAX : 2 * s_frame_limit;
    p.mode = kHdMode;
    p.video_pipe = kesh_movie_decoder_open_hd(path, p.limit, kHdWidth, kHdHeight, &p.video_child);
    if (p.video_pipe == nullptr) {
        kesh_native_diag("Could not start ffmpeg for the Remaster's movie %s; playing the disc's.", path);
        return false;
    }
    if (kesh_hd_movie_layer()->begin(kHdWidth, kHdHeight) != 0) {
        kesh_movie_decoder_close(p.video_pipe, p.video_child, 1);
        p.video_pipe = nullptr;
        return false;
    }
    const char *name = kesh_native_remaster_movie_file(index);
    FILE *sound = nullptr;
    if (kesh_movie_temp_file(p.sound_path, sizeof p.sound_path, &sound) == 0) {
        const int written = kesh_native_remaster_movie_sound(index, sound);
        std::fclose(sound);
        if (written != 1) {
            if (written < 0) {
                kesh_native_diag("Could not read the Remaster's sound for its movie %s.", name);
            }
            remove_sound_file(p);
        }
    }
    p.audio_file = kesh_movie_decoder_open_audio(p.sound_path[0] != '\0' ? p.sound_path : path, kSampleRate,
                                                 &p.audio_child);
    kesh_native_diag("The Remaster's movie %s.", name);
    return true;
}

// The path of a disc movie's dump; false when the disc layer has none for it.
bool resolve_dump(uint32_t index, char *dump, size_t size) {
    const uint32_t resource = index | kDiscResourceBase;
    return kesh_native_cd_resolve_resource_path(static_cast<int32_t>(resource), dump, size) == 0;
}

// The disc's movie prepared (by a conversion started ahead for the same dump, else here) and its decoder
// started; an error when there is nothing to play.
KeshNativeMovieStatus start_disc(MoviePlayback &p, uint32_t index) {
    p = MoviePlayback{};
    if (index >= kMovieCount) {
        kesh_native_diag("Unsupported movie index %u.", index);
        return KESH_NATIVE_MOVIE_ERROR;
    }
    p.index = index;
    p.limit = s_frame_limit != 0 && s_frame_limit < kRetailFrameLimits[p.index] ? s_frame_limit
                                                                                 : kRetailFrameLimits[p.index];
    char dump[4096];
    if (!resolve_dump(index, dump, sizeof dump)) {
        kesh_native_diag("Movie resource 0x%X is not mapped.", index | kDiscResourceBase);
        return KESH_NATIVE_MOVIE_ERROR;
    }
    int prepared = 0;
    if (!kesh_movie_take_converted(dump, &p.prepared, &prepared)) {
        prepared = kesh_movie_prepare_file(dump, &p.prepared);
    }
    if (prepared != 0) {
        return KESH_NATIVE_MOVIE_ERROR;
    }
    p.video_pipe = kesh_movie_decoder_open(p.prepared.video_path, p.limit, &p.video_child);
    if (p.video_pipe == nullptr) {
        kesh_native_diag("Could not start ffmpeg for movie video.");
        kesh_movie_cleanup_source(&p.prepared);
        return KESH_NATIVE_MOVIE_ERROR;
    }
    p.audio_file = p.prepared.audio_pcm;
    p.mode = kDiscMode;
    return KESH_NATIVE_MOVIE_OK;
}

// --- The frame loop.

void read_next_frame(MoviePlayback &p) {
    p.read_result = kesh_movie_decoder_read_frame(p.video_pipe, p.video_frame, p.mode.frame_bytes);
    p.bytes_read = p.read_result.bytes;
}

bool frame_complete(const MoviePlayback &p) { return p.bytes_read == p.mode.frame_bytes && p.read_result.error == 0; }

// RGB24 into the console's 15-bit pixels: blue in the high bits, the mask bit set.
void convert_frame(const uint8_t *rgb, uint16_t *pixels) {
    for (size_t i = 0; i < kDiscPixels; ++i) {
        const uint8_t r = rgb[3 * i], g = rgb[3 * i + 1], b = rgb[3 * i + 2];
        pixels[i] = static_cast<uint16_t>(0x8000 | (b >> 3) << 10 | (g >> 3) << 5 | (r >> 3));
    }
}

// The skip buttons and the fade of the first two movies; true when the movie ends on this frame.
bool skip_and_fade(MoviePlayback &p) {
    if (p.index >= std::size(kSkipRules)) {
        return false;
    }
    const SkipRule &rule = kSkipRules[p.index];
    const ControllerSample &pad = controller_state().ports[0].published_sample;
    if (pad.device_type < CONTROLLER_SUPPORTED_DEVICE_TYPE_COUNT && (pad.pressed_buttons & rule.buttons) != 0) {
        if (!rule.fades || p.audio_output == nullptr) {
            p.skipped = 1;
            return true;
        }
        if (p.fade_volume == kNoFade) {
            p.fade_volume = kFadeStartVolume;
        }
    }
    if (p.fade_volume == kNoFade) {
        return false;
    }
    if (kesh_movie_audio_output_set_volume(p.audio_output, p.fade_volume) != 0) {
        kesh_native_diag("MOVIE audio matrix update failed: %s", SDL_GetError());
        p.audio_error = 1;
        return true;
    }
    if (p.fade_volume == 0) {
        p.skipped = 1;
        return true;
    }
    p.fade_volume -= kFadeStep;
    return false;
}

// Ends the playback after the loop and decides its result.
KeshNativeMovieStatus finish_movie(MoviePlayback &p) {
    free_frames(p);
    SetDispMask(0);
    bool overrun = false;
    if (p.audio_error == 0 && p.skipped == 0 && p.limit != 0 && p.frame_count == p.limit) {
        uint8_t extra = 0;
        const KeshMovieReadResult r = kesh_movie_decoder_read_frame(p.video_pipe, &extra, 1);
        if (r.bytes != 0 || r.error != 0 || r.eof == 0) {
            overrun = true;
            kesh_native_diag("Movie RGB24 decoder exceeded or failed at frame limit %u: extra bytes=%zu eof=%d read "
                             "error=%d.",
                             p.limit, r.bytes, r.eof, r.error);
        }
    }
    // A skipped movie's result does not depend on how its decoder ends: the decoder is ended with the
    // converted files, off this frame. Otherwise its end is read here.
    KeshMovieCloseResult closed{};
    if (p.skipped == 0) {
        const int cancel = p.audio_error != 0 || overrun ? 1 : 0;
        closed = kesh_movie_decoder_close(p.video_pipe, p.video_child, cancel);
        p.video_pipe = nullptr;
    }
    if (p.audio_output != nullptr) {
        if (kesh_movie_audio_output_destroy(p.audio_output) != 0) {
            kesh_native_diag("MOVIE final audio output failed: %s", SDL_GetError());
            p.audio_error = 1;
        }
        p.audio_output = nullptr;
        p.audio_stream = nullptr;
        Psrt_AudioUnpause();
    }
    end_hd(p);
    kesh_movie_release_played(p.video_pipe, p.video_child, &p.prepared);
    p.video_pipe = nullptr;

    if (p.bytes_read != 0 && p.bytes_read != p.mode.frame_bytes) {
        kesh_native_diag("Movie ended with a partial RGB24 frame (%zu/%zu bytes) after %u frames: eof=%d read error=%d "
                         "(%s), ffmpeg wait status=0x%X wait error=%d close error=%d.",
                         p.bytes_read, p.mode.frame_bytes, p.frame_count, p.read_result.eof, p.read_result.error,
                         p.read_result.error != 0 ? std::strerror(p.read_result.error) : kNoText,
                         static_cast<unsigned>(closed.wait_status), closed.wait_error, closed.stream_error);
        return KESH_NATIVE_MOVIE_ERROR;
    }
    if (p.read_result.error != 0) {
        kesh_native_diag("Movie RGB24 pipe read failed after %u frames: %s (%d).", p.frame_count,
                         std::strerror(p.read_result.error), p.read_result.error);
        return KESH_NATIVE_MOVIE_ERROR;
    }
    if (p.audio_error != 0) {
        kesh_native_diag("MOVIE audio output failed after %u frames.", p.frame_count);
        return KESH_NATIVE_MOVIE_ERROR;
    }
    const bool decoded = kesh_movie_decoder_succeeded(closed) != 0;
    if (overrun || (p.skipped == 0 && !decoded)) {
        kesh_native_diag("ffmpeg video decode failed: wait status=0x%X wait error=%d close error=%d.",
                         static_cast<unsigned>(closed.wait_status), closed.wait_error, closed.stream_error);
        return KESH_NATIVE_MOVIE_ERROR;
    }
    if (p.skipped != 0) {
        return KESH_NATIVE_MOVIE_SKIPPED;
    }
    if (p.limit != 0 && p.frame_count < p.limit) {
        kesh_native_diag("Movie RGB24 stream ended early after %u/%u frames.", p.frame_count, p.limit);
        return KESH_NATIVE_MOVIE_ERROR;
    }
    return KESH_NATIVE_MOVIE_OK;
}

// Shows one frame in the page's half of video memory (disc) or on the HD layer.
void show_frame(MoviePlayback &p, DISPENV *env, const RECT &rect) {
    if (p.hd != 0) {
        kesh_hd_movie_layer()->frame(p.video_frame);
    } else {
        convert_frame(p.video_frame, p.video_pixels);
        LoadImage(&rect, p.video_pixels);
        DrawSync(0);
    }
    PutDispEnv(env);
    SetDispMask(1);
}

KeshNativeMovieStatus play_frames(MoviePlayback &p) {
    p.video_frame = static_cast<uint8_t *>(std::malloc(p.mode.frame_bytes));
    p.video_pixels = static_cast<uint16_t *>(std::malloc(kDiscPixels * sizeof(uint16_t)));
    if (p.video_frame == nullptr || p.video_pixels == nullptr) {
        return abandon_movie(p);
    }
    // Two pages one above the other: a frame goes into the page not on show, then the display moves to it.
    DISPENV envs[2];
    SetDefDispEnv(&envs[0], 0, 0, kDiscWidth, kDiscHeight);
    SetDefDispEnv(&envs[1], 0, kDiscHeight, kDiscWidth, kDiscHeight);
    const RECT rects[2] = {{0, 0, kDiscWidth, kDiscHeight}, {0, kDiscHeight, kDiscWidth, kDiscHeight}};
    SetDispMask(0);
    int page = 0;
    p.fade_volume = kNoFade;
    read_next_frame(p);
    while (frame_complete(p)) {
        show_frame(p, &envs[page], rects[page]);
        if (p.audio_output != nullptr) {
            if (queue_pcm_frame(p) < 0) {
                return abandon_movie(p);
            }
            // The first picture is up with its sound four frames ahead: now the sound may start.
            if (p.device_resumed == 0) {
                if (!SDL_ResumeAudioStreamDevice(p.audio_stream)) {
                    kesh_native_diag("MOVIE audio resume failed: %s", SDL_GetError());
                    return abandon_movie(p);
                }
                p.device_resumed = 1;
            }
        }
        for (uint32_t i = 0; i < p.mode.frame_vsyncs; ++i) {
            VSync(0);
        }
        kesh_native_frame_done();
        ++p.frame_count;
        ++s_presented_frames;
        update_controllers();
        if (skip_and_fade(p)) {
            break;
        }
        if (p.limit != 0 && p.frame_count >= p.limit) {
            break;
        }
        page ^= 1;
        read_next_frame(p);
    }
    return finish_movie(p);
}

KeshNativeMovieStatus play_movie(uint32_t index) {
    MoviePlayback p{};
    s_presented_frames = 0;
    // The last movie's leftovers go before this one makes its own.
    kesh_movie_wait_released();
    if (kesh_native_switch(KESH_SWITCH_SKIP_MOVIES) != 0) {
        kesh_movie_discard_converted();
        return KESH_NATIVE_MOVIE_SKIPPED;
    }
    char hd_path[4096];
    const bool hd = kesh_native_remaster_movie_path(index, hd_path, sizeof hd_path) == 1 && start_hd(p, index, hd_path);
    const KeshNativeMovieStatus started = hd ? KESH_NATIVE_MOVIE_OK : start_disc(p, index);
    // A conversion started ahead that this call did not take is of no more use.
    kesh_movie_discard_converted();
    if (started != KESH_NATIVE_MOVIE_OK) {
        return KESH_NATIVE_MOVIE_ERROR;
    }
    if (p.audio_file != nullptr && start_audio(p) != KESH_NATIVE_MOVIE_OK) {
        return KESH_NATIVE_MOVIE_ERROR;
    }
    return play_frames(p);
}

}  // namespace

KeshNativeMovieStatus kesh_native_movie_play(int index) {
    // A negative number reads as one far above 4, which the disc set-up refuses.
    return play_movie(static_cast<uint32_t>(index));
}

int movie_play(uint32_t index) { return play_movie(index); }

void kesh_native_movie_prepare(int index) {
    const auto movie = static_cast<uint32_t>(index);
    char path[4096];
    if (movie >= kMovieCount || kesh_native_switch(KESH_SWITCH_SKIP_MOVIES) != 0 ||
        kesh_native_remaster_movie_path(movie, path, sizeof path) == 1 || !resolve_dump(movie, path, sizeof path)) {
        return;
    }
    kesh_movie_convert_ahead(path);
}

void kesh_native_movie_release_prepared() {
    kesh_movie_discard_converted();
    kesh_movie_wait_released();
}

void kesh_native_movie_set_frame_limit(uint32_t limit) { s_frame_limit = limit; }

uint32_t kesh_native_movie_presented_frames() { return s_presented_frames; }
