// Bank registration and uploads, whole, into bank slots and streamed.
#include "game/src/main/audio/tesk_banks.h"

#include <algorithm>
#include <cstring>

#include "game/src/main/audio/tesk_driver.h"
#include "game/src/main/audio/tesk_image.h"
#include "game/src/main/audio/tesk_transfers.h"
#include "psrt/libspu.h"
#include "src/audio/bank_uploads.h"
#include "src/audio/driver_lock.h"
#include "src/core/diag.h"

TeskStreamingState g_tesk_streaming_state;

namespace {

constexpr TeskBankSlot kBankSlots[kTeskBankSlots] = {
    {128, 0x43100}, {144, 0x47900}, {160, 0x4C100}, {176, 0x50900}, {192, 0x55100}, {208, 0x59900},
};

// A transfer start the console layer takes, and the end of sound memory. One write moves at most
// 0x7EFF0 bytes, which is all the room after the first start address.
constexpr uint32_t kSpuFirstStart = 0x1010;
constexpr uint32_t kSpuLastStart = 0x7FFF8;
constexpr uint32_t kSpuEnd = 0x80000;

constexpr uint32_t kArticulationBytes = sizeof(TeskArticulation);

struct Limits {
    uint32_t articulations = kTeskArticulationSlots;
    uint32_t sample_bytes = kSpuEnd;
};

void disarm_stream() { g_tesk_driver_flags.upload_flags &= ~TeskDriverFlags::kStreamArmed; }

// Why a bank with this header cannot go to articulation slot `first` and sound memory at `base`, or null.
// `image` is the bytes the bank's image holds.
const char *misfit(const TeskBankHeader &h, uint32_t first, uint32_t base, size_t image, Limits limits) {
    if (first > kTeskArticulationSlots || h.articulation_count > kTeskArticulationSlots - first) {
        return "its articulations pass slot 255";
    }
    if (h.articulation_count > limits.articulations || h.sample_size > limits.sample_bytes) {
        return "it does not fit its bank slot";
    }
    if (base < kSpuFirstStart || base > kSpuLastStart || h.sample_size > kSpuEnd - base) {
        return "its samples do not lie in sound memory";
    }
    const uint64_t declared = sizeof h + uint64_t{kArticulationBytes} * h.articulation_count + h.sample_size;
    if (declared > image) {
        return "its sizes pass its image";
    }
    return nullptr;
}

int32_t refuse(const char *what, const char *reason) {
    g_tesk_spu_xfer_pending = -1;
    kesh_native_diag("TESK %s refused: %s", what, reason);
    return -1;
}

// Arms the bank's upload; a bank that does not fit, -1.
int32_t upload(const void *bank, int32_t wait, uint32_t first, uint32_t base, Limits limits) {
    tesk_spu_wait();
    if (bank == nullptr || tesk_check_magic(bank) != 0) {
        g_tesk_spu_xfer_pending = -1;
        return -1;
    }
    TeskBankHeader h;
    std::memcpy(&h, bank, sizeof h);
    if (const char *reason = misfit(h, first, base, tesk_image_bytes_left(bank), limits)) {
        return refuse("bank", reason);
    }
    const auto *bytes = static_cast<const uint8_t *>(bank);
    const auto *articulations = reinterpret_cast<const TeskArticulation *>(bytes + sizeof h);
    SpuSetTransferStartAddr(base);
    tesk_spu_write(bytes + sizeof h + kArticulationBytes * h.articulation_count, h.sample_size);
    std::memcpy(g_tesk_articulation_slots + first, articulations, kArticulationBytes * h.articulation_count);
    tesk_relocate_articulations(g_tesk_articulation_slots + first, g_tesk_articulation_slots + first, base,
                                h.articulation_count);
    if (wait != 0) {
        tesk_spu_wait();
    }
    return 0;
}

// The streamed bank's first piece: its header staged and the progress set. False when the stream is refused.
bool stream_header(const uint8_t *&piece, uint32_t &left) {
    TeskStreamingState &stream = g_tesk_streaming_state;
    if (left < sizeof(TeskBankHeader) || tesk_check_magic(piece) != 0) {
        return false;
    }
    TeskBankHeader h;
    std::memcpy(&h, piece, sizeof h);
    if (const char *reason = misfit(h, h.bank_id, h.spu_dest_addr, SIZE_MAX, Limits{})) {
        refuse("bank stream", reason);
        return false;
    }
    g_tesk_bank_staging = h;
    piece += sizeof h;
    left -= sizeof h;
    stream.articulation_dst = reinterpret_cast<uint8_t *>(g_tesk_articulation_slots + h.bank_id);
    stream.articulation_remaining = h.articulation_count * kArticulationBytes;
    stream.spu_addr = h.spu_dest_addr;
    stream.sample_remaining = h.sample_size;
    return true;
}

}  // namespace

const TeskBankSlot &tesk_bank_slot(int32_t slot) {
    return slot >= 1 && slot < static_cast<int32_t>(kTeskBankSlots) ? kBankSlots[slot] : kBankSlots[0];
}

void tesk_relocate_articulations(const TeskArticulation *source, TeskArticulation *destination, uint32_t base,
                                 uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) {
        TeskArticulation a = source[i];
        a.sample_addr += base;
        a.loop_addr += base;
        destination[i] = a;
    }
}

void tesk_set_bank_data_ptrs(uint8_t *regions) {
    g_tesk_bank_prog_base = reinterpret_cast<uint16_t *>(regions + TeskEffectBankLayout::kProgramTable);
    g_tesk_bank_region_b = reinterpret_cast<uint16_t *>(regions + TeskEffectBankLayout::kProgramBankKeys);
    g_tesk_bank_region_c = regions + TeskEffectBankLayout::kSequenceRegion;
}

int32_t tesk_register_bank(const void *bank) {
    if (bank == nullptr) {
        return -1;
    }
    const int32_t magic = tesk_check_magic(bank);
    if (magic != 0) {
        return magic;
    }
    // The program table and the bank keys are read by any effect id; the image must hold both.
    if (tesk_image_bytes_left(bank) < sizeof(TeskHeader) + TeskEffectBankLayout::kSequenceRegion) {
        kesh_native_diag("TESK effect bank refused: its image ends inside its program tables");
        return -1;
    }
    kesh_native_tesk_data_lock();
    tesk_set_bank_data_ptrs(static_cast<uint8_t *>(const_cast<void *>(bank)) + sizeof(TeskHeader));
    kesh_native_tesk_data_unlock();
    return 0;
}

int32_t kesh_native_tesk_upload_bank_prepared(const void *bank, int32_t wait, int32_t first_slot, uint32_t spu_base) {
    return upload(bank, wait, static_cast<uint32_t>(first_slot), spu_base, Limits{});
}

int32_t kesh_native_tesk_submit_bank_prepared(const void *bank, int32_t wait) {
    if (bank == nullptr || tesk_check_magic(bank) != 0) {
        g_tesk_spu_xfer_pending = -1;
        return -1;
    }
    TeskBankHeader h;
    std::memcpy(&h, bank, sizeof h);
    return upload(bank, wait, h.bank_id, h.spu_dest_addr, Limits{});
}

void tesk_upload_bank_blocking(const void *bank, int32_t wait) {
    kesh_native_tesk_data_lock();
    disarm_stream();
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
    const int32_t n = &place - kBankSlots;
    kesh_native_tesk_data_lock();
    if (bank == nullptr || tesk_check_magic(bank) != 0) {
        g_tesk_spu_xfer_pending = -1;
        kesh_native_tesk_data_unlock();
        return -1;
    }
    TeskBankHeader h;
    std::memcpy(&h, bank, sizeof h);
    if (const char *reason = misfit(h, place.first_articulation, place.spu_base, tesk_image_bytes_left(bank),
                                    Limits{TeskBankSlot::kArticulations, TeskBankSlot::kSampleBytes})) {
        const int32_t refused = refuse("bank", reason);
        kesh_native_tesk_data_unlock();
        return refused;
    }
    TeskBankIdentity identity;
    std::memcpy(&identity, bank, sizeof identity);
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
    return tesk_upload_bank_slot(bank, slot + static_cast<int32_t>(kTeskFirstUpperBankSlot), wait);
}

int32_t kesh_native_tesk_reset_xfer_state_prepared() {
    g_tesk_streaming_state.spu_addr = 0;
    g_tesk_driver_flags.upload_flags |= TeskDriverFlags::kStreamArmed;
    return 0;
}

int32_t kesh_native_tesk_get_xfer_state_prepared() { return g_tesk_spu_xfer_pending; }

int32_t kesh_native_tesk_streaming_upload_prepared(const void *source, uint32_t available, int32_t wait) {
    TeskStreamingState &stream = g_tesk_streaming_state;
    if ((g_tesk_driver_flags.upload_flags & TeskDriverFlags::kStreamArmed) == 0) {
        return static_cast<int32_t>(stream.sample_remaining);
    }
    const auto *piece = static_cast<const uint8_t *>(source);
    uint32_t left = available;
    const TeskBankHeader &header = g_tesk_bank_staging;
    if (stream.spu_addr == 0 && (piece == nullptr || !stream_header(piece, left))) {
        // A stream that does not begin with a bank that fits is dropped, and reported as a failure rather
        // than as done.
        stream.sample_remaining = 0;
        stream.articulation_remaining = 0;
        disarm_stream();
        return -1;
    }
    if (stream.articulation_remaining > 0 && left > 0) {
        const uint32_t count = std::min(stream.articulation_remaining, left);
        std::memcpy(stream.articulation_dst, piece, count);
        // The cursors step by whole words; the host lets only whole words through.
        piece += count & ~3u;
        stream.articulation_dst += count & ~3u;
        left -= count;
        stream.articulation_remaining -= count;
        if (stream.articulation_remaining == 0) {
            TeskArticulation *first = g_tesk_articulation_slots + header.bank_id;
            tesk_relocate_articulations(first, first, header.spu_dest_addr, header.articulation_count);
        }
    }
    if (left > 0) {
        if (stream.sample_remaining == 0) {
            disarm_stream();
            return 0;
        }
        const uint32_t count = std::min(stream.sample_remaining, left);
        SpuSetTransferStartAddr(stream.spu_addr);
        tesk_spu_write(piece, count);
        stream.spu_addr += count;
        stream.sample_remaining -= count;
        if (wait != 0) {
            tesk_spu_wait();
        }
    }
    if (stream.sample_remaining != 0) {
        return static_cast<int32_t>(stream.sample_remaining);
    }
    disarm_stream();
    return 0;
}
