// The error-stream tee of a recording. The error stream is connected to a pipe; the copier thread takes
// what arrives to "log.txt" and on to the original error stream. The thread touches only the pipe, the
// log descriptor and the saved error stream; the main thread tells it to stop through one atomic flag.
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <system_error>
#include <thread>
#include <unistd.h>

#include "src/core/replace_file.h"
#include "src/core/session_internal.h"

namespace kesh::session {
namespace {

constexpr size_t kPieceBytes = 4096;
constexpr std::chrono::milliseconds kEmptyPipeWait{2};

// The log keeps at most this much of a run, then says it was cut: a flood of lines (a mod's, say) could
// otherwise fill the disk. The error stream itself still gets everything.
constexpr size_t kLogLimit = 64 * 1024 * 1024;
constexpr char kCutLine[] = "\n[kesh-native] the session's log reached 64 MiB, so the rest of this run's lines "
                            "are only on the error stream.\n";

struct Tee {
    int read_fd = -1;
    int saved_fd = -1;  // the error stream as it was
    int log_fd = -1;
    size_t log_left = 0;
    bool log_cut = false;
    std::thread copier;
    std::atomic<bool> stop{false};
};

Tee s_tee;

void copy_piece(const char *bytes, size_t size) {
    if (!s_tee.log_cut) {
        const size_t kept = size < s_tee.log_left ? size : s_tee.log_left;
        kesh_native_write_all(s_tee.log_fd, bytes, kept);
        s_tee.log_left -= kept;
        if (kept < size) {
            kesh_native_write_all(s_tee.log_fd, kCutLine, sizeof kCutLine - 1);
            s_tee.log_cut = true;
        }
    }
    kesh_native_write_all(s_tee.saved_fd, bytes, size);
}

void copy_until_stopped() {
    char piece[kPieceBytes];
    for (;;) {
        // Read before the pipe is asked: whatever was written before the stop is then still copied.
        const bool stopping = s_tee.stop.load(std::memory_order_acquire);
        const ssize_t n = ::read(s_tee.read_fd, piece, sizeof piece);
        if (n > 0) {
            copy_piece(piece, static_cast<size_t>(n));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && !stopping) {
            std::this_thread::sleep_for(kEmptyPipeWait);
        } else {
            return;
        }
    }
}

void close_fd(int *fd) {
    if (*fd >= 0) {
        ::close(*fd);
        *fd = -1;
    }
}

}  // namespace

bool log_tee_start(int log_fd) {
    Tee &t = s_tee;
    int pipe_fds[2];
    if (::pipe2(pipe_fds, O_CLOEXEC) != 0) {
        return false;
    }
    const int flags = ::fcntl(pipe_fds[0], F_GETFL);
    t.read_fd = pipe_fds[0];
    t.log_fd = log_fd;
    t.log_left = kLogLimit;
    t.log_cut = false;
    t.saved_fd = flags >= 0 && ::fcntl(pipe_fds[0], F_SETFL, flags | O_NONBLOCK) == 0
                     ? ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3)
                     : -1;
    std::fflush(stderr);
    bool started = t.saved_fd >= 0 && ::dup2(pipe_fds[1], STDERR_FILENO) >= 0;
    if (started) {
        std::setvbuf(stderr, nullptr, _IONBF, 0);
        t.stop.store(false, std::memory_order_release);
        try {
            t.copier = std::thread(copy_until_stopped);
        } catch (const std::system_error &) {
            ::dup2(t.saved_fd, STDERR_FILENO);
            started = false;
        }
    }
    ::close(pipe_fds[1]);
    if (!started) {
        close_fd(&t.saved_fd);
        close_fd(&t.read_fd);
        t.log_fd = -1;
    }
    return started;
}

void log_tee_stop() {
    Tee &t = s_tee;
    if (!t.copier.joinable()) {
        return;
    }
    std::fflush(stderr);
    ::dup2(t.saved_fd, STDERR_FILENO);
    t.stop.store(true, std::memory_order_release);
    t.copier.join();
    close_fd(&t.read_fd);
    close_fd(&t.saved_fd);
    t.log_fd = -1;
}

void log_tee_drain() {
    const Tee &t = s_tee;
    if (t.read_fd < 0) {
        return;
    }
    char piece[kPieceBytes];
    for (;;) {
        const ssize_t n = ::read(t.read_fd, piece, sizeof piece);
        if (n > 0) {
            copy_piece(piece, static_cast<size_t>(n));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            return;
        }
    }
}

}  // namespace kesh::session
