/*
 * Stands between the host's register shadow and the emulated processor. The two hooks are static
 * functions without an object argument, so they find the live fake through s_active. A committed
 * write is logged, passed on to the emulated registers, and followed by the scripted envelope
 * levels; a transfer to sound memory is logged by address and length. The register queries read
 * the emulated processor, not the log, so clearing the log leaves their answers unchanged.
 */
#include "tests/support/fake_sound_processor.h"

#include <cstring>
#include <stdexcept>

#include "psrt/spu.h"
#include "src/audio/spu_glue.h"
#include "src/audio/spu_shadow.h"
#include "src/core/arena.h"
#include "src/core/little_endian.h"

namespace kesh::test {

namespace {

FakeSoundProcessor *s_active = nullptr;
constexpr unsigned kEnvelopeMember = 12;
constexpr unsigned kRepeatMember = 14;
// The address registers count in units of eight bytes: a register value of 0x200 is byte address
// 0x1000.
constexpr unsigned kAddressShift = 3;

unsigned envelope_register(unsigned voice) { return voice * SPU_VOICE_REG_BYTES + kEnvelopeMember; }

}  // namespace

FakeSoundProcessor::FakeSoundProcessor() : envelopes_(SPU_VOICE_COUNT, -1) {
    // A second fake throws before it touches anything, and its destructor does not run, so the
    // first one stays installed.
    if (s_active != nullptr) {
        throw std::logic_error("one fake sound processor at a time");
    }
    // Must be set before the hooks go in, because they use the pointer without a null check.
    s_active = this;
    Psrt_SpuInit();
    Psrt_SpuReset(0);
    std::memset(kesh_native_spu_registers, 0, KESH_NATIVE_SPU_REGISTER_BYTES);
    kesh_native_spu_shadow_set_writer_for_test(take);
    kesh_native_tesk_spu_set_write_observer_for_test(take_ram_write);
}

FakeSoundProcessor::~FakeSoundProcessor() {
    kesh_native_spu_shadow_set_writer_for_test(nullptr);
    kesh_native_tesk_spu_set_write_observer_for_test(nullptr);
    Psrt_SpuSetIrqCallback(nullptr);
    s_active = nullptr;
}

void FakeSoundProcessor::set_envelope(unsigned voice, uint16_t level) {
    // An unknown voice throws std::out_of_range here, before either copy of the register changes.
    envelopes_.at(voice) = level;
    Psrt_SpuWrite(envelope_register(voice), level);
    kesh::le::write_u16(kesh_native_spu_registers + envelope_register(voice), level);
}

void FakeSoundProcessor::set_envelopes(uint16_t level) {
    for (unsigned v = 0; v < SPU_VOICE_COUNT; ++v) {
        set_envelope(v, level);
    }
}

std::vector<uint16_t> FakeSoundProcessor::writes_to(unsigned offset) const {
    std::vector<uint16_t> values;
    for (const SpuRegisterWrite &w : writes_) {
        if (w.offset == offset) {
            values.push_back(w.value);
        }
    }
    return values;
}

uint16_t FakeSoundProcessor::reg(unsigned offset) const { return Psrt_SpuRead(offset); }

bool FakeSoundProcessor::raise_interrupt() {
    // Setting a callback hands back the previous one, so reading it means taking it out and
    // putting it back. That happens before the call, so a change the callback itself makes to the
    // installation stands.
    const SpuIRQCallbackProc callback = Psrt_SpuSetIrqCallback(nullptr);
    Psrt_SpuSetIrqCallback(callback);
    if (callback == nullptr) {
        return false;
    }
    callback();
    return true;
}

uint32_t FakeSoundProcessor::interrupt_address() const {
    return static_cast<uint32_t>(Psrt_SpuRead(SPU_REG_IRQ_ADDR)) << kAddressShift;
}

uint32_t FakeSoundProcessor::repeat_address(unsigned voice) const {
    return static_cast<uint32_t>(Psrt_SpuRead(voice * SPU_VOICE_REG_BYTES + kRepeatMember)) << kAddressShift;
}

void FakeSoundProcessor::take_ram_write(uint32_t address, uint32_t length) {
    s_active->ram_writes_.push_back({address, length});
}

void FakeSoundProcessor::take(unsigned offset, uint16_t value) {
    s_active->writes_.push_back({offset, value});
    Psrt_SpuWrite(offset, value);
    // A key-on restarts the emulated voice's envelope; the scripted level stays what the voice reports.
    s_active->keep_envelopes();
}

void FakeSoundProcessor::keep_envelopes() {
    for (unsigned v = 0; v < SPU_VOICE_COUNT; ++v) {
        // Level 0 is a scripted level as well and is written again; the vector holds int so that
        // -1 stays apart from all 16-bit levels.
        if (envelopes_[v] >= 0) {
            Psrt_SpuWrite(envelope_register(v), static_cast<uint16_t>(envelopes_[v]));
        }
    }
}

}  // namespace kesh::test
