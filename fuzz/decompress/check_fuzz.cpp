// Any bytes as a whole resource: the length check never reads outside them, and whatever it accepts the
// buffer form decodes to exactly that length inside a buffer of exactly that size.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "game/src/main/decompress.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const int32_t length = cdrom_decompressed_length(data, size);
    if (length < 0) {
        return 0;
    }
    if (length > CD_DECOMPRESS_OUTPUT_LIMIT) std::abort();
    std::vector<uint8_t> out(static_cast<size_t>(length));
    if (cdrom_decompress_buffer(data, size, out.data(), out.size()) != length) std::abort();
    if (length > 0 && cdrom_decompress_buffer(data, size, out.data(), out.size() - 1) != -1) std::abort();
    return 0;
}
