#pragma once
// One interpreter state of the field's script machine, its call frames, and the machine that runs it.

#include "game/src/overlays/field/word_fields.h"

#include <cstddef>
#include <cstdint>

struct FieldScriptFrame {
    static constexpr uint32_t kConditionBit = 0x1;  // of `flags`: set by the tests, read by the branches
    static constexpr uint32_t kSecondFlagBit = 0x2;
    static constexpr uint32_t kResumeBit = 0x1;  // of `wait`: a call's frame, whose return goes on in the run
    static constexpr uint32_t kWaitFramesMask = 0xFFFFFFFE;  // of `wait`: runs still to be skipped

    const uint8_t *pc;  // the next opcode byte; null when the frame holds no script
    uint32_t flags;
    uint32_t wait;

    bool condition() const { return flags & kConditionBit; }
    void set_condition(bool on) { flags = with_word_flag(flags, kConditionBit, on); }
    bool resume() const { return wait & kResumeBit; }
};

struct FieldScriptState {
    static constexpr uint32_t kOwnerMask = 0x000000FF;
    static constexpr uint32_t kLocalBaseMask = 0x0000FE00;
    static constexpr uint32_t kRunningBit = 0x80000000;  // of `status`: set while the fetch loop runs
    static constexpr int32_t kFrames = 8;

    uint32_t status;  // owner_id, local_base, running
    int32_t depth;    // the active frame, 0..7
    FieldScriptFrame frames[kFrames];

    uint32_t owner_id() const { return word_field(status, kOwnerMask); }
    uint32_t local_base() const { return word_field(status, kLocalBaseMask); }
    bool running() const { return status & kRunningBit; }
    void set_owner_id(uint32_t v) { status = with_word_field(status, kOwnerMask, v); }
    void set_local_base(uint32_t v) { status = with_word_field(status, kLocalBaseMask, v); }
    void set_running(bool on) { status = with_word_flag(status, kRunningBit, on); }
    FieldScriptFrame &active() { return frames[depth]; }
    bool idle() const { return frames[0].pc == nullptr; }
};

static_assert(offsetof(FieldScriptState, depth) == 4 && offsetof(FieldScriptState, frames) == 8);
static_assert(sizeof(FieldScriptFrame) == 16 && sizeof(FieldScriptState) == 136);

// The diagnostics of the machine: status 0x8001 with a bad or unfinished instruction, or a full call stack.
inline constexpr int32_t FIELD_SCRIPT_DIAG_STATUS = 0x8001;
inline constexpr int32_t FIELD_SCRIPT_DIAG_BAD_OPCODE = 1;
inline constexpr int32_t FIELD_SCRIPT_DIAG_STACK_FULL = 2;
// A run ends after this many instructions, so a loop without a wait cannot hold the game.
inline constexpr int32_t kFieldScriptRunBudget = 1000000;

// The state being run, read by every handler (the field unit's bindings define it).
extern FieldScriptState *g_field_script;

// Advances `context` until its script yields, waits, ends or fails; re-entrant.
void field_script_run(FieldScriptState *context);
// Moves the active frame's pc by the signed 16-bit delta that lies `delta_offset` bytes after it; a delta of
// 0 returns from the frame instead.
void field_script_branch(int32_t delta_offset);
// Pushes a call frame that starts at `target`, the caller going on `length` bytes further; a full stack
// records (0x8001, 2, owner, `diag_arg`) and the caller just goes on.
void field_script_push_call(const uint8_t *target, int32_t length, int32_t diag_arg);

// Whether `bytes` bytes from `at` lie wholly inside the block that holds the active frame's pc (the scene's
// script data or a party script page). When not, the run ends with (0x8001, 1, owner, opcode): a handler
// that gets false returns at once.
bool field_script_fits(const uint8_t *at, size_t bytes);
// Ends the run with (0x8001, 1, owner, opcode), pc left where it is.
void field_script_fail();
