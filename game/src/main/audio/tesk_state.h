#pragma once
// The sound driver's state records as far as the resident unit and the host glue need them: their data
// pointers and the members the glue reads by name, their sizes on both sides. The driver's own members take
// the place of the scalar blocks when it is built.

#include <cstdint>

#include "psrt/libspu.h"

// One song or effect channel: 280 console bytes, 320 native.
struct TeskChannelState {
    const uint8_t *seq_cursor;
    const uint8_t *loop_cursor[4];
    const uint8_t *return_cursor;
    const uint8_t *key_map;
    const uint8_t *pitch_lfo_cursor;
    const uint8_t *volume_lfo_cursor;
    const uint8_t *pan_lfo_cursor;
    uint8_t head_scalars[74];  // sfx_tag .. opcode_count
    uint16_t loop_count[4];    // repeats left at each loop level
    uint8_t mid_scalars[86];   // loop_opcode_count .. pitch_mod_toggle_ticks
    uint16_t loop_depth;       // loop levels entered
    uint8_t tail_scalars[70];  // pitch_scale .. spu_volume_right
};

// A song's state: 112 console bytes, 128 native.
struct TeskSongState {
    uint8_t head_state[44];
    const uint8_t *song_data;
    const uint8_t *key_map_base;
    const uint8_t *note_table;
    uint8_t tail_state[56];
};

// One command parameter: a number, or a buffer the command reads.
union TeskCommandParam {
    int32_t value;
    void *buffer;
};

// The streamed-sample tracker: 92 console bytes, 112 native.
struct TeskXaSource {
    const uint8_t *ring_base;
    uint8_t source_state[44];
};

struct TeskXaTracker {
    const uint8_t *data_cursor;
    const uint8_t *loop_cursor;
    uint32_t flags;
    int32_t voice_mask;  // the voices the stream holds; 0 while there is no stream
    uint8_t scalar_state[28];
    TeskXaSource source;
};

// The effect channels' shared state (console layout).
struct SfxControl {
    uint32_t active_mask;  // effect channels that run, bits 12-23
    uint8_t key_state[12];
    uint32_t paused_mask;  // effect channels held while effects are paused
    uint8_t tail_state[24];
};
static_assert(sizeof(SfxControl) == 44, "SfxControl is the driver's 44-byte record");

// The driver's global flags (console layout).
struct TeskDriverFlags {
    static constexpr uint32_t kStreamArmed = 0x1;  // upload_flags: a streamed bank upload is armed
    static constexpr uint32_t kMono = 0x2;         // output_mode: mono output

    uint32_t upload_flags;
    uint32_t output_mode;  // 1 stereo, 2 mono
    uint8_t tail_state[4];
};
static_assert(sizeof(TeskDriverFlags) == 12, "TeskDriverFlags is the driver's 12-byte record");

// The header every piece of driver data starts with (console layout).
struct TeskHeader {
    static constexpr uint8_t kMagic[4] = {'T', 'E', 'S', 'K'};

    uint8_t magic[4];
    uint8_t tail_state[12];
};
static_assert(sizeof(TeskHeader) == 16, "TeskHeader is 16 bytes");

// An instrument bank's header, the first 64 bytes of a bank image (console layout). The image goes on with
// `articulation_count` articulations and then `sample_size` bytes of samples.
struct TeskBankHeader {
    TeskHeader header;
    uint32_t spu_dest_addr;  // sound-memory address of the samples
    uint32_t sample_size;
    uint32_t bank_id;        // first articulation slot
    uint32_t articulation_count;
    uint32_t unused_20;
    uint8_t reserved[28];
};
static_assert(sizeof(TeskBankHeader) == 64, "TeskBankHeader is the driver's 64-byte record");

// One articulation slot (console layout).
struct TeskArticulation {
    uint32_t sample_addr;
    uint32_t loop_addr;
    uint32_t adsr;
    uint32_t pitch_misc;
};
static_assert(sizeof(TeskArticulation) == 16, "an articulation is 16 bytes");
inline constexpr unsigned kTeskArticulationSlots = 256;

// The progress of a streamed bank upload.
struct TeskStreamingState {
    uint8_t *articulation_dst;  // where the next articulation bytes go
    uint32_t spu_addr;          // next sound-memory address; 0 while no upload is in progress
    uint32_t sample_remaining;
    uint32_t articulation_remaining;
};

// The driver's globals the host glue reads and writes.
extern TeskCommandParam g_tesk_cmd_params[8];
extern SfxControl g_tesk_sfx_control;
extern TeskXaTracker g_tesk_xa_tracker;
extern TeskDriverFlags g_tesk_driver_flags;
extern int16_t g_tesk_pan_gain_table[256];  // entry 128 is the centre gain
extern TeskBankHeader g_tesk_bank_staging;  // the header of the bank being streamed
extern TeskStreamingState g_tesk_streaming_state;
extern TeskArticulation g_tesk_articulation_slots[kTeskArticulationSlots];
extern uint8_t g_tesk_spu_zero_primer[64];  // written to sound memory at 0x1010 at start-up
extern tagSpuMalloc g_tesk_spu_malloc_table[5];  // the sound-memory allocation table for 4 blocks
