#pragma once
// The movies the field plays inside a scene: a short silent disc movie loaded frame by frame into two
// neighbouring rectangles of video memory, which the scene's movie tile shows in turn. The player converts
// the disc movie, runs a decoder child at the movie's own size and loads at most one frame every fourth
// blank; every failure stops the field. At most one in-scene movie runs at a time. Game thread only.

#include <cstddef>
#include <cstdint>

#include "psrt/gpu_types.h"

// The field's in-scene movie state, which the player publishes and the movie tile reads.
struct MovieState {
    RECT rects[3];  // the first and second frame rectangles, and the one the next frame goes into
    uint32_t resource_index;
    uint32_t current_frame;
    uint32_t total_frames;
    uint8_t gpu_mode;
    uint8_t use_cd_audio;
    uint8_t chunk_idx;  // which of rects 0 and 1 the next frame goes into
    uint8_t pending_vram_upload;
    uint8_t pending_mdec_decode;
    int8_t mdec_busy;
    uint8_t frame_ready;  // a new frame is in video memory, not yet shown
    uint8_t end_of_stream;
    uint8_t end_state;  // 0 playing, 1 and 2 ended; the field moves it on to 3
};
// The layout the field and the player share; members the field keeps beside these come after them.
static_assert(offsetof(MovieState, resource_index) == 24 && offsetof(MovieState, total_frames) == 32);
static_assert(offsetof(MovieState, gpu_mode) == 36 && offsetof(MovieState, end_state) == 44);

MovieState &field_movie_state();

// The in-scene movies are the disc resources 5798, 5800, ... 5808.
inline constexpr int32_t kFieldFirstMovieResource = 5798;
inline constexpr int32_t kFieldLastMovieResource = 5808;

// Starts the in-scene movie `resource` into rects[0] (set by the caller) with `frames` frames, the next frame
// going into rectangle `page` (0 or 1). Mode must be 1. Any failure stops the field.
void movie_init(int32_t resource, int32_t mode, int32_t frames, int32_t page);
// One step of the movie: at most one frame, once the last one was shown and four blanks have passed.
void movie_update();
// Nothing: movie_update does the work.
void movie_service_video_ops();
// Stops any in-scene movie: its decoder child, its prepared files and its buffers. The movie state stays.
void kesh_native_field_movie_shutdown();

// Resets the emulated movie decoder before an in-scene movie; the table is not used.
void kesh_movie_prepare_decoder(void *table);
// The console routine that builds the decoder's table: nothing to build here.
void DecDCTvlcBuild(uint16_t *table);
