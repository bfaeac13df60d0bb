#include "tests/support/held_keys.h"

#include "psrt/platform_pads.h"

#include <algorithm>

namespace kesh::test {

const PsrtKeyboardSource HeldKeys::kSource{&HeldKeys::present, &HeldKeys::state};
HeldKeys *HeldKeys::s_current = nullptr;

HeldKeys::HeldKeys(bool present, int count)
    : present_(present), count_(count), states_(std::make_unique<bool[]>(count)) {
    s_current = this;
    previous_ = Psrt_PadsSetKeyboard(&kSource);
}

HeldKeys::~HeldKeys() {
    Psrt_PadsSetKeyboard(previous_);
    s_current = nullptr;
}

void HeldKeys::hold(SDL_Scancode key) {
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

}  // namespace kesh::test
