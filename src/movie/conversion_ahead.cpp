#include "src/movie/conversion_ahead.h"

#include <SDL3/SDL_thread.h>

#include <cstdio>
#include <cstring>

#include "src/core/diag.h"
#include "src/movie/movie_decoder.h"

namespace {

// A conversion says a line or two: its report, or what made it fail.
constexpr int kHeldLines = 4;
constexpr size_t kLineBytes = 2048;

// The conversion under way or finished and not yet taken. Plain data, so nothing of it is destroyed at the
// program's exit while a worker may still run.
struct Ahead {
    SDL_Thread *worker;
    char dump_path[4096];
    KeshPreparedMovie prepared;
    int result;
    char lines[kHeldLines][kLineBytes];
    int line_count;
};

Ahead s_ahead;

// A played movie's leftovers being ended and removed; plain data for the same reason.
struct Release {
    SDL_Thread *worker;
    FILE *video_pipe;
    pid_t video_child;
    KeshPreparedMovie prepared;
};

Release s_release;

void hold_line(void *context, const char *message) {
    auto *ahead = static_cast<Ahead *>(context);
    if (ahead->line_count < kHeldLines) {
        std::snprintf(ahead->lines[ahead->line_count++], kLineBytes, "%s", message);
    }
}

int convert(void *context) {
    auto *ahead = static_cast<Ahead *>(context);
    kesh_native_diag_capture(hold_line, ahead);
    ahead->result = kesh_movie_prepare_file(ahead->dump_path, &ahead->prepared);
    kesh_native_diag_capture(nullptr, nullptr);
    return 0;
}

// True when a conversion had been started; it has ended now.
bool end_worker() {
    if (s_ahead.worker == nullptr) {
        return false;
    }
    SDL_WaitThread(s_ahead.worker, nullptr);
    s_ahead.worker = nullptr;
    return true;
}

int release(void *context) {
    auto *leftovers = static_cast<Release *>(context);
    if (leftovers->video_pipe != nullptr) {
        kesh_movie_decoder_close(leftovers->video_pipe, leftovers->video_child, 1);
        leftovers->video_pipe = nullptr;
    }
    kesh_movie_cleanup_source(&leftovers->prepared);
    return 0;
}

}  // namespace

void kesh_movie_convert_ahead(const char *dump_path) {
    kesh_movie_discard_converted();
    const int n = std::snprintf(s_ahead.dump_path, sizeof s_ahead.dump_path, "%s", dump_path);
    if (n < 0 || static_cast<size_t>(n) >= sizeof s_ahead.dump_path) {
        return;
    }
    s_ahead.prepared = KeshPreparedMovie{};
    s_ahead.result = -1;
    s_ahead.line_count = 0;
    s_ahead.worker = SDL_CreateThread(convert, "kesh-movie-convert", &s_ahead);
}

bool kesh_movie_take_converted(const char *dump_path, KeshPreparedMovie *out, int *result) {
    if (s_ahead.worker == nullptr) {
        return false;
    }
    if (std::strcmp(dump_path, s_ahead.dump_path) != 0) {
        kesh_movie_discard_converted();
        return false;
    }
    end_worker();
    for (int i = 0; i < s_ahead.line_count; ++i) {
        kesh_native_diag("%s", s_ahead.lines[i]);
    }
    *out = s_ahead.prepared;
    s_ahead.prepared = KeshPreparedMovie{};
    *result = s_ahead.result;
    return true;
}

void kesh_movie_discard_converted() {
    if (end_worker()) {
        kesh_movie_cleanup_source(&s_ahead.prepared);
    }
}

void kesh_movie_release_played(FILE *video_pipe, pid_t video_child, KeshPreparedMovie *prepared) {
    kesh_movie_wait_released();
    s_release.video_pipe = video_pipe;
    s_release.video_child = video_child;
    s_release.prepared = *prepared;
    *prepared = KeshPreparedMovie{};
    s_release.worker = SDL_CreateThread(release, "kesh-movie-release", &s_release);
    if (s_release.worker == nullptr) {
        release(&s_release);
    }
}

void kesh_movie_wait_released() {
    if (s_release.worker != nullptr) {
        SDL_WaitThread(s_release.worker, nullptr);
        s_release.worker = nullptr;
    }
}
