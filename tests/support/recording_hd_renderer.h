#pragma once
// An HD renderer provider for tests: it keeps every texture creation, upload (with its pixels), mipmap
// regeneration, release and quad it is given. Alive, it is the installed provider (through
// kesh_hd_use_renderer_provider); the one in use before comes back when it goes away. An operation can be
// taken away, and creation and uploads can be made to fail.

#include <array>
#include <cstdint>
#include <vector>

#include "src/gpu/hd_renderer.h"

namespace kesh::test {

class RecordingHdRenderer {
public:
    RecordingHdRenderer();
    ~RecordingHdRenderer();
    RecordingHdRenderer(const RecordingHdRenderer &) = delete;
    RecordingHdRenderer &operator=(const RecordingHdRenderer &) = delete;

    struct Create {
        int which, layers, size, levels;
        bool operator==(const Create &) const = default;
    };
    struct Upload {
        int which, layer, x, y, w, h;
        std::vector<uint8_t> pixels;  // w x h x 4 bytes
    };
    struct Quad {
        std::array<int16_t, 8> xy;
        std::array<uint16_t, 8> uv;
        uint32_t rgba;
        int tpage, flags, selector;
        bool operator==(const Quad &) const = default;
    };

    std::vector<Create> creates;
    std::vector<Upload> uploads;
    std::vector<int> mipmaps;   // the slot of each regeneration
    std::vector<int> releases;  // the slot of each release
    std::vector<Quad> quads;

    int create_answer = 0;
    int upload_answer = 0;

    // The provider's operations, which a test may set to null.
    KeshHdRendererProvider &provider() { return provider_; }

private:
    KeshHdRendererProvider provider_{};
    const KeshHdRendererProvider *before_ = nullptr;
};

}  // namespace kesh::test
