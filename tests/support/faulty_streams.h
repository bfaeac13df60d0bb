#pragma once
// Streams that fail the way files on a troubled disk do, for files providers that inject faults.

#include <cstddef>
#include <istream>
#include <memory>
#include <ostream>
#include <string>

namespace kesh::test {

// Takes the first `capacity` bytes, then refuses every write, as a file on a full disk does.
std::unique_ptr<std::ostream> full_disk_stream(std::size_t capacity);

// Takes every write but fails when flushed, as a buffered file does when the disk fills behind it.
std::unique_ptr<std::ostream> unflushable_stream();

// Yields `bytes`, then fails with a read error rather than reaching the end of the file.
std::unique_ptr<std::istream> failing_read_stream(std::string bytes);

// A stream whose file could not be opened.
std::unique_ptr<std::istream> unopened_input();

}  // namespace kesh::test
