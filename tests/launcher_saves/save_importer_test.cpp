// Importing saves from a card into a slot folder: the plan of new, identical and conflicting saves,
// and every way a commit ends, each with what it leaves on disk, byte for byte. Read-only folders,
// failed writes, copies and renames come from the files provider, since tests run as root.

#include "launcher/core/saves/save_importer.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "launcher/core/saves/save_folder.h"
#include "tests/launcher_saves/save_fixtures.h"
#include "tests/support/faulty_files.h"
#include "tests/support/fixed_providers.h"
#include "tests/support/folder_tree.h"
#include "tests/support/save_file.h"
#include "tests/support/save_root.h"
#include "tests/support/temp_dir.h"

using kesh::launcher::MemoryCard;
using kesh::launcher::SaveImporter;
using kesh::test::Bytes;
using kesh::test::card_file;
using kesh::test::FaultyFiles;
using kesh::test::FolderTree;
using kesh::test::kJp;
using kesh::test::kJp2;
using kesh::test::kJp3;
using kesh::test::kUnclaimed;
using kesh::test::kUs;
using kesh::test::save_bytes;
using kesh::test::slot_path;
using kesh::test::TempDir;
namespace fs = std::filesystem;

namespace {

using Status = SaveImporter::Result::Status;
using Files = std::vector<MemoryCard::File>;
using Tree = std::map<std::string, Bytes>;

// Clock and random source are fixed so that the operation's name is known beforehand; the backup
// and staging folders bear it.
constexpr std::int64_t kNow = 1'734'567'890;
constexpr std::uint32_t kRandom = 0xFFFFFFFF;  // 4294967295 % 1000000 names the operation
const std::string kOperation = "1734567890-967295";
const std::string kIoError = FaultyFiles::io_error().message();
const std::string kReadOnly = FaultyFiles::read_only_error().message();
const std::string kBackupFolder = "backups/" + kOperation + "/slot0";
const std::string kBackups = kBackupFolder + "/";

Bytes blocks(size_t count) { return Bytes(count * kesh::launcher::SaveFolder::block_bytes, 0x22); }

// The slot 0 that most cases import into: two saves of the edition, and an empty slot 1.
void two_saves(FolderTree &t) { t.file(slot_path(0, kJp), save_bytes(1)).file(slot_path(0, kJp2), save_bytes(2)).folder("slot1"); }

// Two saves and a file no edition claims, of `count` blocks, in slot 0.
std::function<void(FolderTree &)> two_saves_and(size_t count) {
    // two_saves takes 4 blocks, so the slot holds count + 4: 9 gives 13, 10 gives 14, and 11 fills
    // all 15. count is captured by value because the returned function runs later.
    return [count](FolderTree &t) { two_saves(t.file(slot_path(0, kUnclaimed), blocks(count))); };
}

MemoryCard::File with_problem(MemoryCard::File file, std::string problem) {
    file.problem = std::move(problem);
    file.bytes.clear();
    return file;
}

std::string with_root(std::string text, const fs::path &root) {
    for (size_t at; (at = text.find("$ROOT")) != std::string::npos;) {
        text.replace(at, 5, root.string());
    }
    return text;
}

// Looks for the text anywhere in the whole path, not for a folder of that name, so it also fits
// temporary names built around a save's name.
bool under(const fs::path &p, const std::string &part) { return p.string().find(part) != std::string::npos; }

// The plan goes by name first and then by bytes: the same name with the same bytes is identical,
// the same name with other bytes is a conflict, and a name the slot lacks is new.
TEST(SaveImporter, PlanSortsTheChosenSavesAndCountsTheSlotsBlocks) {
    TempDir dir;
    FolderTree tree(dir / "root");
    two_saves(tree);
    // Files directly in slot 0 that are not hidden count towards blocks_used, so the hidden file,
    // the folder and the save in slot 1 are there to be left out.
    tree.file(slot_path(0, "BISLPS-03382GAME09"), save_bytes(9))
        .file(slot_path(0, kUnclaimed), Bytes(10'000, 1))  // a block and a part: one block
        .file(slot_path(0, ".hidden"), blocks(5))
        .folder(slot_path(0, "folder"))
        .file(slot_path(1, "BISLPS-03382GAME05"), blocks(4));
    FaultyFiles faults;
    // GAME09 on disk has the bytes of the chosen one, but they cannot be read. The plan has to
    // call that a conflict, since calling it identical would skip a save that was not compared.
    faults.fail_read = [&](const fs::path &p) { return p.filename() == "BISLPS-03382GAME09"; };

    const Files chosen = {card_file(kJp3, save_bytes(3)), card_file(kJp2, save_bytes(5)), card_file(kJp, save_bytes(1)),
                          card_file("BISLPS-03382GAME09", save_bytes(9))};
    const SaveImporter::Plan plan = SaveImporter::plan(tree.root(), 0, chosen);
    EXPECT_EQ(std::vector<std::string>{kJp3}, plan.new_names);
    EXPECT_EQ(std::vector<std::string>{kJp}, plan.identical_names);
    EXPECT_EQ((std::vector<std::string>{kJp2, "BISLPS-03382GAME09"}), plan.conflicting_names);  // one unreadable
    EXPECT_EQ(2 + 2 + 2 + 1, plan.blocks_used);
    // Counts the new save alone; identical saves and conflicts add nothing here.
    EXPECT_EQ(2, plan.blocks_needed);

    // A folder that does not exist reads as an empty slot and not as an error: the four chosen
    // saves are all new and need 4 * 2 = 8 blocks.
    const SaveImporter::Plan empty_slot = SaveImporter::plan(tree.root() / "elsewhere", 1, chosen);
    EXPECT_EQ(4u, empty_slot.new_names.size());
    EXPECT_EQ(0, empty_slot.blocks_used);
    EXPECT_EQ(8, empty_slot.blocks_needed);
}

// One import with the state it must leave. The loop adds changes to a snapshot taken before the
// commit, so a case lists only what differs.
struct CommitCase {
    const char *name;
    std::function<void(FolderTree &)> build;
    Files files;
    // The conflicts that may be overwritten. One that is not named here is kept, and an identical
    // save is skipped even if it is named.
    std::set<std::string> replace;
    Status status;
    std::string error;  // "$ROOT" stands for the save root
    Tree changes;       // entries added or changed below the root; a folder ends in "/" and has no bytes
    std::function<void(FaultyFiles &, const fs::path &root)> faults = nullptr;
    int slot = 0;
    std::array<int, 3> counts = {0, 0, 0};  // imported, skipped as identical, kept
    // Kept apart from changes, because a backup that fails to copy leaves its empty folders on
    // disk while the result names no backup directory.
    bool backed_up = false;
};

// The backup folder of this operation with the copies it holds.
Tree backups(const Tree &copies) {
    // The snapshot has entries for folders as well as for files, so the three nested folders are
    // listed by themselves; backups({}) is the state after a backup that failed to copy.
    Tree made = {{"backups/", {}}, {"backups/" + kOperation + "/", {}}, {kBackups, {}}};
    for (const auto &[name, bytes] : copies) {
        made[kBackups + name] = bytes;
    }
    return made;
}

// insert does not overwrite, so for a path in both trees the entry of a stays.
Tree joined(Tree a, const Tree &b) {
    a.insert(b.begin(), b.end());
    return a;
}

// A commit checks the saves before it makes the slot folders, stages the new contents before it
// backs up what they replace, and moves files into the slot last. A failure up to the backup
// therefore leaves the saves in the slot alone. A failed move is rolled back, and where the
// roll-back fails too, the error says which save is affected.
TEST(SaveImporter, CommitEndsFullyImportedOrWithTheSlotAsItWas) {
    const std::string no_space = " does not have enough free blocks for these saves.";
    // Only the move into the slot fails; staging renames its own temporary files too.
    const auto rename_of = [](std::string name) {
        return [name](FaultyFiles &f, const fs::path &root) {
            f.fail_rename = [name, root](const fs::path &, const fs::path &to) { return to == root / "slot0" / name; };
        };
    };
    // A replacement placed, then a new save whose placement fails: the roll-back must restore the first.
    const Files replace_then_new = {card_file(kJp2, save_bytes(5)), card_file(kJp3, save_bytes(3))};
    // The move of kJp3 fails after kJp2 was replaced, and the roll-back then fails as well. The
    // message gives both facts and the folder where the earlier save can be found.
    const std::string not_put_back = "cannot place " + kJp3 + ": " + kIoError + "; the earlier save " + kJp2 +
                                     " could not be put back and is kept in $ROOT/" + kBackupFolder;
    // The user's earlier save is then only in the backups, and the new one stays rather than nothing.
    const Tree new_save_left = joined({{slot_path(0, kJp2), save_bytes(5)}}, backups({{kJp2, save_bytes(2)}}));
    // A slot holds 15 blocks and a save takes 2: 13 + 2 = 15 fits, 14 + 2 = 16 does not, and a
    // full slot takes a replacement because 15 - 2 + 2 is still 15. Messages count slots from 1,
    // so slot 0 is Memory card 1. A save of no edition or a doubled name is refused before the
    // slot folders are made, as the unchanged empty root shows, while an import of no saves does
    // make them. A roll-back that works reports counts of 0; a new save that stays still counts as
    // imported.
    const CommitCase cases[] = {
        {"a new save", two_saves, {card_file(kJp3, save_bytes(3))}, {}, Status::Imported, "",
         {{slot_path(0, kJp3), save_bytes(3)}}, nullptr, 0, {1, 0, 0}},
        {"a new save into slot 1", two_saves, {card_file(kJp3, save_bytes(3))}, {}, Status::Imported, "",
         {{slot_path(1, kJp3), save_bytes(3)}}, nullptr, 1, {1, 0, 0}},
        {"a replaced save", two_saves, {card_file(kJp2, save_bytes(5))}, {kJp2}, Status::Imported, "",
         joined({{slot_path(0, kJp2), save_bytes(5)}}, backups({{kJp2, save_bytes(2)}})), nullptr, 0, {1, 0, 0}, true},
        {"new, identical and kept saves together", two_saves,
         {card_file(kJp, save_bytes(1)), card_file(kJp2, save_bytes(5)), card_file(kJp3, save_bytes(3))}, {},
         Status::Imported, "", {{slot_path(0, kJp3), save_bytes(3)}}, nullptr, 0, {1, 1, 1}},
        {"an identical save alone", two_saves, {card_file(kJp, save_bytes(1))}, {kJp}, Status::NothingToImport, "", {},
         nullptr, 0, {0, 1, 0}},
        {"a conflicting save not chosen", two_saves, {card_file(kJp2, save_bytes(5))}, {}, Status::NothingToImport, "",
         {}, nullptr, 0, {0, 0, 1}},
        {"no saves, into a root without slot folders", [](FolderTree &) {}, {}, {}, Status::NothingToImport, "",
         {{"slot0/", {}}, {"slot1/", {}}}},
        {"a save the card reader found broken", two_saves,
         {with_problem(card_file(kJp, save_bytes(1)), "block chain loops")}, {}, Status::InvalidSave,
         kJp + " is not a valid Selvane save", {}},
        {"a name a slot cannot hold", two_saves, {card_file("BISLPS-03382/A", save_bytes(3))}, {}, Status::InvalidSave,
         "BISLPS-03382/A is not a valid Selvane save", {}},
        {"contents the game would refuse", two_saves, {card_file(kJp3, kesh::test::SaveFile().magic(0).bytes())}, {},
         Status::InvalidSave, kJp3 + " is not a valid Selvane save", {}},
        {"a save no edition claims", [](FolderTree &) {}, {card_file(kUnclaimed, save_bytes(3))}, {},
         Status::WrongEdition, kUnclaimed + " is a save from another edition of the game", {}},
        {"a save of another edition", two_saves, {card_file(kJp3, save_bytes(3)), card_file(kUs, save_bytes(4))}, {},
         Status::WrongEdition, kUs + " is a save from another edition of the game", {}},
        {"one name twice on the card", [](FolderTree &) {},
         {card_file(kJp3, save_bytes(3)), card_file(kJp3, save_bytes(4))}, {}, Status::InvalidSave,
         kJp3 + " is on the memory card twice", {}},
        {"thirteen blocks and a new save", two_saves_and(9), {card_file(kJp3, save_bytes(3))}, {}, Status::Imported, "",
         {{slot_path(0, kJp3), save_bytes(3)}}, nullptr, 0, {1, 0, 0}},
        {"fourteen blocks and a new save", two_saves_and(10), {card_file(kJp3, save_bytes(3))}, {}, Status::NoSpace,
         "Memory card 1" + no_space, {}},
        {"fourteen blocks in slot 1",
         [](FolderTree &t) { t.file(slot_path(1, kUnclaimed), blocks(14)).folder("slot0"); },
         {card_file(kJp3, save_bytes(3))}, {}, Status::NoSpace, "Memory card 2" + no_space, {}, nullptr, 1},
        {"a part block counted whole",
         [](FolderTree &t) { two_saves_and(9)(t.file(slot_path(0, "X"), Bytes(10'000, 1))); },
         {card_file(kJp3, save_bytes(3))}, {}, Status::NoSpace, "Memory card 1" + no_space, {}},
        {"hidden files and folders count nothing",
         [](FolderTree &t) { two_saves_and(9)(t.file(slot_path(0, ".hidden"), blocks(5)).folder(slot_path(0, "F"))); },
         {card_file(kJp3, save_bytes(3))}, {}, Status::Imported, "", {{slot_path(0, kJp3), save_bytes(3)}}, nullptr, 0,
         {1, 0, 0}},
        {"a replaced save frees its blocks", two_saves_and(11), {card_file(kJp2, save_bytes(5))}, {kJp2},
         Status::Imported, "", joined({{slot_path(0, kJp2), save_bytes(5)}}, backups({{kJp2, save_bytes(2)}})), nullptr,
         0, {1, 0, 0}, true},
        {"slot folders that cannot be made", [](FolderTree &) {}, {card_file(kJp3, save_bytes(3))}, {},
         Status::DestinationUnavailable, "cannot create $ROOT/slot0: " + kReadOnly, {}, [](FaultyFiles &f, const fs::path &root) {
             // The slot folders do not exist yet, so this fault strikes at slot0. In the next case
             // they do, and the same fault strikes at the staging folder.
             f.read_only = {root};
         }},
        {"a staging folder that cannot be made", two_saves, {card_file(kJp3, save_bytes(3))}, {},
         Status::DestinationUnavailable, "cannot create $ROOT/.import-staging/" + kOperation + ": " + kReadOnly, {},
         [](FaultyFiles &f, const fs::path &root) { f.read_only = {root}; }},
        {"a full disk while staging", two_saves, {card_file(kJp2, save_bytes(5)), card_file(kJp3, save_bytes(3))}, {kJp2},
         Status::DestinationUnavailable, "cannot write " + kJp3 + " (the disk may be full)", {},
         [](FaultyFiles &f, const fs::path &) {
             // Fails the staged copy of the second save alone. The first is staged by then, yet no
             // backup folder appears, because backups wait until the saves are staged.
             f.fail_write = [](const fs::path &p) { return under(p, ".import-staging") && under(p, kJp3); };
         }},
        {"a staged save that does not read back", two_saves, {card_file(kJp3, save_bytes(3))}, {},
         Status::DestinationUnavailable, "cannot write " + kJp3 + " (the disk may be full)", {},
         [](FaultyFiles &f, const fs::path &) {
             // Writing succeeds but reading the staged save again does not, and this is reported
             // in the same words as a full disk.
             f.fail_read = [](const fs::path &p) { return under(p, ".import-staging"); };
         }},
        {"a backup that cannot be copied", two_saves, {card_file(kJp3, save_bytes(3)), card_file(kJp2, save_bytes(5))},
         {kJp2}, Status::Failed, "cannot back up " + kJp2, backups({}),
         [](FaultyFiles &f, const fs::path &) { f.fail_copy = [](const fs::path &, const fs::path &) { return true; }; }},
        {"the second of two placements failing after a replacement", two_saves, replace_then_new, {kJp2}, Status::Failed,
         "cannot place " + kJp3 + ": " + kIoError, backups({{kJp2, save_bytes(2)}}), rename_of(kJp3), 0, {0, 0, 0},
         true},
        {"the second of two placements failing after a new save", two_saves,
         {card_file(kJp3, save_bytes(3)), card_file(kJp2, save_bytes(5))}, {kJp2}, Status::Failed,
         "cannot place " + kJp2 + ": " + kIoError, backups({{kJp2, save_bytes(2)}}), rename_of(kJp2), 0, {0, 0, 0},
         true},
        {"an earlier save whose backup cannot be read back", two_saves, replace_then_new, {kJp2}, Status::Failed,
         not_put_back, new_save_left,
         [&](FaultyFiles &f, const fs::path &root) {
             // Two faults are needed: the failed move starts the roll-back, and the unreadable
             // backup then makes it fail. The new save stays in place and counts as imported.
             rename_of(kJp3)(f, root);
             f.fail_read = [](const fs::path &p) { return under(p, "backups"); };
         },
         0, {1, 0, 0}, true},
        {"an earlier save that cannot be written back", two_saves, replace_then_new, {kJp2}, Status::Failed,
         not_put_back, new_save_left,
         [&](FaultyFiles &f, const fs::path &root) {
             rename_of(kJp3)(f, root);
             // The backup is a copy and the placement a rename, so this write fault is first met
             // when the roll-back writes the earlier save into the slot.
             f.fail_write = [](const fs::path &p) { return under(p, "slot0/" + kJp2); };
         },
         0, {1, 0, 0}, true},
        {"a new save that cannot be taken out again", two_saves,
         {card_file(kJp3, save_bytes(3)), card_file("BISLPS-03382GAME03", save_bytes(4))}, {}, Status::Failed,
         "cannot place BISLPS-03382GAME03: " + kIoError + "; " + kJp3 + " could not be taken out of the slot again",
         {{slot_path(0, kJp3), save_bytes(3)}},
         [&](FaultyFiles &f, const fs::path &root) {
             rename_of("BISLPS-03382GAME03")(f, root);
             // Taking a new save out again means deleting it. The fault is limited to slot0 so
             // that clearing the staging folder is not disturbed.
             f.fail_remove = [](const fs::path &p) { return p.filename() == kJp3 && under(p, "slot0"); };
         },
         0, {1, 0, 0}},
        {"an older staging folder left by an interrupted import",
         [](FolderTree &t) { two_saves(t.file(".import-staging/1-1/" + kJp, save_bytes(7))); },
         {card_file(kJp3, save_bytes(3))}, {}, Status::Imported, "", {{slot_path(0, kJp3), save_bytes(3)}}, nullptr, 0,
         {1, 0, 0}},
    };
    for (const CommitCase &c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        FolderTree tree(dir / "root");
        c.build(tree);
        // Taken before the commit. Entries are added or replaced below but not removed, so a file
        // lost by the import fails the last check.
        Tree expected = kesh::test::tree_contents(tree.root());
        for (const auto &[path, bytes] : c.changes) {
            expected[path] = bytes;
        }
        FaultyFiles faults;
        if (c.faults) {
            c.faults(faults, tree.root());
        }
        kesh::test::FixedRandom random(kRandom);
        const SaveImporter::Result result =
            SaveImporter::commit(tree.root(), c.slot, c.files, c.replace, kesh::test::two_edition_catalog(), "jp",
                                 kesh::test::FixedClock(kNow), random);
        EXPECT_EQ(c.status, result.status);
        EXPECT_EQ(with_root(c.error, tree.root()), result.error);
        EXPECT_EQ(c.counts, (std::array<int, 3>{result.imported, result.skipped_identical, result.kept_existing}));
        EXPECT_EQ(c.backed_up ? tree / kBackupFolder : fs::path(), result.backup_directory);
        // Covers the whole root, so a staging folder left behind or a change in the other slot
        // fails as well.
        EXPECT_EQ(expected, kesh::test::tree_contents(tree.root()));
    }
}

}  // namespace
