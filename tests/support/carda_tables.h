#pragma once
// The save and load screen's overlay image for fixtures: its id word, its card programs (invented: their
// bytes are disc data, only their order, sizes and the steps' meanings are fixed), its 1,508-byte card text
// table ("C" and n), land names, party portraits and the save file's tables of card_screen_tables.h, each at
// its row of the screen's unit.

#include "tests/support/bytes.h"
#include "tests/support/unit_image.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace kesh::test {

// The row the save screen adds to a full card (its 9 characters count).
inline constexpr std::string_view kCardFullEntryName = "CARD-FULL";

// The programs back to back, in the order and sizes of the image's block.
inline constexpr std::array<uint8_t, 84> kCardaPrograms = {
    1,  2,  9,  15, 6,  0,  0,  0,                                   // initial scan: info, load, scan, done
    14, 14, 14, 14,                                                  // idle
    1,  2,  9,  15, 6,  0,  0,  0,                                   // rescan
    1,  2,  0,  0,                                                   // card info
    30,                                                              // write over a save: runs on into
    30, 11, 12, 13, 0,  0,  0,                                       // write a save
    10,                                                              // pet: runs on into
    30, 21, 22, 23, 0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,       // pet: write
    17, 18, 0,  0,                                                   // read the selected row's header
    19, 20, 0,  0,                                                   // load the selected save
    1,  2,  14, 14,                                                  // card check after a format
    24, 1,  2,  9,  15, 6,  0,  0,  0,  0,  0,  0,                   // pet: initial scan with the type check
    28, 29, 0,  0,  0,                                               // pet: read the save prefix
    30, 26, 27, 0,  0,  0,  0,                                       // pet: overwrite
};

// The card texts: card_list_texts() padded with zeros to the table's 1,508 bytes.
Bytes carda_card_texts();

// The screen's image with the overlay id word 12 and the tables at their rows; `programs` in place of the
// invented ones when given.
UnitImage carda_overlay_image(const std::array<uint8_t, 84> &programs = kCardaPrograms);

// The field image's names the save screen uses: card_list_screen.h's, and the card-full row's.
void install_carda_names();
// The same names at their rows of a field image, for a disc's field overlay.
void write_carda_names(UnitImage &field);

}  // namespace kesh::test
