#pragma once
// The visible side of the objects' status flags: once a frame and object, the flags are compared with those
// whose visual was last applied, and through the field image's table of one visual a flag bit a looping
// status animation starts or stops in the object's status slot (actor slot 64 + object), or a native
// handler changes the actor itself; the actor's tint is refreshed too.

#include <cstdint>

struct FieldActor;

// A handler: (the object's actor, non-zero when the flag is set, else 0 as it is cleared).
using FieldObjectFlagFunction = void (*)(FieldActor *actor, int32_t is_set);

// The visual of one object status flag: a built-in animation number (255: none) or a native handler.
union FieldObjectFlagHandler {
    static constexpr int32_t kNoVisual = 255;

    int32_t animation;
    FieldObjectFlagFunction function;

    // A console value up to 255 decodes to a number (the rest of the entry zero), anything else to a handler.
    bool is_number() const { return reinterpret_cast<uintptr_t>(function) <= static_cast<uintptr_t>(kNoVisual); }
};

static_assert(sizeof(FieldObjectFlagHandler) == 8);

inline constexpr int kFieldObjectFlagHandlers = 16;
extern FieldObjectFlagHandler g_field_object_flag_handlers[kFieldObjectFlagHandlers];

// Compares the object's status flags with those handled before and starts or ends their visuals.
void field_update_object_effects(int32_t object_index);

// The native handlers the table may name.
void field_handle_object_paralysis(FieldActor *actor, int32_t is_set);
void field_handle_object_hypnosis(FieldActor *actor, int32_t is_set);
void field_handle_object_mini(FieldActor *actor, int32_t is_set);
void field_handle_object_sleep(FieldActor *actor, int32_t is_set);
void field_handle_object_petrification(FieldActor *actor, int32_t is_set);
void field_handle_object_freeze(FieldActor *actor, int32_t is_set);
void field_handle_object_knocked_out(FieldActor *actor, int32_t is_set);
void field_handle_object_chaining(FieldActor *actor, int32_t is_set);
void field_handle_object_dash(FieldActor *actor, int32_t is_set);
