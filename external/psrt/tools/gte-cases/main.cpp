// gte-cases: reads captured coprocessor cases as JSON lines on standard input, runs each through the
// model and prints one line per register that differs, then "N passed, N failed".
// Exit status: 0 when every case passed, 1 when one failed, 2 when a line is not a case.

#include <cinttypes>
#include <cstdio>
#include <iostream>
#include <string>

#include "external/psrt/tools/gte-cases/gte_case.h"

using namespace psrt::gte_cases;

int main(int argc, char **argv) {
    if (argc != 1) {
        std::fprintf(stderr, "usage: %s < cases.jsonl\n", argv[0]);
        return 2;
    }
    size_t passed = 0, failed = 0, skipped = 0, line_number = 0;
    std::string line, error;
    while (std::getline(std::cin, line)) {
        ++line_number;
        if (line.find_first_not_of(" \t\r") == std::string::npos) {
            continue;
        }
        GteCase c;
        if (!parse_case(line, c, error)) {
            std::fprintf(stderr, "gte-cases: line %zu: %s\n", line_number, error.c_str());
            return 2;
        }
        if (!command_defined(c.command)) {
            ++skipped;
            continue;
        }
        const std::vector<RegisterDiff> diffs = run_case(c);
        for (const RegisterDiff &d : diffs) {
            std::printf("line %zu: command 0x%08" PRIX32 " (code 0x%02" PRIX32 "): %s expected 0x%08" PRIX32
                        ", got 0x%08" PRIX32 "\n",
                        line_number, c.command, c.command & 0x3F, register_label(d.index).c_str(), d.expected,
                        d.got);
        }
        ++(diffs.empty() ? passed : failed);
    }
    std::printf("%zu skipped: their codes have no operation\n", skipped);
    std::printf("%zu passed, %zu failed\n", passed, failed);
    return failed == 0 ? 0 : 1;
}
