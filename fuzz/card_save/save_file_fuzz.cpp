// Any bytes of any length as a save file: the check reads nothing outside them, only a valid 16,384-byte file
// loads, and a load replaces exactly the saved game's layout. Any 24 bytes as the hero's name, and a template
// and numbers from the input: the title ends inside its 64 bytes, and nothing is written after its end.
#include "game/src/overlays/carda/carda_save.h"
#include "game/src/overlays/common/card_library.h"
#include "game/src/overlays/common/save_file.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

// The resident program's controller reset, which the save screen's frames (never reached here) call.
void reset_controller_vsync_state() {}

namespace {

constexpr uint8_t kUntouched = 0xA5;

void check(bool holds) {
    if (!holds) {
        std::abort();
    }
}

// The chart from a fixed pattern: every entry a different pair of bytes, so a wrong index shows nowhere but
// under the address checks.
void enter_chart() {
    static std::vector<uint8_t> chart(kGlyphCharacterChartBytes);
    for (size_t i = 0; i < chart.size(); ++i) {
        chart[i] = static_cast<uint8_t>(0x81 + i % 0x3C);
    }
    CardLibraryGlobals globals{};
    globals.character_chart = chart.data();
    card_library_enter(globals);
}

void load(const uint8_t *data, size_t size) {
    // The bytes in a buffer of their own size, so any read past them is caught.
    const std::vector<uint8_t> file(data, data + size);
    const int32_t valid = validate_save_file(file);
    check(valid == 0 || (valid == 1 && size == SaveFile::kBytes));
    SavedGame game;
    std::memset(&game, kUntouched, sizeof game);
    check(load_save_file(file, game.carried.layout) == valid);
    const uint8_t *after = reinterpret_cast<const uint8_t *>(&game) + sizeof(SavedGameLayout);
    check(std::all_of(after, after + sizeof game - sizeof(SavedGameLayout), [](uint8_t b) { return b == kUntouched; }));
    if (valid == 1) {
        check(std::memcmp(&game.carried.layout, file.data() + offsetof(SaveFile, saved_game), sizeof(SavedGameLayout)) == 0);
    }
}

void title(const uint8_t *data, size_t size) {
    uint8_t input[kSaveTitleTemplateBytes + kSaveTitleNameBytes + 8] = {};
    std::memcpy(input, data, std::min(size, sizeof input));
    const std::vector<uint8_t> title_template(input, input + kSaveTitleTemplateBytes);
    const std::vector<uint8_t> name(input + kSaveTitleTemplateBytes, input + kSaveTitleTemplateBytes + kSaveTitleNameBytes);
    int32_t number = 0;
    int32_t play_time = 0;
    std::memcpy(&number, input + sizeof input - 8, 4);
    std::memcpy(&play_time, input + sizeof input - 4, 4);
    std::vector<uint8_t> field(SaveFileHeader::kTitleBytes, 0);
    carda_build_save_title(field.data(), title_template.data(), (number & 1) != 0, number, play_time, name.data());
    // What is written from byte 18 on ends inside the field, with nothing after it (before byte 18 stands the
    // template, which may end early).
    const auto end = std::find(field.begin() + 18, field.end(), 0);
    check(end != field.end());
    check(std::all_of(end, field.end(), [](uint8_t b) { return b == 0; }));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const bool entered = (enter_chart(), true);
    (void)entered;
    load(data, size);
    title(data, size);
    return 0;
}
