// A scene's chests, doors, artifacts, shop lists and openers, battle and item templates.
#include "src/data/scene_facts.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <new>
#include <utility>
#include <vector>

namespace {

constexpr uint32_t CHEST_KIND_ACTOR = 0;
constexpr uint32_t CHEST_KIND_GROUP_ACTOR = 7;
constexpr uint16_t CHEST_RESOURCE = 5;
constexpr uint16_t SOURCE_MASK = 7;
constexpr uint32_t CONTENTS_SLOT = 4;
constexpr uint32_t SETTING_SLOT = 5;
constexpr uint32_t INITIALIZER_SLOT = 15;
// This value has the EVENT_SCRIPT bit set as well, so it must be tested apart. Otherwise an empty
// slot would pass for event-script entry 0x7FFF.
constexpr uint16_t NO_SCRIPT = 0xFFFF;
constexpr uint16_t EVENT_SCRIPT = 0x8000;
constexpr uint16_t FACING_BIT = 0x8000;
// Bits 0 and 1 of enabled_events. Slot 0 is live when either is set, while every other slot k
// needs its own bit k.
constexpr uint16_t INTERACTION_EVENTS = 3;
// Slots whose value names an event-script entry even without the EVENT_SCRIPT bit. Slot 0 is
// judged separately in collect_givers, where that bit is required.
constexpr uint32_t s_event_slots[] = {0, 2, 3, 8, 13, 14, 15};
constexpr uint8_t s_chest_initializer[] = {0x40, 0x84, 0x20, 0xC0, 0x0C, 0x01, 0x02, 0xFF, 0x10, 0x00, 0x08, 0x40,
                                           0x40, 0xE0, 0x0C, 0x01, 0x02, 0xFF, 0x10, 0x00, 0x09, 0x40, 0x50, 0xE0};
// The variable the givers hand out.
constexpr uint16_t CHEST_CONTENTS_VARIABLE = 0xE040;
constexpr uint8_t MISC_COMMAND = 0x44;
constexpr uint32_t KIND_SHIFT = 4;
constexpr uint32_t KIND_MASK = 15;
constexpr uint32_t kFirstListRoom = 64;
constexpr const char *kOutOfMemory = "out of memory";

// The shared list: room for 64 values, doubling when full.
struct List {
    // The buffer belongs to the facts, so kesh_scene_facts_free releases it even after a failed
    // read. Since room starts at 0, one List has to do all the appending for a given
    // KeshSceneFacts.
    KeshSceneFacts &facts;
    uint32_t room = 0;

    // Growing may move the buffer, so chests, doors and artifacts keep index ranges into it, not
    // pointers. On failure the old buffer and its count stay valid.
    bool push(uint32_t value) {
        if (facts.list_count == room) {
            const uint64_t next = room == 0 ? kFirstListRoom : uint64_t{room} * 2;
            // The counts are 32-bit, so doubling stops before the room could wrap to 0: from 2^31
            // the next step would be 2^32.
            if (next > UINT32_MAX) return false;
            void *grown = std::realloc(facts.list, sizeof(uint32_t) * next);
            if (grown == nullptr) return false;
            facts.list = static_cast<uint32_t *>(grown);
            room = static_cast<uint32_t>(next);
        }
        facts.list[facts.list_count++] = value;
        return true;
    }
};

// Zeroed memory for at least one element, so a null result means lack of memory even when the
// count is 0.
template <typename T>
T *allocate(uint64_t count) {
    return static_cast<T *>(std::calloc(count == 0 ? 1 : count, sizeof(T)));
}

// The instruction's first operand of that name, or null.
const KeshEventOperand *operand_named(const KeshEventScripts &scripts, const KeshEventInstruction &ins, const char *name) {
    for (uint32_t k = 0; k < ins.operand_count; ++k) {
        const KeshEventOperand &operand = scripts.operands[ins.first_operand + k];
        if (std::strcmp(operand.name, name) == 0) return &operand;
    }
    return nullptr;
}

// An absent operand becomes an all-zero one whose flags are clear, so later flag tests treat it as
// having no value.
KeshEventOperand copy_named(const KeshEventScripts &scripts, const KeshEventInstruction &ins, const char *name) {
    const KeshEventOperand *operand = operand_named(scripts, ins, name);
    return operand == nullptr ? KeshEventOperand{} : *operand;
}

bool is(const char *text, const char *expected) { return text != nullptr && std::strcmp(text, expected) == 0; }

bool event_slot(uint32_t k) { return std::find(std::begin(s_event_slots), std::end(s_event_slots), k) != std::end(s_event_slots); }

// The chest's givers from its slots, appended to the list, sorted and each once.
bool collect_givers(const KeshEventScripts &scripts, const KeshLayoutRecord &record, uint8_t *reached, uint32_t *stack,
                    List &list, KeshChest &chest) {
    // Where this chest's range starts. Earlier chests' ranges lie below it and are left alone by
    // the sort further down.
    const uint32_t first = list.facts.list_count;
    bool item = false;
    bool money = false;
    for (uint32_t k = 0; k < KESH_LAYOUT_SCRIPT_SLOTS; ++k) {
        // These two slots carry the chest's contents and its id with the facing bit, not scripts,
        // so they must not be followed.
        if (k == CONTENTS_SLOT || k == SETTING_SLOT) continue;
        const uint16_t s = record.scripts[k];
        if (s == NO_SCRIPT) continue;
        const bool top = (s & EVENT_SCRIPT) != 0;
        // Slot 0 counts only with the top bit, and other slots with the top bit or when listed in
        // s_event_slots. For example, 0x0005 is skipped in slots 0 and 6 but followed in slot 2,
        // while 0x8005 is followed in all three.
        if (k == 0 ? !top : !(top || event_slot(k))) continue;
        const uint32_t mask = k == 0 ? INTERACTION_EVENTS : 1u << k;
        if ((record.enabled_events & mask) == 0) continue;
        // The low 15 bits are the directory entry. A zero result skips the slot, so the flags in
        // reached are used only after a successful walk.
        if (kesh_event_reach(&scripts, s & 0x7FFFu, reached, stack) == 0) continue;
        for (uint32_t i = 0; i < scripts.instruction_count; ++i) {
            const KeshEventInstruction &ins = scripts.instructions[i];
            if (reached[i] == 0 || ins.opcode != MISC_COMMAND) continue;
            const bool gives_item = is(ins.subcommand, "receive_item");
            const bool gives_money = is(ins.subcommand, "receive_money");
            if (!gives_item && !gives_money) continue;
            const KeshEventOperand *argument = operand_named(scripts, ins, "argument");
            // Only a command whose argument refers to the contents variable hands out this chest's
            // contents. One that gives a fixed item or sum does not make the chest a loot chest.
            if (argument == nullptr || (argument->flags & KESH_OPERAND_HAS_REFERENCE) == 0 ||
                argument->reference != CHEST_CONTENTS_VARIABLE) {
                continue;
            }
            // An instruction reachable from two slots is pushed twice here, and the sort and
            // unique below reduce it to one.
            if (!list.push(ins.offset)) return false;
            item = item || gives_item;
            money = money || gives_money;
        }
    }
    // These pointers are taken only after the last push, because a push may have moved the buffer.
    uint32_t *begin = list.facts.list + first;
    uint32_t *end = list.facts.list + list.facts.list_count;
    std::sort(begin, end);
    // Lowering the count drops the duplicates and lets the next range follow directly. With first
    // = 5 and pushes 0x120, 0x100, 0x120, the list keeps 0x100, 0x120, the count becomes 7 and
    // giver_count 2.
    list.facts.list_count = static_cast<uint32_t>(std::unique(begin, end) - list.facts.list);
    chest.first_giver = first;
    chest.giver_count = list.facts.list_count - first;
    chest.kind = chest.giver_count > 0 ? KESH_CHEST_LOOT : KESH_CHEST_QUEST;
    // The two bits combine, so a chest with both sorts of giver gets 2 | 1 = 3,
    // KESH_CHEST_REWARD_MIXED.
    chest.reward = static_cast<uint8_t>((money ? KESH_CHEST_REWARD_MONEY : 0) | (item ? KESH_CHEST_REWARD_ITEM : 0));
    return true;
}

// Which directory entries reach each door and artifact, appended to the list doors first.
bool collect_entries(const KeshEventScripts &scripts, uint8_t *reached, uint32_t *stack, List &list,
                     KeshSceneFacts &facts) {
    // Doors and artifacts share one numbering, doors first. With 2 doors and 3 artifacts, target 3
    // is artifact 1.
    const uint32_t targets = facts.door_count + facts.artifact_count;
    auto instruction_of = [&](uint32_t t) {
        return t < facts.door_count ? facts.doors[t].instruction : facts.artifacts[t - facts.door_count].instruction;
    };
    std::vector<std::pair<uint32_t, uint32_t>> reaches;  // (target, entry), entries ascending per target
    try {
        // Each entry is walked once and its flags are checked against all targets, which avoids
        // repeating the walk per door or artifact.
        for (uint32_t e = 0; e < scripts.entry_count; ++e) {
            if (kesh_event_reach(&scripts, e, reached, stack) == 0) continue;
            for (uint32_t t = 0; t < targets; ++t) {
                if (reached[instruction_of(t)] != 0) reaches.emplace_back(t, e);
            }
        }
    } catch (const std::bad_alloc &) {
        // Turns the vector's exception into a plain failure, which read_facts reports as lack of
        // memory.
        return false;
    }
    // The pairs arrive by entry but are needed by target. Stability keeps the entries ascending
    // within a target: (0,1), (2,1), (0,4) becomes (0,1), (0,4), (2,1).
    std::stable_sort(reaches.begin(), reaches.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    size_t next = 0;
    // One pass suffices because next only moves forward through the sorted pairs. A target that no
    // entry reaches gets an empty range with entry_count 0.
    for (uint32_t t = 0; t < targets; ++t) {
        const uint32_t first = facts.list_count;
        for (; next < reaches.size() && reaches[next].first == t; ++next) {
            if (!list.push(reaches[next].second)) return false;
        }
        uint32_t &first_entry = t < facts.door_count ? facts.doors[t].first_entry : facts.artifacts[t - facts.door_count].first_entry;
        uint32_t &entry_count = t < facts.door_count ? facts.doors[t].entry_count : facts.artifacts[t - facts.door_count].entry_count;
        first_entry = first;
        entry_count = facts.list_count - first;
    }
    return true;
}

// The resource directory must be read first, since the lookups search it. A resource that is not
// found is no error: its part of the facts keeps the zeros set at the start, so a scene without
// shop lists has list_count 0.
const char *read_resources(const uint8_t *data, const KeshSceneHeader *header, KeshSceneFacts &facts) {
    if (const char *error = kesh_scene_resources_read(data, header, &facts.resources)) return error;
    if (const KeshSceneResource *battle = kesh_scene_resource_find(&facts.resources, KESH_RESOURCE_BATTLE)) {
        if (const char *error = kesh_battle_read(data, battle, &facts.battle)) return error;
    }
    if (const KeshSceneResource *shops = kesh_scene_resource_find(&facts.resources, KESH_RESOURCE_SHOP_LISTS)) {
        if (const char *error = kesh_shop_lists_read(data, shops, &facts.shops)) return error;
    }
    if (const KeshSceneResource *items = kesh_scene_resource_find(&facts.resources, KESH_RESOURCE_ITEM_TEMPLATES)) {
        facts.item_templates_offset = items->offset;
        if (const char *error = kesh_item_templates_count(data, items, &facts.item_template_count)) return error;
    }
    return nullptr;
}

// The scratch arrays go back by reference, so kesh_scene_facts_read can free them whichever return
// is taken.
const char *read_facts(const uint8_t *data, const KeshSceneHeader *header, const KeshEventScripts &scripts,
                       KeshSceneFacts &facts, uint8_t *&reached, uint32_t *&stack) {
    uint32_t layouts = 0;
    // This check has to come before the loop below, as kesh_layout_record_read does no bounds
    // checking of its own.
    if (const char *error = kesh_layout_count(data, header, &layouts)) return error;
    const uint32_t instructions = scripts.instruction_count;
    // Each array has room for the largest possible result, one element per instruction or layout
    // record, so the loops below fill them without growing.
    reached = allocate<uint8_t>(instructions);
    stack = allocate<uint32_t>(instructions);
    facts.chests = allocate<KeshChest>(layouts);
    facts.doors = allocate<KeshDoor>(instructions);
    facts.artifacts = allocate<KeshArtifact>(instructions);
    if (reached == nullptr || stack == nullptr || facts.chests == nullptr || facts.doors == nullptr ||
        facts.artifacts == nullptr) {
        return kOutOfMemory;
    }
    List list{facts};
    for (uint32_t index = 0; index < layouts; ++index) {
        KeshLayoutRecord record{};
        kesh_layout_record_read(data, header, index, &record);
        if (kesh_layout_record_is_chest(data, header, &record) == 0) continue;
        KeshChest &chest = facts.chests[facts.chest_count++];
        chest.record = index;
        chest.record_offset = record.offset;
        chest.contents = record.scripts[CONTENTS_SLOT];
        // The file offset of the slot itself: slot 4 lies 16 + 2 × 4 = 24 bytes into the record,
        // and slot 5 at 26.
        chest.contents_offset = record.offset + KESH_LAYOUT_SCRIPTS_AT + 2 * CONTENTS_SLOT;
        // Slot 5 packs two values: 0x8012 gives chest_id 0x12 with alternate_facing 1, and 0x0012
        // the same id with 0.
        chest.chest_id = static_cast<uint16_t>(record.scripts[SETTING_SLOT] & ~FACING_BIT);
        chest.alternate_facing = (record.scripts[SETTING_SLOT] & FACING_BIT) != 0;
        chest.setting_offset = record.offset + KESH_LAYOUT_SCRIPTS_AT + 2 * SETTING_SLOT;
        if (!collect_givers(scripts, record, reached, stack, list, chest)) return kOutOfMemory;
    }
    for (uint32_t i = 0; i < instructions; ++i) {
        const KeshEventInstruction &ins = scripts.instructions[i];
        if (is(ins.command, "change_scene")) {
            KeshDoor &door = facts.doors[facts.door_count++];
            door.instruction = i;
            door.offset = ins.offset;
            door.scene_id = copy_named(scripts, ins, "scene_id");
            door.object_id = copy_named(scripts, ins, "object_id");
            door.audio = copy_named(scripts, ins, "audio");
            door.spawn_id = copy_named(scripts, ins, "spawn_id");
        } else if (is(ins.subcommand, "make_land_available")) {
            KeshArtifact &artifact = facts.artifacts[facts.artifact_count++];
            artifact.instruction = i;
            artifact.offset = ins.offset;
            artifact.land = copy_named(scripts, ins, "argument");
        }
    }
    // Runs after the loop because it needs the final door_count to number the targets. Without
    // doors or artifacts the walks are skipped.
    if (facts.door_count + facts.artifact_count > 0 && !collect_entries(scripts, reached, stack, list, facts)) {
        return kOutOfMemory;
    }
    // Must precede the openers, whose list numbers are checked against facts.shops.list_count.
    if (const char *error = read_resources(data, header, facts)) return error;
    facts.shop_openers = allocate<KeshShopOpener>(instructions);
    if (facts.shop_openers == nullptr) return kOutOfMemory;
    for (uint32_t i = 0; i < instructions; ++i) {
        const KeshEventInstruction &ins = scripts.instructions[i];
        if (!is(ins.command, "open_shop")) continue;
        KeshShopOpener &opener = facts.shop_openers[facts.shop_opener_count++];
        opener.offset = ins.offset;
        opener.opcode = ins.opcode;
        opener.list_index = copy_named(scripts, ins, "list_index");
        opener.price_scale = copy_named(scripts, ins, "price_scale");
        const KeshEventOperand &list_index = opener.list_index;
        // A list number with no value, below 0 or past the last list is reported as unknown. With
        // 3 lists, 2 is accepted and 3 is not. The operand itself is kept in either case.
        const bool known = (list_index.flags & KESH_OPERAND_HAS_VALUE) != 0 && list_index.value >= 0 &&
                           list_index.value < facts.shops.list_count;
        opener.list = known ? static_cast<uint32_t>(list_index.value) : KESH_SHOP_LIST_UNKNOWN;
    }
    return nullptr;
}

}  // namespace

int kesh_layout_record_is_chest(const uint8_t *data, const KeshSceneHeader *header, const KeshLayoutRecord *record) {
    // Bits 4-7 of control: 0x70 gives kind 7.
    const uint32_t kind = (record->control >> KIND_SHIFT) & KIND_MASK;
    if (kind != CHEST_KIND_ACTOR && kind != CHEST_KIND_GROUP_ACTOR) return 0;
    if ((record->source & SOURCE_MASK) != CHEST_RESOURCE) return 0;
    const uint16_t s = record->scripts[INITIALIZER_SLOT];
    if ((s & EVENT_SCRIPT) == 0 || s == NO_SCRIPT) return 0;
    const uint32_t n = s & 0x7FFFu;
    const KeshSceneSection &section = header->sections[KESH_SCENE_EVENT_SCRIPTS];
    const uint32_t size = section.end - section.start;
    // Directory entry n takes two bytes at 2 × n, which must lie inside the section before they
    // are read. As n is at most 0x7FFF, the sum cannot overflow.
    if (2 * n + 2 > size) return 0;
    const uint32_t r = kesh_data_u16(data + section.start + 2 * n);
    // The script must start after its own directory entry and leave room for the whole signature.
    // For n = 3 the entry ends at byte 8, so r must be at least 8. Testing r > size first keeps
    // size - r from wrapping.
    if (r < 2 * n + 2 || r > size || size - r < sizeof s_chest_initializer) return 0;
    return std::memcmp(data + section.start + r, s_chest_initializer, sizeof s_chest_initializer) == 0 ? 1 : 0;
}

const char *kesh_scene_facts_read(const uint8_t *data, const KeshSceneHeader *header, const KeshEventScripts *scripts,
                                  KeshSceneFacts *facts) {
    *facts = {};
    uint8_t *reached = nullptr;
    uint32_t *stack = nullptr;
    // The scratch arrays are freed on success and failure alike, while the facts gathered before
    // an error stay with the caller.
    const char *error = read_facts(data, header, *scripts, *facts, reached, stack);
    std::free(reached);
    std::free(stack);
    return error;
}

// Also works on facts left by a failed read, because members not reached are still zero. Zeroing
// the structure at the end leaves no stale pointers behind.
void kesh_scene_facts_free(KeshSceneFacts *facts) {
    std::free(facts->chests);
    std::free(facts->doors);
    std::free(facts->artifacts);
    std::free(facts->list);
    kesh_scene_resources_free(&facts->resources);
    kesh_battle_free(&facts->battle);
    kesh_shop_lists_free(&facts->shops);
    std::free(facts->shop_openers);
    *facts = {};
}
