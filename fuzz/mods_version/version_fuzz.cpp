// Any text as a version and as a range: no crash; an accepted version is three numbers of at most
// nine digits that its own "=" and ">=" ranges hold and its ">" range does not; a refused range holds
// for no version; and in a valid range every comparison must hold.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "src/mods/mod_version.h"

using kesh::mods::in_range;
using kesh::mods::ModVersion;
using kesh::mods::parse_version;
using kesh::mods::valid_range;

namespace {

void require(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    if (const std::optional<ModVersion> version = parse_version(text)) {
        for (const int32_t group : {version->major, version->minor, version->patch}) {
            require(group >= 0 && group <= 999999999);
        }
        require(in_range(*version, "=" + std::string(text)) && in_range(*version, ">=" + std::string(text)));
        require(!in_range(*version, ">" + std::string(text)));
    }

    // The first line is a version for the range that follows it.
    const size_t newline = text.find('\n');
    const std::string_view head = text.substr(0, newline);
    const std::string_view range = newline == text.npos ? text : text.substr(newline + 1);
    const ModVersion probe = parse_version(head).value_or(ModVersion{1, 2, 3});
    const bool valid = valid_range(range);
    const bool holds = in_range(probe, range);
    if (!valid) {
        require(!holds);
    } else if (range != "*") {
        // Comparisons are joined by "and", so one that always holds changes nothing and one that
        // never does ends it.
        require(in_range(probe, ">=0.0.0\t" + std::string(range)) == holds);
        require(!in_range(probe, std::string(range) + " <0.0.0"));
    }
    return 0;
}
