/*
 * Decides whether a folder's files match an edition's list, and on success returns a snapshot for
 * later checks. `enumerate` lists the folder once and `compare` works from that listing. `verify`
 * first finds the edition from a top-level executable and loads its list; `check` gets the list
 * from its caller and may use a snapshot to skip hashing. `compare` runs from cheap to costly,
 * names and sizes before digests, and looks at exact spelling last.
 */
#include "launcher/core/disc/folder_verifier.h"

#include <algorithm>
#include <map>
#include <system_error>

#include "launcher/core/common/ascii_text.h"
#include "launcher/core/common/files_provider.h"
#include "launcher/core/common/progress.h"
#include "launcher/core/disc/file_manifest.h"

namespace kesh::launcher {

namespace fs = std::filesystem;

namespace {

using Status = FolderVerifier::Result::Status;
using Result = FolderVerifier::Result;

// `bytes` and `modified` are what the listing saw; `compare` checks the file against them again
// after hashing. For "slps_033.82;1" on disk, `canonical` is "SLPS_033.82".
struct FoundFile {
    std::string actual;     // relative to the folder, "/"-joined, as on disk
    std::string canonical;  // the name the game opens
    fs::path path;          // full path
    std::uint64_t bytes = 0;
    fs::file_time_type modified{};
};

struct Enumeration {
    Status status = Status::Verified;
    std::vector<FoundFile> files;
    std::vector<std::string> unsafe;
    std::vector<std::string> unreadable;
    std::string error;
};

// Must convert as `FileSnapshot::capture` does, or untouched files could compare as changed.
std::int64_t ticks_of(fs::file_time_type time) { return static_cast<std::int64_t>(time.time_since_epoch().count()); }

// The name the game opens: upper case, and without a trailing ISO 9660 version (";" and digits) on the
// last component, so that SLPS_033.82;1 is SLPS_033.82 while A;1/B, A; and A;1X stay as they are.
std::string canonical_name(const std::string &relative) {
    std::string name = ascii_upper(relative);
    const size_t semicolon = name.rfind(';');
    // The size test keeps "A;" whole: `all_of` is true for an empty range and would otherwise cut
    // the semicolon off.
    if (semicolon != std::string::npos && semicolon + 1 < name.size() &&
        std::all_of(name.begin() + static_cast<std::ptrdiff_t>(semicolon) + 1, name.end(),
                    [](char c) { return c >= '0' && c <= '9'; })) {
        name.resize(semicolon);
    }
    return name;
}

// Whether `target` is `root` or lies below it, component by component.
bool inside(const fs::path &root, const fs::path &target) {
    // Comparing components instead of text keeps "/games/a2" out of "/games/a". An empty `root`
    // would contain every target, so the caller tests for that first.
    auto t = target.begin();
    for (auto r = root.begin(); r != root.end(); ++r) {
        // The path "/games/a/" ends in an empty component where "/games/a/b" has "b"; comparing
        // the two would refuse a target that lies inside.
        if (r->empty() && std::next(r) == root.end()) {
            break;  // a trailing separator
        }
        if (t == target.end() || *t != *r) {
            return false;
        }
        ++t;
    }
    return true;
}

// Compares the last component exactly, so "thumbs.db" isn't skipped and counts as a file of the
// folder.
bool ignored_metadata(const fs::path &path) {
    const std::string name = path.filename().string();
    return std::find(std::begin(FolderVerifier::ignored_metadata_names), std::end(FolderVerifier::ignored_metadata_names),
                     name) != std::end(FolderVerifier::ignored_metadata_names);
}

Enumeration enumerate(const fs::path &root) {
    FilesProvider &files = files_provider();
    Enumeration found;
    std::error_code code;
    // Link targets are resolved, so the root must be too; otherwise a root that is itself reached
    // through a link would seem to contain none of them.
    const fs::path root_resolved = files.weakly_canonical(root, code);
    const std::vector<FileEntry> entries = files.list(root, true, code);
    if (code) {
        found.status = Status::Unreadable;
        found.error = (entries.empty() ? "cannot read " : "cannot list ") + root.string() + ": " + code.message();
        return found;
    }
    for (const FileEntry &entry : entries) {
        const std::string relative = entry.path.lexically_relative(root).generic_string();
        if (entry.symlink) {
            std::error_code link_code;
            const fs::path target = files.weakly_canonical(entry.path, link_code);
            // Without the root's own resolved form nothing can be shown to lie inside it.
            if (link_code || root_resolved.empty() || !inside(root_resolved, target)) {
                found.unsafe.push_back(relative);
                continue;
            }
        }
        // Comes after the link test, so a link that leads outside is reported even under an
        // ignored name.
        if (entry.directory || ignored_metadata(entry.path)) {
            continue;
        }
        if (!entry.regular) {
            found.unreadable.push_back(relative);
            continue;
        }
        if (found.files.size() >= FolderVerifier::max_files) {
            found.status = Status::NotAGameFolder;
            found.error = "the folder contains too many files to be a game folder";
            return found;
        }
        std::error_code time_code;
        const fs::file_time_type modified = files.last_write_time(entry.path, time_code);
        if (time_code) {
            found.unreadable.push_back(relative);
            continue;
        }
        found.files.push_back({relative, canonical_name(relative), entry.path, entry.size, modified});
    }
    if (!found.unsafe.empty()) {
        found.status = Status::UnsafeLink;
        found.error = "the folder contains links that point outside it";
    }
    return found;
}

// The enumeration's own failure, as a result.
Result failed_enumeration(Enumeration &found) {
    Result result;
    result.status = found.status;
    result.error = std::move(found.error);
    result.unexpected = std::move(found.unsafe);
    result.unreadable = std::move(found.unreadable);
    return result;
}

Result compare(const fs::path &folder, Enumeration &found, const FileManifest &manifest, const FileSnapshot *snapshot,
               const Progress &progress) {
    if (found.status != Status::Verified) {
        return failed_enumeration(found);
    }
    Result result;
    // These don't fail the check yet. A listed file that could not be examined is absent from
    // `found.files`, so it normally also shows up as missing and gives `UnknownContents`.
    result.unreadable = std::move(found.unreadable);

    // Cheap checks first, so a folder with a wrong or missing file fails without hashing anything.
    std::map<std::string, const FoundFile *> by_name;
    for (const FoundFile &file : found.files) {
        // `emplace` keeps the first file of a name. "a.bin" and "A.BIN;1" both become "A.BIN", and
        // with "a.bin" listed first the line reads "a.bin, A.BIN;1 -> A.BIN".
        const auto [at, added] = by_name.emplace(file.canonical, &file);
        if (!added) {
            result.renamed.push_back(at->second->actual + ", " + file.actual + " -> " + file.canonical);
        }
    }
    if (!result.renamed.empty()) {
        result.status = Status::LayoutUnsupported;
        result.error = "several files have the same name after normalization";
        return result;
    }
    for (const FileManifest::Entry &entry : manifest.entries) {
        const auto at = by_name.find(entry.path);
        if (at == by_name.end()) {
            result.missing.push_back(entry.path);
        } else if (at->second->bytes != entry.bytes) {
            result.mismatched.push_back(entry.path);
        }
    }
    for (const auto &[name, file] : by_name) {
        // `find` needs the manifest's entries sorted, which holds after `from_json`; a caller of
        // `check` must see to it.
        if (manifest.find(name) == nullptr) {
            result.unexpected.push_back(file->actual);
        }
    }
    if (!result.missing.empty() || !result.unexpected.empty() || !result.mismatched.empty()) {
        result.status = Status::UnknownContents;
        return result;
    }

    // Files a snapshot of this very folder and list shows untouched need no reading.
    const std::string manifest_sha256 = manifest.aggregate_sha256();
    const bool snapshot_applies = snapshot != nullptr && snapshot->applies_to(folder, manifest_sha256);
    std::vector<std::pair<const FileManifest::Entry *, const FoundFile *>> to_hash;
    std::uint64_t total = 0;
    for (const FileManifest::Entry &entry : manifest.entries) {
        // Cannot throw: the checks above have returned if a listed path had no file.
        const FoundFile *file = by_name.at(entry.path);
        if (snapshot_applies && snapshot->unchanged(entry.path, file->bytes, ticks_of(file->modified))) {
            continue;
        }
        to_hash.emplace_back(&entry, file);
        // Counts only the files to be hashed, so progress can reach its total. With sizes 10, 20
        // and 40 and the last one unchanged, `total` is 30.
        total += entry.bytes;
    }

    FilesProvider &files = files_provider();
    std::uint64_t done = 0;
    for (const auto &[entry, file] : to_hash) {
        std::string digest;
        switch (sha256_file(file->path, progress, Progress::Stage::CheckingFolder, done, total, digest)) {
        case FileDigestStatus::Unreadable:
            result.unreadable.push_back(file->actual);
            continue;
        case FileDigestStatus::Cancelled:
            result.status = Status::Cancelled;
            return result;
        case FileDigestStatus::Ok:
            break;
        }
        // A digest is only worth something for the bytes the listing saw.
        std::error_code size_code, time_code;
        const std::uint64_t bytes = files.file_size(file->path, size_code);
        const fs::file_time_type modified = files.last_write_time(file->path, time_code);
        // The snapshot records the listing's size and time, so a file replaced since then must not
        // pass: its digest would belong to other bytes than the recorded time.
        if (size_code || time_code || bytes != file->bytes || modified != file->modified) {
            result.status = Status::ChangedDuringCheck;
            result.error = file->actual + " changed while it was being checked";
            return result;
        }
        if (digest != entry->sha256) {
            result.mismatched.push_back(entry->path);
        }
    }
    result.hashed_bytes = done;
    // Ranks above a mismatch, because the contents are not fully known; both lists stay filled.
    if (!result.unreadable.empty()) {
        result.status = Status::Unreadable;
        return result;
    }
    if (!result.mismatched.empty()) {
        result.status = Status::UnknownContents;
        return result;
    }

    // Reached only when the contents match, so a wrong spelling is reported as a naming problem,
    // for example "system.cnf -> SYSTEM.CNF".
    for (const auto &[name, file] : by_name) {
        if (file->actual != name) {
            result.renamed.push_back(file->actual + " -> " + name);
        }
    }
    if (!result.renamed.empty()) {
        result.status = Status::LayoutUnsupported;
        result.error = "the files match, but their names differ from the exact names the game opens";
        return result;
    }

    result.status = Status::Verified;
    // Kept as passed in, since `applies_to` compares paths as written.
    result.snapshot.root = folder;
    result.snapshot.manifest_sha256 = manifest_sha256;
    result.snapshot.entries.reserve(by_name.size());
    // The map runs in byte order, so the entries come out sorted as `unchanged` needs. Files
    // skipped through the old snapshot are included, so the new one is complete.
    for (const auto &[name, file] : by_name) {
        result.snapshot.entries.push_back({name, file->bytes, ticks_of(file->modified)});
    }
    return result;
}

bool is_folder(const fs::path &folder) {
    std::error_code ignored;
    return files_provider().is_directory(folder, ignored);
}

Result not_found() {
    Result result;
    result.status = Status::NotFound;
    result.error = "the folder is not available";
    return result;
}

}  // namespace

Result FolderVerifier::verify(const fs::path &folder, const Progress &progress) const {
    if (!is_folder(folder)) {
        return not_found();
    }
    Enumeration found = enumerate(folder);
    if (found.status != Status::Verified) {
        return failed_enumeration(found);
    }

    // Only top-level files can name the edition: a canonical name with a "/" never matches.
    const ReleaseCatalog::Release *release = nullptr;
    // Runs through all files instead of stopping at the first match, so that a second edition's
    // executable is noticed. Matching by canonical name lets "slps_033.82;1" identify an edition
    // too; `compare` reports the spelling later.
    for (const FoundFile &file : found.files) {
        const ReleaseCatalog::Release *named = catalog_.by_executable(file.canonical);
        if (named == nullptr || file.canonical.find('/') != std::string::npos) {
            continue;
        }
        if (release != nullptr && release != named) {
            Result result;
            result.status = Status::UnknownContents;
            result.error = "the folder contains executables from more than one edition";
            return result;
        }
        release = named;
    }
    Result result;
    if (release == nullptr) {
        result.status = Status::NotAGameFolder;
        result.error = "the folder does not contain a supported game executable at its top level";
        return result;
    }

    result.release = release;
    // Stands for both early returns below; after them `compare` replaces the whole result, which
    // is why `release` is set again.
    result.status = Status::RegionUnavailable;
    if (release->manifest.empty()) {
        result.error = "no trusted file list is available for this edition yet";
        return result;
    }
    FileManifest manifest;
    std::string message;
    // `load` must run first, as it fills the identities compared after it. If it succeeds and
    // leaves `message` empty, a failure here means the list belongs to another edition or disc
    // image.
    if (!manifest.load(release->manifest, &message) || manifest.release_id != release->id ||
        manifest.parent_raw_sha1 != release->raw_sha1) {
        result.error = message.empty() ? "the file list doesn't match this edition" : message;
        return result;
    }
    result = compare(folder, found, manifest, nullptr, progress);
    result.release = release;
    return result;
}

// An enumeration failure isn't tested here because `compare` turns it into a result first.
Result FolderVerifier::check(const fs::path &folder, const FileManifest &manifest, const FileSnapshot *snapshot,
                             const Progress &progress) {
    if (!is_folder(folder)) {
        return not_found();
    }
    Enumeration found = enumerate(folder);
    return compare(folder, found, manifest, snapshot, progress);
}

}  // namespace kesh::launcher
