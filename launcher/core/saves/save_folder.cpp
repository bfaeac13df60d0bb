/*
 * Decides whether a folder can serve as the root of the game's memory-card slots, and creates the
 * slot folders in it. The inspection runs in a fixed order: the root itself, the layout of each
 * slot, the edition of the saves found, and last the write tests, so a folder refused earlier
 * never gets a probe file. The first failure ends it and decides the status. A recognised save
 * with bad contents does not end it; that verdict stays with the save.
 */
#include "launcher/core/saves/save_folder.h"

#include <algorithm>
#include <memory>
#include <ostream>
#include <system_error>

#include "launcher/core/common/atomic_file.h"
#include "launcher/core/common/files_provider.h"
#include "launcher/core/common/random_provider.h"
#include "launcher/core/disc/release_catalog.h"

namespace kesh::launcher {

namespace fs = std::filesystem;

namespace {

using Status = SaveFolder::Status;

constexpr std::string_view slot_prefix = "slot";
constexpr std::string_view write_probe_prefix = ".kesh-write-check-";
// Names the game's card folders cannot hold: path separators, drive marks and wildcards.
constexpr std::string_view forbidden_name_characters = "*/:?\\";
constexpr unsigned char lowest_name_byte = 0x20;

// A folder picked as "/saves/slot1/" names the folder "slot1", not an empty last component.
fs::path without_trailing_separator(const fs::path &path) { return path.has_filename() ? path : path.parent_path(); }

// Takes a single digit, so it agrees with slot_directory only while slot_count is at most ten:
// "slot10" is one byte too long.
bool is_slot_folder_name(const std::string &name) {
    return name.size() == slot_prefix.size() + 1 && name.starts_with(slot_prefix) && name.back() >= '0' &&
           name.back() < '0' + SaveFolder::slot_count;
}

// Only a claimed file of a save's exact size is worth reading: any other size is a wrong size.
KeshSave::Status contents_status(const FileEntry &entry) {
    std::vector<std::uint8_t> bytes;
    // A read that fails is reported as a wrong size too.
    if (entry.size != KeshSave::file_bytes || !AtomicFile::read_bytes(entry.path, bytes)) {
        return KeshSave::Status::WrongSize;
    }
    // The size is tested again on the bytes really read, as the file may have changed since the
    // listing.
    return KeshSave::validate(bytes.data(), bytes.size());
}

}  // namespace

fs::path SaveFolder::slot_directory(const fs::path &root, int slot) {
    return root / (std::string(slot_prefix) + std::to_string(slot));
}

bool SaveFolder::valid_card_name(std::string_view name) {
    // The leading-dot test also refuses "." and "..".
    return !name.empty() && name.size() <= max_name_bytes && name.front() != '.' &&
           std::none_of(name.begin(), name.end(), [](char c) {
               // Where plain char is signed, bytes from 0x80 up would be negative and fall below
               // the limit; the cast lets them pass.
               return static_cast<unsigned char>(c) < lowest_name_byte ||
                      forbidden_name_characters.find(c) != std::string_view::npos;
           });
}

bool SaveFolder::write_probe(const fs::path &folder) {
    FilesProvider &files = files_provider();
    // The open below truncates, so the random number makes it unlikely that the probe meets, and
    // empties, an existing file.
    const fs::path probe = folder / (std::string(write_probe_prefix) + std::to_string(RandomProvider::system().next()));
    bool opened = false;
    {
        // The inner block destroys the stream before the removal below, since Windows commonly
        // refuses to delete a file that is still open.
        const std::unique_ptr<std::ostream> stream = files.open_write(probe, std::ios_base::binary | std::ios_base::trunc);
        // Taken before the stream is finished, so the answer is whether the file could be opened,
        // not whether data reached the disk.
        opened = stream && stream->good();
        if (stream) {
            finish_writing(*stream);
        }
    }
    if (opened) {
        std::error_code ignored;
        files.remove(probe, ignored);
    }
    return opened;
}

// Stops at the first folder that cannot be made and leaves the earlier ones in place. `error` may
// be null and is written only on failure.
bool SaveFolder::initialize(const fs::path &root, std::string *error) {
    FilesProvider &files = files_provider();
    for (int slot = 0; slot < slot_count; ++slot) {
        const fs::path folder = slot_directory(root, slot);
        std::error_code code;
        files.create_directories(folder, code);
        if (code) {
            if (error != nullptr) {
                *error = "cannot create " + folder.string() + ": " + code.message();
            }
            return false;
        }
    }
    return true;
}

SaveFolder::Inspection SaveFolder::inspect(const fs::path &root, const ReleaseCatalog &catalog,
                                           std::string_view release_id) {
    Inspection result;
    // Returns a copy of the result, so a refusal still carries the saves gathered up to that
    // point.
    auto stop = [&](Status status, std::string error) {
        result.status = status;
        result.error = std::move(error);
        return result;
    };
    FilesProvider &files = files_provider();
    std::error_code code;
    if (!files.exists(root, code)) {
        return stop(Status::Missing, "the folder is not available");
    }
    if (!files.is_directory(root, code)) {
        return stop(Status::NotADirectory, "the selected path is not a folder");
    }
    const fs::path chosen = without_trailing_separator(root);
    if (is_slot_folder_name(chosen.filename().string())) {
        // Taken from the path without its trailing separator: the parent of "/saves/slot1/" would
        // be "/saves/slot1" again, while this gives "/saves".
        result.suggested_root = chosen.parent_path();
        return stop(Status::SlotDirectorySelected, "this is a slot folder; choose the folder that contains it");
    }

    std::vector<fs::path> slot_folders;
    for (int slot = 0; slot < slot_count; ++slot) {
        const fs::path folder = slot_directory(root, slot);
        const std::string folder_name = folder.filename().string();
        if (!files.exists(folder, code)) {
            continue;  // an empty card
        }
        if (!files.is_directory(folder, code)) {
            return stop(Status::GameCannotRead, folder_name + " is not a folder");
        }
        slot_folders.push_back(folder);

        std::error_code listing;
        const std::vector<FileEntry> entries = files.list(folder, false, listing);
        std::uint64_t blocks = 0;
        for (const FileEntry &entry : entries) {
            const std::string name = entry.path.filename().string();
            if (ignored_entry(name)) {
                continue;
            }
            // The game opens saves as plain files: a link counts as nothing.
            const std::uint64_t size = entry.regular && !entry.symlink ? entry.size : 0;
            // Size zero stands for folders, links and empty files alike, so one test refuses them
            // all.
            if (!valid_card_name(name) || size == 0 || size % block_bytes != 0) {
                return stop(Status::GameCannotRead,
                            "the " + folder_name + " folder contains " + name + ", which is not a memory card save");
            }
            Save save{slot, name, size, "", KeshSave::Status::Valid};
            // A name the catalog does not know keeps an empty release id and the Valid status
            // without being read, yet its blocks still count towards the slot's limit.
            if (const ReleaseCatalog::Release *edition = catalog.by_card_filename(name)) {
                save.release_id = edition->id;
                save.status = contents_status(entry);
            }
            blocks += size / block_bytes;
            result.saves.push_back(std::move(save));
        }
        // The entries gathered before a listing failed are judged like any others; the failure then
        // refuses the folder as unreadable rather than as holding a bad entry.
        if (listing) {
            return stop(Status::Unreadable, "cannot read " + folder.string() + ": " + listing.message());
        }
        if (blocks > static_cast<std::uint64_t>(slot_blocks)) {
            return stop(Status::GameCannotRead,
                        "the " + folder_name + " folder holds more than " + std::to_string(slot_blocks) + " blocks");
        }
    }

    // Runs after every slot has been walked, so a layout fault in a later slot is reported before
    // a foreign save in an earlier one. Saves without a release id are passed over.
    const auto foreign = std::find_if(result.saves.begin(), result.saves.end(), [&](const Save &save) {
        return !save.release_id.empty() && save.release_id != release_id;
    });
    if (foreign != result.saves.end()) {
        return stop(Status::OtherRegion, foreign->name + " is a save from another edition of the game");
    }

    // The game saves into the slot folders and creates missing ones in the root, so every existing
    // slot folder and the root itself must take a new file.
    bool writable = true;
    for (const fs::path &folder : slot_folders) {
        // The probe stands left of `&&` so that each folder is tried even after one has failed.
        writable = write_probe(folder) && writable;
    }
    writable = write_probe(root) && writable;
    if (!writable) {
        return stop(Status::NotWritable, "the folder is read-only, so the game could not save there");
    }
    // Ready says only that saves were found; each save's own status tells whether its contents
    // passed.
    result.status = result.saves.empty() ? Status::Empty : Status::Ready;
    return result;
}

}  // namespace kesh::launcher
