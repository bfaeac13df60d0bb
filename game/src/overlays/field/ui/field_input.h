#pragma once
// The field's pad input as the field and its sub-screens read it: the field's button word is the pad's word
// with its two bytes exchanged. Once a frame field_update_input_repeat turns both pads' buttons into event
// words (a press, then repeats after a delay); field_reset_input_repeat takes the buttons held at that moment
// as already held, so that a screen that opens or closes does not react to a button still down.

#include <cstdint>

struct FieldRenderHalf;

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
inline constexpr uint32_t kFieldDirectionButtons = PAD_BTN_UP | PAD_BTN_RIGHT | PAD_BTN_DOWN | PAD_BTN_LEFT;

// The buffered pad word: pad 1's event word, copied at the end of each update.
extern int32_t g_field_buffered_input;

// This frame's event word of the first pad (the PAD_BTN_ masks: a press, or a repeat of a held button);
// screens clear it to swallow a press.
extern int32_t g_pad_input;
// The same for the second pad.
extern int32_t g_pad_input_inject;

// The hold each pad's repeat follows (the button set that started it) and the frames to its next repeat.
extern int32_t g_field_primary_held_buttons;
extern int32_t g_field_secondary_held_buttons;
extern int32_t g_field_primary_repeat_delay;
extern int32_t g_field_secondary_repeat_delay;
// The device type of each pad the field saw last (a ControllerDeviceType).
extern uint8_t g_field_menu_controller_types[2];

// The field button word of pad `port` (0 or 1) now: 0 while it is configuring or disconnected; an analog
// pad's left stick adds its direction past the dead zone of -1..1.
uint16_t field_read_controller_buttons(int32_t port);
// Once a frame, before the field or a sub-screen reads its input.
void field_update_input_repeat();
// Clears the events and takes the buttons held now as held.
void field_reset_input_repeat();
// The field's own pad handling each frame: the soft reset, the pause screen's input, the menu, the disc-error
// pause, the low-HP warning and the item drop menu.
void field_process_input(FieldRenderHalf *render);
