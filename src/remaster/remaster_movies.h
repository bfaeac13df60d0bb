#pragma once
// The remastered edition's high-definition movies: which file holds each of the game's five movies, and for
// the movie whose sound the edition keeps apart from its picture, that sound rewritten as a RIFF "XWMA" file
// that the movie decoder can read.

#include <cstddef>
#include <cstdint>
#include <cstdio>

// The movie's file relative to the remaster root, without extension; null for a number above 4.
const char *kesh_native_remaster_movie_file(uint32_t movie);

// 1 after writing root + "/" + the movie's file into `path`, when the edition was found, HD movies are
// switched on and this build offers the HD movie layer, the path fits and the file can be read; else 0.
int kesh_native_remaster_movie_path(uint32_t movie, char *path, size_t path_size);

// Writes the movie's separate sound into `file` as an XWMA file and flushes it: 1 when written, 0 when the
// movie has no separate sound, -1 when it could not be written (what was written is then of no use).
int kesh_native_remaster_movie_sound(uint32_t movie, FILE *file);
