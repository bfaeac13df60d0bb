#pragma once
// CUE sheet text, line by line, the way disc tools write it: FILE "name" BINARY, then indented TRACK and
// INDEX lines.

#include <string>
#include <string_view>

namespace kesh::test {

class CueSheetWriter {
public:
    // FILE "name" TYPE; the name goes between quotes as it stands.
    CueSheetWriter &file(std::string_view name, std::string_view type = "BINARY");
    // "  TRACK 01 MODE2/2352": numbers in two digits.
    CueSheetWriter &track(int number, std::string_view mode);
    // "    INDEX 01 00:00:00".
    CueSheetWriter &index(int number, std::string_view position = "00:00:00");
    // Any line as it stands.
    CueSheetWriter &line(std::string_view text);

    // The sheet with each line ended by `line_end`.
    std::string text(std::string_view line_end = "\n") const;

private:
    std::string lines_;  // one line feed after each line
};

// The sheet of one raw data track in one file, as a ripping tool writes it.
std::string single_track_cue(std::string_view data_file, std::string_view mode = "MODE2/2352");

}  // namespace kesh::test
