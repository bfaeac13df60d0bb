#pragma once
// Native records of the synthetic test unit, one for each shape the bindings convert.

#include <cstdint>

// 16 console bytes, 32 native: scalars, a data pointer, a function pointer and a console long.
struct SynthRecord {
    uint16_t id;
    uint16_t flags;
    const uint8_t *link;
    int (*on_step)(int);
    long value;
};

// 8 / 16: a text pointer and a word; nested twice in SynthOuter.
struct SynthInner {
    const char *text;
    uint32_t state;
};

// 20 / 40.
struct SynthOuter {
    uint32_t count;
    SynthInner inner[2];
};

// 32 / 32, laid out like the console's matrix: its two reserved bytes are neither read nor written.
struct SynthMatrix {
    int16_t m[3][3];
    int16_t reserved;
    int32_t t[3];
};

// 16 / 16, converted member by member.
struct SynthVector {
    int32_t vx, vy, vz, pad;
};

// A sprite primitive: a one-word console header, the 16-byte native header.
struct SynthSprite {
    void *tag;
    uint64_t len;
    uint8_t r0, g0, b0, code;
    int16_t x0, y0;
    uint8_t u0, v0;
    uint16_t clut;
    uint16_t w, h;
};

// A small number or a function, in one word.
union SynthFlagHandler {
    int32_t animation;
    void (*function)();
};

// 12 / 16: the record of an expected-zero array.
struct SynthFrame {
    uint8_t *cursor;
    uint32_t used;
    uint32_t spare;
};

// 8 / 16.
struct SynthEntry {
    const uint8_t *start;
    const uint8_t *end;
};

// A native object whose members are rows of their own.
struct SynthHolder {
    uint32_t count;
    long handle;
    SynthEntry entries[2];
    uint32_t native_only;  // no row holds it
};
