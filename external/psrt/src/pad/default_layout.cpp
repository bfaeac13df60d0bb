// Each port's default keys: port 0 on the letters around S and D, Backspace, 1, 2, Return and the arrows;
// port 1 on the navigation block and the keypad, so that two players share one keyboard.
#include "psrt/platform_pads.h"

#include <SDL3/SDL_scancode.h>

namespace {

using KeyRow = std::array<SDL_Scancode, PSRT_PAD_BUTTON_COUNT>;

// In console button order, four a row: L2, R2, L1, R1; Triangle, Circle, Cross, Square; Select, L3, R3,
// Start; Up, Right, Down, Left.
constexpr KeyRow keyb_p1 = {
    SDL_SCANCODE_W,         SDL_SCANCODE_E,     SDL_SCANCODE_Q,     SDL_SCANCODE_R,
    SDL_SCANCODE_S,         SDL_SCANCODE_D,     SDL_SCANCODE_X,     SDL_SCANCODE_Z,
    SDL_SCANCODE_BACKSPACE, SDL_SCANCODE_1,     SDL_SCANCODE_2,     SDL_SCANCODE_RETURN,
    SDL_SCANCODE_UP,        SDL_SCANCODE_RIGHT, SDL_SCANCODE_DOWN,  SDL_SCANCODE_LEFT,
};
constexpr KeyRow keyb_p2 = {
    SDL_SCANCODE_END,       SDL_SCANCODE_PAGEDOWN,  SDL_SCANCODE_HOME,       SDL_SCANCODE_PAGEUP,
    SDL_SCANCODE_KP_7,      SDL_SCANCODE_KP_9,      SDL_SCANCODE_KP_3,       SDL_SCANCODE_KP_1,
    SDL_SCANCODE_KP_0,      SDL_SCANCODE_KP_5,      SDL_SCANCODE_KP_PERIOD,  SDL_SCANCODE_KP_ENTER,
    SDL_SCANCODE_KP_8,      SDL_SCANCODE_KP_6,      SDL_SCANCODE_KP_2,       SDL_SCANCODE_KP_4,
};
constexpr std::array<const KeyRow *, 2> kDefaultKeys = {&keyb_p1, &keyb_p2};

}  // namespace

int kesh_native_controls_default_key(int port, int button) {
    if (static_cast<unsigned>(port) >= kDefaultKeys.size() || static_cast<unsigned>(button) >= PSRT_PAD_BUTTON_COUNT) {
        return 0;
    }
    return (*kDefaultKeys[port])[button];
}
