#include "game/src/main/stream_ring.h"

#include <cstring>

#include "src/core/arena.h"

namespace {

constexpr uint32_t kSectorBytes = 2048;

uint8_t *ring_start() { return kesh_native_arena_place(CD_STREAM_RING_ADDRESS); }

// Moves the undecoded bytes so that they end where the next data goes on, and places the sector behind
// them. Null when the sector must wait: the bytes cannot move without starting before the ring (the
// consumer has to take more of them first), or they moved but the sector's `footprint` does not fit
// behind them (the consumer takes them from their new place first).
uint8_t *compact(CdStreamState &s, uint32_t transfer, uint32_t footprint) {
    uint8_t *const ring = ring_start();
    const uint32_t consumed = s.bytes_consumed < s.bytes_buffered ? s.bytes_consumed : s.bytes_buffered;
    const uint32_t unconsumed = s.bytes_buffered - consumed;
    const uint8_t *const from = s.buffer_start + consumed;
    uint8_t *to = nullptr;
    if (s.wrap_overflow != 0) {
        // In front of the wrap zone's data.
        if (unconsumed > CD_STREAM_WRAP_ZONE) {
            return nullptr;
        }
        to = ring + CD_STREAM_WRAP_ZONE - unconsumed;
        std::memmove(to, from, unconsumed);
        s.bytes_buffered = unconsumed + s.wrap_overflow;
        s.wrap_overflow = 0;
    } else {
        // To the ring's start, keeping the first byte's place within its word.
        to = ring + (reinterpret_cast<uintptr_t>(from) & 3);
        std::memmove(to, from, unconsumed);
        s.bytes_buffered = unconsumed;
    }
    s.buffer_start = to;
    s.input_cursor = to;
    s.data_ready = 1;
    uint8_t *const place = to + s.bytes_buffered;
    if (place + footprint > ring + CD_STREAM_RING_BYTES) {
        return nullptr;
    }
    s.bytes_buffered += transfer;
    return place;
}

}  // namespace

CdStreamState *cdrom_stream_state() {
    return reinterpret_cast<CdStreamState *>(kesh_native_arena_place(CD_STREAM_STATE_ADDRESS));
}

uint8_t *cdrom_handle_stream_data(int32_t byte_count, uint32_t bytes_remaining) {
    CdStreamState &s = *cdrom_stream_state();
    uint8_t *const ring = ring_start();
    const uint32_t transfer = bytes_remaining < kSectorBytes ? bytes_remaining : kSectorBytes;
    // The disc layer writes a callback's sector in whole words, zero-filled: room is needed for those.
    const uint32_t footprint = (transfer + 3) & ~3u;
    uint8_t *place = nullptr;
    if (byte_count == 0) {
        // The stream's first byte is not part of it.
        s.data_ready = 1;
        s.input_complete = 0;
        s.buffer_start = ring + 1;
        s.input_cursor = ring + 1;
        s.bytes_buffered = transfer > 0 ? transfer - 1 : 0;
        s.wrap_overflow = 0;
        place = ring;
    } else if (s.data_ready) {
        uint8_t *const next = s.buffer_start + s.bytes_buffered;
        if (s.wrap_overflow == 0 && next + footprint <= ring + CD_STREAM_RING_BYTES) {
            place = next;
            s.bytes_buffered += transfer;
        } else if (s.input_cursor >= ring + CD_STREAM_WRAP_ZONE + s.wrap_overflow + footprint) {
            place = ring + CD_STREAM_WRAP_ZONE + s.wrap_overflow;
            s.wrap_overflow += transfer;
        }
    } else {
        place = compact(s, transfer, footprint);
    }
    if (place == nullptr) {
        ++s.deferred_sectors;
        return nullptr;
    }
    if (bytes_remaining <= kSectorBytes) {
        s.input_complete = 1;
    }
    return place;
}

void cdrom_clear_data_ready(volatile uint8_t *data_ready) {
    if (data_ready != nullptr) {
        *data_ready = 0;
    }
}
