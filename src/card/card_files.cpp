// Saves as host files: the 8 handles, open and create, the whole transfers, peek, erase, rename and the
// raw sectors of the listed saves.
#include "src/card/card_folder.h"
#include "src/card/card_state.h"
#include "src/card/save_records.h"
#include "src/core/boundary.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace kesh::card {
namespace {

// An open save. The slot folder and the name stay with it, so that a whole-save write can replace the
// file by its name.
struct Handle {
    bool active = false;
    int fd = -1;
    bool writable = false;
    int folder = -1;
    char name[kSaveNameLimit + 1] = {};
};

std::array<Handle, kTableSize> s_handles;

// The slot and name of a card path that obeys the save-name rules.
std::optional<CardPath> save_path(const char *path) {
    std::optional<CardPath> split = split_card_path(path);
    if (!split || !valid_save_name(split->name)) {
        return std::nullopt;
    }
    return split;
}

int open_slot(int slot) {
    const std::optional<std::string> folder = slot_folder_path(slot);
    return folder ? card_slot_open(folder->c_str()) : -1;
}

bool is_save_size(int64_t size) { return size >= kBlockBytes && size <= kSaveBytesMax && size % kBlockBytes == 0; }

bool same_file(const struct stat &a, const struct stat &b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

Handle *handle_of(int number) {
    if (number < 1 || number > kTableSize || !s_handles[static_cast<size_t>(number - 1)].active) {
        return nullptr;
    }
    return &s_handles[static_cast<size_t>(number - 1)];
}

void release(Handle &handle) {
    ::close(handle.fd);
    card_slot_close(handle.folder);
    handle = {};
}

// Opens the save, creating it with `blocks` blocks when that is more than 0. The descriptor, or -1.
int open_save(int folder, const char *name, bool writable, int blocks) {
    int flags = writable || blocks > 0 ? O_RDWR : O_RDONLY;
    if (blocks > 0) {
        flags |= O_CREAT | O_EXCL;
    }
    const int fd = card_slot_open_file(folder, name, flags);
    if (fd < 0) {
        return -1;
    }
    struct stat status {};
    const bool sized = blocks == 0 || ::ftruncate(fd, blocks * kBlockBytes) == 0;
    if (!sized || ::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || !is_save_size(status.st_size)) {
        ::close(fd);
        if (blocks > 0) {
            card_slot_unlink(folder, name);
        }
        return -1;
    }
    return fd;
}

// A write of the whole save goes to a hidden sibling first, which is flushed and then renamed over the
// save: the save on the card is the old one or the new one whenever the game is stopped, never a mixture.
// The handle then holds the new file, at its end.
bool replace_save(Handle &handle, const uint8_t *data, size_t size) {
    struct stat open_file {};
    struct stat named {};
    if (::fstat(handle.fd, &open_file) != 0 || card_slot_stat(handle.folder, handle.name, &named) != 0 ||
        !same_file(open_file, named)) {
        // The name no longer leads to this file (it was renamed or removed): write the file it holds.
        return card_file_write(handle.fd, data, size, -1) &&
               card_file_sync(handle.fd) == 0;
    }
    const std::string sibling = std::string(".") + handle.name + ".new";
    // One left by a write that was stopped half way holds nothing of value.
    card_slot_unlink(handle.folder, sibling.c_str());
    const int fd = card_slot_open_file(handle.folder, sibling.c_str(), O_RDWR | O_CREAT | O_EXCL);
    if (fd < 0) {
        return false;
    }
    if (!card_file_write(fd, data, size, 0) || card_file_sync(fd) != 0 ||
        card_slot_replace(handle.folder, sibling.c_str(), handle.name) != 0) {
        ::close(fd);
        card_slot_unlink(handle.folder, sibling.c_str());
        return false;
    }
    // A folder that cannot be flushed only loses the rename's durability; the new save is complete.
    card_slot_sync(handle.folder);
    ::lseek(fd, static_cast<off_t>(size), SEEK_SET);
    ::close(handle.fd);
    handle.fd = fd;
    return true;
}

bool transfer_bytes(Handle &handle, void *data, int32_t size, bool writing) {
    const off_t position = ::lseek(handle.fd, 0, SEEK_CUR);
    struct stat status {};
    // A save never grows.
    if (position < 0 || ::fstat(handle.fd, &status) != 0 || status.st_size - position < size) {
        return false;
    }
    const auto count = static_cast<size_t>(size);
    if (!writing) {
        if (!card_file_transfer(handle.fd, data, count, -1, false)) {
            return false;
        }
        if (position == 0) {
            note_mod_data(static_cast<const uint8_t *>(data), count);
        }
        return true;
    }
    const uint8_t *bytes = static_cast<const uint8_t *>(data);
    if (position == 0) {
        bytes = with_mod_data(bytes, count);
    }
    if (position == 0 && status.st_size == size) {
        return replace_save(handle, bytes, count);
    }
    return card_file_write(handle.fd, bytes, count, -1) &&
           card_file_sync(handle.fd) == 0;
}

int transfer(int number, void *data, int32_t size, bool writing) {
    Handle *handle = handle_of(number);
    const bool ok = handle != nullptr && (!writing || handle->writable) && size >= 0 && data != nullptr &&
                    transfer_bytes(*handle, data, size, writing);
    signal_event(kSoftwareGroup, ok ? KESH_NATIVE_CARD_IOE : KESH_NATIVE_CARD_ERROR);
    return ok ? size : -1;
}

bool sector_transfer(long channel, long sector, uint8_t *data, bool writing) {
    const int slot = channel_slot(channel);
    if (slot < 0 || sector < kFirstSaveSector || sector > kLastSector || data == nullptr || read_listing(slot) < 0) {
        return false;
    }
    const Listing &slot_listing = listing();
    for (int i = 0; i < slot_listing.count; ++i) {
        const KeshNativeCardEntry &entry = slot_listing.entries[static_cast<size_t>(i)];
        if (sector < entry.head || sector >= entry.head + entry.size / kSectorBytes) {
            continue;
        }
        const int folder = open_slot(slot);
        if (folder < 0) {
            return false;
        }
        char name[kSaveNameLimit + 1] = {};
        std::memcpy(name, entry.name, kSaveNameLimit);
        // Sectors are written in place: a sector write changes 128 bytes, never the whole save.
        const int fd = open_save(folder, name, writing, 0);
        const off_t offset = static_cast<off_t>(sector - entry.head) * kSectorBytes;
        const bool moved = fd >= 0 && card_file_transfer(fd, data, kSectorBytes, offset, writing) &&
                           (!writing || card_file_sync(fd) == 0);
        if (fd >= 0) {
            ::close(fd);
        }
        card_slot_close(folder);
        return moved;
    }
    return false;
}

long sector_call(long channel, long sector, uint8_t *data, bool writing) {
    const bool ok = sector_transfer(channel, sector, data, writing);
    signal_event(kHardwareGroup, ok ? KESH_NATIVE_CARD_IOE : KESH_NATIVE_CARD_ERROR);
    return ok ? 1 : 0;
}

}  // namespace

bool any_file_open() {
    for (const Handle &handle : s_handles) {
        if (handle.active) {
            return true;
        }
    }
    return false;
}

}  // namespace kesh::card

int kesh_native_card_open(const char *path, int32_t flags) {
    using namespace kesh::card;
    const std::optional<CardPath> save = save_path(path);
    Handle *free_handle = nullptr;
    for (Handle &handle : s_handles) {
        if (!handle.active) {
            free_handle = &handle;
            break;
        }
    }
    if (!save || free_handle == nullptr) {
        return -1;
    }
    const bool create = (flags & KESH_NATIVE_CARD_CREATE) != 0;
    const int blocks = create ? flags >> KESH_NATIVE_CARD_BLOCKS_SHIFT : 0;
    if (create) {
        const int in_use = blocks >= 1 && blocks <= kCardBlocks ? read_listing(save->slot) : -1;
        if (in_use < 0 || in_use + blocks > kCardBlocks) {
            return -1;
        }
    }
    const int folder = open_slot(save->slot);
    if (folder < 0) {
        return -1;
    }
    char name[kSaveNameLimit + 1] = {};
    save->name.copy(name, kSaveNameLimit);
    const bool writable = (flags & (KESH_NATIVE_CARD_WRITE | KESH_NATIVE_CARD_CREATE)) != 0;
    const int fd = open_save(folder, name, writable, blocks);
    if (fd < 0) {
        card_slot_close(folder);
        return -1;
    }
    *free_handle = Handle{true, fd, writable, folder, {}};
    std::memcpy(free_handle->name, name, sizeof name);
    return static_cast<int>(free_handle - s_handles.data()) + 1;
}

int kesh_native_card_close(int handle) {
    kesh::card::Handle *open = kesh::card::handle_of(handle);
    if (open == nullptr) {
        return -1;
    }
    kesh::card::release(*open);
    return 0;
}

int kesh_native_card_read(int handle, void *data, int32_t size) {
    return kesh::card::transfer(handle, data, size, false);
}

int kesh_native_card_write(int handle, const void *data, int32_t size) {
    // A write only reads the caller's bytes; the transfer's one pointer type is writable for reads.
    return kesh::card::transfer(handle, const_cast<void *>(data), size, true);
}

int kesh_native_card_peek(const char *path, void *data, int32_t size) {
    using namespace kesh::card;
    const std::optional<CardPath> save = save_path(path);
    if (!save || data == nullptr || size <= 0) {
        return -1;
    }
    const int folder = open_slot(save->slot);
    if (folder < 0) {
        return -1;
    }
    const std::string name(save->name);
    const int fd = card_slot_open_file(folder, name.c_str(), O_RDONLY);
    card_slot_close(folder);
    if (fd < 0) {
        return -1;
    }
    struct stat status {};
    const bool read = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) &&
                      card_file_transfer(fd, data, static_cast<size_t>(size), -1, false);
    ::close(fd);
    return read ? size : -1;
}

int kesh_native_card_erase(const char *path) {
    using namespace kesh::card;
    const std::optional<CardPath> save = save_path(path);
    const int folder = save ? open_slot(save->slot) : -1;
    if (folder < 0) {
        return 0;
    }
    const std::string name(save->name);
    const bool removed = card_slot_unlink(folder, name.c_str()) == 0;
    card_slot_sync(folder);
    card_slot_close(folder);
    return removed ? 1 : 0;
}

int kesh_native_card_rename(const char *from, const char *to) {
    using namespace kesh::card;
    const std::optional<CardPath> source = save_path(from);
    const std::optional<CardPath> target = save_path(to);
    if (!source || !target || source->slot != target->slot) {
        return 0;
    }
    const int folder = open_slot(source->slot);
    if (folder < 0) {
        return 0;
    }
    const std::string old_name(source->name);
    const std::string new_name(target->name);
    const bool renamed = card_slot_rename(folder, old_name.c_str(), new_name.c_str()) == 0;
    card_slot_sync(folder);
    card_slot_close(folder);
    return renamed ? 1 : 0;
}

long kesh_native_card_read_sector(long channel, long sector, uint8_t *data) {
    const long result = kesh::card::sector_call(channel, sector, data, false);
    kesh_native_boundary_event(KESH_BOUNDARY_SAVES, KESH_BOUNDARY_SAVE_READ_SECTOR, static_cast<uint32_t>(channel),
                               static_cast<uint32_t>(result));
    return result;
}

long kesh_native_card_write_sector(long channel, long sector, const uint8_t *data) {
    const long result = kesh::card::sector_call(channel, sector, const_cast<uint8_t *>(data), true);
    kesh_native_boundary_event(KESH_BOUNDARY_SAVES, KESH_BOUNDARY_SAVE_WRITE_SECTOR, static_cast<uint32_t>(channel),
                               static_cast<uint32_t>(result));
    return result;
}
