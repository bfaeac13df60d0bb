#pragma once
// What mods most often want from a scene file: its treasure chests with the instructions that hand out their
// contents, its scene changes (doors) and the places where a land becomes available (artifacts) with the
// directory entries that reach them, its shop lists with the instructions that open them, its battle
// resource and its item templates. Drawn from the layout records, the decoded event scripts and the scene
// resources; nothing else is read and nothing changed.

#include "src/data/event_scripts.h"
#include "src/data/scene_file.h"
#include "src/data/scene_resources.h"

#include <cstdint>

enum KeshChestKind : uint8_t {
    KESH_CHEST_QUEST = 0,  // no instruction hands out its contents
    KESH_CHEST_LOOT = 1,
};

enum KeshChestReward : uint8_t {
    KESH_CHEST_REWARD_NONE = 0,
    KESH_CHEST_REWARD_ITEM = 1,
    KESH_CHEST_REWARD_MONEY = 2,
    KESH_CHEST_REWARD_MIXED = 3,
};

struct KeshChest {
    uint32_t record;         // index of the layout record
    uint32_t record_offset;  // its file offset
    uint16_t contents;       // script slot 4
    uint32_t contents_offset;
    uint16_t chest_id;  // slot 5 without its top bit
    uint8_t alternate_facing;  // the top bit of slot 5
    uint32_t setting_offset;
    uint8_t kind;    // a KeshChestKind
    uint8_t reward;  // a KeshChestReward
    uint32_t first_giver, giver_count;  // a range of list: instruction file offsets, ascending
};

struct KeshDoor {
    uint32_t instruction;  // index of the change_scene instruction
    uint32_t offset;
    KeshEventOperand scene_id, object_id, audio, spawn_id;  // zero when the instruction has none of that name
    uint32_t first_entry, entry_count;  // a range of list: the directory entries that reach it
};

struct KeshArtifact {
    uint32_t instruction;
    uint32_t offset;
    KeshEventOperand land;  // the make_land_available command's "argument"
    uint32_t first_entry, entry_count;
};

inline constexpr uint32_t KESH_SHOP_LIST_UNKNOWN = 0xFFFFFFFF;

struct KeshShopOpener {
    uint32_t offset;
    uint8_t opcode;  // 0x37 or 0x4F
    uint32_t list;   // the shop list it opens, or KESH_SHOP_LIST_UNKNOWN
    KeshEventOperand list_index, price_scale;
};

struct KeshSceneFacts {
    KeshChest *chests;
    uint32_t chest_count;
    KeshDoor *doors;
    uint32_t door_count;
    KeshArtifact *artifacts;
    uint32_t artifact_count;
    uint32_t *list;  // what chests, doors and artifacts refer to by range
    uint32_t list_count;
    KeshSceneResources resources;
    KeshBattle battle;
    KeshShopLists shops;
    KeshShopOpener *shop_openers;
    uint32_t shop_opener_count;
    uint32_t item_templates_offset;
    uint32_t item_template_count;
};

// `scripts` comes from a successful kesh_event_scripts_read of the same file; `facts` is zeroed first and
// keeps what it holds on failure, for kesh_scene_facts_free.
const char *kesh_scene_facts_read(const uint8_t *data, const KeshSceneHeader *header, const KeshEventScripts *scripts,
                                  KeshSceneFacts *facts);
void kesh_scene_facts_free(KeshSceneFacts *facts);
// 1 when the layout record is a chest: an actor of kind 0 or 7 from source 5 whose initializer (slot 15, an
// event-script entry) begins with the chest's 24 signature bytes.
int kesh_layout_record_is_chest(const uint8_t *data, const KeshSceneHeader *header, const KeshLayoutRecord *record);
