#pragma once
// The memory card's clock as the field reads it.

// Takes the card clock's reading for the field's entry.
void field_capture_card_clock();
