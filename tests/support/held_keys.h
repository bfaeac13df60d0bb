#pragma once
// A keyboard whose keys the test holds, in place of SDL's for the platform pads and the bindings editor
// while the object lives. Its state array has `count` entries, so that a key past it can be tried; one
// object at a time.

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

    static const PsrtKeyboardSource kSource;
    static HeldKeys *s_current;
    bool present_;
    int count_;
    std::unique_ptr<bool[]> states_;
    const PsrtKeyboardSource *previous_;
};

}  // namespace kesh::test
