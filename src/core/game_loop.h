#pragma once
// The game coroutine: the game logic runs on its own 16 MiB stack on the main thread, and every
// frame boundary switches back to the host, so one host step is one displayed frame.

// One host step. The first call creates the coroutine around `step`, later calls ignore it. 0 while
// the game runs, its final status once it has finished, -1 when the coroutine cannot be made.
int kesh_native_game_loop_step(int (*step)());

// The frame boundary: inside the coroutine, switches to the host until the next host step; anywhere
// else (the boot routine, host code) returns at once.
void kesh_native_frame_done();

// Ends the coroutine with a status; never returns. Outside the coroutine the process exits with 3.
[[noreturn]] void kesh_native_game_loop_finish(int status);

// The console's vertical-blank counter.
int kesh_time_frames();
// VSync(mode) and, unless the mode is 1 or the result negative, a frame boundary.
int kesh_time_wait(int mode);
// The menu screens' wait: under the legacy replay profile mode 2 is waited as mode 0.
int kesh_time_wait_menu(int mode);

// Test hook: lets a finished game loop start over with a new coroutine (its stack is reused).
void kesh_native_game_loop_reset_for_test();
