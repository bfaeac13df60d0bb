// The reader and the field's script machine share one instruction table: every instruction the test assembler
// builds from the machine's rows reads back with the length the machine steps over and the branch, call and
// jump targets it takes; and the scene files of the room-exit disc read without a diagnostic.
#include "src/data/event_scripts.h"
#include "src/data/scene_file.h"

#include "game/src/overlays/field/scripts/script_opcodes.h"
#include "game/src/overlays/field/scripts/script_vars.h"
#include "tests/data/event_script_read.h"
#include "tests/support/event_scripts.h"
#include "tests/support/room_exit_scenes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kesh::test {
namespace {

// Builds one instruction at a time from the machine's table rows with the test assembler and
// checks what the event script reader makes of it. One helper wraps the code in a small section,
// and another compares the name, the length and the fallthrough for the tests that loop over the
// table. The rows with a form of their own are left out of those loops; the branches, the switch
// and a few others are checked by hand with fixed bytes. The last test reads whole scene files and
// walks the first one's instructions against the bytes they were assembled from.
constexpr uint32_t kAt = 2;  // the instruction's section offset, after a one-entry directory

// The directory's only entry holds kAt itself, so it points at the byte straight after the
// directory. Three bytes of code give a section of 02 00, the three bytes and 00, with the closing
// return at section offset 5.
Bytes one_instruction(const Bytes &code) {
    ByteWriter w;
    w.u16le(kAt).bytes(code).u8(0x00);  // a return after it, so that its fallthrough lands on code
    return w.take();
}

// Searches only the instruction's own slice of the successor array that all instructions share,
// and gives the first of that kind, or null. The result points into the scripts of r, so it is to
// be used while r lives.
const KeshEventSuccessor *find(const EventRead &r, const KeshEventInstruction &ins, uint8_t kind) {
    for (uint32_t i = 0; i < ins.successor_count; ++i) {
        const KeshEventSuccessor &s = r.scripts().successors[ins.first_successor + i];
        if (s.kind == kind) return &s;
    }
    return nullptr;
}

// Reads the instruction and checks its name, its length and that it goes on past that length.
void expect_reads(const Bytes &code, const FieldScriptRow &row, size_t length, bool goes_on, const std::string &what) {
    EventRead r(one_instruction(code));
    // An ASSERT leaves only this helper, not the test that called it: the caller's loop goes on
    // with the next row.
    ASSERT_EQ("ok", r.error()) << what;
    ASSERT_EQ(std::vector<std::string>{}, r.diagnostics()) << what;
    const KeshEventInstruction &ins = r.at(kAt);
    EXPECT_EQ(length, ins.size) << what;
    // For a misc row the reader gives the row's name in subcommand; the other families have it in
    // command.
    if (row.family == FieldScriptFamily::misc) {
        EXPECT_STREQ(row.mnemonic, ins.subcommand) << what;
    } else {
        EXPECT_STREQ(row.mnemonic, ins.command) << what;
    }
    const KeshEventSuccessor *next = find(r, ins, KESH_SUCCESSOR_FALLTHROUGH);
    EXPECT_EQ(goes_on, next != nullptr) << what;
    if (next != nullptr) {
        // Targets count from kStart on, while kAt counts from the start of the section. A
        // three-byte instruction must fall through to kStart + 5, where the closing return stands.
        EXPECT_EQ(EventRead::kStart + kAt + length, next->target) << what;
    }
}

// A row may have no mnemonic, and a std::string must not be made from null, so "?" takes its
// place. The code is printed in decimal: 0x0E shows as 14.
std::string name_of(const FieldScriptRow &row, int variant) {
    return std::string(row.mnemonic != nullptr ? row.mnemonic : "?") + " (code " + std::to_string(row.code) +
           ", variant " + std::to_string(variant) + ")";
}

TEST(SharedInstructionTable, SimpleFormsReadWithTheMachinesLength) {
    for (const FieldScriptRow &row : field_script_rows()) {
        // Rows without a handler are no instructions to read, and own forms have no operand list
        // to add up. Code 0x09 is the switch, whose length depends on its cases; the branch test
        // reads one by hand.
        if (row.family != FieldScriptFamily::simple || row.handler == nullptr || row.form == FieldScriptForm::own ||
            row.code == 0x09) {
            continue;
        }
        for (int variant = 0; variant < 4; ++variant) {
            std::vector<ScriptOperand> operands;
            for (size_t i = 0; i < row.operand_count; ++i) {
                // Over the four variants each operand takes each of the numbers 0 to 3 once, and
                // neighbours always differ: variant 3 gives 3, 0, 1, 2, 3. The value 0x21 fits in
                // one byte, so it suits every operand width.
                operands.push_back({static_cast<uint8_t>((i + variant) % 4), 0x21});
            }
            EventScriptAssembler a;
            // A braced list has its length fixed in the source, so the vector is spelled out once
            // for each count. The default stands for exactly five operands, the most this test can
            // build.
            switch (operands.size()) {
            case 0: a.op(row.code); break;
            case 1: a.op(row.code, {operands[0]}); break;
            case 2: a.op(row.code, {operands[0], operands[1]}); break;
            case 3: a.op(row.code, {operands[0], operands[1], operands[2]}); break;
            case 4: a.op(row.code, {operands[0], operands[1], operands[2], operands[3]}); break;
            default: a.op(row.code, {operands[0], operands[1], operands[2], operands[3], operands[4]}); break;
            }
            const Bytes code = a.bytes();
            // A row without the descriptor form may be a lone opcode, so the second byte is looked
            // at only where the form has one.
            const uint8_t descriptor = row.form == FieldScriptForm::descriptor ? code[1] : 0;
            size_t length = row.form == FieldScriptForm::descriptor ? 2 : 1;
            // The expected length comes from the machine's own operand sizes and not from
            // code.size(), so the reader is held to what the machine steps over. The descriptor is
            // passed along because an operand's size can depend on it.
            for (size_t i = 0; i < row.operand_count; ++i) length += field_script_operand_size(row.operands[i], descriptor);
            expect_reads(code, row, length, row.code != 0x0E, name_of(row, variant));
        }
    }
}

TEST(SharedInstructionTable, PairAndExtendedFormsReadWithTheMachinesLength) {
    for (const FieldScriptRow &row : field_script_rows()) {
        if (row.family != FieldScriptFamily::pair && row.family != FieldScriptFamily::extended) continue;
        const size_t count = row.family == FieldScriptFamily::pair ? 2 : 4;
        for (uint8_t variant = 0; variant <= 10; ++variant) {
            std::vector<PairOperand> o;
            // The kinds run from 0 to 10 and wrap, so eleven variants put every kind in every
            // place: variant 9 of an extended row gives 9, 10, 0, 1.
            for (size_t i = 0; i < count; ++i) o.push_back({static_cast<uint8_t>((variant + i) % 11), 0x21});
            const Bytes code = count == 2 ? EventScriptAssembler().pair(row.code, o[0], o[1]).bytes()
                                          : EventScriptAssembler().ext(row.code, o[0], o[1], o[2], o[3]).bytes();
            // The opcode, then one descriptor byte for every two operands: 1 + 3 / 2 = 2 bytes
            // before the operands of a pair, 1 + 5 / 2 = 3 before those of an extended row.
            size_t length = 1 + (count + 1) / 2;
            for (const PairOperand &p : o) length += field_script_decoded_operand_bytes(p.kind);
            // Code 0x85 is the scene change, which leaves the script, so it must have no
            // fallthrough.
            expect_reads(code, row, length, row.code != 0x85, name_of(row, variant));
        }
    }
}

TEST(SharedInstructionTable, MiscCommandsReadByTheirNames) {
    for (const FieldScriptRow &row : field_script_rows()) {
        // The assembler finds a misc command by its name, so a row without one cannot be built.
        if (row.family != FieldScriptFamily::misc || row.mnemonic == nullptr) continue;
        const Bytes code = EventScriptAssembler().misc(row.mnemonic, pair_u16(0x0102)).bytes();
        // Opcode, descriptor, command number and a 16-bit operand make five bytes.
        expect_reads(code, row, 1 + 1 + 1 + 2, row.code != 0x4D, name_of(row, 0));
    }
}

TEST(SharedInstructionTable, BranchesCallsAndJumpsTakeTheMachinesTargets) {
    struct Case {
        uint8_t opcode;
        uint8_t kind;
        bool goes_on;
    };
    for (const Case &c : {Case{0x01, KESH_SUCCESSOR_JUMP, false}, Case{0x02, KESH_SUCCESSOR_CALL, true},
                          Case{0x04, KESH_SUCCESSOR_BRANCH_TRUE, true}, Case{0x05, KESH_SUCCESSOR_BRANCH_FALSE, true}}) {
        // The machine moves pc by the delta from the branch's own opcode: here onto the closing return.
        const FieldScriptRow *row = field_script_row(FieldScriptFamily::simple, c.opcode);
        ASSERT_NE(nullptr, row);
        EXPECT_EQ(FieldScriptForm::own, row->form);
        // With a delta of 3 the target is also where the three-byte instruction ends, so a taken
        // branch and the fallthrough share one address. Only the successor's kind tells them
        // apart, and the jump must have no fallthrough although its target is the same.
        EventRead r(one_instruction(EventScriptAssembler().branch_delta(c.opcode, 3).bytes()));
        const KeshEventInstruction &ins = r.at(kAt);
        EXPECT_EQ(3u, ins.size);
        const KeshEventSuccessor *taken = find(r, ins, c.kind);
        ASSERT_NE(nullptr, taken) << int(c.opcode);
        EXPECT_EQ(EventRead::kStart + kAt + 3, taken->target);
        EXPECT_EQ(1, taken->resolved);
        EXPECT_EQ(c.goes_on, find(r, ins, KESH_SUCCESSOR_FALLTHROUGH) != nullptr) << int(c.opcode);
    }
    // A switch's case branches from its own entry, as the machine's does once it stands on the entry.
    EventRead sw(one_instruction({0x09, 0x01, 0x07, 0x07, 0x06, 0x00, 0xFF, 0x03, 0x00}));
    const KeshEventInstruction &ins = sw.at(kAt);
    ASSERT_EQ(2u, ins.case_count);
    // The entries stand 3 and 6 bytes into the switch. Their deltas of 6 and 3 both lead to 9, the
    // return that follows the nine bytes; counted from the switch's opcode they would land inside
    // it. The FF entry counts as a case too.
    EXPECT_EQ(EventRead::kStart + kAt + 3 + 6, sw.scripts().cases[ins.first_case].successor.target);
    EXPECT_EQ(EventRead::kStart + kAt + 6 + 3, sw.scripts().cases[ins.first_case + 1].successor.target);
    EXPECT_EQ(std::vector<std::string>{}, sw.diagnostics());
    // The other own forms: their lengths and the successors without a target.
    EventRead returns(one_instruction({0x2E}));
    EXPECT_EQ(1u, returns.at(kAt).size);
    EXPECT_NE(nullptr, find(returns, returns.at(kAt), KESH_SUCCESSOR_STALLED));
    EventRead calls(one_instruction(EventScriptAssembler().call_event_variable(0x8001).bytes()));
    EXPECT_EQ(3u, calls.at(kAt).size);
    EXPECT_NE(nullptr, find(calls, calls.at(kAt), KESH_SUCCESSOR_CALL_EVENT));
}

// Copies the names into strings, so that the comparison is by text and not by pointer, in the
// order of the instruction array.
std::vector<std::string> commands(const KeshEventScripts &s) {
    std::vector<std::string> out;
    for (uint32_t i = 0; i < s.instruction_count; ++i) out.emplace_back(s.instructions[i].command);
    return out;
}

TEST(RoomExitDisc, ItsSceneFilesReadWithoutADiagnostic) {
    const RoomExitScenes scenes = room_exit_scenes();
    for (const SceneFile *scene : {&scenes.first, &scenes.second}) {
        const Bytes file = scene->bytes();
        KeshSceneHeader header{};
        ASSERT_EQ(nullptr, kesh_scene_header_read(file.data(), file.size(), &header));
        uint32_t count = 0;
        ASSERT_EQ(nullptr, kesh_layout_count(file.data(), &header, &count));
        EXPECT_EQ(scene->layout.size(), count);
        KeshLayoutRecord record{};
        kesh_layout_record_read(file.data(), &header, 0, &record);
        EXPECT_EQ(scene->layout[0].control, record.control);
        EXPECT_EQ(scene->layout[0].scripts[15], record.scripts[15]);
        KeshEventScripts scripts{};
        // The checks from here on are EXPECTs, so a failure still reaches the free below.
        EXPECT_EQ(nullptr, kesh_event_scripts_read(file.data(), &header, &scripts));
        EXPECT_EQ(0u, scripts.diagnostic_count);
        kesh_event_scripts_free(&scripts);
    }

    const Bytes file = scenes.first.bytes();
    KeshSceneHeader header{};
    ASSERT_EQ(nullptr, kesh_scene_header_read(file.data(), file.size(), &header));
    KeshEventScripts s{};
    ASSERT_EQ(nullptr, kesh_event_scripts_read(file.data(), &header, &s));
    // The scene change leaves the scene: the return the fixture puts after it is never reached, so it stays
    // undecoded, with the section's padding.
    EXPECT_EQ((std::vector<std::string>{"set_variable", "debug_command", "return", "change_scene"}), commands(s));
    ASSERT_EQ(scenes.first_scripts.size(), s.entry_count);
    for (uint32_t e = 0; e < s.entry_count; ++e) {
        ASSERT_EQ(KESH_ENTRY_CODE, s.entries[e].kind);
        ASSERT_EQ(1, s.entries[e].resolved);
        // Each instruction from the entry on stands on the assembled opcode, the next where the last ends.
        int64_t i = kesh_event_instruction_at(&s, s.entries[e].target);
        uint32_t covered = 0;
        // The index is negative when no instruction stands at the entry, so that is tested before
        // the cast to unsigned. The size test stops the walk at the script's end, where the next
        // script's instructions may follow without a gap.
        while (i >= 0 && static_cast<uint32_t>(i) < s.instruction_count &&
               s.instructions[i].offset == s.entries[e].target + covered && covered < scenes.first_scripts[e].size()) {
            EXPECT_EQ(scenes.first_scripts[e][covered], s.instructions[i].opcode) << "script " << e;
            covered += s.instructions[i].size;
            ++i;
        }
        // Script 1 is the scene change with the return behind it; that one byte is never covered.
        // A walk that stopped early shows here as a smaller sum.
        EXPECT_EQ(scenes.first_scripts[e].size() - (e == 1 ? 1 : 0), covered) << "script " << e;
    }
    ASSERT_GE(s.undecoded_count, 1u);
    // The first undecoded range must begin at that same return, the last byte of script 1.
    EXPECT_EQ(s.entries[1].target + scenes.first_scripts[1].size() - 1, s.undecoded[0].offset);
    const KeshEventInstruction &set = s.instructions[0];
    EXPECT_EQ(kRoomExitSavedVariable, s.operands[set.first_operand].reference);
    EXPECT_EQ(7, s.operands[set.first_operand + 1].value);
    // Script 0 fills the instructions 0 to 2, so the scene change of script 1 is number 3.
    const KeshEventInstruction &change = s.instructions[3];
    EXPECT_STREQ("scene_id", s.operands[change.first_operand].name);
    EXPECT_EQ(1, s.operands[change.first_operand].value);
    EXPECT_EQ(0xFFFFFF, s.operands[change.first_operand + 2].value);
    EXPECT_EQ((std::vector<uint16_t>{kRoomExitSavedVariable}), std::vector<uint16_t>(s.variables, s.variables + s.variable_count));
    kesh_event_scripts_free(&s);
}

}  // namespace
}  // namespace kesh::test
