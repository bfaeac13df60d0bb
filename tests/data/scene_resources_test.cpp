// The scene's resource directory and the battle, shop-list and item-template resources: each check in order
// with its text, sizes formed from large counts that must not wrap past their checks, and the names.
#include "src/data/scene_resources.h"

#include "tests/support/bytes.h"
#include "tests/support/field_scene_file.h"

#include <gtest/gtest.h>

#include <string>

namespace kesh::test {
namespace {

// Readers give a null pointer for success. Turning it into "ok" lets every expectation compare
// strings, so a failure prints the reader's message and not an address.
std::string text(const char *error) { return error == nullptr ? "ok" : error; }

// A scene file whose records section is `records` (every other section empty), read and kept.
class Records {
public:
    // Builds the header by hand: only the file size and the bounds of the records section are
    // filled, the end being the start of the next section. A read error is kept and not thrown,
    // since the directory tests look at its text.
    explicit Records(Bytes records) {
        SceneFile scene;
        scene.records = std::move(records);
        file_ = scene.bytes();
        header_.file_size = static_cast<uint32_t>(file_.size());
        const uint32_t start = scene.offset(KESH_SCENE_RECORDS);
        const uint32_t end = scene.offset(KESH_SCENE_RECORDS + 1);
        header_.sections[KESH_SCENE_RECORDS] = {start, end};
        error_ = text(kesh_scene_resources_read(file_.data(), &header_, &resources_));
    }
    // Runs after a failed read as well; `resources_` starts zeroed, so there is a defined state to
    // free.
    ~Records() { kesh_scene_resources_free(&resources_); }
    // A member-wise copy would leave two destructors freeing the same tables.
    Records(const Records &) = delete;
    Records &operator=(const Records &) = delete;

    const std::string &error() const { return error_; }
    const KeshSceneResources &resources() const { return resources_; }
    // The start of the whole file, not of the records section; the resource readers take it
    // together with a resource row.
    const uint8_t *data() const { return file_.data(); }

private:
    Bytes file_;
    KeshSceneHeader header_{};
    KeshSceneResources resources_{};
    std::string error_;
};

Bytes u32s(std::initializer_list<uint32_t> values) {
    ByteWriter w;
    for (uint32_t v : values) w.u32le(v);
    return w.take();
}

TEST(SceneResources, TheDirectoryIsCheckedInOrder) {
    struct Case {
        const char *what;
        Bytes section;
        const char *expected;
    };
    // The first word is both slot 0's offset and the table's size in bytes. So {8, 4} has two
    // slots, the second pointing back into the table; in {8, 9, 0} the offset 9 lies within the 12
    // bytes but is no multiple of four.
    const Case cases[] = {
        {"an empty section", {}, "ok"},
        {"a table of 6 bytes", u32s({6, 8}), "invalid scene resource directory size"},
        {"a table past the section", u32s({12, 8}), "invalid scene resource directory size"},
        {"a slot inside the table", u32s({8, 4}), "scene resource offset outside the section or unaligned"},
        {"a slot past the section", u32s({8, 12}), "scene resource offset outside the section or unaligned"},
        {"an unaligned slot", u32s({8, 9, 0}), "scene resource offset outside the section or unaligned"},
    };
    // The temporary Records lives to the end of the whole expression, so the reference from
    // error() is still valid while it is compared and printed.
    for (const Case &c : cases) EXPECT_EQ(c.expected, Records(c.section).error()) << c.what;
}

TEST(SceneResources, SlotsShareResourcesThatRunToTheNextOffset) {
    // Both slots hold 8, which is the section's end. That is allowed and gives one shared resource
    // of size 0, with id -1 because there is no header to read an id from.
    const Records empty(u32s({8, 8}));
    ASSERT_EQ("ok", empty.error());
    ASSERT_EQ(1u, empty.resources().resource_count);
    EXPECT_EQ(-1, empty.resources().resources[0].id);
    EXPECT_EQ(0u, empty.resources().resources[0].size);
    EXPECT_EQ(0u, empty.resources().slots[1].resource);
    EXPECT_STREQ("empty", kesh_resource_kind_name(empty.resources().resources[0].id));

    // Slots out of order, one repeated: the resources by ascending offset, each once.
    const Records three(ByteWriter().bytes(u32s({16, 24, 16, 20})).u16le(10).u16le(0).u16le(5).u16le(0).take());
    // The table is 16 bytes, so four slots: 16, 24, 16, 20. Sorted without the repeat they are 16,
    // 20 and 24 in a section of 24 bytes, which gives sizes 4, 4 and 0.
    ASSERT_EQ("ok", three.error());
    const KeshSceneResources &r = three.resources();
    ASSERT_EQ(3u, r.resource_count);
    EXPECT_EQ(10, r.resources[0].id);
    EXPECT_EQ(4u, r.resources[0].size);
    EXPECT_EQ(5, r.resources[1].id);
    EXPECT_EQ(-1, r.resources[2].id);  // at the section's end
    // Slots keep their file order and hold an index into the sorted resources: offset 16 is index
    // 0, 24 is index 2 and 20 is index 1.
    EXPECT_EQ(0u, r.slots[0].resource);
    EXPECT_EQ(2u, r.slots[1].resource);
    EXPECT_EQ(0u, r.slots[2].resource);
    EXPECT_EQ(1u, r.slots[3].resource);
    EXPECT_EQ(&r.resources[1], kesh_scene_resource_find(&r, 5));
    EXPECT_EQ(nullptr, kesh_scene_resource_find(&r, 1));
}

// The battle resource `bytes` as the only resource of a scene, read.
struct BattleRead {
    // Throws when the directory around the battle is refused, so that a badly built scene is not
    // mistaken for a battle error. In that case the destructor does not run, but `records` is
    // still released.
    explicit BattleRead(const Bytes &bytes) : records(scene_resource_table({bytes})) {
        if (records.error() != "ok") throw std::runtime_error(records.error());
        error = text(kesh_battle_read(records.data(), &records.resources().resources[0], &battle));
    }
    // The body runs before the members are destroyed, so the battle is freed while the file bytes
    // still exist. Holding a Records also makes this type uncopyable, so the battle is freed once.
    ~BattleRead() { kesh_battle_free(&battle); }
    Records records;
    KeshBattle battle{};
    std::string error;
};

TEST(SceneBattle, TemplatesDropsAndRewardsAreRead) {
    BattleTemplate slime{"Slime", 3, {}, 1};
    slime.drops[0] = {0, 0x52};
    slime.drops[7] = {3, 2};
    const BattleTemplate bat{"Bat", 4, {}, 0};
    // The list {1, 0, 1} picks templates by index, so the monsters read back are bat, slime, bat.
    const BattleRead read(battle_resource({slime, bat}, {1, 0, 1}, {{49, item_record("Other")}, {50, item_record("Gem")}}, 7));
    ASSERT_EQ("ok", read.error);
    const KeshBattle &b = read.battle;
    ASSERT_EQ(3u, b.monster_count);
    EXPECT_EQ(4, b.monsters[0].id);
    EXPECT_EQ(3, b.monsters[1].id);
    EXPECT_EQ(92u, b.monsters[1].size);  // 84 and one action
    EXPECT_EQ(b.monsters[0].offset, b.monsters[2].offset);  // a shared template
    EXPECT_EQ(1, b.monsters[1].action_count);
    EXPECT_EQ(0x52, b.monsters[1].drops[0].value);
    EXPECT_EQ(7, b.reward_marker);
    ASSERT_EQ(2u, b.reward_count);
    EXPECT_EQ(1, kesh_battle_reward_for(&b, &b.monsters[1], 2));  // 3 × 16 + 2 = 50
    // The bat's id is 4, so the same drop value asks for 4 × 16 + 2 = 66, and only items 49 and 50
    // are present.
    EXPECT_EQ(-1, kesh_battle_reward_for(&b, &b.monsters[0], 2));
}

TEST(SceneBattle, EachCheckGivesItsTextAndLargeCountsDoNotWrap) {
    // Hand-made resources: header, T = 12, R, then the table at T.
    auto battle = [](uint32_t t, uint32_t r, const Bytes &rest) {
        // The header takes 2 + 2 + 4 + 4 = 12 bytes, so `rest` begins at offset 12, where T points
        // in all but one of the cases below. R also counts from the resource's start.
        return ByteWriter().u16le(1).u16le(0).u32le(t).u32le(r).bytes(rest).take();
    };
    // The count, one offset and 84 bytes make 92, so the rewards that follow sit at 12 + 92 = 104.
    // The offset 8 counts from the table, not from the resource.
    const Bytes one_template = ByteWriter().u32le(1).u32le(8).fill(84).take();  // M = 1, at 8
    const Bytes tail = Bytes(4, 0);                                           // marker and N = 0
    struct Case {
        const char *what;
        Bytes bytes;
        const char *expected;
    };
    // The action count is the template's word at byte 80, and a template needs 84 + 8 × count
    // bytes. With one action that is 92, more than the 84 before R. 0x80000000 would be negative
    // as a signed number and pass a signed "too large" test, so it must be refused too.
    const Case cases[] = {
        {"fewer than 12 bytes", Bytes{1, 0, 0, 0, 12, 0, 0, 0}, "truncated battle resource header"},
        {"R before T", battle(16, 12, Bytes(8, 0)), "invalid battle table offsets"},
        {"R too near the end", battle(12, 16, Bytes(4, 0)), "invalid battle table offsets"},
        {"no rewards need only R + 4", battle(12, 104, ByteWriter().bytes(one_template).bytes(tail).take()), "ok"},
        // 4 × 0x40000000 is 0 in 32 bits.
        {"a monster count whose table size wraps", battle(12, 104, ByteWriter().u32le(0x40000000).u32le(8).fill(84).bytes(tail).take()),
         "monster offset table exceeds battle templates"},
        {"a template inside the table", battle(12, 104, ByteWriter().u32le(1).u32le(4).fill(84).bytes(tail).take()),
         "monster offset outside template table or unaligned"},
        {"a template of 80 bytes", battle(12, 100, ByteWriter().u32le(1).u32le(8).fill(80).bytes(tail).take()),
         "truncated monster template"},
        {"one action in 84 bytes", battle(12, 104, ByteWriter().u32le(1).u32le(8).fill(80).u32le(1).bytes(tail).take()),
         "monster actions exceed template"},
        {"a negative action count", battle(12, 104, ByteWriter().u32le(1).u32le(8).fill(80).u32le(0x80000000).bytes(tail).take()),
         "monster actions exceed template"},
        // 84 + 8 × 0x20000000 wraps to 84 in 32 bits.
        {"an action count whose size wraps", battle(12, 104, ByteWriter().u32le(1).u32le(8).fill(80).u32le(0x20000000).bytes(tail).take()),
         "monster actions exceed template"},
        {"rewards past the end", battle(12, 104, ByteWriter().bytes(one_template).u16le(0).u16le(1).fill(60).take()),
         "reward items exceed battle resource"},
    };
    for (const Case &c : cases) {
        Bytes bytes = c.bytes;
        // Rounds the length up to a multiple of four, so that the resource ends aligned in its
        // section: 10 bytes would become 12, while 108 stays 108.
        bytes.resize((bytes.size() + 3) & ~size_t{3}, 0);
        EXPECT_EQ(c.expected, BattleRead(bytes).error) << c.what;
    }
}

// With `out` the caller receives the lists and must free them; without it they are freed here. The
// scene's bytes are gone on return either way, though the caller goes on reading the lists.
std::string shops_error(const Bytes &resource, KeshShopLists *out = nullptr) {
    const Records records(scene_resource_table({resource}));
    KeshShopLists shops{};
    const std::string error = text(kesh_shop_lists_read(records.data(), &records.resources().resources[0], &shops));
    if (out != nullptr) {
        *out = shops;
    } else {
        kesh_shop_lists_free(&shops);
    }
    return error;
}

TEST(SceneShops, ListsAndTheirChecks) {
    KeshShopLists shops{};
    ASSERT_EQ("ok", shops_error(shop_lists_resource({{shop_entry(7, false, 100)}, {shop_entry(9, true, 5), 0}}), &shops));
    ASSERT_EQ(2u, shops.list_count);
    EXPECT_EQ(1u, shops.lists[0].count);
    EXPECT_EQ(2u, shops.lists[1].count);
    // Entries of all lists lie in one array: list 0 takes index 0, so list 1 starts at 1. Its zero
    // word counts as an entry, hence the count of 2.
    EXPECT_EQ(1u, shops.lists[1].first_entry);
    EXPECT_EQ(shop_entry(9, true, 5), shops.entries[1].word);
    kesh_shop_lists_free(&shops);

    struct Case {
        const char *what;
        Bytes bytes;
        const char *expected;
    };
    // Writes the 4-byte header, then the words. Offsets count from the header's start, so F = 8
    // means a table from 4 to 8, one list, whose count is the second word. In {8, 2, 0} the two
    // entries would need bytes 12 to 20, but the resource ends at 16.
    auto resource = [](std::initializer_list<uint32_t> words) {
        return ByteWriter().u16le(10).u16le(0).bytes(u32s(words)).take();
    };
    const Case cases[] = {
        {"F = 8 is one list", resource({8, 0}), "ok"},
        {"F = 4", resource({4, 0}), "invalid shop directory size"},
        {"fewer than 8 bytes", resource({}), "truncated shop directory"},
        {"a list inside the table", resource({12, 4, 0}), "shop list offset outside payload"},
        {"a list past the end", resource({12, 0xFFFFFFF0, 0}), "shop list offset outside payload"},
        {"entries past the end", resource({8, 2, 0}), "shop entries exceed resource"},
        // 4 + 4 × 0x40000000 wraps to 4 in 32 bits.
        {"an entry count whose size wraps", resource({8, 0x40000000}), "shop entries exceed resource"},
    };
    for (const Case &c : cases) EXPECT_EQ(c.expected, shops_error(c.bytes)) << c.what;
}

TEST(SceneItemTemplates, TheCountMustFitTheResource) {
    struct Case {
        Bytes bytes;
        const char *expected;
        uint32_t count;
    };
    const Case cases[] = {
        {item_templates_resource({item_record("A"), item_record("B")}), "ok", 2},
        {ByteWriter().u16le(5).u16le(3).fill(128).take(), "item templates exceed scene resource", 3},
    };
    for (const Case &c : cases) {
        const Records records(scene_resource_table({c.bytes}));
        uint32_t count = 0;
        EXPECT_EQ(c.expected, text(kesh_item_templates_count(records.data(), &records.resources().resources[0], &count)));
        // The count is stored even when the check fails: the second case reports 3 along with its
        // error.
        EXPECT_EQ(c.count, count);
    }
    const Bytes tiny = {5, 0};
    // Made by hand, without a directory: two bytes hold the id but not the count that follows it.
    KeshSceneResource short_resource{0, 2, 5};
    uint32_t count = 0;
    EXPECT_EQ("truncated scene resource header", text(kesh_item_templates_count(tiny.data(), &short_resource, &count)));
}

TEST(SceneResourceNames, KindsHandlersAndPrintableNames) {
    EXPECT_STREQ("unknown", kesh_resource_kind_name(2));
    EXPECT_STREQ("item_column_text", kesh_resource_kind_name(260));
    EXPECT_STREQ("battle", kesh_resource_kind_name(1));
    EXPECT_STREQ("template_item", kesh_drop_handler_name(3));
    EXPECT_STREQ("no_drop", kesh_drop_handler_name(4));

    struct Case {
        Bytes bytes;
        int ok;
        const char *name;
    };
    // A zero byte ends the name, so 'C' is not looked at. A byte outside printable ASCII refuses
    // the whole name, dropping the 'A' before it as well. Twenty bytes without a zero are accepted
    // up to the given length.
    const Case cases[] = {
        {{'A', 'B', 0, 'C'}, 1, "AB"},
        {{'A', 0x7F}, 0, ""},
        {{'A', 0x80}, 0, ""},
        {Bytes(20, 'x'), 1, "xxxxxxxxxxxxxxxxxxxx"},
    };
    for (const Case &c : cases) {
        // Starts with other text, so that an expected empty name shows the call cleared the buffer
        // and did not just leave it alone.
        char name[32] = "junk";
        EXPECT_EQ(c.ok, kesh_ascii_name(c.bytes.data(), c.bytes.size(), name));
        EXPECT_STREQ(c.name, name);
    }
}

}  // namespace
}  // namespace kesh::test
