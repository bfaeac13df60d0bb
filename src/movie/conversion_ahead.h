#pragma once
// A disc movie converted ahead of its play call on a worker thread of its own, while the program does other
// work that is not the game's frames (graphics and sound starting): the play call then takes the finished
// conversion, or waits for it, instead of converting inside a frame. One conversion at a time; everything
// here is called from the game thread.
//
// The same goes for the end of a played movie: removing its converted files frees tens of megabytes of
// pages, and ending a decoder cut short waits for it to go, which together take longer than a frame. They
// are handed to a worker, and the frames after the movie go on meanwhile.
//
// What the conversion says is held back and said when the play call takes it, so the lines come where a
// conversion made by the play call itself would say them; a conversion that is not taken says nothing.

#include <sys/types.h>

#include "src/movie/disc_movie.h"

// Starts converting the dump at `dump_path` (kesh_movie_prepare_file). A conversion started before is
// discarded first. When the path does not fit or no thread can start, nothing starts: the play call will
// convert the movie itself.
void kesh_movie_convert_ahead(const char *dump_path);

// When a conversion of `dump_path` was started ahead: waits for its end, hands its product over in `out`
// (owned by the caller as after kesh_movie_prepare_file), says its lines, stores its result (0 or -1) in
// `result` and answers true. Otherwise answers false with `out` and `result` untouched, and a conversion of
// another dump is discarded.
bool kesh_movie_take_converted(const char *dump_path, KeshPreparedMovie *out, int *result);

// Waits for a conversion started ahead, if there is one, and removes what it made, unsaid.
void kesh_movie_discard_converted();

// Takes over a played movie's converted files (`prepared`, emptied here) and, when `video_pipe` is not null,
// its decoder child, which is ended as cancelled and whose result nobody reads; a worker ends and removes
// them. What was handed over before is waited for first. When no thread can start, it is done here.
void kesh_movie_release_played(FILE *video_pipe, pid_t video_child, KeshPreparedMovie *prepared);

// Waits until what was handed over is gone: no child of it left and no file of it on disk.
void kesh_movie_wait_released();
