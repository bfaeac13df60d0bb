// The screens' string tables: translated copies of disc tables and of 34-table resources placed in the arena,
// the members' numbered strings in order, the disc strings kept, and every bad table answered as it is.
#include "tests/support/translation_fixture.h"

#include <cstring>

#include "src/core/arena.h"
#include "src/core/little_endian.h"
#include "src/remaster/screen_strings.h"
#include "src/remaster/translations.h"
#include "tests/support/hd_archives.h"

namespace kesh::test {
namespace {

constexpr uint32_t kTableAddress = 0x80100000;

// A disc string table: the strings' 16-bit offsets, then the strings, each with its terminator.
Bytes disc_table(const std::vector<std::string> &strings) {
    ByteWriter out;
    size_t at = 2 * strings.size();
    for (const std::string &s : strings) {
        out.u16le(static_cast<uint16_t>(at));
        at += s.size() + 1;
    }
    for (const std::string &s : strings) {
        out.text(s).u8(0);
    }
    return out.take();
}

// A resource of tables: their count and 32-bit offsets, then the tables, each aligned to 4 bytes.
Bytes resource(const std::vector<Bytes> &tables) {
    ByteWriter out;
    out.u32le(static_cast<uint32_t>(tables.size())).fill(4 * tables.size());
    for (size_t t = 0; t < tables.size(); ++t) {
        out.align(4).put_u32le(4 + 4 * t, static_cast<uint32_t>(out.size())).bytes(tables[t]);
    }
    return out.take();
}

// The strings of the table at `table` as their bytes before the terminator.
std::vector<std::string> strings_of(const uint8_t *table) {
    std::vector<std::string> out;
    const size_t count = le::read_u16(table) / 2;
    for (size_t i = 0; i < count; ++i) {
        out.emplace_back(reinterpret_cast<const char *>(table + le::read_u16(table + 2 * i)));
    }
    return out;
}

const uint8_t *table_at(const void *resource, size_t t) {
    const auto *bytes = static_cast<const uint8_t *>(resource);
    return bytes + le::read_u32(bytes + 4 + 4 * t);
}

class ScreenStrings : public TranslationTest {
protected:
    void SetUp() override {
        TranslationTest::SetUp();
        std::memset(kesh_native_arena_place(kTableAddress), 0, 0x20000);
    }
    // The bytes in the arena, where the disc layer knows their room.
    static const uint8_t *place(const Bytes &bytes, uint32_t address = kTableAddress) {
        uint8_t *at = kesh_native_arena_place(address);
        std::memcpy(at, bytes.data(), bytes.size());
        return at;
    }
};

// The menu resource: table 0 with numbered strings, table 2 without a member, the others one string each.
std::vector<Bytes> menu_tables() {
    std::vector<Bytes> tables;
    for (int t = 0; t < 34; ++t) {
        if (t == 0) {
            tables.push_back(disc_table({"a", "b", "c", "d"}));
        } else if (t == 2) {
            tables.push_back(disc_table({"copied", "as it is"}));
        } else {
            tables.push_back(disc_table({"t" + std::to_string(t)}));
        }
    }
    return tables;
}

TEST_F(ScreenStrings, AMenuResourceIsRebuiltWhereTablesHaveMembers) {
    write("text/EN_US.psb.m", translation_archive({{"menuhelp", {{"help_00a", "Ten"}, {"help_002", "Two"},
                                                                 {"help_01:", "One"}, {"plain_key", "x"}}},
                                                   {"abname", {{"0", "Name<color_2>!"}}},
                                                   {"artimhlp", {{"0", "<bad>"}}}}));
    kesh_native_remaster_set_text(KESH_REMASTER_TEXT_ENGLISH);
    const Bytes disc = resource(menu_tables());
    const uint8_t *placed = place(disc);
    testing::internal::CaptureStderr();
    const void *copy = kesh_native_text_menu(placed);
    const std::string said = testing::internal::GetCapturedStderr();
    ASSERT_NE(static_cast<const void *>(placed), copy);
    EXPECT_EQ(1, kesh_native_text_in_use());
    const auto *bytes = static_cast<const uint8_t *>(copy);
    EXPECT_EQ(34u, le::read_u32(bytes));
    for (size_t t = 0; t < 34; ++t) {
        EXPECT_EQ(0u, le::read_u32(bytes + 4 + 4 * t) % 4) << t;
    }
    // By the numbers' values: 1, 2, 10; the fourth disc string has no translation.
    EXPECT_EQ((std::vector<std::string>{"One", "Two", "Ten", "d"}), strings_of(table_at(copy, 0)));
    // Without a member: copied byte for byte.
    const Bytes copied = disc_table({"copied", "as it is"});
    EXPECT_EQ(0, std::memcmp(copied.data(), table_at(copy, 2), copied.size()));
    EXPECT_EQ((std::vector<std::string>{"Name\x10\x02!"}), strings_of(table_at(copy, 3)));
    // A string that does not convert keeps the disc's.
    EXPECT_EQ((std::vector<std::string>{"t4"}), strings_of(table_at(copy, 4)));
    EXPECT_EQ((std::vector<std::string>{"t33"}), strings_of(table_at(copy, 33)));
    // All but the four tables without a member were built (33 strings), four strings translated.
    EXPECT_EQ("[kesh-native] The Remaster's EN_US text for the menus, 4 of 33 strings.\n", said);
    // Asked again: the same copy, not rebuilt.
    testing::internal::CaptureStderr();
    EXPECT_EQ(copy, kesh_native_text_menu(placed));
    EXPECT_EQ("", testing::internal::GetCapturedStderr());
}

TEST_F(ScreenStrings, EveryTableIsTheDiscsWhileTextIsNotInUse) {
    write("text/EN_US.psb.m", translation_archive({{"field", {{"0", "Translated"}}}, {"cardmes", {{"0", "T"}}}}));
    const uint8_t *placed = place(disc_table({"disc"}));
    const auto *shop = reinterpret_cast<const uint8_t *>(placed);
    const auto check_all_disc = [&] {
        EXPECT_EQ(placed, kesh_native_text_field_ui(placed));
        EXPECT_EQ(placed, kesh_native_text_card(placed));
        EXPECT_EQ(placed, kesh_native_text_menu(placed));
        EXPECT_EQ(placed, kesh_native_text_gosub(placed));
        EXPECT_EQ(shop, kesh_native_text_shop(shop));
        EXPECT_EQ(shop, kesh_native_text_zukan(shop));
        EXPECT_EQ(nullptr, kesh_native_text_field_ui(nullptr));
    };
    // Text support off, as in the program.
    kesh_native_remaster_set_text(KESH_REMASTER_TEXT_ENGLISH);
    kesh_native_remaster_set_text_supported(0);
    check_all_disc();
    EXPECT_EQ(0, kesh_native_text_in_use());
    // Supported but its switch off, or not found.
    kesh_native_remaster_set_text_supported(1);
    kesh_native_remaster_set_switch(KESH_REMASTER_SWITCH_TEXT, 0);
    check_all_disc();
    kesh_native_remaster_set_switch(KESH_REMASTER_SWITCH_TEXT, 1);
    kesh_remaster_set_found(nullptr);
    check_all_disc();
    kesh_remaster_set_found(root_.str().c_str());
    // No archive for the language.
    kesh_native_remaster_set_text(KESH_REMASTER_TEXT_GERMAN);
    check_all_disc();
    // A menu resource whose first word is not 34.
    kesh_native_remaster_set_text(KESH_REMASTER_TEXT_ENGLISH);
    std::vector<Bytes> tables = menu_tables();
    tables.pop_back();
    const uint8_t *short_menu = place(resource(tables), kTableAddress + 0x4000);
    EXPECT_EQ(short_menu, kesh_native_text_menu(short_menu));
    // A table the disc layer knows no room for.
    const Bytes heap = disc_table({"disc"});
    EXPECT_EQ(heap.data(), kesh_native_text_field_ui(heap.data()));
    // The field's words are translated, and the card screens' once asked.
    testing::internal::CaptureStderr();
    EXPECT_EQ((std::vector<std::string>{"Translated"}),
              strings_of(static_cast<const uint8_t *>(kesh_native_text_field_ui(placed))));
    EXPECT_EQ((std::vector<std::string>{"T"}), strings_of(static_cast<const uint8_t *>(kesh_native_text_card(placed))));
    testing::internal::GetCapturedStderr();
}

TEST_F(ScreenStrings, TablesThatLeaveTheirRoomAreAnsweredAsTheyAre) {
    write("text/EN_US.psb.m", translation_archive({{"field", {{"0", "T"}}}, {"itemhlp", {{"0", "T"}}}}));
    kesh_native_remaster_set_text(KESH_REMASTER_TEXT_ENGLISH);
    const auto at_end = [](const Bytes &bytes) {
        uint8_t *end = kesh_native_ram + KESH_NATIVE_RAM_BYTES;
        std::memcpy(end - bytes.size(), bytes.data(), bytes.size());
        return end - bytes.size();
    };
    // An offset past the arena's end.
    const uint8_t *placed = at_end(Bytes{4, 0, 0xF0, 0x00, 'a', 0});
    EXPECT_EQ(placed, kesh_native_text_field_ui(placed));
    // A string without its end inside the room (each table at its own address: a copy is kept per address).
    const uint8_t *open = at_end(Bytes{2, 0, 'a', 'b'});
    EXPECT_EQ(open, kesh_native_text_field_ui(open));
    // A count whose offsets run past the room.
    const uint8_t *counted = at_end(Bytes{0x40, 0});
    EXPECT_EQ(counted, kesh_native_text_field_ui(counted));
    // A resource whose table offsets go backwards or past its room.
    Bytes shop = resource({disc_table({"a"}), disc_table({"b"}), disc_table({"c"}), disc_table({"d"})});
    le::write_u32(shop.data() + 8, 0xFFFFFF);
    const uint8_t *bad = at_end(shop);
    EXPECT_EQ(bad, kesh_native_text_shop(bad));
}

TEST_F(ScreenStrings, EmptyDiscStringsStayEmptySaveTwoMenuStrings) {
    std::vector<std::pair<std::string, std::string>> captions;
    std::vector<std::string> disc;
    for (int i = 0; i < 112; ++i) {
        char key[8];
        std::snprintf(key, sizeof key, "%03x", i);
        captions.emplace_back(key, "tr" + std::to_string(i));
        disc.push_back(i == 5 || i == 90 || i == 109 ? "" : "d");
    }
    write("text/EN_US.psb.m", translation_archive({{"menucapt", captions}, {"menuhelp", captions}}));
    ASSERT_TRUE(use(KESH_REMASTER_TEXT_ENGLISH));
    const Bytes table = disc_table(disc);
    for (const char *member : {"menucapt", "menuhelp"}) {
        std::vector<uint8_t> out(0x10000, 0);
        int translated = 0;
        int total = 0;
        const size_t end = build_table(out.data(), out.size(), 0, table.data(), table.size(), member, &translated, &total);
        ASSERT_NE(0u, end);
        const std::vector<std::string> built = strings_of(out.data());
        EXPECT_EQ("", built[5]) << member;
        const bool caption = std::strcmp(member, "menucapt") == 0;
        EXPECT_EQ(caption ? "tr90" : "", built[90]) << member;
        EXPECT_EQ(caption ? "" : "tr109", built[109]) << member;
        EXPECT_EQ("tr4", built[4]);
        EXPECT_EQ(112, total);
        EXPECT_EQ(110, translated);
    }
}

TEST_F(ScreenStrings, ABuiltTableThatWouldNotFitFails) {
    std::vector<std::pair<std::string, std::string>> keyed;
    std::vector<std::string> disc;
    for (int i = 0; i < 40; ++i) {
        keyed.emplace_back(std::to_string(i), std::string(2000, 'x'));
        disc.push_back("d");
    }
    write("text/EN_US.psb.m", translation_archive({{"field", keyed}}));
    ASSERT_TRUE(use(KESH_REMASTER_TEXT_ENGLISH));
    const Bytes table = disc_table(disc);
    std::vector<uint8_t> out(0x40000, 0);
    int translated = 0;
    int total = 0;
    // 40 strings of 2,001 bytes: the last offsets would pass 0xFFFF.
    EXPECT_EQ(0u, build_table(out.data(), out.size(), 0, table.data(), table.size(), "field", &translated, &total));
    EXPECT_EQ(0u, build_table(out.data(), 100, 0, table.data(), table.size(), "field", &translated, &total));
}

}  // namespace
}  // namespace kesh::test
