/*
 * Makes up the driver's tables from simple formulas and writes them into a resident image, at the
 * addresses the unit's description gives for their row names. The constructor fills the arrays,
 * which a test may change before write() or image() copies them out. Waveform addresses are worked
 * out from the current lengths, so a changed waveform moves the ones behind it.
 */
#include "tests/support/tesk_resident_tables.h"

#include <cmath>
#include <stdexcept>

#include "generated/units/slus_globals.h"

namespace kesh::test {

TeskResidentTables::TeskResidentTables() {
    for (unsigned i = 0; i < pitch_words.size(); ++i) {
        // 0x10000 stands for a ratio of 1, and each step is a semitone up: entry 7 is 98193, about
        // 1.498 times the base.
        pitch_words[i] = static_cast<uint32_t>(std::lround(0x10000 * std::pow(2.0, i / 12.0)));
        // Entries go in pairs that double: 3, 3, 6, 6, up to 96, 96.
        note_durations[i] = static_cast<uint16_t>(3 << (i / 2));
    }
    for (unsigned p = 0; p < pan_gains.size(); ++p) {
        // Falls to 8287 at index 255, so no gain turns negative.
        pan_gains[p] = static_cast<int16_t>(0x7FFF - p * 96);
        // The product wraps at 256, so entry 7 is 14. As 37 is odd, no value occurs twice in the
        // table.
        pitch_jitter[p] = static_cast<uint8_t>(p * 37 + 11);
    }
    for (unsigned n = 0; n < waveforms.size(); ++n) {
        std::vector<int16_t> &w = waveforms[n];
        const int length = 4 + static_cast<int>(n);
        for (int i = 0; i < length; ++i) {
            // Signs alternate while the size grows: 1000, -2000, 3000, -4000. The longest waveform
            // has 19 samples, so 19000 still fits in 16 bits.
            w.push_back(static_cast<int16_t>((i + 1) * 1000 * (i % 2 == 0 ? 1 : -1)));
        }
        // The end mark loops back to the first sample.
        w.insert(w.end(), {0, 0, static_cast<int16_t>(-length)});
    }
}

// Adds up the byte sizes of the waveforms before n. By default waveform 0 takes 14 bytes (4
// samples and 3 mark words) and waveform 1 takes 16, so waveform 2 starts 30 bytes into the area.
uint32_t TeskResidentTables::waveform_address(unsigned n) const {
    uint32_t address = kWaveformArea;
    for (unsigned i = 0; i < n; ++i) {
        address += static_cast<uint32_t>(2 * waveforms[i].size());
    }
    return address;
}

void TeskResidentTables::write(UnitImage &image) const {
    const KeshUnit &unit = kesh_unit_slus;
    const auto at = [&unit](const char *row) { return unit_row(unit, row).address; };
    for (unsigned i = 0; i < 12; ++i) {
        image.u32(at("g_tesk_pitch_table") + 4 * i, pitch_words[i]);
        image.u16(at("g_tesk_note_duration_table") + 2 * i, note_durations[i]);
    }
    for (unsigned p = 0; p < 256; ++p) {
        image.u16(at("g_tesk_pan_gain_table") + 2 * p, static_cast<uint16_t>(pan_gains[p]));
        image.u8(at("g_tesk_pitch_jitter_table") + p, pitch_jitter[p]);
    }
    image.bytes(at("g_tesk_silent_sequence"), silent_sequence.data(), silent_sequence.size());
    image.bytes(at("g_tesk_spu_zero_primer"), zero_primer.data(), zero_primer.size());
    for (unsigned n = 0; n < waveforms.size(); ++n) {
        const uint32_t address = waveform_address(n);
        // Checked before the waveform is written, so a set that is too long throws instead of
        // running into the row behind the area. Waveforms before it are already in the image by
        // then.
        if (address + 2 * waveforms[n].size() > kWaveformAreaEnd) {
            throw std::length_error("the waveforms do not fit between the pan gains and their table");
        }
        for (size_t i = 0; i < waveforms[n].size(); ++i) {
            image.u16(address + static_cast<uint32_t>(2 * i), static_cast<uint16_t>(waveforms[n][i]));
        }
        image.u32(at("g_tesk_lfo_waveforms") + 4 * n, address);
    }
}

UnitImage TeskResidentTables::image() const {
    UnitImage image(kesh_unit_slus.vram, kesh_unit_slus.image_size);
    write(image);
    return image;
}

}  // namespace kesh::test
