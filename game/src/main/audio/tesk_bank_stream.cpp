// What decides whether a bank fits its places, and the streamed upload's pieces. The host's recording
// double of the driver's uploads runs the same pieces.
#include <algorithm>
#include <cstring>

#include "game/src/main/audio/tesk_banks.h"
#include "game/src/main/audio/tesk_driver.h"
#include "game/src/main/audio/tesk_transfers.h"
#include "psrt/libspu.h"
#include "psrt/spu.h"
#include "src/core/diag.h"

TeskStreamingState g_tesk_streaming_state;

namespace {

// A transfer start the console layer takes, and the end of sound memory. One write moves at most
// 0x7EFF0 bytes, which is all the room after the first start address.
constexpr uint32_t kSpuFirstStart = 0x1010;
constexpr uint32_t kSpuLastStart = 0x7FFF8;
constexpr uint32_t kSpuEnd = SPU_RAM_BYTES;

constexpr uint32_t kArticulationBytes = sizeof(TeskArticulation);

void disarm_stream() { g_tesk_driver_flags.upload_flags &= ~TeskDriverFlags::kStreamArmed; }

// The streamed bank's first piece: its header staged and the progress set. False when the stream is refused.
bool stream_header(const uint8_t *&piece, uint32_t &left) {
    TeskStreamingState &stream = g_tesk_streaming_state;
    if (left < sizeof(TeskBankHeader) || tesk_check_magic(piece) != 0) {
        return false;
    }
    TeskBankHeader h;
    std::memcpy(&h, piece, sizeof h);
    if (const char *reason = tesk_bank_misfit(h, h.bank_id, h.spu_dest_addr, SIZE_MAX, TeskBankLimits{})) {
        tesk_bank_refuse("bank stream", reason);
        return false;
    }
    g_tesk_bank_staging = h;
    piece += sizeof h;
    left -= sizeof h;
    stream.articulation_dst = reinterpret_cast<uint8_t *>(g_tesk_articulation_slots + h.bank_id);
    stream.articulation_remaining = h.articulation_count * kArticulationBytes;
    stream.spu_addr = h.spu_dest_addr;
    stream.sample_remaining = h.sample_size;
    return true;
}

}  // namespace

const char *tesk_bank_misfit(const TeskBankHeader &h, uint32_t first, uint32_t base, size_t image,
                             TeskBankLimits limits) {
    if (first > kTeskArticulationSlots || h.articulation_count > kTeskArticulationSlots - first) {
        return "its articulations pass slot 255";
    }
    if (h.articulation_count > limits.articulations || h.sample_size > limits.sample_bytes) {
        return "it does not fit its bank slot";
    }
    if (base < kSpuFirstStart || base > kSpuLastStart || h.sample_size > kSpuEnd - base) {
        return "its samples do not lie in sound memory";
    }
    const uint64_t declared = sizeof h + uint64_t{kArticulationBytes} * h.articulation_count + h.sample_size;
    if (declared > image) {
        return "its sizes pass its image";
    }
    return nullptr;
}

int32_t tesk_bank_refuse(const char *what, const char *reason) {
    g_tesk_spu_xfer_pending = -1;
    kesh_native_diag("TESK %s refused: %s", what, reason);
    return -1;
}

int32_t tesk_stream_bank_piece(const void *source, uint32_t available, int32_t wait) {
    TeskStreamingState &stream = g_tesk_streaming_state;
    if ((g_tesk_driver_flags.upload_flags & TeskDriverFlags::kStreamArmed) == 0) {
        return static_cast<int32_t>(stream.sample_remaining);
    }
    const auto *piece = static_cast<const uint8_t *>(source);
    uint32_t left = available;
    const TeskBankHeader &header = g_tesk_bank_staging;
    if (stream.spu_addr == 0 && (piece == nullptr || !stream_header(piece, left))) {
        // A stream that does not begin with a bank that fits is dropped, and reported as a failure rather
        // than as done.
        stream.sample_remaining = 0;
        stream.articulation_remaining = 0;
        disarm_stream();
        return -1;
    }
    if (stream.articulation_remaining > 0 && left > 0) {
        const uint32_t count = std::min(stream.articulation_remaining, left);
        std::memcpy(stream.articulation_dst, piece, count);
        // The cursors step by whole words; the host lets only whole words through.
        piece += count & ~3u;
        stream.articulation_dst += count & ~3u;
        left -= count;
        stream.articulation_remaining -= count;
        if (stream.articulation_remaining == 0) {
            TeskArticulation *first = g_tesk_articulation_slots + header.bank_id;
            tesk_relocate_articulations(first, first, header.spu_dest_addr, header.articulation_count);
        }
    }
    if (left > 0) {
        if (stream.sample_remaining == 0) {
            disarm_stream();
            return 0;
        }
        const uint32_t count = std::min(stream.sample_remaining, left);
        SpuSetTransferStartAddr(stream.spu_addr);
        tesk_spu_write(piece, count);
        stream.spu_addr += count;
        stream.sample_remaining -= count;
        if (wait != 0) {
            tesk_spu_wait();
        }
    }
    if (stream.sample_remaining != 0) {
        return static_cast<int32_t>(stream.sample_remaining);
    }
    disarm_stream();
    return 0;
}

void tesk_relocate_articulations(const TeskArticulation *source, TeskArticulation *destination, uint32_t base,
                                 uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) {
        TeskArticulation a = source[i];
        a.sample_addr += base;
        a.loop_addr += base;
        destination[i] = a;
    }
}
