// Any bytes as a scene file read through to its facts: every reader either fails with a text or fills records
// whose ranges lie inside their arrays and whose offsets lie inside the file and their resources.
#include "src/data/event_scripts.h"
#include "src/data/scene_facts.h"
#include "src/data/scene_file.h"
#include "src/data/scene_resources.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

// Aborts rather than asserts, so a broken promise stops the run even in a build with NDEBUG.
void require(bool ok) {
    if (!ok) std::abort();
}

void check(const KeshSceneFacts &f, size_t size) {
    for (uint32_t i = 0; i < f.chest_count; ++i) {
        // The sum is taken in 64 bits because a 32-bit one could wrap: a first index of 0xFFFFFFFF
        // with a count of 2 would come to 1 and pass. The range checks below widen for the same
        // reason.
        require(uint64_t{f.chests[i].first_giver} + f.chests[i].giver_count <= f.list_count);
        require(f.chests[i].setting_offset + 2 <= size);
    }
    for (uint32_t i = 0; i < f.door_count; ++i) require(uint64_t{f.doors[i].first_entry} + f.doors[i].entry_count <= f.list_count);
    for (uint32_t i = 0; i < f.artifact_count; ++i) {
        require(uint64_t{f.artifacts[i].first_entry} + f.artifacts[i].entry_count <= f.list_count);
    }
    const KeshSceneResources &r = f.resources;
    for (uint32_t i = 0; i < r.resource_count; ++i) require(uint64_t{r.resources[i].offset} + r.resources[i].size <= size);
    // A slot holds an index into the resources, so with no resources there may be no slots either.
    for (uint32_t j = 0; j < r.slot_count; ++j) require(r.slots[j].resource < r.resource_count);
    for (uint32_t i = 0; i < f.battle.monster_count; ++i) {
        require(uint64_t{f.battle.monsters[i].offset} + f.battle.monsters[i].size <= size);
        require(f.battle.monsters[i].size >= KESH_MONSTER_TEMPLATE_SIZE);
    }
    for (uint32_t k = 0; k < f.battle.reward_count; ++k) {
        require(uint64_t{f.battle.rewards[k].offset} + KESH_BATTLE_REWARD_SIZE <= size);
    }
    for (uint32_t i = 0; i < f.shops.list_count; ++i) {
        require(uint64_t{f.shops.lists[i].first_entry} + f.shops.lists[i].count <= f.shops.entry_count);
    }
    for (uint32_t k = 0; k < f.shops.entry_count; ++k) require(uint64_t{f.shops.entries[k].offset} + 4 <= size);
    for (uint32_t k = 0; k < f.shop_opener_count; ++k) {
        // An opener may leave its list unknown; any other value has to index a list that was read.
        require(f.shop_openers[k].list == KESH_SHOP_LIST_UNKNOWN || f.shop_openers[k].list < f.shops.list_count);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    KeshSceneHeader header{};
    // The later readers get no size of their own, only the header, so nothing is read once it is
    // refused.
    if (kesh_scene_header_read(data, size, &header) != nullptr) return 0;
    KeshEventScripts scripts{};
    if (kesh_event_scripts_read(data, &header, &scripts) == nullptr) {
        KeshSceneFacts facts{};
        if (kesh_scene_facts_read(data, &header, &scripts, &facts) == nullptr) check(facts, size);
        // Runs after a failed read too, so the free has to cope with a record left zeroed or
        // partly filled.
        kesh_scene_facts_free(&facts);
    }
    kesh_event_scripts_free(&scripts);
    // The resource readers on their own, over the records section whatever the scripts held.
    KeshSceneResources resources{};
    if (kesh_scene_resources_read(data, &header, &resources) == nullptr) {
        for (uint32_t i = 0; i < resources.resource_count; ++i) {
            KeshBattle battle{};
            // Each resource goes to all three readers, whatever it holds, so a refusal is expected
            // and the results are ignored; here only a crash or a sanitizer report counts.
            kesh_battle_read(data, &resources.resources[i], &battle);
            kesh_battle_free(&battle);
            KeshShopLists shops{};
            kesh_shop_lists_read(data, &resources.resources[i], &shops);
            kesh_shop_lists_free(&shops);
            uint32_t count = 0;
            kesh_item_templates_count(data, &resources.resources[i], &count);
        }
    }
    // Freed after the loop, which passes pointers into this array.
    kesh_scene_resources_free(&resources);
    return 0;
}
