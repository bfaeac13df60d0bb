/*
 * Assembles a complete card list screen from fixture tables and hands it to the card library. The
 * constructor only wires the object's own buffers together; enter() installs the save names,
 * passes the library pointers to this object's members and then opens the card events. Because the
 * library works through those pointers, the object must stay alive while the screen is in use. The
 * file-wide s_running marks the screen entered last, which the failure callback and the destructor
 * both rely on.
 */
#include "tests/support/card_list_screen.h"

#include "game/src/overlays/common/card_directory.h"
#include "game/src/overlays/common/card_elements.h"
#include "game/src/overlays/common/card_events.h"
#include "game/src/overlays/common/save_names.h"
#include "src/core/game_loop.h"
#include "tests/support/card_screen_tables.h"

#include <cstring>
#include <stdexcept>
#include <string_view>

namespace kesh::test {
namespace {

// The write-failure callback receives only a message number, so it finds its screen through this
// pointer. It is null until a screen enters.
CardListScreen *s_running = nullptr;

// A name may fill its global exactly, which leaves no terminator. A longer one throws before the
// global is touched.
void copy_name(unsigned char *destination, size_t room, std::string_view text) {
    if (text.size() > room) {
        throw std::length_error("a fixture name is longer than its global");
    }
    std::memset(destination, 0, room);
    std::memcpy(destination, text.data(), text.size());
}

// Valid only after enter(), because it writes through s_running.
void open_write_failure(int32_t message) {
    s_running->write_failures.push_back(message);
    card_menu_open_write_failure_element(message, card_menu_draw_status_dialog);
}

}  // namespace

void install_card_names() {
    copy_name(g_kesh_save_filename_prefix, sizeof g_kesh_save_filename_prefix, kCardSavePrefix);
    copy_name(g_kesh_save_dummy_filename, sizeof g_kesh_save_dummy_filename, kCardTemporaryName);
    copy_name(g_kesh_pocketstation_filename_prefix, sizeof g_kesh_pocketstation_filename_prefix,
              kCardPocketStationPrefix);
    copy_name(g_kesh_pocketstation_dummy_filename, sizeof g_kesh_pocketstation_dummy_filename,
              kCardPocketStationTemporaryName);
    copy_name(g_new_save_entry_prefix, sizeof g_new_save_entry_prefix, kCardNewSavePrefix);
}

CardListScreen::CardListScreen(int32_t mode)
    : card_texts(card_list_texts()), land_names(card_land_names()), portraits(card_portrait_block(90)),
      digits_(card_decimal_digits()), hex_(card_hex_digits()), chart_(card_character_chart()) {
    screen.mode = mode;
    screen.entry_state = CARD_ENTRIES_SCAN;
    screen.file_handle = -1;
    uint8_t *at = programs.data();
    // The order must match both kCardListPrograms and kCardStepProgramBytes, since each start is
    // the sum of the sizes before it. In the layout of kCardListPrograms the initial scan starts
    // at 0, idle at 8, the rescan at 12 and card info at 20. The pointers aim into this object's
    // own array, so a plain copy would still point at the first object.
    uint8_t **places[] = {&screen.programs.initial_scan, &screen.programs.idle,
                          &screen.programs.rescan,       &screen.programs.card_info,
                          &screen.programs.read_selected_header, &screen.programs.read_save,
                          &screen.programs.read_saved_copy,      &screen.programs.write_save};
    for (size_t i = 0; i < std::size(places); ++i) {
        *places[i] = at;
        at += kCardStepProgramBytes[i];
    }
    parameters.entry_file = entry_file.data();
    parameters.save_file = save_file.data();
    parameters.open_write_failure_dialog = open_write_failure;
    parameters.scan_next = card_scan_next_entry;
    parameters.unformatted_list_state = CARD_ENTRIES_NONE;
    parameters.wait_frame = kesh_time_wait;
    parameters.card_texts = card_texts;
    parameters.land_names = land_names;
    parameters.portraits = portraits;
    parameters.draws_hd = true;
}

// A screen that never entered, or that a later one replaced, leaves the events alone, so they are
// not closed under the running screen.
CardListScreen::~CardListScreen() {
    if (s_running == this) {
        shutdown_card_events();
        s_running = nullptr;
    }
}

void CardListScreen::enter() {
    install_card_names();
    // Rewound on every entry, so a second enter() starts again at the front of the raster buffer.
    raster_cursor_ = raster_.data();
    // The struct is local, but the addresses put into it are those of members. The progress and
    // scan flags, the slot and the step are therefore visible to the test as the library changes
    // them.
    CardLibraryGlobals globals{};
    for (size_t i = 0; i < kCardEventsPerGroup; ++i) {
        globals.software_events[i] = &software_[i];
        globals.hardware_events[i] = &hardware_[i];
    }
    globals.slot = &slot;
    globals.progress_bar_active = &progress_bar_active;
    globals.entry_scan_active = &entry_scan_active;
    globals.step = &step;
    globals.steps_idle = screen.programs.idle;
    globals.glyph_cache = glyphs_.data();
    globals.raster_buffer = raster_.data();
    globals.raster_cursor = &raster_cursor_;
    globals.cursor_x = &cursor_x_;
    globals.cursor_y = &cursor_y_;
    globals.line_start_x = &line_start_x_;
    globals.upload_x = &upload_x_;
    globals.upload_y = &upload_y_;
    globals.decimal_digits = digits_.data();
    globals.hex_digits = hex_.data();
    globals.character_chart = chart_.data();
    globals.screen = &screen;
    globals.parameters = &parameters;
    card_library_enter(globals);
    s_running = this;
    card_menu_init_card_events();
}

}  // namespace kesh::test
