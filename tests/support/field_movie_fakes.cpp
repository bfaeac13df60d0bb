/*
 * Plays a movie as bare state changes: movie_init lays out two picture areas and the frame count,
 * then movie_update switches between them one frame at a time. The caller must set rects[0] before
 * movie_init and clear frame_ready after showing a frame, or the next update does nothing.
 */
#include "tests/support/field_movie_fakes.h"

#include "src/movie/field_movie.h"

namespace {
MovieState s_state{};
int s_resets = 0;
}  // namespace

namespace kesh::test {
int field_movie_decoder_resets() { return s_resets; }
}  // namespace kesh::test

MovieState &field_movie_state() { return s_state; }

void movie_init(int32_t resource, int32_t, int32_t frames, int32_t page) {
    MovieState &m = s_state;
    const RECT first = m.rects[0];
    // The second area lies right of the first (x 640, w 64 gives x 704), but from x 768 on it goes
    // to 512, 0.
    m.rects[1] = first.x >= 768 ? RECT{512, 0, first.w, first.h}
                                : RECT{static_cast<int16_t>(first.x + first.w), first.y, first.w, first.h};
    m.resource_index = static_cast<uint32_t>(resource);
    m.current_frame = 0;
    m.total_frames = frames > 0 ? static_cast<uint32_t>(frames) : 0;
    m.chunk_idx = page != 0 ? 1 : 0;
    m.rects[2] = m.rects[m.chunk_idx];
    m.frame_ready = 0;
    m.end_state = m.total_frames == 0 ? 2 : 0;
    m.end_of_stream = m.end_state == 2;
}

void movie_update() {
    MovieState &m = s_state;
    if (m.end_state > 1 || m.frame_ready) return;
    ++m.current_frame;
    m.chunk_idx ^= 1;
    m.rects[2] = m.rects[m.chunk_idx];
    m.frame_ready = 1;
    // The last frame is published as ready in the same step that ends the movie.
    if (m.current_frame >= m.total_frames) {
        m.end_of_stream = 1;
        m.end_state = 2;
    }
}

void movie_service_video_ops() {}
void kesh_native_field_movie_shutdown() {}
void kesh_movie_prepare_decoder(void *) { ++s_resets; }
void DecDCTvlcBuild(uint16_t *) {}
