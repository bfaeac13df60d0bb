// Arbitrary HD uploads and HD quads, as the remaster's files could describe them, without a GPU. Each
// upload rectangle the check takes is written into a slot-sized buffer of its own, so a rectangle it
// wrongly took would write outside that buffer; the quads, mixed with console primitives, go into the
// batch, whose every flush is checked against the vertices it holds.

#include <SDL3/SDL_log.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "psrt/gpu_queue.h"
#include "psrt/hd_textures.h"
#include "psrt/video_memory.h"
#include "renderer/batch.h"
#include "video/platform_state.h"

using namespace psrt::renderer;
using namespace psrt::video;

namespace {

class Input {
public:
    Input(const uint8_t *data, size_t size) : data_(data), size_(size) {}
    bool empty() const { return pos_ >= size_; }
    uint32_t u32() {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) {
            v |= uint32_t{empty() ? uint8_t{0} : data_[pos_++]} << (8 * i);
        }
        return v;
    }
    int i32() { return static_cast<int>(u32()); }
    uint8_t byte() { return empty() ? 0 : data_[pos_++]; }

private:
    const uint8_t *data_;
    size_t size_;
    size_t pos_ = 0;
};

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
    for (int i = 0; i < n; ++i) {
        if (draws[static_cast<size_t>(i)].first_index + draws[static_cast<size_t>(i)].index_count > batch.n_indices) {
            std::abort();
        }
    }
    return true;
}

const BatchSink kCheckingSink{[] { return true; }, check};

void SDLCALL no_log(void *, int, SDL_LogPriority, const char *) {}

// A slot small enough to hold: its pages, and an upload the check takes written into them.
void upload(Input &in) {
    const int layers = in.byte() % 4;
    const int size = in.byte() % 33;
    const int layer = in.i32();
    const int x = in.i32();
    const int y = in.i32();
    const int w = in.i32();
    const int h = in.i32();
    if (!kesh_hd_upload_inside(layers, size, layer, x, y, w, h)) {
        return;
    }
    std::vector<uint8_t> pages(static_cast<size_t>(layers) * static_cast<size_t>(size) * static_cast<size_t>(size) * 4);
    uint8_t *page = pages.data() + static_cast<size_t>(layer) * static_cast<size_t>(size) * static_cast<size_t>(size) * 4;
    for (int row = 0; row < h; ++row) {
        std::memset(page + (static_cast<size_t>(y + row) * static_cast<size_t>(size) + static_cast<size_t>(x)) * 4, 0xAB,
                    static_cast<size_t>(w) * 4);
    }
}

void quad(Input &in) {
    int16_t xy[8];
    uint16_t uv[8];
    for (int16_t &v : xy) {
        v = static_cast<int16_t>(in.u32());
    }
    for (uint16_t &v : uv) {
        v = static_cast<uint16_t>(in.u32());
    }
    const uint32_t rgba = in.u32();
    const int tpage = in.i32();
    const int flags = in.i32();
    const int clut = in.i32();
    kesh_hd_quad(xy, uv, rgba, tpage, flags, clut);
}

void console(Input &in) {
    std::vector<uint64_t> entries(in.byte() % 16);
    for (uint64_t &e : entries) {
        e = in.u32();
    }
    DispatchPackets(entries.data(), static_cast<int>(entries.size()));
}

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
    Input in(data, size);
    Draw_ResetBuffer();
    while (!in.empty()) {
        switch (in.byte() % 4) {
        case 0:
            upload(in);
            break;
        case 1:
            console(in);
            break;
        default:
            // Many at once, so that the batch fills.
            for (int n = in.byte(); n > 0 && !in.empty(); --n) {
                quad(in);
            }
            break;
        }
    }
    Draw_FlushBuffer();
    return 0;
}
