// "preferences.ini" as the store reads and writes it: the line rules, the file of the default record,
// and when a save writes, fails, and tries again.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "src/settings/preference_store.h"
#include "tests/settings/preferences_support.h"
#include "tests/support/bytes.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace kesh::test {
namespace {

using settings::PreferenceStore;
using settings::Preferences;
using Reason = PreferenceStore::SaveReason;

// The store's record of a file holding `text`, read over the defaults.
Preferences read_over_defaults(const TempDir &dir, const std::string &text) {
    // The file is written anew and read by a new store each time, so nothing from an earlier text
    // can reach the record returned.
    write_file(dir / "preferences.ini", text);
    PreferenceStore store;
    return store.load((dir / "preferences.ini").string(), default_preferences());
}

// These eleven flags are the ones the old hd_pictures key sets together. The loop goes over
// pointers, so it changes the record itself and not copies of its flags.
void switch_pictures(Preferences &p, bool on) {
    for (bool *picture : {&p.hd_faces, &p.hd_encyclopedia, &p.hd_title, &p.hd_name_entry, &p.hd_world_select,
                          &p.hd_world_map, &p.hd_menu, &p.hd_saves, &p.hd_hero_select, &p.hd_dialog, &p.hd_shop}) {
        *picture = on;
    }
}

struct ReadCase {
    const char *name;
    // A std::string and not a C string, because some texts hold NUL bytes. "filter=3\0\n" is built
    // with its length of 10; without it the text would end after the 3 and be read as a good line.
    std::string text;
    std::function<void(Preferences &)> change;  // from the defaults to the record expected
};

// The record expected is the default one. This does not always mean that the line was ignored:
// "resolution=2" followed by "resolution=-0" also ends here, because -0 is read as 0 and replaces
// the 2.
const auto kUnchanged = [](Preferences &) {};

// Each text is read over the defaults and the whole record is compared, so a line that changes a
// field besides its own fails as well.
TEST(PreferenceStore, ReadsEachLineByItsRule) {
    // A refused line leaves the value as it stood, which need not be the default: "music_volume=7"
    // followed by "music_volume=101" keeps 7. White space and a sign may come before the digits.
    // After them a space, tab or carriage return is accepted, while a letter, vertical tab or NUL
    // spoils the line.
    const std::vector<ReadCase> cases = {
        // Numbers after a key.
        {"past the limit", "filter=4\n", kUnchanged},
        {"space after the number", "filter=3 \n", [](Preferences &p) { p.display.filter = 3; }},
        {"tab after the number", "filter=3\t\n", [](Preferences &p) { p.display.filter = 3; }},
        {"carriage return after the number", "filter=3\r\n", [](Preferences &p) { p.display.filter = 3; }},
        {"no line feed at the end", "filter=2", [](Preferences &p) { p.display.filter = 2; }},
        {"letter after the number", "filter=3x\n", kUnchanged},
        {"vertical tab after the number", "filter=3\v\n", kUnchanged},
        {"NUL after the number", std::string("filter=3\0\n", 10), kUnchanged},
        {"space before the key", " filter=3\n", kUnchanged},
        {"space before the equals sign", "filter =3\n", kUnchanged},
        {"key in another case", "Filter=3\n", kUnchanged},
        {"plus sign", "filter=+3\n", [](Preferences &p) { p.display.filter = 3; }},
        {"white space before the number", "filter= \t3\n", [](Preferences &p) { p.display.filter = 3; }},
        {"sign without digits", "filter=+\n", kUnchanged},
        {"nothing after the key", "filter=\n", kUnchanged},
        {"two signs", "filter=+-1\n", kUnchanged},
        {"negative number", "resolution=-1\n", kUnchanged},
        {"minus zero is zero", "resolution=2\nresolution=-0\n", kUnchanged},
        {"leading zeros", "master_volume=00000000000000000000050\n",
         [](Preferences &p) { p.audio.master.volume = 50; }},
        {"number past a long", "master_volume=99999999999999999999999\n", kUnchanged},
        {"negative number past a long", "master_volume=-99999999999999999999999\n", kUnchanged},
        {"volume limits", "sfx_volume=0\nsfx_volume=100\nmusic_volume=7\nmusic_volume=101\n",
         [](Preferences &p) { p.audio.categories[0].volume = 7; }},
        {"flag", "fullscreen=1\nmusic_mute=1\n",
         [](Preferences &p) {
             // Two lines with two different keys, so both take effect. The music settings are
             // category 0 of the audio record.
             p.display.fullscreen = true;
             p.audio.categories[0].muted = true;
         }},
        {"flag past its limit", "fullscreen=2\n", kUnchanged},
        {"last line wins", "filter=1\nfilter=2\n", [](Preferences &p) { p.display.filter = 2; }},
        {"effects switch under its current key", "remaster_sound_effects=0\n",
         [](Preferences &p) { p.remaster_effects = false; }},
        {"text language 0 is taken and changes nothing", "text_language=5\ntext_language=0\n",
         [](Preferences &p) { p.text_language = 5; }},
        {"text language past its limit", "text_language=9\n", kUnchanged},

        // Old keys, in both orders against the current ones.
        {"old picture switch after a current one", "hd_faces=1\nhd_pictures=0\n",
         [](Preferences &p) { switch_pictures(p, false); }},
        {"current switch after the old picture switch", "hd_pictures=0\nhd_faces=1\n",
         [](Preferences &p) {
             // Lines apply in file order. The old key turns all pictures off, then the later
             // hd_faces line turns one on again. With the lines the other way round, as in the
             // case before, hd_faces ends up off too.
             switch_pictures(p, false);
             p.hd_faces = true;
         }},
        {"old soundtrack 2 is the arranged music", "remaster_music=0\nsoundtrack=2\n",
         [](Preferences &p) { p.arranged_music = true; }},
        {"old soundtrack 1 is the original music", "arranged_music=1\nremaster_music=0\nsoundtrack=1\n",
         kUnchanged},
        {"old soundtrack 0 changes nothing", "remaster_music=0\nsoundtrack=0\n",
         [](Preferences &p) { p.remaster_music = false; }},
        {"old soundtrack past its limit", "remaster_music=0\nsoundtrack=3\n",
         [](Preferences &p) { p.remaster_music = false; }},
        {"old effects switch turns them on", "remaster_sound_effects=0\nremaster_effects=1\n", kUnchanged},
        {"current effects switch after the old one", "remaster_effects=1\nremaster_sound_effects=0\n",
         [](Preferences &p) { p.remaster_effects = false; }},
        {"old effects switch 0 changes nothing", "remaster_sound_effects=0\nremaster_effects=0\n",
         [](Preferences &p) { p.remaster_effects = false; }},
        {"old text 0 changes nothing", "remaster_text=0\ntext=0\n",
         [](Preferences &p) { p.remaster_text = false; }},
        {"old text language turns the text on", "remaster_text=0\ntext=3\n",
         [](Preferences &p) { p.text_language = 3; }},

        // Mod options.
        {"mod option without trailing spaces and carriage return", "mod_option:m:o=b  \r\n",
         [](Preferences &p) { p.mod_options["m:o"] = "b"; }},
        {"mod option value keeps inner text and a trailing tab", "mod_option:m:o=a b=c:d\t\n",
         [](Preferences &p) { p.mod_options["m:o"] = "a b=c:d\t"; }},
        {"option id holding a colon", "mod_option:m:o:x=b\n", [](Preferences &p) { p.mod_options["m:o:x"] = "b"; }},
        {"later mod option line replaces", "mod_option:m:o=a\nmod_option:m:o=b\nmod_option:m:p=c\n",
         [](Preferences &p) {
             // The map key is the mod id and the option id joined by a colon. The second "m:o"
             // line replaces "a" with "b", while "m:p" is an entry of its own.
             p.mod_options["m:o"] = "b";
             p.mod_options["m:p"] = "c";
         }},
        {"empty mod id", "mod_option::o=b\n", kUnchanged},
        {"empty option id", "mod_option:m:=b\n", kUnchanged},
        {"equals sign before the colon", "mod_option:m=o:b\n", kUnchanged},
        {"no colon", "mod_option:m=b\n", kUnchanged},
        {"no equals sign", "mod_option:m:o\n", kUnchanged},
        {"empty choice", "mod_option:m:o= \r\n", kUnchanged},
        {"mod option prefix in another case", "MOD_OPTION:m:o=b\n", kUnchanged},

        // Bindings through the key and pad rules.
        {"reserved key", "key1_0=41\n", kUnchanged},
        {"F3 can be bound", "key1_0=60\n", [](Preferences &p) { p.controls.keys[0][0] = 60; }},
        {"key 0 unbinds", "key2_5=0\n", [](Preferences &p) { p.controls.keys[1][5] = 0; }},
        {"key past the scancodes", "key1_0=512\n", kUnchanged},
        {"scancode without a name", "key1_0=400\n", kUnchanged},
        {"slot past the buttons", "key1_16=60\n", kUnchanged},
        {"slot with a leading zero", "key1_01=60\n", kUnchanged},
        {"third player", "key3_0=60\n", kUnchanged},
        {"pad 0 unbinds", "pad1_3=0\n", [](Preferences &p) { p.controls.pads[0][3] = -1; }},
        {"pad past the buttons", "pad1_3=29\n", kUnchanged},
        {"guide button", "pad1_3=6\n", kUnchanged},
        {"pad value is the button plus one", "pad2_15=16\n", [](Preferences &p) { p.controls.pads[1][15] = 15; }},

        // Duplicates: entries from the file win over defaults, port 1 over port 2.
        {"key of the other player's default", "key2_0=26\n",
         [](Preferences &p) {
             // Key 26 is the default of port 1's slot 0. The file gives it to port 2, and an entry
             // from the file beats a default, so port 1 loses it and its slot becomes 0, unbound.
             // If both ports name 26 in the file, port 1 keeps it.
             p.controls.keys[1][0] = 26;
             p.controls.keys[0][0] = 0;
         }},
        {"same key for both players in the file", "key2_0=26\nkey1_0=26\n",
         [](Preferences &p) { p.controls.keys[1][0] = 0; }},
        {"key of another button of the same player", "key1_1=26\n",
         [](Preferences &p) {
             // The slot order does not decide here: slot 0 comes before slot 1 but held 26 by
             // default, so the entry from the file wins.
             p.controls.keys[0][1] = 26;
             p.controls.keys[0][0] = 0;
         }},
        {"trigger taken from a default", "pad1_3=28\n",
         [](Preferences &p) {
             // The file stores the pad button plus one, so 28 becomes 27. Slot 1 had 27 by default
             // and falls to -1, the unbound value for pads.
             p.controls.pads[0][3] = 27;
             p.controls.pads[0][1] = -1;
         }},
        {"pad duplicates count per player", "pad2_0=2\n",
         [](Preferences &p) {
             // The value 2 becomes button 1, which port 2's slot 5 had by default. Port 1 is
             // expected unchanged, because pads, unlike keys, are compared within one player.
             p.controls.pads[1][0] = 1;
             p.controls.pads[1][5] = -1;
         }},
        {"same pad twice in the file", "pad1_0=1\npad1_1=1\n",
         [](Preferences &p) {
             // Both lines name button 0. Between two entries from the file the lower slot keeps
             // it, so slot 1 is unbound, and slot 6, which had button 0 by default, loses it as
             // well.
             p.controls.pads[0][0] = 0;
             p.controls.pads[0][1] = -1;
             p.controls.pads[0][6] = -1;
         }},
        {"rejected binding marks nothing", "pad1_6=6\n", kUnchanged},

        // Lines that match nothing.
        {"heading, comments, blanks and unknown keys",
         "# Selvane native preferences\n\n# filter=3\nunknown=1\n\r\nfilter\n", kUnchanged},
    };
    TempDir dir;
    for (const ReadCase &c : cases) {
        Preferences expected = default_preferences();
        c.change(expected);
        // A failed comparison does not stop the loop, so one run names every case that fails.
        EXPECT_EQ(expected, read_over_defaults(dir, c.text)) << c.name;
    }
}

TEST(PreferenceStore, BadFilesKeepOnlyTheLinesThatMakeSense) {
    // No change is expected from these bytes, since a line counts only if it starts with an exact
    // known key and has a value that key accepts.
    const Bytes noise = random_bytes(64 * 1024, 27);
    std::string many_options;
    // The number is part of the mod id, so no line replaces another and the record must end up
    // with 100,000 separate entries.
    for (int i = 0; i < 100'000; ++i) {
        many_options += "mod_option:m" + std::to_string(i) + ":o=c\n";
    }
    struct BadFile {
        const char *name;
        std::string text;
        std::function<void(Preferences &)> change;
    };
    // Damage must stay within its own line. The million digits are too large a number and are
    // dropped, yet "resolution=2" on the next line is still read. Size alone is no reason to
    // refuse: a choice of a million bytes is kept whole.
    const std::vector<BadFile> cases = {
        {"random bytes", std::string(noise.begin(), noise.end()), kUnchanged},
        {"NUL bytes around a good line", std::string(1000, '\0') + "\nfilter=1\n" + std::string(1000, '\0'),
         [](Preferences &p) { p.display.filter = 1; }},
        {"a line of a million digits", "filter=" + std::string(1'000'000, '7') + "\nresolution=2\n",
         [](Preferences &p) { p.display.resolution = 2; }},
        {"a choice of a million bytes", "mod_option:m:o=" + std::string(1'000'000, 'c') + "\n",
         [](Preferences &p) { p.mod_options["m:o"] = std::string(1'000'000, 'c'); }},
        {"100,000 mod options", many_options,
         [](Preferences &p) {
             for (int i = 0; i < 100'000; ++i) {
                 p.mod_options["m" + std::to_string(i) + ":o"] = "c";
             }
         }},
    };
    TempDir dir;
    for (const BadFile &c : cases) {
        Preferences expected = default_preferences();
        c.change(expected);
        const Preferences read = read_over_defaults(dir, c.text);
        // Compared inside EXPECT_TRUE, so a failure prints the case name and not two records that
        // may hold a million bytes.
        EXPECT_TRUE(expected == read) << c.name;
    }
}

TEST(PreferenceStore, AMissingFileGivesTheDefaultsWithDuplicatesRemoved) {
    Preferences defaults = default_preferences();
    // Two duplicates are planted in the defaults. Port 2's slot 3 gets the key of port 1's slot 3,
    // and port 1's pad slot 9 gets the button of slot 2. Neither comes from a file, so port 1 wins
    // the key and the lower slot wins the pad.
    defaults.controls.keys[1][3] = defaults.controls.keys[0][3];
    defaults.controls.pads[0][9] = defaults.controls.pads[0][2];
    Preferences expected = defaults;
    // The losing key slot becomes 0 and the losing pad slot -1. A pad slot cannot use 0 for this,
    // because 0 is a real button there.
    expected.controls.keys[1][3] = 0;
    expected.controls.pads[0][9] = -1;

    TempDir dir;
    PreferenceStore store;
    EXPECT_EQ(expected, store.load((dir / "missing.ini").string(), defaults));
    // The cleaned record also counts as the persisted one, so saving it unchanged is not seen as a
    // change.
    EXPECT_EQ(expected, store.persisted());
    EXPECT_EQ(expected, PreferenceStore().load("", defaults)) << "no settings folder";
}

TEST(PreferenceStore, TheDefaultRecordWritesTheExpectedFileAndReadsBack) {
    TempDir dir;
    const std::filesystem::path path = dir / "preferences.ini";
    ASSERT_TRUE(write_preferences(path, default_preferences()));
    // The whole text is compared, so the order and spelling of the lines count as well as the
    // values. A new default or a new key needs a matching edit in the data file.
    EXPECT_EQ(read_text(source_dir() / "tests/settings/data/default-preferences.ini"), read_text(path));
    // The file is written under a temporary name first and then put in place, so nothing may be
    // left under that name after a success.
    EXPECT_FALSE(std::filesystem::exists(dir / "preferences.ini.tmp"));

    PreferenceStore store;
    EXPECT_EQ(default_preferences(), store.load(path.string(), default_preferences()));
}

TEST(PreferenceStore, AFileWithCarriageReturnsReadsBackToTheSameRecord) {
    Preferences record = default_preferences();
    record.display = {2, 1, true, true};
    record.audio.categories[1] = {35, true};
    record.arranged_music = true;
    record.text_language = 7;
    record.mod_options = {{"a.mod:speed", "fast"}, {"b:x", "y"}};
    // Unbound slots must be written as 0 and not left out. The file is read over the defaults, so
    // a missing line would bring the default binding back.
    record.controls.keys[1][2] = 0;
    record.controls.pads[0][4] = -1;

    TempDir dir;
    const std::filesystem::path path = dir / "preferences.ini";
    ASSERT_TRUE(write_preferences(path, record));
    std::string crlf;
    // Every line feed becomes a carriage return and a line feed. The mod options are the sensitive
    // part: their values are text, so "fast" would come back with a carriage return at its end if
    // the reader did not strip it.
    for (const char c : read_text(path)) {
        crlf += c == '\n' ? "\r\n" : std::string(1, c);
    }
    write_file(path, crlf);
    PreferenceStore store;
    EXPECT_EQ(record, store.load(path.string(), default_preferences()));
}

// Each failed write says so in one line on the error stream, so the lines count the attempts.
int failed_writes(const std::string &err) {
    int count = 0;
    // The full stop and the next word belong to the search text, so the message about a missing
    // settings directory, which has a colon there, is not counted.
    for (size_t at = err.find("could not be saved. Changes"); at != std::string::npos;
         at = err.find("could not be saved. Changes", at + 1)) {
        ++count;
    }
    return count;
}

TEST(PreferenceStore, AnUnchangedRecordWritesNothingAndClearsTheError) {
    PreferenceStore store;
    // An empty path stands for no settings folder. Loading still gives the defaults, but the store
    // has nowhere to write.
    const Preferences loaded = store.load("", default_preferences());
    Preferences changed = loaded;
    changed.pause_unfocused = true;
    // This record differs from the persisted one, so a write is needed and fails for lack of a
    // path.
    EXPECT_FALSE(store.save(changed, Reason::Changed));
    EXPECT_EQ("Preferences could not be saved: no settings directory.", store.error());
    // Equal to the persisted record again, so there is nothing to write and the save succeeds even
    // without a path. That success also clears the old error.
    EXPECT_TRUE(store.save(loaded, Reason::Changed));
    EXPECT_EQ("", store.error());

    TempDir dir;
    const std::filesystem::path path = dir / "preferences.ini";
    PreferenceStore on_disk;
    // The argument is evaluated first, so the load is done before the save starts. Even an
    // explicit retry writes nothing when the record matches what was loaded.
    EXPECT_TRUE(on_disk.save(on_disk.load(path.string(), default_preferences()), Reason::ExplicitRetry));
    EXPECT_FALSE(std::filesystem::exists(path)) << "the defaults of a missing file are not written";
}

TEST(PreferenceStore, AFailedSaveIsTriedAgainOnlyWhenChangedOrRetried) {
    TempDir dir;
    // The settings folder is a plain file, so no file can be made in it.
    write_file(dir / "settings", std::string("not a folder"));
    // A path that leads through a plain file cannot be opened or created. The load falls back to
    // the defaults, and the save fails with "Not a directory".
    const std::filesystem::path path = dir / "settings" / "preferences.ini";
    PreferenceStore store;
    Preferences record = store.load(path.string(), default_preferences());
    record.display.filter = 2;

    testing::internal::CaptureStderr();
    const bool first = store.save(record, Reason::Changed);
    // The same record with the same reason: the store answers false again but does not touch the
    // disk, so the captured text holds one failure line and not two. This keeps repeated saves
    // from filling the error stream.
    const bool again = store.save(record, Reason::Changed);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(first);
    EXPECT_FALSE(again);
    EXPECT_EQ("Preferences could not be saved. Changes still work this session.", store.error());
    EXPECT_EQ(1, failed_writes(err)) << err;
    // The message names the temporary file, which shows that the write failed at its first step,
    // before the real file was touched.
    EXPECT_NE(std::string::npos, err.find("[kesh-native] Preferences could not be saved. Changes still work this "
                                          "session. cannot create " + path.string() + ".tmp: Not a directory"))
        << err;

    // The cause of the failure is removed, but the record is still the one that failed, so the
    // save below gives ExplicitRetry as its reason to have it tried again.
    std::filesystem::remove(dir / "settings");
    std::filesystem::create_directory(dir / "settings");
    EXPECT_TRUE(store.save(record, Reason::ExplicitRetry));
    EXPECT_EQ("", store.error());
    EXPECT_EQ(record, store.persisted());
    // A new store reads the file, so this checks what is on disk and not what the first store
    // remembers.
    EXPECT_EQ(record, PreferenceStore().load(path.string(), default_preferences()));

    // A record that failed, then a different one: the change is tried at once.
    std::filesystem::remove_all(dir / "settings");
    write_file(dir / "settings", std::string("not a folder"));
    // The persisted filter is 2 by now. Both 3 and the later 1 differ from it and from each other,
    // so each save makes its own attempt and two failure lines are expected.
    record.display.filter = 3;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(store.save(record, Reason::Changed));
    record.display.filter = 1;
    EXPECT_FALSE(store.save(record, Reason::Changed));
    EXPECT_EQ(2, failed_writes(testing::internal::GetCapturedStderr()));
}

TEST(PreferenceStore, ATargetThatCannotBeReplacedKeepsItsContentsAndLeavesNoTemporary) {
    TempDir dir;
    const std::filesystem::path path = dir / "preferences.ini";
    // A folder stands where the file should go. The temporary beside it can be made, so this save
    // fails at the last step, the replacing, and not at the first as in the test before.
    std::filesystem::create_directory(path);
    write_file(path / "kept", std::string("old"));
    PreferenceStore store;
    Preferences record = store.load(path.string(), default_preferences());
    record.hd_shop = false;

    testing::internal::CaptureStderr();
    EXPECT_FALSE(store.save(record, Reason::ExplicitRetry));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(std::string::npos, err.find("cannot replace " + path.string() + ": Is a directory")) << err;
    EXPECT_EQ("old", read_text(path / "kept"));
    // The temporary did exist for a moment here, so the failed save has to remove it itself.
    EXPECT_FALSE(std::filesystem::exists(dir / "preferences.ini.tmp"));
    // A failed save must not move the persisted record on. Otherwise the changed hd_shop would
    // count as saved, and a later save of it would find nothing to write.
    EXPECT_EQ(default_preferences(), store.persisted());
}

}  // namespace
}  // namespace kesh::test
