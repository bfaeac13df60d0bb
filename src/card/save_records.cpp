/*
 * Adds the mods' seed and option records to a game save on its way out and picks them up again on
 * its way in. with_mod_data builds the outgoing save in one static buffer, where the mods write
 * their text directly; note_mod_data hands on a record only if its magic, game id and check all
 * agree. Data of another size or without the save's magic is left alone by both.
 */
#include "src/card/save_records.h"

#include "src/core/little_endian.h"
#include "src/mods/mods.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace kesh::card {
namespace {

// The explicit length keeps the zero byte in the comparison; a plain literal would give three
// characters.
constexpr std::string_view kSaveMagic{"ESK\0", 4};
constexpr std::string_view kSeedMagic = "KSHSEED1";
constexpr std::string_view kOptionsMagic = "KSHOPTS1";
constexpr uint32_t kFnvBasis = 0x811C9DC5;
constexpr uint32_t kFnvPrime = 0x01000193;

// Shared by all calls: a returned pointer keeps its contents only until with_mod_data takes the
// next game save.
uint8_t s_mod_save[kGameSaveBytes];

bool holds(const uint8_t *at, std::string_view magic) { return std::memcmp(at, magic.data(), magic.size()) == 0; }

bool is_game_save(const uint8_t *data, size_t size) {
    return data != nullptr && size == kGameSaveBytes && holds(data + kSaveMagicOffset, kSaveMagic);
}

void put_magic(uint8_t *at, std::string_view magic) { std::memcpy(at, magic.data(), magic.size()); }

void clear_magic(uint8_t *at) { std::memset(at, 0, kRecordMagicBytes); }

void write_seed_record(uint8_t *record, uint16_t game_id, uint32_t seed) {
    put_magic(record, kSeedMagic);
    le::write_u16(record + kRecordGameIdOffset, game_id);
    le::write_u16(record + kRecordGameIdOffset + 2, 0);
    le::write_u32(record + kSeedOffset, seed);
    le::write_u32(record + kSeedCheckOffset, fnv1a({record, kSeedCheckOffset}));
}

// The text must already be in place, because the hash runs over it. With a length of 5, bytes 0 to
// 16 are hashed and the check goes into 17 to 20.
void write_options_head(uint8_t *record, uint16_t game_id, size_t length) {
    put_magic(record, kOptionsMagic);
    le::write_u16(record + kRecordGameIdOffset, game_id);
    le::write_u16(record + kOptionsLengthOffset, static_cast<uint16_t>(length));
    const size_t checked = kOptionsTextOffset + length;
    le::write_u32(record + checked, fnv1a({record, checked}));
}

}  // namespace

uint32_t fnv1a(std::span<const uint8_t> bytes) {
    uint32_t hash = kFnvBasis;
    for (uint8_t byte : bytes) {
        hash = (hash ^ byte) * kFnvPrime;
    }
    return hash;
}

const uint8_t *with_mod_data(const uint8_t *data, size_t size) {
    if (!is_game_save(data, size)) {
        return data;
    }
    const uint16_t game_id = le::read_u16(data + kSaveGameIdOffset);
    uint32_t seed = 0;
    const bool has_seed = kesh_native_mods_save_seed(game_id, &seed) != 0;
    // Has to precede the choices call, which writes its text straight into this copy.
    std::memcpy(s_mod_save, data, kGameSaveBytes);
    uint8_t *options = s_mod_save + kOptionsRecordOffset;
    const int32_t length = kesh_native_mods_save_choices(
        game_id, reinterpret_cast<char *>(options + kOptionsTextOffset), static_cast<int32_t>(kOptionsTextLimit));
    const bool has_text = length > 0;
    if (!has_seed && !has_text) {
        return data;
    }
    // A record left from an older save in the caller's bytes would come back with the next load, so the
    // record not written now is voided.
    if (has_seed) {
        write_seed_record(s_mod_save + kSeedRecordOffset, game_id, seed);
    } else {
        // Without its magic a record fails the first test in note_mod_data, so its other bytes can
        // stay.
        clear_magic(s_mod_save + kSeedRecordOffset);
    }
    if (has_text) {
        // A reported length above 3048 is cut, which keeps the check inside the save.
        write_options_head(options, game_id, std::min(static_cast<size_t>(length), kOptionsTextLimit));
    } else {
        clear_magic(options);
    }
    return s_mod_save;
}

void note_mod_data(const uint8_t *data, size_t size) {
    if (!is_game_save(data, size)) {
        return;
    }
    const uint16_t game_id = le::read_u16(data + kSaveGameIdOffset);
    const uint8_t *seed = data + kSeedRecordOffset;
    if (holds(seed, kSeedMagic) && le::read_u16(seed + kRecordGameIdOffset) == game_id &&
        le::read_u32(seed + kSeedCheckOffset) == fnv1a({seed, kSeedCheckOffset})) {
        kesh_native_mods_save_loaded(game_id, le::read_u32(seed + kSeedOffset));
    }
    const uint8_t *options = data + kOptionsRecordOffset;
    const size_t length = le::read_u16(options + kOptionsLengthOffset);
    // Tested before the check is read, since a stored length can reach 65535, far past the save.
    // At 3048 the check fills its last four bytes, 16380 to 16383.
    if (holds(options, kOptionsMagic) && le::read_u16(options + kRecordGameIdOffset) == game_id &&
        length <= kOptionsTextLimit &&
        le::read_u32(options + kOptionsTextOffset + length) == fnv1a({options, kOptionsTextOffset + length})) {
        kesh_native_mods_choices_loaded(game_id, reinterpret_cast<const char *>(options + kOptionsTextOffset),
                                        static_cast<int32_t>(length));
    }
}

}  // namespace kesh::card
