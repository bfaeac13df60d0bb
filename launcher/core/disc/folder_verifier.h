#pragma once
// Whether a folder holds exactly one supported edition's game data, byte for byte, under the exact
// names the game program opens. `verify` identifies a folder the user points at by its boot
// executable; `check` re-validates an installation whose file list is known, skipping the files a
// snapshot shows unchanged. Nothing on disk is ever changed.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "launcher/core/disc/file_snapshot.h"
#include "launcher/core/disc/release_catalog.h"

namespace kesh::launcher {

class FileManifest;
class Progress;

class FolderVerifier {
public:
    // The most regular files a game folder may hold.
    static constexpr std::size_t max_files = 20'000;

    struct Result {
        enum class Status {
            Verified = 0,
            NotFound = 1,
            NotAGameFolder = 2,
            UnknownContents = 3,
            RegionUnavailable = 4,
            LayoutUnsupported = 5,
            UnsafeLink = 6,
            Unreadable = 7,
            ChangedDuringCheck = 8,
            Cancelled = 9,
        };

        Status status = Status::Unreadable;
        const ReleaseCatalog::Release *release = nullptr;  // the edition found; never set by `check`
        std::vector<std::string> missing;     // listed paths with no file
        std::vector<std::string> unexpected;  // found paths the list lacks; for UnsafeLink the links
        std::vector<std::string> mismatched;  // listed paths whose file differs in size or digest
        std::vector<std::string> unreadable;  // found paths that cannot be read or are no file
        std::vector<std::string> renamed;     // "found -> exact name" or "found, found -> exact name"
        std::string error;                    // empty where the status says enough
        FileSnapshot snapshot;                // only when Verified
        std::uint64_t hashed_bytes = 0;
    };

    // Desktop metadata that file browsers leave in folders; skipped wherever they lie.
    static constexpr std::string_view ignored_metadata_names[] = {".DS_Store", "Thumbs.db", "desktop.ini"};

    // The catalogue must outlive the verifier.
    explicit FolderVerifier(const ReleaseCatalog &catalog) : catalog_(catalog) {}

    Result verify(const std::filesystem::path &folder, const Progress &progress) const;
    // `snapshot` may be null; when it applies to this folder and file list, the files it shows
    // unchanged are not hashed.
    static Result check(const std::filesystem::path &folder, const FileManifest &manifest, const FileSnapshot *snapshot,
                        const Progress &progress);

private:
    const ReleaseCatalog &catalog_;
};

}  // namespace kesh::launcher
