// What the loaded mods set and what the player changes: the gameplay switches of manifests and option
// choices, the in-game toggles with the "off=" lines of "mods.ini" they keep, and options the full registry
// leaves out.
#include <string>
#include <vector>

#include "src/mods/loaded_mods.h"
#include "src/mods/mod_registries.h"
#include "tests/mods_loader/loader_fixture.h"

namespace kesh::test {
namespace {

using ModSwitches = ModsTest;

// Builds a JSON object with one key, so setting("always_run", false) gives {"always_run": false},
// the value these tests put under a manifest's "switches".
Json setting(const char *name, bool on) { return Json(Json::Object{{name, Json(on)}}); }

// Both mods set the same switch, and the one further down the list wins: low's true gives 1. With
// low turned off the switch falls to high, whose false still counts as a setting, so the mod
// reported is "high" and not none.
TEST_F(ModSwitches, TheLowestSetterWinsAndItsToggleHandsTheSwitchOn) {
    add(ModFolder("high").set("switches", setting("always_run", false)));
    add(ModFolder("low").set("switches", setting("always_run", true)).set("in_game_toggle", Json(true)));
    list("high\nlow\n");
    start();
    EXPECT_EQ(1, kesh_native_switch(KESH_SWITCH_ALWAYS_RUN));
    EXPECT_STREQ("low", kesh_native_switch_mod(KESH_SWITCH_ALWAYS_RUN));
    // Toggle 0 is low's although low is second in the list, because high's manifest asks for no
    // toggle and takes no index.
    said([] { kesh_native_mod_toggles_set(0, 0); });
    EXPECT_EQ(0, kesh_native_switch(KESH_SWITCH_ALWAYS_RUN));
    EXPECT_STREQ("high", kesh_native_switch_mod(KESH_SWITCH_ALWAYS_RUN));
}

TEST_F(ModSwitches, AnOptionsChoiceOverridesItsModsSwitchesAndFollowsTheMenu) {
    // The choice "plain" names no switch and "skip" names skip_movies; the last argument, 1, makes
    // "skip" the default. At the start the choice therefore beats the manifest's false, and
    // choosing index 0 uncovers that false again.
    add(ModFolder("m")
            .set("switches", setting("skip_movies", false))
            .set("options", Json(Json::Array{option("o", {{"plain", nullptr}, {"skip", "skip_movies"}}, 1)})));
    list("m\n");
    start();
    EXPECT_EQ(1, kesh_native_switch(KESH_SWITCH_SKIP_MOVIES)) << "the default choice sets it";
    kesh_native_mod_options_choose(0, 0);
    EXPECT_EQ(0, kesh_native_switch(KESH_SWITCH_SKIP_MOVIES)) << "the manifest's own value";
    EXPECT_STREQ("m", kesh_native_switch_mod(KESH_SWITCH_SKIP_MOVIES));
    EXPECT_STREQ("plain", kesh_native_mods_option("m", "o"));
    EXPECT_EQ(nullptr, kesh_native_mods_option("m", "none"));
}

// The mod "full" is listed first and its 64 options use up the registry, so "late" gets no entry.
// Its default choice, index 1 or "on", must still set the switch and be what the script reads.
TEST_F(ModSwitches, AnOptionTheFullRegistryLeavesOutPlaysItsDefaultChoice) {
    Json::Array many;
    for (int i = 0; i < 64; ++i) many.push_back(option(("o" + std::to_string(i)).c_str(), {{"x", nullptr}, {"y", nullptr}}));
    add(ModFolder("full").set("options", Json(std::move(many))));
    // The script leaves two notes: the id of the choice in effect, then the error for an
    // undeclared option. pcall returns false and the message, and select(2, ...) passes on the
    // message.
    add(ModFolder("over")
            .set("options", Json(Json::Array{option("late", {{"off", nullptr}, {"on", "win_boss_battles"}}, 1)}))
            .script("main.lua", "kesh.note(kesh.option('late'))\n"
                                "kesh.note(select(2, pcall(kesh.option, 'never')))"));
    list("full\nover\n");
    start();
    EXPECT_EQ(64, kesh_native_mod_options_count());
    // loaded[1] is "over", the second line of the list; -1 marks its option as having no registry
    // index.
    EXPECT_EQ(-1, kesh::mods::mods_state().loaded[1].options[0]);
    EXPECT_EQ(1, kesh_native_switch(KESH_SWITCH_WIN_BOSS_BATTLES));
    EXPECT_EQ((std::vector<std::string>{"on", "kesh.option: there's no option never in this mod's mod.json"}),
              script_notes());
}

// The "off=" lines after one toggle change, from the file as it stands at the change.
TEST_F(ModSwitches, ToggleChangesRewriteOnlyTheirOffLines) {
    // One toggle change: the file as it stands just before it, the new value of a's toggle, and
    // the file expected afterwards.
    struct Case {
        const char *name;
        std::string before;
        int on;             // a's toggle is switched to this, from the other value
        std::string after;  // empty: nothing is written
    };
    // Mixed line endings, a comment, a blank line, other keys and an "off=" line for a mod that
    // isn't listed: each must come through a rewrite byte for byte.
    const std::string head = "b\r\na\n# keep\n\nseed=7\nfoo=bar\noff=gone\n";
    // In the second case "  off=a \r\n" and "\toff=a" both trim to "off=a" and go, while the
    // repeated "off=gone" stays, since duplicates of other lines aren't merged.
    const Case cases[] = {
        {"off is appended last", head, 0, head + "off=a\n"},
        {"on removes every line that trims to it", head + "  off=a \r\noff=gone\n\toff=a", 1, head + "off=gone\n"},
        {"an earlier line moves to the end", "off=a\n" + head, 0, head + "off=a\n"},
        {"lines as they were write nothing", head + "off=a\n", 0, ""},
        {"a last line without its line feed gets one", "a", 0, "a\noff=a\n"},
        {"a missing list is begun", "", 0, "off=a\n"},
    };
    add(ModFolder("a").set("in_game_toggle", Json(true)));
    add(ModFolder("b").set("in_game_toggle", Json(true)));
    for (const Case &c : cases) {
        // b stays on throughout: it has no "off=" line to lose.
        list(c.on == 1 ? "b\na\noff=a\n" : "b\na\n");
        // The mods start from a plain list, and the case's text replaces it afterwards. The
        // expected results hold only if the change reads the file anew instead of using what was
        // read at the start.
        start();
        // The list puts b at toggle 0 and a at toggle 1. The wish must differ from c.on here, as
        // setting a toggle to the value it has is no change and would test nothing.
        ASSERT_EQ(c.on == 1 ? 0 : 1, kesh_native_mod_toggles_wanted(1)) << c.name;
        if (c.before.empty()) {
            files.remove("/mods/mods.ini");
        } else {
            list(c.before);
        }
        // Zeroed after the file is prepared, so that the count covers the toggle change alone.
        files.writes = 0;
        EXPECT_EQ("", said([&] { kesh_native_mod_toggles_set(1, c.on); })) << c.name;
        EXPECT_EQ(c.after.empty() ? 0 : 1, files.writes) << c.name;
        // An empty "after" stands for an unchanged file, so the text before the change is expected
        // then. A file that doesn't exist compares as empty text.
        EXPECT_EQ(c.after.empty() ? c.before : c.after, files.contents("/mods/mods.ini").value_or("")) << c.name;
    }
}

// Two failures in turn, first the write and then the read. Both must print the same line, leave
// the file alone and still turn the mod's switch off.
TEST_F(ModSwitches, AListThatCannotBeReadOrWrittenStaysAsItIsAndTheChangeHoldsForTheRun) {
    const std::string line =
        "[kesh-native] mods: couldn't save mods.ini, so what was turned off in the game's menu won't stay off.\n";
    add(ModFolder("a").set("in_game_toggle", Json(true)).switches({"no_continue"}));
    list("a\n");
    start();
    files.fail_writes = true;
    EXPECT_EQ(line, said([] { kesh_native_mod_toggles_set(0, 0); }));
    EXPECT_EQ(0, kesh_native_switch(KESH_SWITCH_NO_CONTINUE)) << "the change holds for the run";
    EXPECT_EQ(0, kesh_native_mod_toggles_wanted(0));

    files.fail_writes = false;
    // The failed write left no "off=" line, so this start brings the toggle back on and the next
    // set is a real change again.
    start();
    // Set after start(), which needs to read the list itself to load the mod.
    files.fail_read("/mods/mods.ini");
    files.writes = 0;
    EXPECT_EQ(line, said([] { kesh_native_mod_toggles_set(0, 0); }));
    EXPECT_EQ(0, files.writes) << "a file that is there but unreadable is not replaced by off= lines";
    EXPECT_EQ("a\n", list_text());
    EXPECT_EQ(0, kesh_native_switch(KESH_SWITCH_NO_CONTINUE));
}

}  // namespace
}  // namespace kesh::test
