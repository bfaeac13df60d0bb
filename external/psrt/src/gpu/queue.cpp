// The back end under the graphics library: one flat queue of GPU commands, filled by ordering-table
// walks and the library's packets, decoded into renderer calls at each sync or when it fills, and the
// image transfers that must keep their order against it.

#include <algorithm>
#include <array>
#include <cinttypes>
#include <cstring>

#include "gpu/backend.h"
#include "gpu/commands.h"
#include "gpu/decoder.h"
#include "psrt/gpu_queue.h"
#include "psrt/log.h"

namespace psrt::gpu {

namespace {

// Packets longer than this when the queue fills are most likely not packets at all.
constexpr uint64_t kSuspectPacketEntries = 256;
constexpr int kPendingStoreSlots = 64;
constexpr int kWidenedWords = 256;

std::array<uint64_t, PSRT_GPU_QUEUE_ENTRIES> queue_buf;
int32_t queue_len = 0;
// Set whenever work is queued; cleared by every execution of the queue.
bool gpu_busy = false;

// Image downloads started but not yet delivered, with their destination bytes.
struct PendingStore {
    uintptr_t p;
    uint64_t bytes;
};
std::array<PendingStore, kPendingStoreSlots> pending_stores;
int n_pending_stores = 0;

struct ClearPacket {
    uint64_t tag;
    uint64_t len;
    uint64_t code[4];
};
ClearPacket clear_cmd;

uint64_t read_u64(const uint8_t *p) {
    uint64_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Fresh batch, decode, flush, empty queue. Pending downloads are left for the caller.
void decode_queue() {
    renderer().ResetBuffer();
    if (queue_len > 0) {
        DispatchPackets(queue_buf.data(), queue_len);
        renderer().FlushBuffer();
    }
    queue_len = 0;
}

void deliver_downloads() {
    if (n_pending_stores > 0) {
        renderer().ExequeSync();
        n_pending_stores = 0;
    }
}

void execute_queue() {
    decode_queue();
    deliver_downloads();
    gpu_busy = false;
}

// The bytes a w x h download writes, or an upload reads: whole 32-bit words.
uint64_t transfer_bytes(const RECT &rect) {
    const int64_t bytes = int64_t{rect.w} * rect.h * 2 + 2;
    return bytes > 0 ? static_cast<uint64_t>(bytes) & ~uint64_t{3} : 0;
}

void enqueue_packet(const uint8_t *packet) {
    const uint64_t len = read_u64(packet + 8);
    if (len == 0) {
        return;  // an ordering-table entry: nothing follows its header
    }
    if (len > PSRT_GPU_QUEUE_ENTRIES) {
        PSRT_LOG(LOG_LEVEL_E, "packet %p of %" PRIu64 " entries cannot fit the %d-entry queue: skipped",
                 static_cast<const void *>(packet), len, PSRT_GPU_QUEUE_ENTRIES);
        return;
    }
    if (len > static_cast<uint64_t>(PSRT_GPU_QUEUE_ENTRIES - queue_len)) {
        if (len > kSuspectPacketEntries) {
            PSRT_LOG(LOG_LEVEL_E, "packet 0x%X long, likely corrupted", static_cast<unsigned>(len));
        }
        PSRT_LOG(LOG_LEVEL_I, "GPU queue full, flushing");
        decode_queue();
    }
    const uint8_t *payload = packet + PSRT_PACKET_HEADER_BYTES;
    uint64_t *out = queue_buf.data() + queue_len;
    if (packet_carries_words(payload[3])) {
        for (uint64_t i = 0; i < len; ++i) {
            uint32_t word;
            std::memcpy(&word, payload + 4 * i, sizeof word);
            out[i] = word;
        }
    } else {
        std::memcpy(out, payload, len * sizeof(uint64_t));
    }
    queue_len += static_cast<int32_t>(len);
}

// ---------------------------------------------------------------------------------------------------
// The library's back-end operations.

void psrt_addque(QueuedCall func, uint64_t a, uint64_t b) { func(a, b); }

void psrt_addque2(QueuedCall func, uint64_t a, int, uint64_t b) { func(a, b); }

int psrt_clr(RECT *rect, uint32_t colour) {
    rect->w = static_cast<int16_t>(std::clamp<int>(rect->w, 0, 1023));
    rect->h = static_cast<int16_t>(std::clamp<int>(rect->h, 0, 511));
    clear_cmd = {PSRT_PACKET_END, 4,
                 {command_word(GPU_MASK), command_word(GPU_FILL) | (colour & 0xFF'FFFF), pack_xy(rect->x, rect->y),
                  pack_xy(rect->w, rect->h)}};
    GPU_Enqueue(&clear_cmd);
    return 0;
}

void psrt_ctl(uint32_t cmd) { Psrt_GpuDisplayCommand(cmd); }

// Words sent on their own are decoded at once and drawn before the call returns: the next execution
// of the queue starts a fresh batch, which would otherwise throw them away.
int psrt_cwb(const uint32_t *words, int n) {
    gpu_busy = true;
    if (n > 0) {
        std::array<uint64_t, kWidenedWords> entries;
        const int count = std::min(n, kWidenedWords);
        std::copy(words, words + count, entries.begin());
        DispatchPackets(entries.data(), count);
        renderer().FlushBuffer();
    }
    return 0;
}

int psrt_cwc(const void *packets) {
    GPU_Enqueue(packets);
    return 0;
}

// Downloads wait for the next execution when work is queued, so they see that work drawn.
int GPU_DataRead(const RECT *rect, void *p) {
    decode_queue();
    if (n_pending_stores == kPendingStoreSlots) {
        renderer().ExequeSync();
        n_pending_stores = 0;
    }
    renderer().StoreImage(*rect, p);
    pending_stores[n_pending_stores++] = {reinterpret_cast<uintptr_t>(p), transfer_bytes(*rect)};
    if (!gpu_busy) {
        renderer().ExequeSync();
        n_pending_stores = 0;
    }
    return 0;
}

// An upload whose pixels are still to be written by a pending download gets them first.
int GPU_DataWrite(const RECT *rect, const void *p) {
    decode_queue();
    const uintptr_t start = reinterpret_cast<uintptr_t>(p);
    const uint64_t bytes = transfer_bytes(*rect);
    const bool overlaps = std::any_of(pending_stores.begin(), pending_stores.begin() + n_pending_stores,
                                      [&](const PendingStore &s) { return s.p < start + bytes && start < s.p + s.bytes; });
    if (overlaps) {
        deliver_downloads();
    }
    renderer().LoadImage(*rect, p);
    if (hooks().image_loaded) {
        hooks().image_loaded(rect->x, rect->y, rect->w, rect->h, p);
    }
    return 0;
}

int psrt_exeque() { return Psrt_GpuExeque(); }

uint32_t psrt_getctl(int) { return 0; }

// Reverse links: entry i points at entry i - 1; entry 0 ends the table.
int psrt_otc(OT_TYPE *ot, int n) {
    if (n <= 0) {
        return 0;
    }
    for (int i = n - 1; i >= 1; --i) {
        ot[i].tag = reinterpret_cast<uintptr_t>(&ot[i - 1]);
        ot[i].len = 0;
    }
    ot[0].tag = PSRT_PACKET_END;
    ot[0].len = 0;
    return 0;
}

int psrt_param(int) { return 0; }

int psrt_reset(int) {
    if (n_pending_stores > 0) {
        execute_queue();
    }
    return 0;
}

uint32_t psrt_status() { return 0; }

int psrt_sync(int) {
    execute_queue();
    return 0;
}

constexpr GpuVtable kBackend = {
    "psrt",        psrt_addque, psrt_addque2,  psrt_clr,     psrt_ctl,   psrt_cwb,    psrt_cwc,    GPU_DataRead,
    GPU_DataWrite, psrt_exeque, psrt_getctl,   psrt_otc,     psrt_param, psrt_reset,  psrt_status, psrt_sync,
};

}  // namespace

void GPU_cw(GpuVtable *table) { *table = kBackend; }

int psrt_gpu_version(int) {
    if (n_pending_stores > 0) {
        execute_queue();
    }
    return 0;
}

}  // namespace psrt::gpu

using namespace psrt::gpu;

int Psrt_GpuExeque() {
    execute_queue();
    return 0;
}

void Psrt_GpuWriteGP0(uint32_t word) {
    gpu_busy = true;
    if (queue_len >= PSRT_GPU_QUEUE_ENTRIES) {
        PSRT_LOG(LOG_LEVEL_W, "GPU queue full");
        return;
    }
    queue_buf[queue_len++] = word;
}

// The first packet is always taken; the one whose tag is the end marker is the last.
void GPU_Enqueue(const void *packets) {
    gpu_busy = true;
    const auto *packet = static_cast<const uint8_t *>(packets);
    if (!packet) {
        PSRT_LOG(LOG_LEVEL_E, "packet chain starts at null: nothing queued");
        return;
    }
    for (uint32_t walked = 1;; ++walked) {
        enqueue_packet(packet);
        const uint64_t next = read_u64(packet);
        if (next == PSRT_PACKET_END) {
            return;
        }
        if (next == 0) {
            PSRT_LOG(LOG_LEVEL_E, "packet %p links to null: walk stopped", static_cast<const void *>(packet));
            return;
        }
        if (walked == PSRT_GPU_WALK_PACKET_LIMIT) {
            PSRT_LOG(LOG_LEVEL_E, "walk stopped after %u packets without an end marker", walked);
            return;
        }
        packet = reinterpret_cast<const uint8_t *>(static_cast<uintptr_t>(next));
    }
}
