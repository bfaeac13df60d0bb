#pragma once
// One captured coprocessor case: 64 register words written, one command run, 64 words read back.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace psrt::gte_cases {

constexpr size_t kRegisterCount = 64;  // data registers 0-31, then control registers 0-31

struct GteCase {
    uint32_t command = 0;
    std::array<uint32_t, kRegisterCount> before{};
    std::array<uint32_t, kRegisterCount> after{};
};

// Reads one JSON line: an object with "command" (a 32-bit word) and "before" and "after" (64 words
// each). Other keys (the command's fields) are not used. Returns false with a reason when the line is
// not such an object.
bool parse_case(std::string_view line, GteCase &out, std::string &error);

// False for the codes whose table entry does nothing.
bool command_defined(uint32_t command);

struct RegisterDiff {
    size_t index;  // 0-63 as in `before` and `after`
    uint32_t expected;
    uint32_t got;
};

// Writes `before` through the register-write path, runs the command, reads all 64 registers back
// through the register-read path and returns those that differ from `after`.
std::vector<RegisterDiff> run_case(const GteCase &c);

// "MAC1 (data 25)", "FLAG (control 31)".
std::string register_label(size_t index);

}  // namespace psrt::gte_cases
