#pragma once
// Instrument banks and the effect bank: a bank's samples go to sound memory and its articulations to the
// driver's 256 slots, whole (to the bank's own places or to one of six fixed bank slots) or piece by piece
// as the disc streams it. A bank that would not fit is refused whole: -1, the transfer state -1, a line,
// and nothing written. The calls the host makes are declared with them in tesk_driver.h.

#include <cstddef>
#include <cstdint>

#include "game/src/main/audio/tesk_state.h"

// One of the six fixed bank slots: its first articulation slot and its sound-memory base.
struct TeskBankSlot {
    static constexpr uint32_t kArticulations = 16;
    static constexpr uint32_t kSampleBytes = 0x4800;

    uint32_t first_articulation;
    uint32_t spu_base;
};
inline constexpr unsigned kTeskBankSlots = 6;
inline constexpr unsigned kTeskFirstUpperBankSlot = 3;
// Slot n's places; numbers other than 1 to 5 are slot 0.
const TeskBankSlot &tesk_bank_slot(int32_t slot);

// What a bank may hold beside the 256 slots and sound memory: a bank slot's room, or all of it.
struct TeskBankLimits {
    uint32_t articulations = kTeskArticulationSlots;
    uint32_t sample_bytes = 0x80000;
};
// Why a bank with this header cannot go to articulation slot `first` and sound memory at `base` with
// `image` bytes in its image, or null when it fits.
const char *tesk_bank_misfit(const TeskBankHeader &header, uint32_t first, uint32_t base, size_t image,
                             TeskBankLimits limits);
// Marks the transfer state refused and says why, as "TESK <what> refused: <reason>"; -1.
int32_t tesk_bank_refuse(const char *what, const char *reason);
// One piece of the armed streamed upload (kesh_native_tesk_streaming_upload_prepared's work).
int32_t tesk_stream_bank_piece(const void *source, uint32_t available, int32_t wait);

// `count` articulations from `source` to `destination` with `base` added to both sound-memory addresses;
// the two may be the same.
void tesk_relocate_articulations(const TeskArticulation *source, TeskArticulation *destination, uint32_t base,
                                 uint32_t count);
// The effect bank's three regions from the end of its header.
void tesk_set_bank_data_ptrs(uint8_t *regions);
// A bank into bank slot `slot` (any one bank in at most one slot): 0, or -1 when it is refused.
int32_t tesk_upload_bank_slot(const void *bank, int32_t slot, int32_t wait);
// A whole bank to its own places, as tesk_upload_bank_blocking; 0.
int32_t tesk_load_bank(const void *bank, int32_t wait);
