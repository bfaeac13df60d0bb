#pragma once
// The field scripts' variables. A reference holds the bit shift in bits 0-4, the word index in bits 5-11,
// the width class in bits 12-14 (the width from the field image's width table) and in bit 15 the
// owner-relative flag (the owner record's local base is added to the word index). Classes 0-2 address the
// saved game's words, classes 3-7 the words at the start of the field runtime context.

#include "game/src/overlays/field/word_fields.h"

#include <cstdint>

struct FieldScriptVarRef {
    static constexpr uint32_t kShiftMask = 0x001F;
    static constexpr uint32_t kWordMask = 0x0FE0;
    static constexpr uint32_t kWidthClassMask = 0x7000;
    static constexpr uint32_t kOwnerRelativeBit = 0x8000;
    static constexpr uint32_t kSavedGameClasses = 3;  // classes below this address the saved game

    uint32_t word;

    uint32_t shift() const { return word_field(word, kShiftMask); }
    uint32_t word_index() const { return word_field(word, kWordMask); }
    uint32_t width_class() const { return word_field(word, kWidthClassMask); }
    bool owner_relative() const { return word & kOwnerRelativeBit; }
};

// The width in bits of each class.
extern uint8_t g_field_script_var_widths[8];

int32_t field_get_script_var(int32_t owner, uint32_t reference);
void field_set_script_var(int32_t owner, uint32_t reference, int32_t value);
