/*
 * Stands in for the keyboard during a test. While a HeldKeys lives, the pads read its key array
 * through kSource and an SDL filter drops unmarked focus events; its destructor puts the previous
 * source and filter back. KeyPresses plays a list of presses on it, one step per drive call.
 */
#include "tests/support/held_keys.h"

#include "psrt/platform_pads.h"
#include "tests/support/sdl_events.h"

#include <algorithm>

namespace kesh::test {

const PsrtKeyboardSource HeldKeys::kSource{&HeldKeys::present, &HeldKeys::state};
// kSource holds plain functions without a context pointer, so they find the object here. Only one
// HeldKeys may live at a time.
HeldKeys *HeldKeys::s_current = nullptr;

HeldKeys::HeldKeys(bool present, int count)
    : present_(present), count_(count), states_(std::make_unique<bool[]>(count)) {
    // Set before the source is installed, because present and state dereference it.
    s_current = this;
    previous_ = Psrt_PadsSetKeyboard(&kSource);
    SDL_GetEventFilter(&previous_filter_, &previous_filter_data_);
    SDL_SetEventFilter(only_marked_focus, nullptr);
}

HeldKeys::~HeldKeys() {
    SDL_SetEventFilter(previous_filter_, previous_filter_data_);
    Psrt_PadsSetKeyboard(previous_);
    s_current = nullptr;
}

bool HeldKeys::only_marked_focus(void *, SDL_Event *event) {
    const bool focus = event->type == SDL_EVENT_WINDOW_FOCUS_GAINED || event->type == SDL_EVENT_WINDOW_FOCUS_LOST;
    return !focus || event->window.data1 == kTestFocusMark;
}

void HeldKeys::hold(SDL_Scancode key) {
    // Keys outside the array are ignored.
    if (key >= 0 && key < count_) {
        states_[key] = true;
    }
}

void HeldKeys::release(SDL_Scancode key) {
    if (key >= 0 && key < count_) {
        states_[key] = false;
    }
}

void HeldKeys::release_all() { std::fill(states_.get(), states_.get() + count_, false); }

bool HeldKeys::present() { return s_current->present_; }

const bool *HeldKeys::state(int *count) {
    *count = s_current->count_;
    return s_current->states_.get();
}

// A press starts only when keys are taken, but its release waits for done() alone. Hold and
// release fall in separate calls, so a key stays down for at least one step, and the next press
// starts a call later.
void KeyPresses::drive(HeldKeys &keys, bool takes_keys) {
    if (finished() || (!held_ && !takes_keys)) {
        return;
    }
    const KeyPress &press = presses_[next_];
    if (!held_) {
        keys.hold(press.key);
        held_ = true;
    } else if (press.done()) {
        keys.release(press.key);
        held_ = false;
        ++next_;
    }
}

}  // namespace kesh::test
