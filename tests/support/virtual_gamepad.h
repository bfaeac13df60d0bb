#pragma once
// A gamepad attached through SDL's virtual joysticks, with every gamepad button and axis, that records the
// rumbles it is given. Needs SDL's gamepad subsystem; detached when the object goes away. The state set
// here is in effect at once (SDL's joysticks are updated), and its events wait in SDL's queue.

#include <SDL3/SDL_gamepad.h>
#include <SDL3/SDL_joystick.h>

#include <cstdint>
#include <vector>

namespace kesh::test {

class VirtualGamepad {
public:
    struct Rumble {
        uint16_t low_frequency;
        uint16_t high_frequency;
        uint64_t at_ms;  // SDL's ticks when the gamepad received it
    };

    // `can_rumble` false: the gamepad says it has no rumble.
    explicit VirtualGamepad(bool can_rumble = true);
    ~VirtualGamepad();
    VirtualGamepad(const VirtualGamepad &) = delete;
    VirtualGamepad &operator=(const VirtualGamepad &) = delete;

    // 0 when SDL refused to attach it; kept after detaching.
    SDL_JoystickID id() const { return id_; }
    void press(SDL_GamepadButton button, bool down = true);
    // On the gamepad's scale: sticks -32,768 to 32,767, triggers 0 to 32,767.
    void set_axis(SDL_GamepadAxis axis, int16_t value);
    // Unplugs it; SDL then queues the gamepad's removal.
    void detach();
    const std::vector<Rumble> &rumbles() const { return rumbles_; }

private:
    static bool SDLCALL on_rumble(void *self, Uint16 low_frequency, Uint16 high_frequency);

    SDL_JoystickID id_ = 0;
    bool attached_ = false;
    SDL_Joystick *joystick_ = nullptr;
    std::vector<Rumble> rumbles_;
};

}  // namespace kesh::test
