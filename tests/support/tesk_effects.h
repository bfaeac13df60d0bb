#pragma once
// Sound-driver effect data for tests: an effect bank image (header, the 384-entry program table, the
// programs' bank keys and the sequence region) and an effect list image (head, entry offsets, entries with
// their two sequences).

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "tests/support/bytes.h"

namespace kesh::test {

// One effect: its first and second sequence (none when absent).
struct TeskEffectProgram {
    std::optional<Bytes> first;
    std::optional<Bytes> second;
    uint16_t bank_key = 0;
};

struct TeskEffectBank {
    static constexpr size_t kSequenceRegion = 16 + 2304;  // from the image's start

    uint16_t id = 3;
    std::map<unsigned, TeskEffectProgram> programs;  // by program number, 0-383

    Bytes bytes() const;
};

struct TeskEffectList {
    int32_t bank_key = 0;
    std::optional<int32_t> declared_entries;  // the head's count; default: the entries'
    std::vector<TeskEffectProgram> entries;   // each entry's bank key is not used

    Bytes bytes() const;
};

}  // namespace kesh::test
