// Stand-in for the video-memory shadow and the HD faces until they are built: uploads and moves are not
// mirrored and every primitive is drawn as the game built it.
#include "src/remaster/vram_shadow.h"

void kesh_gpu_image_loaded(int, int, int, int, const void *) {}

void kesh_gpu_image_moved(int, int, int, int, int, int) {}

int kesh_gpu_prim_filter(const uint32_t *, int, uint32_t) { return 0; }
