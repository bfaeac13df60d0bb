/*
 * Cuts a report into lines and picks parts out by simple text rules, and builds shell patterns for
 * lines whose values vary. Both section() and headings() work on what lines_of() returns, while
 * digits() and hex_digits() make pieces of the pattern that shaped() gives to fnmatch().
 */
#include "tests/core_life/report_text.h"

#include <fnmatch.h>
#include <sstream>

namespace kesh::test {

Lines lines_of(const std::string &text) {
    Lines lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

Lines section(const std::string &report, const std::string &heading) {
    Lines out;
    bool inside = false;
    for (const std::string &line : lines_of(report)) {
        if (inside && line.empty()) {
            break;
        }
        if (inside) {
            out.push_back(line);
        }
        // Comes last in the loop so that the heading line itself is not collected. A heading that
        // is not found gives an empty list.
        inside = inside || line == heading;
    }
    return out;
}

Lines headings(const std::string &report) {
    Lines out;
    for (const std::string &line : lines_of(report)) {
        if (!line.empty() && line.front() == '[') {
            out.push_back(line);
        }
    }
    return out;
}

bool shaped(const std::string &text, const std::string &pattern) {
    return fnmatch(pattern.c_str(), text.c_str(), 0) == 0;
}

namespace {
std::string repeated(const char *piece, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) {
        out += piece;
    }
    return out;
}
}  // namespace

std::string digits(int count) { return repeated("[0-9]", count); }
std::string hex_digits(int count) { return repeated("[0-9a-f]", count); }

}  // namespace kesh::test
