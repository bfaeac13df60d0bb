// Any bytes as a zlib stream, into a room of up to 1 MiB given by the first two bytes: whenever zlib decodes
// the stream into that room, the decoder gives the same bytes; whatever it does, it ends without reading or
// writing outside its buffers.
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "src/remaster/inflate.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 2) {
        return 0;
    }
    const size_t room = (static_cast<size_t>(data[0]) << 12 | static_cast<size_t>(data[1]) << 4) & 0xFFFFF;
    data += 2;
    size -= 2;
    std::vector<uint8_t> ours(room);
    size_t written = 0;
    const int rc = kesh_remaster_inflate(data, size, ours.data(), ours.size(), &written);
    if (rc == 0 && written > room) std::abort();

    std::vector<uint8_t> theirs(room);
    uLongf zlib_size = room;
    if (uncompress(theirs.data(), &zlib_size, data, size) == Z_OK) {
        if (rc != 0 || written != zlib_size || std::memcmp(ours.data(), theirs.data(), written) != 0) std::abort();
    }
    return 0;
}
