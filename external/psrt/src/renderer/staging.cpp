// The staging rings: the texture upload staging buffer in texel ranges, and the vertex staging buffer with
// the GPU vertex and index buffers in ranges at matching places.

#include "renderer/staging.h"

#include <SDL3/SDL_error.h>

#include "psrt/log.h"
#include "video/platform_state.h"

using namespace psrt::video;

namespace psrt::renderer {

namespace {

constexpr uint32_t kBytesPerTexel = 4;
// Texture copies read from an offset that is a whole number of texels.
constexpr uint32_t kTexelAlign = kBytesPerTexel;
constexpr uint32_t kIndexBytes = 2;
// The vertex staging buffer holds the vertex buffer's bytes and then the index buffer's.
constexpr uint32_t kIndexStagingOffset = kVertexCount * kVertexBytes;  // 81,920

// Handed-over command buffers so far; a ring whose buffer was cycled in an earlier one cycles again.
uint64_t s_submissions = 0;

struct TexelRing {
    uint32_t used = 0;
    uint64_t cycled_at = ~uint64_t{0};
};
TexelRing s_texels;

struct VertexRing {
    uint32_t vertices_used = 0;
    uint32_t indices_used = 0;
    uint64_t cycled_at = ~uint64_t{0};
    // The GPU buffers are cycled by their first upload after the ring starts again.
    bool cycle_vertex_buffer = true;
    bool cycle_index_buffer = true;
};
VertexRing s_vertices;

uint32_t align_up(uint32_t value, uint32_t align) { return (value + align - 1) / align * align; }

uint8_t *map(SDL_GPUTransferBuffer *buffer, bool cycle) {
    auto *mapped = static_cast<uint8_t *>(SDL_MapGPUTransferBuffer(psrt_platform.device, buffer, cycle));
    if (!mapped) {
        PSRT_LOG(LOG_LEVEL_E, "SDL_MapGPUTransferBuffer: %s", SDL_GetError());
    }
    return mapped;
}

}  // namespace

void StagingCommandsSubmitted() { ++s_submissions; }

uint8_t *MapTexelStaging(uint32_t bytes, uint32_t &offset) {
    const uint32_t start = align_up(s_texels.used, kTexelAlign);
    const bool fresh = s_texels.cycled_at != s_submissions || bytes > kTextureTransferBytes - start;
    uint8_t *mapped = map(psrt_platform.gpu.tex_upload_transfer, fresh);
    if (!mapped) {
        return nullptr;
    }
    offset = fresh ? 0 : start;
    s_texels.used = offset + bytes;
    s_texels.cycled_at = s_submissions;
    return mapped + offset;
}

void UnmapTexelStaging() { SDL_UnmapGPUTransferBuffer(psrt_platform.device, psrt_platform.gpu.tex_upload_transfer); }

bool MapVertexStaging(uint32_t n_vertices, uint32_t n_indices, VertexRange &range) {
    VertexRing &ring = s_vertices;
    const bool fresh = ring.cycled_at != s_submissions || n_vertices > kVertexCount - ring.vertices_used ||
                       n_indices > kIndexCount - ring.indices_used;
    uint8_t *mapped = map(psrt_platform.gpu.vtx_transfer, fresh);
    if (!mapped) {
        return false;
    }
    if (fresh) {
        ring.vertices_used = 0;
        ring.indices_used = 0;
        ring.cycled_at = s_submissions;
        ring.cycle_vertex_buffer = true;
        ring.cycle_index_buffer = true;
    }
    range.first_vertex = ring.vertices_used;
    range.first_index = ring.indices_used;
    range.n_vertices = n_vertices;
    range.n_indices = n_indices;
    range.vertices = reinterpret_cast<PsxVertex *>(mapped + range.first_vertex * kVertexBytes);
    range.indices = reinterpret_cast<uint16_t *>(mapped + kIndexStagingOffset + range.first_index * kIndexBytes);
    ring.vertices_used += n_vertices;
    ring.indices_used += n_indices;
    return true;
}

void UnmapVertexStaging() { SDL_UnmapGPUTransferBuffer(psrt_platform.device, psrt_platform.gpu.vtx_transfer); }

void UploadVertexRange(SDL_GPUCopyPass *copy, const VertexRange &range) {
    PsrtGpuObjects &gpu = psrt_platform.gpu;
    if (range.n_vertices > 0) {
        const uint32_t at = range.first_vertex * kVertexBytes;
        const SDL_GPUTransferBufferLocation from{gpu.vtx_transfer, at};
        const SDL_GPUBufferRegion to{gpu.vbuf, at, range.n_vertices * kVertexBytes};
        SDL_UploadToGPUBuffer(copy, &from, &to, s_vertices.cycle_vertex_buffer);
        s_vertices.cycle_vertex_buffer = false;
    }
    if (range.n_indices > 0) {
        const uint32_t at = range.first_index * kIndexBytes;
        const SDL_GPUTransferBufferLocation from{gpu.vtx_transfer, kIndexStagingOffset + at};
        const SDL_GPUBufferRegion to{gpu.ibuf, at, range.n_indices * kIndexBytes};
        SDL_UploadToGPUBuffer(copy, &from, &to, s_vertices.cycle_index_buffer);
        s_vertices.cycle_index_buffer = false;
    }
}

void ResetStaging() {
    s_texels = {};
    s_vertices = {};
}

}  // namespace psrt::renderer
