// The console library's card calls as the card screens make them: each reports to the saves boundary
// after it acted.
#include "src/card/card.h"
#include "src/core/boundary.h"

namespace {

// The card call is evaluated as the argument `result`, so it has finished before the event goes
// out. The event carries the result as unsigned: a failure of -1 arrives as 0xFFFFFFFF.
int reported(KeshBoundarySaveEvent what, uint32_t value, int result) {
    kesh_native_boundary_event(KESH_BOUNDARY_SAVES, what, value, static_cast<uint32_t>(result));
    return result;
}

}  // namespace

int kesh_native_card_open_libapi(const char *path, int32_t flags) {
    return reported(KESH_BOUNDARY_SAVE_OPEN, static_cast<uint32_t>(flags), kesh_native_card_open(path, flags));
}

int kesh_native_card_close_libapi(int handle) {
    return reported(KESH_BOUNDARY_SAVE_CLOSE, 0, kesh_native_card_close(handle));
}

// The event's value is the size asked for; whether it was moved shows in the result, which is that
// size or -1.
int kesh_native_card_read_libapi(int handle, void *data, int32_t size) {
    return reported(KESH_BOUNDARY_SAVE_READ, static_cast<uint32_t>(size), kesh_native_card_read(handle, data, size));
}

int kesh_native_card_write_libapi(int handle, const void *data, int32_t size) {
    return reported(KESH_BOUNDARY_SAVE_WRITE, static_cast<uint32_t>(size), kesh_native_card_write(handle, data, size));
}

// Erase and rename answer 1 for success and 0 for failure, while close answers 0 and -1.
int kesh_native_card_erase_libapi(const char *path) {
    return reported(KESH_BOUNDARY_SAVE_ERASE, 0, kesh_native_card_erase(path));
}

int kesh_native_card_rename_libapi(const char *from, const char *to) {
    return reported(KESH_BOUNDARY_SAVE_RENAME, 0, kesh_native_card_rename(from, to));
}
