#pragma once
// A made-up game edition, made with the real tools: a file tree whose SYSTEM.CNF names the boot
// executable, its ISO 9660 image by xorriso, raw Mode 1 and Mode 2 copies of that image, and the
// edition's trusted file list and catalogue entry as the launcher's data files spell them. Digests
// come from sha1sum and sha256sum, never from the code under test.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/bytes.h"
#include "tests/support/cd_sectors.h"

namespace kesh::test {

// A file of pseudo-random bytes written in pieces, for editions too large to hold in memory.
struct LargeFile {
    std::string path;
    uint64_t bytes = 0;
    uint64_t seed = 0;
};

struct EditionOptions {
    std::string id = "jp";
    std::string serial = "SLPS-03382";
    std::string executable = "SLPS_033.82";
    std::string card_prefix = "BISLPS-03382";
    std::string region = "NTSC-J";  // as the catalogue shows it
    std::string runtime = "kesh-native";
    // A game disc folder writer (a SyntheticDisc's sets, say): when given, it writes the tree in place of
    // the default files, and a SYSTEM.CNF naming the executable is added if it wrote none.
    std::function<void(const std::filesystem::path &tree)> disc;
    // Added to (or replacing) the default files: SYSTEM.CNF, the executable, README.TXT, an empty
    // file, a multi-sector file in BIN and a file two folders down.
    std::map<std::string, Bytes> extra_files;
    std::vector<LargeFile> large_files;
};

class SyntheticEdition {
public:
    // Writes everything into `folder`: tree/, disc.iso, disc-mode1.bin and disc-mode2.bin.
    SyntheticEdition(const std::filesystem::path &folder, EditionOptions options = {});

    const EditionOptions &options() const { return options_; }
    std::filesystem::path tree, iso, raw_mode1, raw_mode2;
    std::map<std::string, Bytes> files;         // the small files (every file of a written disc) by disc path
    std::map<std::string, std::string> sha256;  // every file's digest by disc path
    std::map<std::string, uint64_t> sizes;      // every file's size by disc path
    std::string raw_sha1;                       // of disc-mode2.bin: the edition's raw identity
    std::string raw_mode1_sha1;
    uint64_t raw_bytes = 0;  // of disc-mode2.bin

    // The trusted file list, by default made from the Mode 2 image for this edition's id.
    std::string manifest_json() const { return manifest_json(options_.id, raw_sha1); }
    std::string manifest_json(std::string_view release, std::string_view parent_raw_sha1) const;
    // One element of a catalogue's "releases"; "manifest" is left out when `manifest` is empty.
    std::string catalog_entry(std::string_view manifest) const { return catalog_entry(manifest, raw_sha1); }
    std::string catalog_entry(std::string_view manifest, std::string_view raw_sha1_text) const;

    // Writes "manifest.json" and a "supported-discs.json" of this edition alone into `folder`;
    // returns the catalogue's path.
    std::filesystem::path write_catalog(const std::filesystem::path &folder) const;

private:
    EditionOptions options_;
};

// A catalogue document with these "releases" elements.
std::string catalog_json(const std::vector<std::string> &releases);

// Digests of files by the system's tools, in the order given.
std::vector<std::string> tool_digests(const std::string &tool, const std::vector<std::filesystem::path> &files);

// Every 2048-byte sector of the ISO image `iso` as a raw sector, written to `raw` in pieces.
void write_raw_image(const std::filesystem::path &iso, const std::filesystem::path &raw, RawSector kind);

}  // namespace kesh::test
