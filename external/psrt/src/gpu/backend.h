#pragma once
// The table through which the graphics library hands its work to the back end, and what the two halves
// share inside this area.

#include <cstdint>

#include "psrt/gpu_types.h"
#include "psrt/log.h"

namespace psrt::gpu {

using QueuedCall = void (*)(uint64_t a, uint64_t b);

// The library's sixteen back-end operations, in the console library's slot order.
struct GpuVtable {
    const char *ver;
    void (*addque)(QueuedCall func, uint64_t a, uint64_t b);
    void (*addque2)(QueuedCall func, uint64_t a, int size, uint64_t b);
    int (*clr)(RECT *rect, uint32_t colour);
    void (*ctl)(uint32_t cmd);
    int (*cwb)(const uint32_t *words, int n);
    int (*cwc)(const void *packets);
    int (*drs)(const RECT *rect, void *pixels);
    int (*dws)(const RECT *rect, const void *pixels);
    int (*exeque)();
    uint32_t (*getctl)(int index);
    int (*otc)(OT_TYPE *ot, int n);
    int (*param)(int index);
    int (*reset)(int mode);
    uint32_t (*status)();
    int (*sync)(int mode);
};

// Fills the table with this layer's queue back end.
void GPU_cw(GpuVtable *table);
// The GPU type: 0. Executes the queue first when image downloads are pending.
int psrt_gpu_version(int mode);

// The library's debug output on the standard output.
void gpu_debug(const char *format, ...) PSRT_PRINTF_LIKE(1, 2);

}  // namespace psrt::gpu
