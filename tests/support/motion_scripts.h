#pragma once
// Motion scripts for fixtures: an assembler of the actors' script byte code, which takes every
// instruction's length from the interpreter's own table, and the actor-script block (a table of u16
// offsets from the block's start, then the scripts) as the scene keeps it. No test framework: the fuzz
// targets use it too.

#include "game/src/overlays/field/actors/motion_scripts.h"
#include "tests/support/bytes.h"

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace kesh::test {

class MotionScript {
public:
    // Any instruction with its operand bytes; the count must match the instruction's length (a byte that is
    // no instruction takes none), else std::invalid_argument.
    MotionScript &op(FieldScriptOp opcode, std::initializer_list<uint8_t> operands = {});
    MotionScript &walk(uint8_t heading, uint8_t plays) { return op(FIELD_SCRIPT_OP_WALK, {heading, plays}); }
    MotionScript &run(uint8_t heading, uint8_t plays) { return op(FIELD_SCRIPT_OP_RUN, {heading, plays}); }
    MotionScript &turn() { return op(FIELD_SCRIPT_OP_TURN); }
    MotionScript &jump(uint8_t heading, uint8_t animation, uint8_t speed) {
        return op(FIELD_SCRIPT_OP_JUMP, {heading, animation, speed});
    }
    MotionScript &wait(uint8_t animation, uint8_t plays, uint8_t frames) {
        return op(FIELD_SCRIPT_OP_WAIT, {animation, plays, frames});
    }
    // LOAD_TECHNIQUE and LOAD_BOUND_ANIMATION: a 16-bit resource.
    MotionScript &load(FieldScriptOp opcode, uint16_t resource);
    MotionScript &load_action(uint16_t resource, uint8_t slot);
    MotionScript &move_texture(int16_t source_x, uint8_t source_y, uint8_t width, uint8_t height, uint16_t to_x,
                               uint8_t to_y);
    MotionScript &end() { return op(FIELD_SCRIPT_OP_END); }
    // Bytes as they stand: no instructions, or an instruction cut short.
    MotionScript &raw(const Bytes &bytes);

    const Bytes &bytes() const { return code_; }

private:
    Bytes code_;
};

// The actor-script block holding the scripts in order.
Bytes actor_script_block(const std::vector<Bytes> &scripts);

}  // namespace kesh::test
