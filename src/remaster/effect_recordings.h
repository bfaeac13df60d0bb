#pragma once
// The remastered edition's sound-effect recordings: the two save banks of numbered effects, the archives
// that belong to the disc's effect files, and the hand-over of a recording chosen for a data block to the
// effect mixer on the audio thread. Loading runs on the effects loader thread; the main thread reports the
// disc files it reads and the blocks the game plays.
#include <cstddef>
#include <cstdint>

#include "src/remaster/psb.h"

namespace kesh::remaster {

// One recording. Its samples lie inside an archive buffer that is kept for the whole run.
struct Effect {
    static constexpr unsigned kCoefficients = 14;  // the first 7 coefficient pairs

    const uint8_t *data;  // null: no recording
    uint32_t size;        // bytes
    int pcm;              // 1 16-bit PCM, 0 MS-ADPCM
    int channels;         // 1 or 2
    int rate;             // Hz
    int align;            // bytes a block
    int block_frames;     // frames a block
    int loops;
    int16_t coefs[kCoefficients];

    // Frames of the whole recording: a short last MS-ADPCM block counts whole.
    int64_t frame_count() const;
};

// The numbers of the save banks' effects: 1 to 1023 (0 stays empty).
inline constexpr int kBankEffects = 1024;

// Reads the recording that entry `entry` (a member of an archive's "voice") describes; false when it is not
// one this mixer plays.
bool read_effect(const KeshPsb &psb, uint64_t entry, Effect *out);

// Whether recordings are in use now: KESH_REMASTER_EFFECTS=1 forces them on, any other non-empty value off;
// otherwise the remaster's effects switch decides.
bool effects_enabled();
// Whether the loader has read both save banks.
bool effect_banks_loaded();
// The save bank in use (0 or 1) and its effect `number` (1 to 1023), or null when it has none.
int current_effect_bank();
const Effect *bank_effect(int number);
// The recording queued for the data block whose identifier is `id`, taken out of the queue; or null.
const Effect *take_pending_effect(uint32_t id);
// Whether KESH_REMASTER_EFFECT_LOG asked for a line per sound.
bool effect_log();

// The effects' lock and wake-up (once) and their environment switches, without the loader thread (the start
// makes them first).
void prepare_effects();
// The loader's work: both save banks once, then every waiting archive of the table slots.
void load_effect_banks();
void load_waiting_archives();

}  // namespace kesh::remaster
