#pragma once
// Where the program's per-user files live, and the portable mode that keeps them beside the
// executable.

#include <cstddef>

enum KeshNativeUserFolder {
    KESH_NATIVE_USER_DATA = 0,   // kept by the user: logs, cards
    KESH_NATIVE_USER_STATE = 1,  // may be thrown away: session recordings
};

// The environment variable's value, or null when it is unset or empty (an empty value counts as unset).
const char *kesh_native_env_value(const char *name);

// The portable user folder ("user" beside the executable when "portable.txt" is there), or null.
// Decided once; later calls return the cached answer.
const char *kesh_native_portable_folder();

// Writes the folder for `name` into `path`: 0 on success, -1 when no base is known or the result
// does not fit in `size`. Does not create the folder.
int kesh_native_user_folder(KeshNativeUserFolder kind, const char *name, char *path, size_t size);

// Creates the folder and every folder above it that is missing, the owner's only (mode 0700); folders
// that exist already are fine. False with errno set when one cannot be made.
bool kesh_native_make_folders(const char *path);

// Test hook: forget the cached portable decision and look at `exe_path` instead of /proc/self/exe
// (null restores the real executable).
void kesh_native_user_folder_reset_for_test(const char *exe_path);
