// A scene's facts: chests by their signature with the instructions that give their contents, doors and
// artifacts with the entries that reach them, shop openers with their lists, and the resources behind them.
#include "src/data/scene_facts.h"

#include "tests/support/bytes.h"
#include "tests/support/field_scene_file.h"
#include "tests/support/scene_layout.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace kesh::test {
namespace {

// Builds scene files from script bytes and resources, reads them and checks the facts drawn from
// them. A scene goes through three reads in a fixed order, header, event scripts and facts, since
// each takes the results of those before it; one class runs them and holds what they give. Most
// checks look at one full scene, whose layout slots and script entries refer to each other by
// number. The last test skips the scripts and facts and asks the chest predicate about records
// made by hand.
std::string text(const char *error) { return error == nullptr ? "ok" : error; }

// A layout record counts as a chest only if its initializer has the signature these bytes carry.
// The chest test changes byte 5 from 0x01 to 0x02, and the same record is no chest any more.
const Bytes kChestInitializer = {0x40, 0x84, 0x20, 0xC0, 0x0C, 0x01, 0x02, 0xFF, 0x10, 0x00, 0x08, 0x40,
                                 0x40, 0xE0, 0x0C, 0x01, 0x02, 0xFF, 0x10, 0x00, 0x09, 0x40, 0x50, 0xE0, 0x00};
// misc_command receive_item / receive_money of variable 0xE040.
const Bytes kGiveItem = {0x44, 0x30, 0x13, 0x40, 0xE0};
const Bytes kGiveMoney = {0x44, 0x30, 0x39, 0x40, 0xE0};
const Bytes kReturn = {0x00};
// change_scene to 0x8005 (scene 5 as a battle), object 2, audio 3, spawn 4.
const Bytes kDoor = {0x85, 0x11, 0x11, 0x05, 0x80, 0x02, 0x00, 0x03, 0x00, 0x04, 0x00};

// Joins the parts without padding, so the second instruction of a script starts where the first
// ends: kGiveMoney stands 5 bytes after kGiveItem, as the giver list expects.
Bytes cat(std::initializer_list<Bytes> parts) {
    ByteWriter w;
    for (const Bytes &p : parts) w.bytes(p);
    return w.take();
}

SceneLayoutRecord chest_record() {
    SceneLayoutRecord r = layout_record({});
    r.source = 13;  // low 3 bits 5
    r.position = 0x01230045;
    r.scripts[15] = 0x8000;  // entry 0: the initializer
    r.scripts[0] = 0x8001;   // entry 1: gives the contents
    r.scripts[2] = 0x0001;   // slot 2 names an entry without the top bit: the same givers again
    // Slot 4 holds the contents and not an entry. The slots start 16 bytes into the record and
    // take two bytes each, so this one lies at 16 + 2 * 4 = 24, the contents offset the test
    // checks.
    r.scripts[4] = 0x0023;
    // Slot 5 holds two facts: the top bit is the alternate facing, the low bits are the chest's
    // number. 0x8007 reads as facing 1 and chest 7.
    r.scripts[5] = 0x8007;
    return r;
}

// Owns the file bytes and the results of the three reads. A header or script error throws, since
// the facts cannot be read without them; an error of the facts read is kept for error(), where a
// test can compare it.
class SceneRead {
public:
    explicit SceneRead(const SceneFile &scene) : file_(scene.bytes()) {
        error_ = text(kesh_scene_header_read(file_.data(), file_.size(), &header_));
        if (error_ != "ok") throw std::runtime_error(error_);
        error_ = text(kesh_event_scripts_read(file_.data(), &header_, &scripts_));
        if (error_ != "ok") throw std::runtime_error(error_);
        error_ = text(kesh_scene_facts_read(file_.data(), &header_, &scripts_, &facts_));
    }
    ~SceneRead() {
        kesh_scene_facts_free(&facts_);
        kesh_event_scripts_free(&scripts_);
    }
    // A copy would hold the same pointers, and both destructors would free them.
    SceneRead(const SceneRead &) = delete;
    SceneRead &operator=(const SceneRead &) = delete;

    const std::string &error() const { return error_; }
    const KeshSceneFacts &facts() const { return facts_; }
    // Givers and entry numbers share one array, and each fact keeps only a first index and a
    // count. A count of 0 gives an empty vector.
    std::vector<uint32_t> list(uint32_t first, uint32_t count) const {
        return {facts_.list + first, facts_.list + first + count};
    }
    uint32_t events() const { return scripts_.offset; }
    // The entry is not checked here, so it must be one the scene's directory has.
    uint32_t at(uint32_t entry) const { return scripts_.entries[entry].target; }

private:
    Bytes file_;
    KeshSceneHeader header_{};
    KeshEventScripts scripts_{};
    // Starts out as zeros because the destructor hands it to the free even when the facts read has
    // failed.
    KeshSceneFacts facts_{};
    std::string error_;
};

SceneFile full_scene() {
    SceneFile scene;
    // The blank record comes first, so the chest must be found as record 1 and not merely as the
    // default 0.
    scene.layout = {layout_record({}), chest_record()};
    // The order gives the entry numbers: 0 the initializer, 1 the givers, 2 the door, 3 the land
    // and two shops, 4 the shop with its list from a variable. The slots of chest_record and the
    // entry lists in the test rely on it.
    scene.event_scripts = event_scripts_block({
        kChestInitializer,
        cat({kGiveItem, kGiveMoney, kReturn}),
        kDoor,
        // make_land_available 5, then open_shop of list 0 and of list 1 (there is only one).
        {0x44, 0x00, 0x0F, 0x05, 0x4F, 0x00, 0x00, 0x64, 0x4F, 0x00, 0x01, 0x64, 0x00},
        // open_shop whose list comes from a variable.
        {0x4F, 0x03, 0x10, 0x00, 0x64, 0x00},
    });
    BattleTemplate slime{"Slime", 3, {}, 0};
    slime.drops[0] = {3, 2};
    scene.records = scene_resource_table({
        battle_resource({slime}, {0}, {{50, item_record("Gem")}}),
        shop_lists_resource({{shop_entry(1, true, 10)}}),
        item_templates_resource({item_record("Sword"), item_record("Shield")}),
    });
    return scene;
}

TEST(SceneFacts, ChestsDoorsArtifactsShopsAndResources) {
    const SceneRead read(full_scene());
    ASSERT_EQ("ok", read.error());
    const KeshSceneFacts &f = read.facts();

    // Each count is asserted before the array is indexed, so a missing fact ends the test and is
    // not read past the end.
    ASSERT_EQ(1u, f.chest_count);
    const KeshChest &chest = f.chests[0];
    EXPECT_EQ(1u, chest.record);
    EXPECT_EQ(0x23, chest.contents);
    EXPECT_EQ(chest.record_offset + 24, chest.contents_offset);
    EXPECT_EQ(7, chest.chest_id);
    EXPECT_EQ(1, chest.alternate_facing);
    EXPECT_EQ(KESH_CHEST_LOOT, chest.kind);
    // Mixed, because entry 1 gives both an item and money from the chest's variable.
    EXPECT_EQ(KESH_CHEST_REWARD_MIXED, chest.reward);
    // Reached from slots 0 and 2, each giver once.
    EXPECT_EQ((std::vector<uint32_t>{read.at(1), read.at(1) + 5}), read.list(chest.first_giver, chest.giver_count));

    ASSERT_EQ(1u, f.door_count);
    // The scene number is kept as the operand has it, battle bit included: 0x8005 and not 5.
    EXPECT_EQ(0x8005, f.doors[0].scene_id.value);
    EXPECT_EQ(4, f.doors[0].spawn_id.value);
    EXPECT_EQ((std::vector<uint32_t>{2}), read.list(f.doors[0].first_entry, f.doors[0].entry_count));
    ASSERT_EQ(1u, f.artifact_count);
    EXPECT_EQ(5, f.artifacts[0].land.value);
    EXPECT_EQ((std::vector<uint32_t>{3}), read.list(f.artifacts[0].first_entry, f.artifacts[0].entry_count));

    // Two openers come from entry 3 and one from entry 4. An opener whose list cannot be told is
    // still reported.
    ASSERT_EQ(3u, f.shop_opener_count);
    EXPECT_EQ(0u, f.shop_openers[0].list);
    EXPECT_EQ(0x64, f.shop_openers[0].price_scale.value);
    EXPECT_EQ(KESH_SHOP_LIST_UNKNOWN, f.shop_openers[1].list);  // not below the one list
    EXPECT_EQ(KESH_SHOP_LIST_UNKNOWN, f.shop_openers[2].list);  // from a variable

    EXPECT_EQ(1u, f.battle.monster_count);
    EXPECT_EQ(1u, f.battle.reward_count);
    EXPECT_EQ(1u, f.shops.list_count);
    EXPECT_EQ(2u, f.item_template_count);
    EXPECT_NE(0u, f.item_templates_offset);
}

TEST(SceneFacts, QuestChestsAndScenesWithoutScripts) {
    // The giver script hands out another variable: a quest chest with no reward.
    SceneFile scene = full_scene();
    // Only the variable differs from kGiveItem, 0xE042 for 0xE040, so the instruction no longer
    // counts as a giver. The door script is gone as well, hence no doors.
    scene.event_scripts = event_scripts_block({kChestInitializer, {0x44, 0x30, 0x13, 0x42, 0xE0, 0x00}});
    const SceneRead quest(scene);
    ASSERT_EQ("ok", quest.error());
    ASSERT_EQ(1u, quest.facts().chest_count);
    EXPECT_EQ(KESH_CHEST_QUEST, quest.facts().chests[0].kind);
    EXPECT_EQ(KESH_CHEST_REWARD_NONE, quest.facts().chests[0].reward);
    EXPECT_EQ(0u, quest.facts().chests[0].giver_count);
    EXPECT_EQ(0u, quest.facts().door_count);

    SceneFile bare;
    const SceneRead empty(bare);
    ASSERT_EQ("ok", empty.error());
    EXPECT_EQ(0u, empty.facts().chest_count);
    EXPECT_EQ(0u, empty.facts().battle.monster_count);
    EXPECT_EQ(0u, empty.facts().shops.list_count);

    // A resource error ends the read with the reader's text.
    bare.records = scene_resource_table({ByteWriter().u16le(10).u16le(0).u32le(4).take()});
    // The header and the scripts of this scene still read, so the constructor does not throw and
    // the text comes from the facts read.
    EXPECT_EQ("invalid shop directory size", SceneRead(bare).error());
}

TEST(SceneFacts, TheChestTest) {
    struct Case {
        const char *what;
        uint8_t kind;
        uint16_t source;
        uint16_t initializer;
        bool intact;
        int expected;
    };
    // Each row that fails differs in one condition from one that passes. Source 13 passes like
    // source 5, because only its low three bits count: 13 & 7 = 5.
    const Case cases[] = {
        {"kind 7, source 13, entry 2", 7, 13, 0x8002, true, 1},
        {"kind 0", 0, 5, 0x8002, true, 1},
        {"kind 1", 1, 5, 0x8002, true, 0},
        {"source 4", 7, 4, 0x8002, true, 0},
        {"no initializer", 7, 13, 0xFFFF, true, 0},
        {"an initializer without the top bit", 7, 13, 0x0002, true, 0},
        {"an entry past the directory", 7, 13, 0x8009, true, 0},
        {"one signature byte changed", 7, 13, 0x8002, false, 0},
    };
    for (const Case &c : cases) {
        Bytes initializer = kChestInitializer;
        if (!c.intact) initializer[5] = 0x02;
        SceneFile scene;
        // The initializer is entry 2, hence 0x8002 in the cases. The directory has entries 0 to 2,
        // so 0x8009 names none.
        scene.event_scripts = event_scripts_block({kReturn, kReturn, initializer});
        const Bytes file = scene.bytes();
        KeshSceneHeader header{};
        ASSERT_EQ(nullptr, kesh_scene_header_read(file.data(), file.size(), &header));
        KeshLayoutRecord record{};
        // The kind lies in bits 4 to 7 of the control word: kind 7 gives 0x70.
        record.control = uint32_t{c.kind} << 4;
        record.source = c.source;
        for (uint16_t &s : record.scripts) s = 0xFFFF;
        record.scripts[15] = c.initializer;
        EXPECT_EQ(c.expected, kesh_layout_record_is_chest(file.data(), &header, &record)) << c.what;
    }
}

}  // namespace
}  // namespace kesh::test
