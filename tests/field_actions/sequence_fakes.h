#pragma once
// The recording actor sequences and command history of the action commands' tests (sequence_fakes.cpp).

#include "game/src/overlays/field/actors/map_actors.h"

#include <cstdint>
#include <string>
#include <vector>

// "name object value" a call.
extern std::vector<std::string> g_sequence_calls;
// What field_update_pending_action answers.
extern int32_t g_pending_follow_up;
