#pragma once
// The handlers of the machine's own opcodes: the frame discipline, the branches, the frame wait and the
// variable store. Each works on `g_field_script` and moves its pc.

#include <cstdint>

void field_script_op_00();  // return
void field_script_op_01();  // jump
void field_script_op_02();  // call
void field_script_op_04();  // branch_if_true
void field_script_op_05();  // branch_if_false
void field_script_op_0a();  // wait_frames
void field_script_op_10();  // call_event_variable
// Rejects the opcode under pc: pc past it, (0x8001, 1, owner, opcode), the run ends.
void field_script_reject();
void field_script_set_variable(int32_t first, int32_t second);  // 0x40
