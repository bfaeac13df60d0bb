/*
 * Recognises a supported disc image, copies its files into a managed installation, and later
 * removes installations that have been replaced. The result of `identify` is handed to `install`,
 * which opens the image again and needs the Supported status, the release pointer, the size and
 * the SHA-1 found earlier. Both compare the disc's listing with the edition's file list through
 * `differences`, and `install` then runs `extract` before `verify`, because hashing works on the
 * written copies. A finished installation lies at games root, edition id, raw SHA-1, installation
 * id; `retire` depends on that nesting and on the receipt `install` writes. The importer keeps no
 * state between calls apart from its references to the catalogue, clock and random source.
 */
#include "launcher/core/disc/disc_importer.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <ostream>
#include <system_error>
#include <unordered_set>

#include "launcher/core/common/atomic_file.h"
#include "launcher/core/common/clock_provider.h"
#include "launcher/core/common/files_provider.h"
#include "launcher/core/common/json.h"
#include "launcher/core/common/progress.h"
#include "launcher/core/common/random_provider.h"
#include "launcher/core/disc/disc_image.h"
#include "launcher/core/disc/file_manifest.h"
#include "launcher/core/disc/iso9660_reader.h"

namespace kesh::launcher {

namespace fs = std::filesystem;

namespace {

using Identification = DiscImporter::Identification;
using IdentityStatus = Identification::Status;
using InstallStatus = DiscImporter::InstallResult::Status;
using Release = ReleaseCatalog::Release;

// Room for the file system's own records beside the files themselves.
constexpr std::uint64_t kSpaceMargin = 67'108'864;
// Keeps 24 bits, so the value prints as at most six hexadecimal digits and fits, with its
// terminator, in the eight-byte buffer `install` formats it into.
constexpr std::uint32_t kInstallationIdRandomMask = 0xFFFFFF;
constexpr std::uint32_t kSectorBytes = DiscImage::user_sector_bytes;
constexpr int kReceiptSchema = 1;

// What an image that does not open means for its identification, indexed by the image's status.
constexpr std::array<IdentityStatus, 7> kOpenFailures = {
    IdentityStatus::Malformed,  // Ok: never looked up
    IdentityStatus::NotFound,         IdentityStatus::Unreadable,        IdentityStatus::Malformed,
    IdentityStatus::MissingTrackFile, IdentityStatus::UnsupportedLayout, IdentityStatus::UnsupportedFormat,
};

// The table is needed because the two enums number their values differently: MissingTrackFile is 4
// for the image but 6 for the identification, so a plain cast would give the wrong status. Entries
// must stay in the order of `DiscImage::Status`; a value past the end of the table becomes
// Malformed.
IdentityStatus open_failure(DiscImage::Status status) {
    const auto index = static_cast<size_t>(status);
    return index < kOpenFailures.size() ? kOpenFailures[index] : IdentityStatus::Malformed;
}

// A file list is trusted for an edition only when it was made from that edition's raw image.
bool trusted_for(const FileManifest &manifest, const Release &release) {
    // The id alone is not enough: a list with the right edition id but made from another raw image
    // is refused too.
    return manifest.release_id == release.id && manifest.parent_raw_sha1 == release.raw_sha1;
}

// Disc files the list lacks or sizes differently, in listing order; then listed paths the disc lacks,
// in path order. Contents are compared only once the files are extracted.
std::vector<std::string> differences(const std::vector<Iso9660Reader::File> &disc, const FileManifest &manifest) {
    std::vector<std::string> problems;
    // The views point into the strings of `disc`, which must stay unchanged while the set is in
    // use.
    std::unordered_set<std::string_view> on_disc;
    on_disc.reserve(disc.size());
    for (const Iso9660Reader::File &file : disc) {
        // Inserted before the size check, so a file with the wrong size is reported by this loop
        // only and not again as missing by the next one.
        on_disc.insert(file.path);
        const FileManifest::Entry *entry = manifest.find(file.path);
        if (entry == nullptr || entry->bytes != file.bytes) {
            problems.push_back(file.path);
        }
    }
    for (const FileManifest::Entry &entry : manifest.entries) {
        if (!on_disc.contains(entry.path)) {
            problems.push_back(entry.path);
        }
    }
    return problems;
}

// Listed paths use forward slashes; the generic format makes the path class read them as
// separators on every platform.
fs::path below(const fs::path &folder, const std::string &relative) {
    return folder / fs::path(relative, fs::path::generic_format);
}

// Describes why a step of the install stopped. `extract` and `verify` return an empty optional
// when they ran to the end, so a value means the caller must abandon the install.
struct Outcome {
    InstallStatus status;
    std::string error;
};

// Copies every listed file's sectors below `data`, one sector at a time.
std::optional<Outcome> extract(DiscImage &image, const std::vector<Iso9660Reader::File> &disc, const fs::path &data,
                               const Progress &progress, std::uint64_t total) {
    FilesProvider &files = files_provider();
    std::array<std::uint8_t, kSectorBytes> sector{};
    std::uint64_t done = 0;
    for (const Iso9660Reader::File &file : disc) {
        const fs::path target = below(data, file.path);
        const std::string cannot_write = "cannot write " + target.string();
        std::error_code code;
        files.create_directories(target.parent_path(), code);
        if (code) {
            return Outcome{InstallStatus::DestinationUnavailable, cannot_write};
        }
        const std::unique_ptr<std::ostream> out = files.open_write(target, std::ios::binary | std::ios::trunc);
        if (!out || !out->good()) {
            return Outcome{InstallStatus::DestinationUnavailable, cannot_write};
        }
        const std::string disk_full = cannot_write + " (the disk may be full)";
        // Each file is read from consecutive sectors starting at its first one. A file of 5000
        // bytes takes three passes, writing 2048, 2048 and 904 bytes. An empty file skips the loop
        // but has already been created by the open above, so it still exists for `verify`.
        for (std::uint32_t written = 0, lba = file.lba; written < file.bytes; ++lba) {
            if (progress.cancelled()) {
                return Outcome{InstallStatus::Cancelled, ""};
            }
            DiscImage::SectorKind kind = DiscImage::SectorKind::Cooked;
            if (!image.read_user_data(lba, sector, &kind)) {
                return Outcome{InstallStatus::ExtractionFailed, file.path + ": " + image.error()};
            }
            // The image hands out such a sector without complaint, cut to its first 2048 bytes, so
            // accepting it here would write incomplete data.
            if (kind == DiscImage::SectorKind::Mode2Form2) {
                return Outcome{InstallStatus::ExtractionFailed, file.path + ": unsupported Form 2 sector"};
            }
            // The last sector is usually only partly used; its remaining bytes are padding and
            // must not reach the file, or its size and hash would be wrong.
            const std::uint32_t take = std::min(file.bytes - written, kSectorBytes);
            // A full disk shows at the first refused write; the rest of the file need not be read.
            if (!out->write(reinterpret_cast<const char *>(sector.data()), take)) {
                return Outcome{InstallStatus::DestinationUnavailable, disk_full};
            }
            written += take;
            done += take;
            progress.report(Progress::Stage::Extracting, done, total);
        }
        // Output streams buffer, so a write that seemed to succeed can still fail when the data is
        // finally pushed out; the file counts as written only after this check.
        if (!finish_writing(*out)) {
            return Outcome{InstallStatus::DestinationUnavailable, disk_full};
        }
    }
    return std::nullopt;
}

// Hashes every listed file below `data`; the paths that cannot be read or differ go to `problems`.
std::optional<Outcome> verify(const FileManifest &manifest, const fs::path &data, const Progress &progress,
                              std::vector<std::string> &problems) {
    const std::uint64_t total = manifest.total_bytes();
    std::uint64_t done = 0;
    for (const FileManifest::Entry &entry : manifest.entries) {
        std::string digest;
        // An unreadable file and a wrong digest are both recorded and the loop goes on, so the
        // caller gets the full list of bad files. Only cancellation ends the pass early, and then
        // the list may be partial.
        switch (sha256_file(below(data, entry.path), progress, Progress::Stage::VerifyingFiles, done, total, digest)) {
        case FileDigestStatus::Cancelled:
            return Outcome{InstallStatus::Cancelled, ""};
        case FileDigestStatus::Unreadable:
            problems.push_back(entry.path);
            break;
        case FileDigestStatus::Ok:
            if (digest != entry.sha256) {
                problems.push_back(entry.path);
            }
            break;
        }
    }
    return std::nullopt;
}

}  // namespace

DiscImporter::DiscImporter(const ReleaseCatalog &catalog, const ClockProvider &clock, RandomProvider &random)
    : catalog_(catalog), clock_(clock), random_(random) {}

// For a manifest of 100,000,000 bytes this gives 167,108,864.
std::uint64_t DiscImporter::required_space(const FileManifest &manifest) { return manifest.total_bytes() + kSpaceMargin; }

// Deletes the whole staging folder rather than single installs, so an install running at the same
// time would lose its files. A failure is ignored and the leftovers stay until the next call.
void DiscImporter::remove_stale_staging(const fs::path &games_root) {
    std::error_code ignored;
    files_provider().remove_all(games_root / staging_directory, ignored);
}

DiscImporter::Retirement DiscImporter::retire(const Installation &installation, std::string *error) {
    FilesProvider &files = files_provider();
    const fs::path folder = installation.data_path.parent_path();
    // The path must have the shape `install` creates, a data folder directly inside a folder named
    // after the installation id. This is settled from the path alone, before the disk is touched.
    if (installation.kind != Installation::Kind::Managed || installation.installation_id.empty() ||
        installation.data_path.filename() != fs::path(data_directory) ||
        folder.filename() != fs::path(installation.installation_id)) {
        return Retirement::NotManaged;
    }
    std::error_code code;
    // Only a clear answer that the folder is absent counts as removed. If the query itself fails,
    // the receipt check below decides.
    if (!files.exists(folder, code) && !code) {
        return Retirement::Removed;
    }
    const std::optional<std::string> text = AtomicFile::read(folder / receipt_file, nullptr);
    const std::optional<Json> receipt = text ? Json::parse(*text) : std::nullopt;
    const Json *id = receipt ? receipt->find("installation_id") : nullptr;
    const Json *release = receipt ? receipt->find("release") : nullptr;
    // A receipt that is missing, cannot be parsed or lacks either key leaves a null pointer here
    // and ends the same way as one naming another installation: nothing is deleted.
    if (id == nullptr || id->as_string() != installation.installation_id || release == nullptr ||
        release->as_string() != installation.release_id) {
        return Retirement::NotManaged;
    }
    files.remove_all(folder, code);
    if (code) {
        if (error != nullptr) {
            *error = "cannot remove " + folder.string() + ": " + code.message();
        }
        return Retirement::Failed;
    }
    // The image's and the edition's folders go when nothing else is left in them.
    std::error_code ignored;
    // The edition's folder is tried only after the image's folder has gone, since until then it
    // cannot be empty.
    if (files.remove(folder.parent_path(), ignored)) {
        files.remove(folder.parent_path().parent_path(), ignored);
    }
    return Retirement::Removed;
}

// Tries the cheapest proof last to fail: a raw image whose digest is in the catalogue is accepted
// at once, and everything else must match the trusted file list of the edition its boot executable
// points to.
Identification DiscImporter::identify(const fs::path &path, const Progress &progress) const {
    Identification result;
    result.selected = path;
    DiscImage image;
    if (const DiscImage::Status opened = image.open(path); opened != DiscImage::Status::Ok) {
        result.status = open_failure(opened);
        result.error = image.error();
        return result;
    }
    result.layout = image.layout();
    result.bytes = image.data_bytes();

    Iso9660Reader reader;
    // A failed listing is not yet an error, because a raw image can still be accepted by its
    // digest alone. `recognized` then stays null.
    const bool listed = reader.read(image);
    if (listed) {
        result.recognized = catalog_.by_executable(reader.boot_executable(image));
    }
    if (!image.hash_identity(progress, result.sha1)) {
        // The hash returns false both when cancelled and when reading fails; the progress object
        // tells the two apart.
        result.status = progress.cancelled() ? IdentityStatus::Cancelled : IdentityStatus::Unreadable;
        result.error = image.error();
        return result;
    }

    // A raw image without a match falls through to the file-list check. A cooked image has no raw
    // identity to look up, so without a listing nothing is left to judge it by.
    if (image.representation() == DiscImage::Representation::RawSectors) {
        if (const Release *match = catalog_.identify(result.layout, result.sha1, result.bytes)) {
            result.status = IdentityStatus::Supported;
            result.basis = Identification::Basis::RawIdentity;
            result.release = match;
            return result;
        }
    } else if (!listed) {
        result.status = IdentityStatus::Malformed;
        result.error = reader.error();
        return result;
    }
    // Also reached by a raw image whose file system could not be read, since nothing was
    // recognised for it.
    if (result.recognized == nullptr) {
        result.status = IdentityStatus::UnknownIdentity;
        return result;
    }

    const Release &edition = *result.recognized;
    FileManifest manifest;
    // The order matters: an edition without a manifest path is never loaded, and the trust check
    // sees only a list that loaded.
    if (edition.manifest.empty() || !manifest.load(edition.manifest, &result.error) || !trusted_for(manifest, edition)) {
        result.status = IdentityStatus::NoTrustedFileList;
        return result;
    }
    // Compares paths and sizes only. A disc with one altered byte in a file of the right size is
    // Supported here and fails later in `install` with VerificationFailed.
    result.problems = differences(reader.files(), manifest);
    if (!result.problems.empty()) {
        result.status = IdentityStatus::UnknownIdentity;
        result.error = "the disc's files differ from the supported edition's file list";
        return result;
    }
    result.status = IdentityStatus::Supported;
    result.basis = Identification::Basis::FileContents;
    result.release = &edition;
    return result;
}

DiscImporter::InstallResult DiscImporter::install(const Identification &identification, const FileManifest &manifest,
                                                  const fs::path &games_root, const Progress &progress) const {
    InstallResult result;
    // Fills the shared result and returns a copy of it, so `required_bytes` and `problems`
    // gathered before the failure still reach the caller.
    auto stop = [&](InstallStatus status, std::string error) {
        result.status = status;
        result.error = std::move(error);
        return result;
    };
    FilesProvider &files = files_provider();
    const Release *edition =
        identification.status == IdentityStatus::Supported ? identification.release : nullptr;
    // The manifest arrives separately from the identification, so it is matched to the edition
    // again before anything is created on disk.
    if (edition == nullptr || !trusted_for(manifest, *edition)) {
        return stop(InstallStatus::NoManifest, "no trusted file manifest is available for this edition");
    }
    std::error_code code;
    // Done before the space query, which needs an existing path to ask about.
    files.create_directories(games_root, code);
    if (code) {
        return stop(InstallStatus::DestinationUnavailable, "cannot create " + games_root.string() + ": " + code.message());
    }
    result.required_bytes = required_space(manifest);
    // A volume that cannot tell its free space is tried anyway; a full disk then fails the writes.
    const fs::space_info space = files.space(games_root, code);
    if (!code && space.available < result.required_bytes) {
        return stop(InstallStatus::InsufficientSpace, "not enough free space");
    }

    DiscImage image;
    // Only the size is compared, which avoids a second full hash of the image; changed contents of
    // the same size are left to the per-file digests in `verify`.
    if (image.open(identification.selected) != DiscImage::Status::Ok || image.data_bytes() != identification.bytes) {
        return stop(InstallStatus::SourceChanged, "the disc image changed after it was checked");
    }
    Iso9660Reader reader;
    if (!reader.read(image)) {
        return stop(InstallStatus::ExtractionFailed, reader.error());
    }
    // Needed even for a Supported image, because a match by raw identity returns from `identify`
    // without comparing file lists. It also stops unlisted files from being extracted, which
    // `verify` would not notice as it walks the manifest only.
    result.problems = differences(reader.files(), manifest);
    if (!result.problems.empty()) {
        return stop(InstallStatus::ExtractionFailed, "the disc's file list does not match the trusted manifest");
    }

    char random_digits[8];
    std::snprintf(random_digits, sizeof random_digits, "%06x", random_.next() & kInstallationIdRandomMask);
    // Seconds first, then six zero-padded digits: time 1000 and random value 0x2a give
    // "1000-00002a". The random part separates installs started within the same second.
    const std::string id = std::to_string(clock_.now_unix_seconds()) + "-" + random_digits;
    const fs::path staging = games_root / staging_directory / id;
    const fs::path data = staging / data_directory;
    files.create_directories(data, code);
    if (code) {
        // Left for the next start's clean-up of stale staging folders.
        return stop(InstallStatus::DestinationUnavailable, "cannot create " + data.string() + ": " + code.message());
    }
    // Everything from here on happens inside this install's own staging folder, which every failure
    // removes, so nothing half-made is ever published.
    auto abandon = [&](InstallStatus status, std::string error) {
        // Uses its own error code so that the clean-up cannot overwrite the failure being
        // reported. What cannot be deleted stays in the staging folder for `remove_stale_staging`.
        std::error_code ignored;
        files.remove_all(staging, ignored);
        return stop(status, std::move(error));
    };

    if (std::optional<Outcome> failed = extract(image, reader.files(), data, progress, manifest.total_bytes())) {
        return abandon(failed->status, std::move(failed->error));
    }
    // Checked after the last sector is read, so a change to the image's size or time at any point
    // during the copy is noticed before the hashing work starts.
    if (!image.unchanged_since_open()) {
        return abandon(InstallStatus::SourceChanged, "the disc image changed during extraction");
    }
    if (std::optional<Outcome> failed = verify(manifest, data, progress, result.problems)) {
        return abandon(failed->status, std::move(failed->error));
    }
    if (!result.problems.empty()) {
        return abandon(InstallStatus::VerificationFailed, "extracted files do not match the trusted manifest");
    }

    const std::string manifest_sha256 = manifest.aggregate_sha256();
    // Written into staging ahead of the rename, so a published folder already holds its receipt.
    // `retire` looks up "installation_id" and "release" by these exact names; renaming either key
    // would make it answer NotManaged.
    Json receipt;
    receipt["schema"] = kReceiptSchema;
    receipt["release"] = edition->id;
    receipt["source_sha1"] = identification.sha1;
    receipt["source_layout"] = identification.layout;
    receipt["manifest_sha256"] = manifest_sha256;
    receipt["extractor_version"] = extractor_version;
    receipt["verification"] =
        identification.basis == Identification::Basis::FileContents ? "file-contents" : "raw-identity";
    receipt["installation_id"] = id;
    // A fresh clock reading taken after extraction and verification, so it can be later than the
    // seconds in the id.
    receipt["created_unix_seconds"] = clock_.now_unix_seconds();
    std::string message;
    if (!AtomicFile::write(staging / receipt_file, receipt.dump(true), &message)) {
        return abandon(InstallStatus::DestinationUnavailable, message);
    }

    const fs::path parent = games_root / edition->id / edition->raw_sha1;
    files.create_directories(parent, code);
    if (!code) {
        // Source and target both lie under the games root, so the finished folder normally moves
        // within one volume without copying. If creating the parent failed, the rename is skipped
        // and its error code reaches the check below.
        files.rename(staging, parent / id, code);
    }
    if (code) {
        return abandon(InstallStatus::DestinationUnavailable, "cannot publish the installation: " + code.message());
    }
    std::error_code ignored;
    files.remove(games_root / staging_directory, ignored);  // only when no other install is staging

    result.status = InstallStatus::Installed;
    result.installation.kind = Installation::Kind::Managed;
    // Must point to the data folder inside the id folder, the shape `retire` tests for.
    result.installation.data_path = parent / id / data_directory;
    result.installation.release_id = edition->id;
    result.installation.manifest_sha256 = manifest_sha256;
    result.installation.source_sha1 = identification.sha1;
    result.installation.installation_id = id;
    // Captured from the final location, after the rename, because the staging path no longer
    // exists.
    result.snapshot = FileSnapshot::capture(result.installation.data_path, manifest);
    return result;
}

}  // namespace kesh::launcher
