#pragma once
// The memory card's clock as the field reads it: the date and time a PocketStation in a card slot would
// supply, taken once and advanced by the frames counted since.

#include <cstdint>

struct FieldCardClock {
    int16_t year;
    uint8_t month;
    uint8_t day;
    uint8_t weekday;
    uint8_t hour;  // counts on past 23: the date does not advance
    uint8_t minute;
    uint8_t second;
};
static_assert(sizeof(FieldCardClock) == 8);

// The reading in packed decimal, two digits a byte: the year's four digits in bytes 0-1, then month, day,
// weekday (its low nibble), hour, minute and second; valid once a reading was taken, and the frame count
// then (field-unit words).
extern uint8_t g_field_card_clock_snapshot[8];
extern int32_t g_field_card_clock_valid;
extern int32_t g_field_card_clock_vsync;

// Takes the card clock's reading for the field's entry when none is valid and a PocketStation is in the
// first slot. No card of the host is one, so no reading is taken.
void field_capture_card_clock();
// The reading advanced by the frames since it was taken: 1, or 0 (and `clock` untouched) when none is valid.
int32_t field_get_card_clock(FieldCardClock *clock);
