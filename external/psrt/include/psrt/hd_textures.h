#pragma once
// High-definition art drawn among the console's primitives: two GPU texture slots of layered pages, and HD
// quads that join the same primitive batch, so that they are sorted, blended and clipped like the
// primitives around them. Slot 0 holds the cell atlas (cells of 76 x 76 texels, 72 x 72 of art inside a
// 2-texel border, in a 16-column grid on pages of 1024 x 1024), slot 1 the pictures with their mip levels.
// Pixels are 4 bytes, B, G, R, A, with the colour premultiplied by alpha. Game thread only.

#include <cstdint>

// The flags of an HD quad: cell art from slot 0, picture art from slot 1, and the half-pixel shift.
inline constexpr int KESH_HD_CELL_ART = 0x1000;
inline constexpr int KESH_HD_PICTURE_ART = 0x1000 | 0x0800;
inline constexpr int KESH_HD_HALF_PIXEL = 0x2000;

// Makes slot `which` (0 or 1) `layers` pages of `size` x `size` with `levels` mip levels, releasing what it
// held; 0, or -1 with an error line and the slot empty.
int kesh_hd_texture_create(int which, int layers, int size, int levels);
// Copies w x h pixels to (x, y) of page `layer`; 0, or -1 with an error line and the slot as it was.
int kesh_hd_texture_upload(int which, int layer, int x, int y, int w, int h, const void *pixels);
// Builds the slot's mip levels from level 0; a slot of one level has none to build (an error line).
void kesh_hd_texture_mipmaps(int which);
// Empties the slot; nothing when it is empty.
void kesh_hd_texture_release(int which);
// Whether an upload of w x h at (x, y) of page `layer` lies inside a slot of `layers` pages of `size` x
// `size`.
bool kesh_hd_upload_inside(int layers, int size, int layer, int x, int y, int w, int h);

// One quad of art: four screen points and four art points (x, y pairs, in the order of the triangles
// (0, 1, 2) and (1, 3, 2)), colour 0xRRGGBBAA (128 modulates by one; alpha below 192 is semi-transparent,
// exactly 128 with semi-transparency mode 2 subtracts), the texture page whose bits 5-6 give the
// semi-transparency mode (-1: the current page), the flags above, and `clut`: cell (bits 0-7) and page
// (bits 8-15) for cell art, the page for picture art.
void kesh_hd_quad(const int16_t xy[8], const uint16_t uv[8], uint32_t rgba, int tpage, int flags, int clut);
