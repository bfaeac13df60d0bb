// Stand-in for the resident program's diagnostic record until its services are built: the four diagnostic
// words are kept, and the last error status, which no unit holds yet, is not.
#include "game/src/main/game_diagnostic.h"

// The resident unit's bindings define the diagnostic words.
void record_game_diagnostic(int32_t status, int32_t code, int32_t arg0, int32_t arg1) {
    g_game_diagnostic_status = static_cast<uint16_t>(status);
    g_game_diagnostic_code = static_cast<uint16_t>(code);
    g_game_diagnostic_arg0 = static_cast<uint16_t>(arg0);
    g_game_diagnostic_arg1 = static_cast<uint16_t>(arg1);
}
