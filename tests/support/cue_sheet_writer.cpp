/*
 * Collects the sheet in lines_ in the order of the calls, each of which returns the writer so that
 * calls can be chained. Numbers, names and the order of lines are not checked, so a test can write
 * a malformed sheet.
 */
#include "tests/support/cue_sheet_writer.h"

#include <cstdio>

namespace kesh::test {

namespace {

std::string two_digits(int number) {
    // Sixteen characters hold any 32-bit int; numbers over 99 keep all their digits.
    char text[16];
    std::snprintf(text, sizeof text, "%02d", number);
    return text;
}

}  // namespace

CueSheetWriter &CueSheetWriter::file(std::string_view name, std::string_view type) {
    return line("FILE \"" + std::string(name) + "\" " + std::string(type));
}

CueSheetWriter &CueSheetWriter::track(int number, std::string_view mode) {
    return line("  TRACK " + two_digits(number) + " " + std::string(mode));
}

CueSheetWriter &CueSheetWriter::index(int number, std::string_view position) {
    return line("    INDEX " + two_digits(number) + " " + std::string(position));
}

CueSheetWriter &CueSheetWriter::line(std::string_view text) {
    lines_.append(text);
    lines_.push_back('\n');
    return *this;
}

std::string CueSheetWriter::text(std::string_view line_end) const {
    std::string out;
    // Line feeds inside a text given to line() are replaced as well. lines_ stays as it is, so one
    // writer can give several line ends.
    for (char c : lines_) {
        if (c == '\n') {
            out.append(line_end);
        } else {
            out.push_back(c);
        }
    }
    return out;
}

std::string single_track_cue(std::string_view data_file, std::string_view mode) {
    return CueSheetWriter().file(data_file).track(1, mode).index(1).text();
}

}  // namespace kesh::test
