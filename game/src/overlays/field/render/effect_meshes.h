#pragma once
// One part of a mesh's texture: its place in the owner's texture page and its pixels.

#include <cstddef>
#include <cstdint>

struct FieldMeshTexturePart {
    uint8_t x;
    uint8_t y;
    uint8_t width;
    uint8_t height;
    const uint16_t *pixels;
};

static_assert(offsetof(FieldMeshTexturePart, pixels) == 8 && sizeof(FieldMeshTexturePart) == 16);
