#pragma once
// The script commands of opcode 0x03, which take their inputs from and leave their results in the parameter
// block (runtime words 9 onward), and the calculation operators of opcode 0x1C.

#include <cstdint>

inline constexpr int32_t FIELD_SCRIPT_DIAG_OUT_OF_TABLE = 3;

// Runs command `command` (0-16) on `block`; any other number, negative ones too, records (0x8001, 3,
// command, 0) and does nothing else.
void field_script_command(int32_t command, int32_t *block);
// Operator `op` (0-11) on the two operands; operators 12-15 give 0 and record (0x8001, 3, op, 0).
int32_t field_script_calc(int32_t op, int32_t left, int32_t right);

// Fills `list` with the living status records whose side has a bit of `side_mask`, each with its distance
// from the `source` record's actor.
struct FieldKeyedList;
struct FieldStatusRecord;
void field_query_records_by_side(const FieldStatusRecord *source, uint32_t side_mask, FieldKeyedList *list);
