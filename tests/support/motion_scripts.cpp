/*
 * Appends instructions and raw bytes to one byte vector, writing 16-bit operands low byte first,
 * and joins finished scripts behind a table of offsets; op checks the operand count before it
 * appends, so a rejected instruction leaves the code unchanged.
 */
#include "tests/support/motion_scripts.h"

#include <stdexcept>
#include <string>

namespace kesh::test {

MotionScript &MotionScript::op(FieldScriptOp opcode, std::initializer_list<uint8_t> operands) {
    const int32_t length = field_motion_script_instruction_length(opcode);
    // The length counts the opcode byte too, so a 3-byte instruction takes 2 operands. A length of
    // 0 is handled apart, since 0 - 1 cast to size_t would become a huge count.
    if (static_cast<size_t>(length == 0 ? 0 : length - 1) != operands.size()) {
        throw std::invalid_argument("motion script opcode " + std::to_string(opcode) + " takes " +
                                    std::to_string(length == 0 ? 0 : length - 1) + " operand bytes");
    }
    code_.push_back(opcode);
    code_.insert(code_.end(), operands);
    return *this;
}

MotionScript &MotionScript::load(FieldScriptOp opcode, uint16_t resource) {
    return op(opcode, {static_cast<uint8_t>(resource), static_cast<uint8_t>(resource >> 8)});
}

MotionScript &MotionScript::load_action(uint16_t resource, uint8_t slot) {
    return op(FIELD_SCRIPT_OP_LOAD_ACTION, {static_cast<uint8_t>(resource), static_cast<uint8_t>(resource >> 8), slot});
}

MotionScript &MotionScript::move_texture(int16_t source_x, uint8_t source_y, uint8_t width, uint8_t height,
                                         uint16_t to_x, uint8_t to_y) {
    // The cast keeps a negative x as its two's-complement bits: -2 becomes 0xFFFE and is stored as
    // FE, FF.
    const auto x = static_cast<uint16_t>(source_x);
    return op(FIELD_SCRIPT_OP_MOVE_TEXTURE, {static_cast<uint8_t>(x), static_cast<uint8_t>(x >> 8), source_y, width,
                                             height, static_cast<uint8_t>(to_x), static_cast<uint8_t>(to_x >> 8), to_y});
}

MotionScript &MotionScript::raw(const Bytes &bytes) {
    code_.insert(code_.end(), bytes.begin(), bytes.end());
    return *this;
}

Bytes actor_script_block(const std::vector<Bytes> &scripts) {
    // The table is reserved first so that block.size() is each script's offset: scripts of 3 and 5
    // bytes start at 4 and 7.
    Bytes block(2 * scripts.size());
    for (size_t i = 0; i < scripts.size(); ++i) {
        const auto at = static_cast<uint16_t>(block.size());
        block[2 * i] = static_cast<uint8_t>(at);
        block[2 * i + 1] = static_cast<uint8_t>(at >> 8);
        block.insert(block.end(), scripts[i].begin(), scripts[i].end());
    }
    return block;
}

}  // namespace kesh::test
