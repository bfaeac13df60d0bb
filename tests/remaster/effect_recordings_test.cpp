// The remastered effect recordings: the environment's override, the save banks and the bank files that
// choose between them, the archives of spell and table files with the recording each played block gets,
// and the bounds of the archive list and of the table files' offsets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "src/remaster/effect_recordings.h"
#include "src/remaster/remaster.h"
#include "src/remaster/remaster_files.h"
#include "tests/remaster/sound_fixture.h"
#include "tests/support/bytes.h"
#include "tests/support/remaster_sound_files.h"
#include "tests/support/temp_dir.h"

namespace {

using kesh::remaster::Effect;
using kesh::test::Bytes;
using kesh::test::ByteWriter;
using kesh::test::EffectRecording;

// An effect whose size tells it apart: `frames` mono frames.
EffectRecording sized(size_t frames) { return kesh::test::pcm_effect(std::vector<int16_t>(frames, 100)); }

// A sound driver data block: the magic, kind 1, length and a body marked by `mark`.
Bytes driver_block(uint8_t mark) {
    // Each block is 48 bytes: 12 of header, 20 of the mark and 16 of mark + 1. The tests play
    // copies at other addresses than the file's, so a block is known by its bytes and needs a mark
    // of its own.
    ByteWriter w;
    w.text("TESK").u32le(1).u32le(0x40).fill(20, mark).fill(16, static_cast<uint8_t>(mark + 1));
    return w.take();
}

Bytes spell_file(const std::vector<Bytes> &blocks) {
    ByteWriter w;
    w.fill(8, 0xEE);
    for (const Bytes &b : blocks) w.bytes(b);
    return w.take();
}

// One effect table: its count c (entries + 1), the entries' offsets and the end offset, then the entries.
Bytes effect_table(const std::vector<Bytes> &entries) {
    ByteWriter w;
    const auto c = static_cast<uint32_t>(entries.size() + 1);
    // The offsets count from the table's start and skip the count and the c offsets. One entry of
    // 24 bytes gives c = 2, the entry at 12 and the end at 36; the end offset is what gives the
    // last entry its size.
    uint32_t at = 4 + 4 * c;
    w.u32le(c);
    for (const Bytes &e : entries) {
        w.u32le(at);
        at += static_cast<uint32_t>(e.size());
    }
    w.u32le(at);
    for (const Bytes &e : entries) w.bytes(e);
    return w.take();
}

// A monster's effect file: the count of tables, their offsets, the tables.
Bytes table_set(const std::vector<Bytes> &tables) {
    ByteWriter w;
    w.u32le(static_cast<uint32_t>(tables.size()));
    // These offsets count from the file's start, so a single table begins at 8 and the first of
    // two at 12. The offsets inside a table stay relative to that table.
    uint32_t at = 4 + 4 * static_cast<uint32_t>(tables.size());
    for (const Bytes &t : tables) {
        w.u32le(at);
        at += static_cast<uint32_t>(t.size());
    }
    for (const Bytes &t : tables) w.bytes(t);
    return w.take();
}

// The id is the low 32 bits of the bytes' address, so the played bytes have to stay in place
// between being queued and being asked for.
uint32_t id_of(const Bytes &played) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(played.data())); }

class EffectRecordings : public sound_test::RemasterSound {
protected:
    void SetUp() override {
        RemasterSound::SetUp();
        kesh::remaster::prepare_effects();
    }
    void archive(const std::string &name, const std::map<std::string, EffectRecording> &entries) const {
        remaster_file("sound/" + name + ".psb", kesh::test::effect_archive(entries));
    }
    static void deliver(const std::string &path, const Bytes &bytes) {
        kesh_remaster_effects_file(path.c_str(), bytes.data(), bytes.size());
    }
    // The size of the recording queued for `played`, or 0 for none.
    static uint32_t played_size(const Bytes &played) {
        // What is queued here is taken at once, so calls don't mix. The size is in bytes, two for
        // each 16-bit mono frame: a recording made by sized(10) answers 20.
        kesh_remaster_effects_data(played.data());
        const Effect *e = kesh::remaster::take_pending_effect(id_of(played));
        return e != nullptr ? e->size : 0;
    }
};

TEST_F(EffectRecordings, TheEnvironmentOverridesTheSwitch) {
    struct Case {
        const char *value;  // null: unset
        bool switch_on;
        bool enabled;
    };
    // A value that isn't empty decides: 1 turns the effects on, 0 and no turn them off. An empty
    // or unset one leaves it to the switch.
    const Case cases[] = {
        {"1", false, true}, {"1", true, true}, {"0", true, false}, {"no", true, false},
        {"", false, false}, {"", true, true},   {nullptr, true, true}, {nullptr, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.value != nullptr ? c.value : "unset") + (c.switch_on ? ", on" : ", off"));
        kesh::test::ScopedEnv env("KESH_REMASTER_EFFECTS", c.value);
        kesh_native_remaster_set_effects(c.switch_on ? 1 : 0);
        kesh::remaster::prepare_effects();
        EXPECT_EQ(c.enabled, kesh::remaster::effects_enabled());
    }
}

TEST_F(EffectRecordings, NumberedSoundsComeFromTheCurrentSaveBank) {
    // Two of the three members count in save00, since 000000 is not a sound number. In save01
    // 010005 alone has the bank's prefix, so 000006 is left out. These are the 2 and the 1 of the
    // log.
    archive("save00", {{"000005", sized(10)}, {"001023", sized(11)}, {"000000", sized(12)}});
    archive("save01", {{"010005", sized(20)}, {"000006", sized(21)}});
    testing::internal::CaptureStderr();
    kesh::remaster::load_effect_banks();
    EXPECT_EQ("[kesh-native] The Remaster's sound/save00.psb, 2 effects.\n"
              "[kesh-native] The Remaster's sound/save01.psb, 1 effects.\n",
              testing::internal::GetCapturedStderr());
    EXPECT_TRUE(kesh::remaster::effect_banks_loaded());
    const auto size = [](int n) {
        const Effect *e = kesh::remaster::bank_effect(n);
        return e != nullptr ? e->size : 0;
    };
    EXPECT_EQ(40u, size(5)) << "bank 1 at start";
    EXPECT_EQ(0u, size(6)) << "a member of another bank's name is not this bank's";
    // The deliveries carry the same 100 bytes, so the path alone chooses the bank: EFFECT00.DAT
    // bank 0, EFFECT.SET and EFFECT01.DAT bank 1. Sound 5 goes from 20 frames (40 bytes) to 10 (20
    // bytes) and back.
    deliver("SND_HERO/EFFECT00.DAT", Bytes(100));
    EXPECT_EQ(20u, size(5));
    EXPECT_EQ(22u, size(1023));
    // Sound numbers run from 1 to 1023. Sound 0 finds nothing even though the archive has a member
    // 000000.
    EXPECT_EQ(0u, size(0));
    EXPECT_EQ(0u, size(1024));
    deliver("SOUND/EFFECT.SET", Bytes(100));
    EXPECT_EQ(40u, size(5));
    deliver("SND_HERO/EFFECT00.DAT", Bytes(100));
    deliver("SND_HERO/EFFECT01.DAT", Bytes(100));
    EXPECT_EQ(1, kesh::remaster::current_effect_bank());
}

TEST_F(EffectRecordings, AMissingBankIsReported) {
    archive("save00", {});
    testing::internal::CaptureStderr();
    kesh::remaster::load_effect_banks();
    EXPECT_EQ("[kesh-native] The Remaster's sound/save00.psb, 0 effects.\n"
              "[kesh-native] The Remaster's sound/save01.psb couldn't be read.\n",
              testing::internal::GetCapturedStderr());
    // Loaded means that both banks have been tried: an empty one and a missing one count as well.
    EXPECT_TRUE(kesh::remaster::effect_banks_loaded());
}

TEST_F(EffectRecordings, ASpellFilesBlocksPlayTheirLevelsRecordings) {
    // VV124: the dark element's second level, low variant: archive effect_y2, key 360012, block k 360012 + 2k.
    archive("effect_y2", {{"360012", sized(1)}, {"360014", sized(2)}, {"360016", sized(3)}});
    const std::vector<Bytes> blocks = {driver_block(1), driver_block(2), driver_block(3), driver_block(4)};
    const Bytes file = spell_file(blocks);
    deliver("ESK/EFFECT/VV124.STV", file);
    EXPECT_EQ(0u, played_size(blocks[2])) << "the archive is not loaded yet";
    testing::internal::CaptureStderr();
    kesh::remaster::load_waiting_archives();
    EXPECT_EQ("[kesh-native] The Remaster's sound/effect_y2.psb, 3 effects.\n", testing::internal::GetCapturedStderr());
    // Block 2 gets 360012 + 2 × 2 = 360016, which has 3 frames or 6 bytes. The same block found
    // nothing before the load, so a miss is not remembered.
    EXPECT_EQ(6u, played_size(blocks[2]));
    EXPECT_EQ(2u, played_size(blocks[0]));
    EXPECT_EQ(0u, played_size(blocks[3])) << "no recording 360018";
    EXPECT_EQ(0u, played_size(driver_block(9)));
}

TEST_F(EffectRecordings, SpellFileNamesChooseArchiveAndKey) {
    struct Case {
        const char *file;
        const char *archive;  // null: not a spell file
        const char *member;   // the recording of its first block
    };
    // The last four look like spell file names but have a level of 8 or 0, the number 110 or the
    // letter X, and so they get no archive and no recording.
    const Case cases[] = {
        {"FIRE3U.STV", "effect_fire", "330024"}, {"FIRE3L.STV", "effect_fire", "330020"},
        {"VV38.STV", "effect_water", "320004"},  {"VV39.STV", "effect_water", "320008"},
        {"VV51.STV", "effect_water", "320056"},  {"VV66.STV", "effect_jimen", "380004"},
        {"VV130.STV", "effect_yami5", "360036"}, {"L1U.STV", "effect_l1", "350008"},
        {"S2R.STV", "effect_s2rlv1", "350012"},  {"L6L.STV", "effect_l6", "350044"},
        {"FIRE8U.STV", nullptr, nullptr},        {"FIRE0U.STV", nullptr, nullptr},
        {"VV110.STV", nullptr, nullptr},         {"L3X.STV", nullptr, nullptr},
    };
    // Case i's recording has i + 1 frames.
    std::map<std::string, std::map<std::string, EffectRecording>> archives;
    // A size of its own for each row shows when a block gets another row's recording: VV38 is row
    // 2, has 3 frames and answers 6. Rows are gathered by archive first because archive() writes a
    // whole file at once.
    for (size_t i = 0; i < std::size(cases); ++i) {
        if (cases[i].archive != nullptr) archives[cases[i].archive][cases[i].member] = sized(i + 1);
    }
    for (const auto &[name, entries] : archives) archive(name, entries);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case &c = cases[i];
        SCOPED_TRACE(c.file);
        // The marks 10, 11 and so on set this row's block apart from those delivered before, so a
        // name that isn't a spell file's can't find an earlier row's recording.
        const Bytes block = driver_block(static_cast<uint8_t>(10 + i));
        deliver(std::string("ESK/EFFECT/") + c.file, spell_file({block}));
        testing::internal::CaptureStderr();
        kesh::remaster::load_waiting_archives();
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(c.archive != nullptr ? 2 * (i + 1) : 0u, played_size(block));
    }
}

TEST_F(EffectRecordings, ATableFilesEntriesPlayTheirRowsRecordings) {
    // AXE.EFF: entries 0 and 1 share 470019, entry 2 is 470008, entry 3 470012 (absent from the archive).
    archive("ef_axe", {{"470019", sized(5)}, {"470008", sized(6)}});
    // The positions used below follow from the sizes: 8 bytes of set header and 24 of table header
    // put entry 0 at 32, the next at 56, 80 and 100, and the file ends at 130.
    const Bytes axe = table_set({effect_table({Bytes(24, 0x51), Bytes(24, 0x52), Bytes(20, 0x53), Bytes(30, 0x54)})});
    deliver("SND_MON/AXE.EFF", axe);
    // TWO.EFF: two tables; table 1 entry 1's first row names a recording the archive lacks.
    archive("ef_two", {{"480001", sized(7)}, {"480002", sized(8)}, {"480003", sized(9)}});
    const Bytes two = table_set({effect_table({Bytes(40, 0x61)}), effect_table({Bytes(40, 0x62), Bytes(40, 0x63)})});
    deliver("SND_MON/TWO.EFF", two);
    // A hero's file is one table without a count.
    archive("hero_hero1", {{"490001", sized(4)}});
    const Bytes hero = effect_table({Bytes(32, 0x71), Bytes(16, 0x72)});
    deliver("SND_HERO/HERO1.EFF", hero);
    testing::internal::CaptureStderr();
    kesh::remaster::load_waiting_archives();
    EXPECT_EQ("[kesh-native] The Remaster's sound/ef_axe.psb, 2 effects.\n"
              "[kesh-native] The Remaster's sound/ef_two.psb, 3 effects.\n"
              "[kesh-native] The Remaster's sound/hero_hero1.psb, 1 effects.\n",
              testing::internal::GetCapturedStderr());
    // The game plays an entry from the file's bytes, so what follows the entry is there too, and the game's
    // memory goes on after the file's end.
    const auto from = [](const Bytes &file, size_t at) {
        Bytes played(file.begin() + static_cast<ptrdiff_t>(at), file.end());
        // AXE entry 3 has just 30 bytes up to the file's end, so 18 zeros fill it up to 48.
        played.resize(std::max<size_t>(played.size(), 48));
        return played;
    };
    struct Case {
        const char *what;
        Bytes played;
        uint32_t size;
    };
    // An entry matches from its first byte: offset 40 is 8 bytes into AXE entry 0 and finds
    // nothing. Entries 0 and 1 share a recording of 5 frames, hence 10 for both.
    const Case cases[] = {
        {"AXE entry 0", from(axe, 32), 10}, {"AXE entry 1", from(axe, 56), 10},
        {"AXE entry 2", from(axe, 80), 12}, {"AXE entry 3", from(axe, 100), 0},
        {"TWO table 0", from(two, 24), 14}, {"TWO table 1 entry 0", from(two, 80), 16},
        {"TWO table 1 entry 1", from(two, 120), 18}, {"HERO1 entry 0", from(hero, 16), 8},
        {"an entry's tail", from(axe, 40), 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.size, played_size(c.played));
    }
}

TEST_F(EffectRecordings, OffsetsOutsideATableFileAreSkipped) {
    archive("ef_bad", {{"470019", sized(5)}});
    const Bytes entry(24, 0x33);
    struct Case {
        const char *what;
        Bytes file;
        uint32_t size;
    };
    // The good table shows that the recording is there, so the zeros after it come from the bad
    // counts and offsets. 0xFFFFFFF8 read as signed is -8, and the short entry runs from 12 to 20,
    // which is 8 bytes.
    const Case cases[] = {
        {"a good table", ByteWriter().u32le(1).u32le(8).bytes(effect_table({entry})).take(), 10},
        {"sixteen tables announced in 8 bytes", ByteWriter().u32le(16).u32le(8).take(), 0},
        {"a negative table count", ByteWriter().u32le(0xFFFFFFFF).u32le(8).bytes(effect_table({entry})).take(), 0},
        {"a table past the end", ByteWriter().u32le(1).u32le(0x7FFFFFF0).bytes(effect_table({entry})).take(), 0},
        {"a negative table offset", ByteWriter().u32le(1).u32le(0xFFFFFFF8).bytes(effect_table({entry})).take(), 0},
        {"an entry count over 256", ByteWriter().u32le(1).u32le(8).u32le(257).fill(64, 0x33).take(), 0},
        {"an entry offset past the end", ByteWriter().u32le(1).u32le(8).u32le(2).u32le(0x100).u32le(0x120).take(), 0},
        {"a negative entry offset",
         ByteWriter().u32le(1).u32le(8).u32le(2).u32le(0xFFFFFF00).u32le(16).bytes(entry).take(), 0},
        {"an entry of fewer than 16 bytes", ByteWriter().u32le(1).u32le(8).u32le(2).u32le(12).u32le(20).fill(24, 0x33).take(), 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The name is the same each time, so a delivery has to replace what the one before left.
        // Otherwise the good table's entry would still be found by its bytes and answer 10.
        deliver("SND_MON/BAD.EFF", c.file);
        testing::internal::CaptureStderr();
        kesh::remaster::load_waiting_archives();
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(c.size, played_size(entry));
    }
}

TEST_F(EffectRecordings, ArchivesStopAt64AndFailedOnesAreNotRetried) {
    for (int i = 0; i < 64; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "hero_e%02d", i);
        archive(name, {});
    }
    for (int i = 0; i < 64; ++i) {
        char path[32];
        std::snprintf(path, sizeof path, "SND_HERO/E%02d.EFF", i);
        deliver(path, effect_table({Bytes(16, static_cast<uint8_t>(i))}));
    }
    // The 65th archive does exist on disk, so reading it would log a line, as a failed read would.
    // The empty log at the end shows that it wasn't tried.
    remaster_file("sound/hero_e64.psb", kesh::test::effect_archive({{"470019", sized(3)}}));
    testing::internal::CaptureStderr();
    kesh::remaster::load_waiting_archives();
    testing::internal::GetCapturedStderr();
    // The 65th archive is never made: its table slot has none, its blocks get no recording.
    deliver("SND_HERO/E64.EFF", effect_table({Bytes(16, 0xAB)}));
    testing::internal::CaptureStderr();
    kesh::remaster::load_waiting_archives();
    EXPECT_EQ("", testing::internal::GetCapturedStderr());
}

TEST_F(EffectRecordings, AMissingArchiveFailsOnce) {
    // The lambdas below have no captures, so the disk provider and the count reach them through
    // the context pointer. Reads are counted; exists and is_folder are passed on uncounted.
    struct Counting {
        const KeshRemasterFilesProvider *disk;
        int reads = 0;
    } counting{kesh_remaster_files_provider()};
    const KeshRemasterFilesProvider provider{
        [](void *c, const char *path, size_t *size) {
            auto *self = static_cast<Counting *>(c);
            self->reads += 1;
            return self->disk->read(self->disk->context, path, size);
        },
        [](void *c, const char *path) {
            const KeshRemasterFilesProvider *disk = static_cast<Counting *>(c)->disk;
            return disk->exists(disk->context, path);
        },
        [](void *c, const char *path) {
            const KeshRemasterFilesProvider *disk = static_cast<Counting *>(c)->disk;
            return disk->is_folder(disk->context, path);
        },
        &counting};
    kesh_remaster_use_files_provider(&provider);
    const Bytes entry(24, 0x44);
    deliver("SND_MON/GONE.EFF", table_set({effect_table({entry})}));
    kesh::remaster::load_waiting_archives();
    // Delivering the same file again gives the loader a second occasion to ask for the archive;
    // the count of 1 shows that it doesn't.
    deliver("SND_MON/GONE.EFF", table_set({effect_table({entry})}));
    kesh::remaster::load_waiting_archives();
    // The provider and its counter are locals, so their use has to end before they go out of
    // scope.
    kesh_remaster_use_files_provider(nullptr);
    EXPECT_EQ(1, counting.reads);
    EXPECT_EQ(0u, played_size(entry));
}

}  // namespace
