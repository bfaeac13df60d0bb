// Stand-in for the settings menu's drawing until it is built: setting the menu up attaches the game
// window to the menu runtime, so F1, Escape, the release gate and the unfocused pause work as they will;
// events go to the runtime alone, with no view to turn them into menu input, and the open menu draws
// nothing on any GPU device. Since no quit question can be shown or answered, a quit asked for (Escape on
// the running game, closing the window) is confirmed at once.
#include <SDL3/SDL_video.h>

#include "src/settings/menu.h"
#include "src/settings/menu_runtime.h"

void kesh_native_menu_init(SDL_Window *window, SDL_GPUDevice *, SDL_GPUTextureFormat) {
    kesh::settings::menu_runtime().attach_window(window != nullptr ? SDL_GetWindowID(window) : 0);
}

void kesh_native_menu_destroy() { kesh::settings::menu_runtime().detach_window(); }

bool kesh_native_menu_event(const SDL_Event *event) {
    if (event == nullptr) {
        return false;
    }
    kesh::settings::MenuRuntime &runtime = kesh::settings::menu_runtime();
    const bool consumed = runtime.handle_event(*event).consumed;
    if (runtime.confirming_quit()) {
        runtime.confirm_quit();
    }
    return consumed;
}

SDL_GPUDevice *kesh_native_menu_gpu_device() { return nullptr; }

void kesh_native_menu_draw(SDL_GPUCommandBuffer *, SDL_GPUTexture *, uint32_t, uint32_t) {}
