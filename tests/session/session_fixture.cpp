/*
 * Turns what a recording leaves on disk and in SDL's queue into values a test can compare.
 * Decoding runs a separate Python program and parses its text output, one header line and then one
 * line per record; the tag helpers filter that list. Missing folders and files read as empty
 * instead of throwing.
 */
#include "tests/session/session_fixture.h"

#include <SDL3/SDL_events.h>

#include <algorithm>
#include <sstream>

#include "tests/support/bytes.h"
#include "tests/support/run_program.h"

namespace kesh::test {

std::string DecodedInputs::tags(const std::string &without) const {
    std::string out;
    for (const InputRecord &record : records) {
        // Leaving out "P" turns the records P, V, V, Q into "VVQ"; with the default empty string
        // nothing is found, so every tag stays.
        if (without.find(record.tag) == std::string::npos) {
            out += record.tag;
        }
    }
    return out;
}

std::vector<InputRecord> DecodedInputs::with_tag(const std::string &tag) const {
    std::vector<InputRecord> out;
    std::copy_if(records.begin(), records.end(), std::back_inserter(out),
                 [&](const InputRecord &record) { return record.tag == tag; });
    return out;
}

DecodedInputs decode_inputs(const std::filesystem::path &inputs) {
    const ProgramResult r = run_program(
        "/usr/bin/python3", {(source_dir() / "tests/session/inputs_reader.py").string(), inputs.string()});
    DecodedInputs decoded;
    decoded.ok = r.exited && r.exit_status == 0;
    decoded.error = r.err;
    std::istringstream lines(r.out);
    std::string line;
    std::string word;
    // The header's first word is skipped and its second is the version, which stays 0 when the
    // reader printed nothing.
    if (std::getline(lines, line)) {
        std::istringstream header(line);
        header >> word >> decoded.version;
    }
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        InputRecord record;
        fields >> record.offset >> record.tag;
        while (fields >> word) {
            record.fields.push_back(word);
        }
        decoded.records.push_back(record);
    }
    return decoded;
}

std::vector<std::filesystem::path> session_folders(const std::filesystem::path &base) {
    std::vector<std::filesystem::path> out;
    std::error_code error;
    // With the error code a missing base yields no entries instead of an exception.
    for (const auto &entry : std::filesystem::directory_iterator(base, error)) {
        if (entry.path().filename().string().rfind("session-", 0) == 0) {
            out.push_back(entry.path());
        }
    }
    // Directory iteration has no defined order, so sorting makes the result repeatable.
    std::sort(out.begin(), out.end());
    return out;
}

int take_quit_events() {
    SDL_PumpEvents();
    SDL_Event events[16];
    // Takes at most 16 quit events per call and leaves other event types queued.
    return SDL_PeepEvents(events, 16, SDL_GETEVENT, SDL_EVENT_QUIT, SDL_EVENT_QUIT);
}

std::string text_of(const std::filesystem::path &path) {
    std::error_code error;
    return std::filesystem::exists(path, error) ? read_text(path) : std::string();
}

}  // namespace kesh::test
