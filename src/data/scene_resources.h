#pragma once
// The resource directory of a scene file's records section (its section 4) and three of its resources read
// in full: the battle resource (monster templates with their drop slots, and the reward items), the shop
// lists and the item templates' count; the names of the resource kinds and drop handlers, and the check for
// printable names. Records own their arrays; the matching free function releases them, also when partly
// filled.

#include "src/data/scene_file.h"

#include <cstddef>
#include <cstdint>

struct KeshResourceSlot {
    uint32_t relative_offset;  // as stored in the directory
    uint32_t resource;         // index into resources
};

struct KeshSceneResource {
    uint32_t offset;  // file offset
    uint32_t size;
    int32_t id;  // -1 for a resource of size 0
};

struct KeshSceneResources {
    uint32_t offset;  // section start
    uint32_t size;
    KeshResourceSlot *slots;
    uint32_t slot_count;
    KeshSceneResource *resources;  // by ascending offset, each once
    uint32_t resource_count;
};

enum KeshDropHandler : uint8_t {
    KESH_DROP_EXPERIENCE_AND_MONEY = 0,  // experience pickups in the high nibble, money in the low
    KESH_DROP_RESTORE = 1,               // the chance of a half restore
    KESH_DROP_INVENTORY_ITEM = 2,        // an item number
    KESH_DROP_TEMPLATE_ITEM = 3,         // with the monster id, a reward key
    KESH_DROP_HANDLER_COUNT = 4,
};

inline constexpr uint32_t KESH_MONSTER_DROP_SLOTS = 8;
inline constexpr uint32_t KESH_MONSTER_TEMPLATE_SIZE = 84;  // the least, before the action records
inline constexpr uint32_t KESH_MONSTER_NAME_SIZE = 21;
inline constexpr uint32_t KESH_MONSTER_ID_AT = 24;
inline constexpr uint32_t KESH_MONSTER_DROPS_AT = 64;
inline constexpr uint32_t KESH_MONSTER_ACTION_COUNT_AT = 80;
inline constexpr uint32_t KESH_MONSTER_ACTION_SIZE = 8;
inline constexpr uint32_t KESH_BATTLE_REWARD_SIZE = 68;  // a u32 key, then a 64-byte item record
inline constexpr uint32_t KESH_ITEM_RECORD_SIZE = 64;
inline constexpr uint32_t KESH_ITEM_NAME_SIZE = 20;

struct KeshMonsterDrop {
    uint8_t handler;  // a KeshDropHandler
    uint8_t value;
};

struct KeshMonster {
    uint32_t offset;  // file offset of its template
    uint32_t size;    // bytes up to the template's end
    uint8_t id;
    int32_t action_count;
    KeshMonsterDrop drops[KESH_MONSTER_DROP_SLOTS];
};

struct KeshBattleReward {
    uint32_t offset;  // file offset of the record
    uint32_t key;
};

struct KeshBattle {
    uint32_t offset;  // file offset of the resource
    uint32_t templates_offset;
    uint32_t rewards_offset;
    uint16_t reward_marker;
    KeshMonster *monsters;
    uint32_t monster_count;
    KeshBattleReward *rewards;
    uint32_t reward_count;
};

struct KeshShopList {
    uint32_t offset;  // file offset of the list
    uint32_t count;
    uint32_t first_entry;  // index into entries
};

// An entry word: the item number in bits 0-7, a generated flag in bit 8, the price from bit 9.
struct KeshShopEntry {
    uint32_t offset;  // file offset of the word
    uint32_t word;
};
inline constexpr uint32_t KESH_SHOP_ITEM_MASK = 0xFF;
inline constexpr uint32_t KESH_SHOP_GENERATED_BIT = 0x100;
inline constexpr uint32_t KESH_SHOP_PRICE_SHIFT = 9;

struct KeshShopLists {
    uint32_t offset;  // file offset of the resource
    KeshShopList *lists;
    uint32_t list_count;
    KeshShopEntry *entries;
    uint32_t entry_count;
};

// Resource ids the facts look for.
inline constexpr int32_t KESH_RESOURCE_BATTLE = 1;
inline constexpr int32_t KESH_RESOURCE_ITEM_TEMPLATES = 5;
inline constexpr int32_t KESH_RESOURCE_SHOP_LISTS = 10;

// Reads section 4's directory; `resources` is zeroed first.
const char *kesh_scene_resources_read(const uint8_t *data, const KeshSceneHeader *header, KeshSceneResources *resources);
void kesh_scene_resources_free(KeshSceneResources *resources);
// The resource of the first slot, in directory order, whose resource has id `id`, or null.
const KeshSceneResource *kesh_scene_resource_find(const KeshSceneResources *resources, int32_t id);

// `resource` is one of the scene file's resources; the record is zeroed first.
const char *kesh_battle_read(const uint8_t *data, const KeshSceneResource *resource, KeshBattle *battle);
void kesh_battle_free(KeshBattle *battle);
const char *kesh_shop_lists_read(const uint8_t *data, const KeshSceneResource *resource, KeshShopLists *shops);
void kesh_shop_lists_free(KeshShopLists *shops);
// The item templates' count, stored in `count` before it is checked against the resource's size.
const char *kesh_item_templates_count(const uint8_t *data, const KeshSceneResource *resource, uint32_t *count);

// The index of the first reward whose key is the monster's id × 16 + `value`, or -1.
int64_t kesh_battle_reward_for(const KeshBattle *battle, const KeshMonster *monster, uint8_t value);

// "empty" for -1, the kind's name, or "unknown".
const char *kesh_resource_kind_name(int32_t id);
// The handler's name, "no_drop" from KESH_DROP_HANDLER_COUNT up.
const char *kesh_drop_handler_name(uint32_t handler);

// 1 with the bytes up to a zero byte (at most `size`) in `name`, NUL-terminated, when every one is printable
// ASCII (32 to 126); else 0 with `name` empty. `name` holds at least `size` + 1 bytes.
int kesh_ascii_name(const uint8_t *bytes, size_t size, char *name);
