#pragma once
// The visual of one object status flag: a built-in animation number (255: none) or a native handler.

#include <cstdint>

union FieldObjectFlagHandler {
    int32_t animation;
    void (*function)();
};

static_assert(sizeof(FieldObjectFlagHandler) == 8);

// Compares the object's status flags with those handled before and starts or ends their visuals.
void field_update_object_effects(int32_t object_index);
