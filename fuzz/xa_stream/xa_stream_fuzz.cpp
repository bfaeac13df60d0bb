// Streamed programs and ring blocks of any sizes, offsets and flags through the driver's stream commands, with
// the sound processor's interrupt raised again and again: no read outside the program or the ring (each lies
// at the very end of the console's main memory, so a read past it leaves the arena) and no write outside
// sound memory.
//
// Input: a kind byte (bits 0-1: buffer, one-shot, staged or ring; bit 2: the program's "TESK"; bit 3: mono
// output), a count of interrupts, four bytes of one-shot address or ring size, then the program (or the ring).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "game/src/main/audio/tesk_commands.h"
#include "game/src/main/audio/tesk_driver.h"
#include "game/src/main/audio/tesk_state.h"
#include "psrt/libspu.h"
#include "psrt/spu.h"
#include "src/audio/driver_lock.h"
#include "src/core/arena.h"
#include "src/core/little_endian.h"
#include "tests/support/tesk_driver_rig.h"

namespace {

constexpr size_t kHeaderBytes = 4 + 2 + 4;
constexpr uint32_t kLowestTransfer = 0x1010;

enum Kind : uint8_t { kBuffer = 0, kOneShot = 1, kStaged = 2, kRing = 3 };

void send(int32_t command, void *buffer, int32_t a, int32_t b, int32_t c) {
    g_tesk_cmd_params[0].buffer = buffer;
    g_tesk_cmd_params[1].value = a;
    g_tesk_cmd_params[2].value = b;
    g_tesk_cmd_params[3].value = c;
    tesk_send_command(command);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const bool ready = [] {
        kesh::test::load_tesk_resident();
        return true;
    }();
    (void)ready;
    // A program of no bytes would start past the end of memory, where no console address leads.
    if (size <= kHeaderBytes || size - kHeaderBytes > sizeof kesh_native_ram) {
        return 0;
    }
    const uint8_t kind = data[0] & 3;
    const unsigned interrupts = data[1] % 64;
    const uint32_t word = kesh::le::read_u32(data + 2);
    const size_t bytes = size - kHeaderBytes;
    uint8_t *program = kesh_native_ram + sizeof kesh_native_ram - bytes;
    std::memcpy(program, data + kHeaderBytes, bytes);
    if ((data[0] & 4) != 0 && bytes >= 4) {
        std::memcpy(program, TeskHeader::kMagic, 4);
    }

    kesh::test::zero_tesk_driver_state();
    kesh::test::TeskDriverRig rig;
    if ((data[0] & 8) != 0) {
        tesk_set_mono_output(1);
    }
    switch (kind) {
    case kBuffer:
        send(TESK_CMD_PLAY_XA_BUFFER, program, 0x8000, 1, 0);
        break;
    case kOneShot:
        send(TESK_CMD_PLAY_XA_ONE_SHOT, program, 0x4000, static_cast<int32_t>(word), 0);
        break;
    case kStaged:
        std::memcpy(&g_tesk_xa_program_staging, program, std::min(bytes, sizeof g_tesk_xa_program_staging));
        send(TESK_CMD_PLAY_STAGED_XA, nullptr, 0, 1, 0);
        break;
    case kRing:
        tesk_start_xa_stream(program, static_cast<int32_t>(std::min<size_t>(word % 0x20000, bytes)));
        for (int block = 0; block < 3; ++block) {
            tesk_xa_advance_frame();
        }
        break;
    }
    for (unsigned i = 0; i < interrupts && rig.spu().raise_interrupt(); ++i) {
        if (kind == kRing) {
            tesk_xa_advance_frame();
        }
        rig.tick();
    }
    for (const kesh::test::SpuRamWrite &w : rig.spu().ram_writes()) {
        if (w.address < kLowestTransfer || uint64_t{w.address} + w.length > SPU_RAM_BYTES) {
            std::abort();
        }
    }
    tesk_stop_xa();
    return 0;
}
