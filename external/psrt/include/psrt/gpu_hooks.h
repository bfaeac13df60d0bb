#pragma once
// What the command decoder tells the remaster: every image upload, every decoded video-memory copy, and
// the textured quads and free-size sprites it may draw in high definition instead. The program that
// links the console layer defines these (the remaster does).

#include <cstdint>

// After an upload of w x h 16-bit pixels to (x, y).
void kesh_gpu_image_loaded(int x, int y, int w, int h, const void *pixels);
// After a copy command, with the source rectangle as given (before any clamping).
void kesh_gpu_image_moved(int x, int y, int w, int h, int to_x, int to_y);
// Up to 9 of a primitive's words (zero-padded), how many were available, and the current texture page
// (9 bits). A positive result is the number of entries the remaster drew; 0 draws the primitive.
int kesh_gpu_prim_filter(const uint32_t *words, int count, uint32_t texture_page);
