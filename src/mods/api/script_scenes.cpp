// `kesh.scenes`: a scene file a script holds, read into plain tables (its chests, doors, artifacts,
// battle, shops and resources, and with `read` its sections, layout records and decoded event scripts), and
// the scenes' disc paths. The readers' memory is host memory: what they may take for the bytes given is held
// against the mod's cap before they run, and their walks are charged to the call's budget.
#include "src/mods/api/game_data.h"

#include <lua.hpp>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "src/cd/mod_disc.h"
#include "src/data/event_scripts.h"
#include "src/data/scene_facts.h"
#include "src/data/scene_file.h"
#include "src/data/scene_resources.h"
#include "src/mods/api/script_functions.h"
#include "src/mods/script_api.h"

namespace kesh::mods {

namespace {

// The buffer in `failure` is one byte larger, which leaves room for the terminator.
constexpr size_t kLongestError = 127;
constexpr uint32_t kSceneBits = 0x7FFF;
constexpr uint32_t kBattleBit = 0x8000;
// A record's position packs x in the low 16 bits and z in the 11 bits from bit 16 up: 0x01230045
// gives x 0x45 (69) and z 0x123 (291).
constexpr uint32_t kZShift = 16;
constexpr uint32_t kZMask = 0x7FF;
constexpr uint32_t kXMask = 0xFFFF;
constexpr uint32_t kKindShift = 4;
constexpr uint32_t kKindMask = 15;
// A factor of the work estimate in `facts_work`, two fewer than the script slots of a layout
// record.
constexpr uint32_t kGiverSlots = KESH_LAYOUT_SCRIPT_SLOTS - 2;

// One row of `kesh.scenes.layout_fields`. `push_scenes_api` copies the whole array below, so a row
// added there reaches scripts without another change.
struct LayoutField {
    const char *name;
    uint32_t at;
};
constexpr LayoutField kLayoutFields[] = {
    {"control", KESH_LAYOUT_CONTROL_AT},
    {"condition_variable", KESH_LAYOUT_CONDITION_VARIABLE_AT},
    {"condition_minimum", KESH_LAYOUT_CONDITION_MINIMUM_AT},
    {"condition_maximum", KESH_LAYOUT_CONDITION_MAXIMUM_AT},
    {"position", KESH_LAYOUT_POSITION_AT},
    {"source", KESH_LAYOUT_SOURCE_AT},
    {"enabled_events", KESH_LAYOUT_ENABLED_EVENTS_AT},
    {"scripts", KESH_LAYOUT_SCRIPTS_AT},
};

// A scene decoded by the readers, handed to the table builder as a light user value.
struct Decoded {
    // Borrowed from the Lua string that is argument 1 of `read_scene`. The string stays on that
    // call's stack while the readers and the table builder use the pointer, and `release` leaves
    // it alone.
    const uint8_t *data;
    size_t size;
    // Set for `read`, clear for `facts`. It adds the size, sections, layout and scripts to the
    // result, and makes `table_elements` count them. The event scripts are decoded either way,
    // since the facts are derived from them.
    bool full;
    KeshSceneHeader header;
    uint32_t layout_count;
    // Holds reader memory that `release` gives back together with that of `facts`. Both start
    // zeroed, because `release` also runs when the facts haven't been read yet.
    KeshEventScripts scripts;
    KeshSceneFacts facts;
};

// Sets a field of the table on top of the stack and leaves that table on top. The key is applied
// at -2 because the value has just been pushed above it. The other `set_` helpers keep the same
// rule, which lets calls to them follow one another freely.
void set_integer(lua_State *state, const char *key, lua_Integer value) {
    lua_pushinteger(state, value);
    lua_setfield(state, -2, key);
}

void set_boolean(lua_State *state, const char *key, bool value) {
    lua_pushboolean(state, value ? 1 : 0);
    lua_setfield(state, -2, key);
}

// A null value is pushed as nil, so the field is simply absent from a new table.
void set_string(lua_State *state, const char *key, const char *value) {
    lua_pushstring(state, value);
    lua_setfield(state, -2, key);
}

// Leaves the new {offset, size} table on the stack, so a caller can add more fields before storing
// it, as `set_operand_place` does. `set_place` is the form that stores it at once.
void push_place(lua_State *state, uint64_t offset, uint64_t size) {
    lua_createtable(state, 0, 2);
    set_integer(state, "offset", static_cast<lua_Integer>(offset));
    set_integer(state, "size", static_cast<lua_Integer>(size));
}

void set_place(lua_State *state, const char *key, uint64_t offset, uint64_t size) {
    push_place(state, offset, size);
    lua_setfield(state, -2, key);
}

// Copies a slice into a Lua sequence, moving from index 0 to index 1. A count of zero gives an
// empty table rather than nil, so scripts can loop over the result without a test.
void push_range(lua_State *state, const uint32_t *values, uint32_t count) {
    lua_createtable(state, static_cast<int>(count), 0);
    for (uint32_t i = 0; i < count; ++i) {
        lua_pushinteger(state, values[i]);
        lua_rawseti(state, -2, i + 1);
    }
}

// An operand with no name stands for one the instruction lacks. The `set_` helpers for operands
// rely on this to leave its fields out.
bool exists(const KeshEventOperand &operand) { return operand.name != nullptr; }
bool constant(const KeshEventOperand &operand) { return exists(operand) && (operand.flags & KESH_OPERAND_HAS_VALUE) != 0; }

// An operand's place: {offset, size, encoding, variable (for a variable operand)}.
void set_operand_place(lua_State *state, const char *key, const KeshEventOperand &operand) {
    if (!exists(operand)) return;
    push_place(state, operand.offset, operand.size);
    set_string(state, "encoding", kesh_operand_encoding_name(operand.encoding));
    // For a variable operand the number is in `reference`; `value` is read only where the flag
    // says there is one.
    if (operand.encoding == KESH_OPERAND_VARIABLE) set_integer(state, "variable", operand.reference);
    lua_setfield(state, -2, key);
}

// Leaves the field out when the operand isn't a known constant, so nil tells a script that the
// value can't be read from the file. The matching `_at` field can still be there, since it needs
// only that the operand exists.
void set_constant(lua_State *state, const char *key, const KeshEventOperand &operand) {
    if (constant(operand)) set_integer(state, key, operand.value);
}

// Leaves the new table on the stack. `push_instruction` uses that for its cases, where it adds the
// case's own fields to the successor's table.
void push_successor(lua_State *state, const KeshEventSuccessor &successor) {
    lua_createtable(state, 0, 4);
    set_string(state, "kind", kesh_successor_kind_name(successor.kind));
    if (successor.has_target != 0) {
        set_integer(state, "target", successor.target);
        set_boolean(state, "resolved", successor.resolved != 0);
    }
    // A return whose condition is itself `KESH_SUCCESSOR_RETURN` gets no `condition` field, so the
    // field shows up just on returns that carry another kind there.
    if (successor.kind == KESH_SUCCESSOR_RETURN && successor.condition != KESH_SUCCESSOR_RETURN) {
        set_string(state, "condition", kesh_successor_kind_name(successor.condition));
    }
    if (successor.kind == KESH_SUCCESSOR_INDEXED_JUMP) set_integer(state, "table_offset", successor.table_offset);
}

// Leaves the list on the stack and `build_table` names it, unlike the functions for doors, battle,
// shops and resources, which store their lists in the scene table themselves.
void push_chests(lua_State *state, const Decoded &d) {
    const KeshSceneFacts &f = d.facts;
    lua_createtable(state, static_cast<int>(f.chest_count), 0);
    for (uint32_t i = 0; i < f.chest_count; ++i) {
        const KeshChest &chest = f.chests[i];
        KeshLayoutRecord record{};
        // The position comes from the layout record, which the chest refers to by index, so the
        // record is read again here.
        kesh_layout_record_read(d.data, &d.header, chest.record, &record);
        lua_createtable(state, 0, 16);
        set_integer(state, "record", chest.record);
        set_integer(state, "offset", chest.record_offset);
        set_integer(state, "x", record.position & kXMask);
        set_integer(state, "z", (record.position >> kZShift) & kZMask);
        set_integer(state, "contents", chest.contents);
        // The same number is stored twice: as `contents`, and under a key that tells its meaning.
        // Any reward other than money, mixed and none included, goes under `item`.
        set_integer(state, chest.reward == KESH_CHEST_REWARD_MONEY ? "money" : "item", chest.contents);
        set_place(state, "contents_at", chest.contents_offset, 2);
        set_integer(state, "chest_id", chest.chest_id);
        set_boolean(state, "alternate_facing", chest.alternate_facing != 0);
        set_place(state, "setting_at", chest.setting_offset, 2);
        set_string(state, "kind", chest.kind == KESH_CHEST_LOOT ? "loot" : "quest");
        static constexpr const char *kRewards[] = {nullptr, "item", "money", "mixed"};
        // The mask keeps the index within the four names. A chest with no reward has no `reward`
        // field.
        if (chest.reward != KESH_CHEST_REWARD_NONE) set_string(state, "reward", kRewards[chest.reward & 3]);
        push_range(state, f.list + chest.first_giver, chest.giver_count);
        lua_setfield(state, -2, "givers");
        lua_rawseti(state, -2, i + 1);
    }
}

// Expects the scene table on top of the stack and leaves it there, with `doors` and `artifacts`
// added.
void push_doors_and_artifacts(lua_State *state, const KeshSceneFacts &f) {
    lua_createtable(state, static_cast<int>(f.door_count), 0);
    for (uint32_t i = 0; i < f.door_count; ++i) {
        const KeshDoor &door = f.doors[i];
        lua_createtable(state, 0, 12);
        set_integer(state, "offset", door.offset);
        if (constant(door.scene_id)) {
            // The raw number is kept beside its two parts: 0x8005 gives scene 5 with `battle`
            // true, and 0x0005 gives scene 5 with `battle` false. If the operand isn't constant,
            // all three fields are absent.
            set_integer(state, "scene_id", door.scene_id.value);
            set_integer(state, "scene", door.scene_id.value & kSceneBits);
            set_boolean(state, "battle", (door.scene_id.value & kBattleBit) != 0);
        }
        set_operand_place(state, "scene_at", door.scene_id);
        set_constant(state, "spawn", door.spawn_id);
        set_operand_place(state, "spawn_at", door.spawn_id);
        set_constant(state, "object", door.object_id);
        set_operand_place(state, "object_at", door.object_id);
        set_constant(state, "audio", door.audio);
        set_operand_place(state, "audio_at", door.audio);
        // The entries are a slice of `f.list`, the one array that also holds the chests' givers
        // and the artifacts' entries. Each owner keeps its first index and a count.
        push_range(state, f.list + door.first_entry, door.entry_count);
        lua_setfield(state, -2, "entries");
        lua_rawseti(state, -2, i + 1);
    }
    lua_setfield(state, -2, "doors");
    lua_createtable(state, static_cast<int>(f.artifact_count), 0);
    for (uint32_t i = 0; i < f.artifact_count; ++i) {
        const KeshArtifact &artifact = f.artifacts[i];
        lua_createtable(state, 0, 4);
        set_integer(state, "offset", artifact.offset);
        set_constant(state, "land", artifact.land);
        set_operand_place(state, "land_at", artifact.land);
        push_range(state, f.list + artifact.first_entry, artifact.entry_count);
        lua_setfield(state, -2, "entries");
        lua_rawseti(state, -2, i + 1);
    }
    lua_setfield(state, -2, "artifacts");
}

void set_ascii_name(lua_State *state, const uint8_t *bytes, size_t size) {
    // The buffer is sized from the monster name plus a terminator, so `size` must not be larger
    // than that. When `kesh_ascii_name` returns zero, no `name` is set.
    char name[KESH_MONSTER_NAME_SIZE + 1];
    if (kesh_ascii_name(bytes, size, name) != 0) set_string(state, "name", name);
}

// rewards and monsters; a template-item drop refers to the very table of its reward.
void push_battle(lua_State *state, const Decoded &d) {
    const KeshBattle &b = d.facts.battle;
    lua_createtable(state, static_cast<int>(b.reward_count), 0);
    // The absolute index is kept because the monster loop nests several tables above the rewards,
    // where a relative index would shift with each push. The scene table is right below, at
    // `rewards - 1`.
    const int rewards = lua_gettop(state);
    for (uint32_t k = 0; k < b.reward_count; ++k) {
        const KeshBattleReward &reward = b.rewards[k];
        lua_createtable(state, 0, 6);
        set_integer(state, "index", k);
        set_integer(state, "offset", reward.offset);
        set_integer(state, "key", reward.key);
        set_place(state, "key_at", reward.offset, 4);
        // The item record follows the four-byte key. The offset is widened to 64 bits before the 4
        // is added, so the sum can't wrap.
        set_place(state, "item_at", uint64_t{reward.offset} + 4, KESH_ITEM_RECORD_SIZE);
        set_ascii_name(state, d.data + reward.offset + 4, KESH_ITEM_NAME_SIZE);
        lua_rawseti(state, rewards, k + 1);
    }
    lua_createtable(state, static_cast<int>(b.monster_count), 0);
    for (uint32_t i = 0; i < b.monster_count; ++i) {
        const KeshMonster &monster = b.monsters[i];
        lua_createtable(state, 0, 7);
        set_integer(state, "index", i);
        set_integer(state, "offset", monster.offset);
        set_integer(state, "size", monster.size);
        set_integer(state, "id", monster.id);
        set_ascii_name(state, d.data + monster.offset, KESH_MONSTER_NAME_SIZE);
        set_place(state, "name_at", monster.offset, KESH_MONSTER_NAME_SIZE);
        lua_createtable(state, KESH_MONSTER_DROP_SLOTS, 0);
        for (uint32_t slot = 0; slot < KESH_MONSTER_DROP_SLOTS; ++slot) {
            const KeshMonsterDrop &drop = monster.drops[slot];
            // A drop slot takes two bytes, so slot 3 starts 6 bytes after the first one.
            const uint64_t offset = uint64_t{monster.offset} + KESH_MONSTER_DROPS_AT + 2 * slot;
            lua_createtable(state, 0, 7);
            set_integer(state, "slot", slot);
            set_integer(state, "offset", static_cast<lua_Integer>(offset));
            set_integer(state, "handler", drop.handler);
            set_integer(state, "value", drop.value);
            set_string(state, "kind", kesh_drop_handler_name(drop.handler));
            switch (drop.handler) {
            case KESH_DROP_EXPERIENCE_AND_MONEY:
                // The value holds two counts of four bits: 0x53 means 5 experience pickups and 3
                // money pickups.
                set_integer(state, "experience_pickups", drop.value >> 4);
                set_integer(state, "money_pickups", drop.value & 15);
                break;
            case KESH_DROP_RESTORE:
                set_integer(state, "half_restore_chance", drop.value);
                break;
            case KESH_DROP_INVENTORY_ITEM:
                set_integer(state, "item", drop.value);
                // The item number is the second byte of the slot, hence a place one past its
                // offset and one byte long.
                set_place(state, "item_at", offset + 1, 1);
                break;
            case KESH_DROP_TEMPLATE_ITEM: {
                // Monster id 5 with value 3 gives key 83. The key is set even when no reward
                // matches, so a script can still see what the drop asked for.
                set_integer(state, "key", lua_Integer{monster.id} * 16 + drop.value);
                const int64_t found = kesh_battle_reward_for(&b, &monster, drop.value);
                if (found >= 0) {
                    // The reward index counts from 0 and the Lua list from 1. The table is fetched
                    // rather than copied, so a change a script makes through the drop also shows
                    // in the `rewards` list.
                    lua_rawgeti(state, rewards, found + 1);
                    lua_setfield(state, -2, "reward");
                }
                break;
            }
            default:
                break;
            }
            lua_rawseti(state, -2, slot + 1);
        }
        lua_setfield(state, -2, "drops");
        lua_rawseti(state, -2, i + 1);
    }
    // The monsters list is on top here and the scene table two below it. Storing it pops it, which
    // leaves the rewards on top for the next line, so these two calls can't be swapped as written.
    lua_setfield(state, rewards - 1, "monsters");
    lua_setfield(state, -2, "rewards");
}

void push_shops(lua_State *state, const KeshSceneFacts &f) {
    const KeshShopLists &s = f.shops;
    lua_createtable(state, static_cast<int>(s.list_count), 0);
    for (uint32_t i = 0; i < s.list_count; ++i) {
        const KeshShopList &list = s.lists[i];
        lua_createtable(state, 0, 5);
        set_integer(state, "index", i);
        set_integer(state, "offset", list.offset);
        set_integer(state, "count", list.count);
        lua_createtable(state, static_cast<int>(list.count), 0);
        for (uint32_t k = 0; k < list.count; ++k) {
            // The entries of all lists share one array; a list owns `count` of them from
            // `first_entry` on.
            const KeshShopEntry &entry = s.entries[list.first_entry + k];
            const uint32_t item = entry.word & KESH_SHOP_ITEM_MASK;
            const bool generated = (entry.word & KESH_SHOP_GENERATED_BIT) != 0;
            lua_createtable(state, 0, 9);
            set_integer(state, "index", k);
            set_integer(state, "offset", entry.offset);
            set_integer(state, "size", 4);
            set_integer(state, "word", entry.word);
            set_integer(state, "item", item);
            set_boolean(state, "generated", generated);
            set_integer(state, "price", entry.word >> KESH_SHOP_PRICE_SHIFT);
            set_place(state, "item_at", entry.offset, 1);
            // A template place is given only for a generated item whose number is within the
            // scene's templates, since the multiplication would otherwise point past them. Item 2
            // starts two record sizes plus 4 bytes after the templates' offset.
            if (generated && item < f.item_template_count) {
                set_place(state, "template_at", uint64_t{f.item_templates_offset} + uint64_t{item} * KESH_ITEM_RECORD_SIZE + 4,
                          KESH_ITEM_RECORD_SIZE);
            }
            lua_rawseti(state, -2, k + 1);
        }
        lua_setfield(state, -2, "items");
        lua_newtable(state);
        lua_Integer openers = 0;
        // Openers aren't grouped by list, so each list scans them all and takes its own. The
        // separate counter keeps the result a sequence without gaps, and a list that nothing opens
        // gets an empty table.
        for (uint32_t k = 0; k < f.shop_opener_count; ++k) {
            const KeshShopOpener &opener = f.shop_openers[k];
            if (opener.list != i) continue;
            lua_createtable(state, 0, 4);
            set_integer(state, "offset", opener.offset);
            set_integer(state, "opcode", opener.opcode);
            set_constant(state, "price_scale", opener.price_scale);
            set_operand_place(state, "price_scale_at", opener.price_scale);
            lua_rawseti(state, -2, ++openers);
        }
        lua_setfield(state, -2, "opened_by");
        lua_rawseti(state, -2, i + 1);
    }
    lua_setfield(state, -2, "shops");
}

void push_resources(lua_State *state, const KeshSceneResources &r) {
    lua_createtable(state, static_cast<int>(r.resource_count), 0);
    for (uint32_t i = 0; i < r.resource_count; ++i) {
        const KeshSceneResource &resource = r.resources[i];
        lua_createtable(state, 0, 5);
        set_integer(state, "offset", resource.offset);
        set_integer(state, "size", resource.size);
        // A negative id means the resource has none, so the field is left out, while `kind` is
        // still named from that id.
        if (resource.id >= 0) set_integer(state, "id", resource.id);
        set_string(state, "kind", kesh_resource_kind_name(resource.id));
        lua_newtable(state);
        lua_Integer slots = 0;
        // Collects the slots that refer to this resource. Slot numbers stay zero-based as values:
        // if slots 1 and 4 refer to it, the list is {1, 4}. One resource can thus have several
        // slots, or an empty list.
        for (uint32_t j = 0; j < r.slot_count; ++j) {
            if (r.slots[j].resource != i) continue;
            lua_pushinteger(state, j);
            lua_rawseti(state, -2, ++slots);
        }
        lua_setfield(state, -2, "slots");
        lua_rawseti(state, -2, i + 1);
    }
    lua_setfield(state, -2, "resources");
}

// Lists every layout record, with the packed fields given both raw and split up.
void push_layout(lua_State *state, const Decoded &d) {
    lua_createtable(state, static_cast<int>(d.layout_count), 0);
    for (uint32_t i = 0; i < d.layout_count; ++i) {
        KeshLayoutRecord record{};
        kesh_layout_record_read(d.data, &d.header, i, &record);
        lua_createtable(state, 0, 13);
        set_integer(state, "index", i);
        set_integer(state, "offset", record.offset);
        set_integer(state, "control", record.control);
        // The kind is bits 4 to 7 of the control word: 0x25 gives (0x25 >> 4) & 15, which is 2.
        set_integer(state, "kind", (record.control >> kKindShift) & kKindMask);
        set_integer(state, "condition_variable", record.condition_variable);
        set_integer(state, "condition_minimum", record.condition_minimum);
        set_integer(state, "condition_maximum", record.condition_maximum);
        set_integer(state, "position", record.position);
        set_integer(state, "x", record.position & kXMask);
        set_integer(state, "z", (record.position >> kZShift) & kZMask);
        set_integer(state, "source", record.source);
        set_integer(state, "enabled_events", record.enabled_events);
        lua_createtable(state, KESH_LAYOUT_SCRIPT_SLOTS, 0);
        for (uint32_t k = 0; k < KESH_LAYOUT_SCRIPT_SLOTS; ++k) {
            lua_pushinteger(state, record.scripts[k]);
            lua_rawseti(state, -2, k + 1);
        }
        lua_setfield(state, -2, "scripts");
        lua_rawseti(state, -2, i + 1);
    }
    lua_setfield(state, -2, "layout");
}

// Operands, cases and successors lie in arrays shared by all instructions of the scripts. An
// instruction holds a first index and a count for each, so it can only be read along with the
// `KeshEventScripts` it came from.
void push_instruction(lua_State *state, const KeshEventScripts &s, const KeshEventInstruction &ins) {
    lua_createtable(state, 0, 11);
    set_integer(state, "offset", ins.offset);
    set_integer(state, "size", ins.size);
    set_integer(state, "opcode", ins.opcode);
    set_string(state, "command", ins.command);
    // The names that may be null are tested first, so an instruction without a subcommand or
    // calculation has no such field.
    if (ins.subcommand != nullptr) set_string(state, "subcommand", ins.subcommand);
    if (ins.calculation != nullptr) set_string(state, "calculation", ins.calculation);
    if (ins.descriptor_count > 0) set_place(state, "descriptor", ins.descriptor_offset, ins.descriptor_count);
    lua_createtable(state, 0, static_cast<int>(ins.operand_count));
    for (uint32_t k = 0; k < ins.operand_count; ++k) {
        const KeshEventOperand &operand = s.operands[ins.first_operand + k];
        lua_createtable(state, 0, 6);
        set_string(state, "encoding", kesh_operand_encoding_name(operand.encoding));
        set_integer(state, "offset", operand.offset);
        set_integer(state, "size", operand.size);
        if ((operand.flags & KESH_OPERAND_HAS_VALUE) != 0) set_integer(state, "value", operand.value);
        if ((operand.flags & KESH_OPERAND_HAS_REFERENCE) != 0) set_integer(state, "reference", operand.reference);
        // These flags are set only when true; a script finds nil, not false, when one is missing.
        if ((operand.flags & KESH_OPERAND_MEANS_OWNER) != 0) set_boolean(state, "owner", true);
        if ((operand.flags & KESH_OPERAND_OWNER_WHEN_255) != 0) set_boolean(state, "owner_when_255", true);
        if ((operand.flags & KESH_OPERAND_KEEP_TOP_BIT) != 0) set_boolean(state, "keep_top_bit", true);
        // Operands are keyed by name, not by order, so if two in one instruction shared a name the
        // later would replace the earlier.
        lua_setfield(state, -2, operand.name);
    }
    lua_setfield(state, -2, "operands");
    if (ins.case_count > 0) {
        lua_createtable(state, static_cast<int>(ins.case_count), 0);
        for (uint32_t k = 0; k < ins.case_count; ++k) {
            const KeshEventCase &c = s.cases[ins.first_case + k];
            // The successor's table doubles as the case's table: `kind` and `target` come from the
            // successor, and the lines below add the case's offset, key, delta and default flag.
            push_successor(state, c.successor);
            set_integer(state, "offset", c.offset);
            set_integer(state, "key", c.key);
            set_integer(state, "delta", c.delta);
            set_boolean(state, "default", c.is_default != 0);
            lua_rawseti(state, -2, k + 1);
        }
        lua_setfield(state, -2, "cases");
    }
    lua_createtable(state, static_cast<int>(ins.successor_count), 0);
    for (uint32_t k = 0; k < ins.successor_count; ++k) {
        push_successor(state, s.successors[ins.first_successor + k]);
        lua_rawseti(state, -2, k + 1);
    }
    lua_setfield(state, -2, "successors");
}

void push_scripts(lua_State *state, const KeshEventScripts &s) {
    lua_createtable(state, 0, 8);
    set_integer(state, "offset", s.offset);
    set_integer(state, "size", s.size);
    set_integer(state, "directory_size", s.directory_size);
    static constexpr const char *kEntryKinds[] = {"code", "empty", "not_code"};
    lua_createtable(state, static_cast<int>(s.entry_count), 0);
    for (uint32_t i = 0; i < s.entry_count; ++i) {
        const KeshEventEntry &entry = s.entries[i];
        lua_createtable(state, 0, 5);
        set_integer(state, "index", entry.index);
        set_integer(state, "relative_offset", entry.relative_offset);
        // Any kind above 2 is read as "not_code", which keeps the index inside the array.
        set_string(state, "kind", kEntryKinds[std::min<uint32_t>(entry.kind, 2)]);
        if (entry.kind == KESH_ENTRY_CODE) {
            set_integer(state, "target", entry.target);
            set_boolean(state, "resolved", entry.resolved != 0);
        }
        lua_rawseti(state, -2, i + 1);
    }
    lua_setfield(state, -2, "entries");
    lua_createtable(state, static_cast<int>(s.instruction_count), 0);
    for (uint32_t i = 0; i < s.instruction_count; ++i) {
        push_instruction(state, s, s.instructions[i]);
        lua_rawseti(state, -2, i + 1);
    }
    lua_setfield(state, -2, "instructions");
    lua_createtable(state, static_cast<int>(s.diagnostic_count), 0);
    for (uint32_t i = 0; i < s.diagnostic_count; ++i) {
        const KeshEventDiagnostic &diagnostic = s.diagnostics[i];
        lua_createtable(state, 0, 4);
        set_integer(state, "offset", diagnostic.offset);
        set_string(state, "reason", diagnostic.reason);
        // The opcode and the instruction offset use a negative number for "none", and the field is
        // then absent.
        if (diagnostic.opcode >= 0) set_integer(state, "opcode", diagnostic.opcode);
        if (diagnostic.instruction_offset >= 0) set_integer(state, "instruction_offset", diagnostic.instruction_offset);
        lua_rawseti(state, -2, i + 1);
    }
    lua_setfield(state, -2, "diagnostics");
    lua_createtable(state, static_cast<int>(s.undecoded_count), 0);
    for (uint32_t i = 0; i < s.undecoded_count; ++i) {
        push_place(state, s.undecoded[i].offset, s.undecoded[i].size);
        lua_rawseti(state, -2, i + 1);
    }
    lua_setfield(state, -2, "undecoded");
    lua_createtable(state, static_cast<int>(s.variable_count), 0);
    for (uint32_t i = 0; i < s.variable_count; ++i) {
        lua_pushinteger(state, s.variables[i]);
        lua_rawseti(state, -2, i + 1);
    }
    lua_setfield(state, -2, "variables");
    lua_setfield(state, -2, "scripts");
}

// The elements the table holds, about: what building it is charged.
uint64_t table_elements(const Decoded &d) {
    const KeshSceneFacts &f = d.facts;
    // A monster counts as 9 elements, as it brings a list of drop tables of its own. The result is
    // only a measure for the charge, not an exact count of tables.
    uint64_t n = f.chest_count + f.door_count + f.artifact_count + f.list_count + f.resources.resource_count +
                 f.resources.slot_count + f.battle.reward_count + 9ull * f.battle.monster_count +
                 f.shops.list_count + f.shops.entry_count + f.shop_opener_count;
    if (d.full) {
        const KeshEventScripts &s = d.scripts;
        // The parts that only `read` returns are counted just for it, so `facts` pays less for the
        // same scene. A layout record counts as 17, for its fields and its script slots.
        n += d.layout_count * 17ull + s.entry_count + s.instruction_count + s.operand_count + s.case_count +
             s.successor_count + s.diagnostic_count + s.undecoded_count + s.variable_count;
    }
    return n;
}

// Runs under `lua_pcall` from `read_scene`, with the `Decoded` as its argument. Any error raised
// in here, by the charge or by Lua running out of memory, ends at that call, where the readers'
// memory can still be freed. Code that can raise while building the table belongs in here.
int build_table(lua_State *state) {
    const Decoded &d = *static_cast<const Decoded *>(lua_touserdata(state, 1));
    ScriptApi::charge(state, table_elements(d));
    // The size is a hint to Lua: seven fields for the facts and four more for a full read.
    lua_createtable(state, 0, 11);
    push_chests(state, d);
    lua_setfield(state, -2, "chests");
    push_doors_and_artifacts(state, d.facts);
    push_battle(state, d);
    push_shops(state, d.facts);
    push_resources(state, d.facts.resources);
    if (d.full) {
        set_integer(state, "size", static_cast<lua_Integer>(d.size));
        lua_createtable(state, 0, KESH_SCENE_SECTION_COUNT);
        for (uint32_t i = 0; i < KESH_SCENE_SECTION_COUNT; ++i) {
            const KeshSceneSection &section = d.header.sections[i];
            // A section's size is worked out from its bounds, as its end is exclusive.
            set_place(state, kesh_scene_section_name(i), section.start, section.end - section.start);
        }
        lua_setfield(state, -2, "sections");
        push_layout(state, d);
        push_scripts(state, d.scripts);
    }
    return 1;
}

// Frees what the readers allocated. It doesn't touch the memory held against the mod's cap, so
// callers pair it with `ScriptApi::release_memory`.
void release(Decoded &d) {
    kesh_scene_facts_free(&d.facts);
    kesh_event_scripts_free(&d.scripts);
}

// nil and "what: error", cut to 127 characters.
int failure(lua_State *state, const char *what, const char *error) {
    char text[kLongestError + 1];
    // `snprintf` cuts the text to the buffer and still ends it with a zero, so a long reader error
    // can't run past it.
    std::snprintf(text, sizeof text, "%s: %s", what, error);
    lua_pushnil(state);
    lua_pushstring(state, text);
    return 2;
}

// The host memory the facts may take for these decoded scripts: the working tables and arrays, the chests'
// givers and the entries that reach each door and artifact (each entry may reach each of them).
uint64_t facts_memory(const Decoded &d) {
    const KeshEventScripts &s = d.scripts;
    uint64_t targets = 0;
    for (uint32_t i = 0; i < s.instruction_count; ++i) {
        const KeshEventInstruction &ins = s.instructions[i];
        // Counts the instructions that change the scene or make a land available, by the names the
        // decoder gave them. A renamed command there would make this estimate too small without
        // any error.
        if (std::strcmp(ins.command, "change_scene") == 0 ||
            (ins.subcommand != nullptr && std::strcmp(ins.subcommand, "make_land_available") == 0)) {
            ++targets;
        }
    }
    const uint64_t per_instruction = 5 + sizeof(KeshDoor) + sizeof(KeshArtifact) + sizeof(KeshShopOpener);
    // With 10 entries and 3 such instructions there are 30 pairs, which add 2 * 30 * 12 = 720
    // bytes. The counts are widened to 64 bits before they are multiplied, so large scenes can't
    // wrap the product.
    const uint64_t pairs = uint64_t{s.entry_count} * targets;
    const uint64_t givers = uint64_t{d.layout_count} * s.instruction_count;
    return s.instruction_count * per_instruction + d.layout_count * uint64_t{sizeof(KeshChest)} +
           2 * (pairs * (8 + 4) + givers * 4) + 24 * uint64_t{d.size};
}

// The reach walks of the facts, as steps: each walks the instructions and their successors once.
uint64_t facts_work(const Decoded &d) {
    // With 4 entries, no layout records, 100 instructions and 50 successors, the work is 4 * 150 =
    // 600 steps.
    const uint64_t walk = uint64_t{d.scripts.instruction_count} + d.scripts.successor_count;
    return (uint64_t{d.scripts.entry_count} + uint64_t{d.layout_count} * kGiverSlots) * walk;
}

// Decodes the header, layout count, scripts and facts in that order, since each reader takes what
// the ones before it found, then builds the Lua table. Between the script reader and the end of
// the protected call, host memory is owned here that a Lua error would skip past. So the failure
// paths free it and return the held memory first, and raise or return afterwards.
int read_scene(lua_State *state, bool full) {
    size_t size = 0;
    const auto *data = reinterpret_cast<const uint8_t *>(luaL_checklstring(state, 1, &size));
    Decoded d{};
    d.data = data;
    d.size = size;
    d.full = full;
    // Nothing has been allocated or held yet for the header and layout checks, so these failures
    // can return directly.
    if (const char *error = kesh_scene_header_read(data, size, &d.header)) return failure(state, "its header", error);
    if (const char *error = kesh_layout_count(data, &d.header, &d.layout_count)) return failure(state, "its layout", error);
    const KeshSceneSection &events = d.header.sections[KESH_SCENE_EVENT_SCRIPTS];
    ScriptApi::charge_bytes(state, size);
    // The estimate must be held before the script reader runs, as its allocations don't go through
    // Lua. It depends on the event script section's size, which is why the header comes first.
    const uint64_t scripts_held = scene_read_memory(size, events.end - events.start);
    // The comparison in 64 bits comes before the cast to `size_t`, so a huge estimate is refused
    // instead of being shortened by the cast.
    if (scripts_held > ScriptApi::memory_left(state) ||
        !ScriptApi::hold_memory(state, static_cast<size_t>(scripts_held))) {
        api::raise_memory_error(state);
    }
    if (const char *error = kesh_event_scripts_read(data, &d.header, &d.scripts)) {
        release(d);
        ScriptApi::release_memory(state, scripts_held);
        // Reader errors come in two sorts: lack of memory is raised as a Lua error, while a fault
        // in the scene's data returns nil and a message, which the script can handle.
        if (std::strcmp(error, "out of memory") == 0) api::raise_memory_error(state);
        return failure(state, "its event scripts", error);
    }
    const uint64_t work = facts_work(d);
    const uint64_t facts_held = facts_memory(d);
    // Asks whether the budget covers the walks before anything is charged, because an error raised
    // by the charge would skip `release`. The division rounds down, hence the added 1: if a tick
    // were 1000 instructions, 2500 steps would count as 3 and need at least 4 ticks left.
    const bool affordable = work / ScriptApi::kInstructionsPerTick + 1 < static_cast<uint64_t>(ScriptApi::budget_left(state));
    // The order matters: memory is held only if the work is affordable and the estimate fits, so
    // when `fits` is false there is no facts memory to give back, just that of the scripts.
    const bool fits = affordable && facts_held <= ScriptApi::memory_left(state) &&
                      ScriptApi::hold_memory(state, static_cast<size_t>(facts_held));
    if (!fits) {
        release(d);
        ScriptApi::release_memory(state, scripts_held);
        // Work beyond the budget is charged, now that the decoded scripts are freed, so that the
        // charge deals with it before the memory error below is reached.
        if (!affordable) ScriptApi::charge(state, work);
        api::raise_memory_error(state);
    }
    ScriptApi::charge(state, work);
    // From here on both amounts are held, and the remaining paths return them as one sum.
    const size_t held = static_cast<size_t>(scripts_held + facts_held);
    if (const char *error = kesh_scene_facts_read(data, &d.header, &d.scripts, &d.facts)) {
        release(d);
        ScriptApi::release_memory(state, held);
        if (std::strcmp(error, "out of memory") == 0) api::raise_memory_error(state);
        return failure(state, "its facts", error);
    }
    lua_pushcfunction(state, build_table);
    // The pointer is to a local variable. That works because `build_table` has finished with it
    // when `lua_pcall` returns, and the resulting table holds only copies.
    lua_pushlightuserdata(state, &d);
    const int status = lua_pcall(state, 1, 1, 0);
    // Freed before the status is looked at, so a failed build gives back as much as a good one.
    // Raising the error again has to come last, since control doesn't come back from it.
    release(d);
    ScriptApi::release_memory(state, held);
    if (status != LUA_OK) api::raise_again(state, status);
    return 1;
}

int read(lua_State *state) { return read_scene(state, true); }
int facts(lua_State *state) { return read_scene(state, false); }

int path(lua_State *state) {
    const lua_Integer number = luaL_checkinteger(state, 1);
    // Numbers outside 0 to INT32_MAX give nil. The test comes before the cast, which could
    // otherwise turn a large number into a different, valid scene number.
    const char *found = number < 0 || number > INT32_MAX ? nullptr
                                                         : kesh_native_mod_disc_scene_path(static_cast<int32_t>(number));
    if (found == nullptr) {
        lua_pushnil(state);
    } else {
        lua_pushstring(state, found);
    }
    return 1;
}

// Compares without regard to case. `a` ends with a zero byte, while `b` has a given length and may
// contain zeros. The length is tested before `b[i]` is read, and the last line refuses a `b` that
// is longer, so "AB" doesn't match "ABC".
bool same_upper(const char *a, const char *b, size_t b_length) {
    size_t i = 0;
    for (; a[i] != '\0'; ++i) {
        if (i >= b_length || std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return i == b_length;
}

// The reverse of `path`: tries the scene paths from 0 up and returns the first match, or nil once
// the paths run out.
int number(lua_State *state) {
    size_t length = 0;
    const char *wanted = luaL_checklstring(state, 1, &length);
    for (int32_t n = 0;; ++n) {
        const char *candidate = kesh_native_mod_disc_scene_path(n);
        if (candidate == nullptr) break;
        if (same_upper(candidate, wanted, length)) {
            lua_pushinteger(state, n);
            return 1;
        }
    }
    lua_pushnil(state);
    return 1;
}

// Counts up to the first number without a path, so it relies on the scene numbers having no gaps;
// scenes after a gap would not be counted.
int32_t scene_count() {
    int32_t n = 0;
    while (kesh_native_mod_disc_scene_path(n) != nullptr) ++n;
    return n;
}

int paths(lua_State *state) {
    const int32_t count = scene_count();
    // Charged before the table is built, one step for each path, so a call over budget doesn't
    // build the list first.
    ScriptApi::charge(state, static_cast<uint64_t>(count));
    lua_createtable(state, count, 0);
    for (int32_t n = 0; n < count; ++n) {
        lua_pushstring(state, kesh_native_mod_disc_scene_path(n));
        // Scene n lands at index n + 1, so scene 0 is the first element of the list.
        lua_rawseti(state, -2, n + 1);
    }
    return 1;
}

constexpr luaL_Reg kFunctions[] = {{"read", read}, {"facts", facts}, {"path", path}, {"number", number}, {"paths", paths}};
// Names only: these serve the size hint and the surface list, while the values are set one by one
// in `push_scenes_api`. A new field has to be added in both places.
constexpr const char *kFields[] = {"count", "layout_fields"};

}  // namespace

// An upper bound taken from sizes alone, since it's needed before the scripts are decoded. It must
// grow along with the reader's own structures, or the reader could take more than was held.
uint64_t scene_read_memory(uint64_t size, uint64_t event_scripts) {
    // The walk's owner and tried tables, and its growing arrays at their worst: one instruction, successor,
    // diagnostic, pending position and undecoded span per section byte, four operands in three bytes and a
    // case in three, each array up to twice what it holds.
    const uint64_t per_byte = sizeof(KeshEventInstruction) + sizeof(KeshEventSuccessor) + sizeof(KeshEventDiagnostic) +
                              2 * sizeof(int64_t) + sizeof(KeshEventSpan) + (4 * sizeof(KeshEventOperand)) / 3 +
                              (sizeof(KeshEventCase) + sizeof(KeshEventSuccessor)) / 3 + 4 * sizeof(uint16_t) / 3;
    // The two tables cost 5 bytes per section byte and aren't doubled; the growing arrays are. The
    // last term allows one resource slot for every four bytes of the file: a 4096-byte file has
    // room for 1024.
    return event_scripts * (5 + 2 * per_byte) + size / 4 * sizeof(KeshResourceSlot);
}

// Leaves the finished table on the stack for the caller to store.
void push_scenes_api(lua_State *state) {
    lua_createtable(state, 0, static_cast<int>(std::size(kFunctions) + std::size(kFields)));
    for (const luaL_Reg &function : kFunctions) {
        lua_pushcfunction(state, function.func);
        lua_setfield(state, -2, function.name);
    }
    // The count is fixed when the table is made, whereas `paths` counts again on each call.
    set_integer(state, "count", scene_count());
    lua_createtable(state, 0, static_cast<int>(std::size(kLayoutFields)));
    for (const LayoutField &field : kLayoutFields) set_integer(state, field.name, field.at);
    lua_setfield(state, -2, "layout_fields");
}

// Lists the full names for the surface, functions first and then the plain fields. The functions
// come from the array that `push_scenes_api` installs, so those two can't differ.
std::vector<std::string> scenes_api_surface() {
    std::vector<std::string> names;
    for (const luaL_Reg &function : kFunctions) names.push_back(std::string("kesh.scenes.") + function.name);
    for (const char *field : kFields) names.push_back(std::string("kesh.scenes.") + field);
    return names;
}

}  // namespace kesh::mods
