/*
 * Takes a folder tree into a sorted map that can be compared whole, and writes the slot paths and
 * catalogue text that go with it. Arguments are pasted into the JSON as they stand, so they must
 * need no escaping.
 */
#include "tests/support/save_root.h"

namespace kesh::test {

namespace fs = std::filesystem;

std::string slot_path(int slot, std::string_view name) { return "slot" + std::to_string(slot) + "/" + std::string(name); }

std::map<std::string, Bytes> tree_contents(const fs::path &root) {
    std::map<std::string, Bytes> contents;
    for (const fs::directory_entry &entry : fs::recursive_directory_iterator(root)) {
        const std::string relative = entry.path().lexically_relative(root).generic_string();
        // is_directory() follows symbolic links, so the second test keeps a link to a folder from
        // being recorded as a folder.
        if (entry.is_directory() && !entry.is_symlink()) {
            // Indexing alone creates the entry, so an empty folder still counts in a comparison.
            contents[relative + "/"];
        } else {
            contents[relative] = read_file(entry.path());
        }
    }
    return contents;
}

std::string card_edition_entry(std::string_view id, std::string_view card_prefix) {
    return "{\"id\": \"" + std::string(id) + "\", \"serial\": \"" + std::string(id) +
           "\", \"card_prefix\": \"" + std::string(card_prefix) +
           "\", \"raw\": {\"sha1\": \"0000000000000000000000000000000000000000\", \"bytes\": 0, "
           "\"layout\": \"single-track-raw-2352\"}}";
}

}  // namespace kesh::test
