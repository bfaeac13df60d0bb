// The scene's resource directory, its battle resource, its shop lists and its item templates' count. Every
// size taken from the file is compared in 64 bits, so a large count cannot wrap past its check.
#include "src/data/scene_resources.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Byte positions and sizes inside the resources. The relative ones count from the start of the
// resource, except the directory's, which count from the start of the section.
constexpr uint32_t kSlotSize = 4;
constexpr uint32_t kBattleHeaderSize = 12;
constexpr uint32_t kBattleTemplatesAt = 4;
constexpr uint32_t kBattleRewardsAt = 8;
constexpr uint32_t kShopTableAt = 4;
// The offsets start at byte 4, so a table end of 8 is the least that holds one list.
constexpr uint32_t kShopLeastTable = 8;
constexpr uint32_t kItemTemplatesCountAt = 2;
constexpr uint32_t kItemTemplatesAt = 4;
constexpr uint32_t kSignBit = 0x80000000;
constexpr const char *kOutOfMemory = "out of memory";

struct KindName {
    int32_t id;
    const char *name;
};
// The ids have gaps (no 2, nothing from 20 to 255), so names are found by search and not by index.
constexpr KindName kKindNames[] = {
    {1, "battle"},          {3, "guest_templates"},       {4, "equipment_generation"}, {5, "item_templates"},
    {6, "triggers"},        {7, "companion_templates"},   {8, "item_names"},           {9, "coordinate_labels"},
    {10, "shop_lists"},     {11, "effect_picks"},         {12, "text"},                {13, "weapon_templates"},
    {14, "armor_templates"}, {15, "instrument_generation"}, {16, "effect_thresholds"},  {17, "item_values"},
    {18, "region_effects"}, {19, "nibble_table"},         {256, "golem_names"},        {257, "object_text"},
    {258, "object_values"}, {259, "item_entry_text"},     {260, "item_column_text"},
};

// Indexed directly by the handler byte, so the order must follow the values of KeshDropHandler.
constexpr const char *kDropHandlerNames[KESH_DROP_HANDLER_COUNT] = {"experience_and_money", "restore",
                                                                    "inventory_item", "template_item"};

// Zeroed memory for `count` elements. A count of 0 still asks for one element, because calloc may
// answer null for an empty request and callers take null to mean out of memory.
template <typename T>
T *allocate(uint64_t count) {
    return static_cast<T *>(std::calloc(count == 0 ? 1 : count, sizeof(T)));
}

}  // namespace

// Checks the whole directory before allocating, then turns the distinct offsets into resources and
// points each slot at its own. Returns null on success, also for an empty section, or the error
// text.
const char *kesh_scene_resources_read(const uint8_t *data, const KeshSceneHeader *header, KeshSceneResources *resources) {
    *resources = {};
    const KeshSceneSection &section = header->sections[KESH_SCENE_RECORDS];
    const uint32_t s = section.end - section.start;
    const uint8_t *at = data + section.start;
    resources->offset = section.start;
    resources->size = s;
    if (s == 0) {
        return nullptr;
    }
    if (s < kSlotSize) {
        return "truncated scene resource directory";
    }
    // The first slot's offset doubles as the directory's size, since the first resource follows
    // the table: a first word of 12 means three slots.
    const uint32_t table = kesh_data_u32(at);
    if (table > s || table < kSlotSize || table % kSlotSize != 0) {
        return "invalid scene resource directory size";
    }
    const uint32_t count = table / kSlotSize;
    for (uint32_t j = 0; j < count; ++j) {
        const uint32_t o = kesh_data_u32(at + kSlotSize * j);
        // An offset equal to the section size is allowed and gives an empty resource.
        if (o < table || o > s || o % kSlotSize != 0) {
            return "scene resource offset outside the section or unaligned";
        }
    }
    resources->slots = allocate<KeshResourceSlot>(count);
    uint32_t *starts = allocate<uint32_t>(count);
    if (resources->slots == nullptr || starts == nullptr) {
        std::free(starts);
        return kOutOfMemory;
    }
    // Sizes aren't stored, so they come from the sorted starts. Slots may repeat an offset;
    // without removing duplicates, a shared resource would appear twice, once with size 0.
    for (uint32_t j = 0; j < count; ++j) starts[j] = kesh_data_u32(at + kSlotSize * j);
    std::sort(starts, starts + count);
    const uint32_t distinct = static_cast<uint32_t>(std::unique(starts, starts + count) - starts);
    resources->resources = allocate<KeshSceneResource>(distinct);
    if (resources->resources == nullptr) {
        std::free(starts);
        return kOutOfMemory;
    }
    for (uint32_t i = 0; i < distinct; ++i) {
        // A resource runs to the next distinct start, the last one to the section's end: starts 12
        // and 40 in a section of 100 bytes give sizes 28 and 60.
        const uint32_t end = i + 1 < distinct ? starts[i + 1] : s;
        KeshSceneResource &r = resources->resources[i];
        r.offset = section.start + starts[i];
        r.size = end - starts[i];
        // An empty resource has no id to read; at the section's end the read would go past it.
        r.id = r.size == 0 ? -1 : kesh_data_u16(at + starts[i]);
    }
    resources->resource_count = distinct;
    for (uint32_t j = 0; j < count; ++j) {
        const uint32_t o = kesh_data_u32(at + kSlotSize * j);
        resources->slots[j].relative_offset = o;
        // Every slot's offset is in `starts`, so the search always hits, and its position there is
        // also the index into resources.
        resources->slots[j].resource = static_cast<uint32_t>(std::lower_bound(starts, starts + distinct, o) - starts);
    }
    // Set last, so after a failed read a search finds no slots and never touches a missing
    // resource array.
    resources->slot_count = count;
    std::free(starts);
    return nullptr;
}

void kesh_scene_resources_free(KeshSceneResources *resources) {
    std::free(resources->slots);
    std::free(resources->resources);
    *resources = {};
}

// Walks the slots because resources are sorted by offset: with a repeated id, the directory's
// order decides. The pointer goes into the resource array and ends with it.
const KeshSceneResource *kesh_scene_resource_find(const KeshSceneResources *resources, int32_t id) {
    for (uint32_t j = 0; j < resources->slot_count; ++j) {
        const KeshSceneResource &r = resources->resources[resources->slots[j].resource];
        if (r.id == id) {
            return &r;
        }
    }
    return nullptr;
}

// Checks and reads the templates first, then the rewards. After an error the record may hold
// arrays already allocated, so the caller still has to free it.
const char *kesh_battle_read(const uint8_t *data, const KeshSceneResource *resource, KeshBattle *battle) {
    *battle = {};
    const uint8_t *at = data + resource->offset;
    const uint64_t s = resource->size;
    battle->offset = resource->offset;
    if (s < kBattleHeaderSize) {
        return "truncated battle resource header";
    }
    const uint32_t t = kesh_data_u32(at + kBattleTemplatesAt);
    const uint32_t r = kesh_data_u32(at + kBattleRewardsAt);
    // `s` is at least 12 here, so `s - 4` cannot wrap. The bound leaves room for the four bytes
    // that open the rewards and, as t <= r, for the monster count at `t`.
    if (t % 4 != 0 || r % 4 != 0 || t < kBattleHeaderSize || r < t || r > s - 4) {
        return "invalid battle table offsets";
    }
    battle->templates_offset = resource->offset + t;
    battle->rewards_offset = resource->offset + r;
    const uint64_t m = kesh_data_u32(at + t);
    const uint64_t room = r - t;
    // The count word takes four bytes of the room as well, hence >= and not >: a room of 4 holds
    // the count 0 but no offset. A room of 0 is refused even for no monsters.
    if (4 * m >= room) {
        return "monster offset table exceeds battle templates";
    }
    const uint8_t *table = at + t + 4;
    for (uint64_t i = 0; i < m; ++i) {
        const uint32_t o = kesh_data_u32(table + 4 * i);
        // Offsets count from the count word at `t`, so the first template can start only after the
        // count and its m offsets.
        if (o < 4 * m + 4 || o >= room || o % 4 != 0) {
            return "monster offset outside template table or unaligned";
        }
    }
    uint32_t *ends = allocate<uint32_t>(m);
    battle->monsters = allocate<KeshMonster>(m);
    if (ends == nullptr || battle->monsters == nullptr) {
        std::free(ends);
        return kOutOfMemory;
    }
    // As in the directory, a template's end is found from the sorted distinct offsets, while the
    // monsters keep the table's order.
    for (uint64_t i = 0; i < m; ++i) ends[i] = kesh_data_u32(table + 4 * i);
    std::sort(ends, ends + m);
    const uint32_t *distinct_end = std::unique(ends, ends + m);
    const char *error = nullptr;
    for (uint64_t i = 0; i < m && error == nullptr; ++i) {
        const uint32_t o = kesh_data_u32(table + 4 * i);
        // The first offset above `o` ends the template, and the last template ends at the rewards.
        // With offsets 12, 180, 12 both monsters at 12 end at 180. As `e` is always above `o`, the
        // subtraction cannot wrap.
        const uint32_t *next = std::upper_bound(static_cast<const uint32_t *>(ends), distinct_end, o);
        const uint32_t e = next == distinct_end ? static_cast<uint32_t>(room) : *next;
        const uint8_t *templ = at + t + o;
        if (e - o < KESH_MONSTER_TEMPLATE_SIZE) {
            error = "truncated monster template";
            break;
        }
        const uint32_t actions = kesh_data_u32(templ + KESH_MONSTER_ACTION_COUNT_AT);
        // The sign bit is refused so that the count stays non-negative as int32_t. A template of
        // 100 bytes holds two actions (84 + 16); a third would need 108.
        if ((actions & kSignBit) != 0 ||
            KESH_MONSTER_TEMPLATE_SIZE + uint64_t{KESH_MONSTER_ACTION_SIZE} * actions > e - o) {
            error = "monster actions exceed template";
            break;
        }
        // Counted only once its template has passed, so monster_count covers just the filled
        // entries if a later one fails.
        KeshMonster &monster = battle->monsters[battle->monster_count++];
        monster.offset = resource->offset + t + o;
        monster.size = e - o;
        monster.id = templ[KESH_MONSTER_ID_AT];
        monster.action_count = static_cast<int32_t>(actions);
        for (uint32_t k = 0; k < KESH_MONSTER_DROP_SLOTS; ++k) {
            // Handler and value bytes alternate: slot 2 comes from bytes 68 and 69 of the
            // template.
            monster.drops[k] = {templ[KESH_MONSTER_DROPS_AT + 2 * k], templ[KESH_MONSTER_DROPS_AT + 2 * k + 1]};
        }
    }
    std::free(ends);
    if (error != nullptr) {
        return error;
    }
    battle->reward_marker = kesh_data_u16(at + r);
    // The marker and the count take two bytes each, so the records start at r + 4.
    const uint32_t n = kesh_data_u16(at + r + 2);
    if (r + 4 + uint64_t{KESH_BATTLE_REWARD_SIZE} * n > s) {
        return "reward items exceed battle resource";
    }
    battle->rewards = allocate<KeshBattleReward>(n);
    if (battle->rewards == nullptr) {
        return kOutOfMemory;
    }
    for (uint32_t k = 0; k < n; ++k) {
        const uint32_t offset = r + 4 + KESH_BATTLE_REWARD_SIZE * k;
        battle->rewards[k] = {resource->offset + offset, kesh_data_u32(at + offset)};
    }
    battle->reward_count = n;
    return nullptr;
}

void kesh_battle_free(KeshBattle *battle) {
    std::free(battle->monsters);
    std::free(battle->rewards);
    *battle = {};
}

// Two passes: the first checks every list and adds up the entries, the second fills arrays
// allocated at their exact size.
const char *kesh_shop_lists_read(const uint8_t *data, const KeshSceneResource *resource, KeshShopLists *shops) {
    *shops = {};
    const uint8_t *at = data + resource->offset;
    const uint64_t s = resource->size;
    shops->offset = resource->offset;
    if (s < kShopLeastTable) {
        return "truncated shop directory";
    }
    const uint32_t f = kesh_data_u32(at + kShopTableAt);
    if (f > s || f < kShopLeastTable || f % 4 != 0) {
        return "invalid shop directory size";
    }
    // The first list starts where the table ends, which gives the number of lists: an offset of 16
    // leaves the words at 4, 8 and 12, so 16 / 4 - 1 = 3.
    const uint32_t lists = f / 4 - 1;
    uint64_t entries = 0;
    for (uint32_t i = 0; i < lists; ++i) {
        const uint32_t o = kesh_data_u32(at + kShopTableAt + 4 * i);
        if (o < f || o % 4 != 0 || uint64_t{o} + 4 > s) {
            return "shop list offset outside payload";
        }
        const uint32_t n = kesh_data_u32(at + o);
        if (uint64_t{o} + 4 + 4 * uint64_t{n} > s) {
            return "shop entries exceed resource";
        }
        // Lists that share an offset are counted once each, because the second pass copies their
        // entries for each of them.
        entries += n;
    }
    shops->lists = allocate<KeshShopList>(lists);
    shops->entries = allocate<KeshShopEntry>(entries);
    if (shops->lists == nullptr || shops->entries == nullptr) {
        return kOutOfMemory;
    }
    for (uint32_t i = 0; i < lists; ++i) {
        const uint32_t o = kesh_data_u32(at + kShopTableAt + 4 * i);
        const uint32_t n = kesh_data_u32(at + o);
        // The running entry count is this list's first index; its entries follow without a gap.
        shops->lists[i] = {resource->offset + o, n, shops->entry_count};
        for (uint32_t k = 0; k < n; ++k) {
            const uint32_t word_at = o + 4 + 4 * k;
            shops->entries[shops->entry_count++] = {resource->offset + word_at, kesh_data_u32(at + word_at)};
        }
        shops->list_count = i + 1;
    }
    return nullptr;
}

void kesh_shop_lists_free(KeshShopLists *shops) {
    std::free(shops->lists);
    std::free(shops->entries);
    *shops = {};
}

// Needs the four header bytes before it reads the count. Three templates need 4 + 3 × 64 = 196
// bytes; a larger resource passes too.
const char *kesh_item_templates_count(const uint8_t *data, const KeshSceneResource *resource, uint32_t *count) {
    if (resource->size < kItemTemplatesAt) {
        return "truncated scene resource header";
    }
    *count = kesh_data_u16(data + resource->offset + kItemTemplatesCountAt);
    if (resource->size < kItemTemplatesAt + uint64_t{KESH_ITEM_RECORD_SIZE} * *count) {
        return "item templates exceed scene resource";
    }
    return nullptr;
}

int64_t kesh_battle_reward_for(const KeshBattle *battle, const KeshMonster *monster, uint8_t value) {
    // Monster 0x12 with value 3 gives key 0x123. A value above 15 carries into the id's part: id 1
    // with value 16 gives the same key as id 2 with value 0.
    const uint32_t key = uint32_t{monster->id} * 16 + value;
    for (uint32_t k = 0; k < battle->reward_count; ++k) {
        if (battle->rewards[k].key == key) {
            return k;
        }
    }
    return -1;
}

const char *kesh_resource_kind_name(int32_t id) {
    if (id == -1) {
        return "empty";
    }
    for (const KindName &kind : kKindNames) {
        if (kind.id == id) {
            return kind.name;
        }
    }
    return "unknown";
}

const char *kesh_drop_handler_name(uint32_t handler) {
    return handler < KESH_DROP_HANDLER_COUNT ? kDropHandlerNames[handler] : "no_drop";
}

// Copies while it checks, so a bad byte also has to clear what was already written. A zero byte
// first, or a size of 0, counts as a valid empty name.
int kesh_ascii_name(const uint8_t *bytes, size_t size, char *name) {
    size_t length = 0;
    while (length < size && bytes[length] != 0) {
        if (bytes[length] < 32 || bytes[length] > 126) {
            name[0] = '\0';
            return 0;
        }
        name[length] = static_cast<char>(bytes[length]);
        ++length;
    }
    name[length] = '\0';
    return 1;
}
