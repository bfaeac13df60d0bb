#pragma once
// ZIP archives as bsdtar writes them, for the self-update's Windows and macOS packages: the entries of a
// folder (files, folders and symbolic links as they stand), each stored under its path relative to the
// folder, or under the name a test gives it, which may be anything an archive can hold: absolute, with
// ".." parts or with a drive letter.

#include <filesystem>
#include <map>
#include <string>

namespace kesh::test {

// `stored_as` maps a relative path ("/"-joined) to the name it is stored under. The names may not hold
// "|", "&" or "\". Throws with bsdtar's words when it fails.
void write_zip_archive(const std::filesystem::path &archive, const std::filesystem::path &folder,
                       const std::map<std::string, std::string> &stored_as = {});

}  // namespace kesh::test
