#pragma once
// The pause screen with its actor labels: begun by the field input and the locked menu, drawn each paused
// frame, its labels moved by the field input.

#include <cstdint>

struct FieldRenderHalf;

// The labelled actors, their count and the highlighted one.
extern uint8_t g_field_label_actor_count;
extern uint8_t g_field_selected_actor_label;

void field_begin_text_session();
// Draws the pause screen into the half.
void field_draw_text_session(FieldRenderHalf *render);
// System sound 126, then the labelled actors' part scales as they were before the pause.
void field_restore_label_actor_parts();
