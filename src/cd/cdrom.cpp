#include "src/cd/cdrom.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <optional>

#include "game/src/main/decompress.h"
#include "src/cd/disc_files.h"
#include "src/cd/resource_table.h"
#include "src/core/arena.h"
#include "src/core/boundary.h"
#include "src/core/diag.h"
#include "src/core/resident_loader.h"
#include "src/core/unit.h"
#include "src/mods/mods.h"

namespace {

constexpr size_t kRootChars = 4095;
constexpr size_t kPathBytes = 4096;
constexpr uint32_t kQueueSlots = 15;
constexpr int32_t kSectorBytes = 2048;
constexpr int64_t kLargestFile = 0x7FFFFFFF;
constexpr uint8_t kCommandRead = 6;
constexpr uint8_t kCommandSeek = 21;
constexpr int32_t kNoResource = 0xFFFF;

// Results of the queuing step: -1 for an unsupported request or a full queue, -2 for the rest.
constexpr int32_t kRefused = -1;
constexpr int32_t kFailed = -2;

struct NativeCallbackRead {
    FILE *file;                   // read sequentially; none for a seek
    CdCommandCallback callback;   // or none
    uint8_t *destination;         // or none
    size_t room;                  // the room the caller stated at the destination; 0: the layer's own
    int32_t resource;             // the 16-bit resource number
    int32_t size;                 // bytes to deliver: the file's size
    int32_t delivered;
    uint64_t ticket;              // unique per queued read, from 1
    uint8_t command;
};

char g_disc_root[kRootChars + 1] = "disc";
bool g_disc_root_explicit = false;
KeshNativeCdError g_last_error = KESH_NATIVE_CD_ERROR_NONE;

NativeCallbackRead g_callback_reads[kQueueSlots];
uint32_t g_callback_head = 0;
uint32_t g_callback_count = 0;
uint32_t g_callback_generation = 0;
uint32_t g_callback_reset_epoch = 0;
bool g_callback_pumping = false;
uint64_t g_callback_next_ticket = 0;

const KeshNativeCdHooks *g_hooks = nullptr;
KeshNativeCdReplacement g_replacement = nullptr;

void set_error(KeshNativeCdError error) { g_last_error = error; }

int32_t low16(int32_t resource) { return resource & 0xFFFF; }

// Stores `path` without its trailing slashes (a lone "/" stays); false when what is left is too long.
bool store_root(const char *path) {
    size_t n = std::strlen(path);
    while (n > 1 && path[n - 1] == '/') {
        --n;
    }
    if (n > kRootChars) {
        return false;
    }
    std::memcpy(g_disc_root, path, n);
    g_disc_root[n] = '\0';
    g_disc_root_explicit = true;
    return true;
}

const KeshNativeCdResourcePath *find_row(int32_t resource) {
    for (size_t i = 0; i < g_resource_path_count; ++i) {
        if (g_resource_paths[i].resource_index == resource) {
            return &g_resource_paths[i];
        }
    }
    return nullptr;
}

// The row, or null with the not-mapped line and error 1.
const KeshNativeCdResourcePath *lookup(int32_t resource) {
    const KeshNativeCdResourcePath *row = find_row(resource);
    if (row == nullptr || row->relative_path == nullptr || row->relative_path[0] == '\0') {
        kesh_native_diag("CD resource %04X is not mapped", static_cast<unsigned>(resource));
        set_error(KESH_NATIVE_CD_ERROR_INVALID_RESOURCE);
        return nullptr;
    }
    return row;
}

// The row and its host path (disc root + "/" + the row's path); null with error 1 (no row) or 3 (the
// host path takes 4,096 characters or more).
const KeshNativeCdResourcePath *resolve(int32_t resource, char (&path)[kPathBytes]) {
    const KeshNativeCdResourcePath *row = lookup(resource);
    if (row == nullptr) {
        return nullptr;
    }
    const int n = std::snprintf(path, sizeof path, "%s/%s", g_disc_root, row->relative_path);
    if (n < 0 || static_cast<size_t>(n) >= sizeof path) {
        set_error(KESH_NATIVE_CD_ERROR_IO);
        return nullptr;
    }
    return row;
}

// The room at `p` that the layer knows: to the arena's end inside the console-address arena (the end
// itself included, with no room), to a global's end inside a loaded unit. Anything else is not known: a
// pointer's value says nothing about what lies behind it.
std::optional<size_t> known_room(const void *p) {
    size_t room = 0;
    return kesh_native_cd_known_room(p, &room) ? std::optional<size_t>(room) : std::nullopt;
}

// The known room, else the size the call itself states for the buffer (0: none stated, refused).
size_t room_at(const void *p, size_t stated) {
    if (p == nullptr) {
        return 0;
    }
    return known_room(p).value_or(stated);
}

void clear_slot(NativeCallbackRead &read) { read = NativeCallbackRead{}; }

void close_read(NativeCallbackRead &read) {
    if (read.file != nullptr) {
        std::fclose(read.file);
        read.file = nullptr;
    }
}

void drop_queue() {
    for (uint32_t i = 0; i < g_callback_count; ++i) {
        close_read(g_callback_reads[(g_callback_head + i) % kQueueSlots]);
    }
    for (NativeCallbackRead &read : g_callback_reads) {
        clear_slot(read);
    }
    g_callback_head = 0;
    g_callback_count = 0;
    ++g_callback_generation;
    ++g_callback_reset_epoch;
    set_error(KESH_NATIVE_CD_ERROR_NONE);
}

template <typename Test>
bool any_queued(Test test) {
    for (uint32_t i = 0; i < g_callback_count; ++i) {
        if (test(g_callback_reads[(g_callback_head + i) % kQueueSlots])) {
            return true;
        }
    }
    return false;
}

// Takes the oldest read off the queue (its file already closed).
void pop_oldest() {
    clear_slot(g_callback_reads[g_callback_head]);
    g_callback_head = (g_callback_head + 1) % kQueueSlots;
    --g_callback_count;
}

struct FreeDeleter {
    void operator()(uint8_t *p) const { std::free(p); }
};

// A whole file as the provider hands it over (allocated with malloc), freed when it goes.
struct FileBytes {
    std::unique_ptr<uint8_t[], FreeDeleter> data;
    size_t size = 0;

    explicit operator bool() const { return data != nullptr; }
};

// The whole file at a host path through the provider; empty with error 3 when the file exists but gives
// no bytes (or more than a resource may have), else 2.
FileBytes provider_read(const char *path) {
    const KeshDiscFilesProvider *files = kesh_disc_files_provider();
    FileBytes file;
    file.data.reset(files->read(files->context, path, &file.size));
    if (!file || file.size == 0 || file.size > static_cast<size_t>(kLargestFile)) {
        set_error(files->exists(files->context, path) ? KESH_NATIVE_CD_ERROR_IO : KESH_NATIVE_CD_ERROR_NOT_FOUND);
        return {};
    }
    return file;
}

// The whole file of a resource; empty with errors 1, 2 or 3.
FileBytes load_file(int32_t resource, const char **relative_path) {
    char path[kPathBytes];
    const KeshNativeCdResourcePath *row = resolve(resource, path);
    if (row == nullptr) {
        return {};
    }
    *relative_path = row->relative_path;
    return provider_read(path);
}

// A whole resource placed at `destination`: the mods may patch it, then the replacement may change it.
// The replacement's answer, or `size` without one.
int32_t after_read(int32_t resource, uint8_t *destination, int32_t size, size_t room) {
    const char *name = kesh_native_cd_resource_name(resource);
    kesh_native_mods_file_load(name, destination, size);
    if (g_replacement == nullptr) {
        return size;
    }
    return g_replacement(resource, destination, size, room);
}

// The room a read may fill: the layer's own, narrowed to what the caller stated (0: nothing stated); in a
// buffer the layer does not know, what the caller stated.
size_t read_room(const void *destination, size_t stated) {
    const size_t known = room_at(destination, stated);
    return stated != 0 && stated < known ? stated : known;
}

int32_t read_resource_file(const char *path, uint8_t *destination, size_t room) {
    if (destination == nullptr) {
        set_error(KESH_NATIVE_CD_ERROR_IO);
        return -1;
    }
    const FileBytes file = provider_read(path);
    if (!file) {
        return -1;
    }
    if (read_room(destination, room) < file.size) {
        set_error(KESH_NATIVE_CD_ERROR_INVALID_DESTINATION);
        return -1;
    }
    std::memcpy(destination, file.data.get(), file.size);
    set_error(KESH_NATIVE_CD_ERROR_NONE);
    return static_cast<int32_t>(file.size);
}

int32_t queue_callback_read(uint8_t command, int32_t resource, const char *path, int32_t size, uint8_t *destination,
                            size_t room, CdCommandCallback callback) {
    if (size == 0) {
        set_error(KESH_NATIVE_CD_ERROR_INVALID_RESOURCE);
        return kFailed;
    }
    if (g_callback_count > 0) {
        const NativeCallbackRead &newest = g_callback_reads[(g_callback_head + g_callback_count - 1) % kQueueSlots];
        if (newest.resource == resource && newest.callback == callback && newest.destination == destination &&
            newest.command == command) {
            set_error(KESH_NATIVE_CD_ERROR_NONE);
            return size;
        }
    }
    if (g_callback_count == kQueueSlots) {
        set_error(KESH_NATIVE_CD_ERROR_QUEUE_FULL);
        return kRefused;
    }
    FILE *file = nullptr;
    if (command == kCommandRead) {
        file = std::fopen(path, "rb");
        if (file == nullptr) {
            set_error(errno == ENOENT ? KESH_NATIVE_CD_ERROR_NOT_FOUND : KESH_NATIVE_CD_ERROR_IO);
            return kFailed;
        }
        if (callback == nullptr && read_room(destination, room) < static_cast<size_t>(size)) {
            std::fclose(file);
            set_error(KESH_NATIVE_CD_ERROR_INVALID_DESTINATION);
            return kFailed;
        }
    }
    NativeCallbackRead &slot = g_callback_reads[(g_callback_head + g_callback_count) % kQueueSlots];
    slot = NativeCallbackRead{file, callback, destination, room, resource, size, 0, ++g_callback_next_ticket, command};
    ++g_callback_count;
    set_error(KESH_NATIVE_CD_ERROR_NONE);
    return size;
}

int32_t cdrom_queue_command(uint8_t command, int32_t resource, uint8_t *destination, size_t room,
                            CdCommandCallback callback) {
    if (low16(resource) == kNoResource) {
        set_error(KESH_NATIVE_CD_ERROR_UNSUPPORTED);
        return kRefused;
    }
    resource = low16(resource);
    char path[kPathBytes];
    if (resolve(resource, path) == nullptr) {
        return kFailed;
    }
    const KeshDiscFilesProvider *files = kesh_disc_files_provider();
    const int64_t size = files->size(files->context, path);
    if (size < 0 || size > kLargestFile) {
        set_error(KESH_NATIVE_CD_ERROR_NOT_FOUND);
        return kFailed;
    }
    if (command == kCommandSeek && g_callback_count == 0) {
        set_error(KESH_NATIVE_CD_ERROR_NONE);
        return static_cast<int32_t>(size);
    }
    if (command != kCommandRead && command != kCommandSeek) {
        set_error(KESH_NATIVE_CD_ERROR_UNSUPPORTED);
        return kRefused;
    }
    if (command == kCommandRead && callback == nullptr && g_callback_count == 0) {
        return read_resource_file(path, destination, room);
    }
    return queue_callback_read(command, resource, path, static_cast<int32_t>(size), destination, room, callback);
}

// Pumps until the queue is empty; false when it stopped on an error or made no progress (error 8).
bool drain() {
    while (g_callback_count > 0) {
        const uint32_t head = g_callback_head;
        const uint32_t count = g_callback_count;
        const int32_t delivered = g_callback_reads[head].delivered;
        set_error(KESH_NATIVE_CD_ERROR_NONE);
        cdrom_process_state();
        if (g_last_error != KESH_NATIVE_CD_ERROR_NONE) {
            return false;
        }
        if (g_callback_count == count && g_callback_head == head && g_callback_reads[head].delivered == delivered) {
            set_error(KESH_NATIVE_CD_ERROR_CALLBACK_BLOCKED);
            return false;
        }
    }
    return true;
}

void hook_before(KeshNativeCdCall call, int32_t resource) {
    if (g_hooks != nullptr && g_hooks->before != nullptr) {
        g_hooks->before(call, resource);
    }
}

void hook_after(KeshNativeCdCall call, int32_t resource, int32_t result) {
    if (g_hooks != nullptr && g_hooks->after != nullptr) {
        g_hooks->after(call, resource, result);
    }
}

void report(KeshBoundaryFileEvent what, int32_t resource, int32_t result) {
    kesh_native_boundary_event(KESH_BOUNDARY_FILES, what, static_cast<uint32_t>(low16(resource)),
                               static_cast<uint32_t>(result));
}

// One step on the oldest read, which is a read (not a seek). Returns with the pump's guard still set.
void pump_read() {
    NativeCallbackRead *read = &g_callback_reads[g_callback_head];
    const int32_t remaining = read->size - read->delivered;
    uint8_t *buffer = nullptr;
    if (read->callback != nullptr) {
        const uint32_t generation = g_callback_generation;
        const uint64_t ticket = read->ticket;
        buffer = read->callback(read->delivered, static_cast<uint32_t>(remaining));
        if (g_callback_generation != generation) {
            // The callback cancelled or reset reads: its slot may be cleared or moved.
            if (g_callback_count == 0 || g_callback_reads[g_callback_head].ticket != ticket) {
                return;
            }
            read = &g_callback_reads[g_callback_head];
        }
    } else if (read->destination != nullptr) {
        buffer = read->destination + read->delivered;
    }
    if (buffer == nullptr) {
        return;
    }

    const int32_t sector = remaining < kSectorBytes ? remaining : kSectorBytes;
    // A callback's buffer takes one sector, rounded up to whole words; that is what a callback promises.
    const int32_t amount = read->callback != nullptr ? (sector + 3) & ~3 : sector;
    bool failed = false;
    // A read into the caller's own buffer has what is left of the room it stated.
    const size_t stated_left = read->room > static_cast<size_t>(read->delivered) ? read->room - read->delivered : 0;
    if (room_at(buffer, read->callback != nullptr ? kSectorBytes : stated_left) < static_cast<size_t>(amount)) {
        set_error(KESH_NATIVE_CD_ERROR_INVALID_DESTINATION);
        failed = true;
    } else if (std::fread(buffer, 1, static_cast<size_t>(sector), read->file) != static_cast<size_t>(sector)) {
        set_error(KESH_NATIVE_CD_ERROR_IO);
        failed = true;
    } else {
        std::memset(buffer + sector, 0, static_cast<size_t>(amount - sector));
        read->delivered += sector;
        set_error(KESH_NATIVE_CD_ERROR_NONE);
        if (read->delivered < read->size) {
            return;
        }
    }

    if (read->file != nullptr && std::fclose(read->file) != 0 && !failed) {
        set_error(KESH_NATIVE_CD_ERROR_IO);
        failed = true;
    }
    read->file = nullptr;
    const NativeCallbackRead done = *read;
    pop_oldest();
    // The slot is gone before the mods and the replacement see the bytes, so whatever they do to the
    // queue meets a consistent one.
    if (!failed && done.callback == nullptr && done.destination != nullptr) {
        after_read(done.resource, done.destination, done.size, read_room(done.destination, done.room));
    }
}

// A resource decoded whole, as a chunked stream hands it out.
struct DecodedResource {
    std::unique_ptr<uint8_t[]> data;
    int32_t length = 0;
};

// The resource's file decoded whole; nothing, with error 1, 2, 3 or 6, when it cannot be. The file's
// buffer is gone when this returns: what sees the bytes next may stop the game, which unwinds past any
// owner still alive.
std::optional<DecodedResource> decode_resource(int32_t resource, const char **name) {
    const FileBytes file = load_file(resource, name);
    if (!file) {
        return std::nullopt;
    }
    DecodedResource decoded;
    decoded.length = cdrom_decompressed_length(file.data.get(), file.size);
    if (decoded.length < 0) {
        set_error(KESH_NATIVE_CD_ERROR_DECOMPRESSION);
        return std::nullopt;
    }
    // One byte more, so that an empty resource has a buffer too.
    decoded.data.reset(new (std::nothrow) uint8_t[static_cast<size_t>(decoded.length) + 1]);
    if (decoded.data == nullptr) {
        set_error(KESH_NATIVE_CD_ERROR_IO);
        return std::nullopt;
    }
    if (cdrom_decompress_buffer(file.data.get(), file.size, decoded.data.get(), static_cast<size_t>(decoded.length)) !=
        decoded.length) {
        set_error(KESH_NATIVE_CD_ERROR_DECOMPRESSION);
        return std::nullopt;
    }
    return decoded;
}

// The resource's file decoded into the room at `bytes`; its length, or -1 with error 1, 2, 3 or 6. The
// file's buffer is gone when this returns, as above.
int32_t decode_resource_into(int32_t resource, uint8_t *bytes, size_t room, const char **name) {
    const FileBytes file = load_file(resource, name);
    if (!file) {
        return -1;
    }
    // The check runs before a byte is written, so a stream that does not fit leaves the room untouched.
    const int32_t length = cdrom_decompress_buffer(file.data.get(), file.size, bytes, room);
    if (length < 0) {
        set_error(KESH_NATIVE_CD_ERROR_DECOMPRESSION);
    }
    return length;
}

// Decompresses the resource into `destination`: into the room the layer knows there, narrowed to what the
// caller stated; in a buffer the layer does not know, into what the caller stated (0: nothing, refused).
int32_t stream_into(int32_t resource, void *destination, size_t stated) {
    if (!drain()) {
        return -1;
    }
    auto *bytes = static_cast<uint8_t *>(destination);
    if (bytes == nullptr || (!known_room(bytes) && stated == 0)) {
        set_error(KESH_NATIVE_CD_ERROR_INVALID_DESTINATION);
        return -1;
    }
    const char *name = nullptr;
    const int32_t length = decode_resource_into(low16(resource), bytes, read_room(bytes, stated), &name);
    if (length < 0) {
        return -1;
    }
    set_error(KESH_NATIVE_CD_ERROR_NONE);
    kesh_native_mods_file_load(name, bytes, length);
    kesh_native_unit_streamed(low16(resource), bytes, length);
    return length;
}

// Copies the decoded bytes into the buffers the caller hands out, one chunk at a time; false, with error
// 5, at the first buffer that is missing, has no length or is too small for its chunk.
bool deliver_chunks(const DecodedResource &decoded, CdStreamGetBufferCallback get_buffer,
                    CdStreamChunkDoneCallback chunk_done) {
    int32_t offset = 0;
    for (int32_t chunk = 0; offset < decoded.length; ++chunk) {
        int32_t asked = 0;
        uint8_t *buffer = get_buffer(offset, &asked);
        if (buffer == nullptr || (asked <= 0 && asked != -1)) {
            set_error(KESH_NATIVE_CD_ERROR_INVALID_DESTINATION);
            return false;
        }
        const int32_t left = decoded.length - offset;
        const int32_t piece = asked == -1 || asked > left ? left : asked;
        // A length the caller gave is its word for the buffer's size; "all that is left" is not.
        if (room_at(buffer, asked > 0 ? static_cast<size_t>(asked) : 0) < static_cast<size_t>(piece)) {
            set_error(KESH_NATIVE_CD_ERROR_INVALID_DESTINATION);
            return false;
        }
        std::memcpy(buffer, decoded.data.get() + offset, static_cast<size_t>(piece));
        chunk_done(chunk);
        offset += piece;
    }
    return true;
}

}  // namespace

// --- The game's disc routines

void cdrom_init() {
    drop_queue();
    const char *env = std::getenv("KESH_DISC_PATH");
    if (!g_disc_root_explicit && env != nullptr && env[0] != '\0') {
        store_root(env);
    }
}

void cdrom_stop() { drop_queue(); }

void cdrom_reset() { drop_queue(); }

int32_t cdrom_queue_read(int32_t resource, void *destination) { return cdrom_queue_read_room(resource, destination, 0); }

int32_t cdrom_queue_read_room(int32_t resource, void *destination, size_t room) {
    hook_before(KESH_NATIVE_CD_CALL_READ, resource);
    const bool was_empty = g_callback_count == 0;
    auto *bytes = static_cast<uint8_t *>(destination);
    int32_t result = cdrom_queue_command(kCommandRead, resource, bytes, room, nullptr);
    if (was_empty && result > 0 && bytes != nullptr) {
        result = after_read(low16(resource), bytes, result, read_room(bytes, room));
    }
    report(KESH_BOUNDARY_FILE_READ, resource, result);
    hook_after(KESH_NATIVE_CD_CALL_READ, resource, result);
    return result;
}

int32_t cdrom_queue_read_with_callback(int32_t resource, CdCommandCallback callback) {
    const int32_t result = cdrom_queue_command(kCommandRead, resource, nullptr, 0, callback);
    report(KESH_BOUNDARY_FILE_CALLBACK_READ, resource, result);
    return result;
}

int32_t cdrom_queue_seek(int32_t resource) {
    const int32_t result = cdrom_queue_command(kCommandSeek, resource, nullptr, 0, nullptr);
    report(KESH_BOUNDARY_FILE_SEEK, resource, result);
    return result;
}

int32_t cdrom_stream(int32_t resource, void *destination) { return cdrom_stream_room(resource, destination, 0); }

int32_t cdrom_stream_room(int32_t resource, void *destination, size_t room) {
    hook_before(KESH_NATIVE_CD_CALL_STREAM, resource);
    int32_t result = stream_into(resource, destination, room);
    if (result >= 0 && destination != nullptr && g_replacement != nullptr) {
        auto *bytes = static_cast<uint8_t *>(destination);
        result = g_replacement(low16(resource), bytes, result, read_room(bytes, room));
    }
    report(KESH_BOUNDARY_FILE_STREAM, resource, result);
    hook_after(KESH_NATIVE_CD_CALL_STREAM, resource, result);
    return result;
}

void cdrom_stream_chunked(int32_t resource, CdStreamGetBufferCallback get_buffer, CdStreamChunkDoneCallback chunk_done) {
    report(KESH_BOUNDARY_FILE_CHUNKED, resource, 0);
    if (!drain()) {
        return;
    }
    if (get_buffer == nullptr || chunk_done == nullptr) {
        set_error(KESH_NATIVE_CD_ERROR_INVALID_DESTINATION);
        return;
    }
    const char *name = nullptr;
    const std::optional<DecodedResource> decoded = decode_resource(low16(resource), &name);
    if (!decoded) {
        return;
    }
    kesh_native_mods_file_load(name, decoded->data.get(), decoded->length);
    // The callbacks are the game's: one that stops the game leaves the decoded bytes behind with the rest
    // of the game's stack.
    if (deliver_chunks(*decoded, get_buffer, chunk_done)) {
        set_error(KESH_NATIVE_CD_ERROR_NONE);
    }
}

uint32_t cdrom_process_state() {
    if (g_callback_count == 0 || g_callback_pumping) {
        return g_callback_count;
    }
    g_callback_pumping = true;
    if (g_callback_reads[g_callback_head].command == kCommandSeek) {
        pop_oldest();
        set_error(KESH_NATIVE_CD_ERROR_NONE);
    } else {
        pump_read();
    }
    g_callback_pumping = false;
    return g_callback_count;
}

void cdrom_wait_queue_empty() {
    hook_before(KESH_NATIVE_CD_CALL_WAIT, 0);
    drain();
    hook_after(KESH_NATIVE_CD_CALL_WAIT, 0, 0);
}

int32_t cdrom_can_queue_resource(int32_t resource) {
    return any_queued([&](const NativeCallbackRead &read) { return read.resource == low16(resource); }) ? 0 : 1;
}

int32_t cdrom_get_resource_size(int32_t resource) {
    const KeshNativeCdResourcePath *row = find_row(low16(resource));
    return row != nullptr ? row->data_size : 0;
}

int32_t cdrom_get_error_status() { return g_last_error != KESH_NATIVE_CD_ERROR_NONE ? 1 : 0; }

// The table is built in; the console's table sector is not needed.
void cdrom_load_resource_table(int32_t, int32_t) { set_error(KESH_NATIVE_CD_ERROR_NONE); }

void cdrom_verify_recovery() {}

void cdrom_defer_data_ready() {}

// --- Native operations

int kesh_native_cd_set_disc_root(const char *path) {
    if (path == nullptr || path[0] == '\0') {
        return -1;
    }
    return store_root(path) ? 0 : -1;
}

const char *kesh_native_cd_get_disc_root() { return g_disc_root; }

int kesh_native_cd_resolve_resource_path(int32_t resource, char *buffer, size_t buffer_size) {
    const KeshNativeCdResourcePath *row = lookup(resource);
    if (row == nullptr) {
        return -1;
    }
    const int n = buffer != nullptr ? std::snprintf(buffer, buffer_size, "%s/%s", g_disc_root, row->relative_path) : -1;
    if (n < 0 || static_cast<size_t>(n) >= buffer_size) {
        set_error(KESH_NATIVE_CD_ERROR_IO);
        return -1;
    }
    return 0;
}

const char *kesh_native_cd_resource_name(int32_t resource) {
    const KeshNativeCdResourcePath *row = find_row(resource);
    return row != nullptr && row->relative_path != nullptr && row->relative_path[0] != '\0' ? row->relative_path
                                                                                            : nullptr;
}

int64_t kesh_native_cd_resource_file_size(int32_t resource) {
    char path[kPathBytes];
    if (resolve(low16(resource), path) == nullptr) {
        return -1;
    }
    const KeshDiscFilesProvider *files = kesh_disc_files_provider();
    return files->size(files->context, path);
}

KeshNativeCdError kesh_native_cd_get_last_error() { return g_last_error; }

int32_t kesh_native_cd_stream(int32_t resource, void *destination) { return stream_into(resource, destination, 0); }

int32_t kesh_native_cd_queue_read(int32_t resource, void *destination) {
    return cdrom_queue_command(kCommandRead, resource, static_cast<uint8_t *>(destination), 0, nullptr);
}

void kesh_native_cd_wait() { drain(); }

void kesh_native_cd_set_hooks(const KeshNativeCdHooks *hooks) { g_hooks = hooks; }

void kesh_native_cd_set_replacement(KeshNativeCdReplacement replacement) { g_replacement = replacement; }

uint32_t kesh_native_cd_reset_epoch() { return g_callback_reset_epoch; }

int kesh_native_cd_callback_pending(int32_t resource, CdCommandCallback callback) {
    return any_queued([&](const NativeCallbackRead &read) {
        return read.resource == low16(resource) && read.callback == callback;
    }) ? 1 : 0;
}

uint32_t kesh_native_cd_cancel_callback(int32_t resource, CdCommandCallback callback) {
    NativeCallbackRead kept[kQueueSlots] = {};
    uint32_t kept_count = 0;
    uint32_t removed = 0;
    for (uint32_t i = 0; i < g_callback_count; ++i) {
        NativeCallbackRead &read = g_callback_reads[(g_callback_head + i) % kQueueSlots];
        if (read.resource == low16(resource) && read.callback == callback) {
            close_read(read);
            ++removed;
        } else {
            kept[kept_count++] = read;
        }
    }
    if (removed == 0) {
        return 0;
    }
    for (uint32_t i = 0; i < kQueueSlots; ++i) {
        g_callback_reads[i] = i < kept_count ? kept[i] : NativeCallbackRead{};
    }
    g_callback_head = 0;
    g_callback_count = kept_count;
    ++g_callback_generation;
    return removed;
}
