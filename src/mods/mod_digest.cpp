#include "src/mods/mod_digest.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "launcher/core/common/sha256.h"
#include "src/mods/mod_files.h"

namespace kesh::mods {

namespace fs = std::filesystem;

std::string mod_digest(const fs::path &folder, std::string *refusal) {
    ModFilesProvider &files = mod_files_provider();
    std::vector<fs::path> found;
    if (!files.files_under(folder, found)) return "";
    std::vector<std::string> paths;
    paths.reserve(found.size());
    for (const fs::path &path : found) paths.push_back(path.generic_string());
    // Byte-wise with unsigned bytes, a prefix first: "A" before "a", and "a.lua" before "a/b.lua".
    std::sort(paths.begin(), paths.end());

    // The zero bytes part name, length and contents, so no two folders feed the same stream.
    static constexpr char kPart = 0;
    kesh::launcher::Sha256 digest;
    for (const std::string &path : paths) {
        // The length comes before the bytes; a file whose bytes then differ in number changed meanwhile.
        const std::optional<std::uint64_t> size = files.size(folder / path);
        if (!size) return "";
        const std::string length = std::to_string(*size);
        digest.update(path.data(), path.size());
        digest.update(&kPart, 1);
        digest.update(length.data(), length.size());
        digest.update(&kPart, 1);
        std::uint64_t fed = 0;
        const ModFileRead read = files.read_bounded(
            folder / path, max_mod_file_bytes,
            [&](std::string_view piece) {
                digest.update(piece.data(), piece.size());
                fed += piece.size();
            },
            &folder);
        if (read == ModFileRead::Outside || read == ModFileRead::TooLarge || read == ModFileRead::NotRegular) {
            if (refusal != nullptr) *refusal = mod_file_refusal(read, "its file " + path, max_mod_file_bytes);
            return "";
        }
        if (read != ModFileRead::Read || fed != *size) return "";
    }
    return digest.hex_digest();
}

}  // namespace kesh::mods
