#pragma once
// The output stream's data callback, shared with the tests and the benchmark that feed a stream of their
// own through it.

#include <SDL3/SDL_audio.h>

namespace psrt::audio {

// The most frames one mixer call produces: the callback's stack buffer holds one batch.
inline constexpr int kBatchFrames = 2048;

// Puts the request's whole frames into the stream (a partial frame is not produced), mixed in batches under
// one hold of the audio mutex, which must exist (after Psrt_AudioInit).
void SDLCALL audio_callback(void *userdata, SDL_AudioStream *stream, int additional_amount, int total_amount);

}  // namespace psrt::audio
