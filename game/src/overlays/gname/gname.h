#pragma once
// The name-entry screen.

#include <cstdint>

struct RenderContext;

// The name-entry screen with its own frame loop; returns the screen's result (the next game state when it
// runs as a game state).
int32_t gname_run(RenderContext *render_buffers, const uint8_t *initial_name, uint8_t *active_name,
                  int32_t source_mode, int32_t history_index, const uint8_t *custom_name, int32_t allow_empty_cancel);
