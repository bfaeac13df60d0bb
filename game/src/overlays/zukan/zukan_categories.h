#pragma once
// The encyclopedia's categories: which entries a category lists, in the game's display order, and which of
// them the player's progress has unlocked.

#include <cstdint>

inline constexpr int32_t kZukanCategories = 12;
inline constexpr int32_t kZukanMaxRows = 512;

// Fills the rows of a category 0-11 (arrays of kZukanMaxRows the caller has zeroed) with each row's page
// value and entry index, a hidden row being {0, 0}, and returns the row count. Categories 1, 2 and 11 first
// copy the lands, abilities and techniques the player has into the saved game's encyclopedia bits.
int32_t zukan_build_category_entries(int32_t category, int32_t *entry_values, int32_t *entry_indices);
