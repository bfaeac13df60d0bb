#pragma once
// The two HD texture arrays the remaster draws from, through the host's HD renderer provider: array 0, the
// pages of the HD field backgrounds (square pages of 64 x 64 cells), and array 1, the atlas of HD pictures,
// fonts and text lines. Pixels are 4 bytes each, uploaded as given. Corners run top-left, top-right,
// bottom-left, bottom-right; screen corners are console coordinates, colours console colours 0xBBGGRR.
// Main thread only.

// (Re)creates the pages with `layers` layers of size x size and one mip level. 0, or -1 (no pages).
int kesh_remaster_pages_set(int layers, int size);
// Uploads a whole page. The provider's answer, or -1 for a layer out of range or no pixels.
int kesh_remaster_pages_upload(int layer, const void *pixels);
void kesh_remaster_pages_release();
// One quad of cell `cell` of page `layer` at the eight screen coordinates `xy`; tpage < 0: the current page.
void kesh_remaster_pages_draw(const int xy[8], int layer, int cell, int rgb, int semi, int tpage);

// (Re)creates the pictures with `layers` layers of size x size and five mip levels. 0, or -1 (no pictures).
int kesh_remaster_pictures_set(int layers, int size);
// Uploads a w x h block at (x, y) of a layer and regenerates the mip chain. 0, or -1 with nothing uploaded.
int kesh_remaster_pictures_upload(int layer, int x, int y, int w, int h, const void *pixels);
void kesh_remaster_pictures_release();
// One quad of the atlas corners `uv` (pixels of the layer) at the screen corners `xy`.
void kesh_remaster_pictures_draw(const int xy[8], const int uv[8], int layer, int rgb, int semi, int tpage);
