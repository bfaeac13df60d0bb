// The category lists. Every table here is disc data: each walk is bounded by its table, a category never
// holds more than kZukanMaxRows rows, and an encyclopedia bit outside the saved game's bits reads as clear
// and is never set.
#include "game/src/overlays/zukan/zukan_categories.h"

#include "game/src/overlays/field/records/saved_game.h"
#include "game/src/overlays/zukan/zukan_unit.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace {

constexpr int32_t kEntryValueCount = static_cast<int32_t>(std::size(g_zukan_entry_values));
constexpr int32_t kDisplayOrderEnd = 1024;
constexpr int32_t kEncyclopediaBitCount = static_cast<int32_t>(std::size(SavedGameLayout{}.encyclopedia_bits)) * 32;

// The categories with rules of their own; the ends of categories 7 and 8 are fixed whatever the table says.
constexpr int32_t kLandCategory = 1;         // lands placed
constexpr int32_t kLandVariantCategory = 2;  // lands with their artifact, or placed: two pages each
constexpr int32_t kGroupCategory = 8;        // six groups, each unlocked by one bit
constexpr int32_t kSkillCategory = 11;       // abilities and techniques
constexpr int32_t kCategory7End = 454;
constexpr int32_t kCategory8End = 576;
constexpr int32_t kSkillsExtraFirst = 454;
constexpr int32_t kSkillsExtraEnd = 480;
constexpr int32_t kGroupIndexBase = 480;
constexpr int32_t kGroups = 6;
constexpr int32_t kGroupBitBase = 290;

// Lands as the encyclopedia counts them, and the replacement land's record.
constexpr int32_t kLandCount = 33;
constexpr int32_t kReplacementLand = 33;

bool encyclopedia_bit(int32_t n) {
    if (n < 0 || n >= kEncyclopediaBitCount) {
        return false;
    }
    return (g_saved_encyclopedia_bits[n / 32] >> (n % 32) & 1u) != 0;
}

void set_encyclopedia_bit(int32_t n) {
    if (n >= 0 && n < kEncyclopediaBitCount) {
        g_saved_encyclopedia_bits[n / 32] |= 1u << (n % 32);
    }
}

bool word_bit(const uint32_t *words, int32_t n) { return (words[n / 32] >> (n % 32) & 1u) != 0; }

int32_t entry_value(int32_t index) {
    return index >= 0 && index < kEntryValueCount ? g_zukan_entry_values[index] : 0;
}

uint8_t land_flags(int32_t land) { return g_saved_lands[land].flags.byte; }

void copy_land_progress(int32_t category) {
    const uint8_t replacement = land_flags(kReplacementLand);
    for (int32_t land = 0; land < kLandCount; ++land) {
        const uint8_t flags = land_flags(land);
        if (category == kLandCategory) {
            if (flags & FieldLandFlags::kPlacedBit) {
                set_encyclopedia_bit(512 + land);
            }
        } else {
            if (flags & FieldLandFlags::kArtifactObtainedBit) {
                set_encyclopedia_bit(576 + land);
            }
            if (flags & FieldLandFlags::kPlacedBit) {
                set_encyclopedia_bit(640 + land);
            }
        }
    }
    if (replacement & FieldLandFlags::kClearedBit) {
        set_encyclopedia_bit(category == kLandCategory ? 536 : 664);
    }
}

void copy_skill_progress() {
    constexpr int32_t kAbilities = 96;
    for (int32_t a = 0; a < kAbilities; ++a) {
        if (!word_bit(g_saved_ability_bits, a)) {
            continue;
        }
        if (a == 10) {
            set_encyclopedia_bit(969);
        } else if (a == 8) {
            set_encyclopedia_bit(968);
        } else if (a >= 47 && a <= 69) {
            set_encyclopedia_bit(923 + a);
        } else if (a == 79) {
            set_encyclopedia_bit(993);
        }
    }
    constexpr int32_t kTechniques = static_cast<int32_t>(kFieldWeaponTypes) * 32;
    constexpr int32_t kTechniquesPerWeapon = 24;
    for (int32_t u = 0; u < kTechniques; ++u) {
        if (u % 32 < kTechniquesPerWeapon && word_bit(g_saved_technique_bits, u)) {
            set_encyclopedia_bit(704 + kTechniquesPerWeapon * (u / 32) + u % 32);
        }
    }
}

// Whether the shown row of entry index x stays shown (categories 8 and 2 are settled apart).
bool row_unlocked(int32_t category, int32_t x) {
    switch (category) {
    case kLandCategory:
        return encyclopedia_bit(x + 511);
    case 6:
        return x == 309 || encyclopedia_bit(x < 309 ? x - 230 : x - 10);
    case 7:
        return encyclopedia_bit(x - 250);
    case 9:
        return encyclopedia_bit(x - 440);
    case kSkillCategory:
        return encyclopedia_bit(x >= 454 && x <= 749 ? x + 514 : x - 46);
    default:
        return true;
    }
}

bool in_hidden_group(int32_t x) {
    for (int32_t j = 0; j < kGroups; ++j) {
        if (!encyclopedia_bit(kGroupBitBase + j) && x >= g_zukan_group_ranges[j] + kGroupIndexBase &&
            x <= g_zukan_group_ranges[j + 1] + kGroupIndexBase - 1) {
            return true;
        }
    }
    return false;
}

}  // namespace

int32_t zukan_build_category_entries(int32_t category, int32_t *entry_values, int32_t *entry_indices) {
    if (category < 0 || category >= kZukanCategories) {
        return 0;
    }
    // The category's candidate indexes, kept in entry_indices until the display order places them.
    int32_t first = std::max(g_zukan_category_ranges[category], 0);
    int32_t end = g_zukan_category_ranges[category + 1];
    if (category == 7) {
        end = kCategory7End;
    } else if (category == kGroupCategory) {
        end = kCategory8End;
    }
    end = std::min(end, kEntryValueCount);
    int32_t candidates = 0;
    for (int32_t x = first; x < end && candidates < kZukanMaxRows; ++x) {
        entry_indices[candidates++] = x;
    }
    if (category == kSkillCategory) {
        for (int32_t x = kSkillsExtraFirst; x < kSkillsExtraEnd && candidates < kZukanMaxRows; ++x) {
            entry_indices[candidates++] = x;
        }
    }

    int32_t rows = 0;
    for (const uint16_t listed : g_zukan_display_order) {
        if (listed == kDisplayOrderEnd || rows == candidates) {
            break;
        }
        for (int32_t k = rows; k < candidates; ++k) {
            if (entry_indices[k] == listed) {
                std::swap(entry_indices[k], entry_indices[rows]);
                entry_values[rows] = entry_value(listed);
                ++rows;
                break;
            }
        }
    }
    std::fill(entry_indices + rows, entry_indices + candidates, 0);

    if (category == kLandCategory || category == kLandVariantCategory) {
        copy_land_progress(category);
    } else if (category == kSkillCategory) {
        copy_skill_progress();
    }

    for (int32_t r = 0; r < rows; ++r) {
        const int32_t x = entry_indices[r];
        bool shown;
        if (category == kGroupCategory) {
            shown = !in_hidden_group(x);
        } else if (category == kLandVariantCategory) {
            // Only a shown row may take its alternative page.
            const bool variant = encyclopedia_bit(x + 575);
            shown = variant || encyclopedia_bit(x + 511);
            if (variant && x + 511 < kEntryValueCount) {
                entry_values[r] = g_zukan_entry_values[x + 511];
            }
        } else {
            shown = row_unlocked(category, x);
        }
        if (!shown) {
            entry_values[r] = 0;
            entry_indices[r] = 0;
        }
    }
    return rows;
}
