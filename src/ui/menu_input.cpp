// The open settings menu's input: keys, mouse, wheel, gamepad buttons and the left stick become the model's
// menu inputs, with the menu's own repeat of a held gamepad direction and clicks on the drawn boxes.
#include <SDL3/SDL_gamepad.h>
#include <SDL3/SDL_scancode.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "src/settings/menu.h"
#include "src/settings/menu_runtime.h"
#include "src/ui/menu.h"

namespace kesh::settings {
namespace {

// A held direction fires at once, again after 350 ms, then about every 110 ms: 0, 350, 460, 570,
// as closely as the calls to repeat_held allow.
constexpr uint64_t first_repeat_ns = 350'000'000;
constexpr uint64_t next_repeat_ns = 110'000'000;
// Roughly half of the axis range of 32767.
constexpr int16_t stick_threshold = 16000;
constexpr float wheel_step = 50.0f;

struct MenuKey {
    SDL_Scancode key;
    MenuInput input;
    // Whether the system's key repeat events count as further presses.
    bool repeats;
};
constexpr std::array<MenuKey, 8> menu_keys{{
    {SDL_SCANCODE_UP, MenuInput::Up, true},
    {SDL_SCANCODE_DOWN, MenuInput::Down, true},
    {SDL_SCANCODE_LEFT, MenuInput::Left, true},
    {SDL_SCANCODE_RIGHT, MenuInput::Right, true},
    {SDL_SCANCODE_RETURN, MenuInput::Select, false},
    {SDL_SCANCODE_KP_ENTER, MenuInput::Select, false},
    {SDL_SCANCODE_SPACE, MenuInput::Select, false},
    {SDL_SCANCODE_BACKSPACE, MenuInput::Back, false},
}};

// Confirm and back are not in this table because a runtime setting decides which face button does
// which.
struct MenuPadButton {
    SDL_GamepadButton button;
    MenuInput input;
};
constexpr std::array<MenuPadButton, 4> menu_pad_buttons{{
    {SDL_GAMEPAD_BUTTON_DPAD_UP, MenuInput::Up},
    {SDL_GAMEPAD_BUTTON_DPAD_DOWN, MenuInput::Down},
    {SDL_GAMEPAD_BUTTON_DPAD_LEFT, MenuInput::Left},
    {SDL_GAMEPAD_BUTTON_DPAD_RIGHT, MenuInput::Right},
}};

}  // namespace

SDL_GamepadButton Menu::confirm_button() const {
    return kesh_native_menu_circle_confirms() ? SDL_GAMEPAD_BUTTON_EAST : SDL_GAMEPAD_BUTTON_SOUTH;
}

// Mirrors confirm_button: both read the same setting and pick opposite buttons, so one button
// can't mean both.
SDL_GamepadButton Menu::back_button() const {
    return kesh_native_menu_circle_confirms() ? SDL_GAMEPAD_BUTTON_SOUTH : SDL_GAMEPAD_BUTTON_EAST;
}

bool Menu::handle_event(const SDL_Event &event) {
    if (context_ == nullptr || !gpu_ready_) {
        return false;
    }
    MenuRuntime &runtime = menu_runtime();
    // Escape is not in menu_keys, so this is where it becomes a step back out of the rows. It must
    // run before the runtime sees the event. With the quit question up, a binding listening or the
    // category list focused, the test fails and the runtime gets the key.
    if (event.type == SDL_EVENT_KEY_DOWN && !event.key.repeat && event.key.scancode == SDL_SCANCODE_ESCAPE &&
        runtime.open() && !model_.confirming_quit() && !backend_.binding_active() && model_.in_rows()) {
        press(MenuInput::Back, MenuDevice::Keyboard);
        return true;
    }
    const bool was_open = runtime.open();
    const MenuRuntime::EventResult result = runtime.handle_event(event);
    const bool is_open = runtime.open();
    // A hold must not outlive the menu: without this, a direction held while it closes would go on
    // repeating at the next opening.
    if (!was_open || !is_open) {
        release_hold();
    }
    // The model is told of the opening before the event is translated, so an input carried by the
    // same event acts on the opened state.
    if (!was_open && is_open) {
        model_.opened();
    }
    if (result.forward_to_view && is_open) {
        translate(event);
    }
    return result.consumed;
}

void Menu::translate(const SDL_Event &event) {
    switch (event.type) {
    case SDL_EVENT_KEY_DOWN:
        for (const MenuKey &key : menu_keys) {
            // Holding Down walks on through the rows, while holding Enter selects only once.
            if (key.key == event.key.scancode && (!event.key.repeat || key.repeats)) {
                press(key.input, MenuDevice::Keyboard);
            }
        }
        break;
    case SDL_EVENT_MOUSE_BUTTON_DOWN:
        if (event.button.button == SDL_BUTTON_RIGHT) {
            // Mouse input is reported as the keyboard device here and in click_at.
            press(MenuInput::Back, MenuDevice::Keyboard);
        } else if (event.button.button == SDL_BUTTON_LEFT) {
            click_at(event.button.x, event.button.y);
        }
        break;
    case SDL_EVENT_MOUSE_WHEEL: scroll_wheel(event.wheel); break;
    case SDL_EVENT_GAMEPAD_AXIS_MOTION: move_stick(event.gaxis); break;
    case SDL_EVENT_GAMEPAD_BUTTON_DOWN: {
        last_pad_ = event.gbutton.which;
        const auto button = static_cast<SDL_GamepadButton>(event.gbutton.button);
        // The setting is read at each press, so a change takes effect with the next button.
        if (button == confirm_button()) {
            press(MenuInput::Select, MenuDevice::Gamepad);
        } else if (button == back_button()) {
            press(MenuInput::Back, MenuDevice::Gamepad);
        } else {
            for (const MenuPadButton &pad : menu_pad_buttons) {
                if (pad.button == button) {
                    hold(pad.input);
                }
            }
        }
        break;
    }
    case SDL_EVENT_GAMEPAD_BUTTON_UP:
        for (const MenuPadButton &pad : menu_pad_buttons) {
            // There is one hold for the whole menu, so letting go of any d-pad direction ends it.
            if (pad.button == event.gbutton.button) {
                release_hold();
            }
        }
        break;
    default: break;
    }
}

void Menu::press(MenuInput input, MenuDevice device) { model_.handle(input, device); }

void Menu::hold(MenuInput input) {
    press(input, MenuDevice::Gamepad);
    held_ = Held{true, input, now_ns() + first_repeat_ns};
}

void Menu::release_hold() { held_.active = false; }

// Presses at most once per call. The next time counts from now and not from the missed time, so a
// stall causes no burst: due at 350 ms but called at 900 gives one press, and the next is due at
// 1010.
void Menu::repeat_held() {
    const uint64_t now = now_ns();
    if (held_.active && now >= held_.next_ns) {
        press(held_.input, MenuDevice::Gamepad);
        held_.next_ns = now + next_repeat_ns;
    }
}

void Menu::move_stick(const SDL_GamepadAxisEvent &axis) {
    const bool x_axis = axis.axis == SDL_GAMEPAD_AXIS_LEFTX;
    if (!x_axis && axis.axis != SDL_GAMEPAD_AXIS_LEFTY) {
        return;
    }
    last_pad_ = axis.which;
    // Back stands for a centred axis here and is never pressed from the stick.
    MenuInput direction = MenuInput::Back;  // centred
    if (axis.value <= -stick_threshold) {
        direction = x_axis ? MenuInput::Left : MenuInput::Up;
    } else if (axis.value >= stick_threshold) {
        direction = x_axis ? MenuInput::Right : MenuInput::Down;
    }
    // Each axis remembers its last zone and only a change of zone acts, since a tilted stick sends
    // a stream of events. Values 12000, 17000, 20000, 9000 on x give nothing, a press of Right,
    // nothing, a release.
    MenuInput &stored = x_axis ? stick_x_ : stick_y_;
    if (direction == stored) {
        return;
    }
    stored = direction;
    if (direction == MenuInput::Back) {
        release_hold();
    } else {
        hold(direction);
    }
}

void Menu::scroll_wheel(const SDL_MouseWheelEvent &wheel) {
    const float step = wheel.y * wheel_step * layout_.scale;
    // A positive y moves the rows back towards the top, 50 pixels a notch at scale 1; a flipped
    // wheel reverses the sign. The range is enforced later, in draw_rows.
    rows_scroll_ += wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? step : -step;
    // Clamping would let a NaN through, and it would then stay in the scroll for good.
    if (!std::isfinite(rows_scroll_)) {
        rows_scroll_ = 0.0f;
    }
}

void Menu::click_at(float x, float y) {
    // The first match in drawing order wins. Boxes include their left and top edges but not the
    // right and bottom, so a point on a shared edge hits one box.
    const auto hit = std::find_if(hits_.begin(), hits_.end(), [&](const Hit &h) {
        return h.min.x <= x && x < h.max.x && h.min.y <= y && y < h.max.y;
    });
    if (hit == hits_.end()) {
        return;
    }
    const Hit chosen = *hit;  // the model's answers may lead to a redraw; keep the hit
    switch (chosen.kind) {
    case Hit::Kind::Category: {
        const std::vector<MenuCategory> &categories = MenuModel::categories();
        if (chosen.index < 0 || static_cast<size_t>(chosen.index) >= categories.size()) {
            return;
        }
        const MenuCategory c = categories[static_cast<size_t>(chosen.index)];
        const bool always = c == MenuCategory::Resume || c == MenuCategory::Quit;
        // Read before point() is called, to compare with the state before the click: the first
        // click on a category picks it, a second one enters it. Resume and Quit act on the first.
        const bool again = !model_.in_rows() && model_.category() == c;
        model_.point(c, -1);
        if (always || again) {
            press(MenuInput::Select, MenuDevice::Keyboard);
        }
        break;
    }
    case Hit::Kind::Row:
        if (model_.in_rows()) {
            // Taken before point() for the same reason: only a click on the row that already had
            // the focus activates it.
            const int before = model_.row();
            model_.point(model_.category(), chosen.index);
            if (before == chosen.index) {
                press(MenuInput::Select, MenuDevice::Keyboard);
            }
        } else {
            model_.point(model_.category(), chosen.index);
        }
        break;
    case Hit::Kind::Meter: {
        // The hit box reaches past both ends of the bar, so the fraction is clamped; the floor of
        // 1 avoids dividing by zero. For a bar from 100 to 254, x = 177 gives 50 percent and x =
        // 95 gives 0.
        const float f = std::clamp((x - chosen.bar_left) / std::max(1.0f, chosen.bar_right - chosen.bar_left), 0.0f, 1.0f);
        model_.set_meter(chosen.index, static_cast<int>(std::floor(f * 100.0f + 0.5f)));
        break;
    }
    case Hit::Kind::KeepPlaying: press(MenuInput::Back, MenuDevice::Keyboard); break;
    case Hit::Kind::Quit:
        // Select acts on the highlighted answer, so the highlight is moved to Quit first when it
        // isn't there.
        if (!model_.quit_selected()) {
            press(MenuInput::Right, MenuDevice::Keyboard);
        }
        press(MenuInput::Select, MenuDevice::Keyboard);
        break;
    }
}

}  // namespace kesh::settings
