// Any text as a CUE sheet: parsing must end with a status and keep its tracks pointing at its files.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "launcher/core/disc/cue_sheet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    kesh::launcher::CueSheet sheet;
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    if (sheet.parse(text, "/nonexistent-fuzz-base") == kesh::launcher::CueSheet::Status::Ok) {
        for (const auto &track : sheet.tracks()) {
            if (track.file_index >= sheet.files().size() || track.index01_frames < -1) {
                std::abort();
            }
        }
    }
    return 0;
}
