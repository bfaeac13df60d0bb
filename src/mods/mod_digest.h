#pragma once
// One SHA-256 over a whole mod folder, file names included, so a recording or a report names exactly
// which build of a mod was loaded. The same files at the same relative paths give the same digest
// wherever the folder lies and whatever it is called.

#include <filesystem>
#include <string>

namespace kesh::mods {

// 64 lower-case hexadecimal characters; empty when the folder cannot be listed or a file read. The files
// are read in pieces, so memory stays the same whatever their size. A file that leads outside the folder,
// is larger than max_mod_file_bytes or is no regular file is refused: the digest is empty and `refusal`,
// when given, says so as a sentence about the mod ("its file big.bin is larger than 32 MiB").
std::string mod_digest(const std::filesystem::path &folder, std::string *refusal = nullptr);

}  // namespace kesh::mods
