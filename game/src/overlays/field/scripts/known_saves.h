#pragma once
// The scripts' record of the other saves on a card: a listed file name that is one of the disc's known save
// codes sets that code's flag in the saved game, bit k of saved word 72 for code k.

#include <cstddef>

inline constexpr size_t kFieldKnownSaves = 11;
inline constexpr size_t kFieldKnownSaveCodeLength = 12;
inline constexpr size_t kFieldKnownSaveWord = 72;

// The codes, from the field overlay's image; a code of 12 characters has no terminator.
extern char g_field_known_save_codes[kFieldKnownSaves][kFieldKnownSaveCodeLength];

// Sets the flag of every known code equal to `name` over their first 12 characters.
void field_flag_known_save(const char *name);
