#pragma once
// Field data tables for fixtures: a scene's record table and a party member's script page.

#include "tests/support/bytes.h"

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace kesh::test {

// A scene's record table: u32 offsets from the table's start, as many as the first offset / 4, each leading
// to a resource that begins with its u16 id.
struct SceneRecordTable {
    struct Resource {
        uint16_t id = 0;
        Bytes body;  // after the id
    };
    std::vector<Resource> resources;
    // Offsets written in place of the ones the resources make, by entry; entry 0 also sets the count.
    std::map<size_t, uint32_t> offsets;

    Bytes bytes() const;
};

// A party member's 4,096-byte script page: three s32 offsets from the page start (the event script table,
// the private script table and the action table); the two script tables hold s16 offsets counted from the
// table itself, the action table an s32 count and then 8-byte actions. The scripts follow the tables.
struct PartyScriptPage {
    static constexpr size_t kBytes = 4096;

    std::vector<Bytes> event_scripts;
    std::vector<Bytes> private_scripts;
    std::vector<Bytes> actions;  // 8 bytes each
    // Words written in place of the ones the contents make.
    std::map<int, int32_t> table_offsets;     // 0 events, 1 private scripts, 2 actions
    std::map<size_t, int16_t> event_entries;  // by entry
    std::map<size_t, int16_t> private_entries;
    std::optional<int32_t> action_count;      // at the action table, wherever it was put

    Bytes bytes() const;
};

}  // namespace kesh::test
