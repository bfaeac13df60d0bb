#pragma once
// The party's end-to-end run, shared by the field's run of it and the save and continue screens' round trip
// of its result: the save it starts from and the saved game's fields its script changes, with their values
// afterwards, by the saved game's documented layout.

#include "tests/support/save_image.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kesh::test {

// What the run's script does, in order: receives kind 9, joins guest 4 (bank 0: no lands placed), stores the
// pet of template 0 ("Egg") in the first free record, releases stored pet 1 (the gosub screen's choice), and
// resets the party to level 5 (with no weapon growth: stat points 20, hit points 50 + 4 × 5).
inline constexpr int kPartyRunKind = 9;
inline constexpr int kPartyRunGuest = 4;
inline constexpr int kPartyRunReleasedPet = 1;
inline constexpr int kPartyRunLevel = 5;

// The hero alone, one stored pet ("Old", record 1), nothing of kind 9; every byte it does not name patterned.
SaveImage party_run_start_save();

struct SaveChange {
    std::string path;
    int64_t value;
};
// The fields the run changes and their values afterwards (the new pet's random id aside).
std::vector<SaveChange> party_run_changes();

}  // namespace kesh::test
