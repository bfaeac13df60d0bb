#pragma once
// The world map's step machines: a step is a function without arguments or result, and a step table's
// entries come from the overlay image. A sequence or callback slot holds a run function: called with 1 to
// reset or install and with 0 once a frame, it returns non-zero to keep running and 0 when it is done.

#include <cstdint>

using WmapSequenceStep = void (*)();
using WmapSequenceCallback = int32_t (*)(int32_t);
