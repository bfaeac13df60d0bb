// The register file, the sound memory with its transfer paths, start-up and reset.

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>

#include "psrt/log.h"
#include "spu/registers.h"
#include "spu/spu_state.h"

namespace psrt::spu {

SpuRecord spu;
NativeAudioCategoryState category[KESH_AUDIO_CATEGORY_COUNT];
tagSpuControl regs;
std::atomic<SpuIRQCallbackProc> irq_callback{nullptr};
bool irq_raised = false;

// The register file and sound memory hold little-endian hardware words that are read in place.
static_assert(std::endian::native == std::endian::little);
static_assert(offsetof(tagSpuControl, main_vol) == SPU_REG_MAIN_VOL);
static_assert(offsetof(tagSpuControl, key_on) == SPU_REG_KEY_ON);
static_assert(offsetof(tagSpuControl, chan_on) == SPU_REG_CHAN_ON);
static_assert(offsetof(tagSpuControl, irq_addr) == SPU_REG_IRQ_ADDR);
static_assert(offsetof(tagSpuControl, spucnt) == SPU_REG_SPUCNT);
static_assert(offsetof(tagSpuControl, spustat) == SPU_REG_SPUSTAT);
static_assert(offsetof(tagSpuControl, cd_vol) == SPU_REG_CD_VOL);
static_assert(offsetof(tagSpuControl, reverb) == SPU_REG_REVERB);

void ram_write(uint32_t addr, const uint8_t *src, uint32_t size) {
    addr &= kRamMask;
    while (size > 0) {
        const uint32_t run = std::min(size, SPU_RAM_BYTES - addr);
        std::memcpy(spu.ram + addr, src, run);
        for (auto &c : category) {
            std::memcpy(c.ram + addr, src, run);
        }
        src += run;
        size -= run;
        addr = 0;
    }
}

void ram_write16(uint32_t addr, int16_t value) {
    const uint8_t bytes[2] = {static_cast<uint8_t>(value), static_cast<uint8_t>(static_cast<uint16_t>(value) >> 8)};
    addr &= kRamMask;
    if (addr == kRamMask) {
        ram_write(addr, bytes, 2);
        return;
    }
    for (uint8_t *ram : {spu.ram, category[0].ram, category[1].ram}) {
        ram[addr] = bytes[0];
        ram[addr + 1] = bytes[1];
    }
}

void deliver_irq() {
    irq_raised = false;
    if (const SpuIRQCallbackProc callback = irq_callback.load(std::memory_order_acquire)) {
        callback();
    }
}

namespace {

constexpr unsigned kBadOffsetBits = 0xFFFFFE01;

uint16_t &reg_word(unsigned offset) {
    // The register file is a hardware block of 16-bit words; offsets are checked to be even and in range.
    return reinterpret_cast<uint16_t *>(&regs)[offset / 2];
}

// Everything but the register file back to its start; keeping the sound memory makes all three copies hold
// the main one again (they differed only inside the reverb work areas).
void clear_state(bool keep_memory) {
    if (keep_memory) {
        const size_t kept = offsetof(SpuRecord, ram) + sizeof spu.ram;
        std::memset(reinterpret_cast<uint8_t *>(&spu) + kept, 0, sizeof spu - kept);
        for (auto &c : category) {
            std::memset(&c.reverb, 0, sizeof c.reverb);
            std::memcpy(c.ram, spu.ram, sizeof c.ram);
        }
    } else {
        std::memset(&spu, 0, sizeof spu);
        std::memset(category, 0, sizeof category);
    }
    pending_sfx_mask.store(0, std::memory_order_relaxed);
    sounding_sfx_mask = 0;
    irq_raised = false;
    spu.noise_level = 1;
    spu.initialized = 1;
}

void set_reverb_addresses(uint32_t byte_address) {
    spu.reverb.cur = byte_address;
    for (auto &c : category) {
        c.reverb.cur = byte_address;
    }
}

template <typename KeyAction>
void for_each_key_bit(unsigned offset, uint16_t value, KeyAction action) {
    const bool high = (offset & 2) != 0;
    const uint32_t bits = high ? (value & 0xFF) : value;
    for (unsigned n = 0; n < 16; ++n) {
        if (bits & (1u << n)) {
            action(high ? 16 + n : n);
        }
    }
}

}  // namespace

}  // namespace psrt::spu

using namespace psrt::spu;

void Psrt_SpuInit() {
    if (spu.initialized) {
        return;
    }
    clear_state(false);
    PSRT_LOG(LOG_LEVEL_I, "SPU emulation initialized");
}

void Psrt_SpuReset(int hot) {
    regs.spustat = 0;
    for (auto &v : regs.voice) {
        v.volumex = 0;
    }
    clear_state(hot != 0);
}

SPU_RXX *Psrt_SpuRegisters() { return &regs; }

void Psrt_SpuWrite(unsigned reg_offset, uint16_t value) {
    if (reg_offset & kBadOffsetBits) {
        PSRT_LOG(LOG_LEVEL_W, "Psrt_SpuWrite: bad offset 0x%X", reg_offset);
        return;
    }
    if (reg_offset == SPU_REG_SPUSTAT) {
        return;
    }
    reg_word(reg_offset) = value;
    switch (reg_offset) {
    case SPU_REG_KEY_ON:
    case SPU_REG_KEY_ON_HIGH:
        for_each_key_bit(reg_offset, value, [](unsigned v) { voice_key_on(v); });
        break;
    case SPU_REG_KEY_OFF:
    case SPU_REG_KEY_OFF_HIGH:
        // The release begins one or two frames later by the parity of the frame count.
        for_each_key_bit(reg_offset, value,
                         [](unsigned v) { spu.voice[v].key_off_wait = static_cast<uint8_t>(1 + (spu.ticks & 1)); });
        break;
    case SPU_REG_REV_WORK_ADDR:
        set_reverb_addresses(value * 8u);
        break;
    case SPU_REG_TRANS_ADDR:
        spu.transfer_addr = (value * 8u) & kRamMask;
        break;
    case SPU_REG_TRANS_FIFO:
        Psrt_SpuFifoWrite(value);
        break;
    case SPU_REG_SPUCNT:
        // The status mirrors the control's mode bits, so a plain read of the stored word agrees too.
        regs.spustat = static_cast<uint16_t>((regs.spustat & ~SPUSTAT_MODE_MIRROR_MASK) | ControlWord{value}.mode_bits());
        break;
    default:
        // A voice's repeat address is live: the voice goes there at its next loop end, as a stream's
        // refills rely on; a loop-start block sets it again.
        if (reg_offset < SPU_VOICE_COUNT * SPU_VOICE_REG_BYTES &&
            reg_offset % SPU_VOICE_REG_BYTES == offsetof(tagSpuVoiceRegister, loop_addr)) {
            spu.voice[reg_offset / SPU_VOICE_REG_BYTES].repeat_addr = (value * 8u) & kRamMask;
        }
        break;
    }
}

uint16_t Psrt_SpuRead(unsigned reg_offset) {
    if (reg_offset & kBadOffsetBits) {
        PSRT_LOG(LOG_LEVEL_W, "Psrt_SpuRead: bad offset 0x%X", reg_offset);
        return 0;
    }
    switch (reg_offset) {
    case SPU_REG_SPUSTAT:
        // No busy or transfer-request bit is ever set, so the sound library's polls end at once.
        return static_cast<uint16_t>((regs.spustat & SPUSTAT_CAPTURE_HALF) | ControlWord{regs.spucnt}.mode_bits());
    case SPU_REG_TRANS_ADDR:
        return static_cast<uint16_t>(spu.transfer_addr >> 3);
    default:
        return reg_word(reg_offset);
    }
}

uint8_t *Psrt_SpuGetRam() { return spu.ram; }

void Psrt_SpuSetTransferAddr(unsigned byte_address) { spu.transfer_addr = byte_address & kRamMask; }

unsigned Psrt_SpuGetTransferAddr() { return spu.transfer_addr; }

void Psrt_SpuFifoWrite(uint16_t word) {
    ram_write16(spu.transfer_addr, static_cast<int16_t>(word));
    spu.transfer_addr = (spu.transfer_addr + 2) & kRamMask;
}

void Psrt_SpuFifoWriteBulk(const uint8_t *src, unsigned size) {
    ram_write(spu.transfer_addr, src, size);
    spu.transfer_addr = (spu.transfer_addr + size) & kRamMask;
}

void Psrt_SpuMemWrite(unsigned offset, const void *src, unsigned size) {
    ram_write(offset, static_cast<const uint8_t *>(src), size);
}

void Psrt_SpuMemRead(unsigned offset, void *dst, unsigned size) {
    uint32_t addr = offset & kRamMask;
    auto *out = static_cast<uint8_t *>(dst);
    while (size > 0) {
        const uint32_t run = std::min(size, SPU_RAM_BYTES - addr);
        std::memcpy(out, spu.ram + addr, run);
        out += run;
        size -= run;
        addr = 0;
    }
}

SpuIRQCallbackProc Psrt_SpuSetIrqCallback(SpuIRQCallbackProc callback) {
    return irq_callback.exchange(callback, std::memory_order_acq_rel);
}
