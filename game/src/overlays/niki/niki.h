#pragma once
// The partner-save reader, a card screen on top of the field.

#include <cstdint>

void niki_init(void *work, int32_t mode);
