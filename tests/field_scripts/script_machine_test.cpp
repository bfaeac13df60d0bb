/*
 * Runs small assembled scripts through `field_script_run()` and checks what the machine leaves
 * behind: frame positions, waits, flags, depth, variables and the diagnostic. Most tests place a
 * script, point frame 0 of record 3 at it, run it one or more times and compare. Stores to words 8
 * and 9 show how far a script got, and repeated runs show whether a stop is resumed, skipped or
 * met again. The setup order matters, since loading the scripts resets the runtime words.
 */
#include "game/src/overlays/field/scene/scene_data.h"
#include "tests/field_scripts/script_fixture.h"

#include <cstring>

namespace kesh::test {
namespace {

using Script = EventScriptAssembler;

// The default local base of 40 makes runtime word 40 the record's first own word, which is where
// the event argument is expected.
class FieldScriptMachine : public ScriptTest {
protected:
    // Record 3 with id 3 owning `code` from its first byte.
    FieldScriptState &start(const Script &code, uint32_t local_base = 40) {
        const uint8_t *pc = install({code});
        FieldActorRecord &r = scene_record(3, 3, local_base);
        r.script.frames[0].pc = pc;
        return r.script;
    }
};

TEST_F(FieldScriptMachine, SkipsWaitedRunsButWritesTheEventArgumentOnEach) {
    FieldScriptState &s = start(Script().set_variable(pair_ref(kResult), pair_u8(7)).ret());
    g_field_runtime_context.actors[3].event_argument = 9;
    // The frames still to skip are counted above the lowest bit: 5 holds a count of 2, so runs 1
    // and 2 are skipped and run 3 executes the store.
    s.frames[0].wait = 5;
    for (int run = 1; run <= 3; ++run) {
        // Clearing word 40 before each run proves that the argument is written again every time,
        // even on the runs the wait skips. The offset is in bytes, four per word.
        std::memset(g_field_runtime_context.script_words + 4 * 40, 0, 4);
        field_script_run(&s);
        EXPECT_EQ(9, runtime_word(40)) << "run " << run;
        EXPECT_EQ(run < 3 ? 0 : 7, result()) << "run " << run;
    }
    EXPECT_TRUE(s.idle());
}

TEST_F(FieldScriptMachine, WaitFramesSkipsThatManyRunsAndGoesOnAfterItself) {
    FieldScriptState &s = start(Script().wait_frames(script_u8(2)).set_variable(pair_ref(kResult), pair_u8(1)).ret());
    // The instruction takes 3 bytes: the opcode, the operand's kind and its one value byte.
    const uint8_t *after_wait = s.frames[0].pc + 3;
    field_script_run(&s);
    // A wait of 2 is stored as 4, one bit up. The run that executes it stops there, the next two
    // only count down, and the fourth does the store.
    EXPECT_EQ(4u, s.frames[0].wait);
    EXPECT_EQ(after_wait, s.frames[0].pc);
    field_script_run(&s);
    field_script_run(&s);
    EXPECT_EQ(0, result()) << "two runs skipped";
    field_script_run(&s);
    EXPECT_EQ(1, result());
}

// The frame discipline: calls keep the caller's flags and go on in the same run when they return; a full
// stack skips the call.
TEST_F(FieldScriptMachine, CallsReturnIntoTheSameRun) {
    // A call with delta 0 returns at once; a call into a subroutine comes back after the call.
    Script code;
    code.branch_delta(0x02, 0)
        .call("sub")
        .set_variable(pair_ref(kWord9), pair_var(kResult))
        .ret()
        .label("sub")
        .set_variable(pair_ref(kResult), pair_u8(5))
        .ret();
    FieldScriptState &s = start(code);
    s.frames[0].flags = FieldScriptFrame::kConditionBit;
    field_script_run(&s);
    // Word 9 is copied from word 8 after the call, so 5 proves that the callee had finished and
    // the caller went on, all within one `field_script_run()`.
    EXPECT_EQ(5, runtime_word(9));
    EXPECT_EQ(0, s.depth);
    EXPECT_TRUE(s.idle());
    EXPECT_EQ(FieldScriptFrame::kConditionBit, s.frames[1].flags) << "the callee took the caller's flags";
    EXPECT_EQ(0u, g_game_diagnostic_status);
}

TEST_F(FieldScriptMachine, ANinthNestedCallIsSkipped) {
    struct Case {
        const char *name;
        std::vector<Script> scripts;
        int diag_arg;
    };
    // Both scripts call themselves without end; the second does so because the event variable
    // holds 0 and so names script 0. Frames 0 to 7 fill the stack, and the call made from frame 7
    // is refused with code 2. That frame then goes on to its own `ret`, and the others return in
    // turn.
    const Case cases[] = {
        {"call", {Script().label("top").set_variable(pair_ref(kWord9), pair_u8(1)).call("top").ret()}, 0},
        {"call_event_variable", {Script().call_event_variable(0x2000).ret()}, 0x4B},  // saved word 0 holds 0
    };
    for (const Case &c : cases) {
        SetUp();
        const uint8_t *pc = install(c.scripts);
        FieldScriptState &s = scene_record(3, 3).script;
        s.frames[0].pc = pc;
        field_script_run(&s);
        EXPECT_EQ(std::make_tuple(0x8001, 2, 3, c.diag_arg), diagnostic()) << c.name;
        EXPECT_TRUE(s.idle()) << c.name << ": every frame returned after the refused call";
        EXPECT_EQ(FieldScriptFrame::kResumeBit, s.frames[7].wait) << c.name;
    }
}

TEST_F(FieldScriptMachine, CallEventVariableRunsTheScriptItNames) {
    // With bit 15 dropped, 0x8001 names script 1. That script stores 6 in word 8, and script 0
    // copies it to word 9 once the call returns.
    g_field_game_state->words[0] = 0x8001;  // bit 15 is ignored
    const uint8_t *pc = install({Script().call_event_variable(0x2000).set_variable(pair_ref(kWord9), pair_var(kResult)).ret(),
                                 Script().set_variable(pair_ref(kResult), pair_u8(6)).ret()});
    FieldScriptState &s = scene_record(3, 3).script;
    s.frames[0].pc = pc;
    field_script_run(&s);
    EXPECT_EQ(6, runtime_word(9));
    EXPECT_TRUE(s.idle());
}

TEST_F(FieldScriptMachine, BranchesFollowTheConditionFlag) {
    Script code;
    code.branch_if_true("t").set_variable(pair_ref(kResult), pair_u8(1)).jump("f").label("t")
        .set_variable(pair_ref(kResult), pair_u8(2)).label("f")
        .branch_if_false("end").set_variable(pair_ref(kWord9), pair_u8(3)).label("end").ret();
    // With the flag clear, the first branch falls through, 1 is stored and the second branch skips
    // the store to word 9. With it set, 2 is stored and the second branch falls through, so word 9
    // becomes 3.
    for (const bool flag : {false, true}) {
        SetUp();
        FieldScriptState &s = start(code);
        s.frames[0].set_condition(flag);
        field_script_run(&s);
        EXPECT_EQ(flag ? 2 : 1, result()) << flag;
        EXPECT_EQ(flag ? 3 : 0, runtime_word(9)) << flag;
    }
}

TEST_F(FieldScriptMachine, RejectsOpcodesWithoutHandlersAndGoesOnAfterThem) {
    // Each of these bytes ends the run but is stepped over, so the store behind it happens on the
    // second run.
    for (const uint8_t opcode : {0x65, 0x7F, 0x95, 0xC0, 0xFF, 0x2E}) {
        SetUp();
        FieldScriptState &s = start(Script().raw({opcode}).set_variable(pair_ref(kResult), pair_u8(1)).ret());
        field_script_run(&s);
        EXPECT_EQ(std::make_tuple(0x8001, 1, 3, static_cast<int>(opcode)), diagnostic()) << int(opcode);
        EXPECT_EQ(0, result()) << int(opcode);
        field_script_run(&s);
        EXPECT_EQ(1, result()) << int(opcode) << ": the next run goes on after the byte";
    }
}

TEST_F(FieldScriptMachine, AnOpcodeWithoutAFunctionStopsOnItself) {
    FieldScriptState &s = start(Script().raw({0x17}).ret());
    const uint8_t *pc = s.frames[0].pc;
    field_script_run(&s);
    // The second run meets the same byte again. Unlike the opcodes in the test above, 0x17 is not
    // stepped over, and the script never reaches its `ret`.
    field_script_run(&s);
    EXPECT_EQ(std::make_tuple(0x8001, 1, 3, 0x17), diagnostic());
    EXPECT_EQ(pc, s.frames[0].pc);
}

TEST_F(FieldScriptMachine, OperandsWithoutBytesTakeOnlyTheDescriptor) {
    // Descriptor 0x9A: first kind 10 (255), second kind 9 (1): reference 255 is saved word 7's bit 31.
    FieldScriptState &s = start(Script().pair(0x40, pair_kind(10), pair_kind(9)).set_variable(pair_ref(kResult), pair_u8(1)).ret());
    field_script_run(&s);
    EXPECT_EQ(static_cast<int32_t>(0x80000000), g_field_game_state->words[7]);
    EXPECT_EQ(1, result());
    EXPECT_TRUE(s.idle());
}

TEST_F(FieldScriptMachine, KeepsEachInstructionInsideItsBlock) {
    struct Case {
        const char *name;
        Bytes code;
        size_t offset;  // where the code lies in the scene data buffer
        int opcode;     // in the diagnostic
    };
    // The offsets counted back from the end equal the length of the code, so its last byte is the
    // last of the buffer. The jump past the end therefore fits whole and only its target is
    // outside, while the cut cases lack operand bytes. The first jump goes back 64 bytes from
    // offset 16, before the buffer starts.
    const Case cases[] = {
        {"a jump before the buffer", Script().branch_delta(0x01, -64).bytes(), 16, 1},
        {"a jump past its end", Script().branch_delta(0x01, 0x7FFF).bytes(), kFieldSceneDataBytes - 3, 1},
        {"a pair cut by the end", {0x40, 0x11, 0x00, 0x71}, kFieldSceneDataBytes - 4, 0x40},
        {"a wait cut by the end", {0x0A, 0x03, 0x01}, kFieldSceneDataBytes - 3, 0x0A},
        {"a branch delta cut by the end", {0x04, 0x01}, kFieldSceneDataBytes - 2, 0x04},
        {"a record read cut by the end", {0x0C, 0x01, 0x07, 0x00, 0x00}, kFieldSceneDataBytes - 5, 0x0C},
    };
    for (const Case &c : cases) {
        SetUp();
        std::memcpy(g_field_scene_data_buffer + c.offset, c.code.data(), c.code.size());
        FieldScriptState &s = scene_record(3, 3).script;
        s.frames[0].pc = g_field_scene_data_buffer + c.offset;
        s.frames[0].set_condition(true);
        field_script_run(&s);
        field_script_run(&s);
        EXPECT_EQ(std::make_tuple(0x8001, 1, 3, c.opcode), diagnostic()) << c.name;
        EXPECT_EQ(0, g_field_game_state->words[0]) << c.name;
    }
}

TEST_F(FieldScriptMachine, EndsARunThatNeverWaits) {
    FieldScriptState &s = start(Script().label("loop").set_variable(pair_ref(kWord9), pair_u8(1)).jump("loop"));
    const uint8_t *pc = s.frames[0].pc;
    field_script_run(&s);
    EXPECT_EQ(std::make_tuple(0x8001, 1, 3, 0x40), diagnostic()) << "after half a million rounds, on the store";
    // A round is two instructions, so stopping on the first means whole rounds were run. The
    // position is kept, not reset, so the script is neither ended nor moved past the loop.
    EXPECT_EQ(pc, s.frames[0].pc) << "the next run goes on looping";
}

TEST_F(FieldScriptMachine, PutsThePreviousStateBack) {
    FieldScriptState &s = start(Script().ret());
    FieldScriptState other{};
    g_field_script = &other;
    field_script_run(&s);
    EXPECT_EQ(&other, g_field_script);
    g_field_script = nullptr;
    // The first run finished the script, so frame 0 is pointed at its code again, 2 bytes into the
    // block as for any single script. With no previous state to restore, the global keeps pointing
    // at the state just run.
    s.frames[0].pc = g_field_event_scripts + 2;
    field_script_run(&s);
    EXPECT_EQ(&s, g_field_script);
}

}  // namespace
}  // namespace kesh::test
