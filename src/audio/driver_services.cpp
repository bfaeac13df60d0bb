// The host's small services to the game and the driver: the song-channel start, the movie gains and the
// runaway line.
#include "src/audio/tesk_host.h"

#include <atomic>

#include "game/src/main/audio/tesk_driver.h"
#include "game/src/main/audio/tesk_state.h"
#include "src/audio/driver_lock.h"
#include "src/core/diag.h"

namespace {

constexpr int16_t kStereoGain = 0x3F80;
constexpr int32_t kMonoScale = 0x7F00;
constexpr unsigned kCentrePan = 128;
constexpr unsigned kRunawayLines = 16;
constexpr int kCursorBytes = 4;

// Counts calls over the whole run and is never reset. Relaxed order is enough because no other
// data is published through it.
std::atomic<unsigned> s_runaway_calls{0};

}  // namespace

// The parameters go into the shared slots before the command is sent, since the send itself
// carries only the command number. The cast drops const only because the slot's pointer is not
// const.
int32_t kesh_native_tesk_start_song_channels(const void *song, int32_t channel_mask, int32_t) {
    g_tesk_cmd_params[0].buffer = const_cast<void *>(song);
    g_tesk_cmd_params[1].value = channel_mask;
    g_tesk_cmd_params[2].value = 0;
    return tesk_send_command(TESK_CMD_START_SONG_CHANNELS);
}

KeshMovieAudioGains kesh_native_tesk_movie_audio_gains() {
    // The mode flag and the table entry are read under one lock, so the pair belongs to a single
    // driver state; the arithmetic then works on the copies.
    kesh_native_tesk_data_lock();
    const bool mono = (g_tesk_driver_flags.output_mode & TeskDriverFlags::kMono) != 0;
    const int16_t centre = g_tesk_pan_gain_table[kCentrePan];
    kesh_native_tesk_data_unlock();
    if (mono) {
        // With a centre gain of 16384, 16384 * 32512 >> 16 gives 8128. The product is formed in 32
        // bits and the result always fits int16_t.
        const auto gain = static_cast<int16_t>(centre * kMonoScale >> 16);
        return {gain, gain, gain, gain};
    }
    return {kStereoGain, 0, 0, kStereoGain};
}

void kesh_native_tesk_runaway(const TeskChannelState *channel, const uint8_t *cursor, const char *walk) {
    // fetch_add returns the count before this call, so values 0 to 15 print and the seventeenth
    // call is the first to return early.
    if (s_runaway_calls.fetch_add(1, std::memory_order_relaxed) >= kRunawayLines) {
        return;
    }
    uint8_t bytes[kCursorBytes] = {};
    // A null cursor leaves the four bytes 0; any other cursor must have four readable bytes.
    for (int i = 0; cursor != nullptr && i < kCursorBytes; ++i) {
        bytes[i] = cursor[i];
    }
    // Replaces a null channel so that the loop fields below can be read; the line still prints the
    // null pointer itself.
    static const TeskChannelState kNoChannel{};
    const TeskChannelState &c = channel != nullptr ? *channel : kNoChannel;
    kesh_native_diag("TESK %s found no note: channel %p cursor %p depth %u loops %p/%p/%p/%p counts %u/%u/%u/%u "
                     "bytes %02X %02X %02X %02X (tick %u)",
                     walk, static_cast<const void *>(channel), static_cast<const void *>(cursor), c.loop_depth,
                     static_cast<const void *>(c.loop_cursor[0]), static_cast<const void *>(c.loop_cursor[1]),
                     static_cast<const void *>(c.loop_cursor[2]), static_cast<const void *>(c.loop_cursor[3]),
                     c.loop_count[0], c.loop_count[1], c.loop_count[2], c.loop_count[3], bytes[0], bytes[1],
                     bytes[2], bytes[3], kesh_native_tesk_tick_count());
}
