#pragma once
// The host core's one way to say something: a single line on the error stream that begins
// "[kesh-native] ". The format holds the message only; the prefix and the line end are added here.

#include <cstdarg>

#if defined(__GNUC__)
#define KESH_PRINTF_LIKE(fmt_index, first_arg) __attribute__((format(printf, fmt_index, first_arg)))
#else
#define KESH_PRINTF_LIKE(fmt_index, first_arg)
#endif

void kesh_native_diag(const char *format, ...) KESH_PRINTF_LIKE(1, 2);
void kesh_native_diag_v(const char *format, va_list args);

// While a sink is set, the lines this thread says go to it in place of the error stream: the message alone,
// without the prefix and the line end. A worker thread uses it to hand its lines to the thread that reports
// its work, so that they are said where and when that work is taken up. Null ends the capture.
using KeshDiagSink = void (*)(void *context, const char *message);
void kesh_native_diag_capture(KeshDiagSink sink, void *context);
