#pragma once
// The console's disc library as this program uses it: the disc-audio mixing matrix.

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
