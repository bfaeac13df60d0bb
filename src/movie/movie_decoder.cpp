/*
 * Starts ffmpeg as a child writing to a pipe, reads its output by whole frames and ends it within
 * a time bound. Each open call checks its sizes if it has any, fills in one of three argument
 * templates and hands the list to the process start, which returns the pipe's read end and the
 * child's id. The caller keeps both together and gives them to the close call, which can cancel
 * and drain, then closes the pipe and reaps the child. Reads and waits share one set of bounds,
 * held in a file-level variable.
 */
#include "src/movie/movie_decoder.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "src/core/diag.h"

extern char **environ;

namespace {

using Clock = std::chrono::steady_clock;

// Read anew whenever a deadline is set, so replaced bounds apply from the next read or wait on,
// not to a deadline already running.
KeshMovieDecoderBounds s_bounds = KESH_MOVIE_DECODER_BOUNDS;

// One element of an argument list: a fixed text, or a value of the start.
enum class Arg { Text, Input, FileInput, Filter, FrameLimit, SampleRate };

// The text is used for the Text kind alone; the other kinds take their value from ArgValues when
// the list is expanded.
struct ArgSpec {
    Arg kind;
    const char *text;
};

constexpr ArgSpec text(const char *t) { return {Arg::Text, t}; }
constexpr ArgSpec kInput{Arg::Input, nullptr};
// The HD sources live in the user's installation: ffmpeg is told the input is a local file, by its
// absolute path, and may open nothing but local files, so neither a colon in the path nor a playlist
// inside the file can make it reach anything else.
constexpr ArgSpec kFileInput{Arg::FileInput, nullptr};
constexpr ArgSpec kFilter{Arg::Filter, nullptr};
// "-frames:v" and the limit, or nothing for no limit.
constexpr ArgSpec kFrameLimit{Arg::FrameLimit, nullptr};
constexpr ArgSpec kSampleRate{Arg::SampleRate, nullptr};

// Order matters to ffmpeg: options ahead of "-i" describe the input, those after it the output.
// The final "-" sends the result to standard output, which is the pipe. Pixel format and rate must
// agree with the frame size and pace the reader counts on.
constexpr ArgSpec kDiscVideoArgs[] = {
    text("ffmpeg"), text("-nostdin"), text("-loglevel"), text("error"), text("-flags"), text("+bitexact"),
    text("-idct"), text("simple"), text("-f"), text("psxstr"), text("-i"), kInput, text("-map"), text("0:v:0"),
    text("-an"), text("-sws_flags"), text("bicubic+accurate_rnd+bitexact"), text("-vf"), kFilter, text("-r"),
    text("15"), text("-pix_fmt"), text("rgb24"), text("-f"), text("rawvideo"), kFrameLimit, text("-"),
};

// There is no "-r" here, because the filter string already sets the frame rate. The protocol
// whitelist has to stand before "-i" to apply to the input.
constexpr ArgSpec kHdVideoArgs[] = {
    text("ffmpeg"), text("-nostdin"), text("-loglevel"), text("error"), text("-protocol_whitelist"), text("file"),
    text("-i"), kFileInput, text("-map"), text("0:v:0"), text("-an"), text("-vf"), kFilter, text("-pix_fmt"),
    text("rgba"), text("-f"), text("rawvideo"), kFrameLimit, text("-"),
};

constexpr ArgSpec kAudioArgs[] = {
    text("ffmpeg"), text("-nostdin"), text("-loglevel"), text("error"), text("-protocol_whitelist"), text("file"),
    text("-i"), kFileInput, text("-map"), text("0:a:0"), text("-vn"), text("-ac"), text("2"), text("-ar"),
    kSampleRate, text("-f"), text("s16le"), text("-"),
};

constexpr uint32_t kHdFramesPerSecond = 30;
constexpr int kPipeBytes = 1 << 20;

struct ArgValues {
    const char *input = nullptr;
    std::string filter;
    uint32_t frame_limit = 0;
    uint32_t sample_rate = 0;
};

// The input as "file:" and an absolute path; false (errno set) when the working folder is unknown.
bool file_input(const char *path, std::string *out) {
    std::string absolute = path;
    // A relative path is joined to the working folder: "movies/a.mp4" under "/home/u" becomes
    // "file:/home/u/movies/a.mp4".
    if (absolute.empty() || absolute[0] != '/') {
        std::vector<char> cwd(4096);
        while (::getcwd(cwd.data(), cwd.size()) == nullptr) {
            // ERANGE means only that the buffer was too short, so it doubles from 4096 to 8192 and
            // so on; any other error ends the attempt.
            if (errno != ERANGE) {
                return false;
            }
            cwd.resize(cwd.size() * 2);
        }
        absolute = std::string(cwd.data()) + "/" + absolute;
    }
    *out = "file:" + absolute;
    return true;
}

// Appends the arguments in template order. An element may add one string, or two or none for the
// frame limit. After false the list is incomplete and must not be used.
bool expand(std::span<const ArgSpec> spec, const ArgValues &values, std::vector<std::string> *out) {
    for (const ArgSpec &a : spec) {
        switch (a.kind) {
        case Arg::Text:
            out->emplace_back(a.text);
            break;
        case Arg::Input:
            out->emplace_back(values.input);
            break;
        case Arg::FileInput:
            if (!file_input(values.input, &out->emplace_back())) {
                return false;
            }
            break;
        case Arg::Filter:
            out->push_back(values.filter);
            break;
        case Arg::FrameLimit:
            if (values.frame_limit != 0) {
                out->emplace_back("-frames:v");
                out->push_back(std::to_string(values.frame_limit));
            }
            break;
        case Arg::SampleRate:
            out->push_back(std::to_string(values.sample_rate));
            break;
        }
    }
    return true;
}

FILE *start_list(std::span<const ArgSpec> spec, const ArgValues &values, pid_t *child) {
    std::vector<std::string> args;
    // Checked before expansion, since building a string from a null pointer is undefined.
    if (values.input == nullptr) {
        errno = EINVAL;
        return nullptr;
    }
    if (!expand(spec, values, &args)) {
        return nullptr;
    }
    // These pointers refer into the strings of args, so they are gathered only once that list has
    // stopped growing, and args must outlive the process start.
    std::vector<const char *> argv;
    for (const std::string &a : args) {
        argv.push_back(a.c_str());
    }
    argv.push_back(nullptr);
    return kesh_movie_process_start(argv.data(), child);
}

// The ffmpeg beside the running executable, when there is one that can be run.
bool program_beside(char (&out)[4096]) {
    char self[4096];
    // readlink adds no terminator, so one byte is held back for it.
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) {
        return false;
    }
    self[n] = '\0';
    char *slash = std::strrchr(self, '/');
    if (slash == nullptr) {
        return false;
    }
    // Cutting after the last slash keeps the folder: "/opt/game/bin" becomes "/opt/game/", and the
    // candidate is "/opt/game/ffmpeg".
    slash[1] = '\0';
    const int written = std::snprintf(out, sizeof out, "%sffmpeg", self);
    if (written < 0 || static_cast<size_t>(written) >= sizeof out) {
        return false;
    }
    struct stat st;
    // A folder can pass the execute test too, hence the check for a regular file.
    return ::stat(out, &st) == 0 && S_ISREG(st.st_mode) && ::access(out, X_OK) == 0;
}

// Rounds up, so 0.3 ms left gives a wait of 1 ms instead of a run of zero-length polls just before
// the deadline. A deadline already passed gives 0, and the upper clamp keeps the value within int.
int milliseconds_until(Clock::time_point deadline) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return static_cast<int>(std::clamp<long long>(left, 0, 1 << 30));
}

// 1 when the descriptor can be read (or has ended), 0 when the deadline passed first, -1 on an error.
int wait_readable(int fd, Clock::time_point deadline) {
    // The time left is worked out again on each pass, so signals that interrupt the poll do not
    // push the deadline back.
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        const int r = ::poll(&p, 1, milliseconds_until(deadline));
        if (r > 0) {
            // This also covers a hang-up or an error on the pipe; the read that follows tells
            // which.
            return 1;
        }
        if (r == 0) {
            if (Clock::now() >= deadline) {
                return 0;
            }
            continue;
        }
        if (errno != EINTR) {
            return -1;
        }
    }
}

// Keeps a failure from being reported as 0, which the result structures use for no error.
int error_or(int fallback) { return errno != 0 ? errno : fallback; }

// Reads a cancelled child's output away until it ends, so that a child blocked on a full pipe can reach
// its signal; one that is still writing at the deadline is killed. Answers the read error, 0 if none.
int drain(FILE *stream, pid_t child, Clock::time_point deadline) {
    const int fd = ::fileno(stream);
    char buffer[8192];
    for (;;) {
        // Checked before every read too: a child that keeps writing never lets the wait time out.
        const int ready = Clock::now() >= deadline ? 0 : wait_readable(fd, deadline);
        // The child is killed here but not reaped; that is left to kesh_movie_process_wait.
        // Running out of time does not count as a stream error.
        if (ready == 0) {
            ::kill(child, SIGKILL);
            return 0;
        }
        if (ready < 0) {
            return error_or(EIO);
        }
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) {
            return 0;
        }
        if (n < 0 && errno != EINTR) {
            return error_or(EIO);
        }
    }
}

}  // namespace

KeshMovieDecoderBounds kesh_movie_decoder_set_bounds(KeshMovieDecoderBounds bounds) {
    const KeshMovieDecoderBounds previous = s_bounds;
    s_bounds = bounds;
    return previous;
}

FILE *kesh_movie_decoder_open_sized(const char *path, uint32_t frame_limit, uint32_t width, uint32_t height,
                                    pid_t *child) {
    // Both sizes are checked before the filter text is built, so a refused size starts no child.
    if (width < 1 || width > 1024 || height < 1 || height > 512) {
        errno = EINVAL;
        return nullptr;
    }
    ArgValues values{path, "scale=" + std::to_string(width) + ":" + std::to_string(height), frame_limit, 0};
    return start_list(kDiscVideoArgs, values, child);
}

FILE *kesh_movie_decoder_open(const char *path, uint32_t frame_limit, pid_t *child) {
    return kesh_movie_decoder_open_sized(path, frame_limit, 320, 240, child);
}

FILE *kesh_movie_decoder_open_hd(const char *path, uint32_t frame_limit, uint32_t width, uint32_t height,
                                 pid_t *child) {
    if (width < 1 || width > 4096 || height < 1 || height > 4096) {
        errno = EINVAL;
        return nullptr;
    }
    // For 1920 by 1080 the filter reads "fps=30,scale=1920:1080:flags=bicubic".
    ArgValues values{path,
                     "fps=" + std::to_string(kHdFramesPerSecond) + ",scale=" + std::to_string(width) + ":" +
                         std::to_string(height) + ":flags=bicubic",
                     frame_limit, 0};
    return start_list(kHdVideoArgs, values, child);
}

FILE *kesh_movie_decoder_open_audio(const char *path, uint32_t sample_rate, pid_t *child) {
    ArgValues values{path, {}, 0, sample_rate};
    return start_list(kAudioArgs, values, child);
}

KeshMovieReadResult kesh_movie_decoder_read_frame(FILE *stream, void *buffer, size_t count) {
    KeshMovieReadResult result{0, 0, 0};
    errno = 0;
    if (count == 0) {
        return result;
    }
    const int fd = ::fileno(stream);
    auto *out = static_cast<uint8_t *>(buffer);
    while (result.bytes < count) {
        // The idle bound starts afresh for each read. A large frame arriving in pieces may
        // therefore take longer than the bound in total, as long as no single gap reaches it.
        const auto deadline = Clock::now() + std::chrono::milliseconds(s_bounds.read_idle_ms);
        const int ready = wait_readable(fd, deadline);
        if (ready == 0) {
            result.error = ETIMEDOUT;
            return result;
        }
        if (ready < 0) {
            result.error = error_or(EIO);
            return result;
        }
        const ssize_t n = ::read(fd, out + result.bytes, count - result.bytes);
        if (n > 0) {
            result.bytes += static_cast<size_t>(n);
        } else if (n == 0) {
            // Bytes tells a clean end from a cut one: 0 means the stream ended between frames,
            // anything else that the last frame is partial. A frame that fills exactly returns
            // without eof, and the next call reports the end.
            result.eof = 1;
            return result;
        } else if (errno != EINTR) {
            result.error = error_or(EIO);
            return result;
        }
    }
    return result;
}

KeshMovieCloseResult kesh_movie_decoder_close(FILE *stream, pid_t child, int cancel) {
    KeshMovieCloseResult result{0, 0, 0};
    // The order is signal, drain, close, reap. Draining and reaping each have their own end_ms, so
    // with 2000 a stubborn child may hold the caller for about 4 seconds.
    if (cancel != 0 && child > 0) {
        kesh_movie_process_cancel(child);
        if (stream != nullptr) {
            result.stream_error =
                drain(stream, child, Clock::now() + std::chrono::milliseconds(s_bounds.end_ms));
        }
    }
    if (stream != nullptr) {
        errno = 0;
        // A drain error came first and is kept over one from closing.
        if (std::fclose(stream) != 0 && result.stream_error == 0) {
            result.stream_error = error_or(EIO);
        }
    }
    kesh_movie_process_wait(child, &result);
    return result;
}

// A cancelled child killed by the signal counts as not succeeded, so callers that cancel on
// purpose should not take 0 as a decoding error.
int kesh_movie_decoder_succeeded(KeshMovieCloseResult result) {
    return result.wait_error == 0 && result.stream_error == 0 &&
           kesh_movie_process_exited_cleanly(result.wait_status);
}

FILE *kesh_movie_process_start(const char *const *argv, pid_t *child) {
    int fds[2];
    // Close-on-exec keeps both ends out of other programs the game starts. A stray copy of the
    // write end would keep the reader from ever seeing the end of the stream. The duplicate made
    // on the child's standard output does not carry the flag.
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        return nullptr;
    }
    // An HD frame is 8 MB: a pipe of 1 MiB (the most an ordinary user may ask for) moves it in far fewer
    // wake-ups than the default 64 KiB. Without it the pipe just stays as it is.
    ::fcntl(fds[0], F_SETPIPE_SZ, kPipeBytes);
    posix_spawn_file_actions_t actions;
    // The posix_spawn family returns its error code instead of setting errno, so rc carries the
    // first failure through the steps and the later ones are skipped.
    int rc = posix_spawn_file_actions_init(&actions);
    const bool have_actions = rc == 0;
    if (rc == 0) {
        rc = posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    }
    if (rc == 0) {
        rc = posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    }
    pid_t pid = -1;
    if (rc == 0) {
        // The argument list is only read; posix_spawn takes it without const for old C reasons.
        char *const *args = const_cast<char *const *>(argv);
        char beside[4096];
        rc = program_beside(beside) ? ::posix_spawn(&pid, beside, &actions, nullptr, args, environ)
                                    : ::posix_spawnp(&pid, "ffmpeg", &actions, nullptr, args, environ);
    }
    if (have_actions) {
        posix_spawn_file_actions_destroy(&actions);
    }
    ::close(fds[1]);
    // The parent's own write end is closed by now, on success and failure alike, so the child's
    // exit can end the stream. The caller's child id is written only on success.
    if (rc != 0) {
        ::close(fds[0]);
        kesh_native_diag("Could not spawn ffmpeg: %s", std::strerror(rc));
        errno = rc;
        return nullptr;
    }
    FILE *stream = ::fdopen(fds[0], "r");
    if (stream == nullptr) {
        // Saved because the cleanup calls below may overwrite errno before the caller reads it.
        const int error = errno;
        ::kill(pid, SIGTERM);
        ::close(fds[0]);
        KeshMovieCloseResult ignored{0, 0, 0};
        kesh_movie_process_wait(pid, &ignored);
        errno = error;
        return nullptr;
    }
    std::setvbuf(stream, nullptr, _IONBF, 0);
    *child = pid;
    return stream;
}

int kesh_movie_process_cancel(pid_t child) {
    // 0 and negative ids name process groups: never signal those.
    if (child <= 0) {
        errno = ESRCH;
        return -1;
    }
    // An exited child that has not been reaped still holds its id, so the signal cannot reach
    // another process. After kesh_movie_process_wait has reaped it, the id must not be used here
    // again.
    return ::kill(child, SIGTERM);
}

void kesh_movie_process_wait(pid_t child, KeshMovieCloseResult *result) {
    if (child <= 0) {
        result->wait_error = ECHILD;
        return;
    }
    // waitpid has no timeout, so the child is polled without blocking, with pauses of 1, 2, 4, 8,
    // 16 and then 20 ms. A quick exit is noticed at once and a slow one costs few wake-ups.
    const auto deadline = Clock::now() + std::chrono::milliseconds(s_bounds.end_ms);
    auto pause = std::chrono::milliseconds(1);
    int status = 0;
    int options = WNOHANG;
    for (;;) {
        const pid_t r = ::waitpid(child, &status, options);
        if (r == child) {
            result->wait_status = status;
            return;
        }
        if (r < 0) {
            if (errno == EINTR) {
                continue;
            }
            result->wait_error = error_or(ECHILD);
            return;
        }
        if (Clock::now() >= deadline) {
            ::kill(child, SIGKILL);
            // After the kill the next waitpid may block: SIGKILL cannot be caught or ignored, and
            // the child must still be reaped so that no zombie stays.
            options = 0;
            continue;
        }
        // The pause is cut to the time left, so the last sleep does not run far past the deadline.
        std::this_thread::sleep_for(std::min(pause, std::chrono::milliseconds(milliseconds_until(deadline))));
        pause = std::min(pause * 2, std::chrono::milliseconds(20));
    }
}

// On Linux the exit code sits in bits 8 to 15, the ending signal in the low 7 bits and the
// core-dump flag in bit 7, which the mask leaves out. Exit code 1 gives 0x0100 and SIGTERM gives
// 0x000F, and both answer 0.
int kesh_movie_process_exited_cleanly(int wait_status) { return (wait_status & 0xFF7F) == 0 ? 1 : 0; }
