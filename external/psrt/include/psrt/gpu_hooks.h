#pragma once
// What the command decoder tells the remaster: every image upload, every decoded video-memory copy, and
// the textured quads and free-size sprites it may draw in high definition instead. The remaster installs
// its functions here (kesh_gpu_image_loaded, kesh_gpu_image_moved, kesh_gpu_prim_filter); a hook left
// null is not called, and every primitive is then drawn by the renderer.

#include <cstdint>

struct KeshGpuHooks {
    // After an upload of w x h 16-bit pixels to (x, y).
    void (*image_loaded)(int x, int y, int w, int h, const void *pixels);
    // After a copy command, with the source rectangle as given (before any clamping).
    void (*image_moved)(int x, int y, int w, int h, int to_x, int to_y);
    // Up to 9 of a primitive's words (zero-padded), how many were available, and the current texture
    // page (9 bits). A positive result is the number of entries the remaster drew; 0 draws the primitive.
    int (*prim_filter)(const uint32_t *words, int count, uint32_t texture_page);
};

// Installs the hooks and returns the ones installed before. Game thread only.
KeshGpuHooks kesh_native_psrt_set_gpu_hooks(KeshGpuHooks hooks);
