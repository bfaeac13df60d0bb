#pragma once
// The operations through which the remaster draws its high-definition art: layered HD texture slots and HD
// quads. Any operation may be null when the host cannot perform it. Game thread only.

#include <cstdint>

struct KeshHdRendererProvider {
    // (Re)creates slot `which` (0 or 1) as `layers` square pages of `size` x `size` with `levels` mip levels.
    int (*texture_create)(void *context, int which, int layers, int size, int levels);
    // Copies a w x h rectangle of 4-byte pixels to (x, y) of one page.
    int (*texture_upload)(void *context, int which, int layer, int x, int y, int w, int h, const void *pixels);
    void (*texture_mipmaps)(void *context, int which);
    void (*texture_release)(void *context, int which);
    // Queues one HD quad: four screen points, four texture points, colour 0xRRGGBBAA.
    void (*quad)(void *context, const int16_t xy[8], const uint16_t uv[8], uint32_t rgba, int tpage, int flags,
                 int selector);
    void *context;
};

// The installed provider, else the default one.
const KeshHdRendererProvider *kesh_hd_renderer_provider();
// Installs a provider (not copied; it must outlive its use), or the default one again for null.
void kesh_hd_use_renderer_provider(const KeshHdRendererProvider *provider);
