#pragma once
// The remaster's copy of video memory and its face filter, fed by the console layer's hooks
// (psrt/gpu_hooks.h), which the remaster's start-up installs. The copy holds only what was uploaded or
// moved since the remaster was found: drawing into video memory is not mirrored. Main thread only.
#include <cstdint>

void kesh_gpu_image_loaded(int x, int y, int w, int h, const void *pixels);
void kesh_gpu_image_moved(int x, int y, int w, int h, int to_x, int to_y);
// The number of words the remaster drew in the primitive's place, or 0 to draw it.
int kesh_gpu_prim_filter(const uint32_t *words, int count, uint32_t texture_page);

// The video-memory word at (x, y), both wrapped, as 0xRRGGBB; 0 while there is no copy.
unsigned kesh_remaster_vram_colour(int x, int y);
// The smallest rectangle {left, top, width, height}, relative to (u, v), holding every non-zero texel of the
// 4-bit w x h region at texel (u, v) of the texture page at video-memory word (page_x, page_y): 0, or -1
// (bounds untouched) for an empty size, no copy or a region of zero texels.
int kesh_remaster_vram_bounds(int page_x, int page_y, int u, int v, int w, int h, int bounds[4]);
