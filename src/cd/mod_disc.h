#pragma once
// Disc files for the mods' script interface, by relative path under strict rules: parts of letters,
// digits, "-", "." and "_" separated by single "/", no "." or "..", shorter than 256 characters. Paths
// are opened one part at a time below the disc root and symbolic links are never followed, so a link
// inside the disc folder cannot lead a script to other files. Every refusal is a quiet null or -1.

#include <cstddef>
#include <cstdint>

// 1 when `path` (`length` bytes, which may hold a zero byte) follows the path rule; the empty path (the
// disc root) only with `empty_allowed`. Says nothing of what is on the disc.
int kesh_native_mod_disc_path_valid(const char *path, size_t length, int empty_allowed);

// The size of the disc file that kesh_native_mod_disc_read would read, by the same rules: 0 with the size in
// `*out_size`, or -1 when the read would give null.
int kesh_native_mod_disc_size(const char *relative_path, uint64_t *out_size);

// A whole disc file as it is on the disc (still compressed, without the mods' edits) in a new buffer
// (malloc; one byte for an empty file) with its size, or null.
uint8_t *kesh_native_mod_disc_read(const char *relative_path, size_t *out_size);

// Reports every regular file below `relative_folder` ("" for the disc root), recursively, at most 16
// folder levels deep counting the listed one, in the host's directory order. 0, or -1 when the
// arguments or the folder are refused.
int kesh_native_mod_disc_list(const char *relative_folder, void (*found)(const char *path, void *context),
                              void *context);

// Decompresses a buffer in the game's compressed format into a new buffer (malloc) with its length, or null.
uint8_t *kesh_native_mod_disc_unpack(const uint8_t *bytes, size_t size, size_t *out_size);
// The length the buffer says it decompresses to, known before decompressing; -1 when it states none.
int64_t kesh_native_mod_disc_unpacked_size(const uint8_t *bytes, size_t size);

// The relative path of a scene's file, or null.
const char *kesh_native_mod_disc_scene_path(int32_t scene);
