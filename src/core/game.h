#pragma once
// The game's life around the host loop: initialisation with the boot routine, one host step per
// displayed frame, shutdown, and the one way any code stops the game.

#include <cstdint>

enum KeshNativeGameStatus : int32_t {
    KESH_NATIVE_GAME_RUNNING = 0,
    KESH_NATIVE_GAME_QUIT = 1,
    KESH_NATIVE_GAME_ERROR = -1,
    KESH_NATIVE_GAME_UNSUPPORTED_STATE = -2,
    KESH_NATIVE_GAME_GRAPHICS_UNAVAILABLE = -3,
};

// Brings the host services up in their fixed order and runs the game's boot routine on the main
// stack. `disc_root` may be null (the disc layer then picks its root). 0 on success, else the status
// that ended start-up (everything started is shut down again). A second call does nothing.
int kesh_native_game_initialize(const char *disc_root);

// One host step: runs the game until its next frame boundary. 0 while it runs, else its final status.
int kesh_native_game_step();

// Tears down what initialisation started; does nothing when the game is not initialised.
void kesh_native_game_shutdown();

// Ends the game with a status: runs the stop guard of a running field or world-map run, or unwinds
// to the start checkpoint during boot, or ends the game coroutine. Never returns.
[[noreturn]] void kesh_native_game_stop(int status);

// Installs (or clears with null) the stop guard, which unwinds to its own checkpoint.
void kesh_native_game_set_guard(void (*abort)(int));

// 1: Circle confirms in menus (the build reads the Japanese edition).
int kesh_native_game_circle_confirms();
