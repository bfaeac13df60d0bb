#pragma once
// The card screens' directory entry: one save of a card as the screens list it.

#include <cstddef>

struct DIRENTRY {
    char name[20];  // no terminator when 20 long
    long attr;
    long size;      // bytes
    DIRENTRY *next;
    long head;      // the save's first 128-byte sector
    char system[4];
};
static_assert(sizeof(DIRENTRY) == 64 && offsetof(DIRENTRY, attr) == 24 && offsetof(DIRENTRY, system) == 56);
