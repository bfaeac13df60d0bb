#include "game/src/main/game_diagnostic.h"

#include "game/src/main/resident_globals.h"

namespace {
// Statuses with this bit are errors; the others (the golem editor's logic cells) only note a value.
constexpr uint16_t kErrorStatusBit = 0x8000;
}  // namespace

// The resident unit's bindings define the diagnostic words.
void record_game_diagnostic(int32_t status, int32_t code, int32_t arg0, int32_t arg1) {
    g_game_diagnostic_status = static_cast<uint16_t>(status);
    g_game_diagnostic_code = static_cast<uint16_t>(code);
    g_game_diagnostic_arg0 = static_cast<uint16_t>(arg0);
    g_game_diagnostic_arg1 = static_cast<uint16_t>(arg1);
    if ((g_game_diagnostic_status & kErrorStatusBit) != 0) {
        g_last_error_status = g_game_diagnostic_status;
    }
}
