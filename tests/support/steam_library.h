#pragma once
// Steam's list of library folders ("steamapps/libraryfolders.vdf"), in the client's own text form:
// nested quoted keys and values, tabs between them, backslashes and quotes escaped.

#include <filesystem>
#include <string>
#include <vector>

namespace kesh::test {

// The file text naming `libraries` in order, each with a few of the other keys the client writes.
std::string steam_library_folders(const std::vector<std::string> &libraries);

// Writes that text to root/steamapps/libraryfolders.vdf, creating the folders.
void write_steam_library_folders(const std::filesystem::path &steam_root, const std::vector<std::string> &libraries);

}  // namespace kesh::test
