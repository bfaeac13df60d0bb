// The mods while a game runs: each game's seed and per-game choices, what a save keeps of them and gives
// back, the byte edits planned at a game start and written into loaded files, the file-load handlers and
// the artifact awards passed through the listening mods in load order.
#include <string>
#include <vector>

#include "src/mods/mod_edits.h"
#include "src/mods/mod_registries.h"
#include "tests/mods_loader/loader_fixture.h"

namespace kesh::test {
namespace {

using ModGames = ModsTest;

constexpr int32_t kSaveRoom = 3048;  // what the card layer offers

// The call returns the number of bytes it wrote, and the string is cut to that. A negative count
// would turn into a huge size, so the helper relies on 0 meaning that nothing was saved.
std::string saved_choices(uint32_t game_id, int32_t room = kSaveRoom) {
    std::string text(static_cast<size_t>(room), '\0');
    const int32_t length = kesh_native_mods_save_choices(game_id, text.data(), room);
    text.resize(static_cast<size_t>(length));
    return text;
}

// Follows where a game's seed comes from. Within a run the first one sticks to the game id, so the
// 999 offered to game 5 later is ignored. A seed from a loaded save beats the caller's, and so
// does the fixed one in mods.ini.
TEST_F(ModGames, AGameKeepsItsSeedForTheRunAndASavedSeedComesBack) {
    add(ModFolder("s").set("seed", Json(true)));
    list("s\n");
    start();
    const auto line = [](uint32_t game, uint32_t seed) {
        return "[kesh-native] mods: game " + std::to_string(game) + " starts with seed " + std::to_string(seed) + ".\n";
    };
    EXPECT_EQ(line(5, 1234), said([] { kesh_native_mods_game_start(5, 1234); })) << "no seed=: the caller's";
    EXPECT_EQ(line(5, 1234), said([] { kesh_native_mods_game_start(5, 999); })) << "the same game again";
    uint32_t seed = 0;
    EXPECT_EQ(1, kesh_native_mod_seed_current(&seed));
    EXPECT_EQ(1234u, seed);
    EXPECT_EQ(1, kesh_native_mods_save_seed(5, &seed));
    EXPECT_EQ(1234u, seed);
    EXPECT_EQ(0, kesh_native_mods_save_seed(6, &seed));
    // The save's seed has to be recorded before the game starts; the start then finds 77 under id
    // 6 and passes over the offered 1.
    kesh_native_mods_save_loaded(6, 77);
    EXPECT_EQ(line(6, 77), said([] { kesh_native_mods_game_start(6, 1); })) << "a loaded save's seed";

    list("s\nseed=42\n");
    start();
    EXPECT_EQ(line(5, 42), said([] { kesh_native_mods_game_start(5, 1234); })) << "mods.ini's fixed seed";

    // Replaces s with a version that doesn't ask for a seed. mods.ini still says seed=42 and the
    // save records 9, yet with no mod wanting a seed nothing is announced, saved or current.
    add(ModFolder("s"));
    start();
    kesh_native_mods_save_loaded(5, 9);
    EXPECT_EQ("", said([] { kesh_native_mods_game_start(5, 1); })) << "no mod wants a seed";
    EXPECT_EQ(0, kesh_native_mods_save_seed(5, &seed)) << "even with a seed recorded";
    EXPECT_EQ(0, kesh_native_mod_seed_current(&seed));
}

// The choice "wild" sets a switch, so each step can be checked twice: by the option's value and by
// what the switch does.
TEST_F(ModGames, APerGameOptionKeepsTheChoiceItsGameStartedWithAndASaveBringsItBack) {
    add(ModFolder("m").set(
        "options", Json(Json::Array{option("o", {{"calm", nullptr}, {"wild", "no_regular_battles"}}, 0, true)})));
    list("m\n");
    start();
    kesh_native_mods_game_start(1, 0);
    EXPECT_STREQ("calm", kesh_native_mods_option("m", "o"));
    // Option 0, choice 1: the menu now says wild. This reaches only games that haven't fixed their
    // choice yet.
    kesh_native_mod_options_choose(0, 1);
    EXPECT_STREQ("calm", kesh_native_mods_option("m", "o")) << "the running game keeps its choice";
    EXPECT_EQ(0, kesh_native_switch(KESH_SWITCH_NO_REGULAR_BATTLES));
    kesh_native_mods_game_start(2, 0);
    EXPECT_STREQ("wild", kesh_native_mods_option("m", "o")) << "a new game takes the menu's";
    EXPECT_EQ(1, kesh_native_switch(KESH_SWITCH_NO_REGULAR_BATTLES));
    // Game 2 is running by now, but the choices are kept by game id, so game 1's save still gets
    // calm.
    const std::string save = saved_choices(1);
    EXPECT_EQ("m:o=calm\n", save);

    // A new run, where the menu says wild: game 1's save brings calm back; a value that names no choice any
    // more gives the menu's, which the game keeps from then on.
    start();
    kesh_native_mod_options_choose(0, 1);
    // Has to come before the game start, which is where the game's choice is fixed; a start
    // without these lines would take wild from the menu.
    kesh_native_mods_choices_loaded(1, save.data(), static_cast<int32_t>(save.size()));
    kesh_native_mods_game_start(1, 0);
    EXPECT_STREQ("calm", kesh_native_mods_option("m", "o"));
    EXPECT_EQ(0, kesh_native_switch(KESH_SWITCH_NO_REGULAR_BATTLES));
    // The first line names a choice the option doesn't have, the second a mod that isn't loaded.
    // The first is replaced by the menu's choice, while the second can't be judged and is carried
    // along as it is.
    const std::string stale = "m:o=gone\nother.mod:x=kept\n";
    kesh_native_mods_choices_loaded(3, stale.data(), static_cast<int32_t>(stale.size()));
    kesh_native_mods_game_start(3, 0);
    EXPECT_STREQ("wild", kesh_native_mods_option("m", "o"));
    EXPECT_EQ("m:o=wild\nother.mod:x=kept\n", saved_choices(3)) << "choices of mods not loaded stay";
}

TEST_F(ModGames, ChoiceTextsAreParsedByTheirFirstEqualsAndSavedInKeyOrderAsFarAsTheyFit) {
    // "bad" has no equals sign and "=x" has no key, so both are dropped. "z:=" stays with an empty
    // value, and ":y=v=w" splits into the key ":y" and the value "v=w". The output is sorted by
    // key, with ':' before the letters.
    const std::string loaded = "m:o=c\nbad\n=x\nm:o=d\nz:=\n:y=v=w\r\n";
    kesh_native_mods_choices_loaded(1, loaded.data(), static_cast<int32_t>(loaded.size()));
    EXPECT_EQ(":y=v=w\r\nm:o=d\nz:=\n", saved_choices(1)) << "the later line wins; a CR stays in the value";
    // A load replaces the game's choices instead of adding to them, so an empty text clears them.
    kesh_native_mods_choices_loaded(1, "", 0);
    EXPECT_EQ("", saved_choices(1));
    // The length says 5, but with a null pointer there is nothing to read, and the call has to
    // take it as an empty text.
    kesh_native_mods_choices_loaded(1, nullptr, 5);
    EXPECT_EQ("", saved_choices(1));
    EXPECT_EQ(0, kesh_native_mods_save_choices(42, nullptr, kSaveRoom)) << "no map for the game";

    // Lines of 3,000 and 100 bytes (then a short one) in 3,048: the first and the short one fit.
    const std::string long_key = "a:" + std::string(2990, 'k');
    // The first line has 2992 bytes of key and 8 of "=123456" with its newline, 3000 in all; the
    // second has 91 + 9 = 100. After the first, 48 bytes are left: the second is skipped and
    // counted, and the 6 bytes of "c:o=v" still go in, which makes 3006.
    const std::string text = long_key + "=123456\n" + "b:" + std::string(89, 'k') + "=1234567\nc:o=v\n";
    kesh_native_mods_choices_loaded(2, text.data(), static_cast<int32_t>(text.size()));
    std::string saved;
    EXPECT_EQ("[kesh-native] mods: game 2's save has no room for 1 of the choices it keeps, so loading it gives "
              "those F1's choice.\n",
              said([&] { saved = saved_choices(2); }));
    EXPECT_EQ(long_key + "=123456\nc:o=v\n", saved);
    EXPECT_EQ(3006u, saved.size());
    // With no room at all the save is empty and the message about lost choices isn't written.
    EXPECT_EQ("", said([] { EXPECT_EQ(0, kesh_native_mods_save_choices(2, nullptr, 0)); }));
}

// Per mod, the edits go in first and then its handler runs, before the next mod's turn. From six
// zeros, first's edits give 0, AA, 'x', 'y', 0, 0 and its handler sees that; then second's edit
// puts 1 at offset 0 and its handler 0x55 at offset 4. Lua's byte(2) counts from 1, so it reads
// offset 1. The lower-case path matches too.
TEST_F(ModGames, PlannedEditsAreWrittenIntoLoadedFilesBeforeEachModsHandlers) {
    add(ModFolder("first").script("main.lua", "kesh.on('game_start', function()\n"
                                              "  kesh.edit('dat/file.bin', 1, 1, 0xAA)\n"
                                              "  kesh.edit('DAT/FILE.BIN', 2, 'xy')\n"
                                              "end)\n"
                                              "kesh.on('file_load', function(path, bytes)\n"
                                              "  kesh.note(path .. ' ' .. bytes:byte(2))\n"
                                              "end)"));
    add(ModFolder("second").script("main.lua", "kesh.on('game_start', function() kesh.edit('DAT/FILE.BIN', 0, 1, 1) end)\n"
                                               "kesh.on('file_load', function(path, bytes)\n"
                                               "  local b = kesh.bytes(bytes); b:u8(4, 0x55); return b\n"
                                               "end)"));
    add(ModFolder("quiet").script("main.lua", "kesh.on('game_start', function() end)"));
    list("first\nsecond\nquiet\n");
    start();
    // The mod "quiet" has a game_start handler but plans nothing, so no line is written for it.
    EXPECT_EQ("[kesh-native] mods: first plans 2 edits.\n[kesh-native] mods: second plans 1 edit.\n",
              said([] { kesh_native_mods_game_start(1, 0); }));
    uint8_t bytes[6] = {0, 0, 0, 0, 0, 0};
    EXPECT_EQ(1, kesh_native_mods_file_load("DAT/FILE.BIN", bytes, 6));
    EXPECT_EQ((std::vector<uint8_t>{1, 0xAA, 'x', 'y', 0x55, 0}), std::vector<uint8_t>(bytes, bytes + 6));
    EXPECT_EQ(std::vector<std::string>{"DAT/FILE.BIN 170"}, script_notes()) << "first saw its own edits only";
    // A size of 0, a null path and null bytes are each answered with 0, meaning that nothing was
    // changed.
    EXPECT_EQ(0, kesh_native_mods_file_load("DAT/FILE.BIN", bytes, 0));
    EXPECT_EQ(0, kesh_native_mods_file_load(nullptr, bytes, 6));
    EXPECT_EQ(0, kesh_native_mods_file_load("DAT/FILE.BIN", nullptr, 6));

    // A new game drops the edits before the mods plan again.
    kesh_native_mods_game_start(2, 0);
    // The counts stay at 2 and 1; edits left from game 1 would add to them or clash with the new
    // ones.
    EXPECT_EQ(2u, kesh::mods::mod_edits().count("first"));
    EXPECT_EQ(1u, kesh::mods::mod_edits().count("second"));
}

// The mod is loaded and its scripts have started, but with its toggle off the hooks pass it by: no
// edits are planned, the file is left alone and the award 9 comes back as 9.
TEST_F(ModGames, AModSwitchedOffPlansNothingAndHearsNothing) {
    add(ModFolder("t")
            .set("in_game_toggle", Json(true))
            .script("main.lua", "kesh.on('game_start', function() kesh.edit('A.BIN', 0, 1, 7) end)\n"
                                "kesh.on('file_load', function() kesh.note('heard') end)\n"
                                "kesh.on('artifact_award', function(land) return 3 end)"));
    list("t\noff=t\n");
    start();
    EXPECT_EQ("", said([] { kesh_native_mods_game_start(1, 0); }));
    uint8_t byte = 0;
    EXPECT_EQ(0, kesh_native_mods_file_load("A.BIN", &byte, 1));
    EXPECT_EQ(9, kesh_native_mods_artifact_award(9, 64));
    // While a session holds the toggle on, the mod listens though the player switched it off.
    kesh_native_mod_toggles_hold(0, 1);
    EXPECT_EQ(3, kesh_native_mods_artifact_award(9, 64));
    kesh_native_mod_toggles_release();
    // Only an award was asked for during the hold, so the file_load handler has still not run.
    EXPECT_TRUE(script_notes().empty());
}

// For 3: plus makes 4, none has no handler, twice makes 8, and its second handler returns nil,
// which keeps the value. The number of lands, 64, is the bound that answers have to stay below.
TEST_F(ModGames, ArtifactAwardsPassThroughEveryListeningModInOrder) {
    add(ModFolder("plus").script("main.lua", "kesh.on('artifact_award', function(land) return land + 1 end)"));
    add(ModFolder("none").script("main.lua", "kesh.note('no handler')"));
    add(ModFolder("twice").script("main.lua", "kesh.on('artifact_award', function(land) return land * 2 end)\n"
                                              "kesh.on('artifact_award', function(land) if land > 60 then return 64 end end)"));
    list("plus\nnone\ntwice\n");
    start();
    EXPECT_EQ(8, kesh_native_mods_artifact_award(3, 64));
    // For 30: 31, then 62, and the second handler then answers 64, one more than the highest land.
    // That stops the mod, but the 62 from its first handler stands.
    std::string out = said([] { EXPECT_EQ(62, kesh_native_mods_artifact_award(30, 64)); });
    EXPECT_NE(std::string::npos, out.find("mods: twice stopped: artifact_award: it returned 64, and the answer has to "
                                          "be a whole number from 0 to 63, or nil"))
        << out;
    EXPECT_EQ(0, kesh_native_mods_running(2));
    EXPECT_EQ(4, kesh_native_mods_artifact_award(3, 64)) << "the stopped mod is passed by";
}

}  // namespace
}  // namespace kesh::test
