// The open settings menu's two columns: the category list, the rows of the current category with their
// choice, switch and meter widgets, the controls page's binding grid, scrolling and the status line.
#include <algorithm>
#include <string>

#include "src/settings/settings_service.h"
#include "src/ui/menu.h"
#include "src/ui/menu_colors.h"
#include "src/ui/menu_icons.h"
#include "src/ui/menu_texts.h"

namespace kesh::settings {
namespace {

constexpr float row_gap = 3.0f;
// Binding rows are one unbroken run in the model's row list; draw_rows and draw_bindings rely on
// these two inclusive ends.
constexpr int first_binding = MenuModel::first_binding_row;
constexpr int last_binding = MenuModel::first_binding_row + MenuModel::binding_count - 1;

// Drops whole UTF-8 sequences from the end while the text is wider than `width`.
template <typename Measure>
std::string fit(std::string text, float width, Measure measure) {
    // Continuation bytes look like 10xxxxxx, so the inner loop walks back to the lead byte and the
    // cut falls in front of it. For "aé" (61 C3 A9) end goes from 2 to 1 and "a" is left. A lone
    // multi-byte character that is too wide leaves an empty string; a single byte is kept even
    // when too wide.
    while (text.size() > 1 && measure(text) > width) {
        size_t end = text.size() - 1;
        while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
            --end;
        }
        text.resize(end);
    }
    return text;
}

}  // namespace

void Menu::draw_categories() {
    const Layout &l = layout_;
    const float s = l.scale;
    const std::vector<MenuCategory> &categories = MenuModel::categories();
    const bool quitting = model_.confirming_quit();
    float y = l.header_bottom + 20 * s;
    for (size_t i = 0; i < categories.size(); ++i) {
        const MenuCategory c = categories[i];
        const bool quit = c == MenuCategory::Quit;
        // Sets Quit apart from the entries above it.
        if (quit) {
            y += 15 * s;
        }
        const std::string name = MenuModel::category_name(c);
        const float name_h = text_size(body_font_, 20.5f, name.c_str()).y;
        // The icon is 24 high, so a small font can't make the entry shorter than its icon plus
        // padding.
        const float h = 22 * s + std::max(24 * s, name_h);
        const ImVec2 min(l.left, y);
        const ImVec2 max(l.categories_right, y + h);
        const bool selected = c == model_.category();
        // Selected and focused differ: once the player is in the rows or faces the quit question,
        // the filled box goes but the side marker stays to show which category is open.
        const bool focused = selected && !model_.in_rows() && !quitting;
        if (focused) {
            list_->AddRectFilled(min, max, quit ? color::warning_fill : color::accent_fill, 7 * s);
            list_->AddRect(min, max, quit ? color::warning : color::accent, 7 * s, 0, 1.0f);
        }
        if (selected) {
            // The marker covers the middle 56 percent of the entry's height, in the margin left of
            // the box.
            list_->AddRectFilled(ImVec2(l.left - 13 * s, y + 0.22f * h), ImVec2(l.left - 8.5f * s, y + 0.78f * h),
                                 color::accent, 3 * s);
        }
        const ImU32 ink = focused || selected ? (quit ? color::warning : color::text) : color::dim;
        draw_icon(list_, c, ImVec2(l.left + 15 * s, y + (h - 24 * s) / 2), 24 * s, ink);
        text(body_font_, 20.5f, ImVec2(l.left + 54 * s, y + (h - name_h) / 2), ink, name.c_str());
        // The index is the position in MenuModel::categories(), which click_at uses to look the
        // category up again.
        hits_.push_back(Hit{min, max, Hit::Kind::Category, static_cast<int32_t>(i), 0.0f, 0.0f});
        y += h + 4.5f * s;
    }
}

void Menu::draw_rows() {
    const Layout &l = layout_;
    const float s = l.scale;
    const MenuCategory category = model_.category();
    const float y0 = l.header_bottom + 20 * s;
    // These two categories show a single line of text in place of rows, so they return before any
    // scroll state is touched.
    if (category == MenuCategory::Resume || category == MenuCategory::Quit) {
        const char *line = category == MenuCategory::Resume ? static_cast<const char *>(ui::texts::resume_text)
                                                            : static_cast<const char *>(ui::texts::quit_preview_text);
        text(body_font_, 20.5f, ImVec2(l.rows_left + 16.5f * s, y0 + 11.5f * s), color::dim, line);
        return;
    }
    const std::string heading = MenuModel::category_name(category);
    text(heading_font_, 26, ImVec2(l.rows_left + 4.125f * s, y0), color::dim, heading.c_str());
    const float list_top = y0 + text_size(heading_font_, 26, heading.c_str()).y + 10 * s;
    const float list_bottom = l.footer_top - 10 * s;
    // A new category starts at the top. Resetting the remembered focus as well makes the focused
    // row count as new below, so it is brought into view.
    if (static_cast<int32_t>(category) != scroll_category_) {
        scroll_category_ = static_cast<int32_t>(category);
        scroll_focus_ = -1;
        rows_scroll_ = 0.0f;
    }
    // Held for the whole function, so the measuring pass and the drawing pass work on the same
    // rows.
    const std::vector<MenuRow> rows = model_.rows();
    const bool controls = category == MenuCategory::Controls;
    const bool rows_focus = model_.in_rows() && !model_.confirming_quit();
    const auto focused_at = [&](int index) { return rows_focus && index == model_.row(); };
    float y = list_top;
    // The controls page takes no part in scrolling: its rows are laid out from list_top, whatever
    // rows_scroll_ holds.
    if (!controls) {
        float stack = 0.0f;
        float focus_top = 0.0f;
        float focus_bottom = 0.0f;
        int focus = -1;
        // Measuring pass: adds up the heights the drawing pass will use and notes where the
        // focused row lies, because the scroll must be settled before anything is drawn.
        for (size_t i = 0; i < rows.size(); ++i) {
            const int index = static_cast<int>(i);
            const float x = l.rows_left + (rows[i].child ? 30 * s : 0.0f);
            const float h = row_height(rows[i], x, l.right, focused_at(index));
            if (focused_at(index)) {
                focus = index;
                focus_top = stack;
                focus_bottom = stack + h;
            }
            stack += h + row_gap * s;
        }
        const float visible = list_bottom - list_top;
        // Scrolls only when the focus has moved, so the wheel can leave the focused row behind
        // without being pulled back each frame. With 300 visible, scroll 0 and a row at 340 to
        // 400, min gives 0 and max gives 100, which just shows its bottom edge. For a row taller
        // than the view the bottom wins.
        if (focus >= 0 && focus != scroll_focus_) {
            rows_scroll_ = std::max(focus_bottom - visible, std::min(focus_top, rows_scroll_));
        }
        scroll_focus_ = focus;
        // The gap after the last row is not content, so it comes off: a stack of 403 with a gap of
        // 3 and 300 visible scrolls at most 100. The inner max keeps the upper limit from going
        // negative when everything fits.
        rows_scroll_ = std::clamp(rows_scroll_, 0.0f, std::max(0.0f, stack - row_gap * s - visible));
        y = list_top - rows_scroll_;
    }
    // The 3-unit margin at the sides keeps the focus outline from being cut. PopClipRect at the
    // end must match this push.
    list_->PushClipRect(ImVec2(l.rows_left - 3 * s, list_top), ImVec2(l.right + 3 * s, list_bottom), true);
    for (size_t i = 0; i < rows.size(); ++i) {
        const int index = static_cast<int>(i);
        const MenuRow &row = rows[i];
        if (controls && row.kind == MenuRow::Kind::Binding) {
            // The first binding row draws the whole grid and the others are passed over. The grid
            // starts 6 below y, so of the 14 added to its height 8 are left as space beneath it.
            if (index == first_binding) {
                y += draw_bindings(rows, y + 6 * s, l.rows_left, l.right) + 14 * s;
            }
            continue;
        }
        const float x = l.rows_left + (row.child ? 30 * s : 0.0f);
        const bool focused = focused_at(index);
        float h = 0.0f;
        if (!controls) {
            h = row_height(row, x, l.right, focused);
            // Rows wholly outside the view are neither drawn nor given a hit box, so they can't be
            // clicked, but y must still advance or the later rows would move up.
            if (y + h <= list_top || y > list_bottom) {
                y += h + row_gap * s;
                continue;
            }
        }
        h = draw_row(row, index, y, x, l.right, focused);
        if (row.child) {
            // The guide runs on to the bottom of the row only when another child follows directly.
            const bool more = i + 1 < rows.size() && rows[i + 1].child;
            draw_child_guide(row, y, h, l.rows_left, x, more);
        }
        y += h + row_gap * s;
    }
    // The model's message comes first and the settings store's error goes on a line of its own
    // below it; either may be empty.
    std::string status = model_.message();
    const std::string &error = settings().store().error();
    if (!error.empty()) {
        status = status.empty() ? error : status + "\n" + error;
    }
    if (!status.empty()) {
        text(body_font_, 15, ImVec2(l.rows_left + 16.5f * s, y + 10 * s), color::warning, status.c_str(),
             l.right - l.rows_left - 33 * s);
    }
    list_->PopClipRect();
}

// Gives the height draw_row will fill, so the two must keep the same paddings and wrap width, or
// scrolling and drawing disagree. At scale 1 a label up to 24 high gives 11.5 + 24 + 11.5 = 47;
// when focused, a description 18 high adds 6 + 18, making 71. The row therefore grows as it gains
// focus.
float Menu::row_height(const MenuRow &row, float x, float right, bool focused) const {
    const float s = layout_.scale;
    const float band = std::max(24 * s, text_size(body_font_, 20.5f, row.label.c_str()).y);
    float h = 11.5f * s + band + 11.5f * s;
    if (focused && !row.description.empty()) {
        // 33 is the 16.5 padding on both sides; the second limit, 690 at scale 1, keeps lines
        // readable in a wide window.
        const float wrap = std::min(right - x - 33 * s, 46 * 15 * s);
        h += 6 * s + text_size(body_font_, 15, row.description.c_str(), wrap).y;
    }
    return h;
}

float Menu::draw_row(const MenuRow &row, int index, float y, float x, float right, bool focused) {
    const float s = layout_.scale;
    const float label_h = text_size(body_font_, 20.5f, row.label.c_str()).y;
    const float band = std::max(24 * s, label_h);
    const float h = row_height(row, x, right, focused);
    const ImVec2 min(x, y);
    const ImVec2 max(right, y + h);
    if (focused) {
        list_->AddRectFilled(min, max, color::accent_fill, 7 * s);
        list_->AddRect(min, max, color::accent, 7 * s, 0, 1.0f);
    }
    // Centred on the label band and not on the whole row, so the label and value stay where they
    // are when the description opens beneath them.
    const float middle = y + 11.5f * s + band / 2;
    text(body_font_, 20.5f, ImVec2(x + 16.5f * s, middle - label_h / 2), row.dimmed ? color::dim : color::text,
         row.label.c_str());
    draw_value(row, index, ImVec2(right - 16.5f * s, middle), focused);
    if (focused && !row.description.empty()) {
        const float wrap = std::min(right - x - 33 * s, 46 * 15 * s);
        text(body_font_, 15, ImVec2(x + 16.5f * s, y + 11.5f * s + band + 6 * s), color::dim, row.description.c_str(),
             wrap);
    }
    // Must come after draw_value: a meter pushes its own box there, and click_at takes the first
    // match, so pushing the row first would swallow clicks on the bar.
    hits_.push_back(Hit{min, max, Hit::Kind::Row, index, 0.0f, 0.0f});
    return h;
}

void Menu::draw_child_guide(const MenuRow &row, float y, float height, float column_x, float row_x, bool more) {
    const float s = layout_.scale;
    const float band = std::max(24 * s, text_size(body_font_, 20.5f, row.label.c_str()).y);
    const float thickness = std::max(1.0f, 1.5f * s);
    const float g = column_x + 15 * s;
    const float m = y + 11.5f * s + band / 2;
    list_->AddLine(ImVec2(g, y - 3 * s), ImVec2(g, more ? y + height : m), color::guide, thickness);
    list_->AddLine(ImVec2(g, m), ImVec2(row_x, m), color::guide, thickness);
}

// Lays the widget out leftwards from the anchor, which is the right end of the row's value area at
// the height of the label's middle.
void Menu::draw_value(const MenuRow &row, int index, ImVec2 anchor, bool focused) {
    const float s = layout_.scale;
    const float a = 7 * s;
    const float X = anchor.x;
    const float Y = anchor.y;
    // Unfocused arrows keep their place but are invisible, so the value doesn't shift when the
    // focus arrives.
    const ImU32 arrow = focused ? color::accent : color::transparent;
    const ImU32 ink = row.dimmed ? color::dim : color::text;
    switch (row.kind) {
    case MenuRow::Kind::Choice: {
        const ImVec2 v = text_size(body_font_, 18.5f, row.value.c_str());
        // The space between the arrows is at least 96 wide, so short values keep the arrows in
        // line from row to row. At scale 1 with b = 96 the arrow centres are X - 7 and X - 117,
        // and the text is centred at X - 62.
        const float b = std::max(96 * s, 20 * s + v.x);
        draw_arrow(list_, ImVec2(X - a, Y), a, true, arrow);
        draw_arrow(list_, ImVec2(X - 3 * a - b, Y), a, false, arrow);
        const float centre = ((X - a) + (X - 3 * a - b)) / 2;
        text(body_font_, 18.5f, ImVec2(centre - v.x / 2, Y - v.y / 2), ink, row.value.c_str());
        break;
    }
    case MenuRow::Kind::Switch: {
        // A dimmed switch loses its lit track, but the side its knob is on still shows the
        // setting.
        const bool lit = row.on && !row.dimmed;
        list_->AddRectFilled(ImVec2(X - 46 * s, Y - 12 * s), ImVec2(X, Y + 12 * s), lit ? color::accent : color::track_fill,
                             12 * s);
        const ImU32 knob = row.dimmed ? color::dim : (row.on ? color::dark_on_gold : color::text);
        // The track is 46 wide with round ends of radius 12, so the knob's centre is 12 from the
        // right end when on, and 34 from it, which is 12 from the left end, when off.
        list_->AddCircleFilled(ImVec2(row.on ? X - 12 * s : X - 34 * s, Y), 9 * s, knob);
        break;
    }
    case MenuRow::Kind::Meter: {
        const float text_right = X - 2 * a - 6 * s;
        // Room for the widest text, "100%", is reserved whatever the value, so the bar doesn't
        // move as the number changes.
        const float bar_right = text_right - text_size(body_font_, 18.5f, "100%").x - 12 * s;
        const float bar_left = bar_right - 154 * s;
        draw_arrow(list_, ImVec2(X - a, Y), a, true, arrow);
        draw_arrow(list_, ImVec2(bar_left - 10 * s - a, Y), a, false, arrow);
        list_->AddRectFilled(ImVec2(bar_left, Y - 4.5f * s), ImVec2(bar_right, Y + 4.5f * s), color::track_fill, 9 * s);
        // Only the fill is limited to 0 to 100; the text beside it is drawn from row.value as it
        // stands.
        const float p = static_cast<float>(std::clamp(row.percent, 0, 100));
        const float fill_x = bar_left + (bar_right - bar_left) * p / 100;
        if (fill_x > bar_left) {
            list_->AddRectFilled(ImVec2(bar_left, Y - 4.5f * s), ImVec2(fill_x, Y + 4.5f * s),
                                 row.dimmed ? color::dim : color::accent, 9 * s);
        }
        const ImVec2 v = text_size(body_font_, 18.5f, row.value.c_str());
        text(body_font_, 18.5f, ImVec2(text_right - v.x, Y - v.y / 2), ink, row.value.c_str());
        // The clickable box is 10 units larger than the bar at each end, which makes 0 and 100
        // easy to reach. The bar's true ends go along in the hit because click_at computes the
        // percentage from them.
        hits_.push_back(Hit{ImVec2(bar_left - 10 * s, Y - 10 * s), ImVec2(bar_right + 10 * s, Y + 10 * s),
                            Hit::Kind::Meter, index, bar_left, bar_right});
        break;
    }
    case MenuRow::Kind::Action:
    case MenuRow::Kind::Binding: break;
    }
}

// Draws the bindings two to a line and returns the height of eight such lines, enough for sixteen
// cells; the result does not depend on how many rows were drawn.
float Menu::draw_bindings(const std::vector<MenuRow> &rows, float y, float left, float right) {
    const float s = layout_.scale;
    // One sample word sets the text height for all cells, so the lines stay even whatever their
    // labels.
    const float t = text_size(body_font_, 16.5f, "Triangle").y;
    const float c = (right - left - 20 * s) / 2;
    // Each box takes about a third of its cell, up to 118 at scale 1. For a width of 620 the cells
    // are 300 wide and the boxes 102.
    const float w = std::min(0.34f * c, 118 * s);
    const float h = 14 * s + t;
    const bool rows_focus = model_.in_rows() && !model_.confirming_quit();
    const auto measure = [&](const std::string &text) { return text_size(body_font_, 14, text.c_str()).x; };
    // Draws one binding box leftwards from its right edge. While listening it is filled and shows
    // the prompt in place of the label, and either text is cut to leave 5 units free on both
    // sides.
    const auto box = [&](float box_right, float middle, bool listening, const std::string &label) {
        const ImVec2 min(box_right - w, middle - 11 * s);
        const ImVec2 max(box_right, middle + 11 * s);
        std::string shown;
        ImU32 ink = color::dim;
        if (listening) {
            list_->AddRectFilled(min, max, color::accent, 4.5f * s);
            shown = static_cast<const char *>(ui::texts::listening_text);
            ink = color::dark_on_gold;
        } else {
            list_->AddRect(min, max, color::hairline, 4.5f * s, 0, 1.0f);
            shown = label;
        }
        shown = fit(shown, w - 10 * s, measure);
        const ImVec2 size = text_size(body_font_, 14, shown.c_str());
        text(body_font_, 14, ImVec2((min.x + max.x - size.x) / 2, middle - size.y / 2), ink, shown.c_str());
    };
    // A row list shorter than expected draws fewer cells; the size is cast before the subtraction,
    // so an empty list gives -1 and the loop does not run.
    const int last = std::min(last_binding, static_cast<int>(rows.size()) - 1);
    for (int index = first_binding; index <= last; ++index) {
        const MenuRow &row = rows[static_cast<size_t>(index)];
        const int n = index - first_binding;
        // Fills line by line: n = 5 lands in the right column of the third line.
        const ImVec2 min(left + static_cast<float>(n % 2) * (c + 20 * s), y + static_cast<float>(n / 2) * (h + 2 * s));
        const ImVec2 max(min.x + c, min.y + h);
        const float middle = (min.y + max.y) / 2;
        if (rows_focus && index == model_.row()) {
            list_->AddRectFilled(min, max, color::accent_fill, 0.8f * 7 * s);
            list_->AddRect(min, max, color::accent, 0.8f * 7 * s, 0, 1.0f);
        }
        text(body_font_, 16.5f, ImVec2(min.x + 12 * s, middle - t / 2), color::text, row.label.c_str());
        // The gamepad box stands at the right edge and the keyboard box 8 units to its left.
        const float pad_right = max.x - 10 * s;
        box(pad_right, middle, row.listening_pad, row.pad_value);
        box(pad_right - w - 8 * s, middle, row.listening_key, row.value);
        // The hit carries the index in the full row list, not n, because click_at compares it with
        // model_.row().
        hits_.push_back(Hit{min, max, Hit::Kind::Row, index, 0.0f, 0.0f});
    }
    return 8 * (h + 2 * s);
}

}  // namespace kesh::settings
