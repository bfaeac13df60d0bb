// The game program's menu backend over the real services: a volume and a binding changed through it reach
// the host's volumes and controls and are in "preferences.ini" after the next frame; what it reads back for
// unbound keys, pads without a controller, per-game mod options and the seed.
#include <gtest/gtest.h>

#include <SDL3/SDL_init.h>

#include <filesystem>
#include <string>

#include "src/audio/volume.h"
#include "src/input/controls.h"
#include "src/mods/mod_registries.h"
#include "src/remaster/remaster.h"
#include "src/settings/menu.h"
#include "src/settings/menu_backend.h"
#include "src/settings/menu_runtime.h"
#include "src/ui/menu_text.h"
#include "src/ui/pad_glyphs.h"
#include "tests/support/bytes.h"
#include "tests/support/held_keys.h"
#include "tests/support/sdl_events.h"
#include "tests/support/temp_dir.h"

namespace kesh::test {
namespace {

using settings::GameBackend;

// Button numbers as the bindings index them. The file counts ports from one, so button 6 of port 0
// is stored under key1_6.
constexpr int kCross = 6;
constexpr int kTriangle = 4;

bool has_line(const std::filesystem::path &file, const std::string &line) {
    // The newlines on both sides force a whole-line match: "master_volume=60" is not found in
    // "master_volume=600", and the one put before the text lets the file's first line match too.
    return std::filesystem::exists(file) && ("\n" + read_text(file)).find("\n" + line + "\n") != std::string::npos;
}

// Runs the backend against the process-wide menu, mod options and seed, with the preferences file
// in a folder of the test's own. Options and seed are reset on both sides of a test, because the
// services outlive the fixture.
class GameBackendTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(SDL_InitSubSystem(SDL_INIT_EVENTS)) << SDL_GetError();
        kesh_native_menu_enable(file().c_str());
        kesh_native_mod_options_reset();
        kesh_native_mod_seed_reset();
    }
    void TearDown() override {
        // The language is process-wide and one test switches it to German; later tests compare
        // English names.
        kesh::ui::set_menu_language("en");
        kesh_native_mod_options_reset();
        kesh_native_mod_seed_reset();
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
    }

    std::filesystem::path file() const { return dir_ / "preferences.ini"; }

    // Declared first, so the folder is destroyed last, after the backend and the held keys.
    TempDir dir_;
    HeldKeys keys_;
    GameBackend backend_;
};

TEST_F(GameBackendTest, AVolumeAndABindingChangedInTheMenuReachTheGameAndTheFileTheNextFrame) {
    // An audio level is a volume and a muted flag: music goes to 35 and muted, the master to 60
    // and audible. Different values show that neither setter touches the other's level.
    backend_.set_category_audio(settings::audio_music, {35, true});
    backend_.set_audio({60, false});
    EXPECT_EQ(35, kesh_native_audio_category_volume(settings::audio_music));
    EXPECT_TRUE(kesh_native_audio_category_muted(settings::audio_music));
    EXPECT_EQ(60, kesh_native_audio_volume());
    EXPECT_EQ((settings::AudioLevel{60, false}), backend_.audio());

    kesh::settings::menu_runtime().set_open(true);
    // The last argument picks the device: false captures a keyboard key, true a gamepad button.
    backend_.begin_binding(0, kCross, false);
    EXPECT_TRUE(backend_.binding_active());
    EXPECT_EQ(0, backend_.binding_port());
    EXPECT_EQ(kCross, backend_.binding_button());
    EXPECT_FALSE(backend_.binding_pad());
    kesh_native_menu_refresh_capture();  // nothing held: the capture listens
    // The event must be consumed, so that the key which sets the binding is not also handled as
    // ordinary input.
    EXPECT_TRUE(kesh::settings::menu_runtime().handle_event(KeyDownEvent(SDL_SCANCODE_J)).consumed);
    EXPECT_FALSE(backend_.binding_active());
    EXPECT_EQ("Binding updated. Existing bindings within a player swap when needed.", backend_.binding_message());
    EXPECT_EQ(SDL_SCANCODE_J, kesh_native_controls_key(0, kCross));
    EXPECT_EQ(SDL_GetScancodeName(SDL_SCANCODE_J), backend_.binding_name(0, kCross, false));

    EXPECT_FALSE(has_line(file(), "master_volume=60")) << "not before the frame's update";
    // The setters reach the services at once, but the file is written here, so one update must
    // carry both the volume and the binding.
    kesh_native_menu_update();
    EXPECT_TRUE(has_line(file(), "master_volume=60")) << read_text(file());
    EXPECT_TRUE(has_line(file(), "key1_6=" + std::to_string(SDL_SCANCODE_J))) << read_text(file());
}

TEST_F(GameBackendTest, UnboundAndUnpluggedBindingsAreNamedInTheMenusLanguage) {
    kesh::settings::menu_runtime().set_open(true);
    backend_.begin_binding(1, kTriangle, false);
    kesh_native_menu_refresh_capture();
    kesh::settings::menu_runtime().handle_event(KeyDownEvent(SDL_SCANCODE_F2));
    // F2 pressed during a capture leaves the key at 0, the unbound value. The names below are
    // about that state, so the test stops if it was not reached.
    ASSERT_EQ(0, kesh_native_controls_key(1, kTriangle));
    EXPECT_EQ("Unbound", backend_.binding_name(1, kTriangle, false));
    // Only the language changes between the two lookups, which shows that the name is made at each
    // call and not stored with the binding.
    kesh::ui::set_menu_language("de");
    EXPECT_EQ("Nicht belegt", backend_.binding_name(1, kTriangle, false));

    // No controller on the port: the gamepad binding is named as on a pad of unknown type.
    const int32_t pad = kesh::settings::menu_runtime().controls().bindings().pads[0][kCross];
    // The expected name is built from the current binding, so the check does not depend on which
    // pad button is the default.
    EXPECT_EQ(settings::pad_binding_name(SDL_GAMEPAD_TYPE_UNKNOWN, pad), backend_.binding_name(0, kCross, true));
    EXPECT_EQ("", backend_.gamepad_name(0));
}

TEST_F(GameBackendTest, TheSeedIsWrittenInDecimalOnlyWhenTheModsWantOne) {
    // A marker value: a refused call must leave the caller's string as it was.
    std::string seed = "kept";
    kesh_native_mod_seed_set_current(7);
    EXPECT_FALSE(backend_.game_seed(seed)) << "not wanted";
    EXPECT_EQ("kept", seed);
    kesh_native_mod_seed_set_wanted(1);
    // Both ends of the 32-bit range. 0 is a real seed and not "none", and 4294967295 would come
    // out as -1 if it passed through a signed 32-bit integer.
    for (const uint32_t value : {0u, 4294967295u}) {
        kesh_native_mod_seed_set_current(value);
        ASSERT_TRUE(backend_.game_seed(seed));
        EXPECT_EQ(std::to_string(value), seed);
    }
}

TEST_F(GameBackendTest, AModOptionIsCopiedWithTheChoiceTheRunningGameKeeps) {
    // The final 1 is the chosen index, given before any choice exists. It names "Many" once the
    // second choice has been added below.
    const int index = kesh_native_mod_options_add("loot", "Loot", "drops", "Drops", "How much drops.", 1);
    kesh_native_mod_options_add_choice(index, "few", "Few", "Less of it.");
    kesh_native_mod_options_add_choice(index, "many", "Many", "More of it.");
    kesh_native_mod_options_set_per_game(index);
    settings::ModOptionView view = backend_.mod_option(index);
    EXPECT_EQ("loot", view.mod);
    EXPECT_EQ("Loot", view.mod_name);
    EXPECT_EQ("Drops", view.name);
    EXPECT_EQ("How much drops.", view.description);
    EXPECT_EQ(1, view.chosen);
    EXPECT_EQ(2, view.choices);
    EXPECT_EQ("Many", view.choice);
    EXPECT_EQ("More of it.", view.choice_description);
    EXPECT_TRUE(view.per_game);
    EXPECT_EQ("", view.game_choice) << "the running game keeps no choice of its own yet";
    // Choice 0 differs from the menu's choice 1, so reading "Few" proves that the running game's
    // choice is kept apart from the menu's.
    kesh_native_mod_options_set_game_choice(index, 0);
    EXPECT_EQ("Few", backend_.mod_option(index).game_choice);
    // The options were reset in SetUp and one was added, so the next index is past the end.
    EXPECT_EQ("", backend_.mod_option(index + 1).name) << "a bad index reads empty";
}

TEST_F(GameBackendTest, ARemasterPartIsOfferedOnlyWhereThisBuildCanShowIt) {
    // The menu, saves, music and effects switches need nothing of the renderer; the screens need its
    // mipmapped pictures, the text its text support.
    const std::initializer_list<int> always = {KESH_REMASTER_SWITCH_ALL,     KESH_REMASTER_SWITCH_MUSIC,
                                               KESH_REMASTER_SWITCH_ARRANGED, KESH_REMASTER_SWITCH_EFFECTS,
                                               KESH_REMASTER_SWITCH_MENU,     KESH_REMASTER_SWITCH_SAVES,
                                               99};
    for (const int number : always) {
        EXPECT_TRUE(backend_.remaster_switch_available(number)) << number;
    }
    // The expected answer comes from the build itself, so the test holds with and without the
    // renderer's support.
    const bool screens = kesh_native_remaster_hd_ui_supported() != 0;
    const std::initializer_list<int> screen_parts = {KESH_REMASTER_SWITCH_FACES, KESH_REMASTER_SWITCH_TITLE,
                                                     KESH_REMASTER_SWITCH_SHOP, KESH_REMASTER_SWITCH_DIALOG,
                                                     KESH_REMASTER_SWITCH_HERO_SELECT};
    for (const int screen : screen_parts) {
        EXPECT_EQ(screens, backend_.remaster_switch_available(screen)) << screen;
    }
    // Backgrounds follow a different support query from the screens above, so the two may differ
    // in one build.
    EXPECT_EQ(kesh_native_remaster_hd_supported() != 0,
              backend_.remaster_switch_available(KESH_REMASTER_SWITCH_BACKGROUNDS));
    // Text support is a process-wide flag that can be set at run time. The loop tries both values,
    // and the saved one is put back for later tests.
    const int text = kesh_native_remaster_text_supported();
    for (const int on : {0, 1}) {
        kesh_native_remaster_set_text_supported(on);
        EXPECT_EQ(on != 0, backend_.remaster_switch_available(KESH_REMASTER_SWITCH_TEXT));
    }
    kesh_native_remaster_set_text_supported(text);
}

}  // namespace
}  // namespace kesh::test
