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

}  // namespace kesh::test
