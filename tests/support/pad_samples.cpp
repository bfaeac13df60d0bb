// The pad port states a frame publishes, and the resident program's normalisation table: the fixtures of
// party_fixtures.h that need nothing of the field.
#include "tests/support/party_fixtures.h"

#include "src/core/arena.h"
#include "src/input/published_state.h"

#include <cmath>
#include <cstring>

namespace kesh::test {

namespace {
constexpr uint32_t kNormalTable = 0x80036F30;

// 32,768 / the square root of the index, rounded.
int16_t normal_factor(uint32_t i) { return static_cast<int16_t>(std::lround(32768.0 / std::sqrt(static_cast<double>(i)))); }
}  // namespace

void write_resident_normal_table() {
    for (uint32_t i = 64; i < 256; ++i) {
        const int16_t factor = normal_factor(i);
        std::memcpy(kesh_native_arena_place(kNormalTable + 2 * i), &factor, sizeof factor);
    }
}

void write_resident_normal_table(UnitImage &resident) {
    for (uint32_t i = 64; i < 256; ++i) {
        resident.u16(kNormalTable + 2 * i, static_cast<uint16_t>(normal_factor(i)));
    }
}

ControllerSample pad_sample(uint32_t field_buttons, uint8_t device_type, int16_t stick_x, int16_t stick_y) {
    ControllerSample sample = {};
    sample.device_type = device_type;
    // The port holds the buttons in the pad's order: the field's word with its two bytes exchanged.
    sample.held_buttons = static_cast<uint16_t>(((field_buttons & 0xFF) << 8) | ((field_buttons >> 8) & 0xFF));
    sample.left_stick_x = stick_x;
    sample.left_stick_y = stick_y;
    return sample;
}

void publish_pad(int port, const ControllerSample &sample) { kesh_input_ports()[port].published_sample = sample; }

std::vector<ControllerSample> pad_sequence(const std::vector<std::pair<uint32_t, int>> &held, uint8_t device_type) {
    std::vector<ControllerSample> out;
    for (const auto &[buttons, frames] : held) {
        out.insert(out.end(), static_cast<size_t>(frames), pad_sample(buttons, device_type));
    }
    return out;
}

std::vector<ControllerSample> analog_sequence(const std::vector<PadHold> &holds, uint8_t device_type) {
    std::vector<ControllerSample> out;
    for (const PadHold &h : holds) {
        out.insert(out.end(), static_cast<size_t>(h.frames), pad_sample(h.buttons, device_type, h.stick_x, h.stick_y));
    }
    return out;
}

}  // namespace kesh::test
