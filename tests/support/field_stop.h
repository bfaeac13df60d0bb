#pragma once
// Catches a field stop outside a field run: the body runs with the field's failure unwind pointed here, so
// that kesh_native_field_fail comes back to the test instead of ending the program. The body must hold no
// object that owns memory (the unwind skips destructors); what it needs comes through statics.

#include <string>

namespace kesh::test {

struct FieldStop {
    bool stopped = false;
    std::string error_output;  // what the body wrote on the error stream
};

FieldStop run_until_field_stop(void (*body)());

}  // namespace kesh::test
