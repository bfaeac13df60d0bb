#pragma once
// The remaster's copy of video memory and its face filter, fed by the console layer's hooks
// (psrt/gpu_hooks.h), which the remaster's start-up installs.
#include <cstdint>

void kesh_gpu_image_loaded(int x, int y, int w, int h, const void *pixels);
void kesh_gpu_image_moved(int x, int y, int w, int h, int to_x, int to_y);
// The number of words the remaster drew in the primitive's place, or 0 to draw it.
int kesh_gpu_prim_filter(const uint32_t *words, int count, uint32_t texture_page);
