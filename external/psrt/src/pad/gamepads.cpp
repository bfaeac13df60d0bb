// The host's gamepads behind the controller ports: 16 slots kept packed in the order the gamepads came,
// the first two serving ports 0 and 1, with their ids and rumble.
#include "pad/gamepads.h"

#include "psrt/log.h"
#include "psrt/platform_pads.h"

#include <SDL3/SDL_init.h>
#include <SDL3/SDL_properties.h>
#include <SDL3/SDL_stdinc.h>

#include <algorithm>
#include <string>

namespace {

// Tracks the open gamepads in an array where the index of the first two slots is the port they
// serve. AddGamepad fills the first free slot and RemoveGamepad closes the gap, so a later gamepad
// moves up to a port when an earlier one leaves. Slot access goes through Gamepads(), which first
// empties the array if SDL's gamepad subsystem is down. Rumble and device ids also require the
// gamepad to be connected still, while PortGamepad returns the handle as stored.
constexpr int kSlotCount = 16;
constexpr int kPortCount = 2;

struct GamepadSlot {
    SDL_JoystickID id = 0;  // 0: free
    SDL_Gamepad *gamepad = nullptr;
    std::string name;
};

// No free slot comes before a used one; the port numbers depend on it.
std::array<GamepadSlot, kSlotCount> s_gamepads;
bool s_is_pads_init = false;

// SDL closes every gamepad when its gamepad subsystem goes down (the platform's shutdown quits SDL), so the
// slots are forgotten then rather than kept with closed handles.
std::array<GamepadSlot, kSlotCount> &Gamepads() {
    if (!SDL_WasInit(SDL_INIT_GAMEPAD)) {
        s_gamepads = {};
        s_is_pads_init = false;
    }
    return s_gamepads;
}

// The port's slot, or null for a port other than 0 or 1.
const GamepadSlot *PortSlot(int port) {
    // The cast turns a negative port into a huge number, so one comparison rejects both ends.
    if (static_cast<unsigned>(port) >= kPortCount) {
        return nullptr;
    }
    return &Gamepads()[port];
}

// An unplugged gamepad keeps its slot until RemoveGamepad is called, so a filled slot alone
// doesn't prove a connection.
SDL_Gamepad *ConnectedGamepad(int port) {
    const GamepadSlot *slot = PortSlot(port);
    return slot && slot->id != 0 && slot->gamepad && SDL_GamepadConnected(slot->gamepad) ? slot->gamepad : nullptr;
}

// An input is one of the two trigger codes or an SDL button number. A trigger counts as pressed
// above the threshold, not at it, and any other number reads as not pressed.
bool InputPressed(SDL_Gamepad *gamepad, int32_t input) {
    if (input == PSRT_PAD_LEFT_TRIGGER) {
        return SDL_GetGamepadAxis(gamepad, SDL_GAMEPAD_AXIS_LEFT_TRIGGER) > PSRT_PAD_AXIS_THRESHOLD;
    }
    if (input == PSRT_PAD_RIGHT_TRIGGER) {
        return SDL_GetGamepadAxis(gamepad, SDL_GAMEPAD_AXIS_RIGHT_TRIGGER) > PSRT_PAD_AXIS_THRESHOLD;
    }
    return input >= 0 && input < SDL_GAMEPAD_BUTTON_COUNT &&
           SDL_GetGamepadButton(gamepad, static_cast<SDL_GamepadButton>(input));
}

}  // namespace

SDL_Gamepad *psrt::pad::PortGamepad(int port) {
    const GamepadSlot *slot = PortSlot(port);
    return slot ? slot->gamepad : nullptr;
}

bool psrt::pad::PadsInitialised() {
    // Called for its side effect: it clears the flag if the subsystem has gone down.
    Gamepads();
    return s_is_pads_init;
}

// Can be called again, as AddGamepad skips ids it already holds. Having no gamepads still counts
// as initialised; a failed subsystem start does not.
void MyPadInit() {
    if (!SDL_WasInit(SDL_INIT_GAMEPAD) && !SDL_InitSubSystem(SDL_INIT_GAMEPAD)) {
        PSRT_LOG(LOG_LEVEL_E, "failed to initialize SDL_INIT_GAMEPAD");
        return;
    }
    int count = 0;
    SDL_JoystickID *ids = SDL_GetGamepads(&count);
    for (int i = 0; ids && i < count; ++i) {
        AddGamepad(ids[i]);
    }
    SDL_free(ids);
    s_is_pads_init = true;
}

void AddGamepad(SDL_JoystickID id) {
    auto &slots = Gamepads();
    // The same gamepad may be announced more than once, and a second entry would let it serve both
    // ports.
    if (id == 0 || std::ranges::any_of(slots, [id](const GamepadSlot &slot) { return slot.id == id; })) {
        return;
    }
    // As the slots are packed, this is the one after the last gamepad; with 16 in use there is
    // none.
    const auto free = std::ranges::find(slots, SDL_JoystickID{0}, &GamepadSlot::id);
    if (free == slots.end()) {
        PSRT_LOG(LOG_LEVEL_E, "too many gamepads connected");
        return;
    }
    SDL_Gamepad *gamepad = SDL_OpenGamepad(id);
    if (!gamepad) {
        PSRT_LOG(LOG_LEVEL_E, "failed to open gamepad %u", static_cast<unsigned>(id));
        return;
    }
    const char *name = SDL_GetGamepadName(gamepad);
    *free = GamepadSlot{id, gamepad, name ? name : ""};
    PSRT_LOG(LOG_LEVEL_I, "connected %s", free->name.c_str());
}

void RemoveGamepad(SDL_JoystickID id) {
    auto &slots = Gamepads();
    // Free slots hold id 0, so a search for 0 would find one of them and try to close it.
    const auto found = id == 0 ? slots.end() : std::ranges::find(slots, id, &GamepadSlot::id);
    if (found == slots.end()) {
        PSRT_LOG(LOG_LEVEL_W, "gamepad already removed");
        return;
    }
    // The ports' gamepads are about to move, and a rumble must not carry over to another player's pad.
    if (found - slots.begin() < kPortCount) {
        // Both ports are stopped whichever one is leaving: with A, B and C in order, removing A
        // moves B to port 0 and C to port 1.
        for (int port = 0; port < kPortCount; ++port) {
            kesh_native_psrt_pad_rumble(port, 0, 0, 0);
        }
    }
    // Closed before the move below overwrites the handle.
    SDL_CloseGamepad(found->gamepad);
    std::move(found + 1, slots.end(), found);
    // The move leaves the last slot with its old id and handle, which would be a duplicate if all
    // 16 were in use.
    slots.back() = GamepadSlot{};
}

// Bit n of the result is the input at layout[n]: entries 0 and 3 held give 0x9. A null gamepad
// gives 0.
uint32_t Psrt_PadsReadLayout(SDL_Gamepad *gamepad, const std::array<int32_t, PSRT_PAD_BUTTON_COUNT> &layout) {
    if (!gamepad) {
        return 0;
    }
    uint32_t pressed = 0;
    for (int button = 0; button < PSRT_PAD_BUTTON_COUNT; ++button) {
        if (InputPressed(gamepad, layout[button])) {
            pressed |= 1u << button;
        }
    }
    return pressed;
}

// A connected gamepad implies a valid port, so PortSlot can't be null here.
SDL_JoystickID kesh_native_psrt_pad_device_id(int port) { return ConnectedGamepad(port) ? PortSlot(port)->id : 0; }

int kesh_native_psrt_pad_has_rumble(int port) {
    SDL_Gamepad *gamepad = ConnectedGamepad(port);
    return gamepad && SDL_GetBooleanProperty(SDL_GetGamepadProperties(gamepad), SDL_PROP_GAMEPAD_CAP_RUMBLE_BOOLEAN,
                                             false)
               ? 1
               : 0;
}

// Zero strengths stop a running rumble, which RemoveGamepad relies on. Returns 0 without calling
// SDL's rumble if the port has no connected gamepad that can rumble.
int kesh_native_psrt_pad_rumble(int port, uint16_t low_frequency, uint16_t high_frequency, uint32_t duration_ms) {
    if (!kesh_native_psrt_pad_has_rumble(port)) {
        return 0;
    }
    return SDL_RumbleGamepad(ConnectedGamepad(port), low_frequency, high_frequency, duration_ms) ? 1 : 0;
}
