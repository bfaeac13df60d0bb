#pragma once
// The field runtime's actor actions: what a scene layout record installs for its object slot.

#include <cstdint>

struct FieldLayoutRecord;

// Installs layout record `record`'s action for object slot `slot`, whether or not it creates an actor.
void field_install_actor_action(int32_t slot, const FieldLayoutRecord *record);
