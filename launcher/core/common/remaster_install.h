#pragma once
// Finding a separately owned remastered edition installed through the Steam client: Steam's usual data
// folders, its list of library folders, and each library's copy of the game.

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace kesh::launcher::RemasterInstall {

inline constexpr std::string_view steam_folder = "Selvane";           // under a library's steamapps/common
inline constexpr std::string_view data_folder = "windata";            // the edition's data inside the game folder
inline constexpr std::string_view maps_folder = "hdmap";              // its presence marks the remastered edition
inline constexpr std::string_view library_file = "libraryfolders.vdf";  // in a Steam root's steamapps
inline constexpr std::string_view path_key = "\"path\"";              // introduces a library in that list

// Whether the folder holds the remastered edition: the game folder (with windata/hdmap) or its
// windata folder (with hdmap). An empty path is never one.
bool looks_like(const std::filesystem::path &folder);

// The library folders a library list names, in order, repeats kept.
std::vector<std::filesystem::path> parse_library_folders(std::string_view text);

// The roots, then the libraries their lists name, each path once. Roots without a readable list
// contribute only themselves.
std::vector<std::filesystem::path> steam_libraries(const std::vector<std::filesystem::path> &roots);

// Where the Steam client keeps its data under a home folder: native, the older link, and the Flatpak build.
std::vector<std::filesystem::path> default_steam_roots(const std::filesystem::path &home);

// The game folder (not its windata folder) of the first library that holds the remastered edition.
std::optional<std::filesystem::path> find(const std::vector<std::filesystem::path> &roots);

}  // namespace kesh::launcher::RemasterInstall
