#pragma once
// Fakes of the battle rules' neighbours that are not built, for the tests of the battle and of the programs
// that link it: the pair list is the test's, battle experience and pickups are recorded in
// the field fakes' call log (a pickup lists the test's text for the next item dialog), and a stat increase
// adds as the growth rules do.

#include <cstdint>
#include <vector>

namespace kesh::test {

struct BattleNeighbourFakes {
    std::vector<uint8_t> pairs{0xFF};     // field_pair_indicators_get_list
    const uint8_t *pickup_text = nullptr;  // field_grant_actor_pickup lists it when set
    uint8_t pickup_quantity = 1;
};

extern BattleNeighbourFakes g_battle_neighbour_fakes;

}  // namespace kesh::test
