// The folder verifier over copies of a synthetic edition changed the ways users' folders differ.

#include "launcher/core/disc/folder_verifier.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <fstream>
#include <functional>

#include "launcher/core/common/progress.h"
#include "launcher/core/disc/file_manifest.h"
#include "tests/support/faulty_streams.h"
#include "tests/support/folder_tree.h"
#include "tests/support/forwarding_files_provider.h"
#include "tests/support/synthetic_edition.h"
#include "tests/support/temp_dir.h"

using kesh::launcher::FileManifest;
using kesh::launcher::FileSnapshot;
using kesh::launcher::FolderVerifier;
using kesh::launcher::Progress;
using kesh::launcher::ReleaseCatalog;
using kesh::test::Bytes;
using kesh::test::FolderTree;
using kesh::test::TempDir;
namespace fs = std::filesystem;

namespace {

using Status = FolderVerifier::Result::Status;
using Lines = std::vector<std::string>;

// The wording is compared whole by expect_result, so a message changed in the verifier has to be
// changed here as well.
const std::string kMoreThanOne = "the folder contains executables from more than one edition";
const std::string kNoExecutable = "the folder does not contain a supported game executable at its top level";
const std::string kOtherNames = "the files match, but their names differ from the exact names the game opens";

kesh::test::EditionOptions with_twin() {
    // TWIN.DAT holds the same bytes as BIN/SUB/DEEP.DAT, so a link from one to the other matches.
    kesh::test::EditionOptions options;
    // Both arguments have to stay those the edition uses for DEEP.DAT. With other bytes, the row
    // that replaces TWIN.DAT with a link would end in a mismatch instead of Verified.
    options.extra_files = {{"TWIN.DAT", kesh::test::random_bytes(3000, 4)}};
    return options;
}

// One edition with its file list, and a catalogue that also names editions whose lists are absent,
// unloadable or made for another edition.
struct Fixture {
    TempDir dir;
    // Members are built in the order they are declared, and edition is given a path inside dir, so
    // dir has to stay above it. Destruction runs the other way, which leaves the directory for
    // last.
    kesh::test::SyntheticEdition edition{dir / "edition", with_twin()};
    FileManifest list;
    ReleaseCatalog catalog;
    // Writes the edition's own list, then a catalogue beside it, and loads both. The catalogue
    // names its lists by bare file name, so they are looked for in the folder the catalogue was
    // loaded from.
    Fixture() {
        const fs::path data = dir / "data";
        fs::create_directories(data);
        kesh::test::write_file(data / "jp.json", edition.manifest_json());
        const std::string zeros(40, '0');
        // With an empty manifest argument the member is left out altogether, which is how "us"
        // becomes an edition that is recognised but has no file list. The sha1 is there because
        // the catalogue refuses a release without 40 digits.
        auto entry = [&](const std::string &id, const std::string &executable, const std::string &manifest) {
            return "{\"id\": \"" + id + "\", \"executable\": \"" + executable + "\", \"raw\": {\"sha1\": \"" + zeros +
                   "\"}" + (manifest.empty() ? "" : ", \"manifest\": \"" + manifest + "\"") + "}";
        };
        // "xx" names a list that is not written, and "yy" borrows the list made for "jp". A folder
        // whose executable is renamed to SLYY_000.01 is thus recognised as "yy" and then turned
        // down because the list is for another edition.
        kesh::test::write_file(data / "supported-discs.json",
                               kesh::test::catalog_json({edition.catalog_entry("jp.json"), entry("us", "SLUS_044.17", ""),
                                                         entry("xx", "SLXX_000.01", "absent.json"),
                                                         entry("yy", "SLYY_000.01", "jp.json")}));
        std::string error;
        // ASSERT macros return from the function they stand in and do not compile in a
        // constructor, so EXPECT is used. A failure here is reported under whichever test asks for
        // the fixture first.
        EXPECT_TRUE(catalog.load(data / "supported-discs.json", &error)) << error;
        EXPECT_TRUE(list.load(data / "jp.json", &error)) << error;
    }
    // The hashed byte count to expect when each listed file was read once.
    std::uint64_t total() const { return list.total_bytes(); }
};

Fixture &fixture() {
    // Built on first use and then shared between tests, so the edition and its lists must stay as
    // they are. Tests change the copies they get from copy_of_edition.
    static Fixture made;
    return made;
}

struct Expected {
    Status status;
    std::string error = "";
    // Rows fill these fields by position, and these five share one type. Swapping two of them
    // would still compile and would silently change what the rows mean.
    Lines missing = {}, unexpected = {}, mismatched = {}, unreadable = {}, renamed = {};
    const char *release = nullptr;
    std::uint64_t hashed = 0;
};

// What a row leaves out is checked too. A row of just Status::NotFound and its message also
// demands five empty lists, no release and zero hashed bytes.
void expect_result(const Expected &x, const FolderVerifier::Result &r) {
    EXPECT_EQ(x.status, r.status);
    EXPECT_EQ(x.error, r.error);
    EXPECT_EQ(x.missing, r.missing);
    EXPECT_EQ(x.unexpected, r.unexpected);
    EXPECT_EQ(x.mismatched, r.mismatched);
    EXPECT_EQ(x.unreadable, r.unreadable);
    EXPECT_EQ(x.renamed, r.renamed);
    // Null on either side becomes "(none)", so a missing release shows up as an ordinary mismatch
    // and is not dereferenced.
    EXPECT_EQ(x.release ? std::string(x.release) : "(none)", r.release ? r.release->id : "(none)");
    EXPECT_EQ(x.hashed, r.hashed_bytes);
}

// A fresh copy of the edition's files.
FolderTree copy_of_edition(const fs::path &root) {
    FolderTree tree(root);
    tree.files(fixture().edition.files);
    return tree;
}

// The files provider with faults chosen by a test.
class Faults final : public kesh::test::ForwardingFilesProvider {
public:
    // The defaults let everything through, so a test sets only the fault it wants and the rest of
    // the check runs against the real files.
    std::function<void(const fs::path &)> before_read = [](const fs::path &) {};
    std::function<bool(const fs::path &)> refuse_read = [](const fs::path &) { return false; };
    std::function<bool(const fs::path &)> refuse_time = [](const fs::path &) { return false; };
    bool listing_fails = false;
    // How many rows survive in front of the error. The verifier words the two cases differently:
    // none gives "cannot read", some give "cannot list".
    size_t listing_keeps = 0;

    std::unique_ptr<std::istream> open_read(const fs::path &p, std::ios_base::openmode mode) override {
        // Runs before the refusal and before the real open, so a change made to the file here is
        // already in place when the stream starts reading it.
        before_read(p);
        return refuse_read(p) ? kesh::test::unopened_input() : next().open_read(p, mode);
    }
    fs::file_time_type last_write_time(const fs::path &p, std::error_code &e) override {
        if (refuse_time(p)) {
            // Mirrors the standard function, which reports failure through the error code and
            // returns the minimum time.
            e = std::make_error_code(std::errc::io_error);
            return fs::file_time_type::min();
        }
        return next().last_write_time(p, e);
    }
    std::vector<kesh::launcher::FileEntry> list(const fs::path &p, bool recursive, std::error_code &e) override {
        std::vector<kesh::launcher::FileEntry> rows = next().list(p, recursive, e);
        if (listing_fails) {
            // The minimum keeps resize from growing a short listing with empty entries: with 1
            // real row and listing_keeps at 2, one row remains.
            rows.resize(std::min(rows.size(), listing_keeps));
            e = std::make_error_code(std::errc::io_error);
        }
        return rows;
    }
};

}  // namespace

TEST(FolderVerifier, IdentifiesAndVerifiesUsersFolders) {
    Fixture &f = fixture();
    const fs::path outside = f.dir / "outside";
    // Kept under the fixture's directory and not under a case's own, so links to it really leave
    // the folder being verified.
    FolderTree(outside).file("FILE.DAT", Bytes(3, 3));
    const std::string io_error = std::make_error_code(std::errc::io_error).message();
    struct Case {
        const char *name;
        // Returns void so that a row can use ASSERT, as the pipe row does. Such a failure leaves
        // only the row's function; the case itself goes on.
        std::function<void(FolderTree &)> change;
        // The hashed count shows how far the check got. Zero means that names, links or sizes
        // settled it; f.total() means the listed files were read. FIELD.BIN has 10,000 bytes, so a
        // 9,999-byte one is caught by size with nothing hashed, while README.TXT keeps its 100
        // bytes and differs only once it is read.
        Expected expected;
    };
    // The rows also pin which finding wins. Links that lead outside end the check before an
    // edition is named, so those rows have no release. A dead link or a pipe does not stop the
    // hashing: the listed files are still read and the odd entry is reported as unreadable. Wrong
    // names with right bytes are hashed in full before LayoutUnsupported is given.
    const Case cases[] = {
        {"an exact copy", [](FolderTree &) {}, {Status::Verified, "", {}, {}, {}, {}, {}, "jp", f.total()}},
        {"desktop metadata anywhere",
         [](FolderTree &t) { t.file(".DS_Store", Bytes(9)).file("BIN/Thumbs.db", Bytes(9)).file("BIN/SUB/desktop.ini", {}); },
         {Status::Verified, "", {}, {}, {}, {}, {}, "jp", f.total()}},
        {"a metadata name in another case", [](FolderTree &t) { t.file("BIN/.ds_store", Bytes(9)); },
         {Status::UnknownContents, "", {}, {"BIN/.ds_store"}, {}, {}, {}, "jp"}},
        {"the executable in lower case", [](FolderTree &t) { t.rename("SLPS_033.82", "slps_033.82"); },
         {Status::LayoutUnsupported, kOtherNames, {}, {}, {}, {}, {"slps_033.82 -> SLPS_033.82"}, "jp", f.total()}},
        {"the executable with its disc version", [](FolderTree &t) { t.rename("SLPS_033.82", "SLPS_033.82;1"); },
         {Status::LayoutUnsupported, kOtherNames, {}, {}, {}, {}, {"SLPS_033.82;1 -> SLPS_033.82"}, "jp", f.total()}},
        {"a folder in lower case", [](FolderTree &t) { t.rename("BIN", "bin"); },
         {Status::LayoutUnsupported, kOtherNames, {}, {}, {}, {}, {"bin/FIELD.BIN -> BIN/FIELD.BIN",
                                                                   "bin/SUB/DEEP.DAT -> BIN/SUB/DEEP.DAT"},
          "jp", f.total()}},
        {"versions that are not only digits stay", [](FolderTree &t) { t.file("A;1X", {}).file("B;", {}); },
         {Status::UnknownContents, "", {}, {"A;1X", "B;"}, {}, {}, {}, "jp"}},
        {"the executable only in a folder", [](FolderTree &t) { t.rename("SLPS_033.82", "BIN/SLPS_033.82"); },
         {Status::NotAGameFolder, kNoExecutable}},
        {"an empty folder", [](FolderTree &t) { fs::remove_all(t.root()), fs::create_directory(t.root()); },
         {Status::NotAGameFolder, kNoExecutable}},
        {"a listed file missing", [](FolderTree &t) { t.remove("README.TXT"); },
         {Status::UnknownContents, "", {"README.TXT"}, {}, {}, {}, {}, "jp"}},
        {"a file more", [](FolderTree &t) { t.file("EXTRA.DAT", Bytes(1)); },
         {Status::UnknownContents, "", {}, {"EXTRA.DAT"}, {}, {}, {}, "jp"}},
        {"a file of another size, found before hashing", [](FolderTree &t) { t.file("BIN/FIELD.BIN", Bytes(9999)); },
         {Status::UnknownContents, "", {}, {}, {"BIN/FIELD.BIN"}, {}, {}, "jp"}},
        {"a file with other bytes", [](FolderTree &t) { t.file("README.TXT", Bytes(100, 0xEE)); },
         {Status::UnknownContents, "", {}, {}, {"README.TXT"}, {}, {}, "jp", f.total()}},
        {"a link to a listed file inside", [](FolderTree &t) { t.remove("TWIN.DAT").link("TWIN.DAT", "BIN/SUB/DEEP.DAT"); },
         {Status::Verified, "", {}, {}, {}, {}, {}, "jp", f.total()}},
        {"a link to a folder inside", [](FolderTree &t) { t.link("ALSO", "BIN").link("BIN/SUB/UP", ".."); },
         {Status::Verified, "", {}, {}, {}, {}, {}, "jp", f.total()}},
        {"links to a file and a folder outside",
         [&](FolderTree &t) { t.link("OUT.DAT", outside / "FILE.DAT").link("BIN/OUT", outside); },
         {Status::UnsafeLink, "the folder contains links that point outside it", {}, {"BIN/OUT", "OUT.DAT"}}},
        {"a link climbing out", [](FolderTree &t) { t.link("BIN/SUB/ROOT", "../../.."); },
         {Status::UnsafeLink, "the folder contains links that point outside it", {}, {"BIN/SUB/ROOT"}}},
        {"a link that leads nowhere", [](FolderTree &t) { t.link("GONE", "NOTHING"); },
         {Status::Unreadable, "", {}, {}, {}, {"GONE"}, {}, "jp", f.total()}},
        {"a pipe", [](FolderTree &t) { ASSERT_EQ(0, ::mkfifo((t / "PIPE").c_str(), 0600)); },
         {Status::Unreadable, "", {}, {}, {}, {"PIPE"}, {}, "jp", f.total()}},
        {"two editions' executables", [](FolderTree &t) { t.file("SLUS_044.17", Bytes(4)); },
         {Status::UnknownContents, kMoreThanOne}},
        {"an edition without a file list", [](FolderTree &t) { t.rename("SLPS_033.82", "SLUS_044.17"); },
         {Status::RegionUnavailable, "no trusted file list is available for this edition yet", {}, {}, {}, {}, {}, "us"}},
        {"a file list that does not load", [](FolderTree &t) { t.rename("SLPS_033.82", "SLXX_000.01"); },
         {Status::RegionUnavailable, "cannot read " + (f.dir / "data" / "absent.json").string() + ": No such file or directory",
          {}, {}, {}, {}, {}, "xx"}},
        {"a file list made for another edition", [](FolderTree &t) { t.rename("SLPS_033.82", "SLYY_000.01"); },
         {Status::RegionUnavailable, "the file list doesn't match this edition", {}, {}, {}, {}, {}, "yy"}},
    };
    const FolderVerifier verifier(f.catalog);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        FolderTree tree = copy_of_edition(dir / "game");
        c.change(tree);
        const FolderVerifier::Result result = verifier.verify(tree.root(), Progress());
        // The links are listed in the system's order; only the set matters here.
        FolderVerifier::Result sorted = result;
        // Only this list is sorted, so rows must give their unexpected names in byte order, such
        // as "BIN/OUT" before "OUT.DAT". The other lists are compared in the order the verifier
        // gives them.
        std::sort(sorted.unexpected.begin(), sorted.unexpected.end());
        expect_result(c.expected, sorted);
        // A later check skips what a snapshot vouches for, so a folder that did not verify must
        // not come back with snapshot entries.
        EXPECT_EQ(c.expected.status == Status::Verified, !result.snapshot.entries.empty());
    }

    // Two names the game would open as one: both are named, in listing order.
    TempDir dir;
    FolderTree tree = copy_of_edition(dir / "game");
    // The ";1" is dropped when names are normalized, so this file and the executable both become
    // SLPS_033.82. The bytes are equal as well, which leaves the clash of names as the only thing
    // wrong.
    tree.file("SLPS_033.82;1", f.edition.files.at("SLPS_033.82"));
    std::vector<std::string> order;
    // Directory order is unspecified, so it is read from the folder itself. The expected text
    // relies on the verifier walking the unchanged folder in the same order.
    for (const auto &entry : fs::directory_iterator(tree.root())) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("SLPS_033.82")) {
            order.push_back(name);
        }
    }
    // The next check indexes order[0] and order[1], so the test has to stop if both were not
    // found.
    ASSERT_EQ(2u, order.size());
    expect_result({Status::LayoutUnsupported, "several files have the same name after normalization", {}, {}, {}, {},
                   {order[0] + ", " + order[1] + " -> SLPS_033.82"}, "jp"},
                  verifier.verify(tree.root(), Progress()));

    kesh::test::write_file(dir / "plain", "");
    // A path that is a plain file is answered just like one that does not exist, both when the
    // edition is looked up and when the list is already known.
    for (const fs::path &not_a_folder : {dir / "absent", dir / "plain"}) {
        expect_result({Status::NotFound, "the folder is not available"}, verifier.verify(not_a_folder, Progress()));
        expect_result({Status::NotFound, "the folder is not available"},
                      FolderVerifier::check(not_a_folder, f.list, nullptr, Progress()));
    }
}

TEST(FolderVerifier, HoldsAtTwentyThousandFiles) {
    TempDir dir;
    FolderTree tree = copy_of_edition(dir / "game");
    const size_t listed = fixture().edition.files.size();
    // Tops the folder up to one file over the limit. With 5 listed files and a limit of 20, it
    // would add F5 to F20, which is 16 files and 21 in total.
    for (size_t i = listed; i < FolderVerifier::max_files + 1; ++i) {
        // The temporary stream creates an empty file and closes it at the end of the statement, so
        // the loop does not hold thousands of files open.
        std::ofstream(tree / ("F" + std::to_string(i)));
    }
    const FolderVerifier verifier(fixture().catalog);
    expect_result({Status::NotAGameFolder, "the folder contains too many files to be a game folder"},
                  verifier.verify(tree.root(), Progress()));
    // Takes away the first file added, which leaves exactly max_files. The folders BIN and BIN/SUB
    // are still there, so the limit counts files alone.
    tree.remove("F" + std::to_string(listed));
    const FolderVerifier::Result at_limit = verifier.verify(tree.root(), Progress());
    EXPECT_EQ(Status::UnknownContents, at_limit.status);
    // Each remaining added file is unexpected: with the numbers 5 and 20 that is F6 to F20, or 15.
    EXPECT_EQ(FolderVerifier::max_files - listed, at_limit.unexpected.size());
}

TEST(FolderVerifier, ChecksAKnownInstallationAndSkipsWhatASnapshotShowsUnchanged) {
    Fixture &f = fixture();
    TempDir dir;
    FolderTree tree = copy_of_edition(dir / "game");
    const FolderVerifier::Result full = FolderVerifier::check(tree.root(), f.list, nullptr, Progress());
    // No release is expected because check is given a file list and no catalogue to look an
    // edition up in.
    expect_result({Status::Verified, "", {}, {}, {}, {}, {}, nullptr, f.total()}, full);
    EXPECT_EQ(tree.root(), full.snapshot.root);
    EXPECT_EQ(f.list.aggregate_sha256(), full.snapshot.manifest_sha256);
    ASSERT_EQ(f.list.entries.size(), full.snapshot.entries.size());
    // Snapshot entries are compared by index, so they have to follow the order of the file list.
    for (size_t i = 0; i < f.list.entries.size(); ++i) {
        EXPECT_EQ(f.list.entries[i].path, full.snapshot.entries[i].path);
        EXPECT_EQ(f.list.entries[i].bytes, full.snapshot.entries[i].bytes);
        // The time is kept as the raw tick count of the file clock, with no rounding, so that a
        // later check can compare it exactly.
        EXPECT_EQ(fs::last_write_time(tree / f.list.entries[i].path).time_since_epoch().count(),
                  full.snapshot.entries[i].modified_ticks);
    }

    FileSnapshot other_list = full.snapshot;
    // Same folder, same files and times, but another list digest. The entries alone must not be
    // enough to skip hashing.
    other_list.manifest_sha256 = std::string(64, 'b');
    // Leads to the very same files. The snapshot still does not apply, since its root is another
    // path than the one being checked.
    fs::create_directory_symlink(tree.root(), dir / "link");
    struct Case {
        const char *name;
        fs::path folder;
        const FileSnapshot *snapshot;
        std::uint64_t hashed;
    };
    // These rows have to run before the touch below, because the first one expects every file time
    // to be as the snapshot recorded it.
    const Case before_touch[] = {
        {"the snapshot of this folder and list", tree.root(), &full.snapshot, 0},
        {"a snapshot of another list", tree.root(), &other_list, f.total()},
        {"the same folder by another path", dir / "link", &full.snapshot, f.total()},
    };
    for (const Case &c : before_touch) {
        const FolderVerifier::Result r = FolderVerifier::check(c.folder, f.list, c.snapshot, Progress());
        EXPECT_EQ(Status::Verified, r.status) << c.name;
        EXPECT_EQ(c.hashed, r.hashed_bytes) << c.name;
    }
    // Changes the time and not the bytes, so the file is hashed again and still matches.
    tree.touch("BIN/FIELD.BIN");
    const FolderVerifier::Result touched = FolderVerifier::check(tree.root(), f.list, &full.snapshot, Progress());
    EXPECT_EQ(Status::Verified, touched.status);
    EXPECT_EQ(10'000u, touched.hashed_bytes) << "exactly the touched file";
}

TEST(FolderVerifier, FileFaultsAndCancellationEndTheCheck) {
    Fixture &f = fixture();
    const std::string io_error = std::make_error_code(std::errc::io_error).message();
    struct Case {
        const char *name;
        // The folder and the cancel flag are made anew for each case, so they are passed in and
        // not captured when the table is built.
        std::function<void(Faults &, const fs::path &root, std::atomic<bool> &cancel)> arrange;
        Expected expected;
    };
    const Case cases[] = {
        {"a file shrinking while it is hashed",
         [](Faults &faults, const fs::path &root, std::atomic<bool> &) {
             // The path is built once and held by value, because this function runs later, after
             // arrange has returned.
             faults.before_read = [field = root / "BIN/FIELD.BIN"](const fs::path &p) {
                 if (p == field) {
                     // By now the size has been accepted as 10,000 bytes, so the read comes up
                     // 5,000 short and the check ends without a verdict on the contents.
                     fs::resize_file(p, 5000);
                 }
             };
         },
         {Status::ChangedDuringCheck, "BIN/FIELD.BIN changed while it was being checked"}},
        {"a file that cannot be read",
         [](Faults &faults, const fs::path &, std::atomic<bool> &) {
             faults.refuse_read = [](const fs::path &p) { return p.filename() == "README.TXT"; };
         },
         {Status::Unreadable, "", {}, {}, {}, {"README.TXT"}, {}, nullptr, f.total() - 100}},
        {"a file whose time cannot be read",
         [](Faults &faults, const fs::path &, std::atomic<bool> &) {
             // Without its time the file does not make it into the set of found files, so it is
             // reported twice, as unreadable and as missing, and nothing is hashed.
             faults.refuse_time = [](const fs::path &p) { return p.filename() == "README.TXT"; };
         },
         {Status::UnknownContents, "", {"README.TXT"}, {}, {}, {"README.TXT"}}},
        {"a listing that fails at once",
         [](Faults &faults, const fs::path &, std::atomic<bool> &) { faults.listing_fails = true; },
         {Status::Unreadable, "cannot read {root}: " + io_error}},
        {"a listing that fails part-way",
         [](Faults &faults, const fs::path &, std::atomic<bool> &) {
             faults.listing_fails = true;
             faults.listing_keeps = 2;
         },
         {Status::Unreadable, "cannot list {root}: " + io_error}},
        {"cancelled while hashing",
         [](Faults &faults, const fs::path &, std::atomic<bool> &cancel) {
             // The first file opened raises the flag, so the cancellation arrives once hashing has
             // begun. The result then carries no lists and no byte count.
             faults.before_read = [&cancel](const fs::path &) { cancel = true; };
         },
         {Status::Cancelled}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        FolderTree tree = copy_of_edition(dir / "game");
        // Nothing hands this object to check: being constructed is enough for its faults to take
        // effect, and it has to live until the check returns.
        Faults faults;
        std::atomic<bool> cancel{false};
        c.arrange(faults, tree.root(), cancel);
        Expected expected = c.expected;
        // The folder's path is only known inside the loop, so rows write {root}, which is the 6
        // characters replaced here. Rows without it are left as they are.
        if (const size_t at = expected.error.find("{root}"); at != std::string::npos) {
            expected.error.replace(at, 6, tree.root().string());
        }
        expect_result(expected, FolderVerifier::check(tree.root(), f.list, nullptr, Progress(nullptr, &cancel)));
    }
}
