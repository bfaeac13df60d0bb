#pragma once
// The map's pad reading, scripted input and menu.

#include <cstddef>
#include <cstdint>

// The map's button bits.
inline constexpr int32_t kWmapButtonSquare = 0x0010;
inline constexpr int32_t kWmapButtonCross = 0x0020;
inline constexpr int32_t kWmapButtonCircle = 0x0040;
inline constexpr int32_t kWmapButtonSelect = 0x0100;
inline constexpr int32_t kWmapButtonL3 = 0x0200;
inline constexpr int32_t kWmapButtonUp = 0x1000;
inline constexpr int32_t kWmapButtonRight = 0x2000;
inline constexpr int32_t kWmapButtonDown = 0x4000;
inline constexpr int32_t kWmapButtonLeft = 0x8000;

// The words a script entry starts with, and the commands that follow a command word.
enum WmapScriptWord : int16_t {
    WMAP_SCRIPT_END = -1,
    WMAP_SCRIPT_COMMAND = -2,
    WMAP_SCRIPT_WAIT_BUTTON = 0,
};
enum WmapScriptCommand : int16_t {
    WMAP_SCRIPT_IMAGE = 0,
    WMAP_SCRIPT_BUTTON_MASK = 1,
    WMAP_SCRIPT_VISIBILITY = 2,
    WMAP_SCRIPT_WAIT_ARTIFACT = 3,
    WMAP_SCRIPT_WAIT_PLACEMENT = 4,
    WMAP_SCRIPT_WAIT_PREVIEW = 5,
    WMAP_SCRIPT_WAIT_TRAVEL = 6,
    WMAP_SCRIPT_WAIT_MAP_STATE = 7,
    WMAP_SCRIPT_FIND_HOME = 8,
};

// The help pages, each read from the disc file after the menu's own.
enum WmapHelpPage : int32_t {
    WMAP_HELP_NOT_LOADED = -1,
    WMAP_HELP_MENU = 0,
    WMAP_HELP_DIRECTIONS = 1,
    WMAP_HELP_VESH = 2,
    WMAP_HELP_VESH_SPIRITS = 3,
    WMAP_HELP_ELEMENTAL_PROPERTIES = 4,
    WMAP_HELP_ENEMY_STRENGTH = 5,
    WMAP_HELP_LAND_PLACEMENT = 6,
};
inline constexpr int32_t kWmapHelpFirstFile = 4427;

// This frame's buttons from pad 1 in the map's bit order: the stick repeats directions, L3 confirms like
// CROSS, and the script's and the map's masks apply; the motors go to the pad.
void wmap_read_controller();
// While the running script waits for a map event the player has the pad; once it happens the script goes on.
void wmap_wait_for_script_event();
// One entry of the running script.
void wmap_step_input_script();
// The map menu and its help pages, once a frame.
void wmap_update_menu();

// Script `script` (1..3) reads these `count` words instead of the overlay image's; null goes back to the
// image. Reads of the image's scripts stop where the image's table ends.
void wmap_use_input_script_words(int32_t script, const int16_t *words, size_t count);
