// The settings menu's rows, hints and navigation.
#include "src/settings/menu_model.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "src/remaster/remaster.h"
#include "src/ui/menu_texts.h"

namespace kesh::settings {
namespace {

namespace texts = kesh::ui::texts;
using ui::MenuText;

// The count is both the modulus for stepping through the category list and the bounds check for
// the name table. `category_` is at once a position in `categories()` and a MenuCategory value, so
// the list, the enum and the name table must keep the same order.
constexpr int kCategoryCount = 8;
constexpr int kFormatLimit = 255;  // characters of a filled text
constexpr int kShortLimit = 63;    // of a player's label or value
constexpr int kFilterCount = 4;
constexpr int kResolutionCount = 3;
constexpr int kLanguageCount = 8;
constexpr int kMasterLevel = -1;

// Holds references to the texts, not strings, so the wording is looked up when a row is built
// rather than when this table is.
struct Filter {
    const MenuText &name;
    const MenuText &help;
};
// Indexed by `DisplaySettings::filter`, so the order of the entries gives the stored numbers their
// meaning.
constexpr Filter kFilters[kFilterCount] = {
    {texts::filter_sharp, texts::filter_sharp_help},
    {texts::filter_integer, texts::filter_integer_help},
    {texts::filter_smooth, texts::filter_smooth_help},
    {texts::filter_xbr, texts::filter_xbr_help},
};

// Indexed by `DisplaySettings::resolution`, so 0 shows "1x" and 2 shows "4x".
constexpr const char *kResolutions[kResolutionCount] = {"1x", "2x", "4x"};

// One volume meter with its mute switch. `category` decides which backend calls read and write the
// level, and the labels are also how `change_audio` and `set_meter` find the group a row belongs
// to.
struct AudioGroup {
    int category;  // -1 the master level, else the music (0) or the sound effects (1)
    const MenuText &volume_label;
    const MenuText &volume_help;
    const MenuText &mute_label;
    const MenuText &mute_help;
};
// Each group yields two rows in this order, so the meters land on rows 0, 2 and 4, the mute
// switches on 1, 3 and 5, and the restore action on 6.
constexpr AudioGroup kAudioGroups[] = {
    {kMasterLevel, texts::volume_label, texts::audio_help, texts::mute_label, texts::mute_help},
    {audio_music, texts::music_label, texts::music_help, texts::mute_music_label, texts::mute_music_help},
    {audio_sound_effects, texts::sfx_label, texts::sfx_help, texts::mute_sfx_label, texts::mute_sfx_help},
};

// A part of the remaster that can be switched on its own. `number` travels in the row's
// `remaster_switch`, so a change does not depend on the row's position or label.
struct RemasterPart {
    int number;
    const MenuText &label;
    const MenuText &help;
};
// The order here is the order on the page. The music and text entries can each be followed by one
// extra row, which `add_remaster_rows` inserts.
constexpr RemasterPart kRemasterParts[] = {
    {KESH_REMASTER_SWITCH_BACKGROUNDS, texts::backgrounds_label, texts::hd_backgrounds_help},
    {KESH_REMASTER_SWITCH_FACES, texts::faces_label, texts::faces_help},
    {KESH_REMASTER_SWITCH_DIALOG, texts::dialog_label, texts::dialog_help},
    {KESH_REMASTER_SWITCH_ENCYCLOPEDIA, texts::encyclopedia_label, texts::encyclopedia_help},
    {KESH_REMASTER_SWITCH_TITLE, texts::title_screen_label, texts::title_screen_help},
    {KESH_REMASTER_SWITCH_HERO_SELECT, texts::hero_select_label, texts::hero_select_help},
    {KESH_REMASTER_SWITCH_NAME_ENTRY, texts::name_entry_label, texts::name_entry_help},
    {KESH_REMASTER_SWITCH_WORLD_SELECT, texts::wall_map_label, texts::wall_map_help},
    {KESH_REMASTER_SWITCH_WORLD_MAP, texts::world_map_label, texts::world_map_help},
    {KESH_REMASTER_SWITCH_MENU, texts::game_menu_label, texts::game_menu_help},
    {KESH_REMASTER_SWITCH_SAVES, texts::saves_label, texts::saves_help},
    {KESH_REMASTER_SWITCH_SHOP, texts::shops_label, texts::shops_help},
    {KESH_REMASTER_SWITCH_MOVIES, texts::movies_label, texts::hd_movies_help},
    {KESH_REMASTER_SWITCH_MUSIC, texts::remaster_music_label, texts::remaster_music_help},
    {KESH_REMASTER_SWITCH_EFFECTS, texts::remaster_effects_label, texts::remaster_effects_help},
    {KESH_REMASTER_SWITCH_TEXT, texts::remaster_text_label, texts::remaster_text_help},
};

// The console button shown on binding rows 1 to 16: the page reads Up and Down, Left and Right, Triangle
// and Circle, Cross and Square, L1 and R1, L2 and R2, Start and Select, L3 and R3.
constexpr int kBindingOrder[MenuModel::binding_count] = {12, 14, 15, 13, 4, 5, 6, 7, 2, 3, 0, 1, 11, 8, 9, 10};

// Indexed by console button.
constexpr const MenuText *kButtonNames[button_count] = {
    &texts::button_l2,     &texts::button_r2,     &texts::button_l1,     &texts::button_r1,
    &texts::button_triangle, &texts::button_circle, &texts::button_cross,  &texts::button_square,
    &texts::button_select, &texts::button_l3,     &texts::button_r3,     &texts::button_start,
    &texts::button_up,     &texts::button_right,  &texts::button_down,   &texts::button_left,
};

// The remaster's text languages 1 to 8.
constexpr const MenuText *kLanguages[kLanguageCount] = {
    &texts::language_english, &texts::language_german, &texts::language_french,
    &texts::language_spanish, &texts::language_japanese, &texts::language_korean,
    &texts::language_chinese_simplified, &texts::language_chinese_traditional,
};

// Indexed by MenuCategory.
constexpr const MenuText *kCategoryNames[kCategoryCount] = {
    &texts::category_resume,   &texts::category_display,  &texts::category_audio, &texts::category_controls,
    &texts::category_general,  &texts::category_remaster, &texts::category_mods,  &texts::category_quit,
};

// A text in the current language.
std::string c(const MenuText &text) { return static_cast<const char *>(text); }

// x modulo n, wrapping both ways.
int wrap(int x, int n) { return ((x % n) + n) % n; }

// A translated format filled in, cut at `limit` characters. Every translation keeps its English wording's
// placeholders in order, which the build checks.
template <typename... Args>
std::string filled(int limit, const char *format, Args... args) {
    // One byte more than the limit, because snprintf spends the last byte of its buffer on the
    // terminating null.
    std::string text(static_cast<size_t>(limit) + 1, '\0');
    const int written = std::snprintf(text.data(), text.size(), format, args...);
    // snprintf returns the length the whole text would have had, or a negative number on failure.
    // With a limit of 63, a result of 80 keeps 63 characters, 20 keeps 20 and drops the padding,
    // and -1 gives an empty string.
    text.resize(static_cast<size_t>(std::clamp(written, 0, limit)));
    return text;
}

// Appends `part` to `text`, with one space between them when `text` is not empty.
void append_part(std::string &text, const std::string &part) {
    if (!text.empty()) {
        text += ' ';
    }
    text += part;
}

// Both texts are copied into the row's strings, so neither pointer may be null. Callers with a
// computed label pass "" and assign it afterwards. The ids stay at -1, which the change methods
// read as "not this kind of row".
MenuRow make_row(MenuRow::Kind kind, const char *label, const char *description) {
    MenuRow row;
    row.kind = kind;
    row.label = label;
    row.description = description;
    return row;
}

}  // namespace

// Only a reference is kept, so the backend must outlive the model.
MenuModel::MenuModel(MenuBackend &backend) : backend_(backend) {}

const std::vector<MenuCategory> &MenuModel::categories() {
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid. `point` stores a position in this list as `category_`, which `category` casts
    // straight to the enum.
    static const std::vector<MenuCategory> all = {
        MenuCategory::Resume,  MenuCategory::Display,  MenuCategory::Audio, MenuCategory::Controls,
        MenuCategory::General, MenuCategory::Remaster, MenuCategory::Mods,  MenuCategory::Quit,
    };
    return all;
}

std::string MenuModel::category_name(MenuCategory category) {
    const int index = static_cast<int>(category);
    // A value outside the table gives an empty name instead of reading past its end.
    return index >= 0 && index < kCategoryCount ? std::string(*kCategoryNames[index]) : std::string();
}

// The cast needs no check, because `category_` is written only by `wrap` over the category count
// and by `point` from a position in the list.
MenuCategory MenuModel::category() const { return static_cast<MenuCategory>(category_); }

// The selected category and the shown player are left alone, so the menu reopens on the page it
// was last on.
void MenuModel::opened() {
    in_rows_ = false;
    row_ = 0;
    quit_selected_ = false;
}

void MenuModel::add_display_rows(std::vector<MenuRow> &rows) const {
    const DisplaySettings display = backend_.display();
    // The clamp keeps a stored number outside the table from indexing past it: 9 would show the
    // last filter, -1 the first.
    const Filter &filter = kFilters[std::clamp(display.filter, 0, kFilterCount - 1)];
    // The description comes from the chosen filter, so it changes along with the value.
    MenuRow row = make_row(MenuRow::Kind::Choice, texts::filter_label, filter.help);
    row.value = filter.name;
    rows.push_back(row);
    row = make_row(MenuRow::Kind::Choice, texts::resolution_label, texts::resolution_help);
    row.value = kResolutions[std::clamp(display.resolution, 0, kResolutionCount - 1)];
    rows.push_back(row);
    row = make_row(MenuRow::Kind::Switch, texts::fullscreen_label, texts::fullscreen_help);
    row.on = display.fullscreen;
    rows.push_back(row);
    row = make_row(MenuRow::Kind::Switch, texts::widescreen_label, texts::widescreen_help);
    row.on = display.widescreen;
    rows.push_back(row);
    rows.push_back(make_row(MenuRow::Kind::Action, texts::restore_display_label, texts::restore_display_help));
}

void MenuModel::add_audio_rows(std::vector<MenuRow> &rows) const {
    for (const AudioGroup &group : kAudioGroups) {
        // The master level has its own backend call, while the other groups are read by category
        // number.
        const AudioLevel level =
            group.category == kMasterLevel ? backend_.audio() : backend_.category_audio(group.category);
        MenuRow meter = make_row(MenuRow::Kind::Meter, group.volume_label, group.volume_help);
        meter.value = std::to_string(level.volume) + "%";
        meter.percent = level.volume;
        // A muted meter still shows its volume, since muting and volume are separate fields, and
        // is only dimmed.
        meter.dimmed = level.muted;
        rows.push_back(meter);
        MenuRow mute = make_row(MenuRow::Kind::Switch, group.mute_label, group.mute_help);
        mute.on = level.muted;
        rows.push_back(mute);
    }
    rows.push_back(make_row(MenuRow::Kind::Action, texts::restore_audio_label, texts::restore_audio_help));
}

void MenuModel::add_control_rows(std::vector<MenuRow> &rows) const {
    // Players are counted from 0 in the code and from 1 on the page.
    const int shown_player = player_ + 1;
    MenuRow player = make_row(MenuRow::Kind::Choice, texts::player_label, texts::player_help);
    player.value = filled(kShortLimit, texts::player_value_format, shown_player);
    std::string pad = backend_.gamepad_name(player_);
    if (pad.empty()) {
        pad = texts::no_gamepad;
    }
    append_part(player.description, filled(kFormatLimit, texts::player_pad_format, shown_player, pad.c_str()));
    rows.push_back(player);

    // A capture is shown only on the page of the player it belongs to.
    const bool capturing = backend_.binding_active() && backend_.binding_port() == player_;
    // -1 matches no entry of `kBindingOrder`, whose numbers run from 0 to 15, so without a capture
    // no row is marked as listening.
    const int captured = capturing ? backend_.binding_button() : -1;
    const bool captured_pad = capturing && backend_.binding_pad();
    // The player row before this loop and the 16 rows it adds put the bindings on rows 1 to 16 and
    // the restore action on 17. `first_binding_row`, `restore_row` and the navigation rely on that
    // layout.
    for (const int button : kBindingOrder) {
        MenuRow row = make_row(MenuRow::Kind::Binding, *kButtonNames[button], texts::binding_help);
        row.value = backend_.binding_name(player_, button, false);
        row.pad_value = backend_.binding_name(player_, button, true);
        // The conditional picks which of the two flags to set, so either the key or the gamepad
        // column is marked, not both.
        if (button == captured) {
            (captured_pad ? row.listening_pad : row.listening_key) = true;
        }
        rows.push_back(row);
    }
    MenuRow restore = make_row(MenuRow::Kind::Action, "", texts::restore_bindings_help);
    restore.label = filled(kShortLimit, texts::restore_bindings_label, shown_player);
    rows.push_back(restore);
}

void MenuModel::add_remaster_rows(std::vector<MenuRow> &rows) const {
    // Without the remaster the page is one dimmed row. It is still an Action that can take the
    // focus, so `select` asks `remaster_found` again before it restores anything.
    if (!backend_.remaster_found()) {
        MenuRow missing =
            make_row(MenuRow::Kind::Action, texts::remaster_missing_label, texts::remaster_missing_help);
        missing.dimmed = true;
        rows.push_back(missing);
        return;
    }
    MenuRow master = make_row(MenuRow::Kind::Switch, texts::remaster_label, texts::remaster_help);
    master.remaster_switch = KESH_REMASTER_SWITCH_ALL;
    master.on = backend_.remaster_switch(KESH_REMASTER_SWITCH_ALL);
    rows.push_back(master);
    // With the master switch off, just that switch and the restore action remain.
    if (master.on) {
        for (const RemasterPart &part : kRemasterParts) {
            // A part that is not available gets no row, so the rows after it move up. Row
            // positions on this page therefore do not identify a part.
            if (!backend_.remaster_switch_available(part.number)) {
                continue;
            }
            MenuRow row = make_row(MenuRow::Kind::Switch, part.label, part.help);
            row.child = true;
            row.remaster_switch = part.number;
            row.on = backend_.remaster_switch(part.number);
            rows.push_back(row);
            if (part.number == KESH_REMASTER_SWITCH_MUSIC && row.on) {
                MenuRow recordings = make_row(MenuRow::Kind::Choice, texts::recordings_label, texts::recordings_help);
                recordings.child = true;
                // This row is a Choice but carries a switch number, so `change_remaster` flips it
                // like a switch. With two values, both directions lead to the other one.
                recordings.remaster_switch = KESH_REMASTER_SWITCH_ARRANGED;
                recordings.value = backend_.remaster_switch(KESH_REMASTER_SWITCH_ARRANGED)
                                       ? texts::recordings_arranged
                                       : texts::recordings_original;
                rows.push_back(recordings);
            } else if (part.number == KESH_REMASTER_SWITCH_TEXT && row.on) {
                // `remaster_switch` stays at -1 here, which sends `change_remaster` on to its
                // comparison with the language label.
                MenuRow language = make_row(MenuRow::Kind::Choice, texts::language_label, texts::language_help);
                language.child = true;
                // Languages count from 1 and the table from 0: language 3 reads entry 2, French.
                // The clamp shows the first entry for 0 and the last for anything above 8.
                language.value = *kLanguages[std::clamp(backend_.text_language() - 1, 0, kLanguageCount - 1)];
                rows.push_back(language);
            }
        }
    }
    rows.push_back(make_row(MenuRow::Kind::Action, texts::restore_remaster_label, texts::restore_remaster_help));
}

// Builds the row for one option. As a child it sits under its mod's switch, so its own name is
// enough. Standing alone it gets the mod's name in front, as in "Mod: Option".
void MenuModel::add_mod_option_row(std::vector<MenuRow> &rows, int option, bool child) const {
    const ModOptionView view = backend_.mod_option(option);
    MenuRow row;
    row.kind = MenuRow::Kind::Choice;
    row.mod_option = option;
    row.child = child;
    row.label = child ? view.name : view.mod_name + ": " + view.name;
    row.value = view.choice;
    row.description = view.description;
    // The description grows in steps: the option's own text, then that of the current choice, then
    // a note for options set per game.
    if (!view.choice_description.empty()) {
        append_part(row.description, view.choice_description);
    }
    if (view.per_game) {
        append_part(row.description, view.game_choice.empty()
                                         ? std::string(texts::mod_option_per_game_help)
                                         : filled(kFormatLimit, texts::mod_option_game_help, view.game_choice.c_str()));
    }
    rows.push_back(row);
}

// Lists each mod's switch with its options beneath it, then the options that match no switch, then
// the seed. With mod A on, mod B off and one option each for A, B and C, the rows are A, A's
// option, B, and C's option with its mod's name in front.
void MenuModel::add_mod_rows(std::vector<MenuRow> &rows) const {
    const int toggles = backend_.mod_toggle_count();
    const int options = backend_.mod_option_count();
    // The mod ids are collected once, so the nested loops below compare strings instead of asking
    // the backend for every pair of switch and option.
    std::vector<std::string> option_mods;
    for (int option = 0; option < options; ++option) {
        option_mods.push_back(backend_.mod_option(option).mod);
    }
    // A negative count must become 0 before the cast, as it would otherwise turn into a huge
    // unsigned size.
    std::vector<bool> placed(static_cast<size_t>(std::max(options, 0)), false);
    for (int toggle = 0; toggle < toggles; ++toggle) {
        MenuRow row = make_row(MenuRow::Kind::Switch, "", "");
        row.label = backend_.mod_toggle_name(toggle);
        row.description = backend_.mod_toggle_description(toggle);
        append_part(row.description, c(texts::mod_toggle_note));
        row.mod_toggle = toggle;
        row.on = backend_.mod_toggle_on(toggle);
        rows.push_back(row);
        const std::string mod = backend_.mod_toggle_id(toggle);
        for (int option = 0; option < options; ++option) {
            // An option already placed is skipped, so it appears once even if two switches share
            // an id.
            if (placed[option] || option_mods[option] != mod) {
                continue;
            }
            placed[option] = true;  // hidden while its mod is switched off here
            if (row.on) {
                add_mod_option_row(rows, option, true);
            }
        }
    }
    // Options hidden under a switched-off mod are marked as placed too, so they do not turn up
    // again here.
    for (int option = 0; option < options; ++option) {
        if (!placed[option]) {
            add_mod_option_row(rows, option, false);
        }
    }
    std::string seed;
    const bool has_seed = backend_.game_seed(seed);
    if (has_seed) {
        MenuRow row = make_row(MenuRow::Kind::Action, "", texts::seed_help);
        row.label = filled(kFormatLimit, texts::seed_label, seed.c_str());
        rows.push_back(row);
    }
    // The placeholder keeps the page from being empty, which lets `select` move the focus into the
    // rows without checking for any.
    if (toggles <= 0 && options <= 0 && !has_seed) {
        MenuRow empty = make_row(MenuRow::Kind::Action, texts::mods_empty_label, texts::mods_empty_help);
        empty.dimmed = true;
        rows.push_back(empty);
    }
}

// Builds the rows afresh from the backend on every call, so a row number holds only until a
// setting changes: switching a mod or the remaster off can shorten the list. Resume and Quit have
// no rows, which is why moving right on them does nothing.
std::vector<MenuRow> MenuModel::rows() const {
    std::vector<MenuRow> rows;
    switch (category()) {
    case MenuCategory::Display:
        add_display_rows(rows);
        break;
    case MenuCategory::Audio:
        add_audio_rows(rows);
        break;
    case MenuCategory::Controls:
        add_control_rows(rows);
        break;
    case MenuCategory::General: {
        MenuRow row = make_row(MenuRow::Kind::Switch, texts::pause_unfocused_label, texts::pause_unfocused_help);
        row.on = backend_.pause_unfocused();
        rows.push_back(row);
        break;
    }
    case MenuCategory::Remaster:
        add_remaster_rows(rows);
        break;
    case MenuCategory::Mods:
        add_mod_rows(rows);
        break;
    case MenuCategory::Resume:
    case MenuCategory::Quit:
        break;
    }
    return rows;
}

// Builds the whole list to count it, backend reads included.
int MenuModel::row_count() const { return static_cast<int>(rows().size()); }

bool MenuModel::focused_row(MenuRow &row) const {
    const std::vector<MenuRow> all = rows();
    if (all.empty()) {
        return false;
    }
    // With `row_` at 6 and three rows left, this yields row 2. `row_` itself is not corrected
    // here.
    row = all[static_cast<size_t>(std::clamp(row_, 0, static_cast<int>(all.size()) - 1))];
    return true;
}

std::vector<MenuHint> MenuModel::hints() const {
    using Control = MenuHint::Control;
    // An open quit question or a running capture replaces the usual footer, just as `handle` then
    // withholds the usual navigation.
    if (backend_.confirming_quit()) {
        return {{Control::Choose, c(texts::hint_choose)},
                {Control::Select, c(texts::hint_confirm)},
                {Control::Back, c(texts::hint_keep_playing)}};
    }
    if (backend_.binding_active()) {
        const int button = backend_.binding_button();
        // The button number is checked because it indexes the name table. Outside the range a
        // general word takes the name's place.
        const char *name = button >= 0 && button < button_count ? *kButtonNames[button] : texts::hint_it;
        const char *format = backend_.binding_pad() ? texts::hint_press_pad : texts::hint_press_key;
        return {{Control::None, filled(kFormatLimit, format, name)},
                {Control::Cancel, c(texts::hint_cancel)},
                {Control::Clear, c(texts::hint_clear)}};
    }
    MenuRow row;
    // If the focus is in the rows but there are none, the hints fall through to those of the
    // category list.
    if (in_rows_ && focused_row(row)) {
        std::vector<MenuHint> hints = {{Control::Move, c(texts::hint_move)}};
        switch (row.kind) {
        case MenuRow::Kind::Choice:
        case MenuRow::Kind::Switch:
            hints.push_back({Control::Change, c(texts::hint_change)});
            hints.push_back({Control::Select, c(texts::hint_select)});
            break;
        case MenuRow::Kind::Meter:
            hints.push_back({Control::Change, c(texts::hint_change)});
            break;
        case MenuRow::Kind::Action:
            hints.push_back({Control::Select, c(texts::hint_select)});
            break;
        case MenuRow::Kind::Binding:
            hints.push_back({Control::Select, c(texts::hint_rebind)});
            break;
        }
        hints.push_back({Control::Back, c(texts::hint_back)});
        return hints;
    }
    // In the category list, Select does something different on Resume and Quit than on the other
    // pages. The Back hint below says resume because `back` closes the menu from there.
    const char *select = category() == MenuCategory::Resume ? texts::hint_resume
                         : category() == MenuCategory::Quit ? texts::hint_quit
                                                            : texts::hint_open;
    return {{Control::Move, c(texts::hint_move)},
            {Control::Select, std::string(select)},
            {Control::Back, c(texts::hint_resume)}};
}

// While the quit question is open its error takes precedence over the page's own message. Pages
// without a message give an empty string.
std::string MenuModel::message() const {
    if (backend_.confirming_quit()) {
        return backend_.quit_error();
    }
    switch (category()) {
    case MenuCategory::Display:
        return backend_.display_error();
    case MenuCategory::Controls:
        return backend_.binding_message();
    default:
        return {};
    }
}

void MenuModel::handle(MenuInput input, MenuDevice device) {
    // Recorded before the early returns, so `device` is current even for input that is otherwise
    // ignored. `select` uses it to choose between capturing a key and a gamepad button.
    device_ = device;
    if (backend_.binding_active()) {
        return;  // the capture takes keys and buttons itself
    }
    if (backend_.confirming_quit()) {
        switch (input) {
        case MenuInput::Select:
            // The cast to void gives both arms of the conditional the same type, which it needs.
            // The answer picked so far decides whether to quit or to close the question.
            quit_selected_ ? static_cast<void>(backend_.confirm_quit()) : backend_.cancel_quit();
            break;
        case MenuInput::Back:
            backend_.cancel_quit();
            quit_selected_ = false;
            break;
        default:
            // There are two answers, so each of the four directions simply moves to the other one.
            quit_selected_ = !quit_selected_;
            break;
        }
        // Leaving here keeps the same input from also moving the focus in the menu behind the
        // question.
        return;
    }
    switch (input) {
    case MenuInput::Up:
        move_vertical(-1);
        break;
    case MenuInput::Down:
        move_vertical(1);
        break;
    case MenuInput::Left:
        move_horizontal(-1);
        break;
    case MenuInput::Right:
        move_horizontal(1);
        break;
    case MenuInput::Select:
        select();
        break;
    case MenuInput::Back:
        back();
        break;
    }
}

// Back works in two levels: from the rows to the category list, and from there to the game.
void MenuModel::back() {
    if (in_rows_) {
        in_rows_ = false;
    } else {
        backend_.resume();
    }
}

void MenuModel::move_vertical(int step) {
    if (!in_rows_) {
        // The list wraps at both ends: up from category 0 gives wrap(-1, 8), which is 7, and down
        // from 7 gives 0.
        category_ = wrap(category_ + step, kCategoryCount);
        row_ = 0;
        return;
    }
    // This page has two bindings to a line, so a vertical step moves by two rows. Down from 5 goes
    // to 7, up from 1 or 2 is clamped to the player row, and down from 15 or 16 is clamped to the
    // restore row at 17.
    if (category() == MenuCategory::Controls) {
        if (row_ >= first_binding_row && row_ < restore_row) {
            // A line of two bindings: the same column one line up or down.
            row_ = std::clamp(row_ + binding_columns * step, player_row, restore_row);
        } else if (row_ >= restore_row && step < 0) {
            // Up from the restore row goes to row 16, the right-hand binding of the last line.
            row_ = restore_row - 1;
        } else if (row_ == player_row && step > 0) {
            row_ = first_binding_row;
        }
        return;
    }
    // Rows stop at the ends instead of wrapping. The inner max keeps the upper bound at 0 when
    // there are no rows, since std::clamp needs a lower bound that is not above the upper.
    row_ = std::clamp(row_ + step, 0, std::max(row_count() - 1, 0));
}

void MenuModel::move_horizontal(int step) {
    if (!in_rows_) {
        // Right enters the rows only if the page has any. Left does nothing in the category list.
        if (step > 0 && row_count() > 0) {
            in_rows_ = true;
            row_ = 0;
        }
        return;
    }
    MenuRow row;
    if (!focused_row(row)) {
        return;
    }
    switch (row.kind) {
    case MenuRow::Kind::Action:
        // Action rows hold no value to change, so Left is free to return to the category list.
        if (step < 0) {
            in_rows_ = false;
        }
        break;
    case MenuRow::Kind::Binding: {
        // Binding rows start at 1, so an odd distance from there means the right column: row 4
        // gives 3 % 2 = 1, row 3 gives 0.
        const bool right_column = (row_ - first_binding_row) % binding_columns == 1;
        if (step < 0) {
            // Left goes from the right column to its neighbour, and from the left column out to
            // the category list.
            right_column ? static_cast<void>(--row_) : static_cast<void>(in_rows_ = false);
        } else if (!right_column) {
            ++row_;
        }
        break;
    }
    // On a Choice, Switch or Meter both directions change the value, so leaving these rows takes
    // Back.
    default:
        change(row, step);
        break;
    }
}

void MenuModel::select() {
    if (!in_rows_) {
        if (category() == MenuCategory::Quit) {
            // Reset before the question opens, so that it starts on the answer that keeps playing
            // and a second Select does not quit.
            quit_selected_ = false;
            backend_.request_quit();
        } else if (category() == MenuCategory::Resume) {
            backend_.resume();
        } else {
            // Each of the remaining categories yields at least one row, so there is something to
            // focus.
            in_rows_ = true;
            row_ = 0;
        }
        return;
    }
    MenuRow row;
    if (!focused_row(row)) {
        return;
    }
    switch (row.kind) {
    case MenuRow::Kind::Choice:
    case MenuRow::Kind::Switch:
        // Select acts as a step to the right: a Choice moves on and wraps after its last value, a
        // Switch flips.
        change(row, 1);
        break;
    case MenuRow::Kind::Meter:
        break;
    case MenuRow::Kind::Binding: {
        // Turns the row into a position in `kBindingOrder`: row 1 gives 0, which is button 12, Up.
        // The clamp keeps the index inside the table.
        const int index = std::clamp(row_ - first_binding_row, 0, binding_count - 1);
        backend_.begin_binding(player_, kBindingOrder[index], device_ == MenuDevice::Gamepad);
        break;
    }
    case MenuRow::Kind::Action:
        // Action rows carry no id. The category is enough, because no page has more than one
        // action that does something.
        switch (category()) {
        case MenuCategory::Display:
            // A value-initialized DisplaySettings supplies the defaults, so they are defined with
            // that type and not here.
            backend_.set_display(DisplaySettings{});
            break;
        case MenuCategory::Audio:
            // Restoring sets all three levels to 100 percent and unmuted.
            backend_.set_audio(AudioLevel{maximum_percent, false});
            backend_.set_category_audio(audio_music, AudioLevel{maximum_percent, false});
            backend_.set_category_audio(audio_sound_effects, AudioLevel{maximum_percent, false});
            break;
        case MenuCategory::Controls:
            backend_.restore_bindings(player_);
            break;
        case MenuCategory::Remaster:
            if (backend_.remaster_found()) {
                restore_remaster();
            }
            break;
        default:  // the seed row and the empty row only inform
            break;
        }
        break;
    }
}

// Both `move_horizontal` and `select` end up here, but only with Choice, Switch and Meter rows. On
// the Controls page that leaves just the player row, so the row is not examined there.
void MenuModel::change(const MenuRow &row, int step) {
    switch (category()) {
    case MenuCategory::Display:
        change_display(row, step);
        break;
    case MenuCategory::Audio:
        change_audio(row, step);
        break;
    case MenuCategory::Controls:
        // Changing the player also changes whose bindings and gamepad the next `rows` call shows.
        player_ = wrap(player_ + step, player_count);
        break;
    case MenuCategory::General:
        backend_.set_pause_unfocused(!backend_.pause_unfocused());
        break;
    case MenuCategory::Remaster:
        change_remaster(row, step);
        break;
    case MenuCategory::Mods:
        // A row built by `add_mod_rows` has at most one of the two ids set. The seed and
        // placeholder rows have neither.
        if (row.mod_toggle >= 0) {
            backend_.set_mod_toggle(row.mod_toggle, !backend_.mod_toggle_on(row.mod_toggle));
        } else if (row.mod_option >= 0) {
            const ModOptionView view = backend_.mod_option(row.mod_option);
            // Without choices there is nothing to step through, and `wrap` would divide by zero.
            // With three choices, a step right from 2 goes to 0.
            if (view.choices > 0) {
                backend_.choose_mod_option(row.mod_option, wrap(view.chosen + step, view.choices));
            }
        }
        break;
    case MenuCategory::Resume:
    case MenuCategory::Quit:
        break;
    }
}

// Recognizes the row by its label, so the row must have been built in the language now in use. The
// callers build it anew for each input.
void MenuModel::change_display(const MenuRow &row, int step) {
    // The settings are read, changed in one field and written back whole, so the other fields keep
    // their values.
    DisplaySettings display = backend_.display();
    if (row.label == c(texts::filter_label)) {
        display.filter = wrap(display.filter + step, kFilterCount);
    } else if (row.label == c(texts::resolution_label)) {
        display.resolution = wrap(display.resolution + step, kResolutionCount);
    } else if (row.label == c(texts::fullscreen_label)) {
        display.fullscreen = !display.fullscreen;
    } else if (row.label == c(texts::widescreen_label)) {
        display.widescreen = !display.widescreen;
    } else {
        // A row that matches no setting leaves before the write, so the backend is not told of a
        // change that did not happen.
        return;
    }
    backend_.set_display(display);
}

void MenuModel::change_audio(const MenuRow &row, int step) {
    for (const AudioGroup &group : kAudioGroups) {
        // A group's two rows are found by their labels, so no two groups may share a label text.
        if (row.label != c(group.volume_label) && row.label != c(group.mute_label)) {
            continue;
        }
        const bool master = group.category == kMasterLevel;
        AudioLevel level = master ? backend_.audio() : backend_.category_audio(group.category);
        // The label settled the group, and the kind now tells its meter from its mute switch.
        if (row.kind == MenuRow::Kind::Meter) {
            // One step is 5 percent and stops at the ends: 98 goes up to 100 and 3 goes down to 0.
            level.volume = std::clamp(level.volume + volume_step * step, 0, maximum_percent);
        } else {
            level.muted = !level.muted;
        }
        master ? backend_.set_audio(level) : backend_.set_category_audio(group.category, level);
        return;
    }
}

// A row with a switch number is flipped whichever way the step points. Only the language row uses
// the direction.
void MenuModel::change_remaster(const MenuRow &row, int step) {
    if (row.remaster_switch >= 0) {
        backend_.set_remaster_switch(row.remaster_switch, !backend_.remaster_switch(row.remaster_switch));
    } else if (row.label == c(texts::language_label)) {
        // Shifts to counting from 0 for the wrap and back again: right from language 8 gives
        // wrap(8, 8) + 1 = 1, and left from 1 gives wrap(-1, 8) + 1 = 8.
        backend_.set_text_language(wrap(backend_.text_language() - 1 + step, kLanguageCount) + 1);
    }
}

// Turns every switch number on except the arranged recordings, including parts that have no row
// because they are unavailable or hidden, and sets the text to English.
void MenuModel::restore_remaster() {
    for (int number = 0; number < KESH_REMASTER_SWITCH_COUNT; ++number) {
        backend_.set_remaster_switch(number, number != KESH_REMASTER_SWITCH_ARRANGED);
    }
    backend_.set_text_language(KESH_REMASTER_TEXT_ENGLISH);
}

void MenuModel::point(MenuCategory category, int row) {
    // The mouse must not move the focus while a capture or the quit question is waiting for its
    // answer.
    if (backend_.binding_active() || backend_.confirming_quit()) {
        return;
    }
    const auto &all = categories();
    const auto found = std::find(all.begin(), all.end(), category);
    if (found == all.end()) {
        return;
    }
    // Set before `row_count` is called, because that counts the rows of the current category.
    category_ = static_cast<int>(found - all.begin());
    // A row past the end is treated like a negative one, and the focus goes to the category
    // itself.
    if (row >= 0 && row < row_count()) {
        in_rows_ = true;
        row_ = row;
    } else {
        in_rows_ = false;
        row_ = 0;
    }
}

void MenuModel::set_meter(int row, int percent) {
    // Works only while the Audio page is already selected. Unlike `point`, it does not switch to
    // it from another category.
    if (backend_.binding_active() || backend_.confirming_quit() || category() != MenuCategory::Audio) {
        return;
    }
    const std::vector<MenuRow> all = rows();
    // The bounds are tested before the kind, so `all[row]` is read only for a row that exists.
    // Mute switches and the restore action are ignored.
    if (row < 0 || row >= static_cast<int>(all.size()) || all[row].kind != MenuRow::Kind::Meter) {
        return;
    }
    // Setting a meter also moves the focus to it, so later key or gamepad input carries on from
    // the same row.
    point(MenuCategory::Audio, row);
    // The mouse can set any whole percentage. The 5 percent step applies only to Left and Right.
    const int volume = std::clamp(percent, 0, maximum_percent);
    for (const AudioGroup &group : kAudioGroups) {
        if (all[row].label != c(group.volume_label)) {
            continue;
        }
        if (group.category == kMasterLevel) {
            // The mute flag is read back and passed on unchanged, so setting the volume of a muted
            // level does not unmute it.
            backend_.set_audio({volume, backend_.audio().muted});
        } else {
            backend_.set_category_audio(group.category, {volume, backend_.category_audio(group.category).muted});
        }
    }
}

}  // namespace kesh::settings
