// The event-script reader over sections the test assembler builds: the directory's checks and kinds, the walk
// from the entries with its diagnostics, the successors of branches and switches, the operand encodings of
// the decoders, and reaching from an entry.
#include "src/data/event_scripts.h"

#include "tests/data/event_script_read.h"
#include "tests/support/event_scripts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kesh::test {
namespace {

using Strings = std::vector<std::string>;

// Joins the parts in order with nothing between them, so a test can put raw bytes that make no
// whole instruction between two assembled pieces.
Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes &p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// A directory of `entries` (u16 each), then `code`.
Bytes section(std::initializer_list<uint16_t> entries, const Bytes &code) {
    ByteWriter w;
    // The first u16 is both an entry and the directory's size in bytes, so it has to be twice the
    // number of entries for the code to begin where the directory ends. With the single entry {2}
    // the code begins at section offset 2, and the offsets given to at() count from the section's
    // start, directory included.
    for (uint16_t e : entries) w.u16le(e);
    w.bytes(code);
    return w.take();
}

TEST(EventScriptDirectory, SizeChecksComeFirst) {
    struct Case {
        const char *what;
        Bytes bytes;
        const char *expected;
    };
    // Each refused directory breaks one rule. A size of 3 fits in the four bytes but is odd, 6 is
    // even but longer than the section, and 0 is even and fits but leaves no room for an entry.
    // The two-byte section is accepted because its one entry, 2, equals the section's size.
    const Case cases[] = {
        {"an empty section", {}, "ok"},
        {"one byte", {0x02}, "truncated event-script directory"},
        {"an odd directory size", {0x03, 0x00, 0x00, 0x00}, "invalid event-script directory size"},
        {"a directory past the section", {0x06, 0x00, 0x00, 0x00}, "invalid event-script directory size"},
        {"a directory size of 0", {0x00, 0x00, 0x00, 0x00}, "invalid event-script directory size"},
        {"a directory without code", {0x02, 0x00}, "ok"},
    };
    for (const Case &c : cases) {
        EventRead r(c.bytes);
        EXPECT_EQ(c.expected, r.error()) << c.what;
    }
    // An empty section is a valid record with no entries, not an error, and its offset is still
    // filled in.
    EventRead empty({});
    EXPECT_EQ(0u, empty.scripts().entry_count);
    EXPECT_EQ(EventRead::kStart, empty.scripts().offset);
}

TEST(EventScriptDirectory, EntriesAreCodeEmptyOrNotCodeWithoutDiagnostics) {
    // Entries: code at 8, the section's size (empty), inside the directory, past the section, code at 8 again.
    const Bytes code = EventScriptAssembler().ret().bytes();
    // Five u16 entries take 10 bytes, so the return byte sits at offset 10 and the section is 11
    // bytes long. That makes 10 the only entry value that points at code: 11 is the section's
    // size, 2 falls inside the directory and 40 lies past the end.
    EventRead r(section({10, 11, 2, 40, 10}, code));
    ASSERT_EQ("ok", r.error());
    const KeshEventScripts &s = r.scripts();
    ASSERT_EQ(5u, s.entry_count);
    EXPECT_EQ(10u, s.directory_size);
    const uint8_t kinds[] = {KESH_ENTRY_CODE, KESH_ENTRY_EMPTY, KESH_ENTRY_NOT_CODE, KESH_ENTRY_NOT_CODE, KESH_ENTRY_CODE};
    for (uint32_t i = 0; i < 5; ++i) {
        EXPECT_EQ(kinds[i], s.entries[i].kind) << i;
        // Entries that lead to no code count as resolved too. Unlike a branch with a bad target, a
        // bad entry is described by its kind alone, which is why the diagnostics stay empty below.
        EXPECT_EQ(1, s.entries[i].resolved) << i;
        EXPECT_EQ(i, s.entries[i].index);
    }
    // Targets in the record are file offsets, not section offsets, so the section's start is added
    // to the entry's value.
    EXPECT_EQ(EventRead::kStart + 10, s.entries[0].target);
    EXPECT_EQ(1u, s.instruction_count) << "the shared entry's code is decoded once";
    EXPECT_EQ(Strings{}, r.diagnostics());
}

TEST(EventScriptWalk, DeltaZeroBranchesReturnAndRememberTheirKind) {
    struct Case {
        uint8_t opcode;
        uint8_t condition;
        bool falls_through;
    };
    for (const Case &c : {Case{0x01, KESH_SUCCESSOR_JUMP, false}, Case{0x02, KESH_SUCCESSOR_CALL, true},
                          Case{0x04, KESH_SUCCESSOR_BRANCH_TRUE, true}, Case{0x05, KESH_SUCCESSOR_BRANCH_FALSE, true}}) {
        // The branch takes three bytes, an opcode and a 16-bit delta, so the return that follows
        // sits at offset 5. That is where the fallthrough has to point.
        EventRead r(section({2}, EventScriptAssembler().branch_delta(c.opcode, 0).ret().bytes()));
        ASSERT_EQ("ok", r.error());
        const std::vector<KeshEventSuccessor> next = r.successors(r.at(2));
        ASSERT_EQ(c.falls_through ? 2u : 1u, next.size()) << int(c.opcode);
        // The taken way comes first and the fallthrough second. A delta of 0 would lead back to
        // the branch itself; the reader takes it as a return instead, with no target, and keeps
        // the kind the branch would have had in condition. Without that, a conditional return
        // could not be told from a plain one.
        EXPECT_EQ(KESH_SUCCESSOR_RETURN, next[0].kind);
        EXPECT_EQ(c.condition, next[0].condition);
        EXPECT_EQ(0, next[0].has_target);
        if (c.falls_through) {
            EXPECT_EQ(KESH_SUCCESSOR_FALLTHROUGH, next[1].kind);
            EXPECT_EQ(EventRead::kStart + 5, next[1].target);
            EXPECT_EQ(1, next[1].condition);
        }
        EXPECT_EQ(r.at(2).size, 3u);
    }
}

TEST(EventScriptWalk, BranchTargetsOutsideTheCodeOrInsideAnInstructionAreDiagnosedOnce) {
    // Two branches past the section's end, one into the directory and one into the set_variable's operands.
    const Bytes code = EventScriptAssembler()
                           .branch_delta(0x04, 100)
                           .branch_delta(0x05, 97)
                           .branch_delta(0x04, -8)
                           .branch_delta(0x05, 4)
                           .set_variable(pair_u8(1), pair_u8(2))
                           .ret()
                           .bytes();
    EventRead r(section({2}, code));
    ASSERT_EQ("ok", r.error());
    // Diagnostics come in order of offset, not in the order the branches are met, and the two
    // branches to 102 share one. The offset is the target's, not the branch's.
    EXPECT_EQ((Strings{"target_outside_code@0", "target_inside_instruction@15", "target_outside_code@102"}),
              r.diagnostics());
    // A target inside an instruction names the instruction that covers it, here the one at 14. A
    // target outside the code has no such instruction and gives -1. No opcode was read at either
    // kind of target, so opcode is -1 as well.
    EXPECT_EQ(EventRead::kStart + 14, r.scripts().diagnostics[1].instruction_offset);
    EXPECT_EQ(-1, r.scripts().diagnostics[1].opcode);
    EXPECT_EQ(-1, r.scripts().diagnostics[0].instruction_offset);
    for (uint32_t at : {2u, 5u, 8u, 11u}) {
        // A bad target is kept with has_target set and resolved clear, so a caller has to check
        // resolved before it follows the target. The fallthrough of the same branch is not
        // affected.
        const KeshEventSuccessor taken = r.successors(r.at(at))[0];
        EXPECT_EQ(1, taken.has_target) << at;
        EXPECT_EQ(0, taken.resolved) << at;
        EXPECT_EQ(1, r.successors(r.at(at))[1].resolved) << at;
    }
    EXPECT_EQ(6u, r.scripts().instruction_count);
}

TEST(EventScriptWalk, AnInstructionOverAnotherIsDiagnosedAndLeftOut) {
    // 2: jump to 8; 5: set_variable (reached last, from 8's branch) would cover 8's opcode.
    const Bytes code = concat({EventScriptAssembler().branch_delta(0x01, 6).bytes(), {0x40, 0x00, 0x01},
                               EventScriptAssembler().branch_delta(0x05, -3).ret().bytes()});
    EventRead r(section({2}, code));
    ASSERT_EQ("ok", r.error());
    EXPECT_EQ(Strings{"overlapping_instruction@5"}, r.diagnostics());
    // The jump at 2, the branch at 8 and the return at 11 remain. What was decoded first stays,
    // and the later instruction is dropped whole, operands included.
    EXPECT_EQ(3u, r.scripts().instruction_count);
    EXPECT_EQ(2u, r.scripts().operand_count) << "the left-out instruction adds no operands";
    // The bytes no instruction took are listed as undecoded. The range stops at 8, where the
    // branch begins, so it holds three bytes although the dropped instruction wanted four.
    ASSERT_EQ(1u, r.scripts().undecoded_count);
    EXPECT_EQ(EventRead::kStart + 5, r.scripts().undecoded[0].offset);
    EXPECT_EQ(3u, r.scripts().undecoded[0].size);
}

TEST(EventScriptWalk, SwitchCasesBranchFromTheirEntries) {
    // switch on a byte: key 1 to the return 6 bytes on from its entry, key 255 (default) with delta 0.
    const Bytes code = {0x09, 0x01, 0x05, 0x01, 0x06, 0x00, 0xFF, 0x00, 0x00, 0x00};
    EventRead r(section({2}, code));
    ASSERT_EQ("ok", r.error());
    const KeshEventInstruction &sw = r.at(2);
    EXPECT_STREQ("switch", sw.command);
    EXPECT_EQ(9u, sw.size);
    ASSERT_EQ(2u, sw.case_count);
    const KeshEventCase &first = r.scripts().cases[sw.first_case];
    const KeshEventCase &fallback = r.scripts().cases[sw.first_case + 1];
    // A case's delta counts from its own entry, not from the switch's opcode: 5 + 6 = 11. Its
    // offset is therefore kept in the record.
    EXPECT_EQ(EventRead::kStart + 5, first.offset);
    EXPECT_EQ(1, first.key);
    EXPECT_EQ(0, first.is_default);
    EXPECT_EQ(KESH_SUCCESSOR_CASE, first.successor.kind);
    EXPECT_EQ(EventRead::kStart + 11, first.successor.target);
    EXPECT_EQ(1, first.successor.resolved);
    EXPECT_EQ(1, fallback.is_default);
    // A delta of 0 means return in a case just as in a branch, and condition again remembers what
    // the successor was.
    EXPECT_EQ(KESH_SUCCESSOR_RETURN, fallback.successor.kind);
    EXPECT_EQ(KESH_SUCCESSOR_CASE, fallback.successor.condition);
    ASSERT_EQ(2u, sw.successor_count) << "the cases' copies, and no fallthrough";
    EXPECT_EQ(first.successor.target, r.successors(sw)[0].target);
    EXPECT_EQ(Strings{}, r.diagnostics());

    // Without key 255 the cases run to the end of the section.
    EventRead open(section({2}, {0x09, 0x01, 0x05, 0x01, 0x03, 0x00, 0x02, 0x03, 0x00, 0x04}));
    ASSERT_EQ("ok", open.error());
    EXPECT_EQ(Strings{"truncated_operands@2"}, open.diagnostics());
    EXPECT_EQ(9, open.scripts().diagnostics[0].opcode);
    EXPECT_EQ(0u, open.scripts().case_count);
    EXPECT_EQ(0u, open.scripts().instruction_count);
}

TEST(EventScriptDecode, OpcodesThatDoNotDecodeNameTheirReason) {
    struct Case {
        Bytes code;
        const char *reason;
    };
    // An unknown operand type is named by its nibble, which may be either half of a descriptor
    // byte: 0B has it in the low half, F0 in the high half. The truncated cases have known opcodes
    // but fewer bytes than their operands need.
    const Case cases[] = {
        {{0x60}, "rejected_opcode"},
        {{0x20}, "rejected_opcode"},
        {{0xC0}, "rejected_opcode"},
        {{0x90}, "unknown_opcode"},
        {{0xBF}, "unknown_opcode"},
        {{0x40, 0x0B, 0x00, 0x00}, "unknown_operand_type_0xB"},
        {{0x85, 0x00, 0xF0, 0, 0, 0}, "unknown_operand_type_0xF"},
        {{0x11, 0x01, 0x02}, "truncated_operands"},
        {{0x40, 0x22, 0x01, 0x00}, "truncated_operands"},
    };
    for (const Case &c : cases) {
        EventRead r(section({2}, c.code));
        ASSERT_EQ("ok", r.error());
        EXPECT_EQ(Strings{std::string(c.reason) + "@2"}, r.diagnostics()) << int(c.code[0]);
        // Here the opcode byte was read before decoding failed, so the diagnostic carries it,
        // unlike a diagnostic about a branch target.
        EXPECT_EQ(c.code[0], r.scripts().diagnostics[0].opcode);
        EXPECT_EQ(0u, r.scripts().instruction_count);
        // An instruction that fails partway leaves no operands or successors behind, and its bytes
        // stay in a single undecoded range up to the section's end.
        EXPECT_EQ(0u, r.scripts().operand_count + r.scripts().successor_count);
        ASSERT_EQ(1u, r.scripts().undecoded_count);
        EXPECT_EQ(c.code.size(), r.scripts().undecoded[0].size);
    }
}

TEST(EventScriptDecode, SetVariableDestinationsNameTheVariable) {
    // The descriptor 84 holds two operand types, the low nibble for the first operand and the high
    // nibble for the second. Type 4 reads the two bytes 20 C0 as 0xC020; type 8 is a constant zero
    // that takes no bytes. The instruction is 1 + 1 + 2 + 0 = 4 bytes long.
    EventRead alt(section({2}, {0x40, 0x84, 0x20, 0xC0, 0x00}));
    ASSERT_EQ("ok", alt.error());
    const KeshEventInstruction &ins = alt.at(2);
    EXPECT_EQ(4u, ins.size);
    EXPECT_EQ(1, ins.descriptor_count);
    EXPECT_EQ(EventRead::kStart + 3, ins.descriptor_offset);
    const std::vector<KeshEventOperand> ops = alt.operands(ins);
    ASSERT_EQ(2u, ops.size());
    EXPECT_STREQ("destination", ops[0].name);
    EXPECT_EQ(KESH_OPERAND_U16_ALT, ops[0].encoding);
    EXPECT_EQ(0xC020, ops[0].value);
    EXPECT_EQ(KESH_OPERAND_HAS_VALUE | KESH_OPERAND_HAS_REFERENCE, ops[0].flags);
    EXPECT_EQ(0xC020, ops[0].reference);
    EXPECT_EQ(KESH_OPERAND_ZERO, ops[1].encoding);
    EXPECT_EQ(0, ops[1].value);
    EXPECT_EQ(0, ops[1].size);
    // An operand without bytes still gets an offset, the place where its bytes would have begun: 2
    // + 4 = 6.
    EXPECT_EQ(EventRead::kStart + 6, ops[1].offset);
    ASSERT_EQ(1u, alt.scripts().variable_count);
    EXPECT_EQ(0xC020, alt.scripts().variables[0]);

    // Type 5 reads the same two bytes but sets bit 16 in the value, giving 0x1C020. The reference
    // stays the 16-bit 0xC020, so code that looks up the variable has to use reference and not
    // value.
    EventRead high(section({2}, {0x40, 0x85, 0x20, 0xC0, 0x00}));
    const KeshEventOperand top = high.operands(high.at(2))[0];
    EXPECT_EQ(KESH_OPERAND_U16_HIGH, top.encoding);
    EXPECT_EQ(0x1C020, top.value);
    EXPECT_EQ(0xC020, top.reference);
    EXPECT_EQ(KESH_OPERAND_HAS_VALUE | KESH_OPERAND_HAS_REFERENCE | KESH_OPERAND_KEEP_TOP_BIT, top.flags);
}

// The 24 bytes a chest's initializer script holds.
constexpr uint8_t kChestInitializer[24] = {0x40, 0x84, 0x20, 0xC0, 0x0C, 0x01, 0x02, 0xFF, 0x10, 0x00, 0x08, 0x40,
                                           0x40, 0xE0, 0x0C, 0x01, 0x02, 0xFF, 0x10, 0x00, 0x09, 0x40, 0x50, 0xE0};

TEST(EventScriptDecode, TheChestInitializerIsThreeInstructions) {
    Bytes code(std::begin(kChestInitializer), std::end(kChestInitializer));
    // The 24 bytes end with a read that goes on to whatever follows, so the walk needs a return
    // after it to end without a diagnostic.
    code.push_back(0x00);  // the script's return
    EventRead r(section({2}, code));
    ASSERT_EQ("ok", r.error());
    ASSERT_EQ(4u, r.scripts().instruction_count);
    EXPECT_STREQ("set_variable", r.at(2).command);
    // The set_variable takes four bytes, 2 to 5, so the two reads of ten bytes each start at 6 and
    // 16 and the added return is at 26. Each read is an opcode, a type byte, the kind 02, the
    // index FF, a four-byte field spec and a two-byte destination, the numbers little-endian.
    for (uint32_t at : {6u, 16u}) {
        const KeshEventInstruction &ins = r.at(at);
        EXPECT_STREQ("read_record_bits", ins.command);
        EXPECT_EQ(10u, ins.size);
        const std::vector<KeshEventOperand> ops = r.operands(ins);
        ASSERT_EQ(4u, ops.size());
        EXPECT_STREQ("record_kind", ops[0].name);
        EXPECT_EQ(2, ops[0].value);
        EXPECT_STREQ("record_index", ops[1].name);
        EXPECT_EQ(KESH_OPERAND_U8, ops[1].encoding);
        EXPECT_EQ(255, ops[1].value);
        EXPECT_EQ(KESH_OPERAND_HAS_VALUE | KESH_OPERAND_MEANS_OWNER, ops[1].flags);
        EXPECT_STREQ("field_spec", ops[2].name);
        EXPECT_EQ(at == 6 ? 0x40080010 : 0x40090010, ops[2].value);
        EXPECT_STREQ("destination", ops[3].name);
        EXPECT_EQ(KESH_OPERAND_REFERENCE, ops[3].encoding);
        // The destination has a reference but no value, so its value field says nothing and the
        // flags have to be checked first.
        EXPECT_EQ(KESH_OPERAND_HAS_REFERENCE, ops[3].flags);
        EXPECT_EQ(at == 6 ? 0xE040 : 0xE050, ops[3].reference);
    }
    EXPECT_EQ((std::vector<uint16_t>{0xC020, 0xE040, 0xE050}),
              std::vector<uint16_t>(r.scripts().variables, r.scripts().variables + r.scripts().variable_count));
    EXPECT_EQ(Strings{}, r.diagnostics());
}

TEST(EventScriptDecode, SubcommandsCalculationsAndOwners) {
    // The code runs straight on without branches, so an instruction's index is its place in this
    // list, and the checks below rely on that. A new line in the middle moves the indexes of those
    // after it.
    const Bytes code = EventScriptAssembler()
                           .op("field_command", {script_u8(8)})
                           .op("field_command", {script_u8(17)})
                           .op("calculate", {script_u8(1), script_var(0x20), script_var(0x30)}, 0x10)
                           .op("calculate", {script_u8(1), script_u8(2), script_var(0x30)}, 0xC0)
                           .misc("receive_item", pair_u8(3))
                           .pair("misc_command", pair_u8(0x30), pair_u8(0))
                           .pair("misc_command", pair_var(0x40), pair_u8(0))
                           .pair("misc_command", pair_u16(0x100), pair_u8(0))
                           .op("face_actor", {script_u8(255), script_var(0x11)})
                           .ext("actor_event", pair_u8(255), pair_kind(10), pair_u8(1), pair_u8(0))
                           .misc("open_carda_scene", pair_u8(0))
                           .ret()
                           .bytes();
    EventRead r(section({2}, code));
    ASSERT_EQ("ok", r.error());
    const KeshEventScripts &s = r.scripts();
    // Checked before indexing, since a failed decode would leave fewer instructions than the lines
    // below read. The exact count is checked at the end.
    ASSERT_GE(s.instruction_count, 11u);
    auto ins = [&](uint32_t i) { return s.instructions[i]; };
    EXPECT_STREQ("items", ins(0).subcommand);
    EXPECT_STREQ("unhandled", ins(1).subcommand);
    EXPECT_STREQ("subtract", ins(2).calculation);
    EXPECT_EQ(KESH_OPERAND_VARIABLE, r.operands(ins(2))[1].encoding);
    EXPECT_STREQ("unhandled", ins(3).calculation);
    EXPECT_STREQ("receive_item", ins(4).subcommand);
    EXPECT_STREQ("unhandled", ins(5).subcommand) << "row 30 is unnamed";
    // The selector is a variable here, so the sub-command can't be known from the bytes. That
    // differs from "unhandled", where the selector is a constant that has no name.
    EXPECT_STREQ("dynamic", ins(6).subcommand);
    EXPECT_STREQ("unhandled", ins(7).subcommand);
    const std::vector<KeshEventOperand> face = r.operands(ins(8));
    // A constant 255 for an actor means the script's owner and is marked at once. A variable may
    // hold 255 only when the script runs, so it gets the conditional flag instead.
    EXPECT_EQ(KESH_OPERAND_HAS_VALUE | KESH_OPERAND_MEANS_OWNER, face[0].flags);
    EXPECT_EQ(KESH_OPERAND_HAS_REFERENCE | KESH_OPERAND_OWNER_WHEN_255, face[1].flags);
    const std::vector<KeshEventOperand> event = r.operands(ins(9));
    // The same byte 255 has no owner flag here, so the flag depends on the operand's role and not
    // on its value alone.
    EXPECT_EQ(KESH_OPERAND_HAS_VALUE, event[0].flags) << "the selector is no actor";
    EXPECT_EQ(KESH_OPERAND_OWNER_CONSTANT, event[1].encoding);
    EXPECT_EQ(KESH_OPERAND_HAS_VALUE | KESH_OPERAND_MEANS_OWNER, event[1].flags);
    EXPECT_STREQ("open_carda_scene", ins(10).subcommand);
    const std::vector<KeshEventSuccessor> leave = r.successors(ins(10));
    ASSERT_EQ(1u, leave.size());
    EXPECT_EQ(KESH_SUCCESSOR_SCENE_CHANGE, leave[0].kind);
    // The assembler put a return after the scene change, which would make twelve. The scene change
    // is the only successor, so the walk never reaches that return.
    EXPECT_EQ(11u, s.instruction_count) << "the scene change does not go on";
}

TEST(EventScriptDecode, AnIndexedJumpLeavesItsTableUndecoded) {
    // The jump takes 2 to 4 and its table begins at 5. The table's length isn't known from the
    // jump, so the successor gives just the table's offset, and the five bytes from there to the
    // end stay undecoded.
    EventRead r(section({2}, {0x0E, 0x34, 0x12, 0x07, 0x00, 0x09, 0x00, 0x00}));
    ASSERT_EQ("ok", r.error());
    const KeshEventInstruction &jump = r.at(2);
    EXPECT_STREQ("indexed_jump", jump.command);
    EXPECT_EQ(3u, jump.size);
    const std::vector<KeshEventSuccessor> next = r.successors(jump);
    ASSERT_EQ(1u, next.size());
    EXPECT_EQ(KESH_SUCCESSOR_INDEXED_JUMP, next[0].kind);
    EXPECT_EQ(EventRead::kStart + 5, next[0].table_offset);
    EXPECT_EQ(0x1234, r.operands(jump)[0].reference);
    ASSERT_EQ(1u, r.scripts().undecoded_count);
    EXPECT_EQ(5u, r.scripts().undecoded[0].size);
}

TEST(EventScriptReach, CountsWhatAnEntryReaches) {
    // Script 0 calls a routine that returns; script 1 is a lone return; entry 2 is empty.
    const std::vector<Bytes> scripts = {
        EventScriptAssembler().call("routine").ret().label("routine").wait_frames(script_u8(2)).ret().bytes(),
        EventScriptAssembler().ret().bytes(),
    };
    Bytes block = event_scripts_block(scripts);
    // A third entry at the block's end: an empty script.
    ByteWriter w;
    // The third entry makes the directory two bytes longer, so the code moves and both old entries
    // grow by 2. The call inside the code needs no change, as its delta counts from the call
    // itself.
    w.u16le(static_cast<uint16_t>(read_u16le(block.data()) + 2)).u16le(static_cast<uint16_t>(read_u16le(block.data() + 2) + 2));
    // The new section is two bytes longer than the block, so this entry equals the section's size,
    // which is what makes it empty.
    w.u16le(static_cast<uint16_t>(block.size() + 2));
    w.bytes(block.data() + 4, block.size() - 4);
    const Bytes sectioned = w.take();
    EventRead r(sectioned);
    ASSERT_EQ("ok", r.error());
    const uint32_t n = r.scripts().instruction_count;
    ASSERT_EQ(5u, n);
    // Filled with 7, a value the call doesn't write, so a flag left untouched would show. Both
    // arrays belong to the caller and have one element per instruction.
    std::vector<uint8_t> reached(n, 7);
    std::vector<uint32_t> stack(n);
    // From the call the walk goes both into the routine and on to the return after it: call,
    // return, wait and return make four. The fifth instruction belongs to script 1.
    EXPECT_EQ(4u, kesh_event_reach(&r.scripts(), 0, reached.data(), stack.data()));
    EXPECT_EQ((std::vector<uint8_t>{1, 1, 1, 1, 0}), reached);
    EXPECT_EQ(1u, kesh_event_reach(&r.scripts(), 1, reached.data(), stack.data()));
    // The flags of the call before are cleared and not added to, so one array can serve for entry
    // after entry.
    EXPECT_EQ((std::vector<uint8_t>{0, 0, 0, 0, 1}), reached);
    EXPECT_EQ(KESH_ENTRY_EMPTY, r.scripts().entries[2].kind);
    EXPECT_EQ(0u, kesh_event_reach(&r.scripts(), 2, reached.data(), stack.data()));
    // There are three entries, so index 3 is out of range. It reaches nothing, as the empty entry
    // does, and the flags are left all zero.
    EXPECT_EQ(0u, kesh_event_reach(&r.scripts(), 3, reached.data(), stack.data()));
    EXPECT_EQ(std::vector<uint8_t>(n, 0), reached);
}

TEST(EventScriptRecord, NamesOutOfRangeAreNullAndFreeingAZeroedRecordIsSafe) {
    EXPECT_STREQ("reference", kesh_operand_encoding_name(KESH_OPERAND_REFERENCE));
    EXPECT_STREQ("s16", kesh_operand_encoding_name(KESH_OPERAND_S16));
    // The plain numbers pin the ends of both name tables: 13 and 10 are the last with a name, 14
    // and 11 the first without. A new encoding or kind has to move them.
    EXPECT_STREQ("owner_constant", kesh_operand_encoding_name(13));
    EXPECT_EQ(nullptr, kesh_operand_encoding_name(14));
    EXPECT_STREQ("fallthrough", kesh_successor_kind_name(0));
    EXPECT_STREQ("scene_change", kesh_successor_kind_name(10));
    EXPECT_EQ(nullptr, kesh_successor_kind_name(11));
    KeshEventScripts zeroed{};
    kesh_event_scripts_free(&zeroed);
    // Freeing leaves the record as empty as before, so a second call is allowed and a lookup finds
    // nothing, returning -1.
    kesh_event_scripts_free(&zeroed);
    EXPECT_EQ(nullptr, zeroed.instructions);
    EXPECT_EQ(-1, kesh_event_instruction_at(&zeroed, 0));
}

}  // namespace
}  // namespace kesh::test
