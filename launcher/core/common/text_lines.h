#pragma once
// Small text files (cue sheets, Steam's library list) read line by line: a line ends at a line feed and
// loses one carriage return before it, so files written on Windows read the same.

#include <string_view>
#include <vector>

namespace kesh::launcher {

inline std::vector<std::string_view> text_lines(std::string_view text) {
    std::vector<std::string_view> lines;
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

}  // namespace kesh::launcher
