#pragma once
// The "inputs.bin" file of a recorded session: the magic "KSHSESS1", a little-endian version word, then
// records to the end of the file, each a tag byte and its payload. The recorder writes version 6; replay
// reads versions 1 to 6.

#include <cstddef>
#include <cstdint>

namespace kesh::session {

inline constexpr char kInputsMagic[] = "KSHSESS1";
inline constexpr size_t kInputsMagicBytes = sizeof kInputsMagic - 1;
inline constexpr size_t kInputsVersionOffset = kInputsMagicBytes;
inline constexpr size_t kInputsHeaderBytes = kInputsMagicBytes + 4;
inline constexpr uint32_t kInputsVersion = 6;
inline constexpr uint32_t kFirstInputsVersion = 1;
// Versions up to this one were recorded under the old VSync profile, without counter queries.
inline constexpr uint32_t kLastLegacyInputsVersion = 2;

inline constexpr size_t kPadReplyBytes = 34;
inline constexpr int kPadPorts = 2;

enum InputTag : uint8_t {
    TAG_PRESENTED = 'V',   // int32 audio frames: a blank that presented a frame
    TAG_ELAPSED = 'E',     // int32 audio frames: a blank without a present
    TAG_HCOUNT = 'R',      // int32: the horizontal count the game read
    TAG_COUNT = 'C',       // int32: the blank count the game read
    TAG_PADS = 'P',        // two 34-byte receive buffers
    TAG_SWITCH = 'S',      // uint8 record number, uint8 value
    TAG_TOGGLE = 'M',      // uint8 toggle index, uint8 value
    TAG_QUIT = 'Q',        // nothing
    TAG_ALWAYS_RUN = 'A',  // uint8 value; written only by older versions
};

struct RecordShape {
    uint8_t tag;
    uint8_t bytes;  // with the tag
    bool timing;    // a fact of the clock rather than an input
};

inline constexpr RecordShape kRecordShapes[] = {
    {TAG_PRESENTED, 5, true}, {TAG_ELAPSED, 5, true},  {TAG_HCOUNT, 5, true},
    {TAG_COUNT, 5, true},     {TAG_QUIT, 1, true},     {TAG_PADS, 1 + kPadPorts * kPadReplyBytes, false},
    {TAG_SWITCH, 3, false},   {TAG_TOGGLE, 3, false},  {TAG_ALWAYS_RUN, 2, false},
};

// The shape of a tag, or null for a byte that is no tag.
constexpr const RecordShape *record_shape(uint8_t tag) {
    for (const RecordShape &shape : kRecordShapes) {
        if (shape.tag == tag) {
            return &shape;
        }
    }
    return nullptr;
}

// The record's size with its tag; 0 for a byte that is no tag. Its own walk: a constant expression that
// compares pointers is refused in the sanitizer builds.
constexpr size_t record_bytes(uint8_t tag) {
    for (const RecordShape &shape : kRecordShapes) {
        if (shape.tag == tag) {
            return shape.bytes;
        }
    }
    return 0;
}

}  // namespace kesh::session
