#pragma once
// The resident program's game-state machine: the boot routine, one game state at a time, the entries of the
// field and the world map that their checkpoints run, and the fixed places in game memory it hands to the
// screens it loads there.

#include <cstdint>

#include "game/src/main/resident_globals.h"

struct FieldRenderHalf;
struct TitleMenuContext;

// The game states; the crash report names them. 6 has no screen, and neither has a state above 10.
enum GameState : uint32_t {
    GAME_STATE_FIELD = 0,
    GAME_STATE_WORLD_MAP = 1,
    GAME_STATE_TITLE = 2,
    GAME_STATE_NAME_ENTRY = 3,
    GAME_STATE_RETURN_TO_TITLE = 4,
    GAME_STATE_WORLD_SELECT = 5,
    GAME_STATE_LOAD_MENU = 7,
    GAME_STATE_INTRO_MOVIE = 8,
    GAME_STATE_ATTRACT_MOVIE_1 = 9,
    GAME_STATE_ATTRACT_MOVIES = 10,
};
inline constexpr uint32_t GAME_STATE_COUNT = 11;
// g_previous_game_state after boot, before any screen has run.
inline constexpr uint32_t GAME_STATE_NONE_YET = 255;

enum MovieIndex : int32_t {
    MOVIE_INDEX_INTRO = 0,
    MOVIE_INDEX_ATTRACT_1 = 1,
    MOVIE_INDEX_ATTRACT_2_PART_1 = 2,
    MOVIE_INDEX_ATTRACT_2_PART_2 = 3,
    MOVIE_INDEX_ATTRACT_2_PART_3 = 4,
};

// Boots the game: run once by game initialisation, on the main stack.
void main_game_start();
// Runs the screen of g_game_state to its end, leaves the next state in g_game_state and the one that ran in
// g_previous_game_state. A state without a screen stops the game with the unsupported-state status.
void main_game_run_state();
// The boot routine followed by one state after the other, for a program that owns the processor; the host
// drives the two calls itself.
[[noreturn]] void main_game_loop();

// The field's entry, run inside the field checkpoint; the next game state.
int main_enter_field();
// The world map's entry, run inside the world map's checkpoint; the next game state.
int main_enter_world_map();

// Fixed places in game memory, taken before an overlay is loaded over them.
uint8_t *get_overlay_load_base();
FieldRenderHalf *get_field_render_buffers();
uint8_t *get_world_map_overlay_end();
TitleMenuContext *get_title_menu_buffers();
