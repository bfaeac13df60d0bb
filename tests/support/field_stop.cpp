/*
 * Runs a body and reports whether the field failed in it: the failure hook jumps back to the
 * `setjmp`, and both outcomes then clear the hook and end the stderr capture.
 */
#include "tests/support/field_stop.h"

#include <gtest/gtest.h>

#include <csetjmp>

#include "src/field/field_failure.h"

namespace kesh::test {

namespace {
std::jmp_buf s_jump;
[[noreturn]] void unwind() { std::longjmp(s_jump, 1); }
}  // namespace

FieldStop run_until_field_stop(void (*body)()) {
    FieldStop result;
    testing::internal::CaptureStderr();
    kesh_native_field_set_failure_unwind(unwind);
    if (setjmp(s_jump) == 0) {
        body();
    } else {
        result.stopped = true;
    }
    kesh_native_field_set_failure_unwind(nullptr);
    result.error_output = testing::internal::GetCapturedStderr();
    return result;
}

}  // namespace kesh::test
