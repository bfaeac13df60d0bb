#pragma once
// What the host core's overlay entries share with the sub-screens' entries (sub_screen_entries.cpp): the
// sub-screens' area, the disc layer's error and the name of the overlay last entered.

#include "src/core/arena.h"

#include <cstdint>

namespace kesh::overlay {

// The sub-screens' area (console 0x80140000) and the name-entry screen's render buffers above it (0x80160000).
inline constexpr uint32_t kSubScreenAddress = 0x80140000;
inline constexpr uint8_t *kSubScreenPlace = kesh_native_arena_place(kSubScreenAddress);
inline constexpr uint8_t *kGnameRenderPlace = kesh_native_arena_place(0x80160000);

uint32_t first_word(const void *image);
bool disc_error();
// The id word of the sub-screen loaded at console 0x80140000.
uint32_t sub_screen_id(const char *where);
[[noreturn]] void stop_field_unavailable(const char *name);
// Kept for the stop note, which names the overlay the game was in.
void remember_name(const char *name);

}  // namespace kesh::overlay
