#pragma once
// Field event scripts for fixtures: an assembler of the script machine's byte code by mnemonic, which builds
// every instruction from the machine's own instruction table, with labels for branch deltas, and the event-script block (a table of u16 offsets, then the scripts) placed in a field
// image where the scene keeps it.

#include "tests/support/bytes.h"
#include "tests/support/field_kit.h"
#include "tests/support/field_scene_file.h"

#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

namespace kesh::test {

// An operand of the opcodes below 0x40: a 2-bit kind (0 a variable, 1 a byte, 2 16 bits, 3 32 bits).
struct ScriptOperand {
    uint8_t kind;
    uint32_t value;
};
inline ScriptOperand script_var(uint16_t reference) { return {0, reference}; }
inline ScriptOperand script_u8(uint8_t v) { return {1, v}; }
inline ScriptOperand script_u16(uint16_t v) { return {2, v}; }
inline ScriptOperand script_u32(uint32_t v) { return {3, v}; }

// An operand of the pair and extended opcodes: a 4-bit kind (0 byte, 1 and 4 16 bits, 2 32 bits, 3 a
// variable, 5 a top-bit-keeping reference; 6-15 no bytes).
struct PairOperand {
    uint8_t kind;
    uint32_t value;
};
inline PairOperand pair_u8(uint8_t v) { return {0, v}; }
inline PairOperand pair_u16(uint16_t v) { return {1, v}; }
inline PairOperand pair_u32(uint32_t v) { return {2, v}; }
inline PairOperand pair_var(uint16_t reference) { return {3, reference}; }
inline PairOperand pair_ref(uint16_t reference) { return {4, reference}; }
inline PairOperand pair_ref_keeping_top_bit(uint16_t reference) { return {5, reference}; }
inline PairOperand pair_kind(uint8_t kind) { return {kind, 0}; }  // the kinds without bytes

class EventScriptAssembler {
public:
    EventScriptAssembler &label(const std::string &name);
    EventScriptAssembler &ret();                                // 0x00 return
    EventScriptAssembler &jump(const std::string &target);      // 0x01
    EventScriptAssembler &call(const std::string &target);      // 0x02
    EventScriptAssembler &branch_if_true(const std::string &target);   // 0x04
    EventScriptAssembler &branch_if_false(const std::string &target);  // 0x05
    EventScriptAssembler &wait_frames(ScriptOperand frames);            // 0x0A
    EventScriptAssembler &read_record_bits(uint8_t kind, ScriptOperand index, uint32_t field, uint16_t destination);  // 0x0C
    EventScriptAssembler &write_record_bits(uint8_t kind, ScriptOperand index, uint32_t field, ScriptOperand value);  // 0x0D
    EventScriptAssembler &call_event_variable(uint16_t reference);  // 0x10
    EventScriptAssembler &set_variable(PairOperand destination, PairOperand value);  // 0x40
    // Field command `number` (opcode 0x03) over its parameter block: runtime word 9 takes `params` (its high
    // half the command's operation, its low half a count or a duration), words 10 on take `args`; each
    // through a 32-bit runtime variable (width class 7).
    EventScriptAssembler &field_command(uint8_t number, uint32_t params, std::initializer_list<uint32_t> args = {});
    // A simple opcode of the fixed or descriptor form by its mnemonic (or its opcode, for the mnemonics that
    // several opcodes share), with its operands in the table's order: a fixed operand takes the value, a
    // kinded one also its kind. `descriptor` adds the descriptor bits that are no operand's kind (the
    // calculation's operator, the ring menu's mode).
    EventScriptAssembler &op(const std::string &mnemonic, std::initializer_list<ScriptOperand> operands = {},
                             uint8_t descriptor = 0);
    EventScriptAssembler &op(uint8_t opcode, std::initializer_list<ScriptOperand> operands = {}, uint8_t descriptor = 0);
    // A pair or extended opcode by its mnemonic, and a misc sub-command with its operand.
    EventScriptAssembler &pair(const std::string &mnemonic, PairOperand first, PairOperand second);
    EventScriptAssembler &ext(const std::string &mnemonic, PairOperand o0, PairOperand o1, PairOperand o2, PairOperand o3);
    EventScriptAssembler &misc(const std::string &mnemonic, PairOperand operand);
    // Any pair opcode (0x40-0x5F) or extended opcode (0x80-0x8F) with its operands.
    EventScriptAssembler &pair(uint8_t opcode, PairOperand first, PairOperand second);
    EventScriptAssembler &ext(uint8_t opcode, PairOperand o0, PairOperand o1, PairOperand o2, PairOperand o3);
    // A branch-form opcode with a raw delta, and bytes as they stand.
    EventScriptAssembler &branch_delta(uint8_t opcode, int16_t delta);
    EventScriptAssembler &raw(const Bytes &bytes);

    size_t size() const { return code_.size(); }
    // The byte code with every label's delta filled in, counted from its instruction.
    Bytes bytes() const;

private:
    EventScriptAssembler &branch(uint8_t opcode, const std::string &target);
    void operand(const ScriptOperand &o);
    void pair_operand(const PairOperand &o);

    struct Fixup {
        size_t instruction;
        std::string target;
    };
    Bytes code_;
    std::map<std::string, size_t> labels_;
    std::vector<Fixup> fixups_;
};

// Places the block in the image's scene data buffer as the scene's event scripts; its console address.
uint32_t place_event_scripts(FieldImage &image, const Bytes &block);

// scene_resource and scene_resource_table are the scene file writer's (field_scene_file.h).
// That table placed at the end of the loaded scene data buffer as the scene's table.
void place_scene_resources(const std::vector<Bytes> &resources);
// Resource 10, the scene's shop lists, holding list 0 alone: its count, then its entries (each an id, bit 8
// for an item record, and the price from bit 9).
Bytes scene_shop_lists(const std::vector<uint32_t> &entries, uint32_t count);
// Resource 5, the scene's item records: `count` blank ones.
Bytes scene_item_records(int count);

// A scene of one event record whose main script waits three frames, then asks for the field's menu operation
// `op` (the way a scene opens a sub-screen).
Bytes menu_operation_scene(uint32_t op);
// The same with the misc command `mnemonic` and its operand in place of the menu operation.
Bytes misc_command_scene(const std::string &mnemonic, uint32_t operand);

}  // namespace kesh::test
