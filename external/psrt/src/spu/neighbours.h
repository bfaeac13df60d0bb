#pragma once
// The disc library's entry that the mixer calls for its disc-audio input.

#include <cstddef>
#include <cstdint>

// Up to n stereo frames of disc audio into out; returns the frames delivered.
size_t Psrt_CdPullSamples(int16_t *out, size_t n);
