#pragma once
// The launcher's view of a save root, the folder in which the game keeps its two memory cards as the
// folders "slot0" and "slot1", one file per save named by its card name. `inspect` tells in one
// status whether the game can use a root and lists its saves; anything in a slot folder the game
// could not read as a card save refuses the root, so a root accepted here is one the game accepts.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "launcher/core/saves/kesh_save.h"

namespace kesh::launcher {

class ReleaseCatalog;

class SaveFolder {
public:
    static constexpr int slot_count = 2;
    static constexpr int slot_blocks = 15;
    static constexpr std::uint64_t block_bytes = 8'192;
    static constexpr std::size_t max_name_bytes = 20;

    enum class Status {
        Ready = 0,                  // usable, holds at least one save
        Empty = 1,                  // usable, holds no save
        SlotDirectorySelected = 2,  // the chosen folder is itself a slot folder
        Missing = 3,
        NotADirectory = 4,
        Unreadable = 5,      // a slot folder cannot be listed
        NotWritable = 6,     // the game could not save there
        GameCannotRead = 7,  // a slot folder holds something that is no card save, or too many blocks
        OtherRegion = 8,     // a save belongs to another edition
    };

    struct Save {
        int slot = 0;
        std::string name;  // the file name, which is the card save name
        std::uint64_t bytes = 0;
        std::string release_id;  // the edition whose card prefix begins the name; empty when none does
        // Of the file's contents; Valid for files no edition claims, which are not read.
        KeshSave::Status status = KeshSave::Status::Valid;
    };

    struct Inspection {
        Status status = Status::Missing;
        std::filesystem::path suggested_root;  // for SlotDirectorySelected, the folder holding the slot
        std::vector<Save> saves;               // slot 0 first, each slot in listing order
        std::string error;                     // empty for Ready and Empty
    };

    // `release_id` is the edition of the installation that will play from the root.
    static Inspection inspect(const std::filesystem::path &root, const ReleaseCatalog &catalog,
                              std::string_view release_id);
    // Creates the root and both slot folders as needed; on failure `*error` (when not null) names the
    // slot folder that could not be made.
    static bool initialize(const std::filesystem::path &root, std::string *error);
    // `root` joined with "slot" and the slot index.
    static std::filesystem::path slot_directory(const std::filesystem::path &root, int slot);
    // 1 to 20 bytes, not starting with ".", no control byte below 0x20 and none of * / : ? \ .
    // Bytes 0x7F and above are allowed.
    static bool valid_card_name(std::string_view name);
    // Entries of a slot folder whose names start with "." (the system's, the launcher's probes) are
    // never saves and are left out of every listing and count.
    static bool ignored_entry(std::string_view name) { return name.empty() || name.front() == '.'; }
    // Whether a file can be created in `folder`: a short-lived file whose name starts with "." (so no
    // listing counts it as a save) is opened for writing and removed again.
    static bool write_probe(const std::filesystem::path &folder);
};

}  // namespace kesh::launcher
