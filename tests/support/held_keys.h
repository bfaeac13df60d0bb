#pragma once
// A keyboard whose keys the test holds, in place of SDL's for the platform pads and the bindings editor
// while the object lives. Its state array has `count` entries, so that a key past it can be tried; one
// object at a time. Meanwhile the X server's focus changes are kept out of SDL's queue (only focus events
// marked by the test, tests/support/sdl_events.h, pass): the graphics tests share one display, SDL gives a
// window it shows there the focus, and the settings menu's release gate closes on every focus change, so
// another test's window would otherwise make the keys held here read as nothing until they are let go.

#include <SDL3/SDL_events.h>
#include <SDL3/SDL_scancode.h>

#include <memory>

struct PsrtKeyboardSource;

namespace kesh::test {

class HeldKeys {
public:
    explicit HeldKeys(bool present = true, int count = SDL_SCANCODE_COUNT);
    ~HeldKeys();
    HeldKeys(const HeldKeys &) = delete;
    HeldKeys &operator=(const HeldKeys &) = delete;

    void hold(SDL_Scancode key);
    void release(SDL_Scancode key);
    void release_all();

private:
    static bool present();
    static const bool *state(int *count);

    static bool SDLCALL only_marked_focus(void *, SDL_Event *event);

    static const PsrtKeyboardSource kSource;
    static HeldKeys *s_current;
    bool present_;
    int count_;
    std::unique_ptr<bool[]> states_;
    const PsrtKeyboardSource *previous_;
    SDL_EventFilter previous_filter_ = nullptr;
    void *previous_filter_data_ = nullptr;
};

// Key presses a whole-game test gives a screen, one at a time between host steps: each key is held until the
// screen shows what it did, then let go for a step, so that each press is a new one.
struct KeyPress {
    SDL_Scancode key;
    bool (*done)();
};

class KeyPresses {
public:
    KeyPresses(const KeyPress *presses, size_t count) : presses_(presses), count_(count) {}

    // Between two host steps: holds the next key while the screen `takes_keys`, or lets the held one go
    // once the screen shows it.
    void drive(HeldKeys &keys, bool takes_keys);
    bool finished() const { return next_ == count_; }
    // The presses the screen has answered.
    size_t answered() const { return next_; }

private:
    const KeyPress *presses_;
    size_t count_;
    size_t next_ = 0;
    bool held_ = false;
};

}  // namespace kesh::test
