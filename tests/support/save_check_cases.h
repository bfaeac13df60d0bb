#pragma once
// One table of save-file images with the verdict of each of the two save checks: the game's memory-card
// screens' and the launcher's. The launcher also refuses a file without the card-save mark "SC", which the
// game does not look at, so the launcher's valid files are some of the game's.

#include "tests/support/bytes.h"

#include <string>
#include <vector>

namespace kesh::test {

struct SaveCheckCase {
    std::string name;
    Bytes bytes;
    bool game_valid;
    bool launcher_valid;
};

std::vector<SaveCheckCase> save_check_cases();

}  // namespace kesh::test
