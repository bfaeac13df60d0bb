// The settings service over the components it feeds: what
// enabling it applies and in which order, what a frame's snapshot takes from the live state, and when
// the file is written.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "psrt/display_settings.h"
#include "src/audio/volume.h"
#include "src/gpu/widescreen.h"
#include "src/mods/mod_registries.h"
#include "src/remaster/remaster.h"
#include "src/settings/menu.h"
#include "src/settings/settings_service.h"
#include "tests/settings/preferences_support.h"
#include "tests/support/bytes.h"
#include "tests/support/temp_dir.h"

namespace kesh::test {
namespace {

using settings::Preferences;
using settings::SettingsService;

// A newline is put before the text and around the line, so only a whole line matches, the first
// one included: "filter=1" is not found in "filter=10". A last line that has no newline after it
// is not found.
bool has_line(const std::filesystem::path &file, const std::string &line) {
    return ("\n" + read_text(file)).find("\n" + line + "\n") != std::string::npos;
}

// The registered option `id` of `mod` with the given choice ids, the first chosen by default.
int register_option(const char *mod, const char *id, std::initializer_list<const char *> choices) {
    // The preference key is made of these two ids: mod "live.mod" with id "speed" is
    // "live.mod:speed" in the record and "mod_option:live.mod:speed=..." in the file.
    const int index = kesh_native_mod_options_add(mod, mod, id, id, "", 0);
    // The order of adding gives each choice its number, so in {"slow", "fast"} the choice "fast"
    // is 1.
    for (const char *choice : choices) {
        kesh_native_mod_options_add_choice(index, choice, choice, "");
    }
    return index;
}

// Registered mod options outlive a test, so they are reset on both sides of each one. Audio,
// display and remaster state is process-wide too but is not reset here: a test that depends on it
// sets its own starting values or enables a service first.
class SettingsServiceTest : public testing::Test {
protected:
    void SetUp() override { kesh_native_mod_options_reset(); }
    void TearDown() override { kesh_native_mod_options_reset(); }

    std::filesystem::path file() const { return dir_ / "preferences.ini"; }

    TempDir dir_;
};

TEST_F(SettingsServiceTest, BeforeEnablingNothingIsBoundAndNothingIsSaved) {
    SettingsService service;
    EXPECT_FALSE(service.enabled());
    EXPECT_EQ(Preferences(), service.values());
    // The record's own bindings are all -1; the default bindings come in only with enabling.
    for (const auto &port : service.values().controls.pads) {
        for (const int32_t pad : port) {
            EXPECT_EQ(-1, pad) << "no gamepad button is bound to every console button";
        }
    }
    // With no path a save attempt would leave an error text, as the test with an empty file name
    // shows. An empty error here therefore means that neither call tried to save.
    service.update();
    service.flush();
    EXPECT_EQ("", service.store().error()) << "nothing was tried";
}

// What the components hold while the first mod option's preference is handed over.
struct SeenAtPreference {
    int calls = 0;
    int volume = 0;
    bool muted = false;
    int filter = 0;
    int resolution = 0;
    bool fullscreen = false;
    int widescreen = 0;
    int faces = 0;
    int text_language = 0;
};
// At namespace scope because the listener is a plain function without a context argument.
SeenAtPreference s_seen;

void look_at_the_components() {
    // The count matters as much as the values: a second call would overwrite them with a later
    // state, and the order could no longer be told.
    ++s_seen.calls;
    s_seen.volume = kesh_native_audio_volume();
    s_seen.muted = kesh_native_audio_muted();
    s_seen.filter = kesh_native_display_filter();
    s_seen.resolution = kesh_native_display_resolution();
    s_seen.fullscreen = kesh_native_display_fullscreen();
    s_seen.widescreen = kesh_native_widescreen_enabled();
    s_seen.faces = kesh_native_remaster_switch(KESH_REMASTER_SWITCH_FACES);
    s_seen.text_language = kesh_native_remaster_text_language();
}

TEST_F(SettingsServiceTest, EnablingAppliesAudioDisplayWideScreenModOptionsThenTheRemaster) {
    // Every value here that the listener looks at differs from the one set live below, for example
    // volume 40 against 100 and filter 2 against 0. What the listener sees then tells whether that
    // component was already applied.
    write_file(file(), std::string("master_volume=40\nmute=1\nfilter=2\nresolution=1\nfullscreen=1\nwidescreen=1\n"
                                   "hd_faces=0\narranged_music=1\ntext_language=6\nmod_option:order.mod:speed=fast\n"));
    kesh_native_audio_set(100, false);
    kesh_native_display_set(0, 0, false);
    kesh_native_widescreen_set_enabled(0);
    kesh_native_remaster_set_switch(KESH_REMASTER_SWITCH_FACES, 1);
    kesh_native_remaster_set_text_language(KESH_REMASTER_TEXT_ENGLISH);
    // An option registered before enabling (the mods start after it) sees the preference handed over
    // at once, so its listener shows what was applied before and what after.
    const int option = register_option("order.mod", "speed", {"slow", "fast"});
    // Cleared and connected only after the registration, so the one call counted comes from
    // enabling.
    s_seen = {};
    kesh_native_mod_options_set_listener(look_at_the_components);

    SettingsService service;
    service.enable(file().c_str());

    EXPECT_TRUE(service.enabled());
    EXPECT_EQ(1, s_seen.calls);
    EXPECT_EQ(40, s_seen.volume);
    EXPECT_TRUE(s_seen.muted);
    EXPECT_EQ(2, s_seen.filter);
    EXPECT_EQ(1, s_seen.resolution);
    EXPECT_TRUE(s_seen.fullscreen);
    EXPECT_EQ(1, s_seen.widescreen);
    // The file says hd_faces=0, yet the listener still sees the live 1. The same goes for the text
    // language, which is still English at that moment.
    EXPECT_EQ(1, s_seen.faces) << "the remaster comes after the mod options";
    EXPECT_EQ(KESH_REMASTER_TEXT_ENGLISH, s_seen.text_language);

    EXPECT_EQ(1, kesh_native_mod_options_chosen(option));
    for (const int number : {KESH_REMASTER_SWITCH_FACES, KESH_REMASTER_SWITCH_ARRANGED}) {
        // Faces must be off and arranged music on, both the reverse of their defaults, so both
        // came from the file.
        EXPECT_EQ(number == KESH_REMASTER_SWITCH_ARRANGED, kesh_native_remaster_switch(number) == 1) << number;
    }
    // The file does not name these switches, so they keep the default, which is on.
    for (const int number : {KESH_REMASTER_SWITCH_ALL, KESH_REMASTER_SWITCH_BACKGROUNDS, KESH_REMASTER_SWITCH_SHOP}) {
        EXPECT_EQ(1, kesh_native_remaster_switch(number)) << number;
    }
    // The file's text_language=6 is this constant.
    EXPECT_EQ(KESH_REMASTER_TEXT_KOREAN, kesh_native_remaster_text_language());
}

TEST_F(SettingsServiceTest, ASecondEnableChangesNothing) {
    write_file(file(), std::string("filter=1\n"));
    write_file(dir_ / "other.ini", std::string("filter=3\npause_unfocused=1\n"));
    SettingsService service;
    service.enable(file().c_str());
    const Preferences first = service.values();
    // A third value, neither the first file's 1 nor the other file's 3. If either later call
    // applied anything, the live filter would leave 2.
    kesh_native_display_set(2, 0, false);

    service.enable((dir_ / "other.ini").c_str());
    service.enable(nullptr);
    EXPECT_EQ(file().string(), service.store().path());
    // Still holds filter 1 although the display is at 2: the record takes over live changes only
    // when a snapshot or an update is made.
    EXPECT_EQ(first, service.values());
    EXPECT_EQ(2, kesh_native_display_filter()) << "nothing was applied again";
}

TEST_F(SettingsServiceTest, WithoutAFileTheDefaultsApplyAndNothingIsWrittenUntilASettingChanges) {
    // Starts away from the defaults (volume 100, not muted, arranged music off), so the checks
    // below can pass only if enabling applied them.
    kesh_native_audio_set(20, true);
    kesh_native_remaster_set_switch(KESH_REMASTER_SWITCH_ARRANGED, 1);
    SettingsService service;
    service.enable(file().c_str());
    EXPECT_EQ(default_preferences(), service.values());
    EXPECT_EQ(100, kesh_native_audio_volume());
    EXPECT_FALSE(kesh_native_audio_muted());
    EXPECT_EQ(0, kesh_native_remaster_switch(KESH_REMASTER_SWITCH_ARRANGED));

    // Nothing differs from what was loaded, so neither the update nor the flush may create the
    // file.
    service.update();
    service.flush();
    EXPECT_FALSE(std::filesystem::exists(file()));

    // values() hands out the live record for editing. The next update compares and writes it in
    // the same call, with no flush needed.
    service.values().pause_unfocused = true;
    service.update();
    EXPECT_TRUE(has_line(file(), "pause_unfocused=1"));
    EXPECT_EQ("", service.store().error());
}

TEST_F(SettingsServiceTest, TheNextFrameSavesWhatTheComponentsHaveInEffect) {
    write_file(file(), std::string("mod_option:live.mod:speed=slow\n"));
    SettingsService service;
    service.enable(file().c_str());
    // Registered after enabling, so it takes "slow" from the file at once; choosing 1 below is a
    // real change.
    const int option = register_option("live.mod", "speed", {"slow", "fast"});

    // Changes made outside the menu: the presentation's shortcut keys, the remaster, a mod option.
    kesh_native_display_set(3, 2, true);
    kesh_native_widescreen_set_enabled(1);
    kesh_native_remaster_set_switch(KESH_REMASTER_SWITCH_MUSIC, 0);
    kesh_native_remaster_set_text_language(KESH_REMASTER_TEXT_KOREAN);
    kesh_native_mod_options_choose(option, 1);

    // Copied before the snapshot, so it still has the loaded values, and the lines below add just
    // the live changes.
    Preferences expected = service.values();
    expected.display = {3, 2, true, true};
    expected.remaster_music = false;
    expected.text_language = KESH_REMASTER_TEXT_KOREAN;
    expected.mod_options["live.mod:speed"] = "fast";
    EXPECT_EQ(expected, service.persistence_snapshot());
    // Taking the snapshot also stores the live state in the service's own record.
    EXPECT_EQ(expected, service.values());

    service.update();
    for (const char *line : {"filter=3", "resolution=2", "fullscreen=1", "widescreen=1", "remaster_music=0",
                             "text_language=6", "mod_option:live.mod:speed=fast"}) {
        EXPECT_TRUE(has_line(file(), line)) << line;
    }

    // A second change after a save must be noticed as well, which fails if the service compares
    // with the first loaded state instead of the last saved one.
    kesh_native_display_set(1, 2, true);
    service.update();
    EXPECT_TRUE(has_line(file(), "filter=1"));
}

TEST_F(SettingsServiceTest, AnOptionRegisteredLaterPicksItsPreferredChoice) {
    write_file(file(), std::string("mod_option:later.mod:weather=rain\n"));
    SettingsService service;
    service.enable(file().c_str());
    // "rain" is the third choice, number 2, and wins over the default 0. The option "season" has
    // no line in the file and stays at 0.
    EXPECT_EQ(2, kesh_native_mod_options_chosen(register_option("later.mod", "weather", {"sun", "wind", "rain"})));
    EXPECT_EQ(0, kesh_native_mod_options_chosen(register_option("later.mod", "season", {"spring", "summer"})));
}

TEST_F(SettingsServiceTest, AChoiceOfAModNotLoadedStaysInTheFile) {
    write_file(file(), std::string("mod_option:absent.mod:speed=fast\nmod_option:here.mod:speed=slow\n"));
    SettingsService service;
    service.enable(file().c_str());
    // Choosing "fast" makes the update rewrite the file. Without a change the absent mod's line
    // would survive just because nothing was written.
    kesh_native_mod_options_choose(register_option("here.mod", "speed", {"slow", "fast"}), 1);
    service.update();
    EXPECT_TRUE(has_line(file(), "mod_option:absent.mod:speed=fast"));
    EXPECT_TRUE(has_line(file(), "mod_option:here.mod:speed=fast"));
}

TEST_F(SettingsServiceTest, WithoutAFileNameEverySaveFailsAndTheSettingsStillWork) {
    SettingsService service;
    // An empty name is not the same as a null one: null picks the user's folder, as the next test
    // shows, and empty leaves no place to save.
    service.enable("");
    // Gives the update something to save; the failed attempt must leave the edited value alone.
    service.values().audio.master.volume = 10;
    service.update();
    EXPECT_EQ("Preferences could not be saved: no settings directory.", service.store().error());
    EXPECT_EQ(10, service.values().audio.master.volume);
}

TEST_F(SettingsServiceTest, WithoutAPathTheFileIsInTheUsersPreferenceFolder) {
    // Set before enabling, because the folder is worked out there. It also keeps the test away
    // from the real user's preferences.
    ScopedEnv data("XDG_DATA_HOME", dir_.str().c_str());
    SettingsService service;
    service.enable(nullptr);
    EXPECT_EQ((dir_ / "kesh-native" / "preferences.ini").string(), service.store().path());
}

TEST_F(SettingsServiceTest, StartUpEnablesTheProcessWideServiceThroughTheMenu) {
    write_file(file(), std::string("filter=2\n"));
    // This service lives as long as the process and a second enable is ignored, so no other test
    // here may enable it first.
    kesh_native_menu_enable(file().c_str());
    EXPECT_TRUE(settings::settings().enabled());
    EXPECT_EQ(2, settings::settings().values().display.filter);
    EXPECT_EQ(file().string(), kesh_native_menu_settings_path());
}

}  // namespace
}  // namespace kesh::test
