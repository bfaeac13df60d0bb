// The card library's globals as the save and load screen's unit holds them, and the screen's shared state.
#include "game/src/overlays/carda/carda_unit.h"

#include "game/src/overlays/carda/carda_state.h"
#include "game/src/overlays/carda/carda_screen.h"
#include "game/src/overlays/field/ui/modal_runtime.h"

#include <numeric>

namespace {

// Connects the card library to the save and load screen's own storage and gives the rest of the
// screen its access to the program, result and mode. carda_enter_card_library cuts the program
// block into one pointer per program and hands the library the addresses it works on;
// carda_set_program relies on those pointers being filled. A program's offset is the sum of the
// sizes before it: if programs 0 and 1 took 4 and 8 bytes, program 2 would start at 12.
size_t program_offset(CardaProgram program) {
    return std::accumulate(kCardaProgramBytes, kCardaProgramBytes + program, size_t{0});
}

// The sizes must add up to the whole 84-byte block, so a program added or resized in only one of
// the two places stops the build.
static_assert(std::accumulate(kCardaProgramBytes, kCardaProgramBytes + CARDA_PROGRAMS, size_t{0}) ==
              sizeof g_carda_card_programs);

}  // namespace

CardaScreen &carda() { return g_carda_screen; }

std::span<const uint8_t> carda_program_block() { return {g_carda_card_programs, sizeof g_carda_card_programs}; }

// Points the step at the program's first byte, so choosing the program already running starts it
// again. Flags such as progress_active are left to the caller.
void carda_set_program(CardaProgram program) { g_carda_card_step = g_carda_screen.programs[program]; }

// A null step means that no program runs; program_past in carda_pets.cpp takes it as finished.
void carda_clear_program() { g_carda_card_step = nullptr; }

// The field's result word of the card screen, which the field unit holds.
void carda_set_result(int32_t value) { g_field_card_overlay_mode = value; }

int32_t carda_result() { return g_field_card_overlay_mode; }

int32_t carda_mode() { return g_carda_screen.list.mode; }

void carda_enter_card_library() {
    for (size_t i = 0; i < CARDA_PROGRAMS; ++i) {
        // These point into the block itself, not at copies, which lets program_past test whether
        // the step lies inside the block.
        g_carda_screen.programs[i] = g_carda_card_programs + program_offset(static_cast<CardaProgram>(i));
    }
    // The library's own steps reach the programs it knows by these names.
    CardStepPrograms &known = g_carda_screen.list.programs;
    known.initial_scan = g_carda_screen.programs[CARDA_PROGRAM_INITIAL_SCAN];
    known.idle = g_carda_screen.programs[CARDA_PROGRAM_IDLE];
    known.rescan = g_carda_screen.programs[CARDA_PROGRAM_RESCAN];
    known.card_info = g_carda_screen.programs[CARDA_PROGRAM_CARD_INFO];
    known.read_selected_header = g_carda_screen.programs[CARDA_PROGRAM_READ_SELECTED_HEADER];
    // The library's read_save is this screen's program for loading the selected save.
    known.read_save = g_carda_screen.programs[CARDA_PROGRAM_LOAD_SELECTED_SAVE];
    known.write_save = g_carda_screen.programs[CARDA_PROGRAM_WRITE_SAVE];
    // Filled by position, software events before hardware events. The idle program's pointer is
    // taken by value here, so the loop above must have run.
    const CardLibraryGlobals globals = {
        {&g_carda_card_software_event_io_complete, &g_carda_card_software_event_error,
         &g_carda_card_software_event_timeout, &g_carda_card_software_event_new_card},
        {&g_carda_card_hardware_event_io_complete, &g_carda_card_hardware_event_error,
         &g_carda_card_hardware_event_timeout, &g_carda_card_hardware_event_new_card},
        &g_carda_card_slot,
        &g_carda_card_menu_progress_bar_active,
        &g_carda_card_menu_entry_scan_active,
        &g_carda_card_step,
        g_carda_screen.programs[CARDA_PROGRAM_IDLE],
        g_carda_glyph_cache,
        g_carda_glyph_raster_buffer,
        &g_carda_glyph_raster_cursor,
        &g_carda_glyph_cursor_x,
        &g_carda_glyph_cursor_y,
        &g_carda_glyph_line_start_x,
        &g_carda_glyph_upload_x,
        &g_carda_glyph_upload_y,
        g_carda_glyph_decimal_digits,
        g_carda_glyph_hex_digits,
        g_carda_glyph_single_byte_chart,
        &g_carda_screen.list,
        &carda_screen_parameters(),
    };
    card_library_enter(globals);
}
