#pragma once
// The console's memory-card devices over host folders, and the BIOS Kanji font. The devices "bu00:" and
// "bu10:" are the folders "bu00" and "bu10" in the working folder: the BIOS file calls work on host files
// there, and the low-level card calls only report completion through the kernel's card events. Two
// Shift-JIS lookups stand in for the Kanji ROM. Game thread only.

#include <cstddef>
#include <cstdint>
#include <span>

// --- Paths.

// Maps a console path into `destination` (room bytes); 0 or more to take the destination, negative to
// fall back to the layer's own mapping.
using PsrtAdjustPathHook = int (*)(char *destination, const char *source, size_t room);
void Psrt_AdjustPathCB(PsrtAdjustPathHook hook);

// Maps a console path to a host path: through the hook when it takes the path, else a card device path
// "bu00:NAME" or "bu10:NAME" becomes "bu00/NAME" (NAME one name without "/", "\" or "..", or "*" or
// nothing for the folder itself, "bu00/"), creating the device's folder. The last component is cut to 19
// characters. 0, or -1 for any other path (the destination then holds an empty text).
int Psrt_AdjustPath(char *destination, const char *source, size_t room);

// Appends `right` to `left` with exactly one "/" between them, cut to room - 1 characters; null, changing
// nothing, when `left` already has room - 1 characters or more.
char *Psrt_JoinPath(char *left, const char *right, size_t room);

// --- The BIOS file calls, with the console's flag bits.

inline constexpr int PSRT_FILE_READ = 0x0001;
inline constexpr int PSRT_FILE_WRITE = 0x0002;
inline constexpr int PSRT_FILE_APPEND = 0x0100;
inline constexpr int PSRT_FILE_CREATE = 0x0200;
inline constexpr int PSRT_FILE_TRUNCATE = 0x0400;
inline constexpr int PSRT_FILE_ASYNC = 0x8000;

// A descriptor, or -1. An asynchronous descriptor on a card device raises the software card event's
// I/O end after each read and write.
int psrt_open(const char *path, int flags);
int psrt_close(int fd);
unsigned long psrt_lseek(int fd, uint32_t offset, int whence);
long psrt_read(int fd, void *buffer, long length);
long psrt_write(int fd, const void *buffer, long length);
long psrt_ioctl(int fd, long command, long argument);

// The layer's directory entry. The card screens have their own record (`DIRENTRY`); this one is the
// BIOS search's: a name of at most 19 characters and its terminator.
struct PsrtBiosDirEntry {
    char name[20];
    int32_t attr;  // always 0x50
    int32_t size;  // the file's size in bytes
    PsrtBiosDirEntry *next;
    char system[8];
};

inline constexpr int32_t PSRT_BIOS_DIR_ATTR = 0x50;

// The SDK's firstfile, nextfile, erase and format. One search is open at a time: firstfile lists the
// mapped folder's regular files that do not begin with "." in the host's collation order and fills the
// entry from the first; nextfile from the next one, closing the search after the last.
PsrtBiosDirEntry *my_firstfile(const char *path, PsrtBiosDirEntry *entry);
PsrtBiosDirEntry *my_nextfile(PsrtBiosDirEntry *entry);
long my_erase(const char *path);   // 1 when the file was removed, else 0
long my_format(const char *path);  // removes every regular file of the device's folder: 1, or 0

// --- The low-level card calls. A channel is valid when only its bits 0, 1 (multitap slot) and 4 (port)
// can be set; an invalid channel answers 0 and raises nothing.

inline constexpr uint32_t PSRT_CARD_SW_EVENT = 0xF4000001;  // software card descriptor
inline constexpr uint32_t PSRT_CARD_HW_EVENT = 0xF0000011;  // hardware card descriptor
inline constexpr uint32_t PSRT_CARD_SPEC_IO_END = 0x0004;
inline constexpr uint32_t PSRT_CARD_SPEC_TIMEOUT = 0x0100;  // no card

void _bu_init();  // creates the folders "bu00" and "bu10"
long _card_info(long channel);
long _card_load(long channel);
long _card_write(long channel, long block, uint8_t *buffer);
long _card_read(long channel, long block, uint8_t *buffer);
long _card_sector_write(long channel, long block, uint8_t *sector);
long _card_status(long channel);
long _card_wait(long channel);
long _card_chan();
long _card_auto(long value);
void _new_card();
void InitCARD2(long value);
long StartCARD2();
long StopCARD2();
void _ExitCard();

// --- The Kanji ROM. A glyph is 30 bytes: 15 rows of 16 pixels, 2 bytes a row, the first byte the left
// eight pixels, the most significant bit leftmost.

// The glyph's address in the BIOS font for a non-kanji or level-1 kanji code, or -1.
long Krom2RawAdd(uint16_t code);
// The second font's glyph index (within its non-kanji or kanji part) of the code's low 16 bits; 0 for
// codes outside 0x8140 to 0x9872.
uint16_t Krom2Offset(uint32_t code);
// The second font's glyph address, or -1 for other codes and for a glyph that its part does not hold whole.
intptr_t kesh_native_builtin_krom(uint32_t code);

// The second font's two parts: the non-kanji glyphs of 0x8140 to 0x84BE (15,718 bytes) and the kanji of
// 0x889F to 0x9872 (88,948 bytes). Each part's last glyph is 2 bytes short.
extern const std::span<const uint8_t> kesh_native_font1_bytes;
extern const std::span<const uint8_t> kesh_native_font2_bytes;
