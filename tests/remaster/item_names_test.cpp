// Translated item names: workshop items made of a material and a type, named in the language's word order
// (French "d'" before a vowel), the English archive's names, and every name left as it is where the
// table has none.
#include "tests/support/translation_fixture.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "src/cd/cdrom.h"
#include "src/remaster/scene_strings.h"
#include "src/remaster/translations.h"
#include "tests/support/hd_archives.h"
#include "tests/support/run_program.h"

namespace kesh::test {
namespace {

constexpr size_t kListStart = 24;

// The workshop's data file: its entry list (at bytes 16 and 20) with a first record that is no names
// record, then the names record: 100 name offsets (36 types, 64 materials) and the names; an absent name
// is "" in `types` or `materials` and gets an offset past the file.
Bytes workshop_file(const std::vector<std::string> &types, const std::vector<std::string> &materials) {
    ByteWriter names;
    std::vector<uint32_t> offsets;
    const size_t first = 200;
    for (size_t i = 0; i < 100; ++i) {
        const std::string &name = i < 36 ? (i < types.size() ? types[i] : std::string())
                                         : (i - 36 < materials.size() ? materials[i - 36] : std::string());
        offsets.push_back(name.empty() ? 0xFFFF : static_cast<uint32_t>(first + names.size()));
        if (!name.empty()) {
            names.text(name).u8(0);
        }
    }
    ByteWriter record;
    record.u8(8).u8(0).u16le(0);
    for (uint32_t offset : offsets) {
        record.u16le(static_cast<uint16_t>(offset));
    }
    record.bytes(names.data());
    record.fill(210);  // the names record lies at least 204 bytes before the list's end
    ByteWriter out;
    out.fill(16).u32le(kListStart).u32le(0).fill(kListStart - 24);
    out.u32le(8).u32le(12).u8(9).u8(0).u16le(0).bytes(record.data());
    out.put_u32le(20, static_cast<uint32_t>(out.size()));
    return out.take();
}

std::string encoded(const std::string &text) {
    uint8_t out[256];
    const int n = remaster_text_convert(text.c_str(), out, sizeof out);
    return n > 0 ? std::string(reinterpret_cast<const char *>(out)) : "(unconverted)";
}

std::string named(const std::string &disc) {
    return reinterpret_cast<const char *>(kesh_native_text_item_name(reinterpret_cast<const uint8_t *>(disc.c_str())));
}

class ItemNames : public TranslationTest {
protected:
    void SetUp() override {
        TranslationTest::SetUp();
        ASSERT_EQ(0, kesh_native_cd_set_disc_root(disc_.str().c_str()));
    }
    void disc_file(const Bytes &bytes) {
        std::filesystem::create_directories(disc_ / "ESK/MAPINFO");
        std::ofstream(disc_ / "ESK/MAPINFO/MHM_ALC0.IMG", std::ios::binary)
            .write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    TempDir disc_;
};

TEST_F(ItemNames, FrenchMadeItemsTakeDeOrDApostropheByTheMaterialsFirstLetter) {
    std::vector<std::string> types(36);
    types[0] = "Sword";
    types[17] = "Mail";
    const std::vector<std::string> materials = {"Iron", "Bark", "Tin", "Oak", "Yew", "Elm", "Ash", "Gold"};
    disc_file(workshop_file(types, materials));
    write("text/FR_FR.psb.m",
          translation_archive({{"name", {{"wpn_00:", "\xC3\x89p\xC3\xA9" "e"}, {"arm_01:", "Cotte"},
                                         {"mtr_00:", "Acier"}, {"mtr_01:", "\xC3\x89" "corce"},
                                         {"mtr_02:", "\xC3\xA9tain"}, {"mtr_03:", "Bois"}, {"mtr_04:", "Yeuse"},
                                         {"mtr_05:", "Orme\nvert"}, {"mtr_06:", "\xC3\x8Enule"}}},
                               {"wpn", {{"wpn0_000.mes", "\xC3\x89p\xC3\xA9" "e courte"}}}}));
    write("text/EN_US.psb.m", translation_archive({{"wpn", {{"wpn0_000.mes", "Short Sword\xE2\x96\xBChelp"}}}}));
    ASSERT_TRUE(use(3));
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"IronSword", "\xC3\x89p\xC3\xA9" "e d'Acier"},
        {"BarkSword", "\xC3\x89p\xC3\xA9" "e d'\xC3\x89" "corce"},
        {"TinSword", "\xC3\x89p\xC3\xA9" "e de \xC3\xA9tain"},
        {"OakSword", "\xC3\x89p\xC3\xA9" "e de Bois"},
        {"YewSword", "\xC3\x89p\xC3\xA9" "e d'Yeuse"},
        {"AshSword", "\xC3\x89p\xC3\xA9" "e d'\xC3\x8Enule"},
        {"IronMail", "Cotte d'Acier"},
        {"ElmSword", "ElmSword"},    // a translation with a line break is not stored
        {"GoldSword", "GoldSword"},  // no translation of the material
        {"Short Sword", "\xC3\x89p\xC3\xA9" "e courte"},
        {"ShortSword", "\xC3\x89p\xC3\xA9" "e courte"},
        {"IronSwordIronSwordIronSwordIronSw", "IronSwordIronSwordIronSwordIronSw"},  // 33 bytes
    };
    for (const auto &[disc, expected] : cases) {
        EXPECT_EQ(expected == disc ? disc : encoded(expected), named(disc)) << disc;
    }
    EXPECT_EQ(1, kesh_native_text_type_first());
    kesh_native_remaster_set_text(0);
    EXPECT_EQ("IronSword", named("IronSword"));
    EXPECT_EQ(0, kesh_native_text_type_first());
}

TEST_F(ItemNames, AWorkshopFileWithoutItsNamesLeavesMadeItemsAlone) {
    // The names record's offsets all point outside the file: every name counts as absent.
    disc_file(workshop_file({}, {}));
    write("text/DE_DE.psb.m", translation_archive({{"name", {{"wpn_00:", "Schwert"}, {"mtr_00:", "Eisen"}}}}));
    ASSERT_TRUE(use(2));
    EXPECT_EQ("IronSword", named("IronSword"));
    EXPECT_EQ(0, kesh_native_text_type_first());
}

TEST_F(ItemNames, AFullTableTakesNoMoreNamesAndEveryLookupEnds) {
    // More English names than the table's 8,192 slots: one slot stays free, with one line said.
    std::vector<std::pair<std::string, std::string>> english;
    std::vector<std::pair<std::string, std::string>> german;
    for (int i = 0; i < 8300; ++i) {
        english.emplace_back(std::to_string(i), "B" + std::to_string(i));
        german.emplace_back(std::to_string(i), "K" + std::to_string(i));
    }
    disc_file(workshop_file({}, {}));
    write("text/EN_US.psb.m", translation_archive({{"wpn", english}}));
    write("text/DE_DE.psb.m", translation_archive({{"wpn", german}}));
    ASSERT_TRUE(use(2));
    testing::internal::CaptureStderr();
    EXPECT_EQ(encoded("K0"), named("B0"));
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ("[kesh-native] The Remaster's item names fill their table; the rest keep the PS1's names.\n", said);
    EXPECT_EQ("B8299", named("B8299"));
    EXPECT_EQ("Nothing", named("Nothing"));
    int translated = 0;
    for (int i = 0; i < 8300; ++i) {
        const std::string disc = "B" + std::to_string(i);
        translated += named(disc) != disc ? 1 : 0;
    }
    EXPECT_EQ(8191, translated);
}

TEST(ItemNameHash, EqualsAnFnv1aModelOverTheEncodedName) {
    // Names as the game writes them: plain letters, a made item's material and type, the wide blank and high
    // bytes, two-byte glyphs, a single byte and the longest name looked up.
    const std::vector<std::string> names = {"IronSword", "Short Sword", "\x80\x81\xFE\xFF", "\x19\x05\x1F\x30" "A",
                                            "x", std::string(32, 'Z'), ""};
    for (const std::string &name : names) {
        std::string hex;
        for (unsigned char c : name) {
            char two[3];
            std::snprintf(two, sizeof two, "%02x", c);
            hex += two;
        }
        const std::vector<int32_t> halves =
            model_numbers(KESH_PYTHON3, "tests/remaster/hd_faces_model.py", hex);
        const uint64_t hash = remaster_item_name_hash(reinterpret_cast<const uint8_t *>(name.data()), name.size());
        ASSERT_EQ(4u, halves.size()) << hex;
        EXPECT_EQ((std::vector<int32_t>{static_cast<int32_t>(hash >> 48), static_cast<int32_t>(hash >> 32 & 0xFFFF),
                                        static_cast<int32_t>(hash >> 16 & 0xFFFF), static_cast<int32_t>(hash & 0xFFFF)}),
                  halves)
            << hex;
    }
}

}  // namespace
}  // namespace kesh::test
