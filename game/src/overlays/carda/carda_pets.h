#pragma once
// The save screen's pet transfer (modes 2 and 3): one pet of the saved game goes to a PocketStation file on
// the card (mode 2) or comes back from one (mode 3). Element 1 draws the flow and takes its input; the card
// work runs through the screen's step machine. The field never opens these modes on the host, whose cards are
// no PocketStations, so the flow runs to its end only where a PocketStation answers.

#include "game/src/main/card_pet_transfer.h"

#include "psrt/gpu_types.h"

#include <cstdint>

// The PocketStation file: six blocks; its first 768 bytes come from disc resource 1506 and the transfer
// record follows them.
inline constexpr int32_t kCardaPetFileBytes = 49152;
inline constexpr int32_t kCardaPetHeaderResource = 1506;

// Element 1 in modes 2 and 3: the flow's texts for the entry state and its input.
uint8_t *carda_draw_save_flow(OT_TYPE *ot, uint8_t *cursor, int32_t x_inset, int32_t y_inset);
// The card choice: card text 77 at `y`; flipping the card, leaving, or scanning the chosen card.
uint8_t *carda_draw_slot_prompt(uint8_t *cursor, OT_TYPE *ot, int32_t x, int32_t y);
// Mode 3's notice: card texts 65 and 66, the second at `second_y`.
uint8_t *carda_draw_mode3_notice(uint8_t *cursor, OT_TYPE *ot, int32_t x, int32_t second_y);

// The work buffer as the file to send: zeros, disc resource 1506's 768 bytes, then the transfer record of the
// field's chosen pet. False (with an error line) when the resource could not be read whole.
bool carda_store_active_record();
// The transfer record of the file in the work buffer.
CardPetTransfer carda_read_pet_transfer();
// Takes the file read into the work buffer: its pet into the record copy, its growth kept, and each reward
// (at most 50, whatever the file's count says) adds 1 to the saved game's count of that item while it is 98
// or less, listing the item as received.
void carda_apply_save_items();
// Puts the record copy into the pet slot of the field's gosub result value, adds the growth to its experience
// and applies its level-ups.
void carda_restore_active_record();
// The field's chosen pet, and the field's gosub result value that receives the pet slot (5: none).
int32_t carda_field_pet_slot();
void carda_set_transfer_slot(int32_t slot);
// Turns element 1 into the list of received items under element 2's header.
void carda_open_item_list();
uint8_t *carda_draw_item_list(OT_TYPE *ot, uint8_t *cursor, int32_t x_inset, int32_t y_inset);
