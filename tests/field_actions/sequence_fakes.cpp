// The actor sequences and the command history in place of the real ones, for the action commands' tests:
// each call is recorded, and a queued follow-up starts when the test says so.
#include "tests/field_actions/sequence_fakes.h"

#include "game/src/overlays/field/actors/actor_services.h"
#include "game/src/overlays/field/actors/command_history.h"
#include "game/src/overlays/field/actors/sequences.h"

// Stands in for the sequence and history functions, so a test can read which of the recorded calls
// the action code made and in what order. The recorders append one string a call to a shared
// vector. Nothing here empties that vector or resets the follow-up value, so a test must clear
// what an earlier one left.
std::vector<std::string> g_sequence_calls;
int32_t g_pending_follow_up = 0;

namespace {
void note(const char *name, const FieldActor *actor, int32_t value = 0) {
    // A null actor is written as -1. Executing sequence 5 on object 3 gives "execute 3 5"; a call
    // that passes no value ends in 0.
    g_sequence_calls.push_back(std::string(name) + " " + std::to_string(actor != nullptr ? actor->object_index : -1) +
                               " " + std::to_string(value));
}
}  // namespace

void field_update_technique_command(FieldActor *actor, int32_t sequence) { note("technique", actor, sequence); }
void field_update_instrument_command(FieldActor *actor) { note("instrument", actor); }
void field_update_sequence_actor_binding(FieldActor *actor, int32_t release) { note("binding", actor, release); }
void field_restart_sequence_animation(FieldActor *actor) { note("restart", actor); }
void field_apply_sequence_displacement(FieldActor *actor, int32_t, int32_t, int32_t) { note("displacement", actor); }
int32_t field_execute_actor_sequence(FieldActor *actor, int32_t sequence) {
    note("execute", actor, sequence);
    return 0;
}
void field_update_actor_action_chain(FieldActor *actor) { note("chain", actor); }
int32_t field_update_pending_action(FieldActor *actor) {
    note("pending", actor);
    return g_pending_follow_up;
}
void field_command_history_clear(int32_t object_index) {
    g_sequence_calls.push_back("history clear " + std::to_string(object_index));
}
void field_command_history_record(int32_t, int32_t) {}
int32_t field_command_history_match(int32_t, int32_t, int32_t) { return 255; }
void field_command_history_reset() {}
void field_pair_indicators_reset() {}
const uint8_t *field_pair_indicators_get_list() {
    // Static, because the caller receives a pointer that must outlive the call.
    static const uint8_t none[] = {0xFF};
    return none;
}
