// The bank uploads' lock and the checks of each streamed piece.
#include "src/audio/bank_uploads.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "game/src/main/audio/tesk_driver.h"
#include "game/src/main/audio/tesk_state.h"
#include "src/audio/driver_lock.h"
#include "src/core/diag.h"

namespace {

// Sample data lies in sound memory from the first place after the start-up primer to its end, in whole
// 8-byte units.
constexpr uint32_t kSpuFirstSample = 0x1010;
// The last 8-byte unit of sound memory: 0x7FFF8 + 8 = 0x80000, so a start here leaves room for one
// unit.
constexpr uint32_t kSpuLastStart = 0x7FFF8;
constexpr uint32_t kSpuEnd = 0x80000;
constexpr uint32_t kSpuUnit = 8;
constexpr uint32_t kWord = 4;

void stop_abnormally(const char *) { std::abort(); }

// A replacement may return, so code after a stop must still be correct to run.
void (*s_stream_stop)(const char *reason) = stop_abnormally;

// What the stream still owes after the header: articulation bytes, sample bytes, and where they go.
struct Owed {
    TeskBankHeader header;
    uint32_t articulation_bytes;
    uint32_t sample_bytes;
    uint32_t spu_address;
};

// A source that is a sign-extended 32-bit number is tested by its low 32 bits, as a console address.
bool span_wraps(uintptr_t source, uint32_t available) {
    // With 64-bit pointers, 0xFFFFFFFFFFFFFFF0 equals its own low half sign-extended, so it is
    // tested as 0xFFFFFFF0. There 0xF bytes pass, while 0x10 already reach 2^32 and count as
    // wrapping.
    const auto value = static_cast<intptr_t>(source);
    if (value == static_cast<int32_t>(value)) {
        return uint64_t{static_cast<uint32_t>(source)} + available > UINT32_MAX;
    }
    return source > UINTPTR_MAX - available;
}

const char *check_header(const TeskBankHeader &header) {
    const uint32_t dest = header.spu_dest_addr;
    // The upper bound on the start is tested before the subtraction, which therefore cannot go
    // below zero. From 0x7FFF8 a sample size of 8 fits and 9 is refused.
    if (dest < kSpuFirstSample || dest > kSpuLastStart || dest % kSpuUnit != 0 || kSpuEnd - dest < header.sample_size) {
        return "SPU sample span";
    }
    // The bank id is tested first so that the subtraction stays at zero or above. An id equal to
    // the slot count passes only with no articulations.
    if (header.bank_id > kTeskArticulationSlots ||
        header.articulation_count > kTeskArticulationSlots - header.bank_id) {
        return "articulation table span";
    }
    return nullptr;
}

uint32_t articulation_bytes(const TeskBankHeader &header) {
    return header.articulation_count * static_cast<uint32_t>(sizeof(TeskArticulation));
}

// The progress must be where the header says this much of the stream has gone.
const char *check_progress(const TeskBankHeader &header, const TeskStreamingState &stream) {
    // Both remainders are bounded by the header's totals first; the subtractions below rely on it.
    if (stream.articulation_remaining > articulation_bytes(header) || stream.sample_remaining > header.sample_size) {
        return "resident upload progression";
    }
    // Samples fill upwards from the destination: with start 0x2000, size 0x100 and 0x40 still
    // missing, the next address must be 0x20C0.
    const uint32_t spu_next = header.spu_dest_addr + header.sample_size - stream.sample_remaining;
    const uintptr_t slots_end = reinterpret_cast<uintptr_t>(g_tesk_articulation_slots + header.bank_id) +
                                articulation_bytes(header);
    if (stream.spu_addr != spu_next ||
        reinterpret_cast<uintptr_t>(stream.articulation_dst) != slots_end - stream.articulation_remaining) {
        return "resident upload progression";
    }
    return nullptr;
}

// The reason a piece may not reach the driver, or null.
const char *check_piece(const void *source, uint32_t available) {
    // Null here means only that there is nothing to refuse; the piece still goes on to the driver.
    if ((g_tesk_driver_flags.upload_flags & TeskDriverFlags::kStreamArmed) == 0) {
        return nullptr;
    }
    const TeskStreamingState &stream = g_tesk_streaming_state;
    // Zero can mark a stream whose header is still to come, because an accepted destination is
    // never below 0x1010.
    const bool in_progress = stream.spu_addr != 0;
    // An empty piece in mid-stream passes whatever its source pointer; as a first piece it fails
    // the header size test below.
    if (in_progress && available == 0) {
        return nullptr;
    }
    const auto address = reinterpret_cast<uintptr_t>(source);
    if (source == nullptr || span_wraps(address, available)) {
        return "source span";
    }
    Owed owed;
    uintptr_t rest = address;
    uint32_t rest_bytes = available;
    if (!in_progress) {
        if (available < sizeof(TeskBankHeader) || address % kWord != 0) {
            return "first tick requires aligned complete header";
        }
        // The driver tests the magic itself and drops the stream.
        if (std::memcmp(source, TeskHeader::kMagic, sizeof TeskHeader::kMagic) != 0) {
            return nullptr;
        }
        std::memcpy(&owed.header, source, sizeof owed.header);
        if (const char *reason = check_header(owed.header)) {
            return reason;
        }
        owed.articulation_bytes = articulation_bytes(owed.header);
        owed.sample_bytes = owed.header.sample_size;
        owed.spu_address = owed.header.spu_dest_addr;
        rest += sizeof(TeskBankHeader);
        rest_bytes -= sizeof(TeskBankHeader);
    } else {
        // Later pieces carry no header, so the stored one is checked again before the progress is
        // measured against it.
        owed.header = g_tesk_bank_staging;
        if (const char *reason = check_header(owed.header)) {
            return reason;
        }
        if (const char *reason = check_progress(owed.header, stream)) {
            return reason;
        }
        owed.articulation_bytes = stream.articulation_remaining;
        owed.sample_bytes = stream.sample_remaining;
        owed.spu_address = stream.spu_addr;
    }
    // Articulations come before samples in the stream. With 40 articulation bytes owed and 100
    // bytes left in the piece, the fragment is 40 and the other 60 are sample data. The word rule
    // covers just the fragment, so a piece of samples alone may start at an odd address.
    const uint32_t fragment = std::min(owed.articulation_bytes, rest_bytes);
    if (fragment != 0 && (fragment % kWord != 0 || rest % kWord != 0)) {
        return "articulation fragment must contain whole aligned words";
    }
    // This matters only when the piece reaches past the articulations into samples still owed. A
    // stream standing at 0x2004 is refused here, one at 0x2008 goes on.
    if (rest_bytes > owed.articulation_bytes && owed.sample_bytes != 0 && owed.spu_address % kSpuUnit != 0) {
        return "SPU transfer start alignment";
    }
    return nullptr;
}

// The argument types are deduced from both the function and the values, so they must match
// exactly.
template <typename... Args>
int32_t under_data_lock(int32_t (*call)(Args...), Args... args) {
    kesh_native_tesk_data_lock();
    const int32_t result = call(args...);
    kesh_native_tesk_data_unlock();
    return result;
}

}  // namespace

int32_t tesk_submit_bank(const void *bank, int32_t wait) {
    return under_data_lock(kesh_native_tesk_submit_bank_prepared, bank, wait);
}

int32_t tesk_upload_bank(const void *bank, int32_t wait, int32_t first_slot, uint32_t spu_base) {
    return under_data_lock(kesh_native_tesk_upload_bank_prepared, bank, wait, first_slot, spu_base);
}

// The check and the upload share one hold of the lock, so the progress that was checked is the
// progress the driver continues from. The lock is released before the failure call, and the 0 is
// returned only if the stop returns.
int32_t tesk_streaming_upload_tick(const void *source, uint32_t available, int32_t wait) {
    kesh_native_tesk_data_lock();
    if (const char *reason = check_piece(source, available)) {
        kesh_native_tesk_data_unlock();
        kesh_native_tesk_stream_fail(reason);
        return 0;
    }
    const int32_t result = kesh_native_tesk_streaming_upload_prepared(source, available, wait);
    kesh_native_tesk_data_unlock();
    return result;
}

int32_t tesk_reset_xfer_state() { return under_data_lock(kesh_native_tesk_reset_xfer_state_prepared); }

int32_t tesk_get_xfer_state() { return under_data_lock(kesh_native_tesk_get_xfer_state_prepared); }

// The line is printed first because the default stop does not come back.
void kesh_native_tesk_stream_fail(const char *reason) {
    kesh_native_diag("Invalid TESK bank stream: %s", reason);
    s_stream_stop(reason);
}

void kesh_native_tesk_set_stream_stop_for_test(void (*stop)(const char *reason)) {
    s_stream_stop = stop != nullptr ? stop : stop_abnormally;
}
