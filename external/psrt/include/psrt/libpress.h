#pragma once
// The console SDK's image decompression library over the movie decoder and its two DMA channels (0 in,
// 1 out). Waits are bounded: one that runs out prints the decoder's state on standard output and resets it.
// Game thread only.

#include <cstdint>

#include "psrt/kernel.h"

// The decoder's tables as the library hands them out: luma and chroma quantisation (zigzag order) and the
// scale table (entry [k][n] is basis k at sample n).
struct DECDCTENV {
    uint8_t iq_y[64];
    uint8_t iq_c[64];
    int16_t dct[64];
};

// Mode 0: the kernel's callbacks are reset, then the decoder with the default tables; other modes:
// MDEC_reset(mode).
void DecDCTReset(int mode);
void DecDCTGetEnv(DECDCTENV *env);
// Uploads env's two quantisation tables with the current scale table (env's dct is not taken).
void DecDCTPutEnv(DECDCTENV *env);
// The first word of a run-length buffer.
int DecDCTBufSize(uint32_t *bs);
// Starts decoding buf (a command word, then the codes). Mode bit 0: 24-bit output, else 15-bit; bit 1:
// bit 15 set on every 15-bit pixel.
void DecDCTin(uint32_t *buf, int mode);
// Starts the transfer of `words` words of pixels into buf.
void DecDCTout(uint32_t *buf, int words);
// Mode non-zero: the busy bit (channel 1's start bit). 0: waits until clear, then 0, or -1 after a timeout.
int DecDCTinSync(int mode);
int DecDCToutSync(int mode);
PsrtCallback DecDCTinCallback(PsrtCallback callback);
PsrtCallback DecDCToutCallback(PsrtCallback callback);

// The layer under those calls. MDEC_reset(0) resets and uploads the default tables, (1) resets without
// them; any other mode is refused with a line on standard output.
void MDEC_reset(int mode);
void MDEC_in(const uint32_t *buf, int words);
void MDEC_out(uint32_t *buf, int words);
int MDEC_in_sync();   // 0, or -1 after a timeout
int MDEC_out_sync();  // 0, or -1 after a timeout
uint32_t MDEC_status();

// The library's default tables: the quantisation table (both luma and chroma) and the scale table.
extern const uint8_t kLibpressDefaultQuant[64];
extern const int16_t kLibpressDefaultScale[64];
