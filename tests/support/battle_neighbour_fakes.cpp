// Fakes of the battle rules' neighbours the test leaves out, in place of their real code.
#include "tests/support/battle_neighbour_fakes.h"

#include "game/src/overlays/field/actors/actor_services.h"

namespace kesh::test {

BattleNeighbourFakes g_battle_neighbour_fakes;

}  // namespace kesh::test

const uint8_t *field_pair_indicators_get_list() { return kesh::test::g_battle_neighbour_fakes.pairs.data(); }
