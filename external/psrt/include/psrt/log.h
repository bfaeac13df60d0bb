#pragma once
// The console layer's one log line. Every area of the layer logs through PSRT_LOG, which adds the caller's
// source file, line and function; the line reaches SDL's application log as "[L][file:line][function] message".

#include <cstdarg>

#if defined(__GNUC__)
#define PSRT_PRINTF_LIKE(fmt_index, first_arg) __attribute__((format(printf, fmt_index, first_arg)))
#else
#define PSRT_PRINTF_LIKE(fmt_index, first_arg)
#endif

// Shown as D, I, W, E and sent at SDL's debug, info, warn and error priorities.
enum PsrtLogLevel : int {
    LOG_LEVEL_D = 0,
    LOG_LEVEL_I = 1,
    LOG_LEVEL_W = 2,
    LOG_LEVEL_E = 3,
};

// A level above LOG_LEVEL_E writes nothing. The message is cut to 1,023 characters.
void psrt_log(int level, const char *file, int line, const char *function, const char *format, ...)
    PSRT_PRINTF_LIKE(5, 6);

// The format is checked like printf's, so a pointer printed with "%08x" fails the build: print host
// addresses with "%p" (or PRIXPTR on a uintptr_t).
#define PSRT_LOG(level, ...) psrt_log((level), __FILE__, __LINE__, __func__, __VA_ARGS__)
