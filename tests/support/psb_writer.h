#pragma once
// PSB archives for tests: values of every type byte and width, lists, objects, the string and chunk tables,
// and the name trie built from a list of names (or given raw, for broken tries); and the "mdf" wrapper.

#include "tests/support/bytes.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kesh::test {

// The smallest width (1 to 8 bytes) that holds `value`.
int psb_width_for(uint64_t value);

// Values, each the bytes of one value starting with its type byte.
Bytes psb_null();
Bytes psb_bool(bool value);
// width 0: type 4 (the integer 0, no payload); 1 to 8: that many bytes, little-endian.
Bytes psb_int(int64_t value, int width);
Bytes psb_float_zero();
Bytes psb_float32(float value);
Bytes psb_float64(double value);
// widths 0: the smallest that holds the count / the largest entry.
Bytes psb_int_array(const std::vector<uint64_t> &entries, int count_width = 0, int entry_width = 0);
Bytes psb_string_ref(uint64_t index, int width = 4);
Bytes psb_chunk_ref(uint64_t index, int width = 4);
Bytes psb_list(const std::vector<Bytes> &items);

struct PsbTrie {
    std::vector<uint64_t> charset;
    std::vector<uint64_t> tree;
    std::vector<uint64_t> tails;
};

// A trie in which name n is rebuilt from tails[n]: each node's children sit at its base plus their
// character, a name's end is its last node's child at character 0, and node 0 is the root.
PsbTrie psb_trie(const std::vector<std::string> &names);

class PsbWriter {
public:
    explicit PsbWriter(std::vector<std::string> names) : names_(std::move(names)), trie_(psb_trie(names_)) {}

    // Index of a new string or chunk in the archive's tables.
    uint64_t add_string(const std::string &text);
    uint64_t add_chunk(const Bytes &data);

    // An object with members in this order; a name's index is its place in the writer's names.
    Bytes object(const std::vector<std::pair<std::string, Bytes>> &members) const;

    // The archive with `root` as its root value. `flags` goes into the header; `trie` replaces the built one.
    Bytes build(const Bytes &root, uint16_t flags = 0, const std::optional<PsbTrie> &trie = std::nullopt) const;

private:
    std::vector<std::string> names_;
    PsbTrie trie_;
    std::vector<std::string> strings_;
    std::vector<Bytes> chunks_;
};

// "mdf", the announced size (the data's own by default), then the data through zlib.
Bytes mdf_wrap(const Bytes &data, std::optional<uint32_t> announced = std::nullopt);

}  // namespace kesh::test
