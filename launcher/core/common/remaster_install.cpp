#include "launcher/core/common/remaster_install.h"

#include <algorithm>
#include <istream>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

#include "launcher/core/common/atomic_file.h"
#include "launcher/core/common/files_provider.h"
#include "launcher/core/common/text_lines.h"

namespace kesh::launcher::RemasterInstall {

namespace {

namespace fs = std::filesystem;

// The application identifier of the Flatpak build of the Steam client.
constexpr std::string_view kFlatpakSteamId = "com.valvesoftware.Steam";

bool is_folder(const fs::path &path) {
    std::error_code error;
    return files_provider().is_directory(path, error) && !error;
}

// Paths compare as the texts they are: no normalisation, letter case counts.
bool contains(const std::vector<fs::path> &paths, const fs::path &path) {
    return std::any_of(paths.begin(), paths.end(), [&](const fs::path &p) { return p.native() == path.native(); });
}

// The quoted value after the key on one line, with backslash escapes undone; empty when the line has
// no key, no opening quote or no closing quote.
std::string value_after_key(std::string_view line) {
    const size_t key = line.find(path_key);
    if (key == std::string_view::npos) {
        return {};
    }
    const size_t open = line.find('"', key + path_key.size());
    if (open == std::string_view::npos) {
        return {};
    }
    std::string value;
    for (size_t at = open + 1; at < line.size(); ++at) {
        if (line[at] == '"') {
            return value;
        }
        if (line[at] == '\\' && at + 1 < line.size()) {
            ++at;
        }
        value.push_back(line[at]);
    }
    return {};
}

// The whole library list, or nothing when it cannot be opened. Read with the core's cap on whole-file
// reads, so a root pointed at something endless cannot hang the window.
std::optional<std::string> read_list(const fs::path &file) {
    const std::unique_ptr<std::istream> in = files_provider().open_read(file, std::ios::binary);
    if (!*in) {
        return std::nullopt;
    }
    std::string text;
    char buffer[8192];
    while (*in && text.size() <= AtomicFile::max_read_bytes) {
        in->read(buffer, sizeof buffer);
        text.append(buffer, static_cast<size_t>(in->gcount()));
    }
    if (text.size() > AtomicFile::max_read_bytes) {
        return std::nullopt;
    }
    return text;
}

}  // namespace

bool looks_like(const fs::path &folder) {
    if (folder.empty()) {
        return false;
    }
    return is_folder(folder / data_folder / maps_folder) || is_folder(folder / maps_folder);
}

std::vector<fs::path> parse_library_folders(std::string_view text) {
    std::vector<fs::path> libraries;
    for (const std::string_view line : text_lines(text)) {
        std::string value = value_after_key(line);
        if (!value.empty()) {
            libraries.emplace_back(std::move(value));
        }
    }
    return libraries;
}

std::vector<fs::path> steam_libraries(const std::vector<fs::path> &roots) {
    std::vector<fs::path> libraries;
    for (const fs::path &root : roots) {
        if (!contains(libraries, root)) {
            libraries.push_back(root);
        }
    }
    for (const fs::path &root : roots) {
        const std::optional<std::string> text = read_list(root / "steamapps" / library_file);
        if (!text) {
            continue;
        }
        for (fs::path &library : parse_library_folders(*text)) {
            if (!contains(libraries, library)) {
                libraries.push_back(std::move(library));
            }
        }
    }
    return libraries;
}

std::vector<fs::path> default_steam_roots(const fs::path &home) {
    return {home / ".local/share/Steam", home / ".steam/steam",
            home / ".var/app" / kFlatpakSteamId / ".local/share/Steam"};
}

std::optional<fs::path> find(const std::vector<fs::path> &roots) {
    for (const fs::path &library : steam_libraries(roots)) {
        fs::path game = library / "steamapps" / "common" / steam_folder;
        if (looks_like(game)) {
            return game;
        }
    }
    return std::nullopt;
}

}  // namespace kesh::launcher::RemasterInstall
