#pragma once
// The fakes the workshop tests put in place of the script machine's run: the runner applies the staging edit
// recorded for each script's offset in the item table and logs the offsets it ran.

#include "game/src/overlays/field/records/item_forging.h"

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

namespace kesh::test {

struct WorkshopFakes {
    std::map<uint16_t, std::function<void(FieldItemStaging &)>> edits;  // by script offset in the table
    std::vector<uint16_t> ran;
    std::vector<std::pair<uint32_t, int32_t>> variables;  // references written, with their values
};

extern WorkshopFakes g_workshop;

}  // namespace kesh::test
