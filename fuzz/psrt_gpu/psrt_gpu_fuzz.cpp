// Arbitrary bytes as a chain of packets: any lengths, any links (forward, null or the end marker), any
// words, walked into the queue and decoded. Each packet's storage holds as many entries as its header
// claims whenever the queue could take them, so every read the walk and the decoder make stays inside
// what the chain owns; headers that claim more hold nothing behind them and must be refused unread.

#include <SDL3/SDL_log.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "psrt/gpu.h"
#include "psrt/gpu_queue.h"
#include "tests/support/recording_renderer.h"

namespace {

constexpr size_t kMaxPackets = 64;

class Input {
public:
    Input(const uint8_t *data, size_t size) : data_(data), size_(size) {}
    bool empty() const { return pos_ >= size_; }
    uint8_t byte() { return empty() ? 0 : data_[pos_++]; }
    uint64_t bytes(size_t n) {
        uint64_t v = 0;
        for (size_t i = 0; i < n; ++i) {
            v |= uint64_t{byte()} << (8 * i);
        }
        return v;
    }
    // Copies up to `n` bytes into `out`; the rest stays zero.
    void fill(uint8_t *out, size_t n) {
        const size_t take = std::min(n, size_ - std::min(pos_, size_));
        std::memcpy(out, data_ + pos_, take);
        pos_ += take;
    }

private:
    const uint8_t *data_;
    size_t size_;
    size_t pos_ = 0;
};

// Handlers that claim any number of entries, valid or not, for the codes the remaster would use.
int claim_by_low_bits(const uint64_t *entries, int, void *) { return static_cast<int>(entries[0] & 0xF); }

void set_up_once() {
    static bool done = false;
    if (done) {
        return;
    }
    done = true;
    SDL_SetLogOutputFunction([](void *, int, SDL_LogPriority, const char *) {}, nullptr);
    ResetGraph(5);
    for (uint32_t code = 0x14; code <= 0x1F; ++code) {
        Psrt_GpuRegisterCommandHandler(code, claim_by_low_bits, nullptr);
        kesh_psrt_gpu_command_is_packet(code, code < 0x18);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    set_up_once();
    kesh::test::RecordingRenderer recorder;
    Input in(data, size);

    std::vector<std::vector<uint64_t>> packets;
    std::vector<uint8_t> links;  // what each packet links to
    while (!in.empty() && packets.size() < kMaxPackets) {
        const uint8_t selector = in.byte();
        const uint8_t form = in.byte();
        // Mostly small lengths; now and then any 64-bit length at all.
        const uint64_t len = form & 0x80 ? in.bytes(8) : in.bytes(2);
        const size_t held = len <= PSRT_GPU_QUEUE_ENTRIES ? static_cast<size_t>(len) : 0;
        std::vector<uint64_t> packet(2 + held, 0);
        packet[1] = len;
        in.fill(reinterpret_cast<uint8_t *>(packet.data() + 2), std::min<size_t>(held * 8, 64 + (form & 0x3F) * 16));
        packets.push_back(std::move(packet));
        links.push_back(selector);
    }
    if (packets.empty()) {
        return 0;
    }
    for (size_t i = 0; i < packets.size(); ++i) {
        const uint8_t s = links[i];
        const size_t later = packets.size() - i - 1;
        if (s == 0xFE) {
            packets[i][0] = 0;
        } else if (s == 0xFF || later == 0) {
            packets[i][0] = PSRT_PACKET_END;
        } else {
            packets[i][0] = reinterpret_cast<uintptr_t>(packets[i + 1 + s % later].data());
        }
    }

    DrawOTag(packets[0].data());
    DrawSync(0);
    // A packet that holds its words may also be sent on its own.
    if (packets[0][1] <= PSRT_GPU_QUEUE_ENTRIES) {
        DrawPrim(packets[0].data());
    }
    DrawSync(0);
    return 0;
}
