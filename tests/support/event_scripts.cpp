#include "tests/support/event_scripts.h"

#include <stdexcept>

namespace kesh::test {

namespace {

size_t operand_bytes(uint8_t kind) {
    constexpr size_t kBytes[] = {2, 1, 2, 4};
    return kBytes[kind & 3];
}

size_t pair_operand_bytes(uint8_t kind) {
    constexpr size_t kBytes[16] = {1, 2, 4, 2, 2, 2};
    return kBytes[kind & 0xF];
}

void put_le(Bytes &code, uint32_t value, size_t bytes) {
    for (size_t i = 0; i < bytes; ++i) {
        code.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
}

}  // namespace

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
    fixups_.push_back({code_.size(), target});
    return branch_delta(opcode, 0);
}

EventScriptAssembler &EventScriptAssembler::branch_delta(uint8_t opcode, int16_t delta) {
    code_.push_back(opcode);
    put_le(code_, static_cast<uint16_t>(delta), 2);
    return *this;
}

EventScriptAssembler &EventScriptAssembler::wait_frames(ScriptOperand frames) {
    code_.push_back(0x0A);
    code_.push_back(frames.kind & 3);
    operand(frames);
    return *this;
}

EventScriptAssembler &EventScriptAssembler::read_record_bits(uint8_t kind, ScriptOperand index, uint32_t field,
                                                             uint16_t destination) {
    code_.push_back(0x0C);
    code_.push_back(index.kind & 3);
    code_.push_back(kind);
    operand(index);
    put_le(code_, field, 4);
    put_le(code_, destination, 2);
    return *this;
}

EventScriptAssembler &EventScriptAssembler::write_record_bits(uint8_t kind, ScriptOperand index, uint32_t field,
                                                              ScriptOperand value) {
    code_.push_back(0x0D);
    code_.push_back(static_cast<uint8_t>((index.kind & 3) | (value.kind & 3) << 2));
    code_.push_back(kind);
    operand(index);
    put_le(code_, field, 4);
    operand(value);
    return *this;
}

EventScriptAssembler &EventScriptAssembler::call_event_variable(uint16_t reference) {
    code_.push_back(0x10);
    put_le(code_, reference, 2);
    return *this;
}

EventScriptAssembler &EventScriptAssembler::set_variable(PairOperand destination, PairOperand value) {
    return pair(0x40, destination, value);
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
    Bytes code = code_;
    for (const Fixup &f : fixups_) {
        const auto found = labels_.find(f.target);
        if (found == labels_.end()) {
            throw std::invalid_argument("event script: no label " + f.target);
        }
        const auto delta = static_cast<uint16_t>(static_cast<int64_t>(found->second) - static_cast<int64_t>(f.instruction));
        code[f.instruction + 1] = static_cast<uint8_t>(delta);
        code[f.instruction + 2] = static_cast<uint8_t>(delta >> 8);
    }
    return code;
}

Bytes event_scripts_block(const std::vector<Bytes> &scripts) {
    ByteWriter w;
    size_t at = 2 * scripts.size();
    for (const Bytes &s : scripts) {
        w.u16le(static_cast<uint16_t>(at));
        at += s.size();
    }
    for (const Bytes &s : scripts) {
        w.bytes(s);
    }
    return w.take();
}

uint32_t place_event_scripts(FieldImage &image, const Bytes &block) {
    const uint32_t at = image.scene_data(block);
    image.event_scripts(at);
    return at;
}

}  // namespace kesh::test
