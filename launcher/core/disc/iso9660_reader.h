#pragma once
// The ISO 9660 file system of a disc image: every file with its path, first sector and size, a refusal
// with a reason for every structure that is unsupported or unsafe, the boot executable named by
// SYSTEM.CNF, and one file's bytes.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace kesh::launcher {

class DiscImage;

// Whether `name` can stand as one path component on the host without naming another place: not empty,
// not "." or "..", and without a control byte, "/", ":" or a backslash.
bool is_safe_file_name(std::string_view name);

class Iso9660Reader {
public:
    struct File {
        std::string path;   // relative to the root, "/"-joined, no ";" version, no final "."
        std::uint32_t lba = 0;
        std::uint32_t bytes = 0;
    };

    static constexpr int max_depth = 16;
    static constexpr std::size_t max_files = 20'000;
    // Directory sectors read in one walk. Directories may overlap on a crafted disc, so without this
    // a disc of many large directories would be read over and over; real discs need a few hundred.
    static constexpr std::uint64_t max_directory_sectors = 8'192;

    // Walks the whole file system. On failure `error` names the problem and `files` must not be used.
    bool read(DiscImage &image);
    const std::vector<File> &files() const { return files_; }
    const std::string &error() const { return error_; }

    // The boot executable's name from the root's SYSTEM.CNF in ASCII upper case, or "" when there is
    // none. Needs a successful `read` first.
    std::string boot_executable(DiscImage &image) const;

    // The file's bytes. Fails on an unreadable sector and on a Mode 2 Form 2 sector, whose payload is
    // not plain file data; the image's error tells the reason of a failed read.
    static bool read_file(DiscImage &image, const File &file, std::vector<std::uint8_t> &bytes);

private:
    bool walk(DiscImage &image, std::uint32_t lba, std::uint32_t length, const std::string &prefix, int depth);
    bool fail(std::string message);

    std::vector<File> files_;
    std::unordered_set<std::uint32_t> visited_directories_;
    std::uint64_t directory_sectors_read_ = 0;
    std::string error_;
};

}  // namespace kesh::launcher
