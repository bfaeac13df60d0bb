#pragma once
// Copies saves read from a memory-card image into one slot folder of a save root. `plan` sorts the
// chosen saves into new ones, ones the slot already holds unchanged and ones whose name is taken by
// other contents, so that the user can pick which to replace. `commit` validates every save, checks
// the slot's room, writes the saves into a private staging folder and reads them back, backs up every
// file it is about to replace and moves the new files in one by one; when a placement fails, what it
// already placed is put back, so the slot ends fully imported or as it was.

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "launcher/core/saves/memory_card.h"

namespace kesh::launcher {

class ClockProvider;
class RandomProvider;
class ReleaseCatalog;

class SaveImporter {
public:
    static constexpr std::string_view staging_directory = ".import-staging";
    static constexpr std::string_view backups_directory = "backups";

    struct Plan {
        std::vector<std::string> new_names;          // chosen saves the slot does not hold
        std::vector<std::string> identical_names;    // held with exactly the same bytes
        std::vector<std::string> conflicting_names;  // held with other bytes, or unreadable
        int blocks_used = 0;                         // blocks the slot's files occupy now
        int blocks_needed = 0;                       // blocks the new saves would add
    };

    struct Result {
        enum class Status {
            Imported = 0,
            NothingToImport = 1,
            NoSpace = 2,
            InvalidSave = 3,
            WrongEdition = 4,
            DestinationUnavailable = 5,
            Failed = 6,
        };

        Status status = Status::Failed;
        int imported = 0;           // saves placed into the slot
        int skipped_identical = 0;  // already in the slot unchanged
        int kept_existing = 0;      // conflicting saves the user did not choose to replace
        std::filesystem::path backup_directory;  // the backups of replaced files; empty when none
        std::string error;                       // empty when the status says enough
    };

    // `slot` is 0 or 1; `files` are the saves the user chose from a card.
    static Plan plan(const std::filesystem::path &root, int slot, const std::vector<MemoryCard::File> &files);

    // Imports `files` into the slot. `replace` names the conflicting saves the user chose to overwrite;
    // every save must belong to the edition `release_id` of `catalog`. The clock and random source name
    // the operation's staging and backup folders. The slot's earlier files stay in
    // root/"backups"/<operation>/"slot<N>" after an import that replaced them.
    static Result commit(const std::filesystem::path &root, int slot, const std::vector<MemoryCard::File> &files,
                         const std::set<std::string> &replace, const ReleaseCatalog &catalog,
                         std::string_view release_id, const ClockProvider &clock, RandomProvider &random);
};

}  // namespace kesh::launcher
