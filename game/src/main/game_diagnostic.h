#pragma once
// The game's recorded diagnostics: faults in game data are noted here, and the game goes on.

#include <cstdint>

// The latest diagnostic. Error statuses have bit 15 set (0x8001 the field, 0x8002 its menu operations,
// 0x8003 the action damage rules); 0x74, the golem editor's logic cells, is none.
extern uint16_t g_game_diagnostic_status;
extern uint16_t g_game_diagnostic_code;
extern uint16_t g_game_diagnostic_arg0;
extern uint16_t g_game_diagnostic_arg1;

// Keeps the low 16 bits of each value, and an error status also as the last error status; nothing else
// happens and the caller goes on.
void record_game_diagnostic(int32_t status, int32_t code, int32_t arg0, int32_t arg1);
