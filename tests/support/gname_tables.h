#pragma once
// The name entry's panel data block: a header of five table offsets, then record tables of 16-bit entries,
// each entry the offset from its table's start of an encoded, zero-terminated text.

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/bytes.h"

namespace kesh::test {

struct GnamePanelTables {
    std::vector<std::string> panel;    // the standard panels' glyphs, category names and help lines
    std::vector<std::string> kanji;    // the kanji panels' glyphs
    std::vector<std::string> history;  // names of earlier companions
    std::vector<std::string> random;   // suggested names: 128 for each hero type
};

// Offsets of the tables inside the block the writer makes.
struct GnamePanelLayout {
    uint32_t panel, kanji, history, random;
};

// The block, zero-padded to `block_bytes`; `layout` receives where each table starts.
Bytes gname_panel_block(const GnamePanelTables &tables, size_t block_bytes, GnamePanelLayout *layout = nullptr);

}  // namespace kesh::test
