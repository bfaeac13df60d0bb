#pragma once
// Memory cards as host folders. A card root holds one folder a slot ("slot0", "slot1"), and each save is a
// regular file in it named by its save name, a whole number of 8,192-byte blocks (1 to 15 blocks, 15 on a
// card in all). The card screens use the console's card interface over it: the devices "bu00:" (slot 0)
// and "bu10:" (slot 1), files opened, read, written, erased and renamed by save name, a directory walk,
// raw 128-byte sectors, and card events that report each operation's outcome. Every operation completes
// at once. Game thread only.

#include <cstdint>

// A save's directory entry, as the card screens read it.
struct KeshNativeCardEntry {
    char name[20];  // no terminator when 20 long
    int32_t attr;   // always KESH_NATIVE_CARD_ATTR
    int32_t size;   // bytes
    uint32_t next;  // always 0
    int32_t head;   // the save's first 128-byte sector
    uint8_t system[4];
};
static_assert(sizeof(KeshNativeCardEntry) == 40);

inline constexpr int32_t KESH_NATIVE_CARD_ATTR = 0x51;

// The console's card event descriptors (group 0 and group 1), specs and mode.
inline constexpr uint32_t KESH_NATIVE_CARD_SW = 0xF4000001;
inline constexpr uint32_t KESH_NATIVE_CARD_HW = 0xF0000011;
inline constexpr uint32_t KESH_NATIVE_CARD_IOE = 0x0004;     // done
inline constexpr uint32_t KESH_NATIVE_CARD_TIMOUT = 0x0100;  // no card
inline constexpr uint32_t KESH_NATIVE_CARD_NEW = 0x2000;     // new card
inline constexpr uint32_t KESH_NATIVE_CARD_ERROR = 0x8000;
inline constexpr long KESH_NATIVE_CARD_NOINTR = 0x2000;

// Open flags; a create carries its block count from bit 16 on.
inline constexpr int32_t KESH_NATIVE_CARD_READ = 0x1;
inline constexpr int32_t KESH_NATIVE_CARD_WRITE = 0x2;
inline constexpr int32_t KESH_NATIVE_CARD_CREATE = 0x200;
inline constexpr int KESH_NATIVE_CARD_BLOCKS_SHIFT = 16;

// Boundary event kinds of the saves boundary.
enum KeshBoundarySaveEvent : uint32_t {
    KESH_BOUNDARY_SAVE_OPEN = 1,
    KESH_BOUNDARY_SAVE_CLOSE = 2,
    KESH_BOUNDARY_SAVE_READ = 3,
    KESH_BOUNDARY_SAVE_WRITE = 4,
    KESH_BOUNDARY_SAVE_ERASE = 5,
    KESH_BOUNDARY_SAVE_RENAME = 6,
    KESH_BOUNDARY_SAVE_CARD_INFO = 7,
    KESH_BOUNDARY_SAVE_CARD_LOAD = 8,
    KESH_BOUNDARY_SAVE_CARD_CLEAR = 9,
    KESH_BOUNDARY_SAVE_FORMAT = 10,
    KESH_BOUNDARY_SAVE_READ_SECTOR = 11,
    KESH_BOUNDARY_SAVE_WRITE_SECTOR = 12,
};

// --- The root: KESH_CARD_ROOT as it is, else "cards" in the user's data folder (created with its
// "slot0"); one folder deeper, named by the mods' card set, while scripted mods are loaded.

// Settles the root and returns it; null when it cannot be settled.
const char *kesh_native_card_root();
// A path becomes the root as it is (nothing is created); null forgets the root so that the next use
// settles it again. -1 while a card file is open, or for an empty path or one of 4,096 characters or
// more; else 0. Either way the listing is reset.
int kesh_native_card_set_root(const char *path);

// --- Events: 8 of them, numbered 1 to 8. An operation's outcome makes exactly the events of its group
// that wait for that spec pending.

long kesh_native_card_open_event(uint32_t descriptor, uint32_t spec, long mode, long (*callback)());
long kesh_native_card_open_event_libapi(uint32_t descriptor, uint32_t spec, long mode, long (*callback)());
long kesh_native_card_close_event(long event);
long kesh_native_card_enable_event(long event);
// An open, enabled event's pending flag, which it clears; else 0.
long kesh_native_card_test_event(long event);

// Presence tests of channel 0x00 (slot 0) or 0x10 (slot 1): IOE when the slot folder opens, TIMOUT when
// it does not exist, else ERROR; info and load on group 0, clear on group 1. Always 1.
long kesh_native_card_info(long channel);
long kesh_native_card_load(long channel);
long kesh_native_card_clear(long channel);
long kesh_native_card_wait(long slot);   // 1 for slot 0 or 1: nothing is ever in progress
long kesh_native_card_format(long channel);  // formats nothing: ERROR on group 0, 0
void kesh_native_card_new_card();
// The console kernel's critical section, around the screens' event set-up.
void kesh_native_card_lock();
void kesh_native_card_unlock();

// --- The directory walk: "bu00:*" lists the slot, "bu00:NAME" looks one save up. Null when there is
// none; a bad pattern, a missing entry or a slot that breaks the card's rules signal ERROR on group 0.

KeshNativeCardEntry *kesh_native_card_first(const char *pattern, KeshNativeCardEntry *entry);
KeshNativeCardEntry *kesh_native_card_next(KeshNativeCardEntry *entry);

// --- Files, by "bu00:NAME" or "bu10:NAME".

// A handle 1 to 8, or -1. With KESH_NATIVE_CARD_CREATE the save must not exist and must fit the card.
int kesh_native_card_open(const char *path, int32_t flags);
int kesh_native_card_close(int handle);  // 0, or -1 for a handle not open
// Whole transfers at the file's position (a save never grows): the size, or -1; IOE or ERROR on group 0.
// A write of the whole save replaces the file at once, so the save on the card is always either the old or
// the new one.
int kesh_native_card_read(int handle, void *data, int32_t size);
int kesh_native_card_write(int handle, const void *data, int32_t size);
// The first `size` bytes of a save, without a handle: the size, or -1.
int kesh_native_card_peek(const char *path, void *data, int32_t size);
int kesh_native_card_erase(const char *path);                 // 1 when removed, else 0
int kesh_native_card_rename(const char *from, const char *to);  // 1, or 0 (never over an existing save)
// One 128-byte sector, 64 to 1023, of the listed saves: 1 or 0; IOE or ERROR on group 1.
long kesh_native_card_read_sector(long channel, long sector, uint8_t *data);
long kesh_native_card_write_sector(long channel, long sector, const uint8_t *data);

// --- The console library's calls as the card screens make them: each reports to the saves boundary.

int kesh_native_card_open_libapi(const char *path, int32_t flags);
int kesh_native_card_close_libapi(int handle);
int kesh_native_card_read_libapi(int handle, void *data, int32_t size);
int kesh_native_card_write_libapi(int handle, const void *data, int32_t size);
int kesh_native_card_erase_libapi(const char *path);
int kesh_native_card_rename_libapi(const char *from, const char *to);

// --- Extras for the card screens.

// The card font's glyph of a Shift-JIS code (30 bytes: 15 rows of 16 pixels, 2 bytes a row, most
// significant bit leftmost), or -1.
intptr_t kesh_native_card_krom(uint32_t code);
// PocketStation calls, which the host cannot serve: each stops the field. Sync and the clock read are the
// unported services: they say "FIELD script reached unported service " and the service's name, which is
// also the stop's reason. Callers still go on after the first three as after a PocketStation's answer (the
// sync's status in `result`, 0 for done), so that a PocketStation put in their place runs the flows.
void kesh_native_card_mcx_hide_trans(long channel);
void kesh_native_card_mcx_exec_flag(long channel, long block, long mode);
void kesh_native_card_mcx_sync(long mode, long *command, long *result);
[[noreturn]] void kesh_native_card_mcx_get_time(long port, uint8_t *time);
// Copies `count` bytes from `source` to `destination` (source first, as the console library's copy).
void *kesh_native_save_copy(const void *source, void *destination, int32_t count);
