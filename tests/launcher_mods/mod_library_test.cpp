// The mod library's list: "mods.ini" read by its rules (order, repeats, comments, settings, seeds),
// written back with the "off=" lines of the mods that stay on, rows filled from the manifests, refused
// mods, relations and switch overrides, and "mods.ini" files as people and random bytes make them.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "launcher/core/common/atomic_file.h"
#include "launcher/core/common/json.h"
#include "launcher/core/mods/mod_library.h"
#include "launcher/core/mods/mods_list.h"
#include "tests/support/mod_home.h"
#include "tests/support/faulty_files.h"

namespace {

namespace fs = std::filesystem;
using kesh::launcher::Json;
using kesh::launcher::ModEntry;
using kesh::launcher::ModLibrary;
using kesh::test::ModFolder;
using kesh::test::ModHome;
using kesh::test::shown;

std::string joined(const std::vector<std::string> &texts) {
    std::string text;
    for (const std::string &t : texts) text += (text.empty() ? "" : ",") + t;
    return text;
}

// The pointer is into the caller's vector, so it no longer fits its id once rows are swapped or
// added. A missing id records a failure but doesn't end the test.
ModEntry *find_row(std::vector<ModEntry> &rows, const std::string &id) {
    for (ModEntry &row : rows) {
        if (row.id == id) return &row;
    }
    ADD_FAILURE() << "no row " << id;
    return nullptr;
}

// The folders are added as c, a, b, so rows sorted by name can't merely be following the order of
// creation.
class ThreeMods : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char *id : {"c.mod", "a.mod", "b.mod"}) home_.add_user(ModFolder(id));
    }

    ModHome home_;
};

// In the expected text + is a mod that is on, - one that is off, and ~ one that is on but named by
// an off= line. Mods on in the list come first, in its order, and the others follow by name: the
// list b, a, b gives b, a, then c off.
TEST_F(ThreeMods, ReadsOrderRepeatsCommentsAndSettingsByTheListsRules) {
    // Lines are trimmed at their ends only. A lone CR leaves a.mod and b.mod joined as one id that
    // matches no folder, and "off= a.mod" names an id that starts with a space. A byte order mark
    // sticks to the first id in the same way, so a.mod stays off while b.mod on the next line is
    // on.
    const struct {
        const char *name;
        std::optional<std::string> list;
        const char *rows;
    } cases[] = {
        {"no mods.ini", std::nullopt, "a.mod- b.mod- c.mod-"},
        {"an empty mods.ini", "", "a.mod- b.mod- c.mod-"},
        {"load order, a repeat counts once", "b.mod\na.mod\nb.mod\n", "b.mod+ a.mod+ c.mod-"},
        {"a note after an id is part of it", "a.mod # note\n", "a.mod- b.mod- c.mod-"},
        {"CR LF, spaces and tabs around ids", "c.mod\r\n \tb.mod \r\n", "c.mod+ b.mod+ a.mod-"},
        {"CR alone ends no line", "a.mod\rb.mod\r", "a.mod- b.mod- c.mod-"},
        {"comments and empty lines", "# c.mod\n\n \t\r\n  #a.mod\nb.mod", "b.mod+ a.mod- c.mod-"},
        {"an id without a folder makes no row", "gone.mod\nb.mod\n", "b.mod+ a.mod- c.mod-"},
        {"settings that are no known key", "OFF=a.mod\nmode=1\nc.mod=\nc.mod", "c.mod+ a.mod- b.mod-"},
        {"off= for a mod that is on", "a.mod\n  off=a.mod\t\noff=b.mod\n", "a.mod+~ b.mod- c.mod-"},
        {"off= keeps the rest of its line", "a.mod\noff= a.mod\nOFF=a.mod\n", "a.mod+ b.mod- c.mod-"},
        {"off= alone turns nothing on", "off=a.mod\nseed=4\n", "a.mod- b.mod- c.mod-"},
        {"a line from another system's editor", "\xef\xbb\xbf" "a.mod\nb.mod\n", "b.mod+ a.mod- c.mod-"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code ignored;
        // The cases share one home, so the last case's list must go first, or a case without a
        // file would read it.
        fs::remove(home_.list_file(), ignored);
        if (c.list) home_.write_list(*c.list);
        EXPECT_EQ(c.rows, shown(home_.library().scan()));
    }
}

// The last seed= line decides even when it is bad: seed=5 then seed=x gives no seed, not 5. The
// digit limit counts leading zeros, so 0000000001 is 1 but one more zero refuses it. 4294967296
// has ten digits too, so length alone can't refuse it.
TEST(ModListSeed, IsTheLastSeedLineWhenItIsTenDigitsAtMostBelowTwoToTheThirtySecond) {
    const struct {
        const char *list;
        std::optional<std::uint32_t> seed;
    } cases[] = {
        {"seed=0", 0u},
        {"seed=4294967295", 4294967295u},
        {"seed=0000000001", 1u},
        {"a.mod\nseed=12 \r\n", 12u},
        {"seed=x\nseed=7", 7u},
        {"seed=4294967296", std::nullopt},
        {"seed=", std::nullopt},
        {"seed= 5", std::nullopt},
        {"seed=+5", std::nullopt},
        {"seed=-5", std::nullopt},
        {"seed=1 2", std::nullopt},
        {"seed=00000000001", std::nullopt},
        {"seed=99999999999", std::nullopt},
        {"seed=0x10", std::nullopt},
        {"seed=5\nseed=x", std::nullopt},
        {"Seed=5", std::nullopt},
        {"# seed=5", std::nullopt},
    };
    ModHome home;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.list);
        home.write_list(c.list);
        EXPECT_EQ(c.seed, home.library().seed());
    }
    // The field's text is taken as it stands: no trimming there.
    EXPECT_EQ(std::nullopt, ModLibrary::parse_seed("5 "));
    EXPECT_EQ(std::nullopt, ModLibrary::parse_seed(""));
    EXPECT_EQ(std::optional<std::uint32_t>(42), ModLibrary::parse_seed("42"));
}

// save() goes by the file as it stands at that moment as well as by the rows: an off= line
// survives only if its mod was already on in the file and is still on in the rows. The steps below
// therefore build on each other and can't be reordered.
TEST_F(ThreeMods, SavingKeepsAnOffLineOnlyWhileItsModStaysOn) {
    home_.write_list("a.mod\nb.mod\noff=a.mod\noff=c.mod\noff=gone.mod\n# a note\nmode=1\ngone.mod\nseed=9\n");
    const ModLibrary library = home_.library();
    std::vector<ModEntry> rows = library.scan();
    ASSERT_EQ("a.mod+~ b.mod+ c.mod-", shown(rows));
    std::string error;

    ASSERT_TRUE(library.save(rows, &error)) << error;
    EXPECT_EQ("a.mod\nb.mod\noff=a.mod\nseed=9\n", home_.list()) << "notes, other keys and folderless ids go";

    rows[0].enabled = false;
    ASSERT_TRUE(library.save(rows, &error)) << error;
    EXPECT_EQ("b.mod\nseed=9\n", home_.list());
    // The rows aren't scanned again, so row 0 still comes from the scan that saw off=a.mod. The
    // line must not return from there, as the last save took it out of the file.
    rows[0].enabled = true;
    ASSERT_TRUE(library.save(rows, &error)) << error;
    EXPECT_EQ("a.mod\nb.mod\nseed=9\n", home_.list()) << "on again, it is no longer off in the game";

    rows[2].enabled = true;
    // This new file names c.mod only in an off= line, so the next save counts c.mod as just turned
    // on and drops that line.
    home_.write_list("a.mod\noff=c.mod\n");
    ASSERT_TRUE(library.save(rows, std::uint32_t{0}, &error)) << error;
    EXPECT_EQ("a.mod\nb.mod\nc.mod\nseed=0\n", home_.list()) << "newly on, its old off= line goes";
    ASSERT_TRUE(library.save(rows, std::nullopt, &error)) << error;
    EXPECT_EQ("a.mod\nb.mod\nc.mod\n", home_.list());

    ASSERT_TRUE(library.save({}, std::nullopt, &error)) << error;
    EXPECT_TRUE(fs::exists(home_.list_file()));
    EXPECT_EQ("", home_.list());
}

TEST(ModListSave, AFailedWriteKeepsTheOldFileAndSaysWhy) {
    ModHome home;
    home.add_user(ModFolder("a.mod"));
    home.write_list("seed=3\n");
    kesh::test::FaultyFiles files;
    files.read_only.insert(home.user());
    std::vector<ModEntry> rows = home.library().scan();
    // A change worth writing: success would give a.mod and then seed=3, so the unchanged text at
    // the end shows that nothing was replaced.
    rows[0].enabled = true;
    std::string error;
    EXPECT_FALSE(home.library().save(rows, &error));
    EXPECT_NE(std::string::npos, error.find("cannot write")) << error;
    EXPECT_EQ("seed=3\n", home.list());
}

TEST(ModListSave, CreatesTheMissingModsFolder) {
    ModHome home;
    std::string error;
    ASSERT_TRUE(home.library().save({}, std::uint32_t{77}, &error)) << error;
    EXPECT_EQ("seed=77\n", home.list());
}

TEST(ModScan, FillsEachRowFromItsManifest) {
    ModHome home;
    home.add_user(ModFolder("plain.mod")
                      .set("name", Json("Plain"))
                      .set("version", Json("2.10.3"))
                      .set("author", Json("Mira"))
                      .set("description", Json("Skips what it can."))
                      .set("switches", Json(Json::Object{{"skip_movies", Json(true)}, {"always_run", Json(false)}})));
    home.add_user(ModFolder("scripted.mod").script("main.lua"));
    const std::vector<ModEntry> rows = home.library().scan();
    ASSERT_EQ(2u, rows.size());

    const ModEntry &plain = rows[0];
    EXPECT_EQ("Plain", plain.name);
    EXPECT_EQ("2.10.3", plain.version);
    EXPECT_EQ("Mira", plain.author);
    EXPECT_EQ("Skips what it can.", plain.description);
    // always_run is named though its value is false: the row lists the switches that the manifest
    // sets, whatever they are set to.
    EXPECT_EQ("always_run,skip_movies", joined(plain.switches)) << "in the manifest's order";
    EXPECT_FALSE(plain.changes_gameplay) << "switches alone are no script";
    EXPECT_FALSE(plain.bundled);
    ASSERT_TRUE(plain.manifest.has_value());
    EXPECT_EQ("plain.mod", plain.manifest->id);
    EXPECT_TRUE(plain.refused.empty());

    EXPECT_TRUE(rows[1].changes_gameplay);
    EXPECT_EQ("", rows[1].author);
}

// A refused row keeps its id, its place and the reason. The manifest is dropped, the name falls
// back to the id, and a mod that requires it is told that it isn't on, although mods.ini lists it.
TEST(ModScan, ARefusedManifestStillMakesARowThatTakesNoPartInRelations) {
    const struct {
        const char *name;
        ModFolder mod;
        // The game id that the library reads for. A ModFolder is for SLPS-03382 unless set
        // otherwise, so a plain x.mod is refused when the library reads for another edition.
        std::string game;
        const char *refusal;  // the start of it
    } cases[] = {
        {"no mod.json", ModFolder("x.mod").without_manifest(), "SLPS-03382", "it has no mod.json"},
        {"not JSON", ModFolder("x.mod").manifest_bytes("{"), "SLPS-03382", "its mod.json isn't a JSON object"},
        {"another folder name", ModFolder("y.mod").folder_name("x.mod"), "SLPS-03382", "its folder is named x.mod"},
        {"the other edition's mod", ModFolder("x.mod"), "", "it's for SLPS-03382, and this is the "},
        {"a newer mod API", ModFolder("x.mod").set("api", Json(7)), "SLPS-03382", "it needs mod API 7"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ModHome home;
        home.add_user(c.mod);
        // Accepted for the edition the library reads for, so an empty game id must mean North America.
        home.add_user(ModFolder("needs.mod")
                          .set("game", Json(c.game.empty() ? "SLUS-04417" : "SLPS-03382"))
                          .relation("requires", "x.mod")
                          .switches({"skip_movies"}));
        home.write_list("x.mod\nneeds.mod\n");
        const std::vector<ModEntry> rows = home.library(c.game).scan();
        ASSERT_EQ(2u, rows.size());
        const ModEntry &refused = rows[0];
        EXPECT_EQ("x.mod", refused.id);
        EXPECT_EQ("x.mod", refused.name);
        EXPECT_TRUE(refused.enabled) << "a refused mod keeps its place in mods.ini";
        EXPECT_FALSE(refused.manifest.has_value());
        EXPECT_TRUE(refused.version.empty() && refused.switches.empty());
        EXPECT_FALSE(refused.refused.empty());
        EXPECT_EQ(0u, refused.refused.find(c.refusal)) << refused.refused;
        EXPECT_TRUE(refused.unmet.empty() && refused.clashes.empty() && refused.warnings.empty());
        EXPECT_EQ("it needs x.mod, which isn't on", rows[1].unmet);
        EXPECT_TRUE(rows[1].overridden_switches.empty() && rows[1].overridden_by.empty());
    }
}

// "over|by|clashes|unmet" of each row, rows parted by spaces.
std::string standings(const std::vector<ModEntry> &rows) {
    std::string text;
    for (const ModEntry &row : rows) {
        // The two override fields look opposite ways: overridden_switches holds what this row lost
        // to a later one, and overridden_by holds the mods that this row overrides. When a.mod and
        // then b.mod set skip_movies, the text is "a.mod:skip_movies|||" and "b.mod:|a.mod||".
        text += (text.empty() ? "" : " ") + row.id + ":" + joined(row.overridden_switches) + "|" +
                joined(row.overridden_by) + "|" + joined(row.clashes) + "|" + (row.unmet.empty() ? "" : "unmet");
    }
    return text;
}

// In the three-mod case c.mod comes last and owns both switches. a.mod lost two but is named once
// on c.mod, and b.mod names nobody, as only the final owner is credited. Unmet needs pass down a
// chain: b.mod lacks gone.mod, so c.mod, which needs b.mod, can't run either and a.mod keeps its
// switch. A clash shows on both mods though one declares it, and takes neither out of the contest
// for switches.
TEST(ModScan, TheLastModThatRunsOwnsEachSwitchAndTheOthersAreOverridden) {
    const struct {
        const char *name;
        std::vector<ModFolder> mods;
        const char *list;
        const char *standings;
    } cases[] = {
        {"two mods set one switch to the same value",
         {ModFolder("a.mod").switches({"skip_movies"}),
          ModFolder("b.mod").switches({"skip_movies"})},
         "a.mod\nb.mod", "a.mod:skip_movies||| b.mod:|a.mod||"},
        {"the order decides, not the name",
         {ModFolder("a.mod").switches({"skip_movies"}),
          ModFolder("b.mod").switches({"skip_movies"})},
         "b.mod\na.mod", "b.mod:skip_movies||| a.mod:|b.mod||"},
        {"each overridden mod is named once",
         {ModFolder("a.mod").switches({"always_run", "skip_movies"}),
          ModFolder("b.mod").switches({"skip_movies"}),
          ModFolder("c.mod").switches({"always_run", "skip_movies"})},
         "a.mod\nb.mod\nc.mod", "a.mod:always_run,skip_movies||| b.mod:skip_movies||| c.mod:|a.mod,b.mod||"},
        {"a mod that cannot run owns nothing and is never overridden",
         {ModFolder("a.mod").switches({"skip_movies"}),
          ModFolder("b.mod").switches({"skip_movies"}).relation("requires", "gone.mod"),
          ModFolder("c.mod").switches({"skip_movies"}).relation("requires", "b.mod")},
         "a.mod\nb.mod\nc.mod", "a.mod:||| b.mod:|||unmet c.mod:|||unmet"},
        {"a mod that is off takes no part",
         {ModFolder("a.mod").switches({"skip_movies"}),
          ModFolder("b.mod").switches({"skip_movies"})},
         "a.mod", "a.mod:||| b.mod:|||"},
        {"clashing mods still decide switches",
         {ModFolder("a.mod").switches({"skip_movies"}).relation("incompatible", "b.mod"),
          ModFolder("b.mod").switches({"skip_movies"})},
         "a.mod\nb.mod", "a.mod:skip_movies||b.mod| b.mod:|a.mod|a.mod|"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ModHome home;
        for (const ModFolder &mod : c.mods) home.add_user(mod);
        home.write_list(c.list);
        EXPECT_EQ(c.standings, standings(home.library().scan()));
    }
}

// resolve_conflicts() is given just the rows, so it follows their on and off states and their
// order in the vector, not mods.ini. Call it after changing or moving rows and before reading the
// results, which don't update by themselves.
TEST(ModScan, ResolvingAgainFollowsTogglesAndMovesAndClashesArePairedOnce) {
    ModHome home;
    home.add_user(ModFolder("a.mod").switches({"skip_movies"}).relation("incompatible", "c.mod"));
    home.add_user(ModFolder("b.mod").switches({"skip_movies"}).set("seed", Json(true)));
    home.add_user(ModFolder("c.mod").relation("incompatible", "a.mod"));
    home.write_list("a.mod\nb.mod\n");
    std::vector<ModEntry> rows = home.library().scan();
    EXPECT_TRUE(ModLibrary::clashing(rows).empty());
    EXPECT_TRUE(ModLibrary::wants_seed(rows));

    rows[2].enabled = true;
    std::swap(rows[0], rows[1]);
    ModLibrary::resolve_conflicts(rows);
    EXPECT_EQ("b.mod:skip_movies||| a.mod:|b.mod|c.mod| c.mod:||a.mod|", standings(rows));
    using Pairs = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ((Pairs{{"a.mod", "c.mod"}}), ModLibrary::clashing(rows));

    // Turning b.mod off must clear both sides of the old override: the lost switch on b.mod and
    // the mention of b.mod on a.mod. The clash of a.mod and c.mod stays, as both are still on.
    find_row(rows, "b.mod")->enabled = false;
    ModLibrary::resolve_conflicts(rows);
    EXPECT_FALSE(ModLibrary::wants_seed(rows)) << "only a mod that is on wants a seed";
    EXPECT_EQ("b.mod:||| a.mod:||c.mod| c.mod:||a.mod|", standings(rows)) << "no stale results stay";
}

// The mod asks for a seed and is listed as on, so its refusal is what keeps the answer at false.
TEST(ModScan, ARefusedModNeverWantsASeed) {
    ModHome home;
    home.add_user(ModFolder("a.mod").set("seed", Json(true)).set("api", Json(4)));
    home.write_list("a.mod\n");
    const std::vector<ModEntry> rows = home.library().scan();
    ASSERT_FALSE(rows[0].refused.empty());
    EXPECT_FALSE(ModLibrary::wants_seed(rows));
}

// "mods.ini" is shared with the game and edited by hand; whatever it holds, a scan lists the folders.
TEST(ModListInput, AnyBytesHugeFilesAndLongListsReadByTheSameRules) {
    ModHome home;
    for (const char *id : {"a.mod", "b.mod", "c.mod"}) home.add_user(ModFolder(id));

    for (std::uint64_t seed = 1; seed <= 20; ++seed) {
        const kesh::test::Bytes noise = kesh::test::random_bytes(4096, seed);
        std::string text(noise.begin(), noise.end());
        // The newline ends whatever line the noise broke off in, so that c.mod stands on a line of
        // its own.
        text += "\nc.mod\n";
        home.write_list(text);
        std::vector<ModEntry> rows = home.library().scan();
        ASSERT_EQ(3u, rows.size()) << seed;
        EXPECT_TRUE(find_row(rows, "c.mod")->enabled) << seed;
    }

    std::string many;
    // Ten thousand ids without a folder surround the real ones. b.mod comes after m5000 and a.mod
    // after m7000, so b.mod leads, and its repeat must not move it.
    for (int i = 0; i < 10000; ++i) {
        many += "m" + std::to_string(i) + ".mod\n";
        if (i == 5000) many += "b.mod\n";
        if (i == 7000) many += "a.mod\nb.mod\n";
    }
    home.write_list(many);
    EXPECT_EQ("b.mod+ a.mod+ c.mod-", shown(home.library().scan()));

    // The largest file the launcher reads whole, and one byte more, which reads as no list at all.
    std::string largest = "seed=5\nc.mod\n";
    // The run of # is one long comment that fills the file to six bytes below the limit; the
    // newline and a.mod make up those six. Finding a.mod on shows that the file was read to its
    // last byte.
    largest.resize(kesh::launcher::AtomicFile::max_read_bytes - 6, '#');
    largest += "\na.mod";
    ASSERT_EQ(kesh::launcher::AtomicFile::max_read_bytes, largest.size());
    home.write_list(largest);
    EXPECT_EQ("c.mod+ a.mod+ b.mod-", shown(home.library().scan()));
    EXPECT_EQ(std::optional<std::uint32_t>(5), home.library().seed());
    // c.mod and the seed stand at the front, so a reader that merely cut off the end would still
    // find them. Both must be gone.
    largest += "\n";
    home.write_list(largest);
    EXPECT_EQ("a.mod- b.mod- c.mod-", shown(home.library().scan()));
    EXPECT_EQ(std::nullopt, home.library().seed());
}

// Whatever was read, writing what the launcher keeps and reading it again gives the same list.
TEST(ModListInput, WhatIsWrittenReadsBackAsItWas) {
    for (std::uint64_t seed = 1; seed <= 200; ++seed) {
        const kesh::test::Bytes noise = kesh::test::random_bytes(512, seed);
        std::string text;
        // The literal has ten chars, as its closing zero counts, so zero bytes get into the text
        // too; a byte of 14 gives index 4, the newline. So few characters, many of them
        // separators, make comments, blank ends and repeated short ids common.
        for (const std::uint8_t byte : noise) text += "ab=#\n\r \to"[byte % 10];
        const kesh::launcher::ModsList first = kesh::launcher::read_mods_list(text);
        // The second reading is compared with the first, not with the text, because comments,
        // blank ends and repeats are lost on the first. An id such as a#b must survive: # starts a
        // comment only at the start of a line.
        const kesh::launcher::ModsList again =
            kesh::launcher::read_mods_list(kesh::launcher::mods_list_text(first.enabled, {}, first.seed));
        EXPECT_EQ(first.enabled, again.enabled) << text;
        EXPECT_EQ(first.seed, again.seed) << text;
    }
}

}  // namespace
