/*
 * Chained calls append byte code to one growing buffer, so the order of the calls is the order of
 * the instructions. Mnemonics are resolved to opcodes through the instruction table; simple
 * opcodes also take their operand widths and descriptor layout from it, while pair and extended
 * ones carry each operand's kind in a nibble. Labels and branches only record positions until the
 * code is read out, which lets a branch name a label set later. Unknown mnemonics, wrong operand
 * counts and missing labels throw std::invalid_argument. The last functions put finished code into
 * a field image or a one-event scene.
 */
#include "tests/support/event_scripts.h"

#include "game/src/overlays/field/scene/scene_data.h"
#include "game/src/overlays/field/scripts/script_opcodes.h"
#include "tests/support/field_scene_file.h"
#include "tests/support/scene_layout.h"

#include <cstring>

#include <stdexcept>

namespace kesh::test {

namespace {

// Indexed by the operand's kind. The mask takes the same two bits that op() packs into the
// descriptor, so the width written and the kind announced agree.
size_t operand_bytes(uint8_t kind) {
    constexpr size_t kBytes[] = {2, 1, 2, 4};
    return kBytes[kind & 3];
}

// Kinds 6 to 15 have no initializer and so count 0 bytes: such an operand shows in its descriptor
// nibble alone, and put_le adds nothing for it.
size_t pair_operand_bytes(uint8_t kind) {
    constexpr size_t kBytes[16] = {1, 2, 4, 2, 2, 2};
    return kBytes[kind & 0xF];
}

// Low byte first: 0x1234 in 2 bytes gives 34 12. Bits above the width are dropped without an
// error. `bytes` must not exceed 4, since shifting a uint32_t by 32 or more is undefined.
void put_le(Bytes &code, uint32_t value, size_t bytes) {
    for (size_t i = 0; i < bytes; ++i) {
        code.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
}

// The one row with that mnemonic among the misc sub-commands, or among the opcodes.
const FieldScriptRow &row_named(const std::string &mnemonic, bool misc) {
    // The scan goes on after a match, so that a mnemonic with several rows throws instead of
    // yielding whichever row the table lists first.
    const FieldScriptRow *found = nullptr;
    for (const FieldScriptRow &row : field_script_rows()) {
        // The null test must come first, as a std::string may not be compared with a null pointer.
        // The family test keeps two sets of names apart: a misc sub-command and an opcode may
        // share a mnemonic without being ambiguous.
        if (row.mnemonic == nullptr || mnemonic != row.mnemonic || (row.family == FieldScriptFamily::misc) != misc) {
            continue;
        }
        if (found != nullptr) {
            throw std::invalid_argument("event script: " + mnemonic + " names several opcodes; give the opcode");
        }
        found = &row;
    }
    if (found == nullptr) {
        throw std::invalid_argument("event script: no instruction " + mnemonic);
    }
    return *found;
}

// The number alone picks the family: 0x0A is simple, 0x44 pair, 0x80 extended. A number without a
// row throws, and the message gives it in decimal.
const FieldScriptRow &row_of(uint8_t opcode) {
    const FieldScriptFamily family = opcode < 0x40 ? FieldScriptFamily::simple
                                     : opcode < 0x80 ? FieldScriptFamily::pair : FieldScriptFamily::extended;
    const FieldScriptRow *row = field_script_row(family, opcode);
    if (row == nullptr) {
        throw std::invalid_argument("event script: no opcode " + std::to_string(opcode));
    }
    return *row;
}

size_t fixed_bytes(FieldScriptOperandType type) {
    switch (type) {
    case FieldScriptOperandType::byte:
        return 1;
    case FieldScriptOperandType::u32:
        return 4;
    // A kinded operand does not come here from op(), which sizes it by its own kind instead.
    default:
        return 2;
    }
}

}  // namespace

// Marks the place of the next instruction to be appended. Setting a name again moves it, and every
// branch to that name, even an earlier one, then goes to the last place.
EventScriptAssembler &EventScriptAssembler::label(const std::string &name) {
    labels_[name] = code_.size();
    return *this;
}

EventScriptAssembler &EventScriptAssembler::ret() { return raw({0x00}); }
EventScriptAssembler &EventScriptAssembler::jump(const std::string &target) { return branch(0x01, target); }
EventScriptAssembler &EventScriptAssembler::call(const std::string &target) { return branch(0x02, target); }
EventScriptAssembler &EventScriptAssembler::branch_if_true(const std::string &target) { return branch(0x04, target); }
EventScriptAssembler &EventScriptAssembler::branch_if_false(const std::string &target) { return branch(0x05, target); }

EventScriptAssembler &EventScriptAssembler::branch(uint8_t opcode, const std::string &target) {
    // Recorded before the opcode is appended, so the offset is that of the opcode itself, from
    // which the delta counts. The 0 delta holds the two bytes that bytes() fills in.
    fixups_.push_back({code_.size(), target});
    return branch_delta(opcode, 0);
}

// Adds no fixup, so bytes() leaves this delta as given: -3 is stored as FD FF.
EventScriptAssembler &EventScriptAssembler::branch_delta(uint8_t opcode, int16_t delta) {
    code_.push_back(opcode);
    put_le(code_, static_cast<uint16_t>(delta), 2);
    return *this;
}

EventScriptAssembler &EventScriptAssembler::wait_frames(ScriptOperand frames) { return op("wait_frames", {frames}); }

EventScriptAssembler &EventScriptAssembler::read_record_bits(uint8_t kind, ScriptOperand index, uint32_t field,
                                                             uint16_t destination) {
    // The kind 0 beside `field` has an effect only if the table row makes that operand kinded; a
    // fixed operand is written in the row's width and its kind is ignored.
    return op("read_record_bits", {script_u8(kind), index, {0, field}, {0, destination}});
}

EventScriptAssembler &EventScriptAssembler::write_record_bits(uint8_t kind, ScriptOperand index, uint32_t field,
                                                              ScriptOperand value) {
    return op("write_record_bits", {script_u8(kind), index, {0, field}, value});
}

EventScriptAssembler &EventScriptAssembler::op(const std::string &mnemonic, std::initializer_list<ScriptOperand> operands,
                                               uint8_t descriptor) {
    return op(row_named(mnemonic, false).code, operands, descriptor);
}

// Both checks come before the first push_back, so a refused call leaves the code as it was.
EventScriptAssembler &EventScriptAssembler::op(uint8_t opcode, std::initializer_list<ScriptOperand> operands,
                                               uint8_t descriptor) {
    const FieldScriptRow &row = row_of(opcode);
    if (row.family != FieldScriptFamily::simple || row.form == FieldScriptForm::own) {
        throw std::invalid_argument("event script: opcode " + std::to_string(opcode) + " has no operand form here");
    }
    if (operands.size() != row.operand_count) {
        throw std::invalid_argument("event script: opcode " + std::to_string(opcode) + " takes " +
                                    std::to_string(row.operand_count) + " operands");
    }
    code_.push_back(opcode);
    // The descriptor stands ahead of the operands in the byte code, so a first pass gathers all
    // the kinds and a second writes the values. Kinds 1 and 2 at shifts 0 and 2 give 1 | 2 << 2 =
    // 9, joined with the caller's extra bits.
    size_t i = 0;
    for (const ScriptOperand &o : operands) {
        const FieldScriptOperandSpec &spec = row.operands[i++];
        if (spec.type == FieldScriptOperandType::kinded) {
            descriptor = static_cast<uint8_t>(descriptor | (o.kind & 3) << spec.kind_shift);
        }
    }
    // In the fixed form the gathered descriptor is dropped, the caller's bits included.
    if (row.form == FieldScriptForm::descriptor) {
        code_.push_back(descriptor);
    }
    i = 0;
    for (const ScriptOperand &o : operands) {
        const FieldScriptOperandSpec &spec = row.operands[i++];
        if (spec.type == FieldScriptOperandType::kinded) {
            operand(o);
        } else {
            put_le(code_, o.value, fixed_bytes(spec.type));
        }
    }
    return *this;
}

EventScriptAssembler &EventScriptAssembler::pair(const std::string &mnemonic, PairOperand first, PairOperand second) {
    return pair(row_named(mnemonic, false).code, first, second);
}

EventScriptAssembler &EventScriptAssembler::ext(const std::string &mnemonic, PairOperand o0, PairOperand o1,
                                                PairOperand o2, PairOperand o3) {
    return ext(row_named(mnemonic, false).code, o0, o1, o2, o3);
}

EventScriptAssembler &EventScriptAssembler::misc(const std::string &mnemonic, PairOperand operand) {
    // The sub-command's code travels as the first operand, a byte. With a 32-bit operand the
    // instruction is 44 20, the code, then four value bytes: kind 0 in the low nibble, kind 2 in
    // the high one.
    return pair(0x44, pair_u8(row_named(mnemonic, true).code), operand);
}

EventScriptAssembler &EventScriptAssembler::call_event_variable(uint16_t reference) {
    code_.push_back(0x10);
    put_le(code_, reference, 2);
    return *this;
}

EventScriptAssembler &EventScriptAssembler::set_variable(PairOperand destination, PairOperand value) {
    return pair(0x40, destination, value);
}

EventScriptAssembler &EventScriptAssembler::field_command(uint8_t number, uint32_t params,
                                                          std::initializer_list<uint32_t> args) {
    constexpr uint16_t kRuntimeWord = 0x7000;  // width class 7, a word index from bit 5
    constexpr uint16_t kParamsWord = 9;
    // The block is filled by instructions that run ahead of the command, so it is complete when
    // the command starts. Word 9 becomes the reference 0x7000 | 9 << 5 = 0x7120.
    set_variable(pair_ref(kRuntimeWord | kParamsWord << 5), pair_u32(params));
    uint16_t word = kParamsWord + 1;
    for (uint32_t a : args) {
        // Word 10 is 0x7140, word 11 is 0x7160. The index has bits 5 to 11 to itself, so it must
        // stay below 128 or it runs into the width class.
        set_variable(pair_ref(static_cast<uint16_t>(kRuntimeWord | word++ << 5)), pair_u32(a));
    }
    return op("field_command", {script_u8(number)});
}

EventScriptAssembler &EventScriptAssembler::pair(uint8_t opcode, PairOperand first, PairOperand second) {
    code_.push_back(opcode);
    code_.push_back(static_cast<uint8_t>((first.kind & 0xF) | (second.kind & 0xF) << 4));
    pair_operand(first);
    pair_operand(second);
    return *this;
}

EventScriptAssembler &EventScriptAssembler::ext(uint8_t opcode, PairOperand o0, PairOperand o1, PairOperand o2,
                                                PairOperand o3) {
    code_.push_back(opcode);
    // Two descriptor bytes for four operands, the lower-numbered operand of each couple in the low
    // nibble; the values follow in operand order.
    code_.push_back(static_cast<uint8_t>((o0.kind & 0xF) | (o1.kind & 0xF) << 4));
    code_.push_back(static_cast<uint8_t>((o2.kind & 0xF) | (o3.kind & 0xF) << 4));
    for (const PairOperand &o : {o0, o1, o2, o3}) {
        pair_operand(o);
    }
    return *this;
}

EventScriptAssembler &EventScriptAssembler::raw(const Bytes &bytes) {
    code_.insert(code_.end(), bytes.begin(), bytes.end());
    return *this;
}

void EventScriptAssembler::operand(const ScriptOperand &o) { put_le(code_, o.value, operand_bytes(o.kind)); }
void EventScriptAssembler::pair_operand(const PairOperand &o) { put_le(code_, o.value, pair_operand_bytes(o.kind)); }

Bytes EventScriptAssembler::bytes() const {
    // Works on a copy, so the assembler can be extended and read again. A missing label is
    // reported here, not at the branch.
    Bytes code = code_;
    for (const Fixup &f : fixups_) {
        const auto found = labels_.find(f.target);
        if (found == labels_.end()) {
            throw std::invalid_argument("event script: no label " + f.target);
        }
        // A jump at offset 5 to a label at 0 gives -5, stored as FB FF. The distance is cut to 16
        // bits, so a branch must stay within -32768 to 32767.
        const auto delta = static_cast<uint16_t>(static_cast<int64_t>(found->second) - static_cast<int64_t>(f.instruction));
        code[f.instruction + 1] = static_cast<uint8_t>(delta);
        code[f.instruction + 2] = static_cast<uint8_t>(delta >> 8);
    }
    return code;
}

uint32_t place_event_scripts(FieldImage &image, const Bytes &block) {
    const uint32_t at = image.scene_data(block);
    image.event_scripts(at);
    return at;
}

Bytes menu_operation_scene(uint32_t op) { return misc_command_scene("menu", op); }

Bytes misc_command_scene(const std::string &mnemonic, uint32_t operand) {
    SceneFile scene;
    SceneLayoutRecord event = layout_record({.kind = 1});
    event.scripts[15] = 0x8000;  // event script 0 as the main script
    scene.layout = {event};
    scene.event_scripts = event_scripts_block(
        {EventScriptAssembler().wait_frames(script_u8(3)).misc(mnemonic, pair_u32(operand)).ret().bytes()});
    return scene.bytes();
}

}  // namespace kesh::test
