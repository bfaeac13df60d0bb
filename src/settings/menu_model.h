#pragma once
// The settings menu's content and navigation, without drawing: the selected category, whether the focus
// is in its rows and on which, whose controls the Controls page shows, and the answer picked in the quit
// question. It builds the rows, footer hints and message line of the selected category from live values
// read through the backend, and turns menu inputs into changes made through it. Main thread only.

#include <string>
#include <vector>

#include "src/settings/menu_backend.h"
#include "src/ui/menu_kinds.h"

namespace kesh::settings {

enum class MenuInput { Up = 0, Down = 1, Left = 2, Right = 3, Select = 4, Back = 5 };
enum class MenuDevice { Keyboard = 0, Gamepad = 1 };

struct MenuRow {
    enum class Kind { Choice = 0, Switch = 1, Meter = 2, Action = 3, Binding = 4 };

    Kind kind = Kind::Action;
    std::string label;
    std::string description;
    std::string value;      // a Choice's or Meter's value; a Binding's key
    std::string pad_value;  // a Binding's gamepad button
    bool on = false;
    int mod_toggle = -1;
    int mod_option = -1;
    int remaster_switch = -1;
    bool child = false;  // drawn indented under the row above
    int percent = 0;
    bool dimmed = false;
    bool listening_key = false;
    bool listening_pad = false;
};

struct MenuHint {
    using Control = HintControl;

    Control control = Control::None;
    std::string text;
};

class MenuModel {
public:
    static constexpr int binding_count = 16;
    static constexpr int binding_columns = 2;
    static constexpr int player_row = 0;
    static constexpr int first_binding_row = 1;
    static constexpr int restore_row = 17;
    static constexpr int volume_step = 5;
    static constexpr int maximum_percent = 100;

    explicit MenuModel(MenuBackend &backend);

    static const std::vector<MenuCategory> &categories();
    static std::string category_name(MenuCategory category);
    MenuCategory category() const;
    bool in_rows() const { return in_rows_; }
    int row() const { return row_; }
    int player() const { return player_; }
    bool quit_selected() const { return quit_selected_; }
    MenuDevice device() const { return device_; }
    bool confirming_quit() const { return backend_.confirming_quit(); }

    // The menu opened: the focus goes back to the category list.
    void opened();
    std::vector<MenuRow> rows() const;
    int row_count() const;
    std::vector<MenuHint> hints() const;
    std::string message() const;

    void handle(MenuInput input, MenuDevice device);
    // Mouse focus on a category and one of its rows; a negative row focuses the category itself.
    void point(MenuCategory category, int row);
    // A volume meter set by mouse.
    void set_meter(int row, int percent);

private:
    void move_vertical(int step);
    void move_horizontal(int step);
    void select();
    void back();
    void change(const MenuRow &row, int step);
    void change_display(const MenuRow &row, int step);
    void change_audio(const MenuRow &row, int step);
    void change_remaster(const MenuRow &row, int step);
    void restore_remaster();
    void add_display_rows(std::vector<MenuRow> &rows) const;
    void add_audio_rows(std::vector<MenuRow> &rows) const;
    void add_control_rows(std::vector<MenuRow> &rows) const;
    void add_remaster_rows(std::vector<MenuRow> &rows) const;
    void add_mod_rows(std::vector<MenuRow> &rows) const;
    void add_mod_option_row(std::vector<MenuRow> &rows, int option, bool child) const;
    // The row the focus is on, the last one when `row_` lies past the end; false without rows.
    bool focused_row(MenuRow &row) const;

    MenuBackend &backend_;
    int category_ = static_cast<int>(MenuCategory::Display);
    bool in_rows_ = false;
    int row_ = 0;
    int player_ = 0;
    bool quit_selected_ = false;
    MenuDevice device_ = MenuDevice::Keyboard;
};

}  // namespace kesh::settings
