/*
 * Makes shared test data: a catalogue read from generated JSON, seeded saves, card files built
 * around given bytes, and the output of a Python script.
 */
#include "tests/launcher_saves/save_fixtures.h"

#include <gtest/gtest.h>

#include "launcher/core/common/json.h"
#include "tests/support/save_file.h"
#include "tests/support/save_root.h"
#include "tests/support/synthetic_edition.h"

namespace kesh::test {

// The static is filled on the first call and shared by later ones.
const kesh::launcher::ReleaseCatalog &two_edition_catalog() {
    static const kesh::launcher::ReleaseCatalog made = [] {
        kesh::launcher::ReleaseCatalog catalog;
        const auto document = kesh::launcher::Json::parse(
            catalog_json({card_edition_entry("us", "BASLUS-04417"), card_edition_entry("jp", "BISLPS-03382")}));
        std::string error;
        // The && keeps a failed parse from being dereferenced.
        EXPECT_TRUE(document && catalog.from_json(*document, "", &error)) << error;
        return catalog;
    }();
    return made;
}

ProgramResult run_card_model(const std::string &what, const std::filesystem::path &folder, int count) {
    return run_program("/usr/bin/python3", {(source_dir() / "tests/launcher_saves/card_model.py").string(), what,
                                            folder.string(), std::to_string(count), "20240611"});
}

Bytes save_bytes(uint64_t seed) { return SaveFile(seed).bytes(); }

// first_block and problem keep their defaults, and the division drops a part block.
kesh::launcher::MemoryCard::File card_file(const std::string &name, const Bytes &bytes) {
    kesh::launcher::MemoryCard::File file;
    file.name = name;
    file.blocks = static_cast<int>(bytes.size() / kesh::launcher::MemoryCard::block_bytes);
    file.bytes = bytes;
    return file;
}

}  // namespace kesh::test
