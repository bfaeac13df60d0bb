#pragma once
// The settings service and its in-game menu, as start-up, the event pump, the pad poll and the
// presentation see them. Main thread only.

#include <SDL3/SDL_events.h>
#include <SDL3/SDL_gpu.h>

#include <cstdint>

// Enables the settings service with this preferences file (null: its default place).
void kesh_native_menu_enable(const char *preferences_path);
// Whether Circle (instead of Cross) confirms in the settings menu.
void kesh_native_menu_set_circle_confirms(int circle_confirms);
bool kesh_native_menu_circle_confirms();
// The preferences file in use, or null.
const char *kesh_native_menu_settings_path();
// Sets the menu up over the game window and its GPU device; at shutdown it is taken down.
void kesh_native_menu_init(SDL_Window *window, SDL_GPUDevice *device, SDL_GPUTextureFormat format);
void kesh_native_menu_destroy();
// One polled event, first of all; true when the game must not see it.
bool kesh_native_menu_event(const SDL_Event *event);
// The GPU device the menu was set up with, or null.
SDL_GPUDevice *kesh_native_menu_gpu_device();
// True while the game must not see input: the menu is open, the window lost focus with pausing when
// unfocused set, or the inputs that closed the menu are still held.
bool kesh_native_menu_blocks_input();
// True while the game stands still: the menu is open, or the window lost focus with pausing when
// unfocused set.
bool kesh_native_menu_paused();
// The preferences' pause-when-unfocused switch.
bool kesh_native_menu_pause_unfocused();
// Runs the menu's per-frame update of a binding capture and of the release gate, so that it sees the
// current inputs before the pads build their replies.
void kesh_native_menu_refresh_capture();
// Once a frame: advances the menu and the settings service, which saves changed preferences.
void kesh_native_menu_update();
// Whether the menu is open; the picture behind it is softened then.
bool kesh_native_menu_open();
// Draws the menu, its notices and the room crossfade over the frame; nothing without a target.
void kesh_native_menu_draw(SDL_GPUCommandBuffer *commands, SDL_GPUTexture *target, uint32_t width, uint32_t height);
