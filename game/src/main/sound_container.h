#pragma once
// Sound containers: the disc files that carry a song and its sample bank (and the other sound data read
// whole). They begin with a TeskContainerHeader: a 32-bit section count and the sections' 32-bit byte
// offsets, little-endian; a section runs from its offset to the next one's, the last to the file's end.
// The reader gives a section only when it lies wholly inside the file.

#include <cstdint>
#include <span>

struct TeskContainerHeader {
    uint32_t section_count;
    uint32_t section_offsets[2];  // a song's sequence, then its sample bank
};
static_assert(sizeof(TeskContainerHeader) == 12);

inline constexpr uint32_t TESK_CONTAINER_SEQUENCE = 0;
inline constexpr uint32_t TESK_CONTAINER_BANK = 1;

enum class SoundContainerFault {
    kNone,
    kNoSection,    // the count says there is no such section, or the offsets table is cut short
    kOutside,      // the section reaches past the file's end
    kOutOfOrder,   // it would end before it begins
};

struct SoundContainerSection {
    std::span<const uint8_t> bytes;  // empty unless fault is kNone
    SoundContainerFault fault;
};

// Section `index` of the container in `file`.
SoundContainerSection tesk_container_section(std::span<const uint8_t> file, uint32_t index);

// What is wrong with the section, in words that follow its name ("" for kNone).
const char *tesk_container_fault_text(SoundContainerFault fault);
