// Any bytes as a trusted file list. Whatever is accepted has entries sorted and unique whose paths
// name only places below the folder they are joined to, each found by `find`; written out and read
// back it is accepted again with the same aggregate identity.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "launcher/core/common/json.h"
#include "launcher/core/disc/file_manifest.h"

namespace {

// Said through the path library rather than by the reader's own rule: relative, a file name last,
// nothing that normalising would change, and no step up.
bool stays_below(const std::string &text) {
    const std::filesystem::path path(text);
    if (text.empty() || text.find('\\') != std::string::npos || !path.is_relative() || !path.has_filename() ||
        path.lexically_normal().generic_string() != text) {
        return false;
    }
    return std::none_of(path.begin(), path.end(), [](const std::filesystem::path &part) { return part == ".."; });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::optional<kesh::launcher::Json> document =
        kesh::launcher::Json::parse(std::string_view(reinterpret_cast<const char *>(data), size));
    if (!document) {
        return 0;
    }
    kesh::launcher::FileManifest list;
    if (!list.from_json(*document, nullptr)) {
        return 0;
    }
    if (list.entries.empty()) {
        std::abort();
    }
    for (size_t i = 0; i < list.entries.size(); ++i) {
        const auto &entry = list.entries[i];
        if ((i > 0 && !(list.entries[i - 1].path < entry.path)) || !stays_below(entry.path) ||
            list.find(entry.path) != &entry) {
            std::abort();
        }
    }
    const std::optional<kesh::launcher::Json> written = kesh::launcher::Json::parse(list.to_json().dump());
    kesh::launcher::FileManifest again;
    if (!written || !again.from_json(*written, nullptr) || again.aggregate_sha256() != list.aggregate_sha256()) {
        std::abort();
    }
    return 0;
}
