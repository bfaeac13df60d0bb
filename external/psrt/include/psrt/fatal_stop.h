#pragma once
// How the layer ends the program when one of its routines cannot go on. The layer includes no game code,
// so the host installs a handler that stops the game through the host's own stop path (and records why).
// With no handler installed the message is logged at error level and the process exits with the status.

#include "psrt/log.h"

// The process exit statuses of the layer's own stops: a routine that cannot go on, and a stop while the user
// quits.
inline constexpr int PSRT_EXIT_STOPPED = 3;
inline constexpr int PSRT_EXIT_QUIT = 0;

// exit_status: the process exit status the failure stands for; message: one line, without its line end.
// A handler may return; the routine that failed then gives up without writing its results.
using PsrtFatalStopHandler = void (*)(int exit_status, const char *message);

// Installs the handler; null puts the default back.
void Psrt_SetFatalStopHandler(PsrtFatalStopHandler handler);

// Formats the message (cut to 1,023 characters) and hands it to the handler. Returns only when the
// handler does.
void psrt_fatal_stop(const char *file, int line, const char *function, int exit_status, const char *format, ...)
    PSRT_PRINTF_LIKE(5, 6);

#define PSRT_FATAL_STOP(exit_status, ...) psrt_fatal_stop(__FILE__, __LINE__, __func__, (exit_status), __VA_ARGS__)
