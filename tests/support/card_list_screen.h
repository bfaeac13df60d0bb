#pragma once
// A list screen of the card library for tests and fuzz targets: its CardScreen, parameters, buffers, card
// events and glyph cache, the field image's names and the screen's tables from the fixtures, and invented card
// programs (their bytes are disc data; only their sizes and the steps' meanings are fixed), entered as the
// running card screen. The write-failure dialog opens the shared dialog element and counts its messages.

#include "game/src/overlays/common/card_library.h"
#include "game/src/overlays/common/card_screen.h"
#include "game/src/overlays/common/card_steps.h"
#include "tests/support/bytes.h"

#include <array>
#include <cstdint>
#include <vector>

namespace kesh::test {

// The invented programs, back to back in the order and sizes of a screen's image.
inline constexpr std::array<uint8_t, 52> kCardListPrograms = {
    1,  2,  6,  0,  0,  0,  0, 0,     // initial scan: card info, scan, done
    0,  0,  0,  0,                    // idle
    1,  2,  6,  0,  0,  0,  0, 0,     // rescan
    1,  2,  0,  0,                    // card info
    17, 18, 0,  0,                    // read the selected row's header
    30, 19, 20, 0,  0,  0,  0, 0,     // read the whole save
    30, 19, 20, 0,  0,  0,  0, 0, 0,  // read the saved copy
    30, 25, 26, 0,  0,  0,  0,        // write the save back
};

class CardListScreen {
public:
    // Mode 0 is the list mode, 1 the exchange mode.
    explicit CardListScreen(int32_t mode = 0);
    ~CardListScreen();
    CardListScreen(const CardListScreen &) = delete;
    CardListScreen &operator=(const CardListScreen &) = delete;

    // Enters this screen's globals and opens its card events.
    void enter();

    CardScreen screen{};
    CardScreenParameters parameters{};
    int32_t slot = 0;
    uint8_t *step = nullptr;
    int32_t progress_bar_active = 0;
    int32_t entry_scan_active = 0;
    std::array<uint8_t, kCardListPrograms.size()> programs = kCardListPrograms;
    std::array<uint8_t, 640> entry_file{};
    std::array<uint8_t, 16384> save_file{};
    std::vector<int32_t> write_failures;  // the messages the write-failure dialog opened with

    Bytes card_texts;
    Bytes land_names;
    Bytes portraits;

private:
    std::array<int32_t, 4> software_{}, hardware_{};
    std::array<GlyphCacheEntry, kGlyphCells> glyphs_{};
    std::vector<uint8_t> raster_ = std::vector<uint8_t>(kGlyphRasterBytes);
    uint8_t *raster_cursor_ = nullptr;
    int32_t cursor_x_ = 0, cursor_y_ = 0, line_start_x_ = 0, upload_x_ = 0, upload_y_ = 0;
    Bytes digits_, hex_, chart_;
};

// The field image's names from the fixtures, into the field unit's globals.
void install_card_names();

}  // namespace kesh::test
