#pragma once
// Mod version numbers ("1.2.3") and the version ranges relations give (">=1.0.0 <2.0.0", "*").

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kesh::mods {

// Each number 0 to 999,999,999, the most nine digits hold. Ordered by major, minor, then patch.
struct ModVersion {
    int32_t major = 0;
    int32_t minor = 0;
    int32_t patch = 0;

    friend auto operator<=>(const ModVersion &, const ModVersion &) = default;
};

// Another mod named in a manifest, with the versions of it that are accepted, as written.
struct ModRelation {
    std::string id;
    std::string range;

    friend bool operator==(const ModRelation &, const ModRelation &) = default;
};

// Exactly three groups of 1 to 9 ASCII digits joined by single dots; leading zeros are ignored.
std::optional<ModVersion> parse_version(std::string_view text);

// "*" alone, or one or more comparisons parted by white space, each an optional operator (">=",
// "<=", ">", "<", "=", none meaning "=") followed at once by a version.
bool valid_range(std::string_view range);

// Whether the version satisfies every comparison of the range; false for a text that is no range.
bool in_range(const ModVersion &version, std::string_view range);

}  // namespace kesh::mods
