// Any text as a release version: no crash; an accepted version's normal form reads back as an equal
// version and is its own normal form; and against a second text (after the first line feed) the order
// is antisymmetric and a version equals itself.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "launcher/core/common/semantic_version.h"

using kesh::launcher::SemanticVersion;

namespace {

void require(bool ok) {
    if (!ok) std::abort();
}

void check_one(std::string_view text) {
    const std::optional<SemanticVersion> version = SemanticVersion::parse(text);
    if (!version) return;
    require(version->compare(*version) == 0);
    const std::string normal = version->to_string();
    const std::optional<SemanticVersion> again = SemanticVersion::parse(normal);
    require(again.has_value() && again->compare(*version) == 0 && again->to_string() == normal);
    require(again->is_prerelease() == version->is_prerelease());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    const size_t newline = text.find('\n');
    const std::string_view first = text.substr(0, newline);
    const std::string_view second = newline == text.npos ? std::string_view() : text.substr(newline + 1);
    check_one(first);
    check_one(second);
    const std::optional<SemanticVersion> a = SemanticVersion::parse(first);
    const std::optional<SemanticVersion> b = SemanticVersion::parse(second);
    if (a && b) {
        const int order = a->compare(*b);
        require(order >= -1 && order <= 1 && b->compare(*a) == -order);
    }
    return 0;
}
