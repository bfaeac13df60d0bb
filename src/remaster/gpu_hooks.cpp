// Stand-in for the remaster's video-memory hooks until the remaster lands: without its files nothing is
// mirrored and every primitive is drawn by the console renderer.

#include "psrt/gpu_hooks.h"

void kesh_gpu_image_loaded(int, int, int, int, const void *) {}

void kesh_gpu_image_moved(int, int, int, int, int, int) {}

int kesh_gpu_prim_filter(const uint32_t *, int, uint32_t) { return 0; }
