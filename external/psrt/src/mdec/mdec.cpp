#include "psrt/mdec.h"

// No decoder yet: it takes no input and gives no output, so a decoder transfer stays armed.

int Psrt_MdecDmaIn(const uint32_t *, uint32_t) { return -1; }

int Psrt_MdecDmaOut(uint32_t *, uint32_t) { return -1; }
