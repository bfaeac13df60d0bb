// The presentation's filters on the GPU device (Mesa's software Vulkan under the harness's X server): each
// filter drawing a 1x (320 x 240) and a 4x (1280 x 960) picture into a 1920 x 1080 target, and the xBR pass
// alone at 1280 x 960. Reported: the time from submitting a frame's commands to the GPU finishing them. A
// regression figure; there is no target.

#include <SDL3/SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "psrt/presentation.h"
#include "src/gpu/presentation_filters.h"
#include "src/gpu/xbr_pass.h"

namespace {

constexpr uint32_t kTargetW = 1920;
constexpr uint32_t kTargetH = 1080;
constexpr SDL_Rect kFitted{240, 0, 1440, 1080};

struct Gpu {
    SDL_GPUDevice *device = nullptr;
    SDL_GPUTexture *source_1x = nullptr;
    SDL_GPUTexture *source_4x = nullptr;
    SDL_GPUTexture *target = nullptr;

    Gpu() {
        if (!SDL_Init(SDL_INIT_VIDEO)) {
            return;
        }
        device = SDL_CreateGPUDevice(SDL_GPU_SHADERFORMAT_SPIRV, false, nullptr);
        if (device) {
            source_1x = make(320, 240, SDL_GPU_TEXTUREUSAGE_SAMPLER);
            source_4x = make(1280, 960, SDL_GPU_TEXTUREUSAGE_SAMPLER);
            target = make(kTargetW, kTargetH, SDL_GPU_TEXTUREUSAGE_COLOR_TARGET);
        }
    }
    SDL_GPUTexture *make(uint32_t w, uint32_t h, SDL_GPUTextureUsageFlags usage) const {
        SDL_GPUTextureCreateInfo info{};
        info.type = SDL_GPU_TEXTURETYPE_2D;
        info.format = SDL_GPU_TEXTUREFORMAT_R8G8B8A8_UNORM;
        info.usage = usage;
        info.width = w;
        info.height = h;
        info.layer_count_or_depth = 1;
        info.num_levels = 1;
        return SDL_CreateGPUTexture(device, &info);
    }
};

Gpu &gpu() {
    static Gpu g;
    return g;
}

// Times one frame: `record` fills a command buffer, which is submitted and waited for.
template <typename Record>
void run_frames(benchmark::State &state, Record record) {
    Gpu &g = gpu();
    if (!g.target) {
        state.SkipWithError("no GPU device");
        return;
    }
    for (auto _ : state) {
        SDL_GPUCommandBuffer *commands = SDL_AcquireGPUCommandBuffer(g.device);
        record(commands);
        const auto start = std::chrono::steady_clock::now();
        SDL_GPUFence *fence = SDL_SubmitGPUCommandBufferAndAcquireFence(commands);
        SDL_WaitForGPUFences(g.device, true, &fence, 1);
        const auto end = std::chrono::steady_clock::now();
        SDL_ReleaseGPUFence(g.device, fence);
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
}

void BM_Filter(benchmark::State &state) {
    Gpu &g = gpu();
    KeshPresentation &presentation = Psrt_VideoPresentation();
    presentation.mode = static_cast<int>(state.range(0));
    const uint32_t scale = static_cast<uint32_t>(state.range(1));
    presentation.soften = state.range(2) != 0;
    state.SetLabel(std::string(kesh_present_name(presentation.mode)) + (presentation.soften ? " softened" : "") +
                   " at " + std::to_string(scale) + "x");
    const SDL_GPUBlitRegion source{scale == 1 ? g.source_1x : g.source_4x, 0, 0, 0, 0, 320 * scale, 240 * scale};
    run_frames(state, [&](SDL_GPUCommandBuffer *commands) {
        kesh_present_blit(&presentation, g.device, commands, &source, g.target, &kFitted, 4.0f / 3.0f, scale);
    });
    presentation.soften = false;
}

void BM_XbrPass(benchmark::State &state) {
    Gpu &g = gpu();
    KeshXbr xbr;
    run_frames(state, [&](SDL_GPUCommandBuffer *commands) {
        kesh_xbr_draw(&xbr, g.device, commands, g.source_1x, 320, 240, 1280, 960);
    });
    if (g.device) {
        kesh_xbr_release(&xbr, g.device);
    }
}

}  // namespace

BENCHMARK(BM_Filter)
    ->ArgsProduct({{KESH_PRESENT_SHARP, KESH_PRESENT_INTEGER, KESH_PRESENT_SMOOTH, KESH_PRESENT_XBR}, {1, 4}, {0}})
    ->Args({KESH_PRESENT_SHARP, 4, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XbrPass)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
