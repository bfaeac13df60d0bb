#pragma once
// The animated window elements of the dialog, card and shop screens. So far only the drawer is named; the
// state words before it are carried as they are until the windows' own code names them.

#include <cstddef>
#include <cstdint>

struct FieldMenuElement {
    uint8_t state[16];
    void (*draw)();
};

static_assert(offsetof(FieldMenuElement, draw) == 16 && sizeof(FieldMenuElement) == 24);
