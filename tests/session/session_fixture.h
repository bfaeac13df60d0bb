#pragma once
// What the session tests share: the recording's files as the Python reader (inputs_reader.py, written
// apart from the recorder) decodes them, the session folders of a base folder, and the quit requests the
// replay pushed.

#include <filesystem>
#include <string>
#include <vector>

namespace kesh::test {

struct InputRecord {
    size_t offset = 0;
    std::string tag;
    std::vector<std::string> fields;
};

struct DecodedInputs {
    bool ok = false;
    std::string error;  // what the reader said when it refused the file
    int version = 0;
    std::vector<InputRecord> records;

    // The records' tags in order, "PVVQ..."; `without` leaves those tags out.
    std::string tags(const std::string &without = "") const;
    // The records with this tag.
    std::vector<InputRecord> with_tag(const std::string &tag) const;
};

DecodedInputs decode_inputs(const std::filesystem::path &inputs);

// The "session-…" folders directly in `base`, by name.
std::vector<std::filesystem::path> session_folders(const std::filesystem::path &base);

// The quit events waiting in SDL's queue, taken out of it.
int take_quit_events();

// The file's text, "" when it is missing.
std::string text_of(const std::filesystem::path &path);

}  // namespace kesh::test
