#pragma once
// What the tests of saves share: the Python model of cards and saves, a catalogue of two editions known by their card
// prefixes, save names each claims or none does, and saves as the card reader hands them over.

#include <filesystem>
#include <string>

#include "launcher/core/disc/release_catalog.h"
#include "launcher/core/saves/memory_card.h"
#include "tests/support/bytes.h"
#include "tests/support/run_program.h"

namespace kesh::test {

// "us" claims names beginning "BASLUS-04417", "jp" those beginning "BISLPS-03382".
const kesh::launcher::ReleaseCatalog &two_edition_catalog();

inline const std::string kJp = "BISLPS-03382GAME00";
inline const std::string kJp2 = "BISLPS-03382GAME01";
inline const std::string kJp3 = "BISLPS-03382GAME02";
inline const std::string kUs = "BASLUS-04417GAME00";
inline const std::string kUnclaimed = "BESCES-00000GAME";

// A valid save of two blocks, different for each seed.
Bytes save_bytes(uint64_t seed);

// Runs the Python model of cards and saves: `what` is "cards" or "saves", `count` files go to
// `folder` and the model's verdicts come back on standard output.
ProgramResult run_card_model(const std::string &what, const std::filesystem::path &folder, int count);

// A usable file of a card, with as many blocks as its bytes fill.
kesh::launcher::MemoryCard::File card_file(const std::string &name, const Bytes &bytes);

}  // namespace kesh::test
