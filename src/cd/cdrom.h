#pragma once
// The disc layer: game data read by resource number from the extracted disc folder (the disc root). The
// game's own disc routines (`cdrom_`), a queue of reads that complete one 2,048-byte sector per pump step,
// reads that decompress straight into game memory, and the native operations of the host core
// (`kesh_native_cd_`). Everything runs on the game thread.
//
// Bytes are written only where the layer knows the room: inside the console-address arena (up to its
// end), inside a global of a loaded unit (up to the global's end), or within a size the call itself
// states (a chunk's length, a callback's one sector). Any other destination is refused with
// KESH_NATIVE_CD_ERROR_INVALID_DESTINATION.

#include <cstddef>
#include <cstdint>

enum KeshNativeCdError : int32_t {
    KESH_NATIVE_CD_ERROR_NONE = 0,
    KESH_NATIVE_CD_ERROR_INVALID_RESOURCE = 1,     // no row for the number, or an empty file queued
    KESH_NATIVE_CD_ERROR_NOT_FOUND = 2,            // the file is missing or has no size
    KESH_NATIVE_CD_ERROR_IO = 3,                   // path too long, unreadable, short read, no memory
    KESH_NATIVE_CD_ERROR_UNSUPPORTED = 4,          // resource 0xFFFF, or a command other than read or seek
    KESH_NATIVE_CD_ERROR_INVALID_DESTINATION = 5,  // no destination, or too little room at it
    KESH_NATIVE_CD_ERROR_DECOMPRESSION = 6,        // the stream fails its check, does not fit, or decodes wrong
    KESH_NATIVE_CD_ERROR_QUEUE_FULL = 7,           // 15 reads are queued already
    KESH_NATIVE_CD_ERROR_CALLBACK_BLOCKED = 8,     // a drain made no progress
};

// Boundary event kinds of the files boundary.
enum KeshBoundaryFileEvent : uint32_t {
    KESH_BOUNDARY_FILE_READ = 1,
    KESH_BOUNDARY_FILE_STREAM = 2,
    KESH_BOUNDARY_FILE_CHUNKED = 3,
    KESH_BOUNDARY_FILE_CALLBACK_READ = 4,
    KESH_BOUNDARY_FILE_SEEK = 5,
};

// Asked, with the bytes delivered so far and the bytes still to come, where the next sector (at most
// 2,048 bytes) goes; null holds the read for now.
using CdCommandCallback = uint8_t *(*)(int32_t delivered, uint32_t remaining);
using KeshNativeCdCallback = CdCommandCallback;

enum KeshNativeCdCall : int32_t {
    KESH_NATIVE_CD_CALL_READ = 0,
    KESH_NATIVE_CD_CALL_STREAM = 1,
    KESH_NATIVE_CD_CALL_WAIT = 2,
};

// Called around the game's reads, streams and waits; `after` is the last thing each call does and may
// not return.
struct KeshNativeCdHooks {
    void (*before)(KeshNativeCdCall call, int32_t resource);
    void (*after)(KeshNativeCdCall call, int32_t resource, int32_t result);
};

// Called after a whole resource was placed at `destination`; returns the resource's new size.
using KeshNativeCdReplacement = int32_t (*)(int32_t resource, uint8_t *destination, int32_t size, size_t room);

// A chunked stream asks for the buffer of the chunk at `offset` and its length (-1: all that is left),
// then says when each chunk (numbered from 0) was copied.
using CdStreamGetBufferCallback = uint8_t *(*)(int32_t offset, int32_t *length);
using CdStreamChunkDoneCallback = void (*)(int32_t chunk);

// --- The game's disc routines. int32 results are the resource's byte count (0 or more) on success and
// negative on failure, with the reason in the last error.

// Drops every queued read and takes KESH_DISC_PATH as the root when none was given.
void cdrom_init();
void cdrom_stop();
void cdrom_reset();
// A whole resource into `destination`: at once when the queue is empty, else queued.
int32_t cdrom_queue_read(int32_t resource, void *destination);
// The same with the room the caller has at `destination` (0: the layer's own); a resource larger than
// the room is refused with KESH_NATIVE_CD_ERROR_INVALID_DESTINATION, and the mods' replacement is
// offered no more than the room.
int32_t cdrom_queue_read_room(int32_t resource, void *destination, size_t room);
int32_t cdrom_queue_read_with_callback(int32_t resource, CdCommandCallback callback);
int32_t cdrom_queue_seek(int32_t resource);
// Reads and decompresses a resource into game memory.
int32_t cdrom_stream(int32_t resource, void *destination);
// The same with the room the caller has at `destination` (0: the layer's own), as for a read.
int32_t cdrom_stream_room(int32_t resource, void *destination, size_t room);
void cdrom_stream_chunked(int32_t resource, CdStreamGetBufferCallback get_buffer, CdStreamChunkDoneCallback chunk_done);
// One pump step; the number of reads left.
uint32_t cdrom_process_state();
void cdrom_wait_queue_empty();
int32_t cdrom_can_queue_resource(int32_t resource);
int32_t cdrom_get_resource_size(int32_t resource);
int32_t cdrom_get_error_status();
void cdrom_load_resource_table(int32_t sector, int32_t byte_count);
void cdrom_verify_recovery();
void cdrom_defer_data_ready();
// The console's disc-audio mixing: mode 0 plays the disc's left channel on both sides, any other mode
// the channels as they are.
void cdrom_set_audio_volume(uint8_t volume, int32_t mix_mode);

// --- Native operations of the host core and the other subsystems.

// Sets the disc root (trailing "/" removed, a lone "/" kept); -1 for a missing or empty path or one
// longer than 4,095 characters.
int kesh_native_cd_set_disc_root(const char *path);
// The disc root in use ("disc" below the working folder until one is given).
const char *kesh_native_cd_get_disc_root();
// Disc root + "/" + the resource's path; -1 with error 1 (no row) or 3 (does not fit).
int kesh_native_cd_resolve_resource_path(int32_t resource, char *buffer, size_t buffer_size);
// The resource's relative path, or null when it has no row.
const char *kesh_native_cd_resource_name(int32_t resource);
// The size of the resource's file as the disc holds it, before a mod edits it; -1 when it has none.
int64_t kesh_native_cd_resource_file_size(int32_t resource);
KeshNativeCdError kesh_native_cd_get_last_error();
int32_t kesh_native_cd_stream(int32_t resource, void *destination);
int32_t kesh_native_cd_queue_read(int32_t resource, void *destination);
void kesh_native_cd_wait();
void kesh_native_cd_set_hooks(const KeshNativeCdHooks *hooks);
// The room the layer knows at `p` (the arena's or a loaded unit global's, above) into `*room`; false when it
// knows none.
bool kesh_native_cd_known_room(const void *p, size_t *room);
void kesh_native_cd_set_replacement(KeshNativeCdReplacement replacement);
// Counts full resets of the queue, so a caller can tell its reads were dropped.
uint32_t kesh_native_cd_reset_epoch();
int kesh_native_cd_callback_pending(int32_t resource, CdCommandCallback callback);
// Removes every queued read of this resource and callback; how many.
uint32_t kesh_native_cd_cancel_callback(int32_t resource, CdCommandCallback callback);
