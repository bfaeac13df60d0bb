// Random bank headers and piece sequences through the streamed-bank checks into the recording double of the driver: every
// run either passes pieces that agree with their header or stops with one of the checks' reasons, and
// nothing is written outside the header's share of sound memory and of the articulation slots.
//
// Input: a flags byte (bit 0: the stream starts with "TESK"; bit 1: the header's fields are brought into
// range, so that the fuzzer reaches the later checks; bits 2-3: the pieces' misalignment), a piece count,
// two bytes of size for each piece, then the stream itself.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "tests/support/tesk_driver_recorder.h"
#include "game/src/main/audio/tesk_state.h"
#include "psrt/libspu.h"
#include "psrt/spu.h"
#include "src/audio/bank_uploads.h"
#include "src/core/little_endian.h"

namespace {

constexpr uint8_t kUntouched = 0xA5;
constexpr std::string_view kReasons[] = {
    "source span",
    "first tick requires aligned complete header",
    "SPU sample span",
    "articulation table span",
    "resident upload progression",
    "articulation fragment must contain whole aligned words",
    "SPU transfer start alignment",
};

const std::vector<uint8_t> s_pattern(SPU_RAM_BYTES, kUntouched);
bool s_stopped = false;
int s_uploads = 0;

void note_stop(const char *reason) {
    if (std::find(std::begin(kReasons), std::end(kReasons), std::string_view(reason)) == std::end(kReasons)) {
        std::abort();
    }
    s_stopped = true;
}

// Every sample write lands inside the staged header's samples: the double writes at its progress address.
void check_driver_call(const TeskRecordedCall &call) {
    const std::string_view name = call.name;
    if (name == "kesh_native_tesk_streaming_upload_prepared") {
        ++s_uploads;
    } else if (name == "tesk_spu_write") {
        const TeskBankHeader &header = g_tesk_bank_staging;
        const uint64_t start = g_tesk_streaming_state.spu_addr;
        const uint64_t end = start + static_cast<uint64_t>(call.args[1]);
        if (start < header.spu_dest_addr || end > uint64_t{header.spu_dest_addr} + header.sample_size ||
            start < 0x1010 || end > SPU_RAM_BYTES) {
            std::abort();
        }
    }
}

// Fields in range: a destination from 0x1010 in 8-byte units, samples that fit, slots that fit.
void bring_into_range(uint8_t *header) {
    using kesh::le::read_u32;
    using kesh::le::write_u32;
    const uint32_t dest = (0x1010 + read_u32(header + 16) % (0x7FFF8 - 0x1010 + 1)) & ~7u;
    const uint32_t size = read_u32(header + 20) % (SPU_RAM_BYTES - dest + 1);
    const uint32_t bank = read_u32(header + 24) % (kTeskArticulationSlots + 1);
    const uint32_t count = read_u32(header + 28) % (kTeskArticulationSlots - bank + 1);
    write_u32(header + 16, dest);
    write_u32(header + 20, size);
    write_u32(header + 24, bank);
    write_u32(header + 28, count);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const bool ready = [] {
        Psrt_SpuInit();
        SpuInit();
        std::memset(Psrt_SpuGetRam(), kUntouched, SPU_RAM_BYTES);
        tesk_recording_set_recorder(check_driver_call);
        kesh_native_tesk_set_stream_stop_for_test(note_stop);
        return true;
    }();
    (void)ready;
    if (size < 2) {
        return 0;
    }
    const uint8_t flags = data[0];
    const size_t count = std::min<size_t>(data[1], 16);
    if (size < 2 + 2 * count) {
        return 0;
    }
    std::vector<size_t> sizes;
    for (size_t i = 0; i < count; ++i) {
        sizes.push_back((data[2 + 2 * i] | data[3 + 2 * i] << 8) % 8192);
    }
    std::vector<uint8_t> stream(data + 2 + 2 * count, data + size);
    if ((flags & 1) != 0 && stream.size() >= 4) {
        std::memcpy(stream.data(), TeskHeader::kMagic, 4);
    }
    if ((flags & 2) != 0 && stream.size() >= sizeof(TeskBankHeader)) {
        bring_into_range(stream.data());
    }
    const size_t shift = (flags >> 2) & 3;

    std::memset(g_tesk_articulation_slots, kUntouched, sizeof g_tesk_articulation_slots);
    g_tesk_driver_flags = {};
    g_tesk_streaming_state = {};
    g_tesk_bank_staging = {};
    s_stopped = false;
    s_uploads = 0;
    tesk_reset_xfer_state();

    size_t at = 0;
    int fed = 0;
    for (size_t piece_size : sizes) {
        const size_t n = std::min(piece_size, stream.size() - at);
        // Each piece in a buffer of its own, so that a read past it is caught.
        std::vector<uint8_t> piece(shift + n);
        std::copy_n(stream.begin() + static_cast<std::ptrdiff_t>(at), n, piece.begin() + static_cast<std::ptrdiff_t>(shift));
        tesk_streaming_upload_tick(piece.data() + shift, static_cast<uint32_t>(n), 1);
        at += n;
        if (s_stopped) {
            break;
        }
        ++fed;
    }
    if (s_uploads != fed) {
        std::abort();  // a stopped piece reached the driver, or a passed one did not
    }

    // Outside the staged header's samples and slots nothing changed. Sound memory holds the untouched pattern
    // between runs; the samples' share is put back after the check.
    const TeskBankHeader &header = g_tesk_bank_staging;
    const bool staged = std::memcmp(header.header.magic, TeskHeader::kMagic, 4) == 0;
    const uint32_t dest = staged ? header.spu_dest_addr : 0;
    const uint32_t end = staged ? dest + header.sample_size : 0;
    uint8_t *ram = Psrt_SpuGetRam();
    if (std::memcmp(ram, s_pattern.data(), dest) != 0 ||
        std::memcmp(ram + end, s_pattern.data(), SPU_RAM_BYTES - end) != 0) {
        std::abort();
    }
    std::memset(ram + dest, kUntouched, end - dest);
    const auto *slots = reinterpret_cast<const uint8_t *>(g_tesk_articulation_slots);
    const size_t first = staged ? header.bank_id * sizeof(TeskArticulation) : 0;
    const size_t last = staged ? first + header.articulation_count * sizeof(TeskArticulation) : 0;
    if (std::memcmp(slots, s_pattern.data(), first) != 0 ||
        std::memcmp(slots + last, s_pattern.data(), sizeof g_tesk_articulation_slots - last) != 0) {
        std::abort();
    }
    return 0;
}
