#pragma once
// Entries of the layer's neighbours that the mixer calls each output frame: the disc-audio input of the
// disc library and the root counters driven by audio frames.

#include <cstddef>
#include <cstdint>

// Up to n stereo frames of disc audio into out; returns the frames delivered.
size_t Psrt_CdPullSamples(int16_t *out, size_t n);
// Advances root counters 2 and 3 by that many output frames.
void Psrt_RcntAdd(int frames);
