#pragma once
// The frame discipline's own steps, which handlers and the machine share. Each works on `g_field_script`.

// Returns from the active frame: a call's frame goes back to its caller (the run goes on only for a call
// marked to resume), frame 0 ends the script.
void field_script_return();
// Rejects the opcode under pc: pc past it, (0x8001, 1, owner, opcode), the run ends.
void field_script_reject();
