#pragma once
// The size and last-write time of every listed file of a game folder at the moment it was known to
// match its trusted file list. A later check of the same folder against the same list hashes only the
// files whose size or time no longer match. Only a speed-up: without a usable snapshot all is hashed.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kesh::launcher {

class FileManifest;

class FileSnapshot {
public:
    struct Entry {
        std::string path;  // relative to `root`, "/"-joined, spelled as the file list spells it
        std::uint64_t bytes = 0;
        // The platform file clock's tick count; only ever compared with values read on this system.
        std::int64_t modified_ticks = 0;
    };

    static constexpr int schema_version = 1;

    std::filesystem::path root;
    std::string manifest_sha256;  // the aggregate digest of the file list the folder matched
    std::vector<Entry> entries;   // sorted by path in byte order

    // Nothing when a listed file is missing or has another size than the list says.
    static std::optional<FileSnapshot> capture(const std::filesystem::path &root, const FileManifest &manifest);
    // Nothing when the file cannot be read or is not a valid snapshot.
    static std::optional<FileSnapshot> load(const std::filesystem::path &file);
    bool save(const std::filesystem::path &file, std::string *error) const;

    // Paths are compared as they are written, never resolved.
    bool applies_to(const std::filesystem::path &folder, std::string_view manifest_identity) const;
    bool unchanged(std::string_view path, std::uint64_t bytes, std::int64_t modified_ticks) const;
};

}  // namespace kesh::launcher
