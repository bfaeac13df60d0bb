#pragma once
// Steam's list of library folders ("steamapps/libraryfolders.vdf"), in the client's own text form:
// nested quoted keys and values, tabs between them, backslashes and quotes escaped. And the remastered
// edition as Steam installs it: its game folder in a library and the client's data folders under a home.

#include <filesystem>
#include <string>
#include <vector>

namespace kesh::test {

// The file text naming `libraries` in order, each with a few of the other keys the client writes.
std::string steam_library_folders(const std::vector<std::string> &libraries);

// Writes that text to root/steamapps/libraryfolders.vdf, creating the folders.
void write_steam_library_folders(const std::filesystem::path &steam_root, const std::vector<std::string> &libraries);

// The remastered edition's game folder in a library: library/steamapps/common/Selvane.
std::filesystem::path steam_game_folder(const std::filesystem::path &library);

// Where the Steam client keeps its data under a home folder, in the order it is searched: the native
// client, its older link, and the Flatpak build.
enum class SteamLayout { native, legacy_link, flatpak };
inline constexpr SteamLayout kSteamLayouts[] = {SteamLayout::native, SteamLayout::legacy_link, SteamLayout::flatpak};
std::filesystem::path steam_root(const std::filesystem::path &home, SteamLayout layout);

// A remastered edition's folder: folder/windata/hdmap when `windata`, else folder/hdmap. Returns the data
// folder (the one holding hdmap).
std::filesystem::path write_remaster_folder(const std::filesystem::path &folder, bool windata = true);

// The edition in the default library of one Steam layout under `home`; returns its data folder.
std::filesystem::path install_steam_remaster(const std::filesystem::path &home, SteamLayout layout,
                                             bool windata = true);

}  // namespace kesh::test
