#pragma once
// CUE sheets: the small text file that describes a disc image as data files and tracks. Only what the
// disc image needs is kept (files, tracks with their mode and INDEX 01); judging whether the layout is
// supported is the disc image's business.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace kesh::launcher {

class CueSheet {
public:
    enum class Status { Ok = 0, Unreadable = 1, Malformed = 2 };

    struct Track {
        int number = 0;               // as written
        std::string mode;             // ASCII letters upper-cased, such as MODE2/2352
        std::size_t file_index = 0;   // the FILE that precedes the TRACK, an index into files()
        std::int64_t index01_frames = -1;  // INDEX 01 in frames (75 a second); -1 when there is none
    };

    // Sheets are a few lines; anything bigger is not one.
    static constexpr std::uint64_t max_sheet_bytes = 65'536;

    // Reads the sheet and parses it with its own folder as the base of file names.
    Status load(const std::filesystem::path &path);
    // File names resolve inside `base_directory` only: an absolute name or one that climbs out with
    // ".." is refused, so a sheet cannot point the reader at an arbitrary file.
    Status parse(std::string_view text, const std::filesystem::path &base_directory);

    const std::vector<std::filesystem::path> &files() const { return files_; }
    const std::vector<Track> &tracks() const { return tracks_; }
    const std::string &error() const { return error_; }

private:
    Status fail(std::string message);

    std::vector<std::filesystem::path> files_;
    std::vector<Track> tracks_;
    std::string error_;
};

}  // namespace kesh::launcher
