#pragma once
// For the package fuzz targets: every image the unpacking uploads must lie wholly inside the places it may
// come from; the upload hook reads each of its words and stops the run on the first that lies outside.
#include "psrt/gpu_hooks.h"

#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

namespace fuzz {

inline std::vector<std::span<const uint8_t>> s_upload_sources;
inline volatile uint32_t s_upload_sum = 0;

inline void check_upload(int, int, int w, int h, const void *pixels) {
    const auto *at = static_cast<const uint8_t *>(pixels);
    const size_t bytes = 2 * static_cast<size_t>(w) * static_cast<size_t>(h);
    bool inside = false;
    for (const std::span<const uint8_t> source : s_upload_sources) {
        inside = inside || (at >= source.data() && bytes <= static_cast<size_t>(source.data() + source.size() - at));
    }
    if (!inside) {
        std::abort();
    }
    uint32_t sum = 0;
    for (size_t i = 0; i < bytes; ++i) {
        sum += at[i];
    }
    s_upload_sum = sum;
}

inline void watch_uploads(std::vector<std::span<const uint8_t>> sources) {
    s_upload_sources = std::move(sources);
    kesh_native_psrt_set_gpu_hooks({check_upload, nullptr, nullptr});
}

}  // namespace fuzz
