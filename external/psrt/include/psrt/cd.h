#pragma once
// The console's disc library as this program uses it: the disc-audio mixing matrix.

#include <cstddef>
#include <cstdint>

// Disc-audio attenuation, 0x80 is unity: left to left, left to right, right to right, right to left.
struct CdlATV {
    uint8_t val0;
    uint8_t val1;
    uint8_t val2;
    uint8_t val3;
};

// Sets the disc-audio mixing matrix; 1.
int CdMix(CdlATV *vol);

// Up to n stereo frames of disc audio into out, for the sound mixer's disc-audio input; returns the
// frames delivered.
size_t Psrt_CdPullSamples(int16_t *out, size_t n);
