#pragma once
// Release versions as the releases feed tags them: "1.8.0", "v1.8.0-rc.1", "1.8.0+build.7". Every
// comparison of versions in the launcher goes through this one order.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kesh::launcher {

class SemanticVersion {
public:
    // The most digits a number (or a numeric pre-release identifier) has, so that each fits its field.
    static constexpr std::size_t max_digits = 9;

    // A leading "v" or "V" and a build part after "+" are dropped; then three numbers without leading
    // zeros, and optionally "-" and a pre-release text that is kept as it is.
    static std::optional<SemanticVersion> parse(std::string_view text);

    // -1, 0 or 1: the numbers, then a release above its pre-releases, then the pre-release identifiers
    // from the left (numbers by value and below words, words byte by byte, fewer identifiers below).
    // An identifier of more than nine digits counts as a word.
    int compare(const SemanticVersion &other) const;
    bool is_prerelease() const { return !prerelease_.empty(); }
    // The numbers joined by ".", then "-" and the pre-release text when there is one.
    std::string to_string() const;

private:
    uint64_t major_ = 0;
    uint64_t minor_ = 0;
    uint64_t patch_ = 0;
    std::string prerelease_;
};

}  // namespace kesh::launcher
