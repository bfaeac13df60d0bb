#pragma once
// Replacing a whole file so that readers, and the disk after a power loss, see either its old or its new
// contents, never a mixture or an empty file.

#include <cstddef>
#include <string>

// Writes `size` bytes to the sibling `temporary`, flushes it to the disk and closes it, renames it over
// `path` and then syncs the folder so the rename lasts. True when `path` holds the bytes. On failure
// `path` is unchanged, `temporary` is removed, and `reason` (when not null) names the step, the file and
// the system's error.
bool kesh_native_replace_file(const char *path, const char *temporary, const void *bytes, size_t size,
                              std::string *reason);

// Writes every byte to `fd`, repeating after interruptions and continuing after partial writes; false with
// errno set on an error (EIO when the file takes nothing). Async-signal-safe.
bool kesh_native_write_all(int fd, const void *bytes, size_t size);
