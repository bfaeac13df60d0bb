// Save roots as users pick them: what an inspection says of each kind of root, the card names a slot
// folder may hold, creating the slot folders, and roots the game could not write to (made read-only
// through the files provider, since tests run as root).

#include "launcher/core/saves/save_folder.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "launcher/core/disc/release_catalog.h"
#include "tests/launcher_saves/save_fixtures.h"
#include "tests/support/faulty_files.h"
#include "tests/support/folder_tree.h"
#include "tests/support/save_file.h"
#include "tests/support/save_root.h"
#include "tests/support/temp_dir.h"

using kesh::launcher::KeshSave;
using kesh::launcher::ReleaseCatalog;
using kesh::launcher::SaveFolder;
using kesh::test::Bytes;
using kesh::test::FaultyFiles;
using kesh::test::FolderTree;
using kesh::test::SaveFile;
using kesh::test::TempDir;
using kesh::test::kJp;
using kesh::test::kJp2;
using kesh::test::kUnclaimed;
using kesh::test::kUs;
using kesh::test::slot_path;
namespace fs = std::filesystem;

namespace {

using Status = SaveFolder::Status;
using SaveStatus = KeshSave::Status;

// Taken from the error the provider hands out, so the expected text follows the wording of the
// platform's own messages.
const std::string kIoError = FaultyFiles::io_error().message();
const std::string kReadOnly = FaultyFiles::read_only_error().message();

const ReleaseCatalog &catalog() { return kesh::test::two_edition_catalog(); }

Bytes save(uint64_t seed = 1) { return kesh::test::save_bytes(seed); }
// A file of whole blocks that no edition claims, so its contents are never read.
Bytes blocks(size_t count) { return Bytes(count * SaveFolder::block_bytes, 0x11); }

struct Listed {
    int slot;
    std::string name;
    std::uint64_t bytes;
    std::string release_id;
    SaveStatus status;
    bool operator==(const Listed &) const = default;
};

std::ostream &operator<<(std::ostream &out, const Listed &s) {
    return out << "{" << s.slot << ", " << s.name << ", " << s.bytes << ", " << s.release_id << ", "
               << static_cast<int>(s.status) << "}";
}

// A case runs in a fixed order: build fills the root, faults then spoils the provider, and chosen
// is inspected. The defaults describe a case with no faults that inspects the root and expects no
// suggestion.
struct InspectCase {
    const char *name;
    std::function<void(FolderTree &)> build;
    Status status;
    std::string error;  // "$ROOT" stands for the save root
    // Left as nullopt, the list is not checked at all; an empty vector instead demands that no
    // saves are found.
    std::optional<std::vector<Listed>> saves = std::nullopt;
    std::function<void(FaultyFiles &, const fs::path &root)> faults = nullptr;
    std::string chosen = "";  // the folder inspected, relative to the root; empty: the root itself
    std::string suggested = "";
};

// Replaces the marker wherever it occurs and returns other text as it was. The search starts over
// after each replacement, so a root whose own path held "$ROOT" would keep the loop from ending.
std::string with_root(std::string text, const fs::path &root) {
    for (size_t at; (at = text.find("$ROOT")) != std::string::npos;) {
        text.replace(at, 5, root.string());
    }
    return text;
}

// Leaves the root as an existing folder with nothing in it, unlike a missing folder, which the
// case with chosen set to "gone" covers.
void nothing(FolderTree &) {}

TEST(SaveFolder, TellsWhetherTheGameCanUseARoot) {
    const std::string cannot_read = ", which is not a memory card save";
    // A file that breaks the rules of a slot spoils the whole root, while a claimed save with bad
    // contents is only marked in its own entry and the root stays Ready. A claimed save that
    // cannot be read is treated like the latter and listed as WrongSize. Hidden files are passed
    // over. The bytes must fill whole blocks: 10,000 is one block of 8192 and 1808 over, so it is
    // refused, and so is an empty file. A file no edition claims is listed as Valid with an empty
    // release id.
    const InspectCase cases[] = {
        {"no slot folders", nothing, Status::Empty, "", std::vector<Listed>{}},
        {"empty slot folders", [](FolderTree &t) { t.folder("slot0").folder("slot1"); }, Status::Empty, ""},
        {"saves in both slots",
         [](FolderTree &t) { t.file(slot_path(1, kJp2), save(2)).file(slot_path(0, kJp), save(1)); }, Status::Ready, "",
         std::vector<Listed>{{0, kJp, 16'384, "jp", SaveStatus::Valid}, {1, kJp2, 16'384, "jp", SaveStatus::Valid}}},
        {"a missing folder", nothing, Status::Missing, "the folder is not available", std::nullopt, nullptr, "gone"},
        {"a file", [](FolderTree &t) { t.file("saves.zip", {1}); }, Status::NotADirectory,
         "the selected path is not a folder", std::nullopt, nullptr, "saves.zip"},
        {"a slot folder", [](FolderTree &t) { t.folder("saves/slot1"); }, Status::SlotDirectorySelected,
         "this is a slot folder; choose the folder that contains it", std::nullopt, nullptr, "saves/slot1", "saves"},
        {"a slot folder with a trailing separator", [](FolderTree &t) { t.folder("saves/slot0"); },
         Status::SlotDirectorySelected, "this is a slot folder; choose the folder that contains it", std::nullopt,
         nullptr, "saves/slot0/", "saves"},
        {"a folder named slot2", [](FolderTree &t) { t.folder("slot2"); }, Status::Empty, "", std::nullopt, nullptr,
         "slot2"},
        {"a folder named Slot0", [](FolderTree &t) { t.folder("Slot0"); }, Status::Empty, "", std::nullopt, nullptr,
         "Slot0"},
        {"slot0 as a file", [](FolderTree &t) { t.file("slot0", save()); }, Status::GameCannotRead,
         "slot0 is not a folder"},
        {"a note in a slot", [](FolderTree &t) { t.file(slot_path(0, "notes.txt"), Bytes(5, 'x')); },
         Status::GameCannotRead, "the slot0 folder contains notes.txt" + cannot_read},
        {"a hidden file beside a save",
         [](FolderTree &t) { t.file(slot_path(0, ".DS_Store"), Bytes(5, 'x')).file(slot_path(0, kJp), save()); },
         Status::Ready, "", std::vector<Listed>{{0, kJp, 16'384, "jp", SaveStatus::Valid}}},
        {"a link to a save",
         [](FolderTree &t) { t.file("elsewhere/" + kJp, save()).link(slot_path(1, kJp), "../elsewhere/" + kJp); },
         Status::GameCannotRead, "the slot1 folder contains " + kJp + cannot_read},
        {"a folder in a slot", [](FolderTree &t) { t.folder(slot_path(0, kJp)); }, Status::GameCannotRead,
         "the slot0 folder contains " + kJp + cannot_read},
        {"a name holding a tab", [](FolderTree &t) { t.file(slot_path(0, "A\tB"), blocks(1)); },
         Status::GameCannotRead, "the slot0 folder contains A\tB" + cannot_read},
        {"a name holding a colon", [](FolderTree &t) { t.file(slot_path(0, "A:B"), blocks(1)); },
         Status::GameCannotRead, "the slot0 folder contains A:B" + cannot_read},
        {"a 21-byte name", [](FolderTree &t) { t.file(slot_path(0, std::string(21, 'A')), blocks(1)); },
         Status::GameCannotRead, "the slot0 folder contains " + std::string(21, 'A') + cannot_read},
        {"a name beyond ASCII", [](FolderTree &t) { t.file(slot_path(0, "Spielst\xC3\xA4nde"), blocks(1)); },
         Status::Ready, "", std::vector<Listed>{{0, "Spielst\xC3\xA4nde", 8192, "", SaveStatus::Valid}}},
        {"a file of part of a block", [](FolderTree &t) { t.file(slot_path(0, kUnclaimed), Bytes(10'000, 1)); },
         Status::GameCannotRead, "the slot0 folder contains " + kUnclaimed + cannot_read},
        {"an empty file", [](FolderTree &t) { t.file(slot_path(1, kUnclaimed), {}); }, Status::GameCannotRead,
         "the slot1 folder contains " + kUnclaimed + cannot_read},
        {"sixteen blocks in a slot",
         [](FolderTree &t) { t.file(slot_path(0, "A"), blocks(8)).file(slot_path(0, "B"), blocks(8)); },
         Status::GameCannotRead, "the slot0 folder holds more than 15 blocks"},
        {"fifteen blocks in each slot",
         [](FolderTree &t) {
             // 8 + 7 blocks fill slot 0 and 15 fill slot 1. The 30 together are accepted, so the
             // limit of 15 holds for a slot and not for the root.
             t.file(slot_path(0, "A"), blocks(8)).file(slot_path(0, "B"), blocks(7)).file(slot_path(1, "C"), blocks(15));
         },
         Status::Ready, ""},
        {"a save of another edition",
         [](FolderTree &t) { t.file(slot_path(0, kJp), save()).file(slot_path(1, kUs), save()); }, Status::OtherRegion,
         kUs + " is a save from another edition of the game"},
        {"a file no edition claims", [](FolderTree &t) { t.file(slot_path(1, kUnclaimed), blocks(3)); }, Status::Ready,
         "", std::vector<Listed>{{1, kUnclaimed, 3 * 8192, "", SaveStatus::Valid}}},
        {"a claimed save with a bad checksum",
         [](FolderTree &t) { t.file(slot_path(0, kJp), SaveFile().checksum(0).bytes()); }, Status::Ready, "",
         std::vector<Listed>{{0, kJp, 16'384, "jp", SaveStatus::BadChecksum}}},
        {"a claimed save of one block", [](FolderTree &t) { t.file(slot_path(0, kJp), blocks(1)); }, Status::Ready, "",
         std::vector<Listed>{{0, kJp, 8192, "jp", SaveStatus::WrongSize}}},
        {"a claimed save that cannot be read", [](FolderTree &t) { t.file(slot_path(0, kJp), save()); }, Status::Ready,
         "", std::vector<Listed>{{0, kJp, 16'384, "jp", SaveStatus::WrongSize}},
         [](FaultyFiles &f, const fs::path &) { f.fail_read = [](const fs::path &) { return true; }; }},
        {"a slot folder that cannot be listed", [](FolderTree &t) { t.file(slot_path(1, kJp), save()); },
         Status::Unreadable, "cannot read $ROOT/slot1: " + kIoError, std::nullopt,
         [](FaultyFiles &f, const fs::path &root) {
             // The hook is called after this function has returned, so it holds its own copy of
             // root. It fails the listing of slot1 alone, which is why the error names that
             // folder.
             f.fail_list = [root](const fs::path &p) { return p == root / "slot1"; };
         }},
        {"a read-only root with writable slots", [](FolderTree &t) { t.folder("slot0").folder("slot1"); },
         Status::NotWritable, "the folder is read-only, so the game could not save there", std::nullopt,
         [](FaultyFiles &f, const fs::path &root) { f.read_only = {root}; }},
        {"a read-only slot", [](FolderTree &t) { t.file(slot_path(1, kJp), save()).folder("slot0"); },
         Status::NotWritable, "the folder is read-only, so the game could not save there", std::nullopt,
         [](FaultyFiles &f, const fs::path &root) { f.read_only = {root / "slot1"}; }},
        {"a read-only root without slot folders", nothing, Status::NotWritable,
         "the folder is read-only, so the game could not save there", std::nullopt,
         [](FaultyFiles &f, const fs::path &root) { f.read_only = {root}; }},
    };
    for (const InspectCase &c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        FolderTree tree(dir / "root");
        c.build(tree);
        const auto before = kesh::test::tree_contents(tree.root());
        FaultyFiles faults;
        if (c.faults) {
            c.faults(faults, tree.root());
        }
        // Joined as text, so "saves/slot0/" reaches inspect with its trailing separator.
        const fs::path chosen = c.chosen.empty() ? tree.root() : fs::path(tree.root().string() + "/" + c.chosen);
        // With "jp" as the edition in use, a save the catalogue gives to "us" makes the root
        // OtherRegion.
        const SaveFolder::Inspection found = SaveFolder::inspect(chosen, catalog(), "jp");
        EXPECT_EQ(c.status, found.status);
        EXPECT_EQ(with_root(c.error, tree.root()), found.error);
        // Paths compare element by element, so a suggestion of "saves/" would not equal "saves";
        // the expected one has no separator at its end.
        EXPECT_EQ(c.suggested.empty() ? fs::path() : tree / c.suggested, found.suggested_root);
        if (c.saves) {
            std::vector<Listed> listed;
            for (const SaveFolder::Save &s : found.saves) {
                listed.push_back({s.slot, s.name, s.bytes, s.release_id, s.status});
            }
            // Order counts too: the case with saves in both slots writes slot 1 first, yet expects
            // slot 0 first in the list.
            EXPECT_EQ(*c.saves, listed);
        }
        // Inspecting only reads: the write probes leave nothing behind.
        EXPECT_EQ(before, kesh::test::tree_contents(tree.root()));
    }
}

// Records the paths inspect tries to write and lets the writes go through. slot0 does not exist
// here, so it gets no probe, and slot1 is probed before the root.
TEST(SaveFolder, ProbesTheRootAndEachSlotFolderWithAHiddenFile) {
    TempDir dir;
    FolderTree tree(dir / "root");
    tree.folder("slot1");
    FaultyFiles faults;
    std::vector<fs::path> probes;
    faults.fail_write = [&](const fs::path &p) {
        probes.push_back(p);
        return false;
    };
    EXPECT_EQ(Status::Empty, SaveFolder::inspect(tree.root(), catalog(), "jp").status);
    ASSERT_EQ(2u, probes.size());
    EXPECT_EQ(tree / "slot1", probes[0].parent_path());
    EXPECT_EQ(tree.root(), probes[1].parent_path());
    for (const fs::path &probe : probes) {
        // The leading dot makes the probe a hidden file, which an inspection passes over, so one
        // left in a slot would not be taken for a broken save. The pattern leaves the number open,
        // and regex_match demands that the whole name fits.
        EXPECT_TRUE(std::regex_match(probe.filename().string(), std::regex(R"(\.kesh-write-check-[0-9]+)")))
            << probe;
    }
}

// This rule is about what a folder may hold and is wider than the reader's rule for names on a
// card: 0x7F and bytes beyond ASCII pass here, though the card reader reports both as an invalid
// file name.
TEST(SaveFolder, AcceptsOnlyNamesACardFolderCanHold) {
    // Length is counted in bytes: 20 pass and 21 do not. The name with a zero byte is built with
    // its length, 3, because a plain literal would end at the zero and become "A", which is valid.
    // "(block 3)" is the kind of name the card reader gives to an entry whose own name is invalid,
    // and it passes as an ordinary name.
    const struct {
        std::string name;
        bool valid;
    } cases[] = {
        {"", false},
        {"A", true},
        {std::string(20, 'A'), true},
        {std::string(21, 'A'), false},
        {".A", false},
        {"A.B", true},
        {"A.", true},
        {"A\tB", false},
        {std::string("A\0B", 3), false},
        {"A\x1F", false},
        {"A B", true},
        {"A\x7F", true},
        {"Spielst\xC3\xA4nde", true},
        {"A*B", false},
        {"A/B", false},
        {"A:B", false},
        {"A?B", false},
        {"A\\B", false},
        {"(block 3)", true},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(c.valid, SaveFolder::valid_card_name(c.name)) << "\"" << c.name << "\"";
    }
}

// slot0 is made before slot1 and the first failure ends the call, so the message names slot0 when
// neither exists. With slot0 already present, a read-only root fails only at slot1, which shows
// that an existing folder is accepted as it is.
TEST(SaveFolder, InitializeCreatesBothSlotFoldersOrNamesTheOneItCouldNot) {
    const struct {
        const char *name;
        std::function<void(FolderTree &)> build;
        std::string read_only;  // relative to the temporary folder
        bool created;
        std::string error;      // "$ROOT" stands for the save root
    } cases[] = {
        {"a root that does not exist yet", [](FolderTree &) {}, "", true, ""},
        {"a root with one slot folder", [](FolderTree &t) { t.folder("saves/slot1"); }, "", true, ""},
        {"a root that cannot be created", [](FolderTree &) {}, ".", false, "cannot create $ROOT/slot0: " + kReadOnly},
        {"a read-only root holding slot0", [](FolderTree &t) { t.folder("saves/slot0"); }, "saves", false,
         "cannot create $ROOT/slot1: " + kReadOnly},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        FolderTree tree(dir / "parent");
        c.build(tree);
        // The root is one level below the tree's own folder, so that it can be missing while its
        // parent exists and can be made read-only.
        const fs::path root = tree / "saves";
        FaultyFiles faults;
        if (!c.read_only.empty()) {
            faults.read_only = {c.read_only == "." ? tree.root() : tree / c.read_only};
        }
        std::string error;
        EXPECT_EQ(c.created, SaveFolder::initialize(root, &error));
        EXPECT_EQ(with_root(c.error, root), error);
        // Success has to mean that both folders exist; one alone, as after the failure at slot1,
        // does not count.
        EXPECT_EQ(c.created, fs::is_directory(root / "slot0") && fs::is_directory(root / "slot1"));
        // A second call gives the same answer: after a success the folders are already there, and
        // after a failure the fault still holds. It also passes null for the error, which
        // initialize has to accept.
        EXPECT_EQ(c.created, SaveFolder::initialize(root, nullptr));
    }
}

}  // namespace
