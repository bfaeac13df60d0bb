// Any bytes as a trusted file list. Whatever is accepted has entries sorted and unique whose paths
// name only places below the folder they are joined to, each found by `find`; written out and read
// back it is accepted again with the same aggregate identity.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "launcher/core/common/json.h"
#include "launcher/core/disc/file_manifest.h"

namespace {

bool stays_below(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos) {
        return false;
    }
    for (size_t start = 0; start <= path.size();) {
        const size_t end = std::min(path.find('/', start), path.size());
        const std::string_view part = path.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") {
            return false;
        }
        start = end + 1;
    }
    return true;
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
