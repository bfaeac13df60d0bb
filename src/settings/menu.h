#pragma once
// The settings service and its in-game menu, as start-up and the reports see them.

#include <cstdint>

struct SDL_GPUCommandBuffer;
struct SDL_GPUDevice;
struct SDL_GPUTexture;

// Enables the settings service with this preferences file (null: its default place).
void kesh_native_menu_enable(const char *preferences_path);
// Whether Circle (instead of Cross) confirms in the settings menu.
void kesh_native_menu_set_circle_confirms(int circle_confirms);
// The preferences file in use, or null.
const char *kesh_native_menu_settings_path();
// The GPU device the menu was set up with, or null.
SDL_GPUDevice *kesh_native_menu_gpu_device();
// True while the game must not see input: the menu is open, the window lost focus with pausing when
// unfocused set, or the inputs that closed the menu are still held.
bool kesh_native_menu_blocks_input();
// Runs the menu's per-frame update of a binding capture, so that it sees the current inputs before the
// pads build their replies.
void kesh_native_menu_refresh_capture();
// Once a frame: advances the menu and the settings service.
void kesh_native_menu_update();
// Whether the menu is open; the picture behind it is softened then.
bool kesh_native_menu_open();
// Draws the menu, its notices and the room crossfade over the frame; nothing without a target.
void kesh_native_menu_draw(SDL_GPUCommandBuffer *commands, SDL_GPUTexture *target, uint32_t width, uint32_t height);
