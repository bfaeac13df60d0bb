// The settings menu's model over a backend of the test's own: the rows each page shows, the moves of the
// focus (the Controls page's two columns among them), the steps of the values and where they wrap, the
// remaster and mod rows that come and go with their switches, and the quit question.
#include "src/settings/menu_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <string>
#include <vector>

#include "src/remaster/remaster.h"

namespace kesh::test {
namespace {

using settings::AudioLevel;
using settings::DisplaySettings;
using settings::MenuCategory;
using settings::MenuDevice;
using settings::MenuInput;
using settings::MenuModel;
using settings::MenuRow;
using settings::ModOptionView;
using Kind = settings::MenuRow::Kind;
using Control = settings::MenuHint::Control;

// Leaving out the last field gives a toggle that is on: {"fast", "Fast walk", "Walks faster."}
// starts switched on, since aggregate initialization falls back to the default here.
struct FakeToggle {
    std::string id;
    std::string name;
    std::string description;
    bool on = true;
};

// The setters write straight into public fields and the getters read them back, so a test can set
// up state before an input and check the same field after it. The fake holds no menu rules of its
// own: clamping, wrapping and hiding of rows seen in the tests come from the model.
struct FakeBackend final : settings::MenuBackend {
    DisplaySettings display_value;
    AudioLevel master;
    // Music is 0 and sound effects 1; the master level is kept apart in its own field.
    std::array<AudioLevel, 2> categories;
    bool pause = false;
    bool found = true;
    std::array<bool, KESH_REMASTER_SWITCH_COUNT> switches{};
    // Availability is apart from on or off: an unavailable switch loses its row even while its
    // value in switches is true.
    std::array<bool, KESH_REMASTER_SWITCH_COUNT> available{};
    // Languages count from 1: the tests read 1 as English and 8 as Chinese (Traditional), with the
    // wrap between them.
    int language = 1;
    std::vector<FakeToggle> toggles;
    std::vector<ModOptionView> options;
    bool seed_wanted = false;
    std::string seed_value;
    // Set by request_quit or by a test directly, and cleared by cancel_quit. confirm_quit leaves
    // it set, so the question still stands after a confirmed answer.
    bool quitting = false;
    int confirms = 0;
    int resumes = 0;
    bool capture = false;
    // Port 0 and button 0 are real values, so -1 marks that no capture has begun.
    int capture_port = -1;
    int capture_button = -1;
    bool capture_pad = false;
    // The port last restored; -1 tells "not yet" from a restore of the first player, which is port
    // 0.
    int restored = -1;
    std::string pad_names[2];

    FakeBackend() {
        // The same state that "Restore Remaster defaults" has to bring back: every switch on but
        // the arranged one.
        switches.fill(true);
        switches[KESH_REMASTER_SWITCH_ARRANGED] = false;
        available.fill(true);
    }

    DisplaySettings display() override { return display_value; }
    void set_display(const DisplaySettings &d) override { display_value = d; }
    // The backend's texts all differ ("display trouble", "binding note", "quit trouble"), so a
    // check of message() also shows which page's text the model picked.
    std::string display_error() override { return "display trouble"; }
    AudioLevel audio() override { return master; }
    void set_audio(const AudioLevel &l) override { master = l; }
    // at() throws on a category outside 0 and 1, so a wrong index from the model fails the test
    // instead of reading past the array. The switch, toggle and option methods rely on the same
    // check.
    AudioLevel category_audio(int c) override { return categories.at(c); }
    void set_category_audio(int c, const AudioLevel &l) override { categories.at(c) = l; }
    bool pause_unfocused() override { return pause; }
    void set_pause_unfocused(bool on) override { pause = on; }
    bool remaster_found() override { return found; }
    bool remaster_switch_available(int n) override { return available.at(n); }
    bool remaster_switch(int n) override { return switches.at(n); }
    void set_remaster_switch(int n, bool on) override { switches.at(n) = on; }
    int text_language() override { return language; }
    void set_text_language(int l) override { language = l; }
    int mod_toggle_count() override { return static_cast<int>(toggles.size()); }
    std::string mod_toggle_id(int i) override { return toggles.at(i).id; }
    std::string mod_toggle_name(int i) override { return toggles.at(i).name; }
    std::string mod_toggle_description(int i) override { return toggles.at(i).description; }
    bool mod_toggle_on(int i) override { return toggles.at(i).on; }
    void set_mod_toggle(int i, bool on) override { toggles.at(i).on = on; }
    int mod_option_count() override { return static_cast<int>(options.size()); }
    ModOptionView mod_option(int i) override { return options.at(i); }
    // The choice is stored as given, with no wrap or range check, so a wrapped value in a test is
    // the model's work. The shown text follows the number: choice 2 reads "choice 2".
    void choose_mod_option(int i, int choice) override {
        options.at(i).chosen = choice;
        options.at(i).choice = "choice " + std::to_string(choice);
    }
    // Whether there is a seed is told by the result and not by the text, so "0" is a seed like any
    // other. Without one the caller's string is left untouched.
    bool game_seed(std::string &seed) override {
        if (!seed_wanted) {
            return false;
        }
        seed = seed_value;
        return true;
    }
    void resume() override { ++resumes; }
    void request_quit() override { quitting = true; }
    bool confirming_quit() override { return quitting; }
    bool confirm_quit() override {
        ++confirms;
        return true;
    }
    void cancel_quit() override { quitting = false; }
    std::string quit_error() override { return "quit trouble"; }
    // The name spells out its own arguments, so a row's text proves which binding the model asked
    // for: port 0, button 12 on the keyboard gives "key 0.12", and on the gamepad "pad 0.12".
    std::string binding_name(int port, int button, bool pad) override {
        return (pad ? "pad " : "key ") + std::to_string(port) + "." + std::to_string(button);
    }
    // Only records the request. No key or button can end this capture; a test ends it by setting
    // capture to false.
    void begin_binding(int port, int button, bool pad) override {
        capture = true;
        capture_port = port;
        capture_button = button;
        capture_pad = pad;
    }
    bool binding_active() override { return capture; }
    int binding_port() override { return capture_port; }
    int binding_button() override { return capture_button; }
    bool binding_pad() override { return capture_pad; }
    void restore_bindings(int port) override { restored = port; }
    std::string binding_message() override { return "binding note"; }
    // An empty name stands for no gamepad, which the Controls page turns into "no gamepad
    // connected".
    std::string gamepad_name(int port) override { return pad_names[port]; }
};

// The mod argument is the id that ties an option to a toggle; mod_name is for display. The chosen
// index and the per-game fields keep the defaults of ModOptionView, and a test sets them
// afterwards where it needs them.
ModOptionView option(const std::string &mod, const std::string &mod_name, const std::string &name, int choices) {
    ModOptionView view;
    view.mod = mod;
    view.mod_name = mod_name;
    view.name = name;
    view.choice = "choice 0";
    view.choices = choices;
    return view;
}

// Child rows get two leading spaces, so one list of strings checks the order, the wording and the
// nesting of a page together.
std::vector<std::string> labels(const std::vector<MenuRow> &rows) {
    std::vector<std::string> out;
    for (const MenuRow &row : rows) {
        out.push_back((row.child ? "  " : "") + row.label);
    }
    return out;
}

class MenuModelTest : public testing::Test {
protected:
    // Focus on a row of a category, through the inputs.
    void enter(MenuCategory category, int row = 0) {
        // Jumps straight to the row without walking there, so a test does not depend on how the
        // focus moves between rows.
        model_.point(category, row);
        // A failed ASSERT returns from this helper alone; the calling test still goes on with its
        // next line.
        ASSERT_EQ(category, model_.category());
        ASSERT_TRUE(model_.in_rows());
    }
    // The device counts when Select starts a binding capture: it decides whether the key or the
    // gamepad button is rebound.
    void press(MenuInput input, int times = 1, MenuDevice device = MenuDevice::Keyboard) {
        for (int i = 0; i < times; ++i) {
            model_.handle(input, device);
        }
    }

    // Must stay declared before model_: members are built in this order, and the model is
    // constructed from the backend and calls into it.
    FakeBackend backend_;
    MenuModel model_{backend_};
};

TEST_F(MenuModelTest, TheCategoryListWrapsAndOpensWithDisplaySelected) {
    EXPECT_EQ(MenuCategory::Display, model_.category());
    EXPECT_FALSE(model_.in_rows());
    // The list begins with Resume and then Display, so the first Up lands on Resume and the second
    // wraps to Quit at the end.
    press(MenuInput::Up);
    EXPECT_EQ(MenuCategory::Resume, model_.category());
    press(MenuInput::Up);
    EXPECT_EQ(MenuCategory::Quit, model_.category());
    press(MenuInput::Down);
    EXPECT_EQ(MenuCategory::Resume, model_.category());
    press(MenuInput::Right);
    EXPECT_FALSE(model_.in_rows()) << "Resume has no rows";
    press(MenuInput::Select);
    EXPECT_EQ(1, backend_.resumes);
    // Two steps down from Resume pass Display and reach Audio, which has rows for Right to enter.
    press(MenuInput::Down, 2);
    press(MenuInput::Right);
    EXPECT_TRUE(model_.in_rows());
    EXPECT_EQ(MenuCategory::Audio, model_.category());
    press(MenuInput::Back);
    EXPECT_FALSE(model_.in_rows());
    press(MenuInput::Back);
    EXPECT_EQ(2, backend_.resumes) << "Back in the list resumes";

    enter(MenuCategory::Mods);
    // Opening the menu again moves the focus out of the rows and back to the list, but keeps the
    // category.
    model_.opened();
    EXPECT_FALSE(model_.in_rows());
    EXPECT_EQ(MenuCategory::Mods, model_.category()) << "the category stays between openings";
}

// Row 0 (the player) and row 17 (restore) span the page; rows 1 to 16 are pairs, odd on the left
// and even on the right. Up and Down therefore move by two within the pairs, 1 to 3, while 15 and
// 16 both go down to 17. Up from 17 lands on 16, and nothing wraps at either end.
TEST_F(MenuModelTest, TheControlsPageMovesByLinesOfTwoColumns) {
    struct Case {
        int from;
        MenuInput input;
        int to;
        // False where Left leaves the rows for the category list; the row number is then not
        // compared.
        bool in_rows = true;
    };
    const Case cases[] = {
        {0, MenuInput::Down, 1},    {1, MenuInput::Down, 3},     {2, MenuInput::Down, 4},
        {15, MenuInput::Down, 17},  {16, MenuInput::Down, 17},   {17, MenuInput::Up, 16},
        {17, MenuInput::Down, 17},  {1, MenuInput::Up, 0},       {2, MenuInput::Up, 0},
        {0, MenuInput::Up, 0},      {1, MenuInput::Right, 2},    {15, MenuInput::Right, 16},
        {2, MenuInput::Right, 2},   {16, MenuInput::Right, 16},  {2, MenuInput::Left, 1},
        {1, MenuInput::Left, 1, false}, {17, MenuInput::Left, 17, false}, {17, MenuInput::Right, 17},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "from row " << c.from << " input " << static_cast<int>(c.input));
        // Each case enters the page afresh, since the case before may have left the rows.
        enter(MenuCategory::Controls, c.from);
        press(c.input);
        EXPECT_EQ(c.in_rows, model_.in_rows());
        if (c.in_rows) {
            EXPECT_EQ(c.to, model_.row());
        }
    }
}

TEST_F(MenuModelTest, TheControlsPageShowsEachPlayersBindingsAndCapturesWithTheDeviceThatSelected) {
    backend_.pad_names[1] = "Pad Two";
    enter(MenuCategory::Controls);
    std::vector<MenuRow> rows = model_.rows();
    // One player row, sixteen buttons and the restore row.
    ASSERT_EQ(18u, rows.size());
    EXPECT_EQ("Player 1", rows[0].value);
    EXPECT_TRUE(rows[0].description.ends_with(" Player 1: no gamepad connected.")) << rows[0].description;
    const std::vector<std::string> expected = {"Player", "Up",  "Down", "Left",  "Right", "Triangle",
                                               "Circle", "Cross", "Square", "L1", "R1", "L2", "R2",
                                               "Start", "Select", "L3", "R3", "Restore player 1 defaults"};
    EXPECT_EQ(expected, labels(rows));
    // Rows and button numbers run in different orders: Up in row 1 is button 12, Cross in row 7 is
    // button 6 and R3 in row 16 is button 10.
    EXPECT_EQ("key 0.12", rows[1].value);
    EXPECT_EQ("pad 0.12", rows[1].pad_value);

    // On the player row Left and Right switch the player instead of the column, so Left does not
    // leave the rows here as it does from row 1. With two players, Left from the first wraps to
    // the second.
    press(MenuInput::Left);
    EXPECT_EQ(1, model_.player());
    rows = model_.rows();
    EXPECT_EQ("Player 2", rows[0].value);
    EXPECT_TRUE(rows[0].description.ends_with(" Player 2: Pad Two.")) << rows[0].description;
    EXPECT_EQ("key 1.10", rows[16].value);
    EXPECT_EQ("Restore player 2 defaults", rows[17].label);
    press(MenuInput::Right);
    EXPECT_EQ(0, model_.player());

    // Cross (row 7) selected with a gamepad button captures that player's gamepad binding.
    enter(MenuCategory::Controls, 7);
    press(MenuInput::Select, 1, MenuDevice::Gamepad);
    EXPECT_TRUE(backend_.capture);
    EXPECT_EQ(0, backend_.capture_port);
    EXPECT_EQ(6, backend_.capture_button);
    EXPECT_TRUE(backend_.capture_pad);
    rows = model_.rows();
    EXPECT_TRUE(rows[7].listening_pad);
    EXPECT_FALSE(rows[7].listening_key);
    const std::vector<settings::MenuHint> hints = model_.hints();
    // During a capture the footer changes: a prompt that belongs to no control comes first, and
    // the way to clear the binding last.
    ASSERT_EQ(3u, hints.size());
    EXPECT_EQ(Control::None, hints[0].control);
    EXPECT_EQ("Press a gamepad button for Cross", hints[0].text);
    EXPECT_EQ(Control::Clear, hints[2].control);
    // The capture takes every input until it ends.
    press(MenuInput::Down, 3);
    // Back would otherwise leave the rows; that the focus is still on row 7 afterwards shows the
    // capture swallowed it too.
    press(MenuInput::Back);
    EXPECT_EQ(7, model_.row());
    EXPECT_TRUE(model_.in_rows());
    // Stands for the end of the capture. The model takes inputs again at once, so the next Select
    // can begin a keyboard capture on the same row.
    backend_.capture = false;

    press(MenuInput::Select, 1, MenuDevice::Keyboard);
    EXPECT_FALSE(backend_.capture_pad);
    EXPECT_TRUE(model_.rows()[7].listening_key);
    backend_.capture = false;

    enter(MenuCategory::Controls, 17);
    press(MenuInput::Select);
    EXPECT_EQ(0, backend_.restored);
    EXPECT_EQ("binding note", model_.message());
}

TEST_F(MenuModelTest, VolumesStepByFiveWithinTheirRangeAndKeepTheirMute) {
    struct Case {
        int row;  // 0, 2, 4 the meters of the master, music and sound effects
        int volume;
        MenuInput input;
        int after;
    };
    // A step past either end stops at the end: 98 + 5 gives 100, not 103, and 3 - 5 gives 0.
    const Case cases[] = {
        {0, 98, MenuInput::Right, 100}, {0, 3, MenuInput::Left, 0}, {2, 50, MenuInput::Left, 45},
        {4, 100, MenuInput::Right, 100}, {4, 0, MenuInput::Left, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "row " << c.row << " at " << c.volume);
        // Row 2 maps to category 0 and row 4 to category 1. Row 0 would give -1, so the master is
        // picked out first. The reference lets the checks below see what the model wrote.
        AudioLevel &level = c.row == 0 ? backend_.master : backend_.categories[c.row / 2 - 1];
        // Muted from the start, so the meter is dimmed and any step that lifted the mute would
        // show.
        level = {c.volume, true};
        enter(MenuCategory::Audio, c.row);
        const MenuRow meter = model_.rows()[c.row];
        EXPECT_EQ(Kind::Meter, meter.kind);
        EXPECT_TRUE(meter.dimmed);
        EXPECT_EQ(std::to_string(c.volume) + "%", meter.value);
        press(c.input);
        EXPECT_EQ(c.after, level.volume);
        EXPECT_TRUE(level.muted) << "stepping never changes the mute";
        press(MenuInput::Select);
        EXPECT_EQ(c.after, level.volume) << "Select does nothing on a meter";
    }
    // Row 3 is the mute switch under the music meter: Right flips it and the volume stays at 40.
    backend_.categories[0] = {40, false};
    enter(MenuCategory::Audio, 3);
    press(MenuInput::Right);
    EXPECT_EQ((AudioLevel{40, true}), backend_.categories[0]);

    // The last case left this volume at 0, so 100 shows both that the value was written and that
    // 130 was cut to the range. Setting a meter also moves the focus to its row.
    model_.set_meter(4, 130);
    EXPECT_EQ(100, backend_.categories[1].volume);
    EXPECT_EQ(4, model_.row());
    model_.set_meter(5, 10);
    EXPECT_EQ(100, backend_.categories[1].volume) << "not a meter";

    // Row 6 restores the defaults. By now all three levels are muted, and two of them are below
    // 100, so the reset has something to change.
    enter(MenuCategory::Audio, 6);
    press(MenuInput::Select);
    EXPECT_EQ((AudioLevel{100, false}), backend_.master);
    EXPECT_EQ((AudioLevel{100, false}), backend_.categories[0]);
    EXPECT_EQ((AudioLevel{100, false}), backend_.categories[1]);
}

TEST_F(MenuModelTest, TheFilterAndTheResolutionWrapBothWays) {
    struct Case {
        int row;
        DisplaySettings before;
        MenuInput input;
        DisplaySettings after;
    };
    // The fields stand in row order: the filter (0 to 3), the resolution (0 to 2), then the two
    // switches of rows 2 and 3. Row 4 restores all four. Comparing whole structs also proves that
    // a step leaves the other fields alone, as where the filter goes from 1 to 2 and the rest
    // stays {1, true, true}.
    const Case cases[] = {
        {1, {0, 2, false, false}, MenuInput::Right, {0, 0, false, false}},
        {1, {0, 0, false, false}, MenuInput::Left, {0, 2, false, false}},
        {0, {3, 0, false, false}, MenuInput::Right, {0, 0, false, false}},
        {0, {0, 0, false, false}, MenuInput::Left, {3, 0, false, false}},
        {0, {1, 1, true, true}, MenuInput::Select, {2, 1, true, true}},
        {2, {1, 1, false, false}, MenuInput::Left, {1, 1, true, false}},
        {3, {1, 1, false, true}, MenuInput::Right, {1, 1, false, false}},
        {4, {3, 2, true, true}, MenuInput::Select, {0, 0, false, false}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "row " << c.row);
        backend_.display_value = c.before;
        enter(MenuCategory::Display, c.row);
        press(c.input);
        EXPECT_EQ(c.after, backend_.display_value);
    }
    // The loop ended on the Display page, so rows() still shows it, now with the last filter and
    // the last resolution.
    backend_.display_value = {3, 2, false, false};
    const std::vector<MenuRow> rows = model_.rows();
    EXPECT_EQ("xBR", rows[0].value);
    EXPECT_EQ("4x", rows[1].value);
    EXPECT_EQ("display trouble", model_.message());
}

TEST_F(MenuModelTest, RemasterRowsComeWithTheirSwitches) {
    enter(MenuCategory::Remaster);
    std::vector<std::string> all = labels(model_.rows());
    // Twenty rows with everything on; the indices used below, 15 for Recordings and 18 for
    // Language, count from this list.
    EXPECT_EQ((std::vector<std::string>{"Use the Remaster", "  Backgrounds", "  Faces", "  Dialog boxes",
                                        "  Encyclopedia", "  Title screen", "  Character select", "  Name entry",
                                        "  Wall map", "  World map", "  Game menu", "  Save screens", "  Shops",
                                        "  Movies", "  Music", "  Recordings", "  Sound effects", "  Text",
                                        "  Language", "Restore Remaster defaults"}),
              all);
    EXPECT_EQ("Original", model_.rows()[15].value);

    // Recordings flips the arranged switch; the language wraps from Chinese (Traditional) to English.
    enter(MenuCategory::Remaster, 15);
    press(MenuInput::Right);
    EXPECT_TRUE(backend_.switches[KESH_REMASTER_SWITCH_ARRANGED]);
    EXPECT_EQ("Arranged", model_.rows()[15].value);
    backend_.language = 8;
    enter(MenuCategory::Remaster, 18);
    EXPECT_EQ("Chinese (Traditional)", model_.rows()[18].value);
    press(MenuInput::Right);
    EXPECT_EQ(1, backend_.language);
    press(MenuInput::Left);
    EXPECT_EQ(8, backend_.language);

    // Music and Text keep their own rows and take away the one that depends on them, Recordings
    // and Language. Faces loses its own row because it is unavailable. That is 20 - 3 = 17 rows.
    backend_.switches[KESH_REMASTER_SWITCH_MUSIC] = false;
    backend_.switches[KESH_REMASTER_SWITCH_TEXT] = false;
    backend_.available[KESH_REMASTER_SWITCH_FACES] = false;
    all = labels(model_.rows());
    EXPECT_EQ(17u, all.size());
    for (const char *gone : {"  Recordings", "  Language", "  Faces"}) {
        EXPECT_EQ(all.end(), std::find(all.begin(), all.end(), gone)) << gone;
    }

    // With the main switch off all child rows go, and the restore row moves up from 19 to 1, where
    // the next input finds it.
    backend_.switches[KESH_REMASTER_SWITCH_ALL] = false;
    EXPECT_EQ((std::vector<std::string>{"Use the Remaster", "Restore Remaster defaults"}), labels(model_.rows()));
    enter(MenuCategory::Remaster, 1);
    press(MenuInput::Select);
    // The restore also turns the main, music and text switches back on, turns the arranged one off
    // and returns the language from 8 to 1.
    for (int n = 0; n < KESH_REMASTER_SWITCH_COUNT; ++n) {
        EXPECT_EQ(n != KESH_REMASTER_SWITCH_ARRANGED, backend_.switches[n]) << n;
    }
    EXPECT_EQ(1, backend_.language);

    // Without a Remaster even the main switch and the restore row give way to a single dimmed
    // note.
    backend_.found = false;
    const std::vector<MenuRow> missing = model_.rows();
    ASSERT_EQ(1u, missing.size());
    EXPECT_EQ("No Remaster linked", missing[0].label);
    EXPECT_TRUE(missing[0].dimmed);
}

TEST_F(MenuModelTest, TheModsPageListsTogglesWithTheirOptionsThenTheOtherOptionsThenTheSeed) {
    enter(MenuCategory::Mods);
    std::vector<MenuRow> rows = model_.rows();
    ASSERT_EQ(1u, rows.size());
    EXPECT_EQ("No mods to turn on and off here", rows[0].label);
    EXPECT_TRUE(rows[0].dimmed);

    backend_.toggles = {{"fast", "Fast walk", "Walks faster."}, {"dark", "Dark nights", ""}};
    // The options come in a different order from the toggles, and "loose" matches no toggle id.
    // The page must therefore group by id: Speed under "fast", Moon under "dark", and the
    // unmatched one after them with its mod's name in front.
    backend_.options = {option("loose", "Loose", "Drops", 3), option("fast", "Fast", "Speed", 2),
                        option("dark", "Dark", "Moon", 2)};
    // With a game_choice the description names what the running game keeps; the option below has
    // none and gets the plain wording for a new game.
    backend_.options[1].per_game = true;
    backend_.options[1].game_choice = "slow";
    backend_.options[2].per_game = true;
    backend_.seed_wanted = true;
    // The largest unsigned 32-bit number, which has to appear in full and without a sign.
    backend_.seed_value = "4294967295";
    rows = model_.rows();
    EXPECT_EQ((std::vector<std::string>{"Fast walk", "  Speed", "Dark nights", "  Moon", "Loose: Drops",
                                        "Seed: 4294967295"}),
              labels(rows));
    EXPECT_TRUE(rows[0].description.starts_with("Walks faster. Turned off here, it stays off")) << rows[0].description;
    // This toggle has an empty description, so the notice must begin the text with no space before
    // it.
    EXPECT_TRUE(rows[2].description.starts_with("Turned off here")) << rows[2].description;
    EXPECT_EQ("This game keeps slow. A new game starts with the choice here.", rows[1].description);
    EXPECT_EQ("A new game starts with this, and keeps it.", rows[3].description);

    // An option steps and wraps; a toggle switched off hides its options.
    enter(MenuCategory::Mods, 4);
    // Row 4 is options[0], with three choices: Left from 0 wraps to 2, and Right from 2 wraps back
    // to 0.
    press(MenuInput::Left);
    EXPECT_EQ(2, backend_.options[0].chosen);
    press(MenuInput::Right);
    EXPECT_EQ(0, backend_.options[0].chosen);
    enter(MenuCategory::Mods, 0);
    press(MenuInput::Select);
    EXPECT_FALSE(backend_.toggles[0].on);
    // The row of the toggle itself stays, so that the mod can be turned on again.
    EXPECT_EQ((std::vector<std::string>{"Fast walk", "Dark nights", "  Moon", "Loose: Drops", "Seed: 4294967295"}),
              labels(model_.rows()));

    backend_.seed_value = "0";
    EXPECT_EQ("Seed: 0", model_.rows().back().label);
}

TEST_F(MenuModelTest, TheQuitQuestionFlipsOnEveryDirectionAndConfirmsOnlyTheQuitAnswer) {
    // Row -1 puts the focus on the category list, where Select on Quit raises the question.
    model_.point(MenuCategory::Quit, -1);
    press(MenuInput::Select);
    ASSERT_TRUE(model_.confirming_quit());
    EXPECT_FALSE(model_.quit_selected());
    EXPECT_EQ("quit trouble", model_.message());
    const std::vector<settings::MenuHint> hints = model_.hints();
    ASSERT_EQ(3u, hints.size());
    EXPECT_EQ(Control::Choose, hints[0].control);
    EXPECT_EQ("Keep playing", hints[2].text);
    // Four flips bring the answer back to "Keep playing", so the Select after the loop cancels the
    // question and confirms nothing.
    for (const MenuInput input : {MenuInput::Up, MenuInput::Down, MenuInput::Left, MenuInput::Right}) {
        const bool before = model_.quit_selected();
        press(input);
        EXPECT_NE(before, model_.quit_selected());
    }
    press(MenuInput::Select);
    EXPECT_FALSE(model_.confirming_quit()) << "keep playing was selected";
    EXPECT_EQ(0, backend_.confirms);

    // Here the backend raises the question without a Select on Quit, and the model must follow it.
    // One Up moves from "Keep playing" to the quit answer.
    backend_.quitting = true;
    press(MenuInput::Up);
    press(MenuInput::Select);
    EXPECT_EQ(1, backend_.confirms);
    // The fake is still asking after the confirm, so Back can cancel. It must also reset the
    // answer, or the next question would open with quitting selected.
    press(MenuInput::Back);
    EXPECT_FALSE(model_.confirming_quit());
    EXPECT_FALSE(model_.quit_selected());
}

TEST_F(MenuModelTest, TheFooterNamesWhatEachControlDoesHere) {
    struct Case {
        MenuCategory category;
        int row;  // -1: the category list
        std::vector<Control> controls;
        // Empty where the footer has no Select hint, as on a volume meter, where Select does
        // nothing.
        std::string select;
    };
    const Case cases[] = {
        {MenuCategory::Resume, -1, {Control::Move, Control::Select, Control::Back}, "Resume"},
        {MenuCategory::Quit, -1, {Control::Move, Control::Select, Control::Back}, "Quit"},
        {MenuCategory::Audio, -1, {Control::Move, Control::Select, Control::Back}, "Open"},
        {MenuCategory::Audio, 0, {Control::Move, Control::Change, Control::Back}, ""},
        {MenuCategory::Audio, 1, {Control::Move, Control::Change, Control::Select, Control::Back}, "Select"},
        {MenuCategory::Audio, 6, {Control::Move, Control::Select, Control::Back}, "Select"},
        {MenuCategory::Controls, 3, {Control::Move, Control::Select, Control::Back}, "Rebind"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.category) << " row " << c.row);
        model_.point(c.category, c.row);
        std::vector<Control> controls;
        std::string select;
        for (const settings::MenuHint &hint : model_.hints()) {
            controls.push_back(hint.control);
            if (hint.control == Control::Select) {
                select = hint.text;
            }
        }
        // The vectors compare in order, so the sequence of the hints is checked as well. A meter
        // has Change without Select, a mute switch both, and the restore row Select alone.
        EXPECT_EQ(c.controls, controls);
        EXPECT_EQ(c.select, select);
    }
}

}  // namespace
}  // namespace kesh::test
