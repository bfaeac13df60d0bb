#pragma once
// Field scene files (disc resource 1548 + scene) in the console's layout: ten u32 section offsets, then the
// sections in the order layout, event scripts, strings, actor scripts, records, actors, geometry, images,
// portraits, group bounds. `bytes()` writes them; tests break one offset or count through `offsets` and
// `patch` to show a fault.

#include <array>
#include <cstdint>
#include <vector>

#include "tests/support/bytes.h"
#include "tests/support/scene_layout.h"

namespace kesh::test {

struct SceneActionSlot {
    uint16_t command = 0;
    uint16_t flags = 0;
    uint16_t animation = 0;
    uint16_t parameter = 0;
};

struct SceneActorDescription {
    uint8_t flags = 0;  // bit 7: has actions
    std::array<uint8_t, 6> images{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    uint16_t palette = 0;
    uint16_t bound_animation_flags = 0;
    std::vector<SceneActionSlot> actions{};
    Bytes geometry{};
};

struct SceneFile {
    std::vector<SceneLayoutRecord> layout{};
    Bytes event_scripts{};
    Bytes strings{};
    Bytes actor_scripts{};
    Bytes records{};
    uint16_t music_volume = 0;
    uint16_t party_palette = 0;
    uint16_t map_word = 0;  // bit 15: actor parts; bits 0-14: the map
    std::vector<SceneActorDescription> actors{};
    std::vector<Bytes> images{};     // TIM files
    std::vector<Bytes> portraits{};  // 1,184 bytes each
    std::vector<uint32_t> group_bounds{};

    Bytes bytes() const;
    // Section s's offset in the bytes of `bytes()` (s: 0 layout ... 9 group bounds).
    uint32_t offset(size_t section) const;
};

// A scene's file bytes with the u32 at `offset` replaced.
Bytes patch_u32(Bytes file, size_t offset, uint32_t value);

}  // namespace kesh::test
