// The mods' records in the game's save, through the card layer's whole-save transfers.
#include "tests/card/card_fixture.h"
#include "tests/support/run_program.h"

#include <filesystem>
#include <functional>

namespace {

using card_test::CardTest;
using card_test::g_mods;
using kesh::test::Bytes;
using kesh::test::GameSave;

constexpr uint16_t kGame = 0x0123;

class SaveRecords : public CardTest {
protected:
    // An ASSERT that fails in the base SetUp returns from that function only, so the slot line
    // below runs even then.
    void SetUp() override {
        CardTest::SetUp();
        cards_.slot(0);
    }
    // Writes the bytes as the save "bu00:GAME" (made when missing) in one transfer at position 0.
    static int write_save(const Bytes &bytes) {
        // Opening for writing finds an existing save, so the cases of one test rewrite the same
        // file. Only when that fails is it created, with 2 blocks of 8,192 bytes, which is the
        // save's 16,384.
        int handle = kesh_native_card_open("bu00:GAME", KESH_NATIVE_CARD_WRITE);
        if (handle < 0) {
            handle = kesh_native_card_open("bu00:GAME", KESH_NATIVE_CARD_CREATE | 2 << KESH_NATIVE_CARD_BLOCKS_SHIFT);
        }
        const int written = kesh_native_card_write(handle, bytes.data(), static_cast<int32_t>(bytes.size()));
        kesh_native_card_close(handle);
        return written;
    }
    // Tests also call this for its side effect alone: one read of the whole save makes the card
    // layer hand the records it accepts to g_mods. The size is checked with EXPECT because ASSERT
    // cannot be used in a function that returns a value.
    static Bytes read_save() {
        Bytes bytes(GameSave::kBytes);
        const int handle = kesh_native_card_open("bu00:GAME", KESH_NATIVE_CARD_READ);
        EXPECT_EQ(static_cast<int>(bytes.size()), kesh_native_card_read(handle, bytes.data(), static_cast<int32_t>(bytes.size())));
        kesh_native_card_close(handle);
        return bytes;
    }
    // Reads the host file around the card layer, so the records appear as they lie on the card and
    // nothing is added to g_mods.
    Bytes on_card() const { return kesh::test::read_file(cards_.path(0, "GAME")); }
};

}  // namespace

// With neither a seed nor choices set, both queries return 0 and the write must leave the bytes
// alone. Even records already in the buffer stay: they are not stripped just because no mod is
// there.
TEST_F(SaveRecords, WithoutModsEveryTransferPassesUnchanged) {
    struct Case {
        const char *name;
        Bytes bytes;
    };
    const Case cases[] = {
        {"a save with stale records", GameSave().game_id(kGame).seed_record(7).options_record("a=1\n").bytes()},
        {"a save without records", GameSave().game_id(kGame).bytes()},
        {"bytes without the save's magic", GameSave().without_magic().seed_record(7).bytes()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        g_mods = {};
        ASSERT_EQ(static_cast<int>(c.bytes.size()), write_save(c.bytes));
        EXPECT_EQ(c.bytes, on_card());
    }
}

TEST_F(SaveRecords, OnlyAWholeGameSaveAtPositionZeroGetsRecords) {
    // A seed is on offer, so a transfer that wrongly counted as a whole save would put a record
    // into the file and break the comparison at the end.
    g_mods.seeds[kGame] = 99;
    const Bytes save = GameSave().game_id(kGame).bytes();
    // Half the save, then the other half: neither transfer is the whole save at position 0.
    const int handle = kesh_native_card_open("bu00:GAME", KESH_NATIVE_CARD_CREATE | 2 << KESH_NATIVE_CARD_BLOCKS_SHIFT);
    ASSERT_EQ(8192, kesh_native_card_write(handle, save.data(), 8192));
    ASSERT_EQ(8192, kesh_native_card_write(handle, save.data() + 8192, 8192));
    kesh_native_card_close(handle);
    EXPECT_EQ(save, on_card());
}

TEST_F(SaveRecords, RecordsRoundTripAndADamagedOneIsIgnored) {
    g_mods.seeds[kGame] = 0xCAFEF00D;
    g_mods.choices[kGame] = "difficulty=hard\nrandom_items=on\n";
    const Bytes save = GameSave().game_id(kGame).bytes();
    const Bytes caller_copy = save;
    ASSERT_EQ(16384, write_save(save));
    EXPECT_EQ(caller_copy, save) << "the caller's bytes are never changed";

    // With the set values gone, what the read reports can only have come from the file.
    g_mods.seeds.clear();
    g_mods.choices.clear();
    read_save();
    ASSERT_EQ(1u, g_mods.seeds_loaded.size());
    EXPECT_EQ(std::make_pair(uint32_t{kGame}, 0xCAFEF00Du), g_mods.seeds_loaded[0]);
    ASSERT_EQ(1u, g_mods.choices_loaded.size());
    EXPECT_EQ("difficulty=hard\nrandom_items=on\n", g_mods.choices_loaded[0].second);

    // One flipped byte anywhere in a record (magic, id, seed, text or check) voids that record only.
    const size_t flips[] = {GameSave::kSeedRecordOffset + 3, GameSave::kSeedRecordOffset + 13,
                            GameSave::kSeedRecordOffset + 19, GameSave::kOptionsRecordOffset + 9,
                            GameSave::kOptionsRecordOffset + 15};
    // The seed record is 20 bytes with its check in the last four, so +19 hits the check. In the
    // options record bytes 10 and 11 are the length and the text starts at 12, so +15 falls in the
    // text.
    for (size_t at : flips) {
        SCOPED_TRACE(at);
        Bytes damaged = on_card();
        damaged[at] ^= 0x01;
        kesh::test::write_file(cards_.path(0, "GAME"), damaged);
        g_mods.seeds_loaded.clear();
        g_mods.choices_loaded.clear();
        read_save();
        // The seed record lies before the options record, so an offset below the second one's
        // start belongs to the seed. The undamaged record must still be reported once.
        const bool seed_damaged = at < GameSave::kOptionsRecordOffset;
        EXPECT_EQ(seed_damaged ? 0u : 1u, g_mods.seeds_loaded.size());
        EXPECT_EQ(seed_damaged ? 1u : 0u, g_mods.choices_loaded.size());
        // The same XOR undoes the flip. Without it the next round, which starts from the file on
        // the card, would carry two damaged bytes.
        damaged[at] ^= 0x01;
        kesh::test::write_file(cards_.path(0, "GAME"), damaged);
    }
}

TEST_F(SaveRecords, RecordsOfAnotherGameOrTooLongAreIgnored) {
    struct Case {
        const char *name;
        Bytes bytes;
    };
    Bytes too_long = GameSave().game_id(kGame).options_record("x").bytes();
    // The length is stored low byte first: 0x0BE9 is 3,049, one more than the 3,048 that fit
    // between the record's 12-byte head and its 4-byte check.
    too_long[GameSave::kOptionsRecordOffset + 10] = 0xE9;  // 3,049 bytes of text
    too_long[GameSave::kOptionsRecordOffset + 11] = 0x0B;
    const Case cases[] = {
        {"a foreign game id", GameSave().game_id(kGame).seed_record(5, 0x0999).options_record("a=1\n", 0x0999).bytes()},
        {"text longer than its room", too_long},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Written straight to the host file, so no card write can alter the records before the
        // read judges them. In the foreign case the save itself has the id kGame and only its
        // records say 0x0999.
        kesh::test::write_file(cards_.path(0, "GAME"), c.bytes);
        g_mods.seeds_loaded.clear();
        g_mods.choices_loaded.clear();
        read_save();
        EXPECT_TRUE(g_mods.seeds_loaded.empty());
        EXPECT_TRUE(g_mods.choices_loaded.empty());
    }
}

// As soon as one record is written, the other may not survive from the caller's buffer. With seed
// 222 set and no choices, the read must report 222 instead of 111 and must not report "old=1".
TEST_F(SaveRecords, WritingOneRecordVoidsTheOtherThatTheCallerStillHeld) {
    // The caller's buffer still holds both records of an older save, with valid checks.
    const Bytes older = GameSave().game_id(kGame).seed_record(111).options_record("old=1\n").bytes();
    struct Case {
        const char *name;
        std::function<void()> mods;
        // How many seeds and choices the read after the write must report.
        size_t seeds, choices;
    };
    const Case cases[] = {
        {"a seed only", [] { g_mods.seeds[kGame] = 222; }, 1, 0},
        {"choices only", [] { g_mods.choices[kGame] = "new=2\n"; }, 0, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        g_mods = {};
        c.mods();
        ASSERT_EQ(16384, write_save(older));
        // Drops the values the case set before the read, so the lists hold only what the save
        // gives back.
        g_mods = {};
        read_save();
        ASSERT_EQ(c.seeds, g_mods.seeds_loaded.size());
        ASSERT_EQ(c.choices, g_mods.choices_loaded.size());
        if (c.seeds == 1) {
            EXPECT_EQ(222u, g_mods.seeds_loaded[0].second);
        }
        if (c.choices == 1) {
            EXPECT_EQ("new=2\n", g_mods.choices_loaded[0].second);
        }
    }
}

TEST_F(SaveRecords, ChecksAgreeWithPythonsFnv1a) {
    g_mods.seeds[kGame] = 0x01020304;
    // 13,320 for the record's start, 12 for its head, 3,048 for the text and 4 for the check add
    // up to 16,384, the save's last byte.
    g_mods.choices[kGame] = std::string(3048, 'z');  // the whole room: the check ends the save
    ASSERT_EQ(16384, write_save(GameSave().game_id(kGame).bytes()));
    // Recomputes both checks apart from the C++ code. The seed's check covers the 16 bytes before
    // it; the options' check covers the 12-byte head and the n bytes of text, and follows the text
    // directly, so its place moves with n. Both are stored low byte first.
    const char *script = R"(
import sys
def fnv(b):
    h = 0x811C9DC5
    for x in b:
        h = ((h ^ x) * 0x01000193) & 0xFFFFFFFF
    return h
d = open(sys.argv[1], 'rb').read()
s, o = d[13288:13308], d[13320:]
n = int.from_bytes(o[10:12], 'little')
print(s[:8].decode(), fnv(s[:16]) == int.from_bytes(s[16:20], 'little'),
      o[:8].decode(), n, fnv(o[:12 + n]) == int.from_bytes(o[12 + n:16 + n], 'little'))
)";
    const kesh::test::ProgramResult result =
        kesh::test::run_program(KESH_PYTHON3, {"-c", script, cards_.path(0, "GAME").string()});
    ASSERT_TRUE(result.exited && result.exit_status == 0) << result.err;
    EXPECT_EQ("KSHSEED1 True KSHOPTS1 3048 True\n", result.out);
}
