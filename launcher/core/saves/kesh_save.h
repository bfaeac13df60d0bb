#pragma once
// Whether the bytes of one save file are a save the game's memory-card screens accept: its size, its
// card-save header mark, its checksum and its magic number. The saved game itself is not looked at.

#include <cstddef>
#include <cstdint>

namespace kesh::launcher {

class KeshSave {
public:
    // Two card blocks.
    static constexpr std::size_t file_bytes = 16'384;

    enum class Status { Valid = 0, WrongSize = 1, BadHeader = 2, BadChecksum = 3, BadMagic = 4 };

    // The first failing test decides.
    static Status validate(const std::uint8_t *data, std::size_t size);
};

}  // namespace kesh::launcher
