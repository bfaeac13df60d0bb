#pragma once
// One SHA-256 over a whole mod folder, file names included, so a recording or a report names exactly
// which build of a mod was loaded. The same files at the same relative paths give the same digest
// wherever the folder lies and whatever it is called.

#include <filesystem>
#include <string>

namespace kesh::mods {

// 64 lower-case hexadecimal characters; empty when the folder cannot be listed or a file read.
std::string mod_digest(const std::filesystem::path &folder);

}  // namespace kesh::mods
