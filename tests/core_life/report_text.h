#pragma once
// Reading the reports back: lines, bracketed sections, and line shapes.

#include <string>
#include <vector>

namespace kesh::test {

using Lines = std::vector<std::string>;

Lines lines_of(const std::string &text);
// The lines after the line `heading`, up to the next empty line.
Lines section(const std::string &report, const std::string &heading);
// Every line that begins with '['.
Lines headings(const std::string &report);
// Whether `text` matches the shell pattern `pattern` ('*' any run, "[0-9]" a class).
bool shaped(const std::string &text, const std::string &pattern);
// Patterns for `count` decimal digits and `count` lower-case hexadecimal digits.
std::string digits(int count);
std::string hex_digits(int count);

}  // namespace kesh::test
