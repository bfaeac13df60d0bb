#pragma once
// What the modal screens' openers share with the frame of the screen that runs and the screens that run to
// their end: the sub-screens' places in the console-address arena, the one modal screen at a time, and the
// stream of a sub-screen's overlay.

#include "src/core/arena.h"

#include <cstdint>

namespace kesh::field_modal {

// Every overlay is streamed to the first place; the shop and the golem editor work in the second; the name
// entry from the menu and the encyclopedia draw into the third; the menu, the card screen, the partner-save
// reader and the guest-hero import work in the fourth; the workshop lists in the last.
inline constexpr uint32_t kOverlayArea = 0x80140000;
inline constexpr uint32_t kShopGolemArea = 0x80150000;
inline constexpr uint32_t kRenderBufferArea = 0x80160000;
inline constexpr uint32_t kScreenArea = 0x80170000;
inline constexpr uint32_t kGosubArea = 0x80175000;

inline uint8_t *place(uint32_t address) { return kesh_native_arena_place(address); }

bool modal_running();
// Streams a sub-screen's overlay into the overlay area and drains the disc queue; a failed read shows in the
// disc layer's error, which the screen's entry checks.
void stream_overlay(int32_t resource);
// The notice that there is nothing to sell, in place of the shop.
void begin_empty_shop_notice();

}  // namespace kesh::field_modal
