#pragma once
// Turns the disc image the user picked into a managed game installation: `identify` decides whether
// it is a supported edition, by its raw identity or by its file list; `install` extracts its files
// into a staging folder under the games root, verifies each against the edition's trusted file list,
// writes a receipt and publishes the finished folder with one rename.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "launcher/core/common/installation.h"
#include "launcher/core/disc/file_snapshot.h"
#include "launcher/core/disc/release_catalog.h"

namespace kesh::launcher {

class ClockProvider;
class FileManifest;
class Progress;
class RandomProvider;

class DiscImporter {
public:
    static constexpr std::string_view staging_directory = ".staging";
    static constexpr std::string_view data_directory = "data";
    static constexpr std::string_view receipt_file = "receipt.json";
    static constexpr int extractor_version = 1;

    struct Identification {
        enum class Status {
            Supported = 0,
            UnknownIdentity = 1,
            NoTrustedFileList = 2,
            NotFound = 3,
            Unreadable = 4,
            Malformed = 5,
            MissingTrackFile = 6,
            UnsupportedLayout = 7,
            UnsupportedFormat = 8,
            Cancelled = 9,
        };
        enum class Basis {
            RawIdentity = 0,   // the raw image's SHA-1 matched an edition
            FileContents = 1,  // the disc's file list matched the edition's trusted list
        };

        Status status = Status::Unreadable;
        Basis basis = Basis::RawIdentity;
        std::filesystem::path selected;  // the image the user picked
        std::string layout;              // the disc image's layout name
        std::string sha1;                // of the image's data file
        std::uint64_t bytes = 0;         // size of the image's data file
        const ReleaseCatalog::Release *release = nullptr;     // set only when Supported
        const ReleaseCatalog::Release *recognized = nullptr;  // the edition the boot executable names
        std::vector<std::string> problems;  // paths where the file list differs from the trusted one
        std::string error;
    };

    struct InstallResult {
        enum class Status {
            Installed = 0,
            NoManifest = 1,
            DestinationUnavailable = 2,
            InsufficientSpace = 3,
            SourceChanged = 4,
            ExtractionFailed = 5,
            VerificationFailed = 6,
            Cancelled = 7,
        };

        Status status = Status::ExtractionFailed;
        Installation installation;         // filled when Installed
        std::uint64_t required_bytes = 0;  // free space the install needs; 0 when it stopped before
        std::string error;
        std::vector<std::string> problems;  // paths that differ or failed verification
        std::optional<FileSnapshot> snapshot;  // of the new installation
    };

    // All three must outlive the importer; the catalogue is only read.
    DiscImporter(const ReleaseCatalog &catalog, const ClockProvider &clock, RandomProvider &random);

    Identification identify(const std::filesystem::path &image, const Progress &progress) const;
    // `manifest` is the file list the catalogue names for the identification's edition.
    InstallResult install(const Identification &identification, const FileManifest &manifest,
                          const std::filesystem::path &games_root, const Progress &progress) const;

    // The manifest's total plus room for the file system's own needs.
    static std::uint64_t required_space(const FileManifest &manifest);
    // Removes what interrupted installs left; the launcher calls it at start, before any install.
    static void remove_stale_staging(const std::filesystem::path &games_root);

    enum class Retirement { Removed = 0, NotManaged = 1, Failed = 2 };
    // Removes a managed installation that a newer one of its edition replaced: its folder (the one holding
    // its data folder and receipt) with the edition's and image's folders above it when they are left
    // empty. Only a folder whose receipt names the installation's id and edition is removed: anything else
    // (an external folder, one moved or made by hand) is NotManaged and stays. Removed also when it is gone
    // already; Failed with the file system's message when the removal stopped.
    static Retirement retire(const Installation &installation, std::string *error);

private:
    const ReleaseCatalog &catalog_;
    const ClockProvider &clock_;
    RandomProvider &random_;
};

}  // namespace kesh::launcher
