/*
 * Loads the field's songs, effect tables and sample banks from disc, and starts, fades and stops
 * them through the sound driver. Loaders read a resource whole and wait for it; all but the
 * instrument bank's go through one shared disc buffer, from which songs and effect tables are
 * checked and copied to buffers of their own, while samples are handed over in place. The play
 * calls then work from those copies, and the two song handles link a start to its later stop or
 * fade. Data that fails a check is refused with a diagnostic line and the field goes on.
 */
#include "game/src/overlays/field/runtime/field_audio.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <span>

#include "game/src/main/resident_globals.h"
#include "game/src/main/sound_container.h"
#include "game/src/overlays/field/actors/resource_queue.h"
#include "src/audio/sound_boundary.h"
#include "src/cd/cdrom.h"
#include "src/core/arena.h"
#include "src/core/diag.h"
#include "src/core/little_endian.h"
#include "src/field/music_stream.h"

// Read at the moment a song starts; a change made later does not reach a song that is already
// playing through this code.
int32_t g_tesk_music_volume = 127;

// The ring menu's remembered selections, which the field's start-up forgets through the audio runtime.
extern uint8_t g_field_ring_saved_selections[32];

namespace {

namespace le = kesh::le;

constexpr int32_t kCommonEffectSet = 21;
constexpr int32_t kResource22Bank = 22;
constexpr int32_t kFirstSong = 23;
constexpr int32_t kLastSongIndex = 256;
constexpr int32_t kFirstEffectSet = 81;
constexpr int32_t kFirstWeaponTable = 131;
constexpr int32_t kFirstInstrumentBank = 142;
constexpr int32_t kFixedSong = 146;

// Given as an effect set or weapon type, -2 leaves the loaded table as it is, while -1 empties it
// and loads nothing.
constexpr int32_t kKeepCurrent = -2;
constexpr int32_t kLoadNone = -1;
constexpr int32_t kWait = 1;
constexpr int32_t kFullVolume = 127;
// Eight groups of three tags cover tags 0 to 23: group g owns 3g to 3g + 2, so group 2 plays on 6,
// 7 and 8.
constexpr int32_t kTagsPerGroup = 3;
constexpr int32_t kLastGroup = 7;
constexpr uint32_t kNoTable = 0;

// Which previous game states leave the field's effect bank behind: the title (1), the world map (4), and
// every screen from 8 on.
bool state_leaves_effect_bank(uint32_t state) { return state == 1 || state == 4 || state >= 8; }

uint32_t word_at(const uint8_t *bytes, size_t index) { return le::read_u32(bytes + 4 * index); }

void refuse(int32_t resource, const char *why) {
    kesh_native_diag("Field sound data (disc resource %d) isn't loaded: %s.", resource, why);
}

// Reads `resource` whole into `buffer` of `room` bytes and waits; its bytes, or nothing with a line.
std::optional<std::span<const uint8_t>> read_whole(int32_t resource, uint8_t *buffer, size_t room) {
    const int32_t size = cdrom_queue_read_room(resource, buffer, room);
    // The error status below means something only once the queue has run empty; until then the
    // read may still be under way.
    cdrom_wait_queue_empty();
    if (size <= 0 || cdrom_get_error_status() != 0) {
        refuse(resource, "it could not be read whole");
        return std::nullopt;
    }
    // Whatever size is reported, the span stays within the buffer.
    return std::span<const uint8_t>(buffer, std::min(static_cast<size_t>(size), room));
}

// The result points into the one shared buffer, so the next call overwrites it: a caller must be
// done with the bytes, samples included, before it reads again.
std::optional<std::span<const uint8_t>> read_into_disc_buffer(int32_t resource) {
    if (g_field_cd_buffer == nullptr) {
        g_field_cd_buffer = kesh_native_arena_place(kFieldCdBufferAddress);
    }
    return read_whole(resource, g_field_cd_buffer, kFieldCdBufferRoom);
}

// A song container's two sections, or nothing with a line when either does not lie in the file or the song
// does not fit `room`.
struct SongParts {
    std::span<const uint8_t> song;
    std::span<const uint8_t> bank;
};
std::optional<SongParts> song_parts(int32_t resource, std::span<const uint8_t> file, size_t room) {
    const SoundContainerSection song = tesk_container_section(file, TESK_CONTAINER_SEQUENCE);
    const SoundContainerSection bank = tesk_container_section(file, TESK_CONTAINER_BANK);
    char why[128];
    for (const auto &[name, section] : {std::pair{"song", song}, std::pair{"sample bank", bank}}) {
        if (section.fault != SoundContainerFault::kNone) {
            std::snprintf(why, sizeof why, "its %s section %s", name, tesk_container_fault_text(section.fault));
            refuse(resource, why);
            return std::nullopt;
        }
    }
    // Only the song is measured, because it is copied to a fixed buffer; the bank is uploaded from
    // where it lies in the file.
    if (song.bytes.size() > room) {
        std::snprintf(why, sizeof why, "its song of %zu bytes is larger than the %zu bytes it goes to", song.bytes.size(),
                      room);
        refuse(resource, why);
        return std::nullopt;
    }
    return SongParts{song.bytes, bank.bytes};
}


// Effect `index` of a table, or null when the table is empty or the index is not below c - 1.
const uint8_t *table_effect(const uint8_t *table, int32_t index) {
    // Word 0 is the count c, words 1 to c - 1 are the effects' offsets from the table's start, and
    // word c is the table's length. With c = 4, index 2 reads word 3, while index 3 would take the
    // length for an offset and gives null. The offsets are not checked here;
    // field_effect_table_length does that at load time.
    const uint32_t count = word_at(table, 0);
    if (count == kNoTable || index < 0 || static_cast<uint32_t>(index) + 1 >= count) {
        return nullptr;
    }
    return table + word_at(table, static_cast<size_t>(index) + 1);
}

// Plays `effect` on the first of the group's three tags on which nothing plays; nothing when all three do.
void play_on_group(const void *effect, int32_t pan, int32_t group) {
    for (int32_t tag = kTagsPerGroup * group; tag < kTagsPerGroup * (group + 1); ++tag) {
        if (kesh_sound_effect_playing(tag) == 0) {
            kesh_sound_play_effect_data(effect, tag, pan, kFullVolume);
            return;
        }
    }
}

void copy_song(std::span<const uint8_t> song, uint8_t *destination) {
    kesh_sound_copy_song_data(song.data(), destination, song.size());
}

// Called by field_play_song and field_play_song_section once the song's own volume is set; the
// second song starts without it.
void settle_song_modifiers() {
    kesh_sound_set_master_volume(0);
    kesh_sound_set_tempo(0);
}

}  // namespace

uint8_t *field_effect_bank() {
    if (g_field_instrument_bank == nullptr) {
        g_field_instrument_bank = kesh_native_arena_place(kFieldEffectBankAddress);
    }
    return g_field_instrument_bank;
}

// Checks a table before it is copied and returns its length, which is also where the samples begin
// in the data. With a count of 4, words 0 to 4 must be present, the length must be at least 20,
// and the offsets in words 1 to 3 must lie below it. A good table has at least 8 bytes, so a
// result of 0 can only mean a refusal, for which the line has already been written.
size_t field_effect_table_length(int32_t resource, std::span<const uint8_t> bytes, size_t room) {
    char why[128];
    const char *fault = nullptr;
    size_t length = 0;
    if (bytes.size() < 4) {
        fault = "its effect table has no count";
    } else {
        const uint32_t count = word_at(bytes.data(), 0);
        // The count is also the index of the length word, so it must lie inside the data before
        // that word is read. A count of 0 is refused because in memory it marks an empty table.
        if (count == 0 || count >= bytes.size() / 4) {
            fault = "its effect table's count reaches past the data";
        } else {
            length = word_at(bytes.data(), count);
            if (length < 4 * (size_t{count} + 1) || length > bytes.size()) {
                fault = "its effect table's length does not lie in the data";
            } else {
                for (uint32_t i = 1; i < count && fault == nullptr; ++i) {
                    if (word_at(bytes.data(), i) >= length) fault = "an effect lies outside its table";
                }
            }
        }
    }
    if (fault == nullptr && length > room) {
        std::snprintf(why, sizeof why, "its effect table of %zu bytes is larger than the %zu bytes left for it", length,
                      room);
        fault = why;
    }
    if (fault != nullptr) {
        refuse(resource, fault);
        return 0;
    }
    return length;
}

void field_restore_entry_music() {
    if (!state_leaves_effect_bank(g_previous_game_state)) {
        return;
    }
    const auto file = read_into_disc_buffer(kCommonEffectSet);
    if (!file) return;
    // The container's song section goes into the effect bank here, so it is measured against that
    // bank's room and not a song buffer's. It is copied before the registration, which hands the
    // bank to the driver.
    const auto parts = song_parts(kCommonEffectSet, *file, kFieldEffectBankBytes);
    if (!parts) return;
    copy_song(parts->song, field_effect_bank());
    kesh_sound_register_bank(field_effect_bank());
    kesh_sound_upload_bank(parts->bank.data(), kWait);
}

void field_load_instrument_bank(int32_t index) {
    // The read below goes straight over the effect bank, so the effects are released first. The
    // bank is registered again only after a whole read; index 2 is resource 144.
    kesh_sound_release_all_effects();
    if (read_whole(kFirstInstrumentBank + index, field_effect_bank(), kFieldEffectBankBytes)) {
        kesh_sound_register_bank(field_effect_bank());
    }
}

void field_upload_resource_22_bank() {
    if (const auto file = read_into_disc_buffer(kResource22Bank)) {
        // The file has no layout in front of the samples: the upload starts at its first byte.
        kesh_sound_upload_bank(file->data(), kWait);
    }
}

// Loads a song without starting it; a nonzero `second_song` picks the buffer that
// field_play_second_song plays, zero the resident one. Index 0 is resource 23, and an index
// outside 0 to 256 returns without a line. Both sections are checked before the copy, so a refused
// file leaves the earlier song in its buffer.
void field_load_song(int32_t index, int32_t second_song) {
    if (index < 0 || index > kLastSongIndex) {
        return;
    }
    const int32_t resource = kFirstSong + index;
    const auto file = read_into_disc_buffer(resource);
    if (!file) return;
    uint8_t *const destination = second_song != 0 ? g_field_second_song : g_resident_song_buffer;
    const size_t room = second_song != 0 ? sizeof g_field_second_song : sizeof g_resident_song_buffer;
    const auto parts = song_parts(resource, *file, room);
    if (!parts) return;
    copy_song(parts->song, destination);
    kesh_sound_upload_bank(parts->bank.data(), kWait);
}

// Word 0 = n, word n = the song's length, the song from byte 0 and the bank after it: the song's first words
// double as the layout's, so only a song whose word n lies in the file and whose length stays in it is taken.
void field_load_fixed_song() {
    const auto file = read_into_disc_buffer(kFixedSong);
    if (!file) return;
    const std::span<const uint8_t> bytes = *file;
    const char *fault = nullptr;
    size_t length = 0;
    if (bytes.size() < 4) {
        fault = "it holds no layout word";
    } else {
        const uint32_t n = word_at(bytes.data(), 0);
        if (n >= bytes.size() / 4) {
            fault = "its length word lies outside the file";
        } else {
            // With n = 3 and word 3 = 0x1200, the song is bytes 0 to 0x11FF and the bank starts at
            // 0x1200. For n = 0 this reads word 0 again, giving a length of 0, which is refused
            // below.
            length = word_at(bytes.data(), n);
            if (length == 0 || length > bytes.size()) {
                fault = "its song's length passes the file's end";
            } else if (length > sizeof g_resident_song_buffer) {
                fault = "its song is larger than the resident song buffer";
            }
        }
    }
    if (fault != nullptr) {
        refuse(kFixedSong, fault);
        return;
    }
    copy_song(bytes.first(length), g_resident_song_buffer);
    kesh_sound_upload_bank(bytes.data() + length, kWait);
}

// Passes 0 in place of a stored handle; the two calls below each stop the song of one handle slot.
void field_stop_song() { kesh_sound_stop_song(0); }
void field_stop_field_song() { kesh_sound_stop_song(g_field_song_handles[0]); }
void field_stop_second_song() { kesh_sound_stop_song(g_field_song_handles[1]); }

void field_play_song() {
    // Slot 0 is where the stop and fade calls look for this song. The resident buffer must have
    // been filled by one of the loaders before.
    g_field_song_handles[0] = kesh_sound_play_song(g_resident_song_buffer);
    kesh_sound_set_song_volume(g_field_song_handles[0], g_tesk_music_volume);
    settle_song_modifiers();
}

void field_play_song_section(int32_t section, int32_t channel_mask) {
    // The section offsets are 32-bit words from byte 4 of the song; a section outside the buffer plays nothing.
    constexpr size_t kOffsetsAt = 4;
    // Section 2 has its offset word at byte 4 + 4 * 2 = 12. A negative section wraps to a huge
    // value here, which is why the sign is tested first below.
    const size_t word = kOffsetsAt + 4 * static_cast<size_t>(section);
    if (section < 0 || word + 4 > sizeof g_resident_song_buffer) {
        return;
    }
    // The offset counts from byte 0 of the song, not from the end of the offset words.
    const uint32_t offset = le::read_u32(g_resident_song_buffer + word);
    if (offset >= sizeof g_resident_song_buffer) {
        return;
    }
    const int32_t handle = kesh_sound_start_song_channels(g_resident_song_buffer + offset, channel_mask, 0);
    // Both 0 and -1 count as a failed start. Slot 0 is cleared so that a later stop or fade does
    // not go to the handle of an earlier song.
    if (handle == 0 || handle == -1) {
        g_field_song_handles[0] = 0;
        return;
    }
    g_field_song_handles[0] = handle;
    kesh_sound_set_song_volume(handle, g_tesk_music_volume);
    settle_song_modifiers();
}

void field_play_second_song() {
    // The switch call takes the volume itself, so no separate volume call follows. The handle goes
    // to slot 1, which leaves the resident song's handle untouched.
    g_field_song_handles[1] = kesh_sound_switch_song(g_field_second_song, g_tesk_music_volume);
}

void field_fade_song(int32_t song, int32_t ticks, int32_t volume) {
    // `song` indexes the two handle slots, so other values are ignored.
    if (song == 0 || song == 1) {
        kesh_sound_fade_song_volume(g_field_song_handles[song], ticks, volume);
    }
}

void field_play_sound(int32_t sound_id, int32_t pan) { kesh_sound_play_effect(sound_id, 0, pan, kFullVolume); }
// For callers whose pan runs at half the scale: 32 is passed on as 64.
void field_play_sound_half_pan(int32_t sound_id, int32_t pan) { field_play_sound(sound_id, pan * 2); }

void field_play_set_sfx(int32_t index, int32_t pan, int32_t, int32_t group) {
    // Word 0 of the tables is the byte offset of the current table, and 0 when none is loaded. A
    // negative group plays nothing, while one above 7 is played on group 7; the unnamed argument
    // is not read.
    const uint32_t current = word_at(g_field_sfx_tables, 0);
    if (current == 0 || current >= sizeof g_field_sfx_tables || group < 0) {
        return;
    }
    if (const uint8_t *effect = table_effect(g_field_sfx_tables + current, index)) {
        play_on_group(effect, pan, std::min(group, kLastGroup));
    }
}

void field_play_set_sfx_group0(int32_t index, int32_t pan, int32_t spare) { field_play_set_sfx(index, pan, spare, 0); }

void field_play_weapon_sfx(int32_t index, int32_t pan, int32_t table) {
    if (table < 0 || static_cast<size_t>(table) >= kFieldWeaponTables) {
        return;
    }
    // The table's slot doubles as its play group, so slot 0 uses tags 0 to 2. An emptied slot has
    // a count of 0 and yields no effect.
    if (const uint8_t *effect = table_effect(g_field_sound_tables + table * kFieldWeaponTableBytes, index)) {
        play_on_group(effect, pan, table);
    }
}

void field_play_sfx_buffer(const void *effect, int32_t pan, int32_t group) {
    // Unlike field_play_set_sfx, a group above 7 is dropped here and not moved to group 7.
    if (group >= 0 && group <= kLastGroup) {
        play_on_group(effect, pan, group);
    }
}

void field_release_sfx_group(int32_t group) {
    if (group < 0) return;
    group = std::min(group, kLastGroup);
    // One bit per tag, three bits per group: group 2 gives 0x1C0, which is tags 6 to 8. Limiting
    // the group to 7 keeps the mask within 24 bits.
    kesh_sound_stop_effect(0, 0x7 << (kTagsPerGroup * group));
}

void field_load_sfx_tables(int32_t set) {
    if (set == kKeepCurrent) {
        return;
    }
    // Clearing the head sets word 0 to 0, which silences field_play_set_sfx. It comes before the
    // load, so a refused or unreadable set leaves no table current instead of the old one.
    std::memset(g_field_sfx_tables, 0, kFieldSfxTablesHeadBytes);
    if (set == kLoadNone) {
        return;
    }
    if (set < 0 || set >= kFieldSfxSets) {
        kesh_native_diag("Field effect set %d isn't loaded: the sets are numbered 0 to %d.", set, kFieldSfxSets - 1);
        return;
    }
    const int32_t resource = kFirstEffectSet + set;
    const auto file = read_into_disc_buffer(resource);
    if (!file) return;
    const bool slots = g_field_sfx_set_uses_slots[set] != 0;
    const uint32_t sub_banks = file->size() >= 4 ? word_at(file->data(), 0) : 0;
    // A set that uses slots loads all of its sub-banks, each into its own upper slot; another set
    // loads only its first, however many the file counts.
    const uint32_t used = slots ? sub_banks : std::min<uint32_t>(sub_banks, 1);
    if (used == 0) {
        refuse(resource, "the set holds no sub-bank");
        return;
    }
    // Every sub-bank is checked before anything is copied or uploaded.
    struct SubBank {
        std::span<const uint8_t> bytes;
        size_t at;
        size_t length;
    };
    SubBank banks[64];
    // `banks` has 64 entries, so this test must come before the loop that fills them.
    if (used > std::size(banks)) {
        refuse(resource, "the set holds more sub-banks than the driver has slots");
        return;
    }
    size_t at = kFieldSfxTablesHeadBytes;
    for (uint32_t k = 0; k < used; ++k) {
        const SoundContainerSection section = tesk_container_section(*file, k);
        if (section.fault != SoundContainerFault::kNone) {
            char why[128];
            std::snprintf(why, sizeof why, "its sub-bank %u %s", k, tesk_container_fault_text(section.fault));
            refuse(resource, why);
            return;
        }
        // The room shrinks with each table already placed, so together they cannot run past the
        // buffer.
        const size_t length = field_effect_table_length(resource, section.bytes, sizeof g_field_sfx_tables - at);
        if (length == 0) return;
        banks[k] = {section.bytes, at, length};
        // The next table starts on a word: one that ends at byte 53 is followed by one at 56.
        at = (at + length + 3) & ~size_t{3};
    }
    for (uint32_t k = 0; k < used; ++k) {
        const SubBank &bank = banks[k];
        std::memcpy(g_field_sfx_tables + bank.at, bank.bytes.data(), bank.length);
        // Written once per sub-bank, so after the loop word 0 gives the place of the last one's
        // table, which field_play_set_sfx then uses.
        le::write_u32(g_field_sfx_tables, static_cast<uint32_t>(bank.at));
        // The samples follow their table directly in the file, without the rounding used for the
        // copies.
        const uint8_t *samples = bank.bytes.data() + bank.length;
        if (slots) {
            kesh_sound_load_upper_bank_slot(samples, static_cast<int32_t>(k), kWait);
        } else {
            kesh_sound_upload_bank(samples, kWait);
        }
    }
}

void field_load_weapon_sfx_table(int32_t slot, int32_t weapon_type) {
    if (weapon_type == kKeepCurrent || slot < 0 || static_cast<size_t>(slot) >= kFieldWeaponTables) {
        return;
    }
    uint8_t *const table = g_field_sound_tables + slot * kFieldWeaponTableBytes;
    // Emptied before the checks and the read, so a negative type or a failed load leaves the slot
    // silent and never with the previous weapon's table.
    le::write_u32(table, kNoTable);
    if (weapon_type < 0) {
        return;
    }
    const int32_t resource = kFirstWeaponTable + weapon_type;
    const auto file = read_into_disc_buffer(resource);
    if (!file) return;
    // The length is limited to one slot's share, so the copy cannot reach the next slot's table.
    // Weapon type 3 is resource 134.
    const size_t length = field_effect_table_length(resource, *file, kFieldWeaponTableBytes);
    if (length == 0) return;
    std::memcpy(table, file->data(), length);
    // The samples go to the driver's bank slot of the same number as the table, straight from the
    // disc buffer.
    kesh_sound_load_bank_slot(file->data() + length, slot, kWait);
}

void field_reset_ring_selections() {
    std::memset(g_field_ring_saved_selections, 0, sizeof g_field_ring_saved_selections);
}
