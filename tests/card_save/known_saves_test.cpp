// The known saves' flags as the save screen's scan meets the files of a card over the host's card services.
#include "game/src/overlays/carda/carda_state.h"
#include "game/src/overlays/carda/carda_steps.h"
#include "game/src/overlays/carda/carda_unit.h"
#include "game/src/overlays/common/card_screen.h"
#include "game/src/overlays/common/card_steps.h"
#include "game/src/overlays/field/scripts/known_saves.h"
#include "tests/card_save/card_save_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using card_save_test::CardSaveTest;

// Eleven codes as the field's image holds them: 12 characters without a terminator, or shorter names.
const char *const kCodes[kFieldKnownSaves] = {
    "BASLUS-00001", "BASLUS-00002", "BASLUS-00003", "SHORT", "BASCES-00005", "BASLUS-00006",
    "BASLUS-00007", "BASLUS-00008", "BASLUS-00009", "BASLUS-00010", "LONGERNAME",
};

TEST_F(CardSaveTest, TheSaveScreensScanFlagsExactlyTheKnownFilesOnTheCard) {
    for (size_t k = 0; k < kFieldKnownSaves; ++k) {
        std::memset(g_field_known_save_codes[k], 0, kFieldKnownSaveCodeLength);
        std::memcpy(g_field_known_save_codes[k], kCodes[k], std::min(std::strlen(kCodes[k]), kFieldKnownSaveCodeLength));
    }
    int32_t &flags = game().words[kFieldKnownSaveWord];
    flags = 1 << 15;  // a flag the scripts set earlier stays
    saves_.own(0, 3, 0);
    saves_.foreign(0, "BASLUS-00002", 1)                 // code 1
        .foreign(0, "BASLUS-00009", 1)                   // code 8: bit 0 of the word's second byte
        .foreign(0, "BASCES-00005GAME1", 1)              // code 4 over its 12 characters
        .foreign(0, "SHORT", 1)                          // code 3
        .foreign(0, "SHORTER", 1)                        // no code: "SHORT" ends at its terminator
        .foreign(0, "LONGER", 1)                         // no code: a shorter name than code 10
        .foreign(0, "BASLUS-0001", 1);                   // no code

    g_carda_card_programs[0] = CARD_MENU_STEP_SCAN_ENTRIES;
    g_carda_card_programs[1] = CARD_MENU_STEP_DONE;
    g_carda_card_step = g_carda_card_programs;
    carda_advance_card_sequence();
    EXPECT_EQ(9, card_screen().entry_state);  // the eight files and the new-save row
    EXPECT_EQ((1 << 15) | (1 << 1) | (1 << 8) | (1 << 4) | (1 << 3), flags);
    carda_clear_program();
}

}  // namespace
