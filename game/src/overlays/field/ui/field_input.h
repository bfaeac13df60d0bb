#pragma once
// The field's pad input as the rest of the field reads it: the field's button word is the pad's word with
// its two bytes exchanged.

#include <cstdint>

inline constexpr uint32_t PAD_BTN_L2 = 0x0001;
inline constexpr uint32_t PAD_BTN_R2 = 0x0002;
inline constexpr uint32_t PAD_BTN_L1 = 0x0004;
inline constexpr uint32_t PAD_BTN_R1 = 0x0008;
inline constexpr uint32_t PAD_BTN_SQUARE = 0x0010;
inline constexpr uint32_t PAD_BTN_CROSS = 0x0020;
inline constexpr uint32_t PAD_BTN_CIRCLE = 0x0040;
inline constexpr uint32_t PAD_BTN_TRIANGLE = 0x0080;
inline constexpr uint32_t PAD_BTN_SELECT = 0x0100;
inline constexpr uint32_t PAD_BTN_L3 = 0x0200;
inline constexpr uint32_t PAD_BTN_R3 = 0x0400;
inline constexpr uint32_t PAD_BTN_START = 0x0800;
inline constexpr uint32_t PAD_BTN_UP = 0x1000;
inline constexpr uint32_t PAD_BTN_RIGHT = 0x2000;
inline constexpr uint32_t PAD_BTN_DOWN = 0x4000;
inline constexpr uint32_t PAD_BTN_LEFT = 0x8000;
inline constexpr uint32_t kFieldConfirmButtons = PAD_BTN_CROSS | PAD_BTN_L3;

// The buffered pad word (low 16 bits, in the field's button order).
extern int32_t g_field_buffered_input;

// This frame's pressed buttons of the first port after key repeat (the PAD_BTN_ masks); screens clear it to
// swallow a press.
extern int32_t g_pad_input;
// The same for the second port.
extern int32_t g_pad_input_inject;
