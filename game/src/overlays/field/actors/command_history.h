#pragma once
// The party members' recent button commands.

#include <cstdint>

void field_command_history_clear(int32_t object_index);
// Records pad `pad`'s input of the frame; `record_buttons` 0 while the member recovers.
void field_command_history_record(int32_t pad, int32_t record_buttons);
// The action 0..10 the player's recent input forms, 255 for none.
int32_t field_command_history_match(int32_t player, int32_t facing_left, int32_t mode);
