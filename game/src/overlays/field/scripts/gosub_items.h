#pragma once
// The item the workshop screens hand back to the field.

#include <cstdint>

// Creates the workshop's item of `kind` (0-3) when the workshop's results fit the kind, or at once when it
// left none; else the workshop's state goes to 0 and the result word to 255.
void field_create_item_from_gosub(int32_t kind);
