// Any bytes as a sound container: every section the reader gives lies inside the file, and the sections it
// gives one after the other meet end to start; a section the header does not list is never given.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>

#include "game/src/main/sound_container.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::span<const uint8_t> file(data, size);
    uint32_t count = 0;
    if (size >= sizeof count) std::memcpy(&count, data, sizeof count);
    SoundContainerSection previous{{}, SoundContainerFault::kNoSection};
    for (uint32_t index = 0; index < 6; ++index) {
        const SoundContainerSection s = tesk_container_section(file, index);
        if (s.fault != SoundContainerFault::kNone) {
            if (!s.bytes.empty()) std::abort();
            previous = s;
            continue;
        }
        if (index >= count) std::abort();
        if (s.bytes.data() < data || s.bytes.data() + s.bytes.size() > data + size) std::abort();
        if (previous.fault == SoundContainerFault::kNone && previous.bytes.data() + previous.bytes.size() != s.bytes.data())
            std::abort();
        if (index + 1 == count && s.bytes.data() + s.bytes.size() != data + size) std::abort();
        previous = s;
    }
    return 0;
}
