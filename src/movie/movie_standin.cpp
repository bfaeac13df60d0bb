// Stand-in for movie playback until the movie player is built: every movie is skipped, and the game goes
// on as after a skipped movie.
#include "src/movie/movie.h"

#include "src/core/diag.h"

KeshNativeMovieStatus kesh_native_movie_play(int index) {
    kesh_native_diag("Movie %d is skipped: movie playback isn't built yet.", index);
    return KESH_NATIVE_MOVIE_SKIPPED;
}
