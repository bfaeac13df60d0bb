#pragma once
// After the party falls: the return-to-title prompt (continue from the last scene entry, or from the field's
// entrance, or go back to the title), the snapshots of the saved game the continue restores, and the hand-over
// to the game-over screen. The prompt's state word is in ui/dialog_screens.h; the scripts call it and the
// hand-over through actors/battle_services.h, the frame driver through actors/actor_services.h, the scene
// change takes the snapshots through ui/field_menus.h.

#include <cstddef>
#include <cstdint>

#include "game/src/overlays/field/records/saved_game.h"
#include "psrt/gpu_types.h"

struct FieldMenuElement;

inline constexpr int32_t kFieldReturnChoiceContinue = 0;
inline constexpr int32_t kFieldReturnChoiceTitle = 1;

// The field unit's words of the prompt and the hand-over.
extern int32_t g_field_return_to_title_choice;
extern uint8_t g_field_retry_snapshot[KESH_SAVED_GAME_CARRIED_BYTES];
extern int32_t g_field_gover_image_resource_id;
extern int32_t g_field_gover_music_resource_id;
extern int32_t g_field_gover_audio_clip_id;

// Opens the prompt (the field image's code names it).
void field_open_return_to_title_prompt();
void field_setup_return_to_title_prompt();
// The prompt's input while its windows are up, and its outcome once they have closed.
void field_handle_return_to_title_prompt();
void field_begin_return_to_title_prompt_close();

// The prompt's window drawers: the party icon with the place labels, and the two choices.
uint8_t *field_draw_coordinate_panel(OT_TYPE *ot, uint8_t *cursor, int32_t x, int32_t y, int32_t height,
                                     FieldMenuElement *element);
uint8_t *kesh_native_return_choices(OT_TYPE *ot, uint8_t *cursor, int32_t x, int32_t y, int32_t height,
                                    FieldMenuElement *element);
uint8_t *field_draw_return_to_title_choices(OT_TYPE *ot, uint8_t *cursor, int32_t x, int32_t y);

// The continue: the saved game back from the retry snapshot (the last scene entry's) or, with the switch, from
// the entrance snapshot; the party healed and the scene change to that entry requested.
void field_continue_from_snapshot();
