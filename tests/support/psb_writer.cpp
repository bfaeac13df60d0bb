/*
 * Builds PSB archives bottom-up from byte strings. The value functions each return a finished
 * value, lists and objects join such values behind an array of offsets, and `build` lays out the
 * trie, the string and chunk tables and the root behind a header of positions. Strings and chunks
 * are referred to by the index that adding them returned, and object members by their name's place
 * in the list given to the writer, so both must be known before the value using them is made.
 */
#include "tests/support/psb_writer.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <stdexcept>

namespace kesh::test {

namespace {

// An array's type bytes are 12 plus a width: 13 for one byte, 16 for four.
constexpr uint8_t kFirstArrayType = 13;

void append(Bytes &to, const Bytes &from) { to.insert(to.end(), from.begin(), from.end()); }

// Lowest byte first; bytes of `value` beyond `width` are dropped.
void append_unsigned(Bytes &to, uint64_t value, int width) {
    for (int i = 0; i < width; ++i) {
        to.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
}

Bytes with_type(uint8_t type, uint64_t payload, int width) {
    Bytes out = {type};
    append_unsigned(out, payload, width);
    return out;
}

// A list's or object's offsets: each part's start relative to the first byte after the offsets array.
std::vector<uint64_t> offsets_of(const std::vector<Bytes> &parts) {
    // Parts of 2, 5 and 1 bytes start at 0, 2 and 7.
    std::vector<uint64_t> offsets;
    uint64_t at = 0;
    for (const Bytes &part : parts) {
        offsets.push_back(at);
        at += part.size();
    }
    return offsets;
}

}  // namespace

int psb_width_for(uint64_t value) {
    int width = 1;
    // Testing the width first keeps the shift below 64 bits. 255 needs one byte, 256 two.
    while (width < 8 && (value >> (8 * width)) != 0) {
        ++width;
    }
    return width;
}

Bytes psb_null() { return {0}; }
Bytes psb_bool(bool value) { return {static_cast<uint8_t>(value ? 3 : 2)}; }

Bytes psb_int(int64_t value, int width) {
    if (width == 0) {
        return {4};
    }
    // The cast keeps a negative number's two's complement bytes: -1 in one byte is 5, 255.
    return with_type(static_cast<uint8_t>(4 + width), static_cast<uint64_t>(value), width);
}

Bytes psb_float_zero() { return {29}; }

Bytes psb_float32(float value) {
    uint32_t bits = 0;
    std::memcpy(&bits, &value, 4);
    return with_type(30, bits, 4);
}

Bytes psb_float64(double value) {
    uint64_t bits = 0;
    std::memcpy(&bits, &value, 8);
    return with_type(31, bits, 8);
}

// The count and the entries each have their own type byte. Entries 1 and 300 give 13, 2, then 14,
// 1, 0, 44, 1: a one-byte count and two-byte entries.
Bytes psb_int_array(const std::vector<uint64_t> &entries, int count_width, int entry_width) {
    if (count_width == 0) {
        count_width = psb_width_for(entries.size());
    }
    if (entry_width == 0) {
        entry_width = psb_width_for(entries.empty() ? 0 : *std::max_element(entries.begin(), entries.end()));
    }
    Bytes out = with_type(static_cast<uint8_t>(kFirstArrayType - 1 + count_width), entries.size(), count_width);
    out.push_back(static_cast<uint8_t>(kFirstArrayType - 1 + entry_width));
    for (uint64_t entry : entries) {
        append_unsigned(out, entry, entry_width);
    }
    return out;
}

// String references have types 21 to 24 for widths 1 to 4, chunk references 25 to 28.
Bytes psb_string_ref(uint64_t index, int width) { return with_type(static_cast<uint8_t>(20 + width), index, width); }
Bytes psb_chunk_ref(uint64_t index, int width) { return with_type(static_cast<uint8_t>(24 + width), index, width); }

Bytes psb_list(const std::vector<Bytes> &items) {
    Bytes out = {32};
    append(out, psb_int_array(offsets_of(items)));
    for (const Bytes &item : items) {
        append(out, item);
    }
    return out;
}

// Places the prefixes breadth first, giving each the lowest base at which all its children land on
// unused slots. For the single name "a", the root gets base 1 and 'a' (97) slot 98; that node also
// gets base 1, so its end is slot 1 and tails is {1}. Reading back, tree[1] is 98, tree[98] is 0,
// and 98 minus the root's base is 97.
PsbTrie psb_trie(const std::vector<std::string> &names) {
    // The trie's nodes by prefix; node 0 is the empty prefix.
    std::map<std::string, std::set<int>> children;  // prefix -> characters (0: a name ends here)
    for (const std::string &name : names) {
        for (size_t i = 0; i < name.size(); ++i) {
            children[name.substr(0, i)].insert(static_cast<uint8_t>(name[i]));
        }
        children[name].insert(0);
    }
    PsbTrie trie;
    std::map<std::string, uint64_t> index = {{"", 0}};
    std::vector<bool> used = {true};
    // The three arrays grow together, so one slot number is valid in all of them.
    auto grow = [&](uint64_t size) {
        if (trie.tree.size() < size) {
            trie.tree.resize(size, 0);
            trie.charset.resize(size, 0);
            used.resize(size, false);
        }
    };
    grow(1);
    std::vector<std::string> queue = {""};
    std::map<std::string, uint64_t> ends;
    uint64_t lowest_free = 1;
    for (size_t q = 0; q < queue.size(); ++q) {
        // A copy, since push_back below may move the queue's strings.
        const std::string prefix = queue[q];
        const std::set<int> &chars = children[prefix];
        const uint64_t smallest = static_cast<uint64_t>(*chars.begin());
        // Every slot below lowest_free is taken, so a smaller base could not place the smallest
        // character. The base is at least 1, which keeps an end (character 0) off the root's slot.
        uint64_t base = lowest_free > smallest ? std::max<uint64_t>(1, lowest_free - smallest) : 1;
        for (;; ++base) {
            // Covers any byte value as a child, up to base + 255.
            grow(base + 256);
            if (std::none_of(chars.begin(), chars.end(), [&](int c) { return used[base + static_cast<uint64_t>(c)]; })) {
                break;
            }
        }
        const uint64_t node = index[prefix];
        trie.charset[node] = base;
        for (int c : chars) {
            const uint64_t child = base + static_cast<uint64_t>(c);
            used[child] = true;
            trie.tree[child] = node;
            if (c == 0) {
                ends[prefix] = child;
            } else {
                const std::string next = prefix + static_cast<char>(c);
                index[next] = child;
                queue.push_back(next);
            }
        }
        // Slots are never released, so this mark only moves up.
        while (lowest_free < used.size() && used[lowest_free]) {
            ++lowest_free;
        }
    }
    // Drops the unused slots the search added past the last node.
    uint64_t last = 0;
    for (uint64_t i = 0; i < used.size(); ++i) {
        if (used[i]) last = i;
    }
    trie.tree.resize(last + 1);
    trie.charset.resize(last + 1);
    for (const std::string &name : names) {
        trie.tails.push_back(ends.at(name));
    }
    return trie;
}

uint64_t PsbWriter::add_string(const std::string &text) {
    strings_.push_back(text);
    return strings_.size() - 1;
}

uint64_t PsbWriter::add_chunk(const Bytes &data) {
    chunks_.push_back(data);
    return chunks_.size() - 1;
}

Bytes PsbWriter::object(const std::vector<std::pair<std::string, Bytes>> &members) const {
    std::vector<uint64_t> name_indexes;
    std::vector<Bytes> values;
    for (const auto &[name, value] : members) {
        // The writer's list must already hold the name; its position there is what the object
        // stores.
        const auto found = std::find(names_.begin(), names_.end(), name);
        if (found == names_.end()) throw std::invalid_argument("no such name in the writer: " + name);
        name_indexes.push_back(static_cast<uint64_t>(found - names_.begin()));
        values.push_back(value);
    }
    Bytes out = {33};
    // Name indexes and offsets run in parallel: entry n of each belongs to member n.
    append(out, psb_int_array(name_indexes));
    append(out, psb_int_array(offsets_of(values)));
    for (const Bytes &value : values) {
        append(out, value);
    }
    return out;
}

Bytes PsbWriter::build(const Bytes &root, uint16_t flags, const std::optional<PsbTrie> &trie) const {
    const PsbTrie &t = trie ? *trie : trie_;
    Bytes body;
    // The header's size: 12 bytes up to and including this number, then seven 4-byte positions.
    // Each position below is taken just before its section is appended.
    const uint64_t base = 40;
    const uint64_t trie_at = base + body.size();
    append(body, psb_int_array(t.charset));
    append(body, psb_int_array(t.tree));
    append(body, psb_int_array(t.tails));

    Bytes string_data;
    std::vector<uint64_t> string_offsets;
    for (const std::string &s : strings_) {
        // Offsets count the closing zeros: "ab" and "c" start at 0 and 3.
        string_offsets.push_back(string_data.size());
        string_data.insert(string_data.end(), s.begin(), s.end());
        string_data.push_back(0);
    }
    const uint64_t strings_at = base + body.size();
    append(body, psb_int_array(string_offsets));
    const uint64_t strings_data_at = base + body.size();
    append(body, string_data);

    Bytes chunk_data;
    std::vector<uint64_t> chunk_offsets, chunk_lengths;
    for (const Bytes &c : chunks_) {
        chunk_offsets.push_back(chunk_data.size());
        chunk_lengths.push_back(c.size());
        append(chunk_data, c);
    }
    const uint64_t chunk_offsets_at = base + body.size();
    append(body, psb_int_array(chunk_offsets));
    const uint64_t chunk_lengths_at = base + body.size();
    append(body, psb_int_array(chunk_lengths));
    const uint64_t chunk_data_at = base + body.size();
    append(body, chunk_data);
    const uint64_t root_at = base + body.size();
    append(body, root);

    ByteWriter header;
    header.text("PSB").u8(0).u16le(3).u16le(flags).u32le(static_cast<uint32_t>(base));
    // Same order as the sections in the body.
    for (uint64_t offset : {trie_at, strings_at, strings_data_at, chunk_offsets_at, chunk_lengths_at, chunk_data_at,
                            root_at}) {
        header.u32le(static_cast<uint32_t>(offset));
    }
    header.bytes(body);
    return header.take();
}

Bytes mdf_wrap(const Bytes &data, std::optional<uint32_t> announced) {
    // The worst-case size going in; compress2 replaces it with the real one, to which the buffer
    // is then cut.
    uLongf size = compressBound(data.size());
    Bytes packed(size);
    if (compress2(packed.data(), &size, data.data(), data.size(), Z_DEFAULT_COMPRESSION) != Z_OK) {
        throw std::runtime_error("zlib could not compress the test data");
    }
    packed.resize(size);
    ByteWriter out;
    out.text("mdf").u8(0).u32le(announced.value_or(static_cast<uint32_t>(data.size()))).bytes(packed);
    return out.take();
}

}  // namespace kesh::test
