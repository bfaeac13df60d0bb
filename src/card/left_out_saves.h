#pragma once
// The saves a slot's listing leaves out, made at build time from left_out_saves.tsv: a save whose name
// begins with a rule's prefix and whose first bytes hold all of the rule's matches.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace kesh::card {

struct HeadMatch {
    size_t offset;
    std::span<const uint8_t> bytes;
};

struct LeftOutRule {
    std::string_view prefix;
    std::span<const HeadMatch> matches;
};

extern const std::span<const LeftOutRule> kLeftOutRules;

}  // namespace kesh::card
