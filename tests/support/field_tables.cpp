/*
 * Writes a scene's record table and a party member's script page from their contents, then
 * overwrites chosen words. The overrides come last, so a test can bend one offset or count while
 * the rest keeps the values its contents gave.
 */
#include "tests/support/field_tables.h"

#include <stdexcept>

namespace kesh::test {

Bytes SceneRecordTable::bytes() const {
    ByteWriter table;
    size_t at = 4 * resources.size();
    for (size_t i = 0; i < resources.size(); ++i) {
        table.u32le(static_cast<uint32_t>(at));
        // The 2 is the id before the body: bodies of 4 and 6 bytes start at 8 and 14.
        at += 2 + resources[i].body.size();
    }
    for (const Resource &r : resources) {
        table.u16le(r.id).bytes(r.body);
    }
    for (const auto &[entry, offset] : offsets) {
        // An override may name an entry past the end; the table grows to hold it.
        if (4 * entry + 4 > table.size()) {
            table.fill(4 * entry + 4 - table.size());
        }
        table.put_u32le(4 * entry, offset);
    }
    return table.take();
}

namespace {

void put_le(Bytes &bytes, size_t at, uint32_t v, size_t size) {
    for (size_t b = 0; b < size; ++b) {
        bytes.at(at + b) = static_cast<uint8_t>(v >> (8 * b));
    }
}

}  // namespace

Bytes PartyScriptPage::bytes() const {
    const size_t tables[3] = {12, 12 + 2 * event_scripts.size(),
                              12 + 2 * event_scripts.size() + 2 * private_scripts.size()};
    Bytes page(kBytes, 0);
    // Scripts start after the action table. Two event scripts, one private script and one action
    // put the tables at 12, 16 and 18 and the first script at 30.
    size_t at = tables[2] + 4 + 8 * actions.size();
    auto place_scripts = [&](const std::vector<Bytes> &list, size_t table) {
        for (size_t i = 0; i < list.size(); ++i) {
            if (at + list[i].size() > kBytes) {
                throw std::invalid_argument("the scripts do not fit the page");
            }
            // Counted from the script's own table, so that first event script's entry holds 30 -
            // 12 = 18.
            put_le(page, table + 2 * i, static_cast<uint32_t>(at - table), 2);
            std::copy(list[i].begin(), list[i].end(), page.begin() + static_cast<long>(at));
            at += list[i].size();
        }
    };
    place_scripts(event_scripts, tables[0]);
    place_scripts(private_scripts, tables[1]);
    for (int t = 0; t < 3; ++t) {
        put_le(page, 4 * static_cast<size_t>(t), static_cast<uint32_t>(tables[t]), 4);
    }
    put_le(page, tables[2], static_cast<uint32_t>(actions.size()), 4);
    for (size_t i = 0; i < actions.size(); ++i) {
        if (actions[i].size() != 8) {
            throw std::invalid_argument("an action is 8 bytes");
        }
        std::copy(actions[i].begin(), actions[i].end(), page.begin() + static_cast<long>(tables[2] + 4 + 8 * i));
    }
    for (const auto &[table, offset] : table_offsets) {
        put_le(page, 4 * static_cast<size_t>(table), static_cast<uint32_t>(offset), 4);
    }
    // Entry overrides go to the table's place as laid out, even if `table_offsets` points
    // elsewhere.
    for (const auto &[entry, v] : event_entries) {
        put_le(page, tables[0] + 2 * entry, static_cast<uint16_t>(v), 2);
    }
    for (const auto &[entry, v] : private_entries) {
        put_le(page, tables[1] + 2 * entry, static_cast<uint16_t>(v), 2);
    }
    // The count follows a moved action table instead, and throws if that place is outside the
    // page.
    if (action_count) {
        const auto moved = table_offsets.find(2);
        const size_t at = moved != table_offsets.end() ? static_cast<size_t>(moved->second) : tables[2];
        put_le(page, at, static_cast<uint32_t>(*action_count), 4);
    }
    return page;
}

}  // namespace kesh::test
