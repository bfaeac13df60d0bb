/*
 * Parses version texts, orders them and writes them back. parse() admits only what the comparison
 * relies on: three numbers of at most nine digits, and an empty prerelease_ only for a release.
 * Text after '+' is cut off early, so it neither affects the order nor returns in to_string().
 */
#include "launcher/core/common/semantic_version.h"

#include <array>
#include <utility>

namespace kesh::launcher {

namespace {

bool all_digits(std::string_view text) {
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    return true;
}

// 1 to 9 digits, and no leading zero unless the number is 0 itself.
bool is_number(std::string_view text) {
    return !text.empty() && text.size() <= SemanticVersion::max_digits && all_digits(text) &&
           (text.size() == 1 || text.front() != '0');
}

// Expects text that passed is_number(): nine digits reach at most 999999999, so the value cannot
// overflow. "42" goes 0, 4, 42.
uint64_t value_of(std::string_view digits) {
    uint64_t value = 0;
    for (const char c : digits) {
        value = value * 10 + uint64_t(c - '0');
    }
    return value;
}

int sign_of(uint64_t a, uint64_t b) { return (a > b) - (a < b); }

// The next identifier of a pre-release text, taken off its front.
std::string_view take_identifier(std::string_view &rest) {
    const std::size_t dot = rest.find('.');
    const std::string_view identifier = rest.substr(0, dot);
    rest = dot == std::string_view::npos ? std::string_view() : rest.substr(dot + 1);
    return identifier;
}

// Numbers rank below words. Digits that is_number() refuses, such as "01", are compared as words.
int compare_identifiers(std::string_view a, std::string_view b) {
    const bool a_number = is_number(a);
    const bool b_number = is_number(b);
    if (a_number && b_number) {
        return sign_of(value_of(a), value_of(b));
    }
    if (a_number != b_number) {
        return a_number ? -1 : 1;
    }
    // Byte by byte as unsigned values, a proper prefix first.
    const int order = a.compare(b);
    return (order > 0) - (order < 0);
}

int compare_prereleases(std::string_view a, std::string_view b) {
    // Both are non-empty, so each has at least one identifier; an empty one ("rc..1") is a word.
    bool a_more = true;
    bool b_more = true;
    while (a_more && b_more) {
        // Noted before the identifiers are taken, because afterwards "rc" and "rc." both leave an
        // empty rest, though the second still has an empty identifier to come.
        a_more = a.find('.') != std::string_view::npos;
        b_more = b.find('.') != std::string_view::npos;
        if (const int order = compare_identifiers(take_identifier(a), take_identifier(b)); order != 0) {
            return order;
        }
    }
    // All shared identifiers were equal, so the text with more of them ranks higher: "rc" against
    // "rc.1" gives 0 - 1 = -1.
    return int(a_more) - int(b_more);
}

}  // namespace

std::optional<SemanticVersion> SemanticVersion::parse(std::string_view text) {
    if (!text.empty() && (text.front() == 'v' || text.front() == 'V')) {
        text.remove_prefix(1);
    }
    // The '+' part goes before the dash is sought, since it may hold one: "1.2.3+a-b" has no
    // pre-release.
    text = text.substr(0, text.find('+'));
    SemanticVersion version;
    if (const std::size_t dash = text.find('-'); dash != std::string_view::npos) {
        version.prerelease_ = std::string(text.substr(dash + 1));
        if (version.prerelease_.empty()) {
            return std::nullopt;
        }
        text = text.substr(0, dash);
    }
    std::array<uint64_t *, 3> numbers = {&version.major_, &version.minor_, &version.patch_};
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        const std::size_t dot = text.find('.');
        const bool last = i + 1 == numbers.size();
        if (last != (dot == std::string_view::npos)) {
            return std::nullopt;
        }
        const std::string_view part = text.substr(0, dot);
        if (!is_number(part)) {
            return std::nullopt;
        }
        *numbers[i] = value_of(part);
        text = last ? std::string_view() : text.substr(dot + 1);
    }
    return version;
}

int SemanticVersion::compare(const SemanticVersion &other) const {
    for (const auto &[a, b] : {std::pair{major_, other.major_}, {minor_, other.minor_}, {patch_, other.patch_}}) {
        if (a != b) {
            return sign_of(a, b);
        }
    }
    // A release ranks above its pre-releases: 1.0.0 against 1.0.0-rc gives 1 - 0 = 1, and two
    // equal releases give 0.
    if (prerelease_.empty() || other.prerelease_.empty()) {
        return int(prerelease_.empty()) - int(other.prerelease_.empty());
    }
    return compare_prereleases(prerelease_, other.prerelease_);
}

std::string SemanticVersion::to_string() const {
    std::string text = std::to_string(major_) + '.' + std::to_string(minor_) + '.' + std::to_string(patch_);
    if (!prerelease_.empty()) {
        text += '-';
        text += prerelease_;
    }
    return text;
}

}  // namespace kesh::launcher
