/*
 * Builds each message in one stack buffer, then gives it to the calling thread's sink or writes it
 * to the error stream. Sinks are per thread, so a capture leaves other threads' lines alone.
 */
#include "src/core/diag.h"

#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

thread_local KeshDiagSink t_sink = nullptr;
thread_local void *t_sink_context = nullptr;

}  // namespace

void kesh_native_diag_capture(KeshDiagSink sink, void *context) {
    t_sink = sink;
    t_sink_context = context;
}

void kesh_native_diag_v(const char *format, va_list args) {
    // One write per line, so lines from other threads or a crash handler never interleave mid-line.
    char line[2048];
    static constexpr char kPrefix[] = "[kesh-native] ";
    std::memcpy(line, kPrefix, sizeof kPrefix - 1);
    size_t used = sizeof kPrefix - 1;
    // The size passed holds back one byte for the line end. vsnprintf returns the untruncated
    // length, so a long message is clamped to the 2032 characters that fit.
    const int n = std::vsnprintf(line + used, sizeof line - used - 1, format, args);
    if (n > 0) {
        used += static_cast<size_t>(n) < sizeof line - used - 1 ? static_cast<size_t>(n) : sizeof line - used - 2;
    }
    // Stops at the prefix, so a message of newlines alone becomes empty.
    while (used > sizeof kPrefix - 1 && line[used - 1] == '\n') {
        --used;
    }
    if (t_sink != nullptr) {
        line[used] = '\0';
        t_sink(t_sink_context, line + sizeof kPrefix - 1);
        return;
    }
    line[used++] = '\n';
    size_t done = 0;
    while (done < used) {
        const ssize_t w = ::write(STDERR_FILENO, line + done, used - done);
        if (w <= 0) {
            break;
        }
        done += static_cast<size_t>(w);
    }
}

void kesh_native_diag(const char *format, ...) {
    va_list args;
    va_start(args, format);
    kesh_native_diag_v(format, args);
    va_end(args);
}
