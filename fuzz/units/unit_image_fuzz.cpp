// Any image bytes for the synthetic unit (every accessor kind), decoded leniently: a strict load stops the
// game at the first word that names nothing, which is its documented answer, so leniency is what lets the
// decoders see every kind of bad word. Then the rest of the input reads and writes console memory. No
// memory fault may happen, and a write must not disturb the console words in front of it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "generated/units/synth_globals.h"
#include "src/core/unit.h"

namespace {

constexpr uint32_t kVram = 0x80100000;
constexpr uint32_t kImageSize = 0x400;
constexpr uint32_t kSpan = 0x480;  // the image and the run-time rows past it

void require(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static std::vector<uint8_t> image(kImageSize);
    std::fill(image.begin(), image.end(), 0);
    const size_t taken = std::min<size_t>(size, kImageSize);
    std::memcpy(image.data(), data, taken);
    kesh_unit_decode_lenient(
        [](const void *source, void *) {
            kesh_unit_load(&kesh_unit_synth, source, const_cast<void *>(source));
        },
        image.data(), nullptr);

    // Each further 4-byte step: an address in the unit's span, a length, and read or write.
    for (size_t at = taken; at + 4 <= size; at += 4) {
        const uint32_t address = kVram + (uint32_t{data[at]} | uint32_t{data[at + 1]} << 8) % kSpan;
        const uint32_t length = data[at + 2] % 33;
        uint8_t before[64], after[64], bytes[32];
        const uint32_t window = length + 32;
        kesh_unit_read_ps1(address - 16, before, window);
        if (data[at + 3] & 1) {
            std::memset(bytes, data[at + 3], length);
            kesh_unit_write_ps1(address, bytes, length);
            kesh_unit_read_ps1(address - 16, after, window);
            // Console words in front of the one the write starts in read back as they were (a word that
            // is patched in part is translated whole, so its other bytes may change with it).
            require(std::memcmp(before, after, 16 - (address & 3)) == 0);
        } else {
            kesh_unit_read_ps1(address, bytes, length);
        }
    }
    return 0;
}
