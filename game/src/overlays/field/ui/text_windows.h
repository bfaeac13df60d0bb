#pragma once
// The field's text windows as the rest of the field asks after them.

#include <cstdint>

// Non-zero while a text session holds the field.
extern int32_t g_field_text_session_active;

// The window's status: -1 when it is closed.
int32_t field_text_get_status(int32_t slot);
