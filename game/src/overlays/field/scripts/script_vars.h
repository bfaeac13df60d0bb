#pragma once
// The field scripts' operands and variables. A reference holds the bit shift in bits 0-4, the word index in
// bits 5-11, the kind in bits 12-14 (its width from the field image's width table) and in bit 15 the
// owner-relative flag (the owner record's local base is added to the word index, for kinds 3-7). Kinds 0-2
// address the saved game's words, kinds 3-7 the words at the start of the field runtime context. A
// reference that travels with bit 16 set writes one bit fewer, keeping the field's top bit.

#include "game/src/overlays/field/word_fields.h"

#include <cstddef>
#include <cstdint>

struct FieldScriptVarRef {
    static constexpr uint32_t kShiftMask = 0x001F;
    static constexpr uint32_t kWordMask = 0x0FE0;
    static constexpr uint32_t kWidthClassMask = 0x7000;
    static constexpr uint32_t kOwnerRelativeBit = 0x8000;
    static constexpr uint32_t kKeepsTopBit = 0x10000;
    static constexpr uint32_t kSavedGameClasses = 3;  // classes below this address the saved game

    uint32_t word;

    uint32_t shift() const { return word_field(word, kShiftMask); }
    uint32_t word_index() const { return word_field(word, kWordMask); }
    uint32_t width_class() const { return word_field(word, kWidthClassMask); }
    bool owner_relative() const { return word & kOwnerRelativeBit; }
};

// The fixed references: the result word, the owner's first own variable (the event argument), and the
// companion's and the guest's ids.
inline constexpr uint32_t kFieldScriptResultVar = 0x7100;
inline constexpr uint32_t kFieldScriptEventArgumentVar = 0xD000;
inline constexpr uint32_t kFieldScriptCompanionVar = 0x2F00;
inline constexpr uint32_t kFieldScriptGuestVar = 0x2F08;

// The width in bits of each class.
extern uint8_t g_field_script_var_widths[8];

int32_t field_read_script_var(int32_t owner, uint32_t reference);
int32_t field_get_script_var(int32_t owner, uint32_t reference);
void field_write_script_var(int32_t owner, uint32_t reference, int32_t value);
// Other subsystems' entry: with bit 16 of `reference` set the field's top bit keeps its value.
void field_set_script_var(int32_t owner, uint32_t reference, int32_t value);

// Operands of the opcodes below 0x40: a 2-bit kind (0 a variable, 1 a byte, 2 a 16-bit value, 3 a 32-bit
// value); the pointer past the operand. The owner-resolving form turns 255 into the running script's owner.
const uint8_t *field_script_read_operand(int32_t type, const uint8_t *data, int32_t *value);
const uint8_t *field_script_read_operand_or_owner(int32_t type, const uint8_t *data, int32_t *value);
const uint8_t *field_script_read_u16(const uint8_t *data, uint16_t *value);
// Bytes that an operand of the 2-bit kind takes.
size_t field_script_operand_bytes(int32_t type);
// The pair and extended opcodes' operands: a 4-bit kind.
const uint8_t *field_script_decode_operand(int32_t kind, const uint8_t *data, int32_t *value);
size_t field_script_decoded_operand_bytes(int32_t kind);

// Element `index` of `base` (element size by `width`: 0 a byte, 1 16 bits, 2 32 bits; 3 reads nothing and
// gives 2), shifted right and masked to `bit_count` bits (32 or more: unmasked). An element that does not
// lie wholly inside the `base_bytes` of the base reads 0, and is not written.
int32_t field_read_bits(int32_t width, const void *base, size_t base_bytes, int32_t index, int32_t shift,
                        int32_t bit_count);
void field_write_bits(int32_t width, void *base, size_t base_bytes, int32_t index, int32_t shift,
                      int32_t bit_count, int32_t value);
