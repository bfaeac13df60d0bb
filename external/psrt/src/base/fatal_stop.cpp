/*
 * Formats a fatal message and gives it to the installed handler or, when there is none, logs it
 * and exits the process with the given status.
 */
#include "psrt/fatal_stop.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr size_t kMessageBytes = 1024;

std::atomic<PsrtFatalStopHandler> s_handler{nullptr};

}  // namespace

void Psrt_SetFatalStopHandler(PsrtFatalStopHandler handler) { s_handler.store(handler); }

void psrt_fatal_stop(const char *file, int line, const char *function, int exit_status, const char *format, ...) {
    char message[kMessageBytes];
    va_list args;
    va_start(args, format);
    if (std::vsnprintf(message, sizeof message, format, args) < 0) {
        message[0] = '\0';
    }
    va_end(args);

    // With a handler nothing is logged here, and a handler that returns lets the caller run on.
    if (const PsrtFatalStopHandler handler = s_handler.load()) {
        handler(exit_status, message);
        return;
    }
    psrt_log(LOG_LEVEL_E, file, line, function, "%s", message);
    std::exit(exit_status);
}
