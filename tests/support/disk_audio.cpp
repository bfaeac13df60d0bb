/*
 * Walks the file in four-byte frames, left sample first, both little-endian; a frame stays if
 * either sample is not zero, and a cut frame at the end is dropped.
 */
#include "tests/support/disk_audio.h"

#include "tests/support/bytes.h"

namespace kesh::test {

std::vector<int16_t> disk_audio_sound(const std::filesystem::path &file) {
    const Bytes raw = read_file(file);
    std::vector<int16_t> sound;
    for (size_t at = 0; at + 4 <= raw.size(); at += 4) {
        const auto l = static_cast<int16_t>(read_u16le(raw.data() + at));
        const auto r = static_cast<int16_t>(read_u16le(raw.data() + at + 2));
        if (l != 0 || r != 0) {
            sound.push_back(l);
            sound.push_back(r);
        }
    }
    return sound;
}

}  // namespace kesh::test
