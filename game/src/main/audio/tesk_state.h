#pragma once
// The sound driver's state records as far as the resident unit needs them: their data pointers by name and
// their sizes on both sides. The driver's own members take the place of the scalar blocks when it is built.

#include <cstdint>

// One song or effect channel: 280 console bytes, 320 native.
struct TeskChannelState {
    const uint8_t *seq_cursor;
    const uint8_t *loop_cursor[4];
    const uint8_t *return_cursor;
    const uint8_t *key_map;
    const uint8_t *pitch_lfo_cursor;
    const uint8_t *volume_lfo_cursor;
    const uint8_t *pan_lfo_cursor;
    uint8_t scalar_state[240];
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
    uint8_t scalar_state[36];
    TeskXaSource source;
};
