#pragma once
// What the disc tests share: a small game-like folder tree, the tools' own file listings of an image,
// and byte patches of a cooked image's directory records.

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/bytes.h"

namespace kesh::test {

// Fills `root` with a tree of several levels: SYSTEM.CNF naming a boot file, files with and without
// extensions, an empty file, a multi-sector file, a file six folders down, and a folder of 60 files
// whose records fill more than one sector. Returns each file's bytes by its path in the tree.
std::map<std::string, Bytes> write_game_tree(const std::filesystem::path &root);

struct ListedFile {
    std::string path;
    uint32_t lba = 0;
    uint32_t bytes = 0;
    bool operator==(const ListedFile &) const = default;
    bool operator<(const ListedFile &o) const { return path < o.path; }
};

// The files of an image as `isoinfo -l` (the genisoimage package) and `xorriso -find` report them,
// with version suffixes and final dots taken off the names, sorted by path.
std::vector<ListedFile> isoinfo_listing(const std::filesystem::path &image);
std::vector<ListedFile> xorriso_listing(const std::filesystem::path &image);

// `sha1sum` of a file.
std::string sha1sum_of(const std::filesystem::path &file);

// Cooked images only (2048-byte sectors). Offsets are byte offsets into the image.
namespace iso_patch {
constexpr size_t kSector = 2048;
constexpr size_t kRootRecord = 16 * kSector + 156;
// The record whose stored name is `name` (such as "README.TXT;1" or "BIN"); throws unless exactly one.
size_t record(const Bytes &iso, std::string_view name);
uint32_t extent(const Bytes &iso, size_t record);
void set_extent(Bytes &iso, size_t record, uint32_t lba);
void set_data_length(Bytes &iso, size_t record, uint32_t bytes);
}  // namespace iso_patch

}  // namespace kesh::test
