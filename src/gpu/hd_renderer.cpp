// The HD renderer provider: by default the platform's HD texture slots and HD quad, or one installed in
// their place.

#include "src/gpu/hd_renderer.h"

#include "psrt/hd_textures.h"

namespace {

// These adapters drop the context argument, since the platform's calls keep their own state, and
// pass the rest on unchanged.
int renderer_texture_create(void *, int which, int layers, int size, int levels) {
    return kesh_hd_texture_create(which, layers, size, levels);
}

int renderer_texture_upload(void *, int which, int layer, int x, int y, int w, int h, const void *pixels) {
    return kesh_hd_texture_upload(which, layer, x, y, w, h, pixels);
}

void renderer_texture_mipmaps(void *, int which) { kesh_hd_texture_mipmaps(which); }

void renderer_texture_release(void *, int which) { kesh_hd_texture_release(which); }

void renderer_quad(void *, const int16_t xy[8], const uint16_t uv[8], uint32_t rgba, int tpage, int flags,
                   int selector) {
    kesh_hd_quad(xy, uv, rgba, tpage, flags, selector);
}

KeshHdRendererProvider s_renderer;
bool s_renderer_ready = false;
// Null means the default table is in use.
const KeshHdRendererProvider *s_in_use = nullptr;

}  // namespace

const KeshHdRendererProvider *kesh_hd_renderer_provider() {
    if (!s_renderer_ready) {
        // Filled on the first call and kept from then on. The trailing null is the context, which
        // the adapters ignore.
        s_renderer = {renderer_texture_create, renderer_texture_upload, renderer_texture_mipmaps,
                      renderer_texture_release, renderer_quad, nullptr};
        s_renderer_ready = true;
    }
    return s_in_use != nullptr ? s_in_use : &s_renderer;
}

// Only the pointer changes, so a caller that kept an earlier result of kesh_hd_renderer_provider
// goes on using the earlier table.
void kesh_hd_use_renderer_provider(const KeshHdRendererProvider *provider) { s_in_use = provider; }
