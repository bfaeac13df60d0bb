#pragma once
// The file rules of a self-update: what a release calls its package for each kind of installation, the
// package's digest in the release's checksum list, and putting a new program in place of the old one
// so that a failed swap leaves the old one standing. Every file access goes through `files_provider()`;
// nothing here throws or keeps state.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kesh::launcher {

class UpdatePackage {
public:
    enum class Kind : std::uint32_t { AppImage = 0, WindowsFolder = 1, MacBundle = 2 };

    // The checksum list's name among a release's files.
    static constexpr const char *checksums_name = "SHA256SUMS";
    // Appended to a whole file or folder name to name what it replaced.
    static constexpr const char *leftover_suffix = ".old-update";
    // A checksum list is read no further than this; a real one is a few lines.
    static constexpr std::size_t checksums_limit = 65'536;

    // "kesh-native-", the version text as it stands, then the kind's ending; empty for any other kind.
    static std::string asset_name(Kind kind, std::string_view version);

    // The lower-case digest that `sums` (lines as sha256sum writes them, in text or binary mode, LF or
    // CRLF) gives for exactly `file_name`: the first such line with a well-formed digest.
    static std::optional<std::string> checksum(std::string_view sums, std::string_view file_name);

    // Each returns false with the first error in `*error` after undoing what it changed; `*error` is
    // untouched on success. The replacement must lie on the target's file system.
    //
    // The file `replacement` over the file `target` in one rename, made durable first; the old file goes.
    static bool replace_file(const std::filesystem::path &target, const std::filesystem::path &replacement,
                             std::string *error);
    // Every regular file under `replacement` to the same place under `target`, the files it replaces
    // kept beside them as backups; files the replacement lacks stay.
    static bool replace_folder(const std::filesystem::path &target, const std::filesystem::path &replacement,
                               std::string *error);
    // The folder `replacement` in place of the folder `target`, the old one kept as its backup.
    static bool replace_bundle(const std::filesystem::path &target, const std::filesystem::path &replacement,
                               std::string *error);
    // Deletes the backups the replacements left for `target`, within it too when it is a folder.
    static void remove_leftovers(const std::filesystem::path &target);
};

}  // namespace kesh::launcher
