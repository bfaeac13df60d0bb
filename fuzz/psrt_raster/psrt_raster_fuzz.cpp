// Arbitrary GPU words decoded into the platform's renderer, whose batch is drawn by a sink that checks
// every triangle against the vertices it was given and plans its draw calls. The platform counts as having
// failed to start, so image operations find no GPU and do nothing.

#include <SDL3/SDL_log.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "psrt/gpu_queue.h"
#include "psrt/video_memory.h"
#include "renderer/batch.h"
#include "video/platform_state.h"

using namespace psrt::renderer;
using namespace psrt::video;

namespace {

bool check(const BatchView &batch) {
    if (batch.n_vertices > static_cast<int>(kVertexCount) || batch.n_indices > static_cast<int>(kIndexCount) ||
        batch.n_indices % 3 != 0) {
        std::abort();
    }
    for (int i = 0; i < batch.n_indices; ++i) {
        if (batch.indices[i] >= batch.n_vertices) {
            std::abort();
        }
    }
    static std::array<BatchDraw, kMaxBatchDraws> draws;
    const int n = PlanBatchDraws(batch, draws);
    int covered = 0;
    for (int i = 0; i < n; ++i) {
        const BatchDraw &d = draws[static_cast<size_t>(i)];
        if (d.first_index + d.index_count > batch.n_indices) {
            std::abort();
        }
        // The opaque pass repeats its group; every other draw covers triangles of its own.
        covered += d.blend != BLEND_SUB_OPAQUE ? d.index_count : 0;
    }
    if (covered != batch.n_indices) {
        std::abort();
    }
    return true;
}

const BatchSink kCheckingSink{[] { return true; }, check};

void SDLCALL no_log(void *, int, SDL_LogPriority, const char *) {}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const bool ready = [] {
        SDL_SetLogOutputFunction(no_log, nullptr);
        psrt_platform.is_platform_initialized = true;
        psrt_platform.is_platform_init_successful = false;
        Psrt_GpuSetRenderer(&Psrt_GpuPlatformRenderer());
        SetBatchSink(&kCheckingSink);
        return true;
    }();
    (void)ready;
    std::vector<uint64_t> entries(size / 4);
    for (size_t i = 0; i < entries.size(); ++i) {
        uint32_t word;
        std::memcpy(&word, data + 4 * i, sizeof word);
        entries[i] = word;
    }
    Draw_ResetBuffer();
    DispatchPackets(entries.data(), static_cast<int>(entries.size()));
    Draw_FlushBuffer();
    return 0;
}
