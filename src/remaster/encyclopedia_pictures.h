#pragma once
// The encyclopedia's disc pictures that have an HD picture, and where it goes. The rows are data
// (src/remaster/encyclopedia_pictures.tsv), turned into the table by the build, sorted byte-wise by `ps1`.
#include <cstddef>

struct EncyclopediaPicture {
    const char *ps1;   // the disc picture's file name without folder and extension, such as "JT0001"
    const char *name;  // the HD picture's archive below "system/image/zukan/", such as "jt0001"
    int dst[4];        // the screen rectangle it fills: x0, y0, x1, y1
    int uv[8];         // its corners in the picture: top-left, top-right, bottom-left, bottom-right
};

extern const EncyclopediaPicture g_encyclopedia_pictures[];
extern const size_t g_encyclopedia_picture_count;
