#pragma once
// The party members' recent button commands.

#include <cstdint>

void field_command_history_clear(int32_t object_index);
