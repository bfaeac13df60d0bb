#include "tests/support/party_fixtures.h"

#include "src/core/arena.h"
#include "src/input/published_state.h"
#include "tests/support/actor_packages.h"
#include "tests/support/tim.h"

#include <cmath>
#include <cstring>

namespace kesh::test {

namespace {
constexpr size_t kPortraitBytes = 1184;
constexpr uint32_t kNormalTable = 0x80036F30;
}  // namespace

void write_resident_normal_table() {
    for (uint32_t i = 64; i < 256; ++i) {
        const auto factor = static_cast<int16_t>(std::lround(32768.0 / std::sqrt(static_cast<double>(i))));
        std::memcpy(kesh_native_arena_place(kNormalTable + 2 * i), &factor, sizeof factor);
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

Bytes party_sheet(const SpriteFrames &frames) {
    // The first image of a sheet fills its 64 × 256 place with a 256-colour palette.
    return actor_package({tim_bytes(indexed_tim(8, 64, 256, 256, 7))}, frames.bytes());
}

Bytes party_portraits(int count) {
    ByteWriter w;
    const size_t table = 4 * (static_cast<size_t>(count) + 1);
    w.u32le(static_cast<uint32_t>(count));
    for (int n = 0; n < count; ++n) {
        w.u32le(static_cast<uint32_t>(table + kPortraitBytes * static_cast<size_t>(n)));
    }
    for (int n = 0; n < count; ++n) {
        w.fill(kPortraitBytes, static_cast<uint8_t>(n + 1));
    }
    return w.take();
}

}  // namespace kesh::test
