#pragma once
// Runs a step of the field with its failure unwind pointed back here: a field stop returns true instead of
// ending the program. The step must hold no object that owns memory.

#include <csetjmp>

#include "src/field/field_failure.h"

namespace fuzz {

inline std::jmp_buf s_stop_jump;

inline bool field_stops(void (*step)()) {
    kesh_native_field_set_failure_unwind([] { std::longjmp(s_stop_jump, 1); });
    const bool stopped = setjmp(s_stop_jump) != 0;
    if (!stopped) step();
    kesh_native_field_set_failure_unwind(nullptr);
    return stopped;
}

}  // namespace fuzz
