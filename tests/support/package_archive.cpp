#include "tests/support/package_archive.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "tests/support/run_program.h"

namespace kesh::test {

namespace {

// The path as a pattern of bsdtar's -s option, matching it whole.
std::string whole_match(const std::string &path) {
    std::string pattern = "^";
    for (const char c : path) {
        if (std::string_view(".^$*+?()[]{}|\\").find(c) != std::string_view::npos) {
            pattern += '\\';
        }
        pattern += c;
    }
    return pattern + "$";
}

}  // namespace

void write_zip_archive(const std::filesystem::path &archive, const std::filesystem::path &folder,
                       const std::map<std::string, std::string> &stored_as) {
    std::vector<std::string> entries;
    for (const auto &entry : std::filesystem::recursive_directory_iterator(folder)) {
        entries.push_back(entry.path().lexically_relative(folder).generic_string());
    }
    std::sort(entries.begin(), entries.end());
    // -P keeps the given names as they are; -n stores each folder alone, its entries being listed too.
    std::vector<std::string> args = {"-c", "-P", "-n", "--format", "zip", "-f", archive.string(), "-C", folder.string()};
    for (const auto &[path, name] : stored_as) {
        if (name.find_first_of("|&\\") != std::string::npos) {
            throw std::invalid_argument("an archive name bsdtar's -s cannot give: " + name);
        }
        args.insert(args.end(), {"-s", "|" + whole_match(path) + "|" + name + "|"});
    }
    args.insert(args.end(), entries.begin(), entries.end());
    const ProgramResult made = run_program("/usr/bin/bsdtar", args);
    if (made.exit_status != 0) {
        throw std::runtime_error("bsdtar could not write " + archive.string() + ": " + made.err);
    }
}

}  // namespace kesh::test
