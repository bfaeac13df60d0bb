#pragma once
// The coroutine mechanism under the game loop: one saved host context and one game context with its
// own stack. Switches are annotated for AddressSanitizer so it follows the two stacks.

#include <cstddef>

// Makes the game context run `body` on a stack of `stack_bytes` (taken once, reused afterwards).
// 0, or -1 when the stack or the context cannot be had.
int game_context_create(void (*body)(), size_t stack_bytes);
// Host side: switches into the game until it switches back.
void game_context_to_game();
// Game side: switches to the host until the next switch into the game.
void game_context_to_host();
// Game side: the last switch to the host; the game context is never entered again.
[[noreturn]] void game_context_end();
