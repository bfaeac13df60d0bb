/*
 * Cuts one section out of a sound file held in memory, checking the header's words before using
 * them, and returns either a view into the caller's bytes or a fault that a table turns into text.
 */
#include "game/src/main/sound_container.h"

#include <cstddef>
#include <optional>

#include "src/core/little_endian.h"

namespace {

constexpr size_t kWordBytes = 4;

struct FaultText {
    SoundContainerFault fault;
    const char *text;
};
constexpr FaultText kFaultTexts[] = {
    {SoundContainerFault::kNone, ""},
    {SoundContainerFault::kNoSection, "isn't listed in the container's header"},
    {SoundContainerFault::kOutside, "reaches past the file's end"},
    {SoundContainerFault::kOutOfOrder, "ends before it begins"},
};

// The offset word of section `index`, when the file holds it.
std::optional<uint32_t> offset_of(std::span<const uint8_t> file, uint32_t index) {
    // The count word comes first, so section 0's offset is at byte 4 and section 1's at byte 8.
    return kesh::le::read_u32(file, kWordBytes * (size_t{index} + 1));
}

}  // namespace

SoundContainerSection tesk_container_section(std::span<const uint8_t> file, uint32_t index) {
    const std::optional<uint32_t> count = kesh::le::read_u32(file, 0);
    const std::optional<uint32_t> start = offset_of(file, index);
    if (!count || index >= *count || !start) {
        return {{}, SoundContainerFault::kNoSection};
    }
    size_t end = file.size();
    // The index is below the count here, so adding 1 cannot wrap; with offsets 12 and 100 in a
    // 300-byte file, section 0 gets 88 bytes and section 1 gets 200.
    if (index + 1 < *count) {
        const std::optional<uint32_t> next = offset_of(file, index + 1);
        if (!next) {
            return {{}, SoundContainerFault::kNoSection};
        }
        end = *next;
    }
    if (*start > file.size() || end > file.size()) {
        return {{}, SoundContainerFault::kOutside};
    }
    // Equal bounds pass as an empty section with kNone, so callers must test the fault, not the
    // size.
    if (*start > end) {
        return {{}, SoundContainerFault::kOutOfOrder};
    }
    return {file.subspan(*start, end - *start), SoundContainerFault::kNone};
}

const char *tesk_container_fault_text(SoundContainerFault fault) {
    for (const FaultText &row : kFaultTexts) {
        if (row.fault == fault) {
            return row.text;
        }
    }
    return "";
}
