#pragma once
// Fakes for the save screen's pet transfer, each the only definition in its program: the disc resources the
// screen reads (in place of the disc layer), the field's pet level-ups (recorded), and a PocketStation in
// every card slot that answers the sync and takes the block and connection calls (recorded).

#include "tests/support/bytes.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace kesh::test {

struct DiscResources {
    static DiscResources &get();
    void reset() { *this = DiscResources{}; }

    std::map<int32_t, Bytes> resources;  // a resource not here reads as an error
    // The relative paths of the resources that have one; the disc files provider reads a resource by it.
    std::map<int32_t, std::string> names;
    std::vector<int32_t> reads;
};

struct PetLevelUps {
    static PetLevelUps &get();
    void reset() { *this = PetLevelUps{}; }

    std::vector<int32_t> pets;  // the slots whose level-ups were applied, in order
};

struct PocketStationFake {
    static PocketStationFake &get();
    void reset() { *this = PocketStationFake{}; }

    int32_t card_type = 1;    // 1: a PocketStation
    long sync_status = 0;     // 0: synced
    std::vector<std::string> calls;  // "sync", "connection", "block <channel> <block> <mode>"
};

}  // namespace kesh::test
