#include "launcher/core/common/update_package.h"

#include <algorithm>
#include <array>
#include <vector>

#include "launcher/core/common/ascii_text.h"
#include "launcher/core/common/files_provider.h"
#include "launcher/core/common/text_lines.h"

namespace kesh::launcher {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kAssetPrefix = "kesh-native-";
// By kind: the end of each package's name.
constexpr std::array<std::string_view, 3> kAssetSuffixes = {
    "-linux-x86_64.AppImage",
    "-windows-x64.zip",
    "-macos-arm64.dmg",
};
constexpr std::size_t kDigestDigits = 64;

// One file that `replace_folder` has moved in, so that a later failure can move it back out.
struct Placed {
    fs::path source;
    fs::path destination;
    bool kept_old = false;  // its predecessor now lies at destination + ".old-update"
};

fs::path backup_of(const fs::path &path) {
    fs::path backup = path;
    backup += UpdatePackage::leftover_suffix;
    return backup;
}

std::string failure(std::string_view what, const fs::path &path, const std::error_code &code) {
    return "couldn't " + std::string(what) + " " + path.string() + ": " + code.message();
}

void set_error(std::string *error, std::string message) {
    if (error != nullptr) {
        *error = std::move(message);
    }
}

// Moves `target` aside to its backup and `replacement` into its place; the backup stays.
bool swap_in(const fs::path &target, const fs::path &replacement, std::string *error) {
    FilesProvider &files = files_provider();
    const fs::path old = backup_of(target);
    std::error_code code;
    files.remove_all(old, code);
    files.rename(target, old, code);
    if (code) {
        set_error(error, failure("move aside", target, code));
        return false;
    }
    files.rename(replacement, target, code);
    if (code) {
        set_error(error, failure("put in place", target, code));
        std::error_code ignored;
        files.rename(old, target, ignored);
        return false;
    }
    return true;
}

void undo(const std::vector<Placed> &placed) {
    FilesProvider &files = files_provider();
    std::error_code ignored;
    for (auto it = placed.rbegin(); it != placed.rend(); ++it) {
        files.rename(it->destination, it->source, ignored);
        if (it->kept_old) {
            files.rename(backup_of(it->destination), it->destination, ignored);
        }
    }
}

// Whether `path` lies under `folder`, both in generic form, by whole components.
bool lies_under(const std::string &path, const std::string &folder) {
    return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 && path[folder.size()] == '/';
}

}  // namespace

std::string UpdatePackage::asset_name(Kind kind, std::string_view version) {
    const auto index = static_cast<std::size_t>(kind);
    if (index >= kAssetSuffixes.size()) {
        return {};
    }
    return std::string(kAssetPrefix) + std::string(version) + std::string(kAssetSuffixes[index]);
}

std::optional<std::string> UpdatePackage::checksum(std::string_view sums, std::string_view file_name) {
    for (const std::string_view line : text_lines(sums)) {
        const std::size_t space = line.find(' ');
        if (space == std::string_view::npos || space + 1 == line.size()) {
            continue;
        }
        std::string_view name = line.substr(space + 1);
        // A second space marks text mode and an asterisk binary mode; a lone space is read as well.
        if (name.front() == '*' || name.front() == ' ') {
            name.remove_prefix(1);
        }
        if (name != file_name) {
            continue;
        }
        std::string digest(line.substr(0, space));
        std::transform(digest.begin(), digest.end(), digest.begin(),
                       [](char c) { return c >= 'A' && c <= 'F' ? char(c - 'A' + 'a') : c; });
        // A malformed line for the file does not end the search: a later one may be good.
        if (is_lower_hex(digest, kDigestDigits)) {
            return digest;
        }
    }
    return std::nullopt;
}

bool UpdatePackage::replace_file(const fs::path &target, const fs::path &replacement, std::string *error) {
    FilesProvider &files = files_provider();
    std::error_code code;
    // A backup from an interrupted earlier update is stale.
    files.remove_all(backup_of(target), code);
    // The rename below would create a missing target; an update replaces a program, it never adds one.
    const bool present = files.exists(target, code);
    if (!present) {
        set_error(error, failure("move aside", target,
                                 code ? code : std::make_error_code(std::errc::no_such_file_or_directory)));
        return false;
    }
    // One rename swaps the whole program, so there is never a moment without one; the package is made
    // durable first, or a power loss after the rename could leave an empty program behind.
    files.sync(replacement, code);
    if (!code) {
        files.rename(replacement, target, code);
    }
    if (code) {
        set_error(error, failure("put in place", target, code));
        return false;
    }
    // Some file systems refuse to sync a folder; that only loses the rename's durability.
    std::error_code ignored;
    files.sync(target.has_parent_path() ? target.parent_path() : fs::path("."), ignored);
    return true;
}

bool UpdatePackage::replace_folder(const fs::path &target, const fs::path &replacement, std::string *error) {
    FilesProvider &files = files_provider();
    std::error_code code;
    std::vector<FileEntry> entries = files.list(replacement, true, code);
    if (code) {
        set_error(error, failure("read", replacement, code));
        return false;
    }
    std::vector<Placed> placed;
    for (const FileEntry &entry : entries) {
        // Links are not followed out of the replacement, and empty folders are not carried over.
        if (!entry.regular || entry.symlink) {
            continue;
        }
        const fs::path destination = target / entry.path.lexically_relative(replacement);
        const fs::path parent = destination.parent_path();
        files.create_directories(parent, code);
        if (code) {
            set_error(error, failure("make", parent, code));
            undo(placed);
            return false;
        }
        bool kept_old = false;
        const bool occupied = files.exists(destination, code);
        if (!code && occupied) {
            std::error_code ignored;
            files.remove_all(backup_of(destination), ignored);
            files.rename(destination, backup_of(destination), code);
            kept_old = !code;
        }
        if (code) {
            set_error(error, failure("move aside", destination, code));
            undo(placed);
            return false;
        }
        files.rename(entry.path, destination, code);
        if (code) {
            set_error(error, failure("put in place", destination, code));
            std::error_code ignored;
            if (kept_old) {
                files.rename(backup_of(destination), destination, ignored);
            }
            undo(placed);
            return false;
        }
        placed.push_back({entry.path, destination, kept_old});
    }
    return true;
}

bool UpdatePackage::replace_bundle(const fs::path &target, const fs::path &replacement, std::string *error) {
    return swap_in(target, replacement, error);
}

void UpdatePackage::remove_leftovers(const fs::path &target) {
    FilesProvider &files = files_provider();
    std::error_code ignored;
    files.remove_all(backup_of(target), ignored);
    if (!files.is_directory(target, ignored)) {
        return;
    }
    const std::string_view suffix = leftover_suffix;
    std::vector<fs::path> found;
    for (const FileEntry &entry : files.list(target, true, ignored)) {
        // A file named only ".old-update" is nobody's backup.
        const std::string name = entry.path.filename().string();
        if (name.size() > suffix.size() && name.ends_with(suffix)) {
            found.push_back(entry.path);
        }
    }
    std::sort(found.begin(), found.end());
    // A backup inside a backup folder goes with that folder.
    std::string last_kept;
    for (const fs::path &path : found) {
        const std::string generic = path.generic_string();
        if (!last_kept.empty() && lies_under(generic, last_kept)) {
            continue;
        }
        last_kept = generic;
        files.remove_all(path, ignored);
    }
}

}  // namespace kesh::launcher
