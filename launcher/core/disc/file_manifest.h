#pragma once
// The trusted file list of one game edition: every file of its disc with size and SHA-256, tied to
// the raw disc image it was made from, and one aggregate digest that names the whole list. Also the
// streaming file digest that checks files against it.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "launcher/core/common/progress.h"

namespace kesh::launcher {

class Json;

class FileManifest {
public:
    struct Entry {
        std::string path;  // relative to the disc root, "/"-joined, as the ISO 9660 reader lists it
        std::uint64_t bytes = 0;
        std::string sha256;  // 64 lower-case hex digits
    };

    static constexpr int schema_version = 1;

    std::string release_id;       // the catalogue id of the edition
    std::string parent_raw_sha1;  // must equal the edition's raw identity for the list to be trusted
    std::string upstream_revision;
    std::string generator;
    // After a successful `from_json`: not empty, paths unique and sorted in byte order.
    std::vector<Entry> entries;

    bool load(const std::filesystem::path &path, std::string *error);
    // On failure the manifest holds what was filled before the failing check; callers discard it.
    bool from_json(const Json &document, std::string *error);
    Json to_json() const;

    // SHA-256 over every entry in path order: path, 0x00, decimal size, 0x00, digest text, 0x0A.
    // Installations and snapshots record it, so it must never change for the same entries.
    std::string aggregate_sha256() const;
    void sort_entries();
    // Needs sorted entries; exact comparison.
    const Entry *find(std::string_view path) const;
    std::uint64_t total_bytes() const;
};

enum class FileDigestStatus { Ok = 0, Unreadable = 1, Cancelled = 2 };

// SHA-256 of a file through one 1 MiB buffer, adding each read's size to `done` and reporting
// (`stage`, `done`, `total`) after it; cancellation is looked at before every read. `digest` is set
// only on `Ok`.
FileDigestStatus sha256_file(const std::filesystem::path &file, const Progress &progress, Progress::Stage stage,
                             std::uint64_t &done, std::uint64_t total, std::string &digest);

}  // namespace kesh::launcher
