/*
 * Takes the first window SDL lists as the game's, so callers need no handle.
 */
#include "tests/support/small_window.h"

#include <SDL3/SDL_stdinc.h>
#include <SDL3/SDL_video.h>

namespace kesh::test {

void shrink_game_window() {
    int count = 0;
    SDL_Window **windows = SDL_GetWindows(&count);
    if (windows != nullptr && count > 0) {
        SDL_SetWindowSize(windows[0], 320, 240);
    }
    // The array belongs to the caller; SDL_free accepts null.
    SDL_free(windows);
}

}  // namespace kesh::test
