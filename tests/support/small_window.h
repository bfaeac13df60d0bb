// The game's window made small for tests that present thousands of frames: each present then draws few
// pixels on the software renderer. Nothing of the game's pictures in video memory changes.
#pragma once

namespace kesh::test {

// Resizes the game's window to 320 × 240; nothing when it has no window yet.
void shrink_game_window();

}  // namespace kesh::test
