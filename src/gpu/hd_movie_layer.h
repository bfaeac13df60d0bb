#pragma once
// The HD movie layer's operations as this build offers them; a build may lack them (then null), and
// remastered movies are then not offered. Main thread only.

#include <cstdint>

struct KeshHdMovieLayer {
    // Starts the layer with a zeroed width x height frame of 4-byte pixels; 0, or -1.
    int (*begin)(uint32_t width, uint32_t height);
    // Copies one frame into the layer.
    void (*frame)(const void *pixels);
    void (*end)();
};

const KeshHdMovieLayer *kesh_hd_movie_layer();
