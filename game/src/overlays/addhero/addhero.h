#pragma once
// The guest-hero import, a card screen on top of the field.

#include <cstdint>

void kesh_native_addhero_init(void *work, int32_t mode);
