#pragma once
// The battle results: shown once the map is quiet after a battle. The party's proficiencies grow and new
// abilities and techniques are unlocked, then a short run of windows reports the unlocks, the items picked up
// and the party's totals and gains, stepped through with the confirm button. Meanwhile the party's field
// sheets are read again; the results close once they are in, and their close ends the battle. A duel ends
// with the duel result panel instead. The dialog screen's mode word is in ui/dialog_screens.h.

#include <cstddef>
#include <cstdint>

#include "game/src/overlays/field/records/golem_blocks.h"
#include "game/src/overlays/field/ui/menu_windows.h"
#include "game/src/overlays/field/word_fields.h"
#include "psrt/gpu_types.h"

struct FieldMenuElement;
struct FieldRenderHalf;

enum FieldDialogScreenMode : int32_t {
    FIELD_DIALOG_NONE = 0,
    FIELD_DIALOG_TOTALS = 1,        // the party's totals and the experience ranking
    FIELD_DIALOG_ITEMS = 2,         // the items picked up
    FIELD_DIALOG_UNLOCKS = 3,       // the abilities and techniques unlocked
    FIELD_DIALOG_WAIT_RELOAD = 4,   // no window: waiting for the party's sheets
};

// A technique rule of the field image (11 bytes): four prerequisite abilities, then the weapon word (bits
// 0-3 the weapon type to hold, 4-7 the technique word), the bit in that word (negative: unlocked without a
// row) and the least proficiency with that weapon type.
struct FieldTechniqueUnlockRule {
    static constexpr uint8_t kWeaponTypeMask = 0x0F;
    static constexpr uint8_t kWordMask = 0xF0;
    static constexpr uint8_t kBitMask = 0x1F;

    FieldAbilityPrerequisite prerequisites[4];
    uint8_t weapon;
    int8_t result;
    uint8_t weapon_proficiency;

    uint32_t weapon_type() const { return word_field(weapon, kWeaponTypeMask); }
    uint32_t word() const { return word_field(weapon, kWordMask); }
    uint32_t bit() const { return word_field(static_cast<uint8_t>(result), kBitMask); }
    bool listed() const { return result >= 0; }
};
static_assert(sizeof(FieldTechniqueUnlockRule) == 11);

inline constexpr int32_t kFieldTechniqueUnlockRules = 227;
inline constexpr int32_t kFieldMostListedUnlocks = 32;
// A listed technique: this + 24 × word + bit; an ability is listed as its bit number.
inline constexpr uint16_t kFieldUnlockTechnique = 0x8000;
inline constexpr int32_t kFieldUnlockTechniqueWordStride = 24;

// The field image's words of the results.
extern FieldTechniqueUnlockRule g_field_technique_unlock_rules[kFieldTechniqueUnlockRules];
extern uint16_t g_field_progression_unlocks[kFieldMostListedUnlocks];
extern uint16_t g_field_progression_unlock_count;
extern int32_t g_field_results_wait_frames;
// The little animations of the totals: the coin's eight frames and the small icon's frame bytes.
extern int32_t g_field_marker_x_offsets[8];
extern int32_t g_field_marker_u_offsets[8];
extern int32_t g_field_marker_widths[8];
extern uint8_t g_field_small_icon_frames[32];

// Opens the results of the battle that just ended.
void field_show_battle_results();
// The proficiency steps and the unlock rules; fills the unlock list.
void field_advance_ability_progression();
// 1 when the skip switch sent the results straight to waiting for the party (nothing was unlocked).
int32_t field_skip_battle_results();
void field_open_battle_results();
void field_open_item_list();
void field_open_duel_results();
// The confirm steps of the dialog screen; every frame while one is up.
void field_update_battle_results_input();
// Ends any dialog screen: the fade back, the text windows reset, members 0 and 1 waiting for their sheets,
// the action maps and the menu back. The results' close (ui/field_menus.h) ends with it.
void field_close_dialog_screen();
// The dialog screen's windows: the window elements. A window is claimed at step 1, so it grows open over 7
// frames.
FieldMenuElement &field_open_dialog_window(FieldMenuDrawFn draw, int32_t x, int32_t y, int32_t width, int32_t height);
void field_draw_dialog_windows(FieldRenderHalf *render);

// The windows' content drawers.
uint8_t *field_draw_unlock_list(OT_TYPE *ot, uint8_t *cursor, int32_t x, int32_t y, int32_t height,
                                FieldMenuElement *element);
uint8_t *field_draw_item_list(OT_TYPE *ot, uint8_t *cursor, int32_t x, int32_t y, int32_t height,
                              FieldMenuElement *element);
uint8_t *field_draw_party_totals(OT_TYPE *ot, uint8_t *cursor, int32_t x, int32_t y, int32_t height,
                                 FieldMenuElement *element);
uint8_t *field_draw_experience_ranking(OT_TYPE *ot, uint8_t *cursor, int32_t x, int32_t y, int32_t height,
                                       FieldMenuElement *element);

// Disc resource 1503 as the unlock list reads it: an unused word, then the byte offsets of the ability and
// the technique name tables, `bytes` long (null after a failed read). A name outside the
// resource is null; the first listed unlock without a name records FIELD_DIAG_UNLOCK_NAME (status 0x8001,
// arg0 the unlock).
inline constexpr int32_t FIELD_DIAG_UNLOCK_NAME = 642;
void field_set_unlock_names(const uint8_t *resource, size_t bytes);
const uint8_t *field_unlock_name(uint16_t unlock);
