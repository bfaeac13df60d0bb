/*
 * Serializes the four text lists one after another behind a header of fixed size. The header is
 * reserved first and patched last, because a table's start is known only once the tables before it
 * are written.
 */
#include "tests/support/gname_tables.h"

namespace kesh::test {

namespace {

constexpr size_t kHeaderBytes = 20;
constexpr uint32_t kTables = 4;

uint32_t write_table(ByteWriter &w, const std::vector<std::string> &records) {
    const uint32_t start = static_cast<uint32_t>(w.size());
    // Offsets count from the table's own start: records "A" and "BC" get 4 and 6.
    size_t text = 2 * records.size();
    for (const std::string &r : records) {
        w.u16le(static_cast<uint16_t>(text));
        text += r.size() + 1;
    }
    for (const std::string &r : records) {
        w.text(r).u8(0);
    }
    w.align(4);
    return start;
}

}  // namespace

Bytes gname_panel_block(const GnamePanelTables &tables, size_t block_bytes, GnamePanelLayout *layout) {
    ByteWriter w;
    w.fill(kHeaderBytes);
    GnamePanelLayout at{};
    at.panel = write_table(w, tables.panel);
    at.kanji = write_table(w, tables.kanji);
    at.history = write_table(w, tables.history);
    at.random = write_table(w, tables.random);
    w.put_u32le(0, kTables).put_u32le(4, at.panel).put_u32le(8, at.kanji).put_u32le(12, at.history);
    w.put_u32le(16, at.random);
    // A block already longer than asked for is returned whole, not cut.
    if (w.size() < block_bytes) {
        w.fill(block_bytes - w.size());
    }
    if (layout != nullptr) {
        *layout = at;
    }
    return w.take();
}

}  // namespace kesh::test
