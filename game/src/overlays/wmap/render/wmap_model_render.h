#pragma once
// The world map's model renderer: one model of a model file, projected with the current rotation and
// translation, each face one primitive in the current frame.
//
// A model file starts with its directory: a 32-bit model count and one 32-bit byte offset a model. A model
// holds its 16-bit vertex and face counts, the vertices (8 bytes: x, y, z and padding), the faces (10
// bytes: code, semi-transparency byte, four 16-bit vertex numbers) and one 24-byte attribute record a face
// (four u/v words, four colours).

#include <cstddef>
#include <cstdint>

struct WmapMeshVertex {
    int16_t x;
    int16_t y;
    int16_t z;
    int16_t pad;
};
static_assert(sizeof(WmapMeshVertex) == 8);

struct WmapMeshFace {
    uint8_t primitive_code;
    uint8_t semi_transparent;
    uint16_t vertex_indices[4];  // triangles use the first three
};
static_assert(sizeof(WmapMeshFace) == 10 && offsetof(WmapMeshFace, vertex_indices) == 2);

struct WmapFaceAttributes {
    uint16_t uv[4];        // u in the low byte, v in the high byte
    uint8_t colors[4][4];  // r, g, b and a fourth byte kept as it is
};
static_assert(sizeof(WmapFaceAttributes) == 24);

// Bit 12 of `blend_mode` also draws back faces, four ordering-table entries behind; a mode of 0 or more
// blends untextured faces with GPU mode (mode & 3). `color_scale` scales colours by /128 (-1 leaves
// untextured faces as stored; bit 16 draws textured faces opaque). `z_divisor` divides the z of textured
// and gouraud-triangle faces (0 counts as 1, -1 leaves it). A model that does not lie inside the file, or a
// face that names a vertex the model lacks, is reported and not drawn.
void wmap_draw_model(void *resource_table, int32_t resource_index, int32_t ot_index, int32_t tpage, int32_t clut,
                     int32_t blend_mode, int32_t color_scale, int32_t x_offset, int32_t y_offset,
                     int32_t z_divisor);
