// Any line given to gte-cases: the reader either takes it as a case or says why not, and a case it
// takes runs through the model.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "external/psrt/tools/gte-cases/gte_case.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string_view line(reinterpret_cast<const char *>(data), size);
    psrt::gte_cases::GteCase c;
    std::string error;
    if (psrt::gte_cases::parse_case(line, c, error)) {
        psrt::gte_cases::run_case(c);
    } else if (error.empty()) {
        __builtin_trap();  // a refusal always says why
    }
    return 0;
}
