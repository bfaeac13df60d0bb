#pragma once
// The disc files whose sizes identify the edition and its extraction in the system report and in a
// session's manifest. The names are the edition's data (disc_identity_files.inc).

#include <cstdint>
#include <span>

extern const std::span<const char *const> kesh_native_disc_identity_files;

// The size of `name` below `root`, or -1 when it is missing (or the path does not fit).
int64_t kesh_native_disc_file_size(const char *root, const char *name);
