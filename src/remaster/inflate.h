#pragma once
// The one-shot decoder of the remastered edition's zlib streams: the whole compressed stream and a buffer of
// the caller's size go in at once, and the buffer is either filled or the call fails.
#include <cstddef>
#include <cstdint>

// 0 with *written set to the bytes produced, or -1 on any fault (*written untouched). Nothing is written
// past out_size; after a failure the buffer may hold partial data. The Adler-32 trailer is not checked.
int kesh_remaster_inflate(const uint8_t *in, size_t in_size, uint8_t *out, size_t out_size, size_t *written);
