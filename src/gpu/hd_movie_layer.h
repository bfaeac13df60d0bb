#pragma once
// The HD movie layer's operations as this build offers them; a build may lack them (then null), and
// remastered movies are then not offered. The layer's picture covers the game's while a movie plays
// (kesh_hd_movie_present, presentation_filters.h). Main thread only.

#include <cstdint>

struct KeshHdMovieLayer {
    // Starts the layer with a zeroed width x height frame of 4-byte pixels; 0, or -1.
    int (*begin)(uint32_t width, uint32_t height);
    // Copies one frame into the layer.
    void (*frame)(const void *pixels);
    void (*end)();
};

const KeshHdMovieLayer *kesh_hd_movie_layer();

// Ends a running movie and starts one of width x height RGBA pixels, each side 1..8192; 0, or -1 with no
// movie running.
int kesh_hd_movie_begin(uint32_t width, uint32_t height);
// Copies width x height x 4 bytes of a frame while a movie runs; nothing without pixels.
void kesh_hd_movie_frame(const void *pixels);
// Frees the frame; no movie runs.
void kesh_hd_movie_end();

struct KeshHdMovieRect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
};
// Where a 16:9 movie goes in a window of w x h pixels: the largest 16:9 rectangle in the largest 16:9
// (wide) or 4:3 frame area, centred. Negative sides count as 0.
KeshHdMovieRect kesh_hd_movie_fit(int w, int h, int wide);

// The running movie's frame, for its picture on the GPU.
struct KeshHdMovieFrame {
    uint32_t width = 0;
    uint32_t height = 0;
    uint8_t *pixels = nullptr;  // width x height x 4 bytes, RGBA
    int active = 0;
    int fresh = 0;  // a frame awaits upload
};
KeshHdMovieFrame *kesh_hd_movie_current();
