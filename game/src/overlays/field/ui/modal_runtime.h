#pragma once
// The field's modal screens and the screens it runs to their end. A modal screen (the shop, the workshop
// lists, the card screens, the empty-shop notice, the duel panels) takes over the field's frame: the field
// goes on with its frame loop and `field_update_modal` runs one frame of it, drawing into the field's frame
// half. The menu loop, the encyclopedia, the golem editor and the name entry instead run inside one call and
// return to the field afterwards. Only one modal screen runs at a time; an opener called while one runs does
// nothing. Every sub-screen's overlay is streamed to console 0x80140000 after the actor resources are reset,
// and they are reset again when it closes.

#include <cstdint>

struct FieldRenderHalf;
struct FieldItemRecord;
// The field hands the shop its own rows (shop/shop_entry.h).
struct ShopEntry;
using FieldShopEntry = ShopEntry;

enum FieldModalState : int32_t {
    FIELD_MODAL_NONE = 0,
    FIELD_MODAL_SHOP = 1,
    FIELD_MODAL_GOSUB = 2,
    FIELD_MODAL_CARDA = 3,
    FIELD_MODAL_NIKI = 4,
    FIELD_MODAL_ADDHERO = 5,
    FIELD_MODAL_EMPTY_SHOP = 6,
    FIELD_MODAL_DUEL_INTRO = 7,
    FIELD_MODAL_DUEL_RESULT = 8,
};

enum FieldDuelPanelPhase : int32_t {
    FIELD_DUEL_SLIDE_IN = 0,
    FIELD_DUEL_HOLD = 1,
    FIELD_DUEL_SLIDE_OUT = 2,
    FIELD_DUEL_FINISHED = 3,
};

// The workshop lists' phases (`g_field_gosub_phase`) and the request word they share with the card screen
// (`g_field_gosub_state`): opened, then results ready for the script.
inline constexpr int32_t kFieldGosubPhaseRunning = 2;
inline constexpr int32_t kFieldGosubPhaseClosing = 1;
inline constexpr int32_t kFieldGosubOpened = 1;
inline constexpr int32_t kFieldGosubResultsReady = 2;

// A screen sequence of the workshop lists, as the field image holds it.
struct FieldGosubSequence {
    int32_t screens[3];
};
static_assert(sizeof(FieldGosubSequence) == 12);

// The field unit's words of the modal screens (g_field_modal_state: ui/dialog_screens.h, g_field_gosub_state
// and g_field_niki_state: runtime/frame_commands.h, the results: records/field_services.h, the rename words
// the menu loop's name entry edits: menu/menu.h).
extern int32_t g_field_shop_active;
extern int32_t g_field_shop_notice_hidden;  // 0 while the empty-shop notice shows its text
extern int32_t g_field_gosub_phase;
extern int32_t g_field_card_overlay_mode;  // the card screen's mode + 1 while it runs; the screen may change it
extern int32_t g_field_card_pet_slot;
extern int32_t g_field_niki_addhero_state;  // 1 while the partner-save reader or the guest-hero import runs
extern int32_t g_field_duel_panel_phase;
extern int32_t g_field_duel_panel_offset;
extern int32_t g_field_duel_panel_hold_frames;
extern int32_t g_field_duel_winner;
// The workshop lists' sequences of the field image.
extern FieldGosubSequence g_field_gosub_golem_parts_sequence;
extern FieldGosubSequence g_field_gosub_block_components_sequence;
extern FieldGosubSequence g_field_gosub_logic_blocks_sequence;
extern FieldGosubSequence g_field_gosub_color_material_sequence;
extern FieldGosubSequence g_field_gosub_equipment_sequence;
extern FieldGosubSequence g_field_gosub_produce_sequence;
extern FieldGosubSequence g_field_gosub_pet_sequence;
extern FieldGosubSequence g_field_gosub_instrument_sequence;

// --- Openers of the modal screens.

// The shop, selling; with nothing to sell (no stackable item and the first inventory record free) the
// empty-shop notice instead.
void field_open_shop_mode_0(int32_t options);
// The shop, buying from `count` entries; `mode` is the shop's options (its title), the three words after it
// are not read.
void field_open_shop_mode_1(int32_t count, const FieldShopEntry *entries, FieldItemRecord *items, int32_t mode,
                            int32_t option1, int32_t option2, int32_t option3);
void field_open_gosub_screen_sequence(const FieldGosubSequence *sequence);
// The sequence a script names by its console address (a runtime word holds it), copied; null when no loaded
// unit holds those 12 bytes.
const FieldGosubSequence *field_gosub_sequence_at(int32_t address);
// The card screen in mode 0 (save) or 1 (load); a higher mode stops the field.
void field_open_carda(int32_t mode);
void field_open_niki(int32_t mode);
void field_open_addhero(int32_t mode);
// The duel's presentation and its result, which counts the duel.
void field_begin_duel_intro();
void field_begin_duel_result();

// --- The field's frame (field_update_modal and field_modal_frame_stub: ui/field_menus.h).

// The two duel panels' frame: the phase step, then the drawing.
void field_update_duel_panel(FieldRenderHalf *render);
// Closes the empty-shop notice or a duel panel.
void field_close_modal_panel();
// Entry `entry` of the field's UI text table, in the remaster's language when one is active; empty when the
// table does not hold it.
const uint8_t *field_modal_ui_text(int32_t entry);

// --- Screens that run to their end.

// The menu loop with the screens it hands over to (or the pause screen while the menu is locked).
void field_run_menu();
void field_run_zukan(int32_t category);
void field_run_golem();
void field_run_name_entry(uint8_t *initial, uint8_t *target, int32_t source, int32_t history, const uint8_t *custom);
// Renames stored pet 0..4; other indices do nothing.
void field_rename_stored_companion(int32_t pet);
// The warning sound of an endangered hero or pad-controlled second member, every 32 frames in a battle.
void field_play_low_hp_warning();
