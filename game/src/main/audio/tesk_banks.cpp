// Bank registration and uploads, whole, into bank slots and streamed.
#include "game/src/main/audio/tesk_banks.h"

#include <cstring>

#include "game/src/main/audio/tesk_driver.h"
#include "game/src/main/audio/tesk_image.h"
#include "game/src/main/audio/tesk_transfers.h"
#include "psrt/libspu.h"
#include "src/audio/bank_uploads.h"
#include "src/audio/driver_lock.h"
#include "src/core/diag.h"

namespace {

// Takes bank images into the driver: samples go to sound memory, articulations to the shared slot
// table, and the effect bank's tables are published as pointers into the image. The two prepared
// uploads share one helper, which checks magic, image size and limits before it writes. The slot
// upload checks the bank against its slot's room, records its key under the data lock and then
// hands over to tesk_upload_bank. Arming a streamed upload sets a driver flag that a blocking
// upload clears again. A refused upload leaves -1 in the shared transfer state.
constexpr TeskBankSlot kBankSlots[kTeskBankSlots] = {
    {128, 0x43100}, {144, 0x47900}, {160, 0x4C100}, {176, 0x50900}, {192, 0x55100}, {208, 0x59900},
};

constexpr uint32_t kArticulationBytes = sizeof(TeskArticulation);

// The bank's samples to `base` and its articulations from slot `first`; a bank that does not fit, -1.
int32_t upload(const void *bank, int32_t wait, uint32_t first, uint32_t base, TeskBankLimits limits) {
    // An earlier transfer has to finish before the start address is set again, so this wait
    // happens even when `wait` is 0; that argument only governs the wait at the end.
    tesk_spu_wait();
    if (bank == nullptr || tesk_check_magic(bank) != 0) {
        g_tesk_spu_xfer_pending = -1;
        return -1;
    }
    TeskBankHeader h;
    std::memcpy(&h, bank, sizeof h);
    // The header's counts become copy lengths and `first` a table index below, so nothing may be
    // written before this check has passed.
    if (const char *reason = tesk_bank_misfit(h, first, base, tesk_image_bytes_left(bank), limits)) {
        return tesk_bank_refuse("bank", reason);
    }
    const auto *bytes = static_cast<const uint8_t *>(bank);
    const auto *articulations = reinterpret_cast<const TeskArticulation *>(bytes + sizeof h);
    SpuSetTransferStartAddr(base);
    // In the image the samples follow the header and the whole articulation array, so their offset
    // depends on articulation_count.
    tesk_spu_write(bytes + sizeof h + kArticulationBytes * h.articulation_count, h.sample_size);
    // The articulations are copied first and relocated inside the table. The image keeps its
    // bank-relative addresses and can be uploaded again to another base.
    std::memcpy(g_tesk_articulation_slots + first, articulations, kArticulationBytes * h.articulation_count);
    tesk_relocate_articulations(g_tesk_articulation_slots + first, g_tesk_articulation_slots + first, base,
                                h.articulation_count);
    if (wait != 0) {
        tesk_spu_wait();
    }
    return 0;
}

}  // namespace

const TeskBankSlot &tesk_bank_slot(int32_t slot) {
    // The result always refers to an element of kBankSlots; tesk_upload_bank_slot relies on that
    // to get the slot's index back by pointer subtraction.
    return slot >= 1 && slot < static_cast<int32_t>(kTeskBankSlots) ? kBankSlots[slot] : kBankSlots[0];
}

// Only pointers into the image are stored, so the image has to stay in memory for as long as the
// effect bank is in use.
void tesk_set_bank_data_ptrs(uint8_t *regions) {
    g_tesk_bank_prog_base = reinterpret_cast<uint16_t *>(regions + TeskEffectBankLayout::kProgramTable);
    g_tesk_bank_region_b = reinterpret_cast<uint16_t *>(regions + TeskEffectBankLayout::kProgramBankKeys);
    g_tesk_bank_region_c = regions + TeskEffectBankLayout::kSequenceRegion;
}

int32_t tesk_register_bank(const void *bank) {
    if (bank == nullptr) {
        return -1;
    }
    // A non-zero magic result is handed to the caller unchanged, and the pointers of the bank
    // registered before stay in place.
    const int32_t magic = tesk_check_magic(bank);
    if (magic != 0) {
        return magic;
    }
    // The program table and the bank keys are read by any effect id; the image must hold both.
    if (tesk_image_bytes_left(bank) < sizeof(TeskHeader) + TeskEffectBankLayout::kSequenceRegion) {
        kesh_native_diag("TESK effect bank refused: its image ends inside its program tables");
        return -1;
    }
    // The three pointers change together under the lock, so a reader that holds it never sees
    // tables from two different banks.
    kesh_native_tesk_data_lock();
    tesk_set_bank_data_ptrs(static_cast<uint8_t *>(const_cast<void *>(bank)) + sizeof(TeskHeader));
    kesh_native_tesk_data_unlock();
    return 0;
}

// A negative first_slot turns into a very large unsigned number here, which leaves the range check
// in the helper to deal with it.
int32_t kesh_native_tesk_upload_bank_prepared(const void *bank, int32_t wait, int32_t first_slot, uint32_t spu_base) {
    return upload(bank, wait, static_cast<uint32_t>(first_slot), spu_base, TeskBankLimits{});
}

int32_t kesh_native_tesk_submit_bank_prepared(const void *bank, int32_t wait) {
    // The helper makes the same test, but the header is read here before the helper runs, so a
    // null or foreign image has to be stopped first.
    if (bank == nullptr || tesk_check_magic(bank) != 0) {
        g_tesk_spu_xfer_pending = -1;
        return -1;
    }
    TeskBankHeader h;
    std::memcpy(&h, bank, sizeof h);
    // The bank chooses its own places: bank_id serves as the first articulation slot and
    // spu_dest_addr as the sound-memory base.
    return upload(bank, wait, h.bank_id, h.spu_dest_addr, TeskBankLimits{});
}

void tesk_upload_bank_blocking(const void *bank, int32_t wait) {
    kesh_native_tesk_data_lock();
    g_tesk_driver_flags.upload_flags &= ~TeskDriverFlags::kStreamArmed;
    kesh_native_tesk_data_unlock();
    // 1 would mean the transfer unit is busy; the native transfer never is.
    while (tesk_submit_bank(bank, wait) == 1) {
    }
}

int32_t tesk_load_bank(const void *bank, int32_t wait) {
    tesk_upload_bank_blocking(bank, wait);
    return 0;
}

int32_t tesk_upload_bank_slot(const void *bank, int32_t slot, int32_t wait) {
    const TeskBankSlot &place = tesk_bank_slot(slot);
    // The index comes from the place found, not from `slot`, so an out-of-range number such as 9
    // gives 0 and the key lands beside the place really used.
    const int32_t n = &place - kBankSlots;
    kesh_native_tesk_data_lock();
    if (bank == nullptr || tesk_check_magic(bank) != 0) {
        g_tesk_spu_xfer_pending = -1;
        kesh_native_tesk_data_unlock();
        return -1;
    }
    TeskBankHeader h;
    std::memcpy(&h, bank, sizeof h);
    // The limits are one slot's room, 16 articulations and 0x4800 sample bytes. Slot 0 thus ends
    // at 0x43100 + 0x4800 = 0x47900, exactly where slot 1 begins.
    if (const char *reason = tesk_bank_misfit(h, place.first_articulation, place.spu_base, tesk_image_bytes_left(bank),
                                    TeskBankLimits{TeskBankSlot::kArticulations, TeskBankSlot::kSampleBytes})) {
        const int32_t refused = tesk_bank_refuse("bank", reason);
        kesh_native_tesk_data_unlock();
        return refused;
    }
    TeskBankIdentity identity;
    std::memcpy(&identity, bank, sizeof identity);
    // A bank that moves to another slot gives up its old entry, so no key stands twice. Refusals
    // return earlier and leave the keys as they were.
    for (int32_t &key : g_tesk_bank_slot_keys) {
        if (key == identity.key) {
            key = 0;
        }
    }
    g_tesk_bank_slot_keys[n] = identity.key;
    kesh_native_tesk_data_unlock();
    return tesk_upload_bank(bank, wait, static_cast<int32_t>(place.first_articulation), place.spu_base);
}

int32_t tesk_load_bank_slot(const void *bank, int32_t slot, int32_t wait) { return tesk_upload_bank_slot(bank, slot, wait); }

int32_t tesk_load_upper_bank_slot(const void *bank, int32_t slot, int32_t wait) {
    // Upper slots 0, 1 and 2 are bank slots 3, 4 and 5; an upper slot of 3 gives 6, which
    // tesk_bank_slot turns into slot 0.
    return tesk_upload_bank_slot(bank, slot + static_cast<int32_t>(kTeskFirstUpperBankSlot), wait);
}

int32_t kesh_native_tesk_reset_xfer_state_prepared() {
    g_tesk_streaming_state.spu_addr = 0;
    // Only this one bit is set, so other upload flags survive; tesk_upload_bank_blocking clears
    // the same bit.
    g_tesk_driver_flags.upload_flags |= TeskDriverFlags::kStreamArmed;
    return 0;
}

int32_t kesh_native_tesk_get_xfer_state_prepared() { return g_tesk_spu_xfer_pending; }

int32_t kesh_native_tesk_streaming_upload_prepared(const void *source, uint32_t available, int32_t wait) {
    return tesk_stream_bank_piece(source, available, wait);
}
