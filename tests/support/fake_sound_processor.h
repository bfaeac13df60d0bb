#pragma once
// The emulated sound processor as the sound driver's tests see it: every 16-bit write that the host's
// register shadow commits is logged in order (so the key registers come last, key-off before key-on, each
// as a pulse of its value and then 0), every voice reports the envelope level the test gives it, every
// transfer the driver writes to sound memory is logged (address, length), and the processor's interrupt is
// raised when the test says.

#include <cstdint>
#include <vector>

namespace kesh::test {

struct SpuRegisterWrite {
    unsigned offset;
    uint16_t value;
    bool operator==(const SpuRegisterWrite &) const = default;
};

struct SpuRamWrite {
    uint32_t address;
    uint32_t length;
    bool operator==(const SpuRamWrite &) const = default;
};

class FakeSoundProcessor {
public:
    // Resets the emulated sound processor and the register image, and takes the commits' writes; one at a time.
    FakeSoundProcessor();
    ~FakeSoundProcessor();
    FakeSoundProcessor(const FakeSoundProcessor &) = delete;
    FakeSoundProcessor &operator=(const FakeSoundProcessor &) = delete;

    // The envelope level the voice reports from now on, to a shadow opened later and in the image now.
    void set_envelope(unsigned voice, uint16_t level);
    void set_envelopes(uint16_t level);

    const std::vector<SpuRegisterWrite> &writes() const { return writes_; }
    void clear_writes() { writes_.clear(); }
    // The values committed to one register, in order.
    std::vector<uint16_t> writes_to(unsigned offset) const;
    // The emulated processor's register as the commits left it.
    uint16_t reg(unsigned offset) const;

    // The driver's transfers to sound memory, in order.
    const std::vector<SpuRamWrite> &ram_writes() const { return ram_writes_; }
    void clear_ram_writes() { ram_writes_.clear(); }
    // The interrupt as a voice reaching the interrupt address raises it: the callback the sound library
    // installed runs (only while the interrupt is on). False when none ran.
    bool raise_interrupt();
    // The interrupt address and a voice's repeat address, in bytes, as the processor holds them.
    uint32_t interrupt_address() const;
    uint32_t repeat_address(unsigned voice) const;

private:
    static void take(unsigned offset, uint16_t value);
    static void take_ram_write(uint32_t address, uint32_t length);
    void keep_envelopes();

    std::vector<SpuRegisterWrite> writes_;
    std::vector<SpuRamWrite> ram_writes_;
    std::vector<int> envelopes_;  // per voice, -1 when the test gave none
};

}  // namespace kesh::test
