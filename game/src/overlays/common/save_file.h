#pragma once
// A saved game on a memory card: one 16,384-byte file of two card blocks, the console's card-file header, the
// saved game, a checksum over both and a magic number. Every reader of saves (the save and load screen, the
// continue screen, the partner and guest-hero screens) decides with the same check whether a file is a save,
// and the launcher's save check gives the same verdicts, so every number here is exact.

#include "game/src/overlays/field/records/saved_game.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>

// The console's memory-card file header.
struct SaveFileHeader {
    // "SC", an icon of two animation frames (0x12) and two blocks, as one little-endian word.
    static constexpr uint32_t kLeadWord = 0x02124353;
    static constexpr size_t kTitleBytes = 64;
    static constexpr size_t kIconFrames = 2;
    static constexpr size_t kIconFrameBytes = 128;  // 16 × 16 pixels of 4 bits
    static constexpr size_t kClutColours = 16;

    char magic[2];
    uint8_t icon_type;
    uint8_t block_count;
    uint8_t title[kTitleBytes];  // Shift-JIS, terminated; its two 32-byte halves are one string
    uint8_t reserved[28];
    uint16_t clut[kClutColours];
    uint8_t icon_frames[kIconFrames][kIconFrameBytes];
};

struct SaveFile {
    static constexpr size_t kBytes = 16384;
    // The checksum covers everything before it: the header, title and icon included.
    static constexpr size_t kChecksumBytes = 13280;
    static constexpr int32_t kMagic = 0x004B5345;  // "ESK" and a zero byte
    static constexpr uint32_t kChecksumBias = 0x4B53450;

    SaveFileHeader header;
    SavedGameLayout saved_game;
    int32_t checksum;
    int32_t magic;
    uint8_t unused[3096];  // never read; written as zeros
};

static_assert(std::endian::native == std::endian::little, "save files hold the records as they lie in memory");
static_assert(offsetof(SaveFileHeader, icon_type) == 2 && offsetof(SaveFileHeader, block_count) == 3 &&
              offsetof(SaveFileHeader, title) == 4 && offsetof(SaveFileHeader, reserved) == 68 &&
              offsetof(SaveFileHeader, clut) == 96 && offsetof(SaveFileHeader, icon_frames) == 128 &&
              sizeof(SaveFileHeader) == 384);
static_assert(offsetof(SaveFile, saved_game) == 384 && offsetof(SaveFile, checksum) == SaveFile::kChecksumBytes &&
              offsetof(SaveFile, magic) == 13284 && offsetof(SaveFile, unused) == 13288 &&
              sizeof(SaveFile) == SaveFile::kBytes);

// 2 × the sum of the first 13,280 bytes (each 0 to 255) + 0x4B53450, kept to 32 bits.
int32_t compute_save_checksum(const uint8_t *data);

// 1 when the bytes are a whole save file (16,384 bytes) whose stored checksum is the checksum of its first
// 13,280 bytes and whose magic is right; else 0. Nothing else is looked at.
int32_t validate_save_file(std::span<const uint8_t> file);

// Loading: a valid file's saved game (bytes 384 to 13,279) replaces `game`, and the play time counts on from
// now. 1, or 0 with nothing changed when the file is not a valid save.
int32_t load_save_file(std::span<const uint8_t> file, SavedGameLayout &game);
