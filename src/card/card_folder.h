#pragma once
// The host folder primitives of the card layer. Every name is taken relative to an open slot folder and
// no symbolic link is ever followed, so a card folder cannot lead the game to any other file. Results
// follow the system calls: a descriptor or 0 on success, -1 with errno set on failure.

#include <cstddef>
#include <functional>
#include <sys/stat.h>
#include <sys/types.h>

namespace kesh::card {

// Opens a slot folder (not through a link), close-on-exec.
int card_slot_open(const char *path);
void card_slot_close(int folder);
// Calls `visit` with each name in the folder but "." and "..", in the host's order, until it answers
// false. False when the folder cannot be walked.
bool card_slot_list(int folder, const std::function<bool(const char *name)> &visit);
// Opens a name in the folder with `flags` plus close-on-exec and no link following; new files are the
// owner's only (0600). A special file never blocks the open.
int card_slot_open_file(int folder, const char *name, int flags);
int card_slot_stat(int folder, const char *name, struct stat *status);
int card_slot_unlink(int folder, const char *name);
// Renames within the folder, refusing to replace an existing name.
int card_slot_rename(int folder, const char *from, const char *to);
// Renames within the folder over an existing name, at once.
int card_slot_replace(int folder, const char *from, const char *to);
int card_slot_sync(int folder);
int card_file_sync(int fd);
// Moves exactly `size` bytes at `offset` without moving the file position, or at the file position when
// `offset` is negative. Interrupted calls are retried; a call that moves nothing fails the transfer.
bool card_file_transfer(int fd, void *data, size_t size, off_t offset, bool writing);
// The transfer's write: the bytes are only read.
inline bool card_file_write(int fd, const void *data, size_t size, off_t offset) {
    return card_file_transfer(fd, const_cast<void *>(data), size, offset, true);
}

}  // namespace kesh::card
