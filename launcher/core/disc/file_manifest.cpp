/*
 * Reads, checks and writes a game edition's file list, and computes SHA-256 digests of that list
 * and of files on disk. `load` parses a JSON file and hands it to `from_json`, which accepts a
 * document only as a whole: a bad entry, a repeated path or a wrong stated aggregate fails it. A
 * successful read leaves the entries sorted, which `find` depends on. `to_json` and
 * `aggregate_sha256` sort pointers instead, so they work in whatever order the entries are and
 * leave the manifest as it is.
 */
#include "launcher/core/disc/file_manifest.h"

#include <algorithm>
#include <istream>
#include <memory>
#include <unordered_set>

#include "launcher/core/common/ascii_text.h"
#include "launcher/core/common/files_provider.h"
#include "launcher/core/common/json.h"
#include "launcher/core/common/sha256.h"
#include "launcher/core/disc/json_file.h"

namespace kesh::launcher {

namespace fs = std::filesystem;

namespace {

constexpr size_t kSha256HexDigits = 64;
constexpr size_t kDigestChunkBytes = 1'048'576;

bool fail(std::string *error, std::string message) {
    if (error != nullptr) {
        *error = std::move(message);
    }
    return false;
}

// Entry paths are joined to the folder the files are extracted to or checked in, so a path may
// only name a place below it: no leading "/", no backslash, no empty, "." or ".." part.
bool stays_below(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos) {
        return false;
    }
    // The bound is `<=` so that a trailing slash is caught: for "A/" the first part is "A",
    // `start` becomes 2, equal to the size, and the empty part there is refused. "A/B" ends with
    // `start` at 4, past its size of 3.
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

bool entry_from(const Json &element, FileManifest::Entry &entry) {
    const Json *path = element.find("path");
    const Json *bytes = element.find("bytes");
    const Json *sha256 = element.find("sha256");
    if (path == nullptr || bytes == nullptr || sha256 == nullptr || path->type() != Json::Type::String ||
        !stays_below(path->as_string()) || bytes->type() != Json::Type::Integer || bytes->as_int(-1) < 0 ||
        !is_lower_hex(sha256->as_string(), kSha256HexDigits)) {
        return false;
    }
    // The size was checked to be non-negative, so the cast cannot turn -1 into a huge count.
    entry = {path->as_string(), static_cast<std::uint64_t>(bytes->as_int(0)), sha256->as_string()};
    return true;
}

// Byte order, so "Z" comes before "a". `find` searches with the same order; sorting by another one
// would make it miss entries.
bool path_before(const FileManifest::Entry &a, const FileManifest::Entry &b) { return a.path < b.path; }

// The entries in path order without reordering the manifest, which may be read by another job.
std::vector<const FileManifest::Entry *> sorted_by_path(const std::vector<FileManifest::Entry> &entries) {
    std::vector<const FileManifest::Entry *> sorted;
    sorted.reserve(entries.size());
    for (const FileManifest::Entry &entry : entries) {
        sorted.push_back(&entry);
    }
    std::sort(sorted.begin(), sorted.end(),
              [](const FileManifest::Entry *a, const FileManifest::Entry *b) { return path_before(*a, *b); });
    return sorted;
}

}  // namespace

bool FileManifest::load(const fs::path &path, std::string *error) {
    const std::optional<Json> document = read_json_file(path, error);
    return document && from_json(*document, error);
}

bool FileManifest::from_json(const Json &document, std::string *error) {
    // Without this, reading a second document into the same object would append to the first one's
    // files.
    entries.clear();
    const Json *schema = document.find("schema");
    if (schema == nullptr || schema->type() != Json::Type::Integer || schema->as_int(0) != schema_version) {
        return fail(error, "unsupported manifest schema");
    }
    const Json *release = document.find("release");
    const Json *parent = document.find("parent_raw_sha1");
    const Json *files = document.find("files");
    if (release == nullptr || release->as_string().empty() || parent == nullptr || files == nullptr ||
        files->type() != Json::Type::Array) {
        return fail(error, "manifest is missing its release, parent identity or file list");
    }
    release_id = release->as_string();
    parent_raw_sha1 = parent->as_string();
    if (const Json *revision = document.find("upstream_revision")) {
        upstream_revision = revision->as_string();
    }
    if (const Json *tool = document.find("generator")) {
        generator = tool->as_string();
    }

    std::unordered_set<std::string> paths;
    for (const Json &element : files->as_array()) {
        Entry entry;
        if (!entry_from(element, entry)) {
            return fail(error, "manifest has an incomplete file entry");
        }
        // The set takes its own copy of the path, so the entry can be moved from afterwards. Only
        // exact repeats are caught: "A" and "a" count as two paths.
        if (!paths.insert(entry.path).second) {
            return fail(error, "manifest lists " + entry.path + " twice");
        }
        entries.push_back(std::move(entry));
    }
    if (entries.empty()) {
        return fail(error, "manifest has no files");
    }
    sort_entries();
    // The stated digest is optional, but when present it must match. It covers paths, sizes and
    // file digests only; the release and parent identity are not part of it.
    if (const Json *stated = document.find("aggregate_sha256"); stated != nullptr && stated->as_string() != aggregate_sha256()) {
        return fail(error, "manifest aggregate identity does not match its entries");
    }
    return true;
}

// Writes the list in path order whatever order the entries are in. An empty manifest can be
// written, but `from_json` refuses to read it back.
Json FileManifest::to_json() const {
    const std::vector<const Entry *> sorted = sorted_by_path(entries);
    Json::Array files;
    files.reserve(sorted.size());
    for (const Entry *entry : sorted) {
        Json file;
        file["path"] = entry->path;
        file["bytes"] = static_cast<std::int64_t>(entry->bytes);
        file["sha256"] = entry->sha256;
        files.push_back(std::move(file));
    }
    Json document;
    document["schema"] = schema_version;
    document["release"] = release_id;
    document["parent_raw_sha1"] = parent_raw_sha1;
    document["upstream_revision"] = upstream_revision;
    document["generator"] = generator;
    document["files"] = Json(std::move(files));
    document["aggregate_sha256"] = aggregate_sha256();
    return document;
}

std::string FileManifest::aggregate_sha256() const {
    const std::vector<const Entry *> sorted = sorted_by_path(entries);
    Sha256 digest;
    constexpr char kFieldEnd = '\0';
    constexpr char kEntryEnd = '\n';
    for (const Entry *entry : sorted) {
        const std::string size = std::to_string(entry->bytes);
        // The zero bytes keep the fields apart: without them path "A1" with size 2 and path "A"
        // with size 12 would both feed "A12" to the digest.
        digest.update(entry->path.data(), entry->path.size());
        digest.update(&kFieldEnd, 1);
        digest.update(size.data(), size.size());
        digest.update(&kFieldEnd, 1);
        digest.update(entry->sha256.data(), entry->sha256.size());
        digest.update(&kEntryEnd, 1);
    }
    return digest.hex_digest();
}

void FileManifest::sort_entries() { std::sort(entries.begin(), entries.end(), path_before); }

const FileManifest::Entry *FileManifest::find(std::string_view path) const {
    // Gives the first entry not before `path`, which may be another one: with "A" and "C" listed,
    // "B" lands on "C", so the path is compared again below.
    const auto found = std::lower_bound(entries.begin(), entries.end(), path,
                                        [](const Entry &entry, std::string_view wanted) { return entry.path < wanted; });
    return found != entries.end() && found->path == path ? &*found : nullptr;
}

std::uint64_t FileManifest::total_bytes() const {
    std::uint64_t total = 0;
    for (const Entry &entry : entries) {
        total += entry.bytes;
    }
    return total;
}

// `done` is added to, not reset, so one counter can run through several files against a shared
// `total`. It keeps the bytes read even when the file then fails or is cancelled.
FileDigestStatus sha256_file(const fs::path &file, const Progress &progress, Progress::Stage stage, std::uint64_t &done,
                             std::uint64_t total, std::string &digest) {
    const std::unique_ptr<std::istream> in = files_provider().open_read(file, std::ios::binary);
    if (!in || !in->good()) {
        return FileDigestStatus::Unreadable;
    }
    Sha256 sha;
    std::vector<char> buffer(kDigestChunkBytes);
    // A file of exactly 1,048,576 bytes takes two reads: the first fills the buffer without
    // meeting the end, the second gets nothing and sets the end flag. An empty file goes through
    // once, reports no progress and gets the digest of no data.
    while (in->good()) {
        if (progress.cancelled()) {
            return FileDigestStatus::Cancelled;
        }
        in->read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        const auto got = static_cast<std::uint64_t>(in->gcount());
        if (got > 0) {
            sha.update(buffer.data(), got);
            done += got;
            progress.report(stage, done, total);
        }
    }
    // A read that stops short of the end is a read error, not the end of the file.
    if (!in->eof() || in->bad()) {
        return FileDigestStatus::Unreadable;
    }
    digest = sha.hex_digest();
    return FileDigestStatus::Ok;
}

}  // namespace kesh::launcher
