#pragma once
// The game's saves in a card root, for fixtures: valid save files under the game's names (the prefix of
// card_screen_tables.h, the serial in hexadecimal, the marker and the number), other files, and the file
// that an interrupted save leaves under the temporary name.

#include "tests/support/bytes.h"
#include "tests/support/card_root.h"

#include <cstdint>
#include <string>

namespace kesh::test {

// The name of the game's save with that serial and number.
std::string card_save_name(uint32_t serial, int number, bool cleared = false);

class CardSaves {
public:
    explicit CardSaves(CardRoot &root) : root_(root) {}

    // A valid save file whose bytes come from `seed`, under its name; returns the name.
    std::string own(int slot, uint32_t serial, int number, uint64_t seed = 1, bool cleared = false);
    // Another game's file of whole blocks.
    CardSaves &foreign(int slot, const std::string &name, int blocks);
    // Two blocks of zeros under the temporary name.
    CardSaves &temporary(int slot);

private:
    CardRoot &root_;
};

}  // namespace kesh::test
