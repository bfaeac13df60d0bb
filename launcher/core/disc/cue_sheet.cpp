/*
 * Turns the text of a CUE sheet into a list of data files and a list of tracks, each track tied to
 * the file named last before it. `load` checks the size, reads the text and passes it to `parse`
 * with the sheet's own folder. `parse` goes line by line, acts on FILE, TRACK and INDEX and skips
 * other commands, so order counts: a TRACK needs an earlier FILE, an INDEX an earlier TRACK. The
 * first bad line ends it with a message; the lists may then hold what came before, so they mean
 * something only after `Ok`.
 */
#include "launcher/core/disc/cue_sheet.h"

#include <algorithm>
#include <climits>
#include <sstream>
#include <system_error>

#include "launcher/core/common/ascii_text.h"
#include "launcher/core/common/atomic_file.h"
#include "launcher/core/common/files_provider.h"
#include "launcher/core/common/text_lines.h"

namespace kesh::launcher {

namespace {

namespace fs = std::filesystem;

constexpr int kFramesPerSecond = 75;

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// Blank-separated tokens; a token that opens with a double quote runs to the next one and may hold
// blanks. A quote that never closes ends the line without a token.
std::vector<std::string> tokens_of(std::string_view line) {
    std::vector<std::string> tokens;
    size_t at = 0;
    while (at < line.size()) {
        if (is_blank(line[at])) {
            ++at;
            continue;
        }
        if (line[at] == '"') {
            const size_t close = line.find('"', at + 1);
            if (close == std::string_view::npos) {
                // Tokens found so far are still returned: a FILE whose name lacks its closing
                // quote yields the command alone, which `parse` then refuses as having no name.
                break;
            }
            tokens.emplace_back(line.substr(at + 1, close - at - 1));
            at = close + 1;
            continue;
        }
        size_t end = at;
        while (end < line.size() && !is_blank(line[end])) {
            ++end;
        }
        tokens.emplace_back(line.substr(at, end - at));
        at = end;
    }
    return tokens;
}

// The leading decimal integer of a token (an optional sign, then digits), 0 without digits, held
// within int so that absurd numbers cannot overflow.
int leading_integer(const std::string &token) {
    size_t at = 0;
    bool negative = false;
    if (at < token.size() && (token[at] == '+' || token[at] == '-')) {
        negative = token[at] == '-';
        ++at;
    }
    long long value = 0;
    for (; at < token.size() && token[at] >= '0' && token[at] <= '9'; ++at) {
        // Held at one past INT_MAX rather than at it, so that "-2147483648" still comes out exact;
        // the clamp below brings a positive value back to INT_MAX.
        value = std::min<long long>(value * 10 + (token[at] - '0'), static_cast<long long>(INT_MAX) + 1);
    }
    value = negative ? -value : value;
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

// mm:ss:ff in frames, or -1 when the position is not one.
std::int64_t frames_of(const std::string &token) {
    std::istringstream in(token);
    int minutes = 0, seconds = 0, frames = 0;
    char first = 0, second = 0;
    in >> minutes >> first >> seconds >> second >> frames;
    if (in.fail() || first != ':' || second != ':' || minutes < 0 || seconds < 0 || seconds > 59 ||
        frames < 0 || frames >= kFramesPerSecond) {
        return -1;
    }
    // "00:02:05" gives (0 * 60 + 2) * 75 + 5 = 155.
    return (std::int64_t{minutes} * 60 + seconds) * kFramesPerSecond + frames;
}

// A name that is absolute or climbs out of the sheet's folder.
bool leaves_folder(const fs::path &name) {
    // Either root alone is enough to refuse, since joining such a name to the base would drop some
    // or all of the base.
    if (name.has_root_name() || name.has_root_directory()) {
        return true;
    }
    // Only a whole component counts: "a..b.bin" passes, while "sub/../a.bin" is refused even
    // though it would end up inside.
    return std::any_of(name.begin(), name.end(), [](const fs::path &part) { return part == ".."; });
}

// The name under the base folder; when that does not exist, the one entry of its folder whose name
// matches apart from letter case (sheets written on other systems often disagree on case).
fs::path resolve(const fs::path &base, const fs::path &name) {
    const fs::path candidate = base / name;
    FilesProvider &files = files_provider();
    std::error_code error;
    if (files.exists(candidate, error)) {
        return candidate;
    }
    // Only the last component is matched without regard to case; subfolders must be spelled as on
    // disk. The folder is empty when the sheet's path has none, and the current one is listed
    // instead.
    fs::path folder = candidate.parent_path();
    if (folder.empty()) {
        folder = ".";
    }
    const std::string wanted = ascii_upper(name.filename().string());
    const fs::path *match = nullptr;
    const std::vector<FileEntry> entries = files.list(folder, false, error);
    for (const FileEntry &entry : entries) {
        if (ascii_upper(entry.path.filename().string()) == wanted) {
            // Two entries that differ only in case leave no way to choose, so the name stays as
            // written and the caller finds it missing.
            if (match != nullptr) {
                return candidate;
            }
            match = &entry.path;
        }
    }
    return match != nullptr ? *match : candidate;
}

}  // namespace

CueSheet::Status CueSheet::fail(std::string message) {
    error_ = std::move(message);
    return Status::Malformed;
}

CueSheet::Status CueSheet::load(const fs::path &path) {
    files_.clear();
    tracks_.clear();
    std::error_code error;
    const std::uint64_t size = files_provider().file_size(path, error);
    if (error) {
        error_ = "cannot read the CUE file";
        return Status::Unreadable;
    }
    if (size > max_sheet_bytes) {
        return fail("file is too large to be a CUE descriptor");
    }
    std::string read_error;
    const std::optional<std::string> text = AtomicFile::read(path, &read_error);
    if (!text) {
        error_ = read_error;
        return Status::Unreadable;
    }
    return parse(*text, path.parent_path());
}

CueSheet::Status CueSheet::parse(std::string_view text, const fs::path &base_directory) {
    files_.clear();
    tracks_.clear();
    error_.clear();

    for (const std::string_view line : text_lines(text)) {
        // Without the cast, UTF-8 bytes above 0x7F would be negative where char is signed and be
        // taken for control characters.
        if (std::any_of(line.begin(), line.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 && c != '\t'; })) {
            return fail("binary data in CUE text");
        }
        const std::vector<std::string> tokens = tokens_of(line);
        if (tokens.empty()) {
            continue;
        }
        const std::string command = ascii_upper(tokens[0]);
        if (command == "FILE") {
            if (tokens.size() < 2 || tokens[1].empty()) {
                return fail("FILE without a name");
            }
            const fs::path name(tokens[1], fs::path::generic_format);
            if (leaves_folder(name)) {
                return fail("FILE names a file outside the CUE sheet's folder");
            }
            files_.push_back(resolve(base_directory, name));
        } else if (command == "TRACK") {
            if (files_.empty() || tokens.size() < 3) {
                return fail("TRACK before FILE or without a mode");
            }
            tracks_.push_back(Track{leading_integer(tokens[1]), ascii_upper(tokens[2]), files_.size() - 1, -1});
        } else if (command == "INDEX") {
            if (tracks_.empty() || tokens.size() < 3) {
                return fail("INDEX outside a track");
            }
            const std::int64_t frames = frames_of(tokens[2]);
            if (frames < 0) {
                return fail("invalid INDEX position");
            }
            // Other indexes, such as 00, must have a valid position too but are not kept; a
            // repeated INDEX 01 replaces the earlier one.
            if (leading_integer(tokens[1]) == 1) {
                tracks_.back().index01_frames = frames;
            }
        }
    }
    if (files_.empty() || tracks_.empty()) {
        return fail("no FILE or TRACK entries");
    }
    return Status::Ok;
}

}  // namespace kesh::launcher
