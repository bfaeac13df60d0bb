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
