// The host's part of the driver's sound-library calls.
#include "src/audio/spu_glue.h"

#include "psrt/spu.h"

namespace {

long s_reverb_mode_type = 0;
// Null by default, so a write then does no more than the transfer.
void (*s_write_observer)(uint32_t address, uint32_t size) = nullptr;
constexpr unsigned kAddressShift = 3;

}  // namespace

uint32_t SpuSetIRQAddr(uint32_t address) {
    // The register counts in units of 8 bytes: 0x1010 is written as 0x202. The low three bits are
    // lost there, but the returned address keeps them.
    Psrt_SpuWrite(SPU_REG_IRQ_ADDR, static_cast<uint16_t>(address >> 3));
    return address;
}

SpuTransferCallbackProc SpuSetTransferCallback(SpuTransferCallbackProc callback) {
    const SpuTransferCallbackProc previous = _spu_transferCallback;
    _spu_transferCallback = callback;
    return previous;
}

void SpuSetReverbModeType(long mode) { s_reverb_mode_type = mode; }

void SpuGetReverbModeType(SpuReverbAttr *attributes) {
    if (attributes != nullptr) {
        // Only the mode is stored; the record's other fields stay as the caller left them.
        attributes->mode = s_reverb_mode_type;
    }
}

uint32_t kesh_native_tesk_spu_write_complete(const void *bytes, uint32_t size) {
    const uint32_t moved = SpuWrite(bytes, size);
    if (s_write_observer != nullptr) {
        // The register is read after the transfer and shifted back to bytes, 0x202 to 0x1010. It
        // is widened first so that the shift keeps the high bits.
        s_write_observer(static_cast<uint32_t>(Psrt_SpuRead(SPU_REG_TRANS_ADDR)) << kAddressShift, moved);
    }
    return moved;
}

void kesh_native_tesk_spu_set_write_observer_for_test(void (*observe)(uint32_t address, uint32_t size)) {
    s_write_observer = observe;
}

uint32_t kesh_native_tesk_spu_read_complete(void *bytes, uint32_t size) { return SpuRead(bytes, size); }
