#pragma once
// Full-screen movies.

enum KeshNativeMovieStatus : int {
    KESH_NATIVE_MOVIE_OK = 0,
    KESH_NATIVE_MOVIE_SKIPPED = 1,
    KESH_NATIVE_MOVIE_ERROR = -1,
};

// Plays a full-screen movie to its end.
KeshNativeMovieStatus kesh_native_movie_play(int index);
