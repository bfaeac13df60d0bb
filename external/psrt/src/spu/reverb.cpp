#include "spu/reverb.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "spu/registers.h"

namespace psrt::spu {

namespace {

// The console's half-band resampling filter, twice its published coefficients: the weights of the inputs at
// distances 1, 3, ..., 19 from the centre tap, whose weight is one (32768 / 32768); even distances weigh nothing.
constexpr std::array<int32_t, 10> kHalfBand = {20492, -5920, 2664, -1232, 532, -206, 70, -20, 4, -2};
// The same filter over the 20 newest half-rate outputs for the way back up (symmetric, so the order of the
// window does not matter).
constexpr std::array<int32_t, 20> kUpsample = {-2,    4,     -20,   70,   -206, 532,   -1232, 2664, -5920, 20492,
                                               20492, -5920, 2664, -1232, 532,  -206,  70,    -20,  4,     -2};

int32_t clamp16(int32_t x) { return std::clamp(x, -0x8000, 0x7FFF); }

// Word access inside one instance's work area: offsets are relative to the moving `cur` and fold back into
// the area when they fall below its start.
class WorkArea {
public:
    WorkArea(uint8_t *ram, uint32_t cur, uint32_t start, bool writes) : ram_(ram), cur_(cur), start_(start), writes_(writes) {}

    uint32_t address(uint32_t reg, int32_t extra = 0) const {
        const uint32_t a = cur_ + reg * 8 + static_cast<uint32_t>(extra);
        const uint32_t masked = a & kRamMask;
        return masked >= start_ ? masked : (a + start_) & kRamMask;
    }
    // Every address here is even (the area start, `cur` and the offsets all are), so a word never straddles
    // the end of memory and is read as the little-endian word it is.
    int32_t read(uint32_t reg, int32_t extra = 0) const {
        int16_t word;
        std::memcpy(&word, ram_ + address(reg, extra), sizeof word);
        return word;
    }
    void write(uint32_t reg, int32_t value) const {
        if (writes_) {
            const int16_t word = static_cast<int16_t>(value);
            std::memcpy(ram_ + address(reg), &word, sizeof word);
        }
    }

private:
    uint8_t *ram_;
    uint32_t cur_;
    uint32_t start_;
    bool writes_;
};

// The registers one channel uses.
struct ChannelRegisters {
    int16_t v_in;
    uint16_t m_same, d_same, m_diff, d_diff;
    uint16_t m_comb[4];
    uint16_t m_apf1, m_apf2;
};

// The different-side reflection reads the other channel's delay (the left takes dRDIFF, the right dLDIFF)
// on purpose: that is how the reflection crosses from one side to the other.
ChannelRegisters channel_registers(const SpuReverbRegisters &p, unsigned ch) {
    if (ch == 0) {
        return {p.vLIN, p.mLSAME, p.dLSAME, p.mLDIFF, p.dRDIFF, {p.mLCOMB1, p.mLCOMB2, p.mLCOMB3, p.mLCOMB4},
                p.mLAPF1, p.mLAPF2};
    }
    return {p.vRIN, p.mRSAME, p.dRSAME, p.mRDIFF, p.dLDIFF, {p.mRCOMB1, p.mRCOMB2, p.mRCOMB3, p.mRCOMB4},
            p.mRAPF1, p.mRAPF2};
}

// Inputs centred 19 frames back: the window is the 39 newest inputs, oldest first.
int32_t downsample(const NativeReverb &rv, uint32_t ticks, unsigned ch) {
    const int32_t *centre = &rv.input[ch][(ticks - 38) & 63] + 19;
    int32_t sum = *centre;
    for (size_t k = 0; k < kHalfBand.size(); ++k) {
        const ptrdiff_t d = static_cast<ptrdiff_t>(2 * k + 1);
        sum += (kHalfBand[k] * centre[-d]) >> 15;
        sum += (kHalfBand[k] * centre[d]) >> 15;
    }
    return clamp16(sum >> 1);
}

int32_t upsample(const NativeReverb &rv, unsigned ch) {
    const int32_t *window = &rv.output[ch][(rv.ticks[ch] - 20) & 31];
    int32_t f = 0;
    for (size_t j = 0; j < kUpsample.size(); ++j) {
        f += (kUpsample[j] * window[j]) >> 14;
    }
    return clamp16(f >> 1);
}

// The output ten half-rate samples back, which lines up with the filtered channel.
int32_t delayed(const NativeReverb &rv, unsigned ch) { return rv.output[ch][(rv.ticks[ch] + 22) & 31]; }

}  // namespace

ReverbFrame reverb_step(NativeReverb &rv, uint8_t *ram, int32_t in_left, int32_t in_right, const tagSpuControl &r,
                        uint32_t ticks) {
    const unsigned ch = ticks & 1;
    const uint32_t slot = ticks & 63;
    rv.input[0][slot] = rv.input[0][slot + 64] = in_left;
    rv.input[1][slot] = rv.input[1][slot + 64] = in_right;

    const SpuReverbRegisters &p = r.reverb;
    const ChannelRegisters c = channel_registers(p, ch);
    const int32_t x = downsample(rv, ticks, ch);
    const int32_t lin = (x * c.v_in) >> 14;
    const int32_t iir2 = static_cast<int16_t>((-0x8000 - p.vIIR) & 0xFFFE);
    const uint32_t start = r.rev_work_addr * 8u;
    const WorkArea area(ram, rv.cur, start, ControlWord{r.spucnt}.reverb_writes_on());

    // Same-side and cross reflections share one shape.
    auto reflect = [&](uint16_t m, uint16_t d) {
        const int32_t v = clamp16((((area.read(d) * p.vWALL) >> 14) + lin) >> 1);
        const int32_t w = clamp16((((v * p.vIIR) >> 14) + ((area.read(m, -2) * iir2) >> 14)) >> 1);
        area.write(m, w);
    };
    reflect(c.m_same, c.d_same);
    reflect(c.m_diff, c.d_diff);

    const int32_t apf1_tap = area.read(static_cast<uint16_t>(c.m_apf1 - p.dAPF1));
    const int32_t a1 = clamp16((((p.vCOMB1 * area.read(c.m_comb[0])) >> 14) + ((p.vCOMB2 * area.read(c.m_comb[1])) >> 14) +
                                ((p.vCOMB3 * area.read(c.m_comb[2])) >> 14) + ((p.vCOMB4 * area.read(c.m_comb[3])) >> 14) +
                                ((-(p.vAPF1 * apf1_tap)) >> 14)) >>
                               1);
    area.write(c.m_apf1, a1);

    const int32_t apf2_tap = area.read(static_cast<uint16_t>(c.m_apf2 - p.dAPF2));
    const int32_t a2 = clamp16((((a1 * p.vAPF1) >> 14) + 2 * apf1_tap + ((-(p.vAPF2 * apf2_tap)) >> 14)) >> 1);
    area.write(c.m_apf2, a2);

    const int32_t o = clamp16((((a2 * p.vAPF2) >> 14) + 2 * apf2_tap) >> 1);
    const uint32_t out_slot = rv.ticks[ch] & 31;
    rv.output[ch][out_slot] = rv.output[ch][out_slot + 32] = o;
    rv.ticks[ch] += 1;

    if (ch == 1) {
        rv.cur = std::max(start, (rv.cur + 2) & kRamMask);
        return {delayed(rv, 0), upsample(rv, 1)};
    }
    return {upsample(rv, 0), delayed(rv, 1)};
}

}  // namespace psrt::spu
