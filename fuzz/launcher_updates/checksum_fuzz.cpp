// Any checksum list (after the first line feed, cut where the self-updater cuts it) and any file name
// (before it): no crash; a digest found is 64 lower-case hexadecimal digits that a list of that one line
// gives back; and the list followed by anything on later lines gives the same answer, the first line
// for the name being the one that counts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "launcher/core/common/ascii_text.h"
#include "launcher/core/common/update_package.h"

using kesh::launcher::UpdatePackage;

namespace {

void require(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    const size_t newline = text.find('\n');
    const std::string_view name = text.substr(0, newline);
    std::string_view sums = newline == text.npos ? std::string_view() : text.substr(newline + 1);
    sums = sums.substr(0, UpdatePackage::checksums_limit);

    const std::optional<std::string> digest = UpdatePackage::checksum(sums, name);
    if (digest) {
        require(kesh::launcher::is_lower_hex(*digest, 64));
        // CRLF, so that a name ending in a carriage return keeps it.
        require(UpdatePackage::checksum(*digest + "  " + std::string(name) + "\r\n", name) == digest);
    }
    require(UpdatePackage::checksum(std::string(sums) + "\n" + std::string(sums), name) == digest);
    return 0;
}
