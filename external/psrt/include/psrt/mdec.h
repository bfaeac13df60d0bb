#pragma once
// The movie decoder as the DMA channels feed it.

#include <cstdint>

// Hands `words` 32-bit words to the decoder. 0 when it took them; any other answer leaves the transfer
// armed, to be retried.
int Psrt_MdecDmaIn(const uint32_t *data, uint32_t words);

// Fills `words` 32-bit words of decoded output. 0 when it delivered them.
int Psrt_MdecDmaOut(uint32_t *data, uint32_t words);
