#pragma once
// Full-screen movies: the game's five movies, numbered 0 to 4, each played by one blocking call on the game
// coroutine, from the remastered edition's HD movie when it is installed and switched on, else from the
// disc's movie stream. The first two can be skipped from the first controller port.

#include <cstdint>

enum KeshNativeMovieStatus : int {
    KESH_NATIVE_MOVIE_OK = 0,
    KESH_NATIVE_MOVIE_SKIPPED = 1,  // skipped by the player, or movies are switched off
    KESH_NATIVE_MOVIE_ERROR = -1,
};

// Plays a full-screen movie to its end. A number outside 0 to 4 (negative ones too) is an error. Whatever
// the result, no movie sound stream is left, the display is off and the game's sound output runs as before;
// the movie's temporary files, and the decoder of a movie cut short, are being removed by a worker, gone
// before the next movie starts and once kesh_native_movie_release_prepared returns.
KeshNativeMovieStatus kesh_native_movie_play(int index);

// The game-side entry: what kesh_native_movie_play answers for the same number.
int movie_play(uint32_t index);

// Starts converting the disc movie that kesh_native_movie_play(index) would play, on a worker thread, so
// that the call finds it converted and its first frame holds no conversion. Nothing for a number outside 0
// to 4, when movies are switched off, or when the remastered edition's movie would play. A later play call
// takes the conversion when it plays that same disc movie and removes it otherwise.
void kesh_native_movie_prepare(int index);
// Removes a conversion that no play call took (at the game's shutdown), after waiting for its end, and waits
// for the last movie's leftovers to be gone.
void kesh_native_movie_release_prepared();

// An outside caller's cap on the frames the following calls show (0: none). A disc movie stops at the cap
// when it is below the movie's length; an HD movie shows at most twice the cap.
void kesh_native_movie_set_frame_limit(uint32_t limit);
// Frames presented by the current or the last call.
uint32_t kesh_native_movie_presented_frames();
