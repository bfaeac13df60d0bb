/*
 * Builds the command line of a mastering program for a folder tree, runs it and turns a failed run
 * into an exception with the program's error output. The in-memory form has the image written to a
 * scratch file and reads that back.
 */
#include "tests/support/iso_image.h"

#include <stdexcept>

#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace kesh::test {

void write_iso(const std::filesystem::path &tree, IsoTool tool, const std::filesystem::path &image,
               const std::vector<std::string> &extra) {
    // xorriso would add a session to an image that is already there.
    std::filesystem::remove(image);
    const std::string out = image.string();
    std::filesystem::path program;
    std::vector<std::string> args;
    if (tool == IsoTool::Xorriso) {
        program = "/usr/bin/xorriso";
        args = {"-rockridge", "off", "-joliet", "off"};
        // The extra options go in before the output and the tree, since xorriso carries out its
        // commands in the order given.
        args.insert(args.end(), extra.begin(), extra.end());
        args.insert(args.end(), {"-outdev", out, "-map", tree.string(), "/"});
    } else {
        program = "/usr/bin/genisoimage";
        args = {"-quiet", "-o", out};
        args.insert(args.end(), extra.begin(), extra.end());
        args.push_back(tree.string());
    }
    const ProgramResult result = run_program(program, args);
    // The exit status counts only if the program ended by itself.
    if (!result.exited || result.exit_status != 0) {
        throw std::runtime_error(program.string() + " failed: " + result.err);
    }
}

Bytes make_iso(const std::filesystem::path &tree, IsoTool tool, const std::vector<std::string> &extra) {
    TempDir scratch;
    write_iso(tree, tool, scratch / "image.iso", extra);
    return read_file(scratch / "image.iso");
}

}  // namespace kesh::test
