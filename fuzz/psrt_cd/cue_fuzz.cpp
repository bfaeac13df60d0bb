// Arbitrary text as a cue sheet. The files it names have sizes made up from their names (some cannot be
// opened, some have no size). Every sheet either gives a table whose tracks sit under their numbers, in
// files inside the sheet's folder, at sectors the sheet's positions allow, or fails with the table empty.

#include <SDL3/SDL_log.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "external/psrt/src/cd/cue_sheet.h"

namespace {

constexpr std::string_view kFolder = "sheet";

int64_t made_up_size(const std::string &path) {
    uint64_t h = 1469598103934665603ull;
    for (char c : path) {
        h = (h ^ static_cast<uint8_t>(c)) * 1099511628211ull;
    }
    switch (h % 8) {
    case 0: return -1;
    case 1: return -2;
    default: return static_cast<int64_t>(h % (1ull << 40));
    }
}

bool inside_folder(const std::string &path) {
    return path.rfind(std::string(kFolder) + "/", 0) == 0 && path.find("/../") == std::string::npos &&
           path.size() > kFolder.size() + 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const bool quiet = [] {
        SDL_SetLogPriorities(SDL_LOG_PRIORITY_CRITICAL);
        return true;
    }();
    (void)quiet;
    psrt::cd::TrackTable table;
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    const int r = psrt::cd::parse_cue_sheet(text, std::string(kFolder), made_up_size, table);
    int valid = 0;
    for (int i = 0; i < psrt::cd::kMaxTracks; ++i) {
        const psrt::cd::TrackEntry &t = table.tracks[i];
        if (!t.is_valid) {
            continue;
        }
        ++valid;
        if (r != 0 || t.track_num != i + 1 || t.start_sector < 0 || t.abs_sector < t.start_sector ||
            t.start_sector > 99 * 4500 + 59 * 75 + 74 || !inside_folder(t.file_path) || t.type < 0 ||
            t.type > psrt::cd::TRACK_UNKNOWN) {
            std::abort();
        }
    }
    if ((r == 0) != (valid > 0) || (r != 0 && table.track_count != 0)) {
        std::abort();
    }
    return 0;
}
