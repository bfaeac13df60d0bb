#pragma once
// A text shown above an actor: the encoded text and its packed state word.

#include <cstdint>

struct FieldActorText {
    const uint8_t *text;
    uint32_t state;
};

static_assert(sizeof(FieldActorText) == 16);
