#pragma once
// The SPIR-V the platform carries, compiled from shaders/ at build time.

#include <cstddef>
#include <cstdint>

namespace psrt::video {

extern const uint8_t clear_vert_spv[];
extern const size_t clear_vert_spv_size;
extern const uint8_t clear_frag_spv[];
extern const size_t clear_frag_spv_size;

}  // namespace psrt::video
