/*
 * Puts save files into a card root's slots: valid ones under the game's names, another game's, and
 * a zeroed one under the temporary name.
 */
#include "tests/support/card_saves.h"

#include "tests/support/card_screen_tables.h"
#include "tests/support/save_file.h"

#include <cstdio>

namespace kesh::test {

std::string card_save_name(uint32_t serial, int number, bool cleared) {
    // Holds the part after the prefix: serial 0x1A, number 3, not cleared, gives "1A-3". Eight
    // hexadecimal digits and the marker leave six characters for the number.
    char fields[16];
    std::snprintf(fields, sizeof fields, "%X%c%d", serial, cleared ? '+' : '-', number);
    return std::string(kCardSavePrefix) + fields;
}

std::string CardSaves::own(int slot, uint32_t serial, int number, uint64_t seed, bool cleared) {
    const std::string name = card_save_name(serial, number, cleared);
    root_.file(slot, name, SaveFile(seed).bytes());
    return name;
}

CardSaves &CardSaves::foreign(int slot, const std::string &name, int blocks) {
    root_.save(slot, name, blocks);
    return *this;
}

CardSaves &CardSaves::temporary(int slot) {
    root_.file(slot, std::string(kCardTemporaryName), Bytes(2 * kCardBlockBytes, 0));
    return *this;
}

}  // namespace kesh::test
