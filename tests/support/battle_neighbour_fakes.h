#pragma once
// Fakes of the battle rules' neighbours the test leaves out, for the tests of the battle and of the programs
// that link it: the pair list is the test's.

#include <cstdint>
#include <vector>

namespace kesh::test {

struct BattleNeighbourFakes {
    std::vector<uint8_t> pairs{0xFF};  // field_pair_indicators_get_list
};

extern BattleNeighbourFakes g_battle_neighbour_fakes;

}  // namespace kesh::test
