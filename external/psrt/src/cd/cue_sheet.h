#pragma once
// The drive's track table, read from a cue sheet: which file holds each track, where its INDEX 01 lies in
// the file and on the whole disc, and its kind.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace psrt::cd {

inline constexpr int kRawSectorBytes = 2352;
inline constexpr int kMaxTracks = 99;

enum TrackType : int {
    TRACK_AUDIO = 0,
    TRACK_MODE1_2352 = 1,
    TRACK_MODE2_2352 = 2,
    TRACK_UNKNOWN = 3,
};

struct TrackEntry {
    std::string file_path;
    int start_sector = 0;  // INDEX 01 inside the file
    int abs_sector = 0;    // INDEX 01 on the whole disc
    int track_num = 0;
    TrackType type = TRACK_UNKNOWN;
    int is_valid = 0;
};

struct TrackTable {
    std::array<TrackEntry, kMaxTracks> tracks;  // by track number - 1
    int track_count = 0;                        // the highest track number seen
    int disc_end_sector = 0;                    // the sector after the last file (as far as it exists)
};

// A file's size in bytes: >= 0, -1 when it cannot be opened, -2 when its size cannot be read.
using FileSizeFn = int64_t (*)(const std::string &path);
int64_t host_file_size(const std::string &path);

// Parses the sheet's text; FILE names are taken from `folder` (empty: the working folder) and must stay
// inside it. 0, or -1 with the reason logged and the table cleared.
int parse_cue_sheet(std::string_view text, const std::string &folder, FileSizeFn file_size, TrackTable &table);

// Reads and parses the sheet at path.
int load_cue_sheet(const char *path, TrackTable &table);

}  // namespace psrt::cd
