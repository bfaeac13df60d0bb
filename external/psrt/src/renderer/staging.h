#pragma once
// The staging buffers shared by the transfers of one command buffer. Each transfer takes the next free
// range of its buffer; a buffer is cycled (given a fresh backing buffer when the GPU may still read the
// old one) only when the range does not fit or when the commands that read the buffer were handed over
// for submission. A frame therefore holds a few staging buffers however many transfers it makes, where
// cycling on every map would hold one for each. Game thread only.

#include <SDL3/SDL_gpu.h>

#include <cstdint>

#include "renderer/batch.h"

namespace psrt::renderer {

// The commands recorded so far were handed over for submission: every ring starts a fresh buffer at its
// next range.
void StagingCommandsSubmitted();

// `bytes` (a whole number of texels) of the texture upload staging buffer, mapped, with the byte offset
// of the range in `offset`; null with an error logged when the buffer cannot be mapped. Unmap it with
// UnmapTexelStaging, and record the copy that reads the range before the next range is mapped: a copy
// reads the backing buffer in place when it is recorded, which the next range may cycle.
uint8_t *MapTexelStaging(uint32_t bytes, uint32_t &offset);
void UnmapTexelStaging();

// Room for vertices and 16-bit indices in the vertex staging buffer and, at the same places, in the GPU
// vertex and index buffers. Draws bind both buffers at their start and use `first_vertex` as the vertex
// offset and `first_index` as the first index.
struct VertexRange {
    PsxVertex *vertices = nullptr;  // mapped
    uint16_t *indices = nullptr;    // mapped
    uint32_t first_vertex = 0;
    uint32_t first_index = 0;
    uint32_t n_vertices = 0;
    uint32_t n_indices = 0;
};
// At most the buffers' 4,096 vertices and 6,144 indices; false with an error logged when the buffer
// cannot be mapped. Unmap with UnmapVertexStaging, then upload with UploadVertexRange.
bool MapVertexStaging(uint32_t n_vertices, uint32_t n_indices, VertexRange &range);
void UnmapVertexStaging();
void UploadVertexRange(SDL_GPUCopyPass *copy, const VertexRange &range);

// Back to the start state, at platform shutdown.
void ResetStaging();

}  // namespace psrt::renderer
