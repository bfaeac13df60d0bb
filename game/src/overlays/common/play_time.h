#pragma once
// The play time: the saved game holds it in vertical blanks up to the blank at which the current interval
// began, the resident program's play-time origin; the time since then is added when the game is saved.

#include "game/src/overlays/field/records/saved_game.h"

#include <cstdint>

// The origin, as a vertical-blank count; the resident unit's bindings hold its storage.
extern unsigned char g_playtime_vsync_origin[4];

// Begins a new interval now.
void play_time_restart();
// Adds the interval up to now to the game's play time and begins a new one.
void play_time_bring_up_to_date(SavedGameLayout &game);
