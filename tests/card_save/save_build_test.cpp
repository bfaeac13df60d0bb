// The save file the save screen builds from the running game, placed by the saved game's documented layout:
// header, icon, title, the listing's summary, the game's copy and its checksum; and the title's characters as
// Python's cp932 codec reads them.
#include "game/src/overlays/carda/carda_save.h"
#include "game/src/overlays/carda/carda_state.h"
#include "game/src/overlays/carda/carda_unit.h"
#include "game/src/overlays/common/play_time.h"
#include "src/core/game_loop.h"
#include "src/core/little_endian.h"
#include "src/core/random.h"
#include "tests/card_save/card_save_fixture.h"
#include "tests/support/card_screen_tables.h"
#include "tests/support/run_program.h"
#include "tests/support/save_image.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

namespace {

using card_save_test::bytes_of;
using card_save_test::CardSaveTest;
using kesh::test::Bytes;
using kesh::test::SaveImage;
using kesh::test::shift_jis;

// Puts a patterned image in place as the running game, lets carda_build_save_file make a file from
// it, and compares the result with fixed offsets, sizes and Shift-JIS codes. The build works both
// ways: it refreshes the listing's summary and play time in the running game, then copies that
// game into the file, so several tests look at game() after building. Changes to image_ have no
// effect until set_game copies them in. Title tests call carda_build_save_title directly, so that
// number, time and name can be chosen freely.
constexpr uint16_t kMinus = 0x817C;
constexpr uint16_t kColon = 0x8146;
constexpr uint16_t kNote = 0x81F4;

// The full-width digits are consecutive, so 9 is 0x8258; d must be 0 to 9.
uint16_t digit(int d) { return static_cast<uint16_t>(0x824F + d); }

// The encoded name's letters as the chart shows them.
Bytes chart_text(std::string_view letters) {
    Bytes out;
    for (char c : letters) {
        const Bytes one = shift_jis({kesh::test::card_chart_code(static_cast<uint8_t>(c))});
        out.insert(out.end(), one.begin(), one.end());
    }
    return out;
}

Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes &p : parts) {
        out.insert(out.end(), p.begin(), p.end());
    }
    return out;
}

// The first 18 bytes of the template are nine two-byte characters. Bytes 8 and 9 are the fifth,
// the gap between the two words, which a cleared game replaces with the note 0x81F4.
Bytes title_start(bool cleared = false) {
    Bytes start = kesh::test::card_title_template();
    start.resize(18);
    if (cleared) {
        start[8] = 0x81;
        start[9] = 0xF4;
    }
    return start;
}

// The title's text, up to its terminator.
Bytes title_text(const uint8_t *title) {
    // The length is bounded by the field, so a title without a terminator would not be read past
    // its end.
    return Bytes(title, title + strnlen(reinterpret_cast<const char *>(title), SaveFileHeader::kTitleBytes));
}

class SaveBuild : public CardSaveTest {
protected:
    // The running game: a patterned image with a hero, and the play time's origin now.
    void SetUp() override {
        CardSaveTest::SetUp();
        // Play time counts frames, 3,600 to a minute, so this is 65 minutes and 7 frames, or 1:05.
        image_.text("characters[0].name", "Hero").set("characters[0].info.type", 1).set("play_time", 3'600 * 65 + 7);
        set_game(image_);
    }
    static void set_game(const SaveImage &image) {
        std::memcpy(g_saved_game, image.bytes().data(), image.bytes().size());
        // With the origin at the present moment, a build adds just the few frames that pass before
        // it runs, and the play time stays close to the image's.
        kesh::le::write_u32(g_playtime_vsync_origin, static_cast<uint32_t>(kesh_time_frames()));
    }
    static SaveFile built(int32_t number = 2) {
        SaveFile file;
        carda_build_save_file(file, number);
        return file;
    }
    static Bytes title_of(bool cleared, int32_t number, int32_t play_time, const Bytes &name) {
        uint8_t title[SaveFileHeader::kTitleBytes] = {};
        Bytes padded = name;
        // The builder gets a name field of fixed size, so a shorter name is filled with zeros,
        // which also end it.
        padded.resize(kSaveTitleNameBytes, 0);
        carda_build_save_title(title, g_carda_save_title_template, cleared, number, play_time, padded.data());
        // Nothing after the terminator.
        for (size_t i = title_text(title).size(); i < sizeof title; ++i) {
            EXPECT_EQ(0, title[i]) << i;
        }
        return title_text(title);
    }

    SaveImage image_{11};
};

TEST_F(SaveBuild, TheFileIsTheGameUnderItsHeaderIconAndTitleWithItsChecksum) {
    // Three artifacts select icon 1. The spawn point and save id get known values, so the checks
    // below can tell the running game's from the file's.
    image_.set("control.artifact_count", 3).set("spawn.id", 1234).set("identity.ids.save_id", 0x4444);
    set_game(image_);
    kesh_native_srand(99);
    const auto first = static_cast<uint32_t>(kesh_native_rand());
    const auto second = static_cast<uint32_t>(kesh_native_rand());
    // Seeding again with the same value makes the build draw the same two numbers that were just
    // read.
    kesh_native_srand(99);
    const SaveFile file = built();
    const Bytes bytes = bytes_of(file);

    EXPECT_EQ(1, validate_save_file(bytes));
    EXPECT_EQ(0x02124353u, kesh::le::read_u32(bytes.data()));
    EXPECT_EQ(Bytes(28, 0), Bytes(bytes.begin() + 68, bytes.begin() + 96));
    EXPECT_EQ(kesh::test::card_icon(1), Bytes(bytes.begin() + 96, bytes.begin() + 384));
    // The file's content ends at 13,288, and 3,096 zero bytes fill it up to 16,384, two memory
    // card blocks of 8,192.
    EXPECT_EQ(Bytes(3096, 0), Bytes(bytes.begin() + 13'288, bytes.end()));
    EXPECT_EQ(0x004B5345u, kesh::le::read_u32(bytes.data() + 13'284));
    // The checksum sits directly before the magic, at 13,280.
    EXPECT_EQ(static_cast<uint32_t>(compute_save_checksum(bytes.data())), kesh::le::read_u32(bytes.data() + 13'280));

    // The file's game is the running game (refreshed) but for its spawn point and a fresh save id.
    const SavedGameLayout &copy = file.saved_game;
    // The copy gets spawn point 6 while the running game keeps 1234, so saving must not write this
    // change back. The same holds for the save id.
    EXPECT_EQ(6u, copy.spawn.id());
    EXPECT_EQ(game().spawn.party_icon_0(), copy.spawn.party_icon_0());
    // Of the second number only the lowest bit survives the cast, as bit 15 of the id; the first
    // number supplies the bits below.
    EXPECT_EQ(static_cast<uint16_t>(first | second << 15), copy.identity.ids.save_id);
    EXPECT_EQ(1234u, game().spawn.id());
    EXPECT_EQ(0x4444, game().identity.ids.save_id);
    // Spawn and identity are taken over from the copy because they differ on purpose; the
    // comparison then covers every other byte.
    SavedGameLayout expected = game();
    expected.spawn = copy.spawn;
    expected.identity = copy.identity;
    EXPECT_EQ(0, std::memcmp(&expected, &copy, sizeof copy));
}

TEST_F(SaveBuild, EveryByteBeforeTheMagicCountsAndNoneAfterIt) {
    const Bytes bytes = bytes_of(built());
    ASSERT_EQ(1, validate_save_file(bytes));
    int wrongly_valid = 0;
    int wrongly_broken = 0;
    Bytes changed = bytes;
    for (size_t offset = 0; offset < bytes.size(); ++offset) {
        // Adding one changes any value, as 0xFF wraps to 0. The byte is put back before the next
        // offset, so exactly one byte differs at a time.
        changed[offset] = static_cast<uint8_t>(bytes[offset] + 1);
        const bool valid = validate_save_file(changed) == 1;
        changed[offset] = bytes[offset];
        // Misses are counted, not reported one by one, which keeps a failure to a single line
        // instead of thousands. The limit of 13,288 takes in the checksum and the magic as well as
        // the game.
        wrongly_valid += offset < 13'288 && valid ? 1 : 0;
        wrongly_broken += offset >= 13'288 && !valid ? 1 : 0;
    }
    EXPECT_EQ(0, wrongly_valid);
    EXPECT_EQ(0, wrongly_broken);
}

TEST_F(SaveBuild, TheIconFollowsTheArtifactsFound) {
    // A third of the count, rounded down, gives 2 -> 0, 3 -> 1 and 25 -> 8. The last icon comes at
    // 26 already, although 26 / 3 is 8, and larger counts stay on it.
    for (const auto &[artifacts, icon] : {std::pair{0, 0}, {2, 0}, {3, 1}, {25, 8}, {26, 9}, {255, 9}}) {
        image_.set("control.artifact_count", artifacts);
        set_game(image_);
        const Bytes bytes = bytes_of(built());
        EXPECT_EQ(kesh::test::card_icon(icon), Bytes(bytes.begin() + 96, bytes.begin() + 384)) << artifacts;
    }
}

TEST_F(SaveBuild, AnIconOutsideItsBlockIsLeftOutAndSaid) {
    image_.set("control.artifact_count", 0);
    set_game(image_);
    // An icon is 288 bytes and the block 2,924, so the last offset that fits is 2,636. This one is
    // 2,641 and would run five bytes past the end.
    g_carda_save_icon_offsets[0] = 2924 - 288 + 5;
    testing::internal::CaptureStderr();
    const Bytes bytes = bytes_of(built());
    EXPECT_EQ("[kesh-native] carda: save icon 0 lies outside the icon block (offset 2641); the save has no icon\n",
              testing::internal::GetCapturedStderr());
    EXPECT_EQ(Bytes(288, 0), Bytes(bytes.begin() + 96, bytes.begin() + 384));
    // The checksum is taken over the empty icon area, so the file is still valid.
    EXPECT_EQ(1, validate_save_file(bytes));
}

TEST_F(SaveBuild, TheListingsSummaryIsRefreshedInTheRunningGame) {
    struct Case {
        const char *name;
        int second_type, second_variant;  // -1: the slot is empty
        int third_type, third_variant;
        int joined_golem;
        uint32_t icon_1, icon_2;
        int palette;  // the icon palette afterwards
    };
    constexpr int kPalette = 0x77;  // what the game held
    // An empty slot shows 127. The second member's icon is the type itself for types 0 and 1, and
    // variant + 2 for type 2; the third's is variant + 14, or variant + 79 for a golem, type 4.
    // Results keep seven bits: 120 + 14 = 134 becomes 6, and 126 + 2 becomes 0. Only a golem with
    // a record changes the palette.
    const Case cases[] = {
        {"no companions", -1, 0, -1, 0, 3, 127, 127, kPalette},
        {"the player's own types", 0, 50, 1, 60, 3, 0, (60 + 14) & 0x7F, kPalette},
        {"a guest and a pet", 2, 40, 3, 120, 3, 42, (120 + 14) & 0x7F, kPalette},
        {"a joined golem", 1, 0, 4, 60, 1, 1, (60 + 79) & 0x7F, 0x2C},
        {"a golem whose record number is outside the records", 2, 126, 4, 1, 3, 0, 80, kPalette},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SaveImage image(5);
        // The level, weapon power and record palette feed the summary. 0x1FE and 0x1122332C are
        // wider than a byte on purpose: the summary keeps their low bytes, 0xFE and 0x2C.
        image.text("characters[0].name", "Ann").set("characters[0].info.type", 1).set("icon_palette", kPalette)
            .set("characters[0].progress.level", 42).set("characters[0].equipment[0].derived.weapon.power", 0x1FE)
            .set("joined_golem", c.joined_golem).set("golem_records[1].palette", 0x1122332C);
        for (int i = 0; i < 4; ++i) {
            // Items 1 and 3 have a name and the others none, so the summary must count two slots,
            // gaps notwithstanding.
            image.set("pending_items[" + std::to_string(i) + "].name[0]", i == 1 || i == 3 ? 'x' : 0);
        }
        const std::pair<int, int> members[] = {{c.second_type, c.second_variant}, {c.third_type, c.third_variant}};
        for (int m = 0; m < 2; ++m) {
            const std::string record = "characters[" + std::to_string(m + 1) + "]";
            // A slot is empty when its name begins with zero; the type is then written as 0, since
            // -1 is just the table's mark.
            image.set(record + ".name[0]", members[m].first < 0 ? 0 : 'C')
                .set(record + ".info.type", std::max(members[m].first, 0))
                .set(record + ".info.actions.variant", members[m].second);
        }
        set_game(image);
        // The returned file is not needed, as the checks read what the build left in the running
        // game.
        built();
        const SavedGameLayout &g = game();
        EXPECT_EQ(1u, g.spawn.party_icon_0());
        EXPECT_EQ(c.icon_1, g.location.party_icon_1());
        EXPECT_EQ(c.icon_2, g.location.party_icon_2());
        EXPECT_EQ(c.palette, g.icon_palette);
        EXPECT_EQ(0, std::memcmp(g.summary_name, g.characters[0].name, 21));
        EXPECT_EQ(42, g.summary_level);
        EXPECT_EQ(0xFE, g.summary_weapon_power);
        EXPECT_EQ(2, g.summary_slot_count);
    }
}

TEST_F(SaveBuild, TheTitleShowsNumberPlayTimeAndHeroInFullWidth) {
    const Bytes hero = {'H', 'e', 'r', 'o'};
    struct Case {
        const char *name;
        bool cleared;
        int32_t number;
        int32_t play_time;
        Bytes name_bytes;
        Bytes title;
    };
    // An hour is 216,000 frames and a minute 3,600, both rounded down: 3,599 frames show 0:00, and
    // 216,000 * 123 + 3,600 * 7 + 59 show 123:07. Hours take as many digits as they need, minutes
    // always two. A negative time shows as 0:00.
    const Case cases[] = {
        {"59:59 is no hour", false, 1, 3'599, hero,
         concat({title_start(), shift_jis({digit(1), kMinus, digit(0), kColon, digit(0), digit(0)}), chart_text("Hero")})},
        {"an hour", false, 9, 216'000, hero,
         concat({title_start(), shift_jis({digit(9), kMinus, digit(1), kColon, digit(0), digit(0)}), chart_text("Hero")})},
        {"many hours and a few minutes", false, 4, 216'000 * 123 + 3'600 * 7 + 59, hero,
         concat({title_start(), shift_jis({digit(4), kMinus, digit(1), digit(2), digit(3), kColon, digit(0), digit(7)}),
                 chart_text("Hero")})},
        {"a cleared game", true, 2, 3'600 * 42, hero,
         concat({title_start(true), shift_jis({digit(2), kMinus, digit(0), kColon, digit(4), digit(2)}),
                 chart_text("Hero")})},
        {"a play time below zero", false, 3, -216'001, hero,
         concat({title_start(), shift_jis({digit(3), kMinus, digit(0), kColon, digit(0), digit(0)}), chart_text("Hero")})},
        {"a page character", false, 1, 0, {'A', 26, 0x13, 'B'},
         concat({title_start(), shift_jis({digit(1), kMinus, digit(0), kColon, digit(0), digit(0)}), chart_text("A"),
                 shift_jis({kesh::test::card_chart_page_code(26, 0x13)}), chart_text("B")})},
        {"no name", false, 1, 0, {},
         concat({title_start(), shift_jis({digit(1), kMinus, digit(0), kColon, digit(0), digit(0)})})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.title, title_of(c.cleared, c.number, c.play_time, c.name_bytes));
    }
    // A name that fills its 24 bytes without an end: the title stops at the last whole character before byte 63.
    const Bytes full(24, 'z');
    const Bytes start = concat({title_start(), shift_jis({digit(1), kMinus, digit(0), kColon, digit(0), digit(0)})});
    // The start is 18 + 12 = 30 bytes, and 16 letters bring it to 62. A 17th would end at 64 and
    // leave no byte for the terminator.
    EXPECT_EQ(concat({start, chart_text(std::string(16, 'z'))}), title_of(false, 1, 0, full));
    // A page byte in the name's last byte has no second byte inside the name.
    Bytes pages;
    // Eleven pairs fill 22 of the name's 24 bytes; 'y' and the lone page byte take the last two.
    for (int i = 0; i < 11; ++i) {
        pages.insert(pages.end(), {25, 0x30});
    }
    Bytes expected = start;
    for (int i = 0; i < 11; ++i) {
        const Bytes one = shift_jis({kesh::test::card_chart_page_code(25, 0x30)});
        expected.insert(expected.end(), one.begin(), one.end());
    }
    pages.insert(pages.end(), {'y', 25});
    // The title is 54 bytes here, well short of its limit, so it is the name's end that drops the
    // last page byte.
    EXPECT_EQ(concat({expected, chart_text("y")}), title_of(false, 1, 0, pages));
}

TEST_F(SaveBuild, PythonsCp932ReadsTheTitle) {
    kesh::test::TempDir titles;
    // The first save is 3:05 and not cleared, the second under a minute and cleared. Their numbers
    // are 6 and 7, from i + 6 below.
    const std::pair<int32_t, bool> saves[] = {{216'000 * 3 + 3'600 * 5, false}, {59, true}};
    std::vector<std::string> args = {"-c",
                                     "import sys\n"
                                     "for p in sys.argv[1:]:\n"
                                     "    print(open(p, 'rb').read().split(b'\\0')[0].decode('cp932'))\n"};
    for (size_t i = 0; i < std::size(saves); ++i) {
        image_.set("play_time", saves[i].first).set("options.game_cleared", saves[i].second ? 1 : 0);
        set_game(image_);
        const SaveFile file = built(static_cast<int32_t>(i + 6));
        const std::string path = (titles / ("title-" + std::to_string(i))).string();
        // The whole title field is written, trailing zeros included; the script cuts it at the
        // first zero byte before decoding.
        kesh::test::write_file(path, file.header.title, sizeof file.header.title);
        args.push_back(path);
    }
    const kesh::test::ProgramResult python = kesh::test::run_program(KESH_PYTHON3, args);
    ASSERT_EQ(0, python.exit_status) << python.err;
    // cp932 reads the minus code 0x817C as the full-width hyphen, U+FF0D, so the expected text has
    // to use that character and not the mathematical minus.
    EXPECT_EQ("ＳＡＶＥ　ＤＡＴＡ６－３：０５Ｈｅｒｏ\n"
              "ＳＡＶＥ♪ＤＡＴＡ７－０：００Ｈｅｒｏ\n",
              python.out);
}

TEST_F(SaveBuild, TheClearedSignAndMarkerBelongToSavesFromTheField) {
    struct Case {
        int32_t mode;
        bool cleared;
        int32_t expected;
    };
    // Only mode 0 with the cleared option set gives 1; in modes 1 and 2 the option makes no
    // difference.
    for (const Case &c : {Case{0, true, 1}, Case{0, false, 0}, Case{1, true, 0}, Case{2, true, 0}}) {
        g_carda_screen.list.mode = c.mode;
        game().options.set_game_cleared(c.cleared);
        EXPECT_EQ(c.expected, carda_is_cleared_game_save()) << c.mode << " " << c.cleared;
    }
}

TEST_F(SaveBuild, ThePlayTimeCountsOnToTheSave) {
    const auto now = static_cast<uint32_t>(kesh_time_frames());
    // Makes it look as if 600 frames have passed since play time was last counted.
    kesh::le::write_u32(g_playtime_vsync_origin, now - 600);
    const int32_t before = game().play_time;
    const SaveFile file = built();
    const auto after = static_cast<uint32_t>(kesh_time_frames());
    const uint32_t origin = kesh::le::read_u32(g_playtime_vsync_origin);
    // The build moves the origin up to its own moment; if it stayed behind, the next save would
    // count the same frames again.
    EXPECT_TRUE(origin >= now && origin <= after) << origin;
    // The frames that passed between reading now and the build are added too, so the check holds
    // however long the build takes to start.
    EXPECT_EQ(static_cast<int32_t>(before + 600 + (origin - now)), game().play_time);
    EXPECT_EQ(game().play_time, file.saved_game.play_time);
}

}  // namespace
