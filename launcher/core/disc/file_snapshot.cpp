/*
 * Records the size and write time of a folder's listed files and later answers whether a file
 * still has them. `capture` builds a snapshot from disk, `save` and `load` carry it through a JSON
 * file, and a caller asks `applies_to` before it relies on `unchanged`. `capture` and `load` both
 * sort the entries, because `unchanged` finds a path by binary search.
 */
#include "launcher/core/disc/file_snapshot.h"

#include <algorithm>
#include <system_error>

#include "launcher/core/common/atomic_file.h"
#include "launcher/core/common/files_provider.h"
#include "launcher/core/common/json.h"
#include "launcher/core/disc/file_manifest.h"
#include "launcher/core/disc/json_file.h"

namespace kesh::launcher {

namespace fs = std::filesystem;

namespace {

// Stable, so that a file read, written and read again keeps its order even where a path repeats.
void sort_by_path(std::vector<FileSnapshot::Entry> &entries) {
    std::stable_sort(entries.begin(), entries.end(),
                     [](const FileSnapshot::Entry &a, const FileSnapshot::Entry &b) { return a.path < b.path; });
}

std::optional<FileSnapshot::Entry> entry_from(const Json &element) {
    const Json *path = element.find("path");
    const Json *bytes = element.find("bytes");
    const Json *ticks = element.find("modified_ticks");
    // A negative size is refused but a negative tick count is not, because some file clocks count
    // from an epoch later than the file's time.
    if (path == nullptr || bytes == nullptr || ticks == nullptr || bytes->type() != Json::Type::Integer ||
        bytes->as_int(-1) < 0) {
        return std::nullopt;
    }
    return FileSnapshot::Entry{path->as_string(), static_cast<std::uint64_t>(bytes->as_int(0)), ticks->as_int(0)};
}

}  // namespace

// Compares sizes but reads no contents, so the caller must already know that the files match the
// list.
std::optional<FileSnapshot> FileSnapshot::capture(const fs::path &root, const FileManifest &manifest) {
    FilesProvider &files = files_provider();
    FileSnapshot snapshot;
    snapshot.root = root;
    snapshot.manifest_sha256 = manifest.aggregate_sha256();
    snapshot.entries.reserve(manifest.entries.size());
    for (const FileManifest::Entry &listed : manifest.entries) {
        // `generic_format` has the "/" in the listed path read as a separator on every platform.
        const fs::path file = root / fs::path(listed.path, fs::path::generic_format);
        std::error_code error;
        const std::uint64_t bytes = files.file_size(file, error);
        if (error || bytes != listed.bytes) {
            return std::nullopt;
        }
        const fs::file_time_type modified = files.last_write_time(file, error);
        if (error) {
            return std::nullopt;
        }
        snapshot.entries.push_back({listed.path, bytes, static_cast<std::int64_t>(modified.time_since_epoch().count())});
    }
    sort_by_path(snapshot.entries);
    return snapshot;
}

std::optional<FileSnapshot> FileSnapshot::load(const fs::path &file) {
    const std::optional<Json> document = read_json_file(file, nullptr);
    if (!document) {
        return std::nullopt;
    }
    const Json *schema = document->find("schema");
    const Json *root = document->find("root");
    const Json *digest = document->find("manifest_sha256");
    const Json *listed = document->find("files");
    if (schema == nullptr || root == nullptr || digest == nullptr || listed == nullptr ||
        schema->type() != Json::Type::Integer || schema->as_int(0) != schema_version) {
        return std::nullopt;
    }
    FileSnapshot snapshot;
    snapshot.root = fs::path(root->as_string(), fs::path::generic_format);
    snapshot.manifest_sha256 = digest->as_string();
    snapshot.entries.reserve(listed->as_array().size());
    // One bad entry discards the whole snapshot. Repeated paths are accepted; `unchanged` then
    // looks at the first one only.
    for (const Json &element : listed->as_array()) {
        std::optional<Entry> entry = entry_from(element);
        if (!entry) {
            return std::nullopt;
        }
        snapshot.entries.push_back(std::move(*entry));
    }
    sort_by_path(snapshot.entries);
    return snapshot;
}

bool FileSnapshot::save(const fs::path &file, std::string *error) const {
    Json::Array listed;
    listed.reserve(entries.size());
    for (const Entry &entry : entries) {
        Json element;
        element["path"] = entry.path;
        element["bytes"] = static_cast<std::int64_t>(entry.bytes);
        element["modified_ticks"] = entry.modified_ticks;
        listed.push_back(std::move(element));
    }
    Json document;
    document["schema"] = schema_version;
    // Generic form, matching how `load` parses it; `applies_to` later compares this path with a
    // folder.
    document["root"] = root.generic_string();
    document["manifest_sha256"] = manifest_sha256;
    document["files"] = Json(std::move(listed));
    return AtomicFile::write(file, document.dump(), error);
}

// Both must match, or times from another folder or list could excuse a file from hashing.
// "/games/a" and "/games/a/" are different paths here, which only costs a full hash.
bool FileSnapshot::applies_to(const fs::path &folder, std::string_view manifest_identity) const {
    return root == folder && manifest_sha256 == manifest_identity;
}

// False for a path the snapshot lacks, so such a file gets hashed. The time must be equal, not
// just no newer: a file replaced by an older copy counts as changed.
bool FileSnapshot::unchanged(std::string_view path, std::uint64_t bytes, std::int64_t modified_ticks) const {
    const auto found = std::lower_bound(entries.begin(), entries.end(), path,
                                        [](const Entry &entry, std::string_view wanted) { return entry.path < wanted; });
    return found != entries.end() && found->path == path && found->bytes == bytes &&
           found->modified_ticks == modified_ticks;
}

}  // namespace kesh::launcher
