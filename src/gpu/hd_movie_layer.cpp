/*
 * Keeps the current picture of one movie in a heap buffer of four bytes a pixel, and works out
 * where it goes in a window. Begin allocates the buffer, each frame is copied over it, and end
 * frees it; the layer table offers these same three steps as function pointers. All of them share
 * one record, which readers get by pointer.
 */
#include "src/gpu/hd_movie_layer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

constexpr uint32_t kMostSide = 8192;

KeshHdMovieFrame s_movie;

size_t frame_bytes() { return size_t{s_movie.width} * size_t{s_movie.height} * 4; }

int on_begin(uint32_t width, uint32_t height) { return kesh_hd_movie_begin(width, height); }
void on_frame(const void *pixels) { kesh_hd_movie_frame(pixels); }
void on_end() { kesh_hd_movie_end(); }
constexpr KeshHdMovieLayer kLayer{on_begin, on_frame, on_end};

}  // namespace

const KeshHdMovieLayer *kesh_hd_movie_layer() { return &kLayer; }

int kesh_hd_movie_begin(uint32_t width, uint32_t height) {
    // Ending the old movie first frees its buffer, and means a refused size or failed allocation
    // leaves no movie active.
    kesh_hd_movie_end();
    if (width == 0 || height == 0 || width > kMostSide || height > kMostSide) {
        return -1;
    }
    // Both sides at most 8,192: the size is well inside 64 bits, and inside 32 for the transfer buffer.
    auto *pixels = static_cast<uint8_t *>(std::calloc(size_t{width} * size_t{height}, 4));
    if (!pixels) {
        return -1;
    }
    s_movie.width = width;
    s_movie.height = height;
    s_movie.pixels = pixels;
    s_movie.active = 1;
    s_movie.fresh = 1;
    return 0;
}

void kesh_hd_movie_frame(const void *pixels) {
    if (s_movie.active == 0 || !s_movie.pixels || !pixels) {
        return;
    }
    // The caller must supply width x height x 4 bytes, as given to begin; no length is passed to
    // check against.
    std::memcpy(s_movie.pixels, pixels, frame_bytes());
    s_movie.fresh = 1;
}

// Can be called repeatedly, since freeing null does nothing. Width and height keep their old
// values.
void kesh_hd_movie_end() {
    std::free(s_movie.pixels);
    s_movie.pixels = nullptr;
    s_movie.active = 0;
    s_movie.fresh = 0;
}

// Fits a 16:9 or 4:3 area into the window, then a 16:9 movie into that area, both centred. For
// 1920 x 1080 and not wide, the area is 1440 x 1080 and the movie 1440 x 810 at (240, 135).
KeshHdMovieRect kesh_hd_movie_fit(int w, int h, int wide) {
    const int64_t W = std::max(w, 0);
    const int64_t H = std::max(h, 0);
    const int64_t across = wide ? 16 : 4;
    const int64_t down = wide ? 9 : 3;
    int64_t area_w = W;
    int64_t area_h = down * W / across;
    if (area_h > H) {
        area_h = H;
        area_w = H * across / down;
    }
    int64_t movie_w = area_w;
    int64_t movie_h = area_w * 9 / 16;
    if (movie_h > area_h) {
        movie_w = area_h * 16 / 9;
        movie_h = area_h;
    }
    KeshHdMovieRect rect;
    rect.x = static_cast<int>((W - area_w) / 2 + (area_w - movie_w) / 2);
    rect.y = static_cast<int>((H - area_h) / 2 + (area_h - movie_h) / 2);
    rect.w = static_cast<int>(movie_w);
    rect.h = static_cast<int>(movie_h);
    return rect;
}

// This is the live record: its pixels pointer is invalid after the next begin or end.
KeshHdMovieFrame *kesh_hd_movie_current() { return &s_movie; }
