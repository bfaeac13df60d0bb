/*
 * Parses three-part versions and tests them against ranges, which are either "*" or
 * blank-separated comparisons that must all hold. A range is split into words, each word into an
 * operator and a version, and a check passed in by the caller decides on each pair. Validation and
 * matching share that walk and differ only in the check, so they accept the same syntax. Malformed
 * text is reported through an empty optional or false.
 */
#include "src/mods/mod_version.h"

#include <array>
#include <vector>

namespace kesh::mods {

namespace {

// Nine digits reach at most 999999999, which fits an int32_t; ten could overflow it. Leading zeros
// count as digits.
constexpr size_t kMaxGroupDigits = 9;

struct Operator {
    std::string_view text;
    // Which orderings of the version against the comparison's version satisfy the operator.
    bool below, equal, above;
};

// Tried in this order, so ">=" wins over ">" and "<=" over "<".
constexpr std::array<Operator, 5> kOperators = {{
    {">=", false, true, true},
    {"<=", true, true, false},
    {">", false, false, true},
    {"<", true, false, false},
    {"=", false, true, false},
}};
// Tied to the table's order: index 4 must stay the "=" entry.
constexpr Operator kEqual = kOperators[4];

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// The views point into `text`, so they must not outlive its characters.
std::vector<std::string_view> words(std::string_view text) {
    std::vector<std::string_view> found;
    size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && is_blank(text[at])) ++at;
        const size_t start = at;
        while (at < text.size() && !is_blank(text[at])) ++at;
        if (at > start) found.push_back(text.substr(start, at - start));
    }
    return found;
}

// A word without an operator means equality: "1.2.3" reads as "=1.2.3". A blank after the operator
// makes the range invalid, because ">=" alone leaves an empty version. On failure `op` may already
// have changed, but `version` has not.
bool parse_comparison(std::string_view word, Operator &op, ModVersion &version) {
    op = kEqual;
    for (const Operator &candidate : kOperators) {
        if (word.starts_with(candidate.text)) {
            op = candidate;
            word.remove_prefix(candidate.text.size());
            break;
        }
    }
    const std::optional<ModVersion> parsed = parse_version(word);
    if (!parsed) return false;
    version = *parsed;
    return true;
}

bool holds(const Operator &op, const ModVersion &version, const ModVersion &against) {
    const std::strong_ordering order = version <=> against;
    return order < 0 ? op.below : order > 0 ? op.above : op.equal;
}

// Every comparison of the range is valid and passes `check`, in order; a text without words is no
// range.
template <class Check>
bool each_comparison(std::string_view range, Check check) {
    const std::vector<std::string_view> comparisons = words(range);
    if (comparisons.empty()) return false;
    Operator op;
    ModVersion against;
    for (std::string_view word : comparisons) {
        // The parse comes first, so `check` never sees values left over from the previous word.
        if (!parse_comparison(word, op, against) || !check(op, against)) return false;
    }
    return true;
}

}  // namespace

std::optional<ModVersion> parse_version(std::string_view text) {
    std::array<int32_t, 3> groups{};
    size_t at = 0;
    for (size_t g = 0; g < groups.size(); ++g) {
        if (g > 0) {
            if (at >= text.size() || text[at] != '.') return std::nullopt;
            ++at;
        }
        const size_t start = at;
        int32_t value = 0;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
            // Tested before the tenth digit is added, so `value` cannot overflow.
            if (at - start == kMaxGroupDigits) return std::nullopt;
            value = value * 10 + (text[at] - '0');
            ++at;
        }
        // Refuses an empty group, as in "1..2" or an empty text.
        if (at == start) return std::nullopt;
        groups[g] = value;
    }
    if (at != text.size()) return std::nullopt;
    return ModVersion{groups[0], groups[1], groups[2]};
}

// The star must be the whole text: with a blank beside it, it is taken as a comparison and fails
// to parse.
bool valid_range(std::string_view range) {
    return range == "*" || each_comparison(range, [](const Operator &, const ModVersion &) { return true; });
}

// False also for a malformed range; valid_range tells the two cases apart. For ">=1.2.0 <2.0.0",
// version 2.0.0 passes the first comparison and fails the second, as "<" does not accept equal.
bool in_range(const ModVersion &version, std::string_view range) {
    return range == "*" || each_comparison(range, [&version](const Operator &op, const ModVersion &against) {
               return holds(op, version, against);
           });
}

}  // namespace kesh::mods
