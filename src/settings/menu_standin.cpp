// Stand-in for the settings menu until its runtime and drawing are built: enabling it enables the
// settings service, which reads and applies the preferences file; the circle-confirms answer is
// remembered, and there is no menu on any GPU device. Each frame's update runs the service alone, the menu
// is never open and draws nothing; with no menu open, nothing blocks the game's input and no binding
// capture runs.
#include "src/settings/menu.h"
#include "src/settings/settings_service.h"

namespace {
int s_circle_confirms = 0;
}  // namespace

void kesh_native_menu_enable(const char *preferences_path) { kesh::settings::settings().enable(preferences_path); }

void kesh_native_menu_set_circle_confirms(int circle_confirms) { s_circle_confirms = circle_confirms; }

const char *kesh_native_menu_settings_path() {
    const std::string &path = kesh::settings::settings().store().path();
    return path.empty() ? nullptr : path.c_str();
}

SDL_GPUDevice *kesh_native_menu_gpu_device() { return nullptr; }

bool kesh_native_menu_blocks_input() { return false; }

void kesh_native_menu_refresh_capture() {}
void kesh_native_menu_update() { kesh::settings::settings().update(); }

bool kesh_native_menu_open() { return false; }

void kesh_native_menu_draw(SDL_GPUCommandBuffer *, SDL_GPUTexture *, uint32_t, uint32_t) {}
