#pragma once
// The input ring that feeds the decoder when a compressed resource arrives sector by sector: the sector
// callback of a disc read places each sector behind the data not yet decoded, and the consumer decodes
// from `input_cursor` up to `buffer_start` + `bytes_buffered`, says how far it got in `bytes_consumed`
// and clears `data_ready` once it has taken all it can.

#include <cstddef>
#include <cstdint>

// At the start of the scratchpad, console 0x1F800000.
inline constexpr uint32_t CD_STREAM_STATE_ADDRESS = 0x1F800000;
struct CdStreamState {
    volatile uint8_t data_ready;      // buffered data the decoder has not taken yet
    volatile uint8_t input_complete;  // the last sector is buffered
    uint8_t *buffer_start;            // the first byte not consumed
    const uint8_t *input_cursor;      // where the decoder reads
    uint32_t bytes_buffered;          // from buffer_start, not counting the wrap zone
    uint32_t wrap_overflow;           // bytes held in the wrap zone
    uint32_t bytes_consumed;          // written by the consumer, from buffer_start
    uint32_t deferred_sectors;        // sectors that had to wait for room
};
static_assert(sizeof(CdStreamState) == 40, "the state fills its 40 scratchpad bytes");

// The ring: 8,192 linear bytes at console 0x801DC000. Its first 280 bytes take the undecoded tail of the
// data when the data goes on in the wrap zone behind them; 280 covers the longest instruction (262 bytes)
// with its word alignment.
inline constexpr uint32_t CD_STREAM_RING_ADDRESS = 0x801DC000;
inline constexpr uint32_t CD_STREAM_RING_BYTES = 8192;
inline constexpr uint32_t CD_STREAM_WRAP_ZONE = 280;

CdStreamState *cdrom_stream_state();

// The sector callback: where the next sector (at most 2,048 bytes) goes, or null while there is no room
// for it (counted in `deferred_sectors`; the disc layer then holds the read).
uint8_t *cdrom_handle_stream_data(int32_t byte_count, uint32_t bytes_remaining);

// The consumer's acknowledgement that it has taken the buffered data.
void cdrom_clear_data_ready(volatile uint8_t *data_ready);
