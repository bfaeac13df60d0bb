// The triangle pipelines: the rasteriser's two shaders with one blend state each. Compiling one is several
// milliseconds of driver work, so once the first frame is presented they are made on a thread of their own,
// in blend order: the frame that first draws with a blend does not wait for a compile, unless it draws with
// it before its pipeline is ready (a blend drawn before the first present is made there and then).

#include <array>
#include <condition_variable>
#include <cstddef>
#include <cstdlib>
#include <mutex>
#include <system_error>
#include <thread>

#include "renderer/batch.h"
#include "renderer/platform_hooks.h"

using namespace psrt::video;

namespace psrt::renderer {

// The rasteriser's SPIR-V, compiled from shaders/ at build time.
extern const uint8_t psx_vert_spv[];
extern const size_t psx_vert_spv_size;
extern const uint8_t psx_frag_spv[];
extern const size_t psx_frag_spv_size;

namespace {

constexpr uint32_t kFragmentSamplers = 3;  // video memory and the remaster's two art slots

struct BlendFactors {
    SDL_GPUBlendFactor src_colour, dst_colour;
    SDL_GPUBlendOp colour_op;
    SDL_GPUBlendFactor src_alpha, dst_alpha;
    SDL_GPUBlendOp alpha_op;
};

// By PsrtBlendPipeline. With the fragment stage's source terms these give the console's average, add,
// subtract and add-a-quarter; the opaque pass writes the opaque texels of a subtractive textured group.
constexpr std::array<BlendFactors, BLEND_PIPELINE_COUNT> kBlends = {{
    {SDL_GPU_BLENDFACTOR_ONE, SDL_GPU_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_GPU_BLENDOP_ADD, SDL_GPU_BLENDFACTOR_ONE,
     SDL_GPU_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_GPU_BLENDOP_ADD},
    {SDL_GPU_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_GPU_BLENDFACTOR_ONE, SDL_GPU_BLENDOP_REVERSE_SUBTRACT,
     SDL_GPU_BLENDFACTOR_ZERO, SDL_GPU_BLENDFACTOR_ONE, SDL_GPU_BLENDOP_ADD},
    {SDL_GPU_BLENDFACTOR_SRC_ALPHA, SDL_GPU_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_GPU_BLENDOP_ADD,
     SDL_GPU_BLENDFACTOR_SRC_ALPHA, SDL_GPU_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_GPU_BLENDOP_ADD},
}};

SDL_GPUGraphicsPipeline *CreatePsxPipeline(SDL_GPUDevice *device, SDL_GPUShader *vertex, SDL_GPUShader *fragment,
                                           const BlendFactors &blend) {
    const SDL_GPUVertexAttribute attributes[4] = {
        {0, 0, SDL_GPU_VERTEXELEMENTFORMAT_SHORT2, offsetof(PsxVertex, x)},
        {1, 0, SDL_GPU_VERTEXELEMENTFORMAT_USHORT4, offsetof(PsxVertex, u)},
        {2, 0, SDL_GPU_VERTEXELEMENTFORMAT_UBYTE4_NORM, offsetof(PsxVertex, r)},
        {3, 0, SDL_GPU_VERTEXELEMENTFORMAT_UBYTE4, offsetof(PsxVertex, twin)},
    };
    SDL_GPUColorTargetBlendState state{};
    state.enable_blend = true;
    state.src_color_blendfactor = blend.src_colour;
    state.dst_color_blendfactor = blend.dst_colour;
    state.color_blend_op = blend.colour_op;
    state.src_alpha_blendfactor = blend.src_alpha;
    state.dst_alpha_blendfactor = blend.dst_alpha;
    state.alpha_blend_op = blend.alpha_op;
    return CreateVertexPipeline(device, vertex, fragment, attributes, 4, SDL_GPU_PRIMITIVETYPE_TRIANGLELIST, state,
                                __func__);
}

// The thread that makes the pipelines, and the lock under which a pipeline is handed over.
struct PipelineMaker {
    std::mutex mutex;
    std::condition_variable made;  // a pipeline was made (or failed), or the thread ended
    std::thread thread;
    bool started = false;  // since the platform came up
    bool running = false;  // the thread has pipelines left to make
    bool stop = false;     // the platform is going down: make no more

    ~PipelineMaker() { Finish(); }

    void Finish() {
        {
            const std::lock_guard<std::mutex> lock(mutex);
            stop = true;
        }
        if (thread.joinable()) {
            thread.join();
        }
        const std::lock_guard<std::mutex> lock(mutex);
        started = false;
    }
};

PipelineMaker maker;

// A program that ends without bringing the platform down (exit() from anywhere) still stops the thread before
// the driver's own exit handlers, registered before it started, tear the driver down under a compile.
void FinishAtExit() { maker.Finish(); }

bool Made(const PsrtGpuObjects &gpu, size_t blend) { return gpu.pipe_tri[blend] || gpu.pipe_tri_failed[blend]; }

// Makes the pipeline of `blend` unless it is there or failed once; the caller holds the maker's lock.
SDL_GPUGraphicsPipeline *MakeLocked(SDL_GPUDevice *device, PsrtGpuObjects &gpu, size_t blend) {
    if (!Made(gpu, blend)) {
        gpu.pipe_tri[blend] = CreatePsxPipeline(device, gpu.psx_vertex, gpu.psx_fragment, kBlends[blend]);
        gpu.pipe_tri_failed[blend] = gpu.pipe_tri[blend] == nullptr;
    }
    return gpu.pipe_tri[blend];
}

void MakePipelines(SDL_GPUDevice *device, PsrtGpuObjects *gpu) {
    for (size_t blend = 0; blend < BLEND_PIPELINE_COUNT; ++blend) {
        {
            const std::lock_guard<std::mutex> lock(maker.mutex);
            if (maker.stop || Made(*gpu, blend)) {
                continue;
            }
        }
        // Compiled outside the lock: a draw with a blend made before this one does not wait for it.
        SDL_GPUGraphicsPipeline *pipeline =
            CreatePsxPipeline(device, gpu->psx_vertex, gpu->psx_fragment, kBlends[blend]);
        const std::lock_guard<std::mutex> lock(maker.mutex);
        gpu->pipe_tri[blend] = pipeline;
        gpu->pipe_tri_failed[blend] = pipeline == nullptr;
        maker.made.notify_all();
    }
    const std::lock_guard<std::mutex> lock(maker.mutex);
    maker.running = false;
    maker.made.notify_all();
}

}  // namespace

bool CreatePsxShaders(SDL_GPUDevice *device, PsrtGpuObjects &gpu) {
    gpu.psx_vertex = CreateShader(device, psx_vert_spv, psx_vert_spv_size, SDL_GPU_SHADERSTAGE_VERTEX, 0, 1);
    if (gpu.psx_vertex) {
        gpu.psx_fragment = CreateShader(device, psx_frag_spv, psx_frag_spv_size, SDL_GPU_SHADERSTAGE_FRAGMENT,
                                        kFragmentSamplers, 0);
    }
    return gpu.psx_vertex && gpu.psx_fragment;
}

void StartPsxPipelines(SDL_GPUDevice *device, PsrtGpuObjects &gpu) {
    const std::lock_guard<std::mutex> lock(maker.mutex);
    if (maker.started) {
        return;
    }
    maker.started = true;
    maker.stop = false;
    maker.running = true;
    static const bool finishes_at_exit = std::atexit(FinishAtExit) == 0;
    static_cast<void>(finishes_at_exit);
    try {
        maker.thread = std::thread(MakePipelines, device, &gpu);
    } catch (const std::system_error &) {
        maker.running = false;  // each is made on its first draw instead
    }
}

void FinishPsxPipelines() { maker.Finish(); }

SDL_GPUGraphicsPipeline *PsxPipeline(SDL_GPUDevice *device, PsrtGpuObjects &gpu, int blend) {
    const size_t b = static_cast<size_t>(blend);
    std::unique_lock<std::mutex> lock(maker.mutex);
    maker.made.wait(lock, [&] { return !maker.running || Made(gpu, b); });
    return MakeLocked(device, gpu, b);
}

bool CreatePsxPipelines(SDL_GPUDevice *device, PsrtGpuObjects &gpu) {
    bool ok = true;
    for (int blend = 0; blend < BLEND_PIPELINE_COUNT; ++blend) {
        ok = PsxPipeline(device, gpu, blend) != nullptr && ok;
    }
    return ok;
}

}  // namespace psrt::renderer
