#pragma once
// The sound driver's tables as the resident image holds them, for fixtures: the pitch words, pan gains,
// pitch jitter, note durations, the 16 LFO waveforms (placed in image bytes of no row, with the table of
// their addresses), the silent sequence and the zero primer, written into a resident image shaped by the
// resident unit's description.

#include <array>
#include <cstdint>
#include <vector>

#include "tests/support/unit_image.h"

namespace kesh::test {

struct TeskResidentTables {
    // Where the waveforms go: the image bytes between the pan gains and the waveform table, in no row.
    static constexpr uint32_t kWaveformArea = 0x8003D6E8;
    static constexpr uint32_t kWaveformAreaEnd = 0x8003DEEC;

    std::array<uint32_t, 12> pitch_words{};
    std::array<int16_t, 256> pan_gains{};
    std::array<uint8_t, 256> pitch_jitter{};
    std::array<uint16_t, 12> note_durations{};
    std::array<std::vector<int16_t>, 16> waveforms;  // each as its samples, end mark included
    std::array<uint8_t, 4> silent_sequence = {0xA0, 0, 0, 0};
    std::array<uint8_t, 64> zero_primer{};

    // Tables that look like the game's: equal-tempered pitch words, a pan law falling from 0x7FFF, jitter
    // and durations from their index, and waveforms of different lengths that loop.
    TeskResidentTables();

    // The console address of waveform n once written.
    uint32_t waveform_address(unsigned n) const;
    // The tables at their rows of `image` (a resident image); the waveforms packed from kWaveformArea.
    void write(UnitImage &image) const;
    // A resident image of the unit's size with these tables and nothing else.
    UnitImage image() const;
};

}  // namespace kesh::test
