// Stand-in for the settings service until the settings menu and preferences are built: the
// preferences file is remembered, nothing is read from it, and there is no menu on any GPU device.
#include "src/settings/menu.h"

namespace {
const char *s_preferences_path = nullptr;
int s_circle_confirms = 0;
}  // namespace

void kesh_native_menu_enable(const char *preferences_path) { s_preferences_path = preferences_path; }

void kesh_native_menu_set_circle_confirms(int circle_confirms) { s_circle_confirms = circle_confirms; }

const char *kesh_native_menu_settings_path() { return s_preferences_path; }

SDL_GPUDevice *kesh_native_menu_gpu_device() { return nullptr; }
