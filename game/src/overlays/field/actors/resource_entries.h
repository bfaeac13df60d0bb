#pragma once
// An actor resource entry: where a loaded resource package lies in memory. The members after the two
// addresses are carried as they are until the resource code names them.

#include <cstddef>
#include <cstdint>

struct FieldResourceEntry {
    uint8_t *start;
    uint8_t *end;
    uint8_t rest[12];
};

static_assert(sizeof(FieldResourceEntry) == 32);
