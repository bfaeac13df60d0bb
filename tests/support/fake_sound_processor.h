#pragma once
// The emulated sound processor as the sound driver's tests see it: every 16-bit write that the host's
// register shadow commits is logged in order (so the key registers come last, key-off before key-on, each
// as a pulse of its value and then 0), and every voice reports the envelope level the test gives it.

#include <cstdint>
#include <vector>

namespace kesh::test {

struct SpuRegisterWrite {
    unsigned offset;
    uint16_t value;
    bool operator==(const SpuRegisterWrite &) const = default;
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

private:
    static void take(unsigned offset, uint16_t value);
    void keep_envelopes();

    std::vector<SpuRegisterWrite> writes_;
    std::vector<int> envelopes_;  // per voice, -1 when the test gave none
};

}  // namespace kesh::test
