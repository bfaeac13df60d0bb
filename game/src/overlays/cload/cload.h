#pragma once
// The continue screen: loading a saved game from a memory card at the game's start.

#include <cstdint>

// 0 when a save was loaded into g_saved_game, non-zero when nothing was loaded.
int32_t cload_main();
