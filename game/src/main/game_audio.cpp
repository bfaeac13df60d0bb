/*
 * Brings a song from disc to playback. read_into_staging fetches the container into one fixed
 * buffer, load_song_container checks its two sections before it copies the sequence and uploads
 * the samples, and load_and_play_song starts the result. The handle it stores in
 * g_current_song_handle is what fade_out_current_song later acts on.
 */
#include "game/src/main/game_audio.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <span>
#include <utility>

#include "game/src/main/resident_globals.h"
#include "game/src/main/sound_container.h"
#include "src/audio/sound_boundary.h"
#include "src/cd/cdrom.h"
#include "src/cd/resource_table.h"
#include "src/core/arena.h"
#include "src/core/diag.h"

namespace {

// Where the opening screens stage what they read whole (the field's map buffer, 512 KiB).
constexpr uint32_t kDiscStagingAddress = 0x80180000;
constexpr int32_t kFadeOutTicks = 300;
constexpr int32_t kFullVolume = 127;
constexpr int32_t kWaitForUpload = 1;

void refuse(int32_t song_index, int32_t resource, const char *why) {
    kesh_native_diag("Song %d (disc resource %d) isn't played: %s.", song_index, resource, why);
}

}  // namespace

void fade_out_current_song() { kesh_sound_fade_song_volume(g_current_song_handle, kFadeOutTicks, 0); }

int32_t land_song(uint32_t land) {
    // The land comes from a save, which may hold any number.
    return land < KESH_LAND_SONG_COUNT ? g_land_songs[land] : KESH_NO_SONG;
}

// The span points into the staging buffer itself, so its bytes last only until that buffer is next
// written, for instance by another call.
std::optional<std::span<const uint8_t>> read_into_staging(int32_t resource) {
    uint8_t *const staging = kesh_native_arena_place(kDiscStagingAddress);
    const int32_t size = cdrom_queue_read(resource, staging);
    cdrom_wait_queue_empty();
    // A negative size must be caught before the cast to size_t would make it huge. The disc
    // layer's error is read after the wait, so it also covers a read that was queued properly and
    // failed later.
    if (size < 0 || kesh_native_cd_get_last_error() != KESH_NATIVE_CD_ERROR_NONE) {
        return std::nullopt;
    }
    return std::span<const uint8_t>(staging, static_cast<size_t>(size));
}

bool load_song_container(int32_t song_index, int32_t resource, std::span<uint8_t> song_area) {
    const std::optional<std::span<const uint8_t>> read = read_into_staging(resource);
    if (!read) {
        return false;
    }
    const std::span<const uint8_t> file = *read;
    const SoundContainerSection sequence = tesk_container_section(file, TESK_CONTAINER_SEQUENCE);
    const SoundContainerSection bank = tesk_container_section(file, TESK_CONTAINER_BANK);
    char why[128];
    // Both sections are checked before anything is copied, so a bad sample bank leaves the song
    // area as it was.
    for (const auto &[name, section] : {std::pair{"sequence", sequence}, std::pair{"sample bank", bank}}) {
        if (section.fault != SoundContainerFault::kNone) {
            std::snprintf(why, sizeof why, "its %s section %s", name, tesk_container_fault_text(section.fault));
            refuse(song_index, resource, why);
            return false;
        }
    }
    // A sequence exactly as long as the area still fits.
    if (sequence.bytes.size() > song_area.size()) {
        std::snprintf(why, sizeof why, "its sequence of %zu bytes is larger than the %zu-byte song area",
                      sequence.bytes.size(), song_area.size());
        refuse(song_index, resource, why);
        return false;
    }
    std::memcpy(song_area.data(), sequence.bytes.data(), sequence.bytes.size());
    // The bank's bytes still lie in the staging buffer, so the upload has to be finished before
    // another read reuses it.
    kesh_sound_upload_bank(bank.bytes.data(), kWaitForUpload);
    return true;
}

void load_and_play_song(int32_t song_index) {
    if (song_index == KESH_NO_SONG) {
        return;
    }
    // Only the low 16 bits of the index count; index 3 gives resource 150.
    const int32_t resource = CD_RES_SND_SOTO_SET + static_cast<uint16_t>(song_index);
    // After a failure g_current_song_handle is unchanged, so a later fade still addresses the song
    // started before.
    if (!load_song_container(song_index, resource, g_music_sequence)) {
        return;
    }
    g_current_song_handle = kesh_sound_play_song(g_music_sequence);
    kesh_sound_set_song_volume(g_current_song_handle, kFullVolume);
}
