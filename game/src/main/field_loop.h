#pragma once
// The field's run: its display set-up and its frame loop, one iteration per displayed field frame, until the
// field asks for another game state.

#include <cstdint>

// One of the two frame halves the field draws into alternately, at console 0x80120A60.
struct FieldRenderHalf;

// Runs the field scene that the entry parameters name; the next game state.
int32_t run_field_scene();
