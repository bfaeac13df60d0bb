#pragma once
// Archives read back with Info-ZIP's tools, as a user's unpacker reads them.

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "tests/support/run_program.h"

namespace kesh::test {

// What the program printed; the test fails unless it ended with status 0.
inline std::string tool_output(const std::filesystem::path &program, const std::vector<std::string> &args) {
    const ProgramResult result = run_program(program, args);
    EXPECT_TRUE(result.exited && result.exit_status == 0) << program << ": " << result.err << result.out;
    return result.out;
}

inline std::vector<std::string> output_lines(const std::string &text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        out.push_back(text.substr(start, end - start));
    }
    return out;
}

// The entries' names in archive order, by zipinfo.
inline std::vector<std::string> zip_entry_names(const std::filesystem::path &zip) {
    return output_lines(tool_output("/usr/bin/zipinfo", {"-1", zip.string()}));
}

// One entry's data, by unzip.
inline std::string zip_entry(const std::filesystem::path &zip, const std::string &name) {
    return tool_output("/usr/bin/unzip", {"-p", zip.string(), name});
}

}  // namespace kesh::test
