#include "src/mods/mod_digest.h"

#include <algorithm>
#include <vector>

#include "launcher/core/common/sha256.h"
#include "src/mods/mod_files.h"

namespace kesh::mods {

namespace fs = std::filesystem;

std::string mod_digest(const fs::path &folder) {
    std::vector<fs::path> found;
    if (!mod_files_provider().files_under(folder, found)) return "";
    std::vector<std::string> paths;
    paths.reserve(found.size());
    for (const fs::path &path : found) paths.push_back(path.generic_string());
    // Byte-wise with unsigned bytes, a prefix first: "A" before "a", and "a.lua" before "a/b.lua".
    std::sort(paths.begin(), paths.end());

    // The zero bytes part name, length and contents, so no two folders feed the same stream.
    static constexpr char kPart = 0;
    kesh::launcher::Sha256 digest;
    std::string bytes;
    for (const std::string &path : paths) {
        if (!mod_files_provider().read(folder / path, bytes)) return "";
        const std::string length = std::to_string(bytes.size());
        digest.update(path.data(), path.size());
        digest.update(&kPart, 1);
        digest.update(length.data(), length.size());
        digest.update(&kPart, 1);
        digest.update(bytes.data(), bytes.size());
    }
    return digest.hex_digest();
}

}  // namespace kesh::mods
