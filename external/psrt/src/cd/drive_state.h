#pragma once
// The drive's state, shared by the drive commands (game thread) and the disc-audio input (audio thread).
// Everything the audio thread reads is changed under the audio mutex.

#include <atomic>
#include <cstdint>
#include <cstdio>

#include "cd/cue_sheet.h"
#include "cd/xa_audio.h"
#include "psrt/cd.h"

namespace psrt::cd {

// The disc-audio context: the mixing matrix and what the last sound sector said about itself.
struct CdContext {
    uint8_t cd_src_l_dst_l;
    uint8_t cd_src_l_dst_r;
    uint8_t cd_src_r_dst_l;
    uint8_t cd_src_r_dst_r;
    uint8_t adpcm_mute;
    uint8_t is_stereo;
    uint8_t sample_rate;
    uint8_t bits_per_sample;
    uint8_t emphasis;
};

// The matrix as the pull reads it: the four gains and the pass-through flag in one word, so that a CdMix
// from any thread reaches the audio thread whole.
struct MixWord {
    static constexpr int kLeftToLeftShift = 0;
    static constexpr int kLeftToRightShift = 8;
    static constexpr int kRightToLeftShift = 16;
    static constexpr int kRightToRightShift = 24;
    static constexpr uint64_t kEnablePassthrough = 1ull << 32;
};

inline constexpr size_t kCddaBufferBytes = 8 * kRawSectorBytes;  // 18,816
// Sectors in a row that may miss the XA filter before the decoder falls silent.
inline constexpr int kXaMissLimit = 64;

struct Drive {
    int CD_status = 0;
    uint8_t CD_mode = 0;
    uint8_t CD_com = 0;
    CdlLOC CD_pos = {};
    int position_set = 0;  // a CdlSetloc since the last play started
    CdlCB CD_cbsync = nullptr;
    std::atomic<CdlCB> CD_cbready{nullptr};  // also read on the kernel's thread
    int CD_debug = 0;
    int shell_is_open = 0;
    int is_disk_loaded = 0;
    int is_playing = 0;
    int is_muted = 0;
    uint8_t last_result[8] = {};
    int last_result_len = 0;
    std::atomic<uint8_t> last_intr{0};  // also set on the kernel's thread at the end of played data

    TrackTable table;
    std::FILE *track_file = nullptr;
    const TrackEntry *track = nullptr;
    int track_base = 0;  // disc sector of the open file's first sector
    int read_lba = 0;    // next sector the open file gives (XA play and data reads)
    PsrtCdReadCallback read_cb = nullptr;

    // CD-DA.
    uint8_t cdda[kCddaBufferBytes] = {};
    size_t cdda_pos = 0;
    size_t cdda_count = 0;

    // XA.
    CdlFILTER filter = {};
    XaHistory xa_history;
    XaResampler xa_resampler;
    int xa_misses = 0;
    int xa_lba = 0;  // the sector last decoded
    CdContext ctx = {};

    // Data reads.
    int data_active = 0;
    uint8_t data_sector[kRawSectorBytes] = {};
    int sector_ready = 0;
    int sector_part = 0;  // CdGetSector calls since the sector became ready
};

Drive &drive();
std::atomic<uint64_t> &mix_word();

// The open track's file: seeks to disc sector lba; false (logged) when no track holds it or it cannot be
// opened or sought. Call under the audio mutex.
bool open_track_at(int lba, bool audio);
// A file of the track holding lba, sought to it, with the disc sector of the file's first sector; null
// (logged) on failure.
std::FILE *open_track_file(int lba, bool audio, int &base);
void close_track();
// The raw sector at disc sector lba, through the read callback or the track files; false when there is
// none. Call under the audio mutex.
bool read_raw_sector(int lba, uint8_t *raw);

// Posted to the kernel's thread when played data ends.
void cd_data_end();

}  // namespace psrt::cd
