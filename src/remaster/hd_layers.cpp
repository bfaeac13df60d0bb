/*
 * Keeps two texture arrays in the HD renderer, one for pages split into cells and one for pictures
 * of free size, and draws quads from them. An array has to be set before it is uploaded to or
 * drawn from; until then, and after a release or a failed set, uploads return -1 and draws do
 * nothing. Both arrays share the same helpers and are told apart by an index into s_layers and
 * s_size. The provider is fetched again in each operation and its callbacks are tested for null
 * before use.
 */
#include "src/remaster/hd_layers.h"

#include <cstdint>

#include "src/gpu/hd_renderer.h"

namespace {

constexpr int kPages = 0;
constexpr int kPictures = 1;
constexpr int kPageLevels = 1;
constexpr int kPictureLevels = 5;
constexpr int kCellSize = 64;
constexpr int kPageCellFlags = 0x1000;
constexpr int kPictureFlags = 0x1800;
constexpr uint32_t kOpaqueAlpha = 0xFF;
constexpr uint32_t kSemiAlpha = 0x80;

// Per array: the usable layers (0: none) and the layers' edge in pixels.
int s_layers[2] = {};
int s_size[2] = {};

int set(int which, int layers, int size, int levels) {
    // Cleared before anything can fail, so a failed set leaves the array unusable rather than
    // described by its old layer count.
    s_layers[which] = 0;
    const KeshHdRendererProvider *hd = kesh_hd_renderer_provider();
    if (layers <= 0 || size <= 0 || hd->texture_create == nullptr ||
        hd->texture_create(hd->context, which, layers, size, levels) != 0) {
        return -1;
    }
    s_layers[which] = layers;
    s_size[which] = size;
    return 0;
}

void release(int which) {
    const KeshHdRendererProvider *hd = kesh_hd_renderer_provider();
    if (hd->texture_release != nullptr) {
        hd->texture_release(hd->context, which);
    }
    // Done even when the provider has no release callback, so nothing more is drawn from the
    // array.
    s_layers[which] = 0;
}

// An unset array has 0 layers, so this one test also covers the missing set.
bool usable(int which, int layer) { return layer >= 0 && layer < s_layers[which]; }

// The console GPU's 11-bit signed coordinates: 1024-2047 are -1024 to -1.
int16_t wrap(int v) {
    // Values outside the range wrap instead of being clamped: 2050 becomes 2 and -1030 becomes
    // 1018.
    const int low = v & 0x7FF;
    return static_cast<int16_t>((low & 0x400) != 0 ? low - 0x800 : low);
}

// 0xBBGGRR to 0xRRGGBBAA.
uint32_t colour(int rgb, int semi) {
    const auto c = static_cast<uint32_t>(rgb);
    // Red moves from the lowest byte to the highest: 0x112233 with semi set becomes 0x33221180.
    return (c & 0xFF) << 24 | ((c >> 8) & 0xFF) << 16 | ((c >> 16) & 0xFF) << 8 | (semi != 0 ? kSemiAlpha : kOpaqueAlpha);
}

void quad(const int xy[8], const uint16_t uv[8], int rgb, int semi, int tpage, int flags, int selector) {
    const KeshHdRendererProvider *hd = kesh_hd_renderer_provider();
    // The provider may have been replaced since the array was made.
    if (hd->quad == nullptr) {
        return;
    }
    int16_t points[8];
    for (int i = 0; i < 8; ++i) {
        points[i] = wrap(xy[i]);
    }
    hd->quad(hd->context, points, uv, colour(rgb, semi), tpage, flags, selector);
}

}  // namespace

int kesh_remaster_pages_set(int layers, int size) { return set(kPages, layers, size, kPageLevels); }

int kesh_remaster_pages_upload(int layer, const void *pixels) {
    const KeshHdRendererProvider *hd = kesh_hd_renderer_provider();
    if (!usable(kPages, layer) || pixels == nullptr || hd->texture_upload == nullptr) {
        return -1;
    }
    const int size = s_size[kPages];
    // Replaces a whole layer, so `pixels` must hold size x size pixels.
    return hd->texture_upload(hd->context, kPages, layer, 0, 0, size, size, pixels);
}

void kesh_remaster_pages_release() { release(kPages); }

void kesh_remaster_pages_draw(const int xy[8], int layer, int cell, int rgb, int semi, int tpage) {
    if (!usable(kPages, layer)) {
        return;
    }
    constexpr uint16_t kCellCorners[8] = {0, 0, kCellSize, 0, 0, kCellSize, kCellSize, kCellSize};
    // The cell sits in the low byte and the layer above it: cell 5 of layer 2 gives 0x205.
    // Pictures pass the bare layer instead.
    quad(xy, kCellCorners, rgb, semi, tpage, kPageCellFlags, (cell & 0xFF) | layer << 8);
}

int kesh_remaster_pictures_set(int layers, int size) { return set(kPictures, layers, size, kPictureLevels); }

int kesh_remaster_pictures_upload(int layer, int x, int y, int w, int h, const void *pixels) {
    const KeshHdRendererProvider *hd = kesh_hd_renderer_provider();
    const int size = s_size[kPictures];
    // Both operations are asked for first, so that a block is never uploaded without its mip chain.
    if (!usable(kPictures, layer) || x < 0 || y < 0 || w <= 0 || h <= 0 || pixels == nullptr || w > size - x ||
        h > size - y || hd->texture_upload == nullptr || hd->texture_mipmaps == nullptr) {
        return -1;
    }
    if (hd->texture_upload(hd->context, kPictures, layer, x, y, w, h, pixels) != 0) {
        return -1;
    }
    // The call names the array and no layer, and it must follow the upload, or the smaller levels
    // would still show the old pixels.
    hd->texture_mipmaps(hd->context, kPictures);
    return 0;
}

void kesh_remaster_pictures_release() { release(kPictures); }

void kesh_remaster_pictures_draw(const int xy[8], const int uv[8], int layer, int rgb, int semi, int tpage) {
    if (!usable(kPictures, layer)) {
        return;
    }
    uint16_t corners[8];
    for (int i = 0; i < 8; ++i) {
        // The coordinates are narrowed without a check, so callers must pass values from 0 to
        // 65535.
        corners[i] = static_cast<uint16_t>(uv[i]);
    }
    quad(xy, corners, rgb, semi, tpage, kPictureFlags, layer);
}
