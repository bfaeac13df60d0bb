#pragma once
// Overlays: the registry of the opening screens' native entries, and the stop for a game state
// this program does not run.

#include <cstdint>

using KeshNativeTitleEntry = int32_t (*)(intptr_t menu_context);
using KeshNativeWselEntry = int32_t (*)(intptr_t render_context);
using KeshNativeGnameEntry = int32_t (*)(intptr_t render_buffers, intptr_t initial_name, intptr_t active_name,
                                         int32_t source_mode, int32_t history_index, intptr_t custom_name,
                                         int32_t allow_empty_cancel);

// Set or clear (null) an entry.
void kesh_native_overlay_set_title_entry(KeshNativeTitleEntry entry);
void kesh_native_overlay_set_wsel_entry(KeshNativeWselEntry entry);
void kesh_native_overlay_set_gname_entry(KeshNativeGnameEntry entry);

// The entries game initialisation registers.
int32_t kesh_native_run_title(intptr_t menu_context);
int32_t kesh_native_run_wsel(intptr_t render_context);
int32_t kesh_native_run_gname(intptr_t render_buffers, intptr_t initial_name, intptr_t active_name,
                              int32_t source_mode, int32_t history_index, intptr_t custom_name,
                              int32_t allow_empty_cancel);

// Says the state is not supported and stops the game with the unsupported-state status.
[[noreturn]] void kesh_overlay_unsupported_state(uint32_t state);
