#pragma once
// The SPIR-V the presentation carries, compiled from shaders/ at build time.

#include <cstddef>
#include <cstdint>

namespace kesh::gpu {

extern const uint8_t fullscreen_vert_spv[];
extern const size_t fullscreen_vert_spv_size;
extern const uint8_t xbr_frag_spv[];
extern const size_t xbr_frag_spv_size;
extern const uint8_t texel_copy_frag_spv[];
extern const size_t texel_copy_frag_spv_size;

}  // namespace kesh::gpu
