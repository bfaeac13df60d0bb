/*
 * Installs a renderer provider that draws nothing and records each call's arguments in the object
 * that its context pointer names. Create and upload return answers held in that object, so either
 * outcome can be played.
 */
#include "tests/support/recording_hd_renderer.h"

#include <algorithm>

namespace kesh::test {

namespace {

RecordingHdRenderer &self(void *context) { return *static_cast<RecordingHdRenderer *>(context); }

int record_create(void *context, int which, int layers, int size, int levels) {
    self(context).creates.push_back({which, layers, size, levels});
    return self(context).create_answer;
}

int record_upload(void *context, int which, int layer, int x, int y, int w, int h, const void *pixels) {
    // The pixels are copied, four bytes each, so the record outlasts the caller's buffer: a 2 x 3
    // upload keeps 24 bytes.
    const auto *bytes = static_cast<const uint8_t *>(pixels);
    self(context).uploads.push_back(
        {which, layer, x, y, w, h, std::vector<uint8_t>(bytes, bytes + static_cast<size_t>(w) * static_cast<size_t>(h) * 4)});
    return self(context).upload_answer;
}

void record_mipmaps(void *context, int which) { self(context).mipmaps.push_back(which); }

void record_release(void *context, int which) { self(context).releases.push_back(which); }

void record_quad(void *context, const int16_t xy[8], const uint16_t uv[8], uint32_t rgba, int tpage, int flags, int selector) {
    RecordingHdRenderer::Quad q{};
    std::copy(xy, xy + 8, q.xy.begin());
    std::copy(uv, uv + 8, q.uv.begin());
    q.rgba = rgba;
    q.tpage = tpage;
    q.flags = flags;
    q.selector = selector;
    self(context).quads.push_back(q);
}

}  // namespace

// The provider holds `this`, so the object must stay in place while installed. The previous
// provider is kept for the destructor to restore; nested recorders must therefore end in reverse
// order.
RecordingHdRenderer::RecordingHdRenderer()
    : provider_{record_create, record_upload, record_mipmaps, record_release, record_quad, this}, before_(kesh_hd_renderer_provider()) {
    kesh_hd_use_renderer_provider(&provider_);
}

RecordingHdRenderer::~RecordingHdRenderer() { kesh_hd_use_renderer_provider(before_); }

}  // namespace kesh::test
