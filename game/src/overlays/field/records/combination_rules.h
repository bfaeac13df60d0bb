#pragma once
// The pair sets of the 64 combination rules, generated from combination_rules.tsv: a rule matches two
// item kinds when, for one of its terms, one kind is in the term's first set and the other in its second.

#include <cstddef>
#include <cstdint>
#include <span>

struct GolemCombinationTerm {
    uint8_t rule;
    uint32_t first;   // bit k: item kind k
    uint32_t second;
};

std::span<const GolemCombinationTerm> golem_combination_terms();
