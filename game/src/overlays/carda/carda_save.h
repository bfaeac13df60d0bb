#pragma once
// The save and load screen's save file: the file built from the running game when the player confirms a row,
// its title, and whether it is a cleared game saved from the field.

#include "game/src/overlays/common/save_file.h"

#include <cstdint>

// One icon of the screen's icon block: its palette and its two animation frames.
struct CardaSaveIcon {
    uint16_t clut[SaveFileHeader::kClutColours];
    uint8_t frames[SaveFileHeader::kIconFrames][SaveFileHeader::kIconFrameBytes];
};
static_assert(offsetof(CardaSaveIcon, frames) == 32 && sizeof(CardaSaveIcon) == 288);

// The bytes of a title template and of a name that a title uses.
inline constexpr size_t kSaveTitleTemplateBytes = 24;
inline constexpr size_t kSaveTitleNameBytes = 24;

// Nonzero when the screen saves (mode 0) and the running game is cleared.
int32_t carda_is_cleared_game_save();

// The file to write for the running game under save number `number` (1 to 9; modes 0 and 1); in modes 2 and
// 3 the pet transfer's file in the work buffer. The play time
// is brought up to date and the card listing's summary refreshed in the running game first; the file's copy
// of the game then starts at spawn point 6 and gets a fresh save id.
void carda_build_save_file(SaveFile &file, int32_t number);

// A save's title into the 64-byte title field, which must hold zeros: the template's fixed start (with the
// eighth-note sign in its bytes 8 and 9 for a cleared game), then from byte 18 the save number, a full-width
// minus, the hours, a full-width colon, two digits of minutes, all in full-width digits, and the hero's name
// (24 bytes at most) in Shift-JIS through the screen's character chart. The title ends at 63 bytes and its
// terminator; a name character that does not fit is left out.
void carda_build_save_title(uint8_t *title, const uint8_t *title_template, bool cleared, int32_t number,
                            int32_t play_time, const uint8_t *name);
