#pragma once
// Raw memory-card images as emulators and older tools keep them: the structure checked strictly and
// every save file listed with its bytes. A damaged header refuses the whole image; a damaged entry
// marks only its own file, and the rest of the card stays usable. Images wrapped by other tools are
// recognised by their signatures and refused by name. Nothing is ever written.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace kesh::launcher {

class MemoryCard {
public:
    static constexpr std::size_t card_bytes = 131'072;
    static constexpr std::size_t block_bytes = 8'192;
    static constexpr std::size_t frame_bytes = 128;
    static constexpr int data_blocks = 15;

    enum class Status { Ok = 0, Unreadable = 1, WrongSize = 2, UnsupportedWrapper = 3, BadHeader = 4 };

    struct File {
        // As stored (1 to 20 characters), or "(block N)" with the directory position 1-15 when the
        // stored name is unusable.
        std::string name;
        int first_block = 0;  // 0-14: directory frame first_block + 1, data block first_block + 1
        int blocks = 0;       // the chain's length as walked
        std::vector<std::uint8_t> bytes;  // block_bytes × blocks; empty when `problem` is set
        std::string problem;              // empty for a usable file
    };

    // Reads the file through the files provider and parses it. A file too large to be a card is
    // refused without being read; an early refusal leaves the files of an earlier parse alone.
    Status load(const std::filesystem::path &path);
    // Parses an image held in memory; the files and the message of any earlier parse are dropped first.
    Status parse(std::span<const std::uint8_t> image);

    // Every file of the last successful parse, those with a problem included, in directory order.
    const std::vector<File> &files() const { return files_; }
    // The last refusal; empty after a successful parse.
    const std::string &error() const { return error_; }

private:
    std::vector<File> files_;
    std::string error_;
};

}  // namespace kesh::launcher
