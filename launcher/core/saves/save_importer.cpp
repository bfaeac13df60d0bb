#include "launcher/core/saves/save_importer.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <system_error>

#include "launcher/core/common/atomic_file.h"
#include "launcher/core/common/clock_provider.h"
#include "launcher/core/common/files_provider.h"
#include "launcher/core/common/random_provider.h"
#include "launcher/core/disc/release_catalog.h"
#include "launcher/core/saves/kesh_save.h"
#include "launcher/core/saves/save_folder.h"

namespace kesh::launcher {

namespace fs = std::filesystem;

namespace {

using File = MemoryCard::File;
using Status = SaveImporter::Result::Status;

constexpr std::uint32_t operation_suffix_range = 1'000'000;

// A slot holds 15 blocks; a count far beyond that only needs to stay far beyond it.
int block_count(std::uint64_t blocks) {
    return static_cast<int>(std::min<std::uint64_t>(blocks, std::numeric_limits<int>::max()));
}

int blocks_of(std::uint64_t bytes) { return block_count(bytes / SaveFolder::block_bytes); }

bool contains(const std::vector<std::string> &names, const std::string &name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

std::string_view as_text(const std::vector<std::uint8_t> &bytes) {
    return {reinterpret_cast<const char *>(bytes.data()), bytes.size()};
}

// One file moved into the slot, and where its earlier contents were copied; empty when it was new.
struct Placed {
    std::string name;
    fs::path destination;
    fs::path backup;
};

// The commit's refusal of the saves themselves, before anything on disk is touched.
std::optional<SaveImporter::Result> refusal(const std::vector<File> &files, const ReleaseCatalog &catalog,
                                            std::string_view release_id) {
    SaveImporter::Result result;
    std::vector<std::string> seen;
    for (const File &file : files) {
        if (!file.problem.empty() || !SaveFolder::valid_card_name(file.name) ||
            KeshSave::validate(file.bytes.data(), file.bytes.size()) != KeshSave::Status::Valid) {
            result.status = Status::InvalidSave;
            result.error = file.name + " is not a valid Selvane save";
            return result;
        }
        const ReleaseCatalog::Release *edition = catalog.by_card_filename(file.name);
        if (edition == nullptr || edition->id != release_id) {
            result.status = Status::WrongEdition;
            result.error = file.name + " is a save from another edition of the game";
            return result;
        }
        // A card may list one name twice; the second would be staged over the first.
        if (contains(seen, file.name)) {
            result.status = Status::InvalidSave;
            result.error = file.name + " is on the memory card twice";
            return result;
        }
        seen.push_back(file.name);
    }
    return std::nullopt;
}

// The saves a commit writes, counting the others into the result, and the blocks the slot then holds.
struct Selection {
    std::vector<const File *> to_write;
    std::int64_t blocks = 0;
};

Selection choose_writes(const SaveImporter::Plan &plan, const std::vector<File> &files, const std::set<std::string> &replace,
                       const fs::path &folder, SaveImporter::Result &result) {
    Selection chosen;
    chosen.blocks = std::int64_t{plan.blocks_used} + plan.blocks_needed;
    for (const File &file : files) {
        if (contains(plan.new_names, file.name)) {
            chosen.to_write.push_back(&file);
        } else if (!contains(plan.conflicting_names, file.name)) {
            ++result.skipped_identical;
        } else if (!replace.contains(file.name)) {
            ++result.kept_existing;
        } else {
            chosen.to_write.push_back(&file);
            // A replaced file whose size cannot be read frees nothing in the count.
            std::error_code code;
            const std::uint64_t held = files_provider().file_size(folder / file.name, code);
            chosen.blocks += file.blocks - (code ? 0 : blocks_of(held));
        }
    }
    return chosen;
}

// Removes this commit's staging folder, and the staging area too once no other commit's is in it.
void discard_staging(const fs::path &root, const fs::path &staging) {
    FilesProvider &files = files_provider();
    std::error_code ignored;
    files.remove_all(staging, ignored);
    files.remove(root / SaveImporter::staging_directory, ignored);
}

// Writes the file through a temporary sibling and reads it back; true when the bytes came back whole.
bool stage(const fs::path &staged, const File &file) {
    if (!AtomicFile::write(staged, as_text(file.bytes), nullptr)) {
        return false;
    }
    const std::optional<std::string> back = AtomicFile::read(staged, nullptr);
    return back && *back == as_text(file.bytes);
}

// Puts the slot back as it was, newest placement first. An earlier save comes back through a temporary
// file renamed over the new one, so a failed restore leaves the new save rather than nothing. Returns
// what could not be put back, as clauses for the error text; empty when the slot is as it was.
std::string roll_back(const std::vector<Placed> &placed, int &imported) {
    FilesProvider &files = files_provider();
    std::string unrestored;
    for (auto it = placed.rbegin(); it != placed.rend(); ++it) {
        if (it->backup.empty()) {
            std::error_code code;
            files.remove(it->destination, code);
            if (code) {
                unrestored += "; " + it->name + " could not be taken out of the slot again";
                continue;
            }
        } else {
            const std::optional<std::string> earlier = AtomicFile::read(it->backup, nullptr);
            if (!earlier || !AtomicFile::write(it->destination, *earlier, nullptr)) {
                unrestored += "; the earlier save " + it->name + " could not be put back and is kept in " +
                              it->backup.parent_path().string();
                continue;
            }
        }
        --imported;
    }
    return unrestored;
}

}  // namespace

SaveImporter::Plan SaveImporter::plan(const fs::path &root, int slot, const std::vector<File> &files) {
    FilesProvider &provider = files_provider();
    const fs::path folder = SaveFolder::slot_directory(root, slot);
    Plan plan;
    std::error_code ignored;
    std::uint64_t used = 0;
    for (const FileEntry &entry : provider.list(folder, false, ignored)) {
        if (!SaveFolder::ignored_entry(entry.path.filename().string()) && entry.regular) {
            used += entry.size / SaveFolder::block_bytes;
        }
    }
    plan.blocks_used = block_count(used);

    std::uint64_t needed = 0;
    for (const File &file : files) {
        // A name no slot could hold is never looked up on disk; the commit refuses it.
        const fs::path destination = folder / file.name;
        std::error_code code;
        if (SaveFolder::valid_card_name(file.name) && provider.exists(destination, code)) {
            const std::optional<std::string> held = AtomicFile::read(destination, nullptr);
            (held && *held == as_text(file.bytes) ? plan.identical_names : plan.conflicting_names).push_back(file.name);
        } else {
            plan.new_names.push_back(file.name);
            needed += static_cast<std::uint64_t>(std::max(file.blocks, 0));
        }
    }
    plan.blocks_needed = block_count(needed);
    return plan;
}

SaveImporter::Result SaveImporter::commit(const fs::path &root, int slot, const std::vector<File> &files,
                                          const std::set<std::string> &replace, const ReleaseCatalog &catalog,
                                          std::string_view release_id, const ClockProvider &clock,
                                          RandomProvider &random) {
    if (std::optional<Result> refused = refusal(files, catalog, release_id)) {
        return *refused;
    }
    Result result;
    auto stop = [&](Status status, std::string error) {
        result.status = status;
        result.error = std::move(error);
        return result;
    };
    std::string error;
    if (!SaveFolder::initialize(root, &error)) {
        return stop(Status::DestinationUnavailable, error);
    }
    const Plan plan = SaveImporter::plan(root, slot, files);
    if (files.empty()) {
        return stop(Status::NothingToImport, "");
    }

    FilesProvider &provider = files_provider();
    const fs::path folder = SaveFolder::slot_directory(root, slot);
    const Selection chosen = choose_writes(plan, files, replace, folder, result);
    if (chosen.to_write.empty()) {
        return stop(Status::NothingToImport, "");
    }
    if (chosen.blocks > SaveFolder::slot_blocks) {
        return stop(Status::NoSpace,
                    "Memory card " + std::to_string(slot + 1) + " does not have enough free blocks for these saves.");
    }

    const std::string operation = std::to_string(clock.now_unix_seconds()) + "-" +
                                  std::to_string(random.next() % operation_suffix_range);
    const fs::path staging = root / staging_directory / operation;
    std::error_code code;
    provider.create_directories(staging, code);
    if (code) {
        return stop(Status::DestinationUnavailable, "cannot create " + staging.string() + ": " + code.message());
    }
    for (const File *file : chosen.to_write) {
        if (!stage(staging / file->name, *file)) {
            discard_staging(root, staging);
            return stop(Status::DestinationUnavailable, "cannot write " + file->name + " (the disk may be full)");
        }
    }

    // The backups mirror the slot folder's name under the operation's own folder.
    const fs::path backups = SaveFolder::slot_directory(root / backups_directory / operation, slot);
    std::vector<Placed> placed;
    auto fail = [&](std::string message) {
        message += roll_back(placed, result.imported);
        discard_staging(root, staging);
        return stop(Status::Failed, std::move(message));
    };
    for (const File *file : chosen.to_write) {
        const fs::path destination = folder / file->name;
        fs::path backup;
        if (provider.exists(destination, code)) {
            provider.create_directories(backups, code);
            if (!code) {
                backup = backups / file->name;
                provider.copy_file(destination, backup, fs::copy_options::overwrite_existing, code);
            }
            if (code) {
                return fail("cannot back up " + file->name);
            }
            result.backup_directory = backups;
        }
        provider.rename(staging / file->name, destination, code);
        if (code) {
            return fail("cannot place " + file->name + ": " + code.message());
        }
        placed.push_back({file->name, destination, backup});
        ++result.imported;
    }
    discard_staging(root, staging);
    result.status = Status::Imported;
    return result;
}

}  // namespace kesh::launcher
