#pragma once
// The records scripted mods keep in the spare room at the end of the game's 16,384-byte save: a fixed seed
// ("KSHSEED1") and the per-game option choices ("KSHOPTS1"), each with the game id of its save and an
// FNV-1a check. The card layer passes every whole-save transfer through here; anything that is not the
// game's save passes untouched.

#include <cstddef>
#include <cstdint>
#include <span>

namespace kesh::card {

inline constexpr size_t kGameSaveBytes = 16384;

// Offsets in the game's save; every number little-endian.
inline constexpr size_t kSaveGameIdOffset = 596;      // uint16
inline constexpr size_t kSaveMagicOffset = 13284;     // "ESK\0"
inline constexpr size_t kSeedRecordOffset = 13288;
inline constexpr size_t kOptionsRecordOffset = 13320;

// Both records: magic (8 bytes), game id (uint16); the seed record then zero (uint16), seed (uint32) and
// the check over its first 16 bytes; the options record the text's length (uint16), the text, and the
// check over everything before it.
inline constexpr size_t kRecordMagicBytes = 8;
inline constexpr size_t kRecordGameIdOffset = 8;
inline constexpr size_t kSeedOffset = 12;
inline constexpr size_t kSeedCheckOffset = 16;
inline constexpr size_t kSeedRecordBytes = 20;
inline constexpr size_t kOptionsLengthOffset = 10;
inline constexpr size_t kOptionsTextOffset = 12;
inline constexpr size_t kOptionsCheckBytes = 4;
inline constexpr size_t kOptionsTextLimit =
    kGameSaveBytes - kOptionsRecordOffset - kOptionsTextOffset - kOptionsCheckBytes;
static_assert(kOptionsTextLimit == 3048);
static_assert(kSeedRecordOffset + kSeedRecordBytes <= kOptionsRecordOffset);

// FNV-1a, 32 bits.
uint32_t fnv1a(std::span<const uint8_t> bytes);

// The bytes to write for a whole-save write at position 0: the caller's, or the layer's own copy with the
// mods' records in it. The caller's bytes are never changed.
const uint8_t *with_mod_data(const uint8_t *data, size_t size);
// A whole save was read at position 0: hands its valid records to the mods.
void note_mod_data(const uint8_t *data, size_t size);

}  // namespace kesh::card
