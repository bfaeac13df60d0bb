// The streamed field music. A song container arrives one sector per disc delivery through a callback read:
// its song data is gathered into the staging song buffer, its sample bank is handed to the sound driver in
// 2,048-byte chunks as it comes, and once the whole bank is uploaded and nothing plays from the resident song
// buffer any more, the song is copied there and started. The console's stream variables drive the sectors;
// the native layer owns the read, checks every step and stops the field with the reason when the container
// or the transport is wrong.
#include "src/field/music_stream.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "game/src/main/audio/tesk_driver.h"
#include "game/src/main/audio/tesk_state.h"
#include "game/src/main/resident_globals.h"
#include "game/src/overlays/field/runtime/field_audio.h"
#include "src/audio/driver_lock.h"
#include "src/audio/sound_calls.h"
#include "src/cd/cdrom.h"
#include "src/core/boundary.h"
#include "src/core/diag.h"
#include "src/core/little_endian.h"
#include "src/field/field_run.h"

// The console's stream variables (the field unit's globals).
extern int32_t g_field_stream_sector_ready;  // a delivered sector waits to be consumed
extern int32_t g_field_stream_resource;      // the resource being streamed, 0 none
extern int32_t g_field_stream_song_bytes;    // song bytes gathered
extern uint8_t *g_field_stream_sector;       // the waiting sector
extern int32_t g_field_stream_read_handle;
extern int32_t g_field_stream_state;
extern int32_t g_field_stream_bytes_left;  // bytes of the resource from the waiting sector on
extern int32_t g_field_stream_bytes_done;  // bytes delivered before it
// Set to the song's full length by the first sector and counted down as song bytes are gathered.
// The bank begins where it reaches 0, and publish() refuses a song while it is anything else.
extern int32_t g_field_stream_song_remaining;
extern int32_t g_field_stream_bank_bytes;  // bytes in the bank staging area
extern int32_t g_field_stream_bank_pending;

namespace {

namespace le = kesh::le;

constexpr int32_t kFirstSongResource = 23;
constexpr int32_t kLastSongIndex = 256;
constexpr uint32_t kStreamedKind = 2;
constexpr uint32_t kSectorBytes = 2048;
// Equals the sector size, so the bit flips with each sector: 0 bytes delivered selects buffer 0,
// 2,048 selects buffer 1, 4,096 selects buffer 0 again.
constexpr uint32_t kSecondSectorBit = 0x800;
// Room for two sectors: an intermediate upload leaves less than one sector behind, and the next
// sector adds at most 2,048 bytes.
constexpr uint32_t kBankStagingBytes = 4096;
constexpr uint32_t kIncomingSongBytes = 16384;
constexpr uint32_t kContainerHeadBytes = 12;
constexpr uint32_t kBankHeadBytes = sizeof(TeskBankHeader);
constexpr uint32_t kArticulationBytes = sizeof(TeskArticulation);
constexpr uint32_t kSongHeadBytes = 64;
constexpr uint32_t kSampleAlignment = 64;
// A bank may declare up to this many bytes more than the container holds, in steps of 16. The
// missing tail is made up with zeros in the last chunk.
constexpr uint32_t kLargestPadding = 48;
constexpr uint32_t kPaddingStep = 16;
constexpr unsigned kOverwriteReports = 32;

// The callback sets the two sector states and upload() the two transfer states. A sector is parsed
// once in its sector state; if it causes an upload, the same sector keeps waiting in a transfer
// state until the driver is done with the chunk.
enum StreamState : int32_t {
    kIdle = 0,
    kLaterSector = 1,
    kFirstSector = 2,
    kChunkInTransfer = 3,
    kLastChunkInTransfer = 4,
};

// The read the native layer owns, and the upload's progress.
struct Ownership {
    // Null means that no read is owned. Together with the resource it names the read when asking
    // whether it is still pending and when cancelling it.
    CdCommandCallback owned_callback = nullptr;
    int32_t owned_resource = 0;
    // The disc layer's reset count when the read was queued. A different count later means the
    // read belongs to a disc layer that has been reset since, so the stream is dropped without an
    // error.
    uint32_t owned_epoch = 0;
    bool upload_started = false;
    // First the bank's length in the container, then, once the bank header is checked, the length
    // the header declares. The two differ by sample_tail_padding, and the consumed bytes must
    // match the second.
    uint32_t expected_bank_bytes = 0;
    uint32_t consumed_bank_bytes = 0;
    uint32_t sample_tail_padding = 0;
    uint32_t incoming_song_bytes = 0;
    // While this is set, kesh_sound_copy_song_data sends copies aimed at the resident song buffer
    // to s_incoming_song. gather_song sets it and the end of the update step clears it, so it
    // covers one step.
    bool song_copy_active = false;
};

Ownership s_own;
std::array<std::array<uint8_t, kSectorBytes>, 2> s_sectors;
std::array<uint8_t, kBankStagingBytes> s_bank_staging;
std::array<uint8_t, kIncomingSongBytes> s_incoming_song;
// Kept outside Ownership so that a stream reset doesn't start the count of reports again.
unsigned s_overwrite_reports = 0;

bool owned() { return s_own.owned_callback != nullptr; }

// Resets the stream before stopping the field, so the read is cancelled while s_own still names
// it. The reset can take the driver lock itself, which is why callers give up that lock before
// they come here. Callers rely on this not returning: their checks have no other way out.
[[noreturn]] void fail(const char *reason) {
    kesh_sound_reset_music_stream();
    kesh_native_field_fail(reason);
}

void release_sector() { g_field_stream_sector_ready = 0; }

// Takes one sector at a time. While a sector waits it answers null and changes nothing, so the
// state, counts and buffer of the waiting sector hold until release_sector(). This is also what
// keeps a transfer state from being overwritten, because upload() leaves its sector unreleased.
uint8_t *field_stream_sector_callback(int32_t delivered, uint32_t remaining) {
    if (g_field_stream_sector_ready != 0) {
        return nullptr;
    }
    uint8_t *sector = s_sectors[(static_cast<uint32_t>(delivered) & kSecondSectorBit) != 0 ? 1 : 0].data();
    g_field_stream_state = delivered == 0 ? kFirstSector : kLaterSector;
    g_field_stream_bytes_done = delivered;
    g_field_stream_bytes_left = static_cast<int32_t>(remaining);
    g_field_stream_sector = sector;
    g_field_stream_sector_ready = 1;
    return sector;
}

// The console's clearing of the stream variables alone.
void field_reset_music_stream() {
    g_field_stream_sector_ready = 0;
    g_field_stream_resource = 0;
    g_field_stream_song_bytes = 0;
    g_field_stream_sector = nullptr;
    g_field_stream_read_handle = 0;
    g_field_stream_state = kIdle;
    g_field_stream_bytes_left = 0;
    g_field_stream_bytes_done = 0;
    g_field_stream_song_remaining = 0;
    g_field_stream_bank_bytes = 0;
    g_field_stream_bank_pending = 0;
}

// ---- What plays from the resident song buffer ----

bool in_song_buffer(const void *p) {
    const auto *at = static_cast<const uint8_t *>(p);
    // The end is exclusive, so a pointer just past the buffer doesn't count as inside, and neither
    // does null.
    return at >= g_resident_song_buffer && at < g_resident_song_buffer + sizeof g_resident_song_buffer;
}

// Looks at the loop and return cursors and the modulation data as well as the current position: a
// channel reading elsewhere now can still come back into the buffer later.
bool channel_in_song_buffer(const TeskChannelState &c) {
    const void *cursors[] = {c.seq_cursor,         c.loop_cursor[0],    c.loop_cursor[1],  c.loop_cursor[2],
                             c.loop_cursor[3],     c.return_cursor,     c.key_map,         c.pitch_lfo_cursor,
                             c.volume_lfo_cursor, c.pan_lfo_cursor};
    return std::any_of(std::begin(cursors), std::end(cursors), in_song_buffer);
}

// The song's active channels that still execute from the buffer.
uint32_t channels_in_song_buffer(const TeskSongState *song, const TeskChannelState *channels) {
    uint32_t mask = 0;
    if (song == nullptr || channels == nullptr) {
        return 0;
    }
    // Bit i of the active mask belongs to channels[i]. Inactive channels are skipped, so pointers
    // they still hold from an earlier song don't count.
    for (unsigned i = 0; i < kTeskSongChannels; ++i) {
        if ((song->masks.active_mask & (1u << i)) != 0 && channel_in_song_buffer(channels[i])) {
            mask |= 1u << i;
        }
    }
    return mask;
}

// Whether the song, with active or parked channels, still plays from the buffer.
bool song_resident_owner(const TeskSongState *song, const TeskChannelState *channels) {
    // A song with neither active nor parked channels doesn't hold the buffer, whatever its
    // pointers say. Parked channels aren't looked at one by one; they count through the song's own
    // data, key map and note table pointers below.
    if (song == nullptr || (song->masks.active_mask == 0 && song->parked_mask == 0)) {
        return false;
    }
    return in_song_buffer(song->song_data) || in_song_buffer(song->key_map_base) || in_song_buffer(song->note_table) ||
           channels_in_song_buffer(song, channels) != 0;
}

bool effect_in_song_buffer() {
    for (unsigned k = 0; k < kTeskSfxChannels; ++k) {
        // Effect channel k has its active bit at kTeskFirstSfxVoice + k, not at k.
        if ((g_tesk_sfx_control.active_mask & (1u << (kTeskFirstSfxVoice + k))) != 0 &&
            channel_in_song_buffer(g_sfx_channels[k])) {
            return true;
        }
    }
    return false;
}

// ---- Gathering ----

// The song's bytes from `from` into the song buffer at the bytes gathered so far (the staging buffer while
// the copy is redirected).
void gather_song(const uint8_t *from, uint32_t count) {
    if (static_cast<uint64_t>(g_field_stream_song_bytes) + count > kIncomingSongBytes) {
        fail("music song continuation capacity");
    }
    // Must be set before the copy. The destination below is an address in the resident buffer, and
    // only this flag turns it into the same offset in the staging buffer; without it the copy
    // would overwrite the song that may be playing.
    s_own.song_copy_active = true;
    kesh_sound_copy_song_data(from, g_resident_song_buffer + g_field_stream_song_bytes, count);
    g_field_stream_song_bytes += static_cast<int32_t>(count);
    g_field_stream_song_remaining -= static_cast<int32_t>(count);
}

// Appends to whatever the last chunk left over. The bytes stay until upload() takes them from the
// front.
void stage_bank(const uint8_t *from, uint32_t count) {
    if (static_cast<uint64_t>(g_field_stream_bank_bytes) + count > kBankStagingBytes) {
        fail("music: the sound bank doesn't fit in 4096 bytes");
    }
    std::memcpy(s_bank_staging.data() + g_field_stream_bank_bytes, from, count);
    g_field_stream_bank_bytes += static_cast<int32_t>(count);
    g_field_stream_bank_pending = 1;
}

// Checks the staged bank's header against the container before its first chunk; false while fewer than its
// 64 bytes are staged.
bool begin_upload(bool final) {
    if (static_cast<uint32_t>(g_field_stream_bank_bytes) < kBankHeadBytes) {
        if (final) {
            fail("music bank header truncated");
        }
        return false;
    }
    TeskBankHeader head;
    std::memcpy(&head, s_bank_staging.data(), sizeof head);
    const uint64_t in_container = s_own.expected_bank_bytes;
    // Summed in 64 bits so that a large count or sample size in the header can't wrap round and
    // pass the checks below.
    const uint64_t declared =
        kBankHeadBytes + static_cast<uint64_t>(kArticulationBytes) * head.articulation_count + head.sample_size;
    const uint64_t excess = declared >= in_container ? declared - in_container : 0;
    // A container longer than the declared bank is refused, a shorter one only within the padding
    // rule. With 10,000 bytes present, a declared 10,048 gives an excess of 48 and can pass;
    // 10,020 gives 20, which is no multiple of 16, and fails. With padding, the samples must also
    // be a multiple of 64 bytes, and the header and articulations must be there in full.
    const bool fits = std::memcmp(head.header.magic, TeskHeader::kMagic, sizeof head.header.magic) == 0 &&
                      declared >= in_container && excess <= kLargestPadding && excess % kPaddingStep == 0 &&
                      (excess == 0 || (head.sample_size % kSampleAlignment == 0 &&
                                       in_container >= kBankHeadBytes + static_cast<uint64_t>(kArticulationBytes) *
                                                                            head.articulation_count));
    if (!fits) {
        fail("music bank declared length");
    }
    s_own.sample_tail_padding = static_cast<uint32_t>(excess);
    // From here on the padding is part of the expected length, because the zeros are handed over
    // and counted like other bank bytes.
    s_own.expected_bank_bytes = static_cast<uint32_t>(declared);
    kesh_sound_reset_bank_transfer();
    s_own.upload_started = true;
    return true;
}

// The upload step: the next chunk of the staged bank to the driver (all of it for the final step).
void upload(bool final) {
    // An unfinished header isn't an error before the final step: the sector is released so that
    // the next one can complete it.
    if (!s_own.upload_started && !begin_upload(final)) {
        release_sector();
        return;
    }
    if (final) {
        // The leftover and the last sector can nearly fill the staging area by themselves, so the
        // padding needs its own check before the zeros are written.
        if (static_cast<uint64_t>(g_field_stream_bank_bytes) + s_own.sample_tail_padding > kBankStagingBytes) {
            fail("music: the sound bank doesn't fit in 4096 bytes");
        }
        std::memset(s_bank_staging.data() + g_field_stream_bank_bytes, 0, s_own.sample_tail_padding);
        g_field_stream_bank_bytes += static_cast<int32_t>(s_own.sample_tail_padding);
    }
    const auto staged = static_cast<uint32_t>(g_field_stream_bank_bytes);
    // An intermediate step sends exactly one sector's worth or nothing. With 3,176 bytes staged it
    // sends 2,048 and moves the other 1,128 to the front; the final step sends everything, even a
    // short chunk.
    const uint32_t chunk = final ? staged : (staged >= kSectorBytes ? kSectorBytes : 0);
    if (!final && chunk == 0) {
        release_sector();
        return;
    }
    kesh_sound_stream_bank_chunk(s_bank_staging.data(), chunk, 1);
    s_own.consumed_bank_bytes += chunk;
    std::memmove(s_bank_staging.data(), s_bank_staging.data() + chunk, staged - chunk);
    g_field_stream_bank_bytes = static_cast<int32_t>(staged - chunk);
    g_field_stream_bank_pending = 0;
    // The sector isn't released here. It keeps the callback closed until consume_sector() sees the
    // transfer finished, so no further sector is staged while a chunk is under way.
    g_field_stream_state = final ? kLastChunkInTransfer : kChunkInTransfer;
    if (final) {
        kesh_native_tesk_data_lock();
        const bool armed = (g_tesk_driver_flags.upload_flags & TeskDriverFlags::kStreamArmed) != 0;
        kesh_native_tesk_data_unlock();
        // After the final chunk both must agree: the byte count equals the declared length, and
        // the driver's stream flag is no longer armed. The flag is read under the lock and judged
        // after it, since fail() may take the lock again.
        if (s_own.consumed_bank_bytes != s_own.expected_bank_bytes || armed) {
            fail("music bank ended before upload completed");
        }
    }
}

void first_sector(const uint8_t *sector, uint32_t payload) {
    // Nothing has been delivered before the first sector, so the bytes left are the size of the
    // whole container.
    const auto total = static_cast<uint32_t>(g_field_stream_bytes_left);
    if (total < kContainerHeadBytes) {
        fail("music container header truncated");
    }
    const uint32_t kind = le::read_u32(sector);
    const uint32_t song_at = le::read_u32(sector + 4);
    const uint32_t bank_at = le::read_u32(sector + 8);
    // The order matters: bank_at is shown to be at least song_at and at most total before either
    // is subtracted, so the unsigned differences can't wrap. The song must start within this
    // sector, while the bank may start in a later one.
    const bool fits = kind == kStreamedKind && song_at >= kContainerHeadBytes && song_at <= payload &&
                      bank_at >= song_at && bank_at <= total && bank_at % 4 == 0 &&
                      bank_at - song_at <= kIncomingSongBytes && total - bank_at >= kBankHeadBytes;
    if (!fits) {
        fail("music container offsets or song capacity");
    }
    s_own.expected_bank_bytes = total - bank_at;
    s_own.incoming_song_bytes = bank_at - song_at;
    g_field_stream_song_remaining = static_cast<int32_t>(bank_at - song_at);
    // The song may run past this sector. With 20,000 bytes in total, the song at 16 and the bank
    // at 5,016, the song has 5,000 bytes; 2,032 are gathered here and 2,968 remain for later
    // sectors.
    const uint32_t song_end = std::min(bank_at, payload);
    gather_song(sector + song_at, song_end - song_at);
    if (bank_at <= payload) {
        stage_bank(sector + bank_at, payload - bank_at);
    }
    // The whole container fitted into one sector, so no other sector will come to trigger the
    // final upload.
    if (total <= kSectorBytes) {
        upload(true);
    } else {
        release_sector();
    }
}

void later_sector(const uint8_t *sector, uint32_t payload) {
    const bool last = static_cast<uint32_t>(g_field_stream_bytes_left) <= kSectorBytes;
    const auto song_left = static_cast<uint32_t>(g_field_stream_song_remaining);
    // Sectors that are all song or all bank are handled here. The sector in which the song ends
    // and the last sector go on below, as they can hold both or be short.
    if (!last && (song_left >= kSectorBytes || song_left == 0)) {
        if (song_left != 0) {
            gather_song(sector, kSectorBytes);
            release_sector();
            return;
        }
        stage_bank(sector, kSectorBytes);
        upload(false);
        return;
    }
    // Continuing the example of 2,968 remaining bytes: the second sector takes 2,048, and the
    // third has 920 bytes of song followed by 1,128 of bank.
    const uint32_t song_here = std::min(song_left, payload);
    gather_song(sector, song_here);
    if (g_field_stream_song_remaining != 0) {
        if (last) {
            fail("music song truncated");
        }
        release_sector();
        return;
    }
    stage_bank(sector + song_here, payload - song_here);
    if (last) {
        upload(true);
    } else {
        // The bank's first bytes after the song are less than a full chunk, so they only wait in
        // staging. The next sector brings enough for an upload.
        release_sector();
    }
}

// Copies the gathered song into the resident song buffer and starts it, once nothing else plays from there.
void publish() {
    const uint32_t gathered = static_cast<uint32_t>(g_field_stream_song_bytes);
    // Checked before the header is read: the staging buffer isn't cleared between streams, so a
    // short song would leave bytes of an earlier one to be taken for its header.
    if (s_own.incoming_song_bytes < kSongHeadBytes || g_field_stream_song_remaining != 0 ||
        gathered != s_own.incoming_song_bytes) {
        fail("music song assembly incomplete");
    }
    TeskHeader head;
    std::memcpy(&head, s_incoming_song.data(), sizeof head);
    // The declared length may be smaller than what was gathered, but not larger. The copy below
    // takes all gathered bytes, including those past the declared length.
    if (std::memcmp(head.magic, TeskHeader::kMagic, sizeof head.magic) != 0 || head.length < kSongHeadBytes ||
        head.length > gathered) {
        fail("music song header length");
    }
    // One hold of the lock covers both the ownership checks and the copy. Releasing it between
    // them would let the driver's state change after it was judged.
    kesh_native_tesk_data_lock();
    const char *busy = nullptr;
    const TeskSongState &current = g_tesk_seq_master_state;
    const TeskSongState *second = g_tesk_seq_channel1;
    if (song_resident_owner(second, g_tesk_pending_channels)) {
        busy = "music: the second song still plays from the song buffer";
    } else if (effect_in_song_buffer()) {
        // The primary song may still be playing from the buffer if its ID differs from the new
        // one. With the same ID it holds the copy back only when the bytes differ, since writing
        // identical bytes changes nothing for its channels.
        busy = "music: a sound effect still plays from the song buffer";
    } else if (current.song_id == head.id && (second == nullptr || second->song_id == head.id) &&
               song_resident_owner(&current, g_tesk_seq_channels) &&
               std::memcmp(g_resident_song_buffer, s_incoming_song.data(), gathered) != 0) {
        busy = "music: a different song with the same ID is still playing";
    }
    if (busy != nullptr) {
        kesh_native_tesk_data_unlock();
        fail(busy);
    }
    // Copies directly because the lock is held here; kesh_sound_copy_song_data takes it itself.
    // The song is started only after the lock is released.
    std::memcpy(g_resident_song_buffer, s_incoming_song.data(), gathered);
    kesh_native_tesk_data_unlock();
    field_play_song();
    g_field_stream_resource = 0;
}

// The step of the sector that waits, in its state.
void consume_sector() {
    const int32_t state = g_field_stream_state;
    if (state == kChunkInTransfer || state == kLastChunkInTransfer) {
        // 0 means the chunk is finished, 1 that it is still under way, and 2 or more that it
        // failed. At 1 nothing changes and the next step asks again.
        const int32_t transfer = kesh_sound_bank_transfer_state();
        if (transfer >= 2) {
            fail("music SPU transfer failed");
        }
        if (transfer == 0) {
            if (state == kLastChunkInTransfer) {
                // The reset must follow publish(), which still needs the gathered counts and
                // lengths that the reset wipes.
                publish();
                kesh_sound_reset_music_stream();
            } else {
                release_sector();
            }
        }
        return;
    }
    if (state != kFirstSector && state != kLaterSector) {
        fail("music stream state");
    }
    if (g_field_stream_sector == nullptr || g_field_stream_bytes_done < 0 || g_field_stream_bytes_left <= 0) {
        fail("music callback sector state");
    }
    // Only the last sector can be short: with 20,000 bytes in total, nine full sectors leave
    // 1,568, and the bytes of the buffer after those aren't part of the container.
    const uint32_t payload = std::min(kSectorBytes, static_cast<uint32_t>(g_field_stream_bytes_left));
    if (state == kFirstSector) {
        first_sector(g_field_stream_sector, payload);
    } else {
        later_sector(g_field_stream_sector, payload);
    }
}

void field_start_music_stream(int32_t index) {
    if (g_field_stream_resource != 0) {
        return;
    }
    field_reset_music_stream();
    // Set after the reset, which clears it, and before the read is queued, so the resource is
    // known when the callback can first run. If queueing fails, fail() clears it again.
    g_field_stream_resource = kFirstSongResource + index;
    g_field_stream_read_handle = kesh_native_field_music_queue(g_field_stream_resource, field_stream_sector_callback);
}

// What a drain watches for progress.
struct Progress {
    bool owned;
    int32_t state, ready, done, song_bytes, bank_bytes;
    uint32_t consumed;
    bool operator==(const Progress &) const = default;
};

// Two equal snapshots around a disc pump and an update step mean that neither moved the stream.
Progress progress() {
    return {owned(),
            g_field_stream_state,
            g_field_stream_sector_ready,
            g_field_stream_bytes_done,
            g_field_stream_song_bytes,
            g_field_stream_bank_bytes,
            s_own.consumed_bank_bytes};
}

}  // namespace

int32_t kesh_native_field_music_queue(int32_t resource, CdCommandCallback callback) {
    const int32_t handle = cdrom_queue_read_with_callback(resource, callback);
    if (handle < 0) {
        fail("music callback read could not be queued");
    }
    // Ownership is taken only once there is a valid handle. A failed queue therefore leaves
    // nothing for the reset to cancel.
    s_own.owned_callback = callback;
    s_own.owned_resource = resource;
    s_own.owned_epoch = kesh_native_cd_reset_epoch();
    return handle;
}

void kesh_sound_start_music_stream(int32_t index) {
    kesh_native_boundary_event(KESH_BOUNDARY_SOUND, KESH_SOUND_START_MUSIC_STREAM, static_cast<uint32_t>(index), 0);
    // Has to come before the running-stream test below; otherwise a stream lost to a disc reset
    // would still hold the resource and block the new song.
    if (owned() && kesh_native_cd_reset_epoch() != s_own.owned_epoch) {
        kesh_sound_reset_music_stream();
    }
    if (g_field_stream_resource != 0) {
        return;
    }
    if (index < 0 || index > kLastSongIndex) {
        kesh_native_field_fail("music stream index");
    }
    kesh_sound_reset_music_stream();
    field_start_music_stream(index);
}

void kesh_sound_update_music_stream() {
    if (!owned()) {
        // Without a read of its own no sector can wait: the console's step has nothing to do.
        return;
    }
    if (kesh_native_cd_reset_epoch() != s_own.owned_epoch) {
        kesh_sound_reset_music_stream();
        return;
    }
    const KeshNativeCdError error = kesh_native_cd_get_last_error();
    // A blocked callback is part of normal running: the callback refuses sectors while one waits.
    // Other disc errors end the stream and the field.
    if (error != KESH_NATIVE_CD_ERROR_NONE && error != KESH_NATIVE_CD_ERROR_CALLBACK_BLOCKED) {
        fail("music callback transport failed");
    }
    if (g_field_stream_sector_ready == 0) {
        // With no sector waiting, a read that is still pending simply needs more time. One that is
        // no longer pending can't bring anything more, so the stream is forgotten.
        if (kesh_native_cd_callback_pending(s_own.owned_resource, s_own.owned_callback) == 0) {
            kesh_sound_reset_music_stream();
        }
        return;
    }
    consume_sector();
    s_own.song_copy_active = false;
}

// Each round pumps the disc layer and then takes one stream step, until the reset gives up
// ownership. A round that changes nothing is accepted only during a chunk transfer, and then just
// once: it waits for the SPU and tries again. A second idle round in a row, or one outside a
// transfer, stops the field instead of looping for ever.
void kesh_native_field_music_drain() {
    bool waited = false;
    while (owned()) {
        const Progress before = progress();
        cdrom_process_state();
        kesh_sound_update_music_stream();
        if (progress() != before) {
            waited = false;
            continue;
        }
        const bool transferring =
            g_field_stream_state == kChunkInTransfer || g_field_stream_state == kLastChunkInTransfer;
        if (!transferring || waited) {
            fail("music callback drain made no progress");
        }
        tesk_spu_wait();
        waited = true;
    }
}

// Can be called at any time, also with no stream. The cancel and the disarming depend on s_own, so
// both come before it is wiped.
void kesh_sound_reset_music_stream() {
    kesh_native_boundary_event(KESH_BOUNDARY_SOUND, KESH_SOUND_RESET_MUSIC_STREAM, 0, 0);
    if (owned()) {
        kesh_native_cd_cancel_callback(s_own.owned_resource, s_own.owned_callback);
    }
    // The armed flag is cleared only if this stream began an upload, so an upload armed by
    // something else is left alone.
    if (s_own.upload_started) {
        kesh_native_tesk_data_lock();
        g_tesk_driver_flags.upload_flags &= ~TeskDriverFlags::kStreamArmed;
        kesh_native_tesk_data_unlock();
    }
    field_reset_music_stream();
    s_own = Ownership{};
    g_field_stream_bank_bytes = 0;
}

void kesh_sound_copy_song_data(const void *source, void *destination, size_t count) {
    auto *to = static_cast<uint8_t *>(destination);
    if (in_song_buffer(to) && s_own.song_copy_active) {
        const auto offset = static_cast<size_t>(to - g_resident_song_buffer);
        // Written as a subtraction after the offset check so that offset + count can't overflow.
        // For a song of 5,000 bytes and an offset of 2,032, up to 2,968 bytes are accepted.
        if (offset > s_own.incoming_song_bytes || count > s_own.incoming_song_bytes - offset) {
            fail("music: a song copy runs past the incoming song buffer");
        }
        std::memcpy(s_incoming_song.data() + offset, source, count);
        return;
    }
    if (in_song_buffer(to)) {
        // The masks and IDs are taken together under the lock, so the report describes one moment;
        // the message and the copy come after its release.
        kesh_native_tesk_data_lock();
        const uint32_t primary = channels_in_song_buffer(&g_tesk_seq_master_state, g_tesk_seq_channels);
        const TeskSongState *second = g_tesk_seq_channel1;
        const uint32_t secondary = channels_in_song_buffer(second, g_tesk_pending_channels);
        const int primary_id = g_tesk_seq_master_state.song_id;
        const int secondary_id = second != nullptr ? second->song_id : 0;
        kesh_native_tesk_data_unlock();
        if ((primary | secondary) != 0 && s_overwrite_reports < kOverwriteReports) {
            ++s_overwrite_reports;
            kesh_native_diag("TESK: resident song buffer overwritten while channels still execute it: primary song %d "
                             "mask %08X, secondary song %d mask %08X (tick %u)",
                             primary_id, primary, secondary_id, secondary, kesh_native_tesk_tick_count());
        }
    }
    // Source and destination may overlap here, which memmove allows and memcpy doesn't.
    std::memmove(to, source, count);
}
