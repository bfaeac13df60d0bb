// Starting the mods: "mods.ini" as the game reads it, the refusals (unknown ids, manifests, relations, in
// cascade), the warnings, the scripts that start or do not, the lines the start writes, and the card set of
// scripted mods.
#include <string>
#include <vector>

#include "src/mods/loaded_mods.h"
#include "src/mods/mod_registries.h"
#include "src/settings/notices.h"
#include "tests/mods_loader/loader_fixture.h"

namespace kesh::test {
namespace {

using Loader = ModsTest;

// The list text holds an empty CRLF line, a comment, an id with blanks around it, a seed, a second
// id, a repeated id and an off line. The repeated b adds nothing, so the order is b, a: each id
// stands where it first appeared.
TEST_F(Loader, TheListReadsIdsInFirstOrderTheLastSeedAndTheOffLines) {
    add(ModFolder("a").set("in_game_toggle", Json(true)));
    add(ModFolder("b"));
    const std::string text = "\r\n# a comment\r\n  b \t\r\nseed=42\r\na\r\nb\r\noff=a\r\n";
    list(text);
    const std::string out = start();
    EXPECT_EQ((std::vector<std::string>{"b", "a"}), loaded_ids());
    // The whole output is compared, not searched, so a message about the comment, the blank line
    // or the repeated b would fail here too.
    EXPECT_EQ("[kesh-native] mods: loaded b 1.0.0 (" + std::string(kesh_native_mods_digest(0)) +
                  ").\n[kesh-native] mods: loaded a 1.0.0 (" + kesh_native_mods_digest(1) + ").\n",
              out);
    uint32_t seed = 0;
    ASSERT_EQ(1, kesh_native_mods_seed_setting(&seed));
    EXPECT_EQ(42u, seed);
    ASSERT_EQ(1, kesh_native_mod_toggles_count());
    // Toggles have their own numbering: a is mod 1 but toggle 0, because b has no in_game_toggle.
    // The off line doesn't unload a, which still counts among the loaded mods.
    EXPECT_EQ(0, kesh_native_mod_toggles_wanted(0)) << "a is switched off in the game";
    EXPECT_EQ(text, list_text()) << "the start writes nothing back";
    // Equal text alone would miss a rewrite with the same bytes, so the writes are counted as
    // well.
    EXPECT_EQ(0, files.writes);
}

TEST_F(Loader, SeedLinesAreDigitsUpTo4294967295AndTheLastOneDecides) {
    const std::string rejected = "mods.ini's %s isn't a seed from 0 to 4294967295, so new games get their own.";
    struct Case {
        const char *lines;
        int has_seed;
        uint32_t seed;
        std::vector<std::string> refused_lines;
    };
    // Leading zeros are fine: ten digits read as 7. A refused last line still decides, so "seed=8"
    // followed by "seed=x9" leaves no seed at all, while the other order reports x9 and uses 8.
    // Other spellings of the key, as in "SEED=5", give neither a seed nor a message.
    const Case cases[] = {
        {"seed=4294967295", 1, 4294967295u, {}},
        {"seed=0000000007", 1, 7, {}},
        {"  seed=5  ", 1, 5, {}},
        {"seed=4294967296", 0, 0, {"seed=4294967296"}},
        {"seed=", 0, 0, {"seed="}},
        {"seed=+5", 0, 0, {"seed=+5"}},
        {"seed=1 2", 0, 0, {"seed=1 2"}},
        {"seed=12345678901", 0, 0, {"seed=12345678901"}},
        {"seed=8\nseed=x9", 0, 0, {"seed=x9"}},
        {"seed=x9\nseed=8", 1, 8, {"seed=x9"}},
        {"SEED=5\nrandom=5\n#seed=6", 0, 0, {}},
    };
    for (const Case &c : cases) {
        list(c.lines);
        const std::string out = start();
        std::string expected;
        for (const std::string &line : c.refused_lines) {
            // Puts the line in place of the message's "%s"; the + 2 steps over those two
            // characters.
            expected += "[kesh-native] mods: " + rejected.substr(0, rejected.find("%s")) + line +
                        rejected.substr(rejected.find("%s") + 2) + "\n";
        }
        EXPECT_EQ(expected, out) << c.lines;
        // No case expects 99, so a call that answers 1 without storing a seed is caught below.
        uint32_t seed = 99;
        EXPECT_EQ(c.has_seed, kesh_native_mods_seed_setting(&seed)) << c.lines;
        if (c.has_seed) EXPECT_EQ(c.seed, seed) << c.lines;
    }
}

// The mod "both" lies in both folders with different versions, and 2.0.0 from /mods has to win.
// "Upper" does have a folder, but its name has a capital and differs from the manifest's id, and
// it is refused with the same words as an id that has no folder.
TEST_F(Loader, IdsWithoutAFolderAreRefusedAndTheModsFolderComesBeforeTheShippedOne) {
    ScopedEnv bundled_dir("KESH_BUNDLED_MODS_DIR", "/shipped");
    ModFolder("both").set("version", Json("2.0.0")).add_to(files, "/mods");
    ModFolder("both").set("version", Json("1.0.0")).add_to(files, "/shipped");
    ModFolder("shipped").add_to(files, "/shipped");
    ModFolder("upper").folder_name("Upper").add_to(files, "/mods");
    list("Upper\nnowhere\nboth\nshipped\n");
    const std::string out = start();
    EXPECT_EQ((std::vector<std::string>{"both", "shipped"}), loaded_ids());
    EXPECT_STREQ("2.0.0", kesh_native_mods_version(0));
    EXPECT_EQ("/shipped/shipped", kesh::mods::mods_state().loaded[1].folder);
    const std::string none = "there's no mod by that name in the mods folder";
    EXPECT_EQ((std::vector<std::string>{"Upper: " + none, "nowhere: " + none}), refusals());
    EXPECT_NE(std::string::npos, out.find("[kesh-native] mods: Upper is refused: " + none + ".\n")) << out;
    // Read from the end, so the test doesn't depend on how many notices were there before. The
    // newest belongs to the refusal furthest down the list.
    const int last = kesh_native_notice_count() - 1;
    EXPECT_EQ(KESH_NOTICE_MOD_REFUSED, kesh_native_notice_kind(last));
    EXPECT_STREQ("nowhere", kesh_native_notice_subject(last));
    EXPECT_EQ(none, kesh_native_notice_detail(last));
}

// Only a declares the clash, yet it binds both ways: with b on top it is a, the mod that declared
// it, that goes. The place in the list decides, not who names whom.
TEST_F(Loader, OfTwoModsThatClashTheLowerOneGoes) {
    add(ModFolder("a").relation("incompatible", "b"));
    add(ModFolder("b"));
    for (const auto &[order, kept, refusal] :
         {std::tuple{"a\nb\n", "a", "b: it can't be on with a, higher in the list"},
          std::tuple{"b\na\n", "b", "a: it can't be on with b, higher in the list"}}) {
        list(order);
        start();
        EXPECT_EQ(std::vector<std::string>{kept}, loaded_ids()) << order;
        EXPECT_EQ(std::vector<std::string>{refusal}, refusals()) << order;
    }
}

// Both mods that need another stand above it: w needs x, x needs y, and y's manifest doesn't
// parse. One broken file thus takes three mods out. The load_after of "late" is weaker: being in
// the wrong place brings a warning, and the list's order is kept.
TEST_F(Loader, RefusalsCascadeUntilTheSetIsStableAndThenTheWarningsAreWritten) {
    add(ModFolder("x").relation("requires", "y"));
    add(ModFolder("y").manifest_bytes("{"));
    add(ModFolder("w").relation("requires", "x"));
    add(ModFolder("late").set("load_after", Json(Json::Array{Json("first")})));
    add(ModFolder("first"));
    list("w\nx\ny\nlate\nfirst\n");
    const std::string out = start();
    EXPECT_EQ((std::vector<std::string>{"late", "first"}), loaded_ids());
    const std::vector<std::string> refused = refusals();
    ASSERT_EQ(3u, refused.size());
    // rfind from position 0 can only match at the start, so this tests the prefix and leaves the
    // rest of the parser's message free.
    EXPECT_EQ(0u, refused[0].rfind("y: its mod.json", 0)) << refused[0];
    // w stands first: the pass after y's refusal refuses it, for x can't run; the next one x.
    EXPECT_EQ("w: it needs x, which can't run", refused[1]);
    EXPECT_EQ("x: it needs y, which isn't on", refused[2]);
    EXPECT_NE(std::string::npos, out.find("[kesh-native] mods: late: it should be below first in the list.\n")) << out;
    EXPECT_LT(out.find("w is refused"), out.find("late: it should")) << "warnings come once the set is stable";
}

// A mod whose script fails still counts as loaded: it keeps its index, its digest and its "loaded"
// line, and only its running state is 0. The note from "fine", listed below it, shows that the
// start went on.
TEST_F(Loader, EveryLoadedModIsLoggedWithItsDigestAndScriptsThatFailStopOnlyTheirMod) {
    add(ModFolder("plain"));
    add(ModFolder("broken").script("main.lua", "error('no')"));
    add(ModFolder("fine").script("main.lua", "kesh.note('ran')"));
    list("plain\nbroken\nfine\n");
    const std::string out = start();
    EXPECT_EQ(3, kesh_native_mods_count());
    for (int i = 0; i < 3; ++i) {
        const std::string digest = kesh_native_mods_digest(i);
        EXPECT_EQ(64u, digest.size());
        EXPECT_NE(std::string::npos, out.find("[kesh-native] mods: loaded " + std::string(kesh_native_mods_id(i)) +
                                              " 1.0.0 (" + digest + ").\n"))
            << out;
    }
    EXPECT_NE(std::string::npos, out.find("[kesh-native] mods: broken's scripts stopped: main.lua:1: no")) << out;
    EXPECT_EQ((std::vector<int>{1, 0, 1}),
              (std::vector<int>{kesh_native_mods_running(0), kesh_native_mods_running(1), kesh_native_mods_running(2)}));
    // An index one past the last mod answers 0.
    EXPECT_EQ(0, kesh_native_mods_running(3));
    EXPECT_EQ(std::vector<std::string>{"ran"}, script_notes());
    const int last = kesh_native_notice_count() - 1;
    EXPECT_EQ(KESH_NOTICE_MOD_STOPPED, kesh_native_notice_kind(last));
    EXPECT_STREQ("broken", kesh_native_notice_subject(last));
}

// Mod c has no scripts, so on its own it gives no card set, and beside a and b it leaves the name
// unchanged.
TEST_F(Loader, ScriptedModsKeepTheirCardsInASetNamedByWhichOfThemAreLoaded) {
    add(ModFolder("a").script("main.lua"));
    add(ModFolder("b").script("main.lua"));
    add(ModFolder("c"));
    list("c\n");
    start();
    EXPECT_EQ(nullptr, kesh_native_mods_cards_name());
    uint8_t bytes[4] = {1, 2, 3, 4};
    EXPECT_EQ(0, kesh_native_mods_file_load("A.BIN", bytes, 4)) << "no scripts, no work";

    // SHA-256 over "a\nb\n": the order of the list and whether the scripts started do not count.
    for (const char *order : {"b\na\nc\n", "a\nb\n"}) {
        list(order);
        start();
        EXPECT_STREQ("mods-911169ddaaf1", kesh_native_mods_cards_name()) << order;
    }
    // Replaces b's folder with one whose script fails at once. The name has to stay, or a script
    // error would move the player to another set of cards.
    add(ModFolder("b").script("main.lua", "error('never starts')"));
    list("b\na\n");
    start();
    EXPECT_EQ(0, kesh_native_mods_running(0));
    EXPECT_STREQ("mods-911169ddaaf1", kesh_native_mods_cards_name());
}

// All three variables have to go, so that no mods folder can be found through any of them. Mod a
// asks for a seed and does exist in the file store, so a seed wanted here would mean it was loaded
// after all.
TEST_F(Loader, WithoutAModsFolderOrAListNothingLoads) {
    {
        ScopedEnv no_dir("KESH_MODS_DIR", nullptr);
        ScopedEnv no_data("XDG_DATA_HOME", nullptr);
        ScopedEnv no_home("HOME", nullptr);
        add(ModFolder("a").set("seed", Json(true)));
        EXPECT_EQ(0, kesh_native_mods_start(nullptr));
        EXPECT_EQ(0, kesh_native_mod_seed_wanted());
    }
    EXPECT_EQ("", start()) << "no mods.ini: no message";
    EXPECT_EQ(0, kesh_native_mods_count());
    list("a\n");
    // Now both the list and mod a are there, and only the read fails; without this line a would
    // load.
    files.fail_read("/mods/mods.ini");
    EXPECT_EQ("", start()) << "an unreadable mods.ini counts as empty";
    EXPECT_EQ(0, kesh_native_mods_count());
}

TEST_F(Loader, ASecondStartReplacesTheFirst) {
    add(ModFolder("a").set("in_game_toggle", Json(true)).switches({"always_run"}));
    add(ModFolder("b").set("seed", Json(true)));
    // The unknown id "frob" is there to leave a refusal behind, so that the empty refusals after
    // the second start prove the old ones were cleared.
    list("a\nb\nfrob\n");
    start();
    EXPECT_EQ(1, kesh_native_switch(KESH_SWITCH_ALWAYS_RUN));
    EXPECT_EQ(1, kesh_native_mod_seed_wanted());
    list("b\n");
    start();
    EXPECT_EQ(std::vector<std::string>{"b"}, loaded_ids());
    EXPECT_EQ(std::vector<std::string>{}, refusals());
    EXPECT_EQ(0, kesh_native_mod_toggles_count());
    // With a gone, the switch it had set on is no longer put down to a mod.
    EXPECT_EQ(nullptr, kesh_native_switch_mod(KESH_SWITCH_ALWAYS_RUN));
    kesh_native_mods_stop();
    EXPECT_EQ(0, kesh_native_mods_count());
    EXPECT_EQ(0, kesh_native_mod_seed_wanted());
    // After a stop the lookups by index answer null, not the texts of the last run.
    EXPECT_EQ(nullptr, kesh_native_mods_id(0));
    EXPECT_EQ(nullptr, kesh_native_mods_refused(0));
}

}  // namespace
}  // namespace kesh::test
