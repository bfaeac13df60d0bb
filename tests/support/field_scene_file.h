#pragma once
// Field scene files (disc resource 1548 + scene) in the console's layout: ten u32 section offsets, then the
// sections in the order layout, event scripts, strings, actor scripts, records, actors, geometry, images,
// portraits, group bounds. `bytes()` writes them; tests break one offset or count through `offsets` and
// `patch` to show a fault.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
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

// The event-script block: as many u16 offsets as scripts, each counted from the block's start, then the
// scripts in order.
Bytes event_scripts_block(const std::vector<Bytes> &scripts);

// A scene resource: its u16 id, a spare half, then the body.
Bytes scene_resource(uint16_t id, const Bytes &body);
// The scene's resource record table: u32 offsets counted from its start (the first also counting the
// entries), then the resources; a scene file's records section.
Bytes scene_resource_table(const std::vector<Bytes> &resources);

// A 64-byte item record with its 20-byte name (cut or padded with zero bytes) and the rest given.
Bytes item_record(std::string_view name, const Bytes &rest = {});

// One monster template of the battle resource: 84 bytes and its action records.
struct BattleTemplate {
    std::string name;  // the first 21 bytes
    uint8_t id = 0;
    std::array<std::array<uint8_t, 2>, 8> drops{};  // handler, value
    uint32_t actions = 0;  // 8 zero bytes each
};
struct BattleReward {
    uint32_t key = 0;
    Bytes item;  // 64 bytes
};
// Resource 1: the header (T = 12), the monster table (each monster the index of its template), the templates
// in order, then the reward list at R.
Bytes battle_resource(const std::vector<BattleTemplate> &templates, const std::vector<uint32_t> &monsters,
                      const std::vector<BattleReward> &rewards, uint16_t marker = 0);
// Resource 10: the list offsets from byte 4, then each list's count and entry words.
Bytes shop_lists_resource(const std::vector<std::vector<uint32_t>> &lists);
// A shop entry word: the item, the generated flag in bit 8, the price from bit 9.
uint32_t shop_entry(uint8_t item, bool generated, uint32_t price);
// Resource 5: the count, then the 64-byte records.
Bytes item_templates_resource(const std::vector<Bytes> &records);

// A scene's file bytes with the u32 at `offset` replaced.
Bytes patch_u32(Bytes file, size_t offset, uint32_t value);

}  // namespace kesh::test
