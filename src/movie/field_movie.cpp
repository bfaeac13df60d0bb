/*
 * Plays one movie inside a running scene: movie_init converts the resource's dump and starts a
 * decoder child, and movie_update reads one RGB24 frame at a time from its pipe, turns it into
 * 15-bit pixels and uploads it to VRAM. Frames go to two rectangles in turn, chunk_idx naming the
 * next one and rects[2] mirroring it. While frame_ready is set, movie_update takes no further
 * frame, so the user of the shared MovieState has to clear it. A failed check stops the movie and
 * then the field; after the last frame the child is closed and the state marked ended.
 */
#include "src/movie/field_movie.h"

#include <sys/types.h>

#include <cstdio>
#include <memory>
#include <new>

#include "psrt/gpu.h"
#include "psrt/libpress.h"
#include "psrt/vsync.h"
#include "src/cd/cdrom.h"
#include "src/core/diag.h"
#include "src/field/field_run.h"
#include "src/mods/switches.h"
#include "src/movie/disc_movie.h"
#include "src/movie/movie_decoder.h"

namespace {

constexpr int32_t kMovieMode = 1;
constexpr uint32_t kFrameVblanks = 4;  // 15 frames a second at 60 blanks
constexpr int32_t kVramWidth = 1024;
constexpr int32_t kVramHeight = 512;
constexpr int16_t kSecondRectWrapX = 768;  // a first rectangle from here on puts the second at (512, 0)
constexpr int16_t kSecondRectWrappedX = 512;
constexpr uint8_t kEnded = 2;
constexpr size_t kPathBytes = 4096;

// The one in-scene movie's decoder; a null pipe means no movie runs.
struct FieldMovieDecoder {
    KeshPreparedMovie source;
    FILE *pipe;
    pid_t child;
    std::unique_ptr<uint8_t[]> rgb;      // one RGB24 frame
    std::unique_ptr<uint16_t[]> pixels;  // the same frame as the console's 15-bit pixels
    uint32_t frame_count;
    uint32_t total_frames;
    uint32_t resource;
    // The blank count when the movie started or its latest frame was taken.
    uint32_t last_vblank;
};

// Zeroed, so the stop_movie call that opens the first movie_init finds no pipe to close and an
// empty path.
FieldMovieDecoder decoder{};
MovieState s_state{};

uint32_t vblanks() { return static_cast<uint32_t>(VSync(-1)); }

size_t frame_pixels() { return size_t{decoder.source.width} * decoder.source.height; }

// Can be called at any time, also twice. The child is ended before the file it was given is
// removed.
void stop_movie() {
    if (decoder.pipe != nullptr) {
        kesh_movie_decoder_close(decoder.pipe, decoder.child, 1);
        decoder.pipe = nullptr;
    }
    decoder.child = -1;
    kesh_movie_cleanup_source(&decoder.source);
    decoder.rgb.reset();
    decoder.pixels.reset();
}

// Stops the movie, then the field, with the reason.
[[noreturn]] void fail_movie(const char *reason) {
    stop_movie();
    kesh_native_field_fail(reason);
}

// The sums are made in 32 bits so they cannot overflow the 16-bit fields. Touching the edge is
// allowed: x 768 with width 256 gives 1024 and passes.
bool in_vram(const RECT &r) {
    return r.x >= 0 && r.y >= 0 && r.w > 0 && r.h > 0 && int32_t{r.x} + r.w <= kVramWidth &&
           int32_t{r.y} + r.h <= kVramHeight;
}

// A negative side turns into a huge unsigned number and so never matches.
bool movie_sized(const RECT &r) {
    return static_cast<uint32_t>(r.w) == decoder.source.width && static_cast<uint32_t>(r.h) == decoder.source.height;
}

bool is_field_movie(int32_t resource) {
    return resource >= kFieldFirstMovieResource && resource <= kFieldLastMovieResource &&
           (resource - kFieldFirstMovieResource) % 2 == 0;
}

// The console's 15-bit pixel of an RGB24 one, the top bit clear.
uint16_t pixel_of(const uint8_t *rgb) {
    // Each channel keeps its upper five bits, red lowest: (255, 128, 8) gives 31, 16 and 1, packed
    // as 0x061F.
    return static_cast<uint16_t>(rgb[0] >> 3 | (rgb[1] >> 3) << 5 | (rgb[2] >> 3) << 10);
}

// After the last frame the stream must end cleanly and the child must have succeeded.
void finish_movie() {
    // Asking for one byte more than the movie holds shows that the stream ends here: it must give
    // no byte, no error and end of file.
    uint8_t extra = 0;
    const KeshMovieReadResult tail = kesh_movie_decoder_read_frame(decoder.pipe, &extra, 1);
    const KeshMovieCloseResult closed = kesh_movie_decoder_close(decoder.pipe, decoder.child, 0);
    // Cleared before stop_movie can run below, which would otherwise close the same pipe again.
    decoder.pipe = nullptr;
    decoder.child = -1;
    const bool clean_end = tail.bytes == 0 && tail.error == 0 && tail.eof == 1;
    if (!clean_end || kesh_movie_decoder_succeeded(closed) == 0) {
        kesh_native_diag("FIELD movie %04X decoder termination failed: wait status=0x%X wait error=%d close error=%d.",
                         decoder.resource, static_cast<unsigned>(closed.wait_status), closed.wait_error,
                         closed.stream_error);
        fail_movie("in-scene movie decoder termination failed");
    }
    stop_movie();
    s_state.end_of_stream = 1;
    s_state.end_state = kEnded;
}

}  // namespace

MovieState &field_movie_state() { return s_state; }

void movie_init(int32_t resource, int32_t mode, int32_t frames, int32_t page) {
    MovieState &m = s_state;
    stop_movie();
    decoder.resource = static_cast<uint32_t>(resource);
    decoder.frame_count = 0;
    // No decoder is started, so movie_update returns at once and the state already reads as played
    // to its end. A frame count of zero or less is still refused below.
    if (kesh_native_switch(KESH_SWITCH_SKIP_MOVIES) != 0 && frames > 0) {
        m.resource_index = decoder.resource;
        m.current_frame = m.total_frames = static_cast<uint32_t>(frames);
        m.frame_ready = 0;
        m.end_of_stream = 1;
        m.end_state = kEnded;
        return;
    }
    if (mode != kMovieMode || (page != 0 && page != 1) || !is_field_movie(resource) || frames <= 0) {
        fail_movie("invalid in-scene movie configuration");
    }
    char path[kPathBytes];
    if (kesh_native_cd_resolve_resource_path(resource, path, sizeof path) != 0 ||
        kesh_movie_prepare_file(path, &decoder.source) != 0) {
        fail_movie("in-scene movie resource preparation failed");
    }
    // The caller must have set rects[0] to the movie's exact size before movie_init.
    if (decoder.source.audio_frame_count != 0 || !movie_sized(m.rects[0])) {
        fail_movie("in-scene movie dimensions or audio unsupported");
    }
    const RECT first = m.rects[0];
    // With width 320, a first rectangle at x 320 puts the second at x 640 on the same row.
    m.rects[1] = first.x >= kSecondRectWrapX
                     ? RECT{kSecondRectWrappedX, 0, first.w, first.h}
                     : RECT{static_cast<int16_t>(int32_t{first.x} + first.w), first.y, first.w, first.h};
    if (!in_vram(m.rects[0]) || !in_vram(m.rects[1])) {
        fail_movie("in-scene movie rectangle outside VRAM");
    }
    // The non-throwing new gives null when memory runs out, so the failure goes through
    // fail_movie.
    decoder.rgb.reset(new (std::nothrow) uint8_t[frame_pixels() * 3]);
    decoder.pixels.reset(new (std::nothrow) uint16_t[frame_pixels()]);
    if (decoder.rgb == nullptr || decoder.pixels == nullptr) {
        fail_movie("in-scene movie allocation failed");
    }
    decoder.total_frames = static_cast<uint32_t>(frames);
    decoder.pipe = kesh_movie_decoder_open_sized(decoder.source.video_path, decoder.total_frames,
                                                 decoder.source.width, decoder.source.height, &decoder.child);
    if (decoder.pipe == nullptr) {
        fail_movie("in-scene movie decoder spawn failed");
    }
    decoder.last_vblank = vblanks();
    m.resource_index = decoder.resource;
    m.current_frame = 0;
    m.total_frames = decoder.total_frames;
    m.gpu_mode = 1;
    m.use_cd_audio = 0;
    m.chunk_idx = static_cast<uint8_t>(page);
    m.frame_ready = m.end_of_stream = m.end_state = 0;
    m.pending_mdec_decode = m.pending_vram_upload = 0;
    m.mdec_busy = 0;
    m.rects[2] = m.rects[m.chunk_idx];
}

void movie_update() {
    MovieState &m = s_state;
    if (decoder.pipe == nullptr || m.end_state > 1 || m.frame_ready != 0) {
        return;
    }
    const uint32_t now = vblanks();
    // Unsigned subtraction stays right when the counter wraps: from 0xFFFFFFFE to 2 is 4 blanks.
    if (now - decoder.last_vblank < kFrameVblanks) {
        return;
    }
    // Lost time is not made up: a frame taken 10 blanks after the last one still puts the next at
    // least 4 blanks later.
    decoder.last_vblank = now;
    const size_t pixels = frame_pixels();
    const size_t want = pixels * 3;
    const KeshMovieReadResult read = kesh_movie_decoder_read_frame(decoder.pipe, decoder.rgb.get(), want);
    if (read.bytes != want || read.error != 0) {
        kesh_native_diag("FIELD movie %04X stopped after %u/%u frames: RGB24 bytes=%zu/%zu eof=%d error=%d.",
                         decoder.resource, decoder.frame_count, decoder.total_frames, read.bytes, want, read.eof,
                         read.error);
        fail_movie("in-scene movie decoder read failed");
    }
    for (size_t i = 0; i < pixels; ++i) {
        decoder.pixels[i] = pixel_of(decoder.rgb.get() + 3 * i);
    }
    if (m.chunk_idx > 1) {
        fail_movie("in-scene movie buffer index invalid");
    }
    // The rectangles lie in shared state, so they are checked again for each frame before the
    // upload.
    const RECT target = m.rects[m.chunk_idx];
    if (!in_vram(target) || !movie_sized(target)) {
        fail_movie("in-scene movie rectangle changed during playback");
    }
    LoadImage(&target, decoder.pixels.get());
    // Waits for the upload to end, because the pixel buffer is refilled by the next frame or freed
    // by finish_movie.
    DrawSync(0);
    ++decoder.frame_count;
    ++m.current_frame;
    m.chunk_idx ^= 1;
    m.rects[2] = m.rects[m.chunk_idx];
    m.frame_ready = 1;
    // frame_ready stays set through finish_movie, so the last picture is still announced along
    // with the end.
    if (decoder.frame_count == decoder.total_frames) {
        finish_movie();
    }
}

void movie_service_video_ops() {}

void kesh_native_field_movie_shutdown() { stop_movie(); }

void kesh_movie_prepare_decoder(void *) { DecDCTReset(0); }

void DecDCTvlcBuild(uint16_t *) {}
