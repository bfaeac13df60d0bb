/*
 * Turns the text of a cue sheet into a track table that places each track both in its own file and
 * on the whole disc. The loader reads the sheet in one go and hands the parser its text, its
 * folder and a function for file sizes. The parser goes line by line and carries three things
 * along: the current file, the sectors of the files before it and the current track. A FILE line
 * must therefore come before its TRACK lines, and a TRACK before its INDEX lines. A line of
 * another kind, blank ones aside, fails the whole sheet.
 */
#include "cd/cue_sheet.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "psrt/log.h"

namespace psrt::cd {

namespace {

namespace fs = std::filesystem;

// The carriage return is included so that lines ending in CR LF lose it when trimmed.
constexpr std::string_view kBlanks = " \t\r\n\f\v";

std::string_view trim(std::string_view s) {
    const size_t first = s.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) {
        return {};
    }
    return s.substr(first, s.find_last_not_of(kBlanks) - first + 1);
}

// The word must be followed by a blank, so neither "FILENAME x" nor a lone "FILE" matches.
bool starts_with_word(std::string_view line, std::string_view word) {
    return line.size() > word.size() && line.substr(0, word.size()) == word &&
           kBlanks.find(line[word.size()]) != std::string_view::npos;
}

// The FILE line's name: between quotes, or the first word.
bool file_name(std::string_view rest, std::string &name) {
    // Whatever follows the closing quote or the first word, such as BINARY, is ignored. An opening
    // quote without a closing one fails, as does an empty name.
    rest = trim(rest);
    if (!rest.empty() && rest.front() == '"') {
        const size_t end = rest.find('"', 1);
        if (end == std::string_view::npos) {
            return false;
        }
        name = std::string(rest.substr(1, end - 1));
    } else {
        name = std::string(rest.substr(0, rest.find_first_of(kBlanks)));
    }
    return !name.empty();
}

bool leaves_folder(const fs::path &name) {
    if (name.has_root_name() || name.has_root_directory()) {
        return true;
    }
    // Whole components are compared, so "a/../b" is refused while a file called "a..b" is
    // accepted.
    for (const fs::path &part : name) {
        if (part == "..") {
            return true;
        }
    }
    return false;
}

TrackType track_type(const char *text) {
    const std::string_view t(text);
    if (t == "AUDIO") {
        return TRACK_AUDIO;
    }
    if (t == "MODE1/2352") {
        return TRACK_MODE1_2352;
    }
    if (t == "MODE2/2352") {
        return TRACK_MODE2_2352;
    }
    // An unfamiliar type does not fail the sheet; the track is kept with this type.
    return TRACK_UNKNOWN;
}

// minute:second:frame with a second below 60 and a frame below 75; -1 otherwise.
int position_sector(const char *text) {
    int minute = 0, second = 0, frame = 0, used = 0;
    // %n stores how many characters were read and is not counted in the result of 3. The test for
    // the end of the text there refuses trailing characters, as in "00:02:00x".
    if (std::sscanf(text, "%d:%d:%d%n", &minute, &second, &frame, &used) != 3 || text[used] != '\0' ||
        minute < 0 || minute > 99 || second < 0 || second >= 60 || frame < 0 || frame >= 75) {
        return -1;
    }
    // A minute is 60 * 75 = 4500 sectors. "00:02:16" gives 0 + 150 + 16 = 166, and the largest
    // position, 99:59:74, gives 449999.
    return minute * 4500 + second * 75 + frame;
}

// Clearing the table here means a failed parse never leaves a half-filled one behind.
int fail(TrackTable &table) {
    table = TrackTable{};
    return -1;
}

}  // namespace

int64_t host_file_size(const std::string &path) {
    std::FILE *f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) {
        return -1;
    }
    // Stays -2 when the seek fails, which keeps an unreadable size apart from a file that could
    // not be opened.
    int64_t size = -2;
    if (std::fseek(f, 0, SEEK_END) == 0) {
        const long end = std::ftell(f);
        size = end < 0 ? -2 : end;
    }
    std::fclose(f);
    return size;
}

int parse_cue_sheet(std::string_view text, const std::string &folder, FileSizeFn file_size, TrackTable &table) {
    table = TrackTable{};
    std::string current_file;
    int64_t offset = 0;  // sectors of the files before the current one
    TrackEntry *track = nullptr;
    auto sectors_of = [&](const std::string &path, int64_t &sectors) {
        const int64_t size = file_size(path);
        if (size == -1) {
            PSRT_LOG(LOG_LEVEL_E, "Failed to open file for size calculation: %s", path.c_str());
            return false;
        }
        if (size < 0) {
            PSRT_LOG(LOG_LEVEL_E, "Failed to get file size: %s", path.c_str());
            return false;
        }
        // Rounds up, so a partial last sector counts as a whole one: 2353 bytes are 2 sectors.
        sectors = (size + kRawSectorBytes - 1) / kRawSectorBytes;
        return true;
    };
    while (!text.empty()) {
        const size_t end = text.find('\n');
        // The line is copied into a string because sscanf below needs a terminator, which a view
        // into the text lacks. A last line without a newline works too, since substr with npos
        // takes the rest.
        const std::string line(trim(text.substr(0, end)));
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        if (line.empty()) {
            continue;
        }
        if (starts_with_word(line, "FILE")) {
            std::string name;
            if (!file_name(std::string_view(line).substr(4), name)) {
                PSRT_LOG(LOG_LEVEL_E, "CUE line not recognized: %s", line.c_str());
                return fail(table);
            }
            const fs::path relative(name);
            if (leaves_folder(relative)) {
                PSRT_LOG(LOG_LEVEL_E, "FILE names a file outside the CUE sheet's folder: %s", name.c_str());
                return fail(table);
            }
            // A file is measured only when the next FILE line arrives, because only then do later
            // tracks depend on its length. Every file but the last must therefore be readable
            // during parsing.
            if (!current_file.empty()) {
                int64_t sectors = 0;
                if (!sectors_of(current_file, sectors)) {
                    return fail(table);
                }
                // If the first file holds 1000 sectors, an INDEX 01 of 00:02:00 in the second gets
                // start sector 150 and disc sector 1150.
                offset += sectors;
            }
            current_file = folder.empty() ? relative.string() : (fs::path(folder) / relative).string();
            // An INDEX after this line needs a new TRACK first, so it cannot be credited to a
            // track of the previous file.
            track = nullptr;
            continue;
        }
        int number = 0;
        char word[64] = {};
        if (std::sscanf(line.c_str(), "TRACK %d %63s", &number, word) == 2) {
            if (current_file.empty()) {
                // A track in no file cannot be read.
                PSRT_LOG(LOG_LEVEL_E, "CUE line not recognized: %s", line.c_str());
                return fail(table);
            }
            if (number < 1 || number > kMaxTracks) {
                PSRT_LOG(LOG_LEVEL_E, "Invalid track number: %d", number);
                return fail(table);
            }
            // The pointer stays good while parsing, as the table is a fixed array. A repeated
            // track number replaces the earlier entry, which is not valid again until its own
            // INDEX 01.
            track = &table.tracks[number - 1];
            *track = TrackEntry{current_file, 0, 0, number, track_type(word), 0};
            // Numbers may come in any order and leave gaps, so this is the highest number and not
            // how many tracks there are.
            table.track_count = std::max(table.track_count, number);
            continue;
        }
        char position[32] = {};
        if (std::sscanf(line.c_str(), "INDEX %d %31s", &number, position) == 2) {
            if (track == nullptr) {
                PSRT_LOG(LOG_LEVEL_E, "INDEX found before TRACK");
                return fail(table);
            }
            const int sector = position_sector(position);
            // The sum is made in 64 bits and checked before it is narrowed to int below.
            if (sector < 0 || offset + sector > INT32_MAX) {
                PSRT_LOG(LOG_LEVEL_E, "CUE line not recognized: %s", line.c_str());
                return fail(table);
            }
            // Other indexes, such as 00, must have a well-formed position but leave the track
            // unchanged.
            if (number == 1) {
                track->start_sector = sector;
                track->abs_sector = static_cast<int>(offset + sector);
                track->is_valid = 1;
            }
            continue;
        }
        PSRT_LOG(LOG_LEVEL_E, "CUE line not recognized: %s", line.c_str());
        return fail(table);
    }
    int valid = 0;
    for (const TrackEntry &t : table.tracks) {
        valid += t.is_valid;
    }
    if (valid == 0) {
        PSRT_LOG(LOG_LEVEL_E, "No valid tracks found in CUE file");
        return fail(table);
    }
    // The disc ends after the last file; a missing one is reported when a track in it is opened.
    const int64_t last = file_size(current_file);
    // A last file that is missing or unreadable adds no sectors, so the disc then ends where that
    // file would begin.
    const int64_t end = offset + (last > 0 ? (last + kRawSectorBytes - 1) / kRawSectorBytes : 0);
    table.disc_end_sector = static_cast<int>(std::min<int64_t>(end, INT32_MAX));
    return 0;
}

int load_cue_sheet(const char *path, TrackTable &table) {
    table = TrackTable{};
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        PSRT_LOG(LOG_LEVEL_E, "error opening CUE file %s", path);
        return -1;
    }
    std::ostringstream text;
    text << in.rdbuf();
    // Empty when the path has no folder part, which makes the FILE names relative to the working
    // folder.
    const std::string folder = fs::path(path).parent_path().string();
    return parse_cue_sheet(text.str(), folder, host_file_size, table);
}

}  // namespace psrt::cd
