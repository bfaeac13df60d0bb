// The disc importer over synthetic editions: identification by raw identity and by file list,
// installation into a verified, published folder, and every way an install stops without leaving
// anything half-made.

#include "launcher/core/disc/disc_importer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <fstream>
#include <memory>
#include <sstream>

#include "launcher/core/common/json.h"
#include "launcher/core/common/progress.h"
#include "launcher/core/disc/disc_image.h"
#include "launcher/core/disc/file_manifest.h"
#include "launcher/core/disc/folder_verifier.h"
#include "launcher/core/disc/iso9660_reader.h"
#include "tests/launcher_files/folder_names.h"
#include "tests/support/cd_sectors.h"
#include "tests/support/cue_sheet_writer.h"
#include "tests/support/faulty_streams.h"
#include "tests/support/fixed_providers.h"
#include "tests/support/forwarding_files_provider.h"
#include "tests/support/run_program.h"
#include "tests/support/synthetic_edition.h"
#include "tests/support/temp_dir.h"

using kesh::launcher::DiscImage;
using kesh::launcher::DiscImporter;
using kesh::launcher::FileManifest;
using kesh::launcher::FolderVerifier;
using kesh::launcher::Json;
using kesh::launcher::Progress;
using kesh::launcher::ReleaseCatalog;
using kesh::test::Bytes;
using kesh::test::EditionOptions;
using kesh::test::SyntheticEdition;
using kesh::test::TempDir;
namespace fs = std::filesystem;

namespace {

using Identification = DiscImporter::Identification;
using IdStatus = Identification::Status;
using Basis = Identification::Basis;
using InstallStatus = DiscImporter::InstallResult::Status;

constexpr std::int64_t kNow = 1'734'567'890;
constexpr std::uint32_t kRandom = 0xAB0A3F9C;  // only the low 24 bits name an installation
const std::string kInstallationId = "1734567890-0a3f9c";
const std::string kIoError = std::make_error_code(std::errc::io_error).message();

EditionOptions with_files(std::map<std::string, Bytes> files) {
    EditionOptions options;
    options.extra_files = std::move(files);
    return options;
}

EditionOptions another_edition() {
    EditionOptions options;
    options.id = "us";
    options.serial = "SLUS-04417";
    options.executable = "SLUS_044.17";
    return options;
}

// The editions the tests share: the one the catalogue knows, and discs that differ from it.
struct Editions {
    TempDir dir;
    SyntheticEdition base{dir / "base"};
    SyntheticEdition extra{dir / "extra", with_files({{"EXTRA.DAT", Bytes(77, 7)}})};
    SyntheticEdition resized{dir / "resized", with_files({{"README.TXT", Bytes(200, 2)}})};
    SyntheticEdition other{dir / "other", another_edition()};
    fs::path cue = dir / "base" / "disc.cue";
    Editions() { kesh::test::write_file(cue, kesh::test::single_track_cue("disc-mode2.bin")); }
};

Editions &editions() {
    static Editions made;
    return made;
}

// The files provider with faults chosen by a test; without any it is the disk.
class Faults final : public kesh::test::ForwardingFilesProvider {
public:
    std::function<bool(const fs::path &)> refuse_folder = [](const fs::path &) { return false; };
    std::function<bool(const fs::path &)> refuse_write = [](const fs::path &) { return false; };
    std::function<bool(const fs::path &)> refuse_read = [](const fs::path &) { return false; };
    std::function<bool(const fs::path &, const fs::path &)> refuse_rename = [](const fs::path &, const fs::path &) {
        return false;
    };
    std::function<void(const fs::path &)> before_write = [](const fs::path &) {};
    fs::path full_disk_file;
    size_t full_disk_room = 0;
    fs::path unflushable_file;
    std::optional<std::uint64_t> available;
    bool space_unknown = false;

    bool create_directories(const fs::path &p, std::error_code &e) override {
        if (refuse_folder(p)) {
            e = std::make_error_code(std::errc::io_error);
            return false;
        }
        return next().create_directories(p, e);
    }
    std::unique_ptr<std::ostream> open_write(const fs::path &p, std::ios_base::openmode mode) override {
        before_write(p);
        if (refuse_write(p)) {
            auto failed = std::make_unique<std::ostringstream>();
            failed->setstate(std::ios::failbit);
            return failed;
        }
        if (p == unflushable_file) {
            return kesh::test::unflushable_stream();
        }
        return p == full_disk_file ? kesh::test::full_disk_stream(full_disk_room) : next().open_write(p, mode);
    }
    std::unique_ptr<std::istream> open_read(const fs::path &p, std::ios_base::openmode mode) override {
        return refuse_read(p) ? kesh::test::unopened_input() : next().open_read(p, mode);
    }
    void rename(const fs::path &from, const fs::path &to, std::error_code &e) override {
        if (refuse_rename(from, to)) {
            e = std::make_error_code(std::errc::io_error);
            return;
        }
        next().rename(from, to, e);
    }
    fs::space_info space(const fs::path &p, std::error_code &e) override {
        if (space_unknown) {
            e = std::make_error_code(std::errc::io_error);
            return {static_cast<std::uintmax_t>(-1), static_cast<std::uintmax_t>(-1), static_cast<std::uintmax_t>(-1)};
        }
        fs::space_info info = next().space(p, e);
        if (available) {
            info.available = *available;
        }
        return info;
    }
};

bool under_staging(const fs::path &p) { return p.string().find("/.staging/") != std::string::npos; }

// What is left in a folder, as sorted relative paths of everything in it.
std::vector<std::string> everything_in(const fs::path &folder) {
    std::vector<std::string> found;
    std::error_code ignored;
    for (auto it = fs::recursive_directory_iterator(folder, ignored); it != fs::recursive_directory_iterator(); ++it) {
        found.push_back(it->path().lexically_relative(folder).generic_string());
    }
    std::sort(found.begin(), found.end());
    return found;
}

std::string replaced(std::string text, const std::map<std::string, std::string> &values) {
    for (const auto &[name, value] : values) {
        for (size_t at; (at = text.find(name)) != std::string::npos;) {
            text.replace(at, name.size(), value);
        }
    }
    return text;
}

struct Recorded {
    std::vector<Progress::Stage> stages;  // each stage once, in the order first seen
    std::map<Progress::Stage, std::pair<std::uint64_t, std::uint64_t>> last;
    bool monotonic = true;
};

Progress recording(Recorded &r) {
    return Progress(
        [&r](Progress::Stage stage, std::uint64_t done, std::uint64_t total) {
            if (r.stages.empty() || r.stages.back() != stage) {
                r.stages.push_back(stage);
            } else if (done < r.last[stage].first) {
                r.monotonic = false;
            }
            r.last[stage] = {done, total};
        },
        nullptr);
}

// The aggregate identity of the files in a folder, as Python's hashlib computes it.
std::string python_aggregate_of(const fs::path &folder) {
    const std::string script =
        "import hashlib, os, sys\nroot = sys.argv[1]\nfiles = []\n"
        "for d, _, names in os.walk(root):\n"
        "    for n in names:\n"
        "        p = os.path.join(d, n)\n"
        "        files.append((os.path.relpath(p, root).encode(), open(p, 'rb').read()))\n"
        "h = hashlib.sha256()\n"
        "for p, data in sorted(files):\n"
        "    h.update(p + b'\\0' + str(len(data)).encode() + b'\\0' + hashlib.sha256(data).hexdigest().encode() + b'\\n')\n"
        "print(h.hexdigest(), end='')\n";
    const kesh::test::ProgramResult r = kesh::test::run_program("/usr/bin/python3", {"-c", script, folder.string()});
    EXPECT_EQ(0, r.exit_status) << r.err;
    return r.out;
}

class Importer : public ::testing::Test {
protected:
    // A catalogue of one edition entry, with `manifest` written beside it when not empty.
    const ReleaseCatalog &catalog(const std::string &entry, const std::string &manifest = "") {
        const fs::path folder = dir_ / ("catalog" + std::to_string(++catalogs_));
        fs::create_directories(folder);
        if (!manifest.empty()) {
            kesh::test::write_file(folder / "manifest.json", manifest);
        }
        kesh::test::write_file(folder / "supported-discs.json", kesh::test::catalog_json({entry}));
        std::string error;
        EXPECT_TRUE(catalog_.load(folder / "supported-discs.json", &error)) << error;
        catalog_folder_ = folder;
        return catalog_;
    }
    const ReleaseCatalog &base_catalog() {
        return catalog(editions().base.catalog_entry("manifest.json"), editions().base.manifest_json());
    }
    FileManifest base_manifest() {
        FileManifest list;
        std::string error;
        EXPECT_TRUE(list.load(catalog_folder_ / "manifest.json", &error)) << error;
        return list;
    }
    // A copy of an image that a test may change.
    fs::path copy_of(const fs::path &image, const std::string &name = "disc.bin") {
        fs::copy_file(image, dir_ / name, fs::copy_options::overwrite_existing);
        return dir_ / name;
    }

    TempDir dir_;
    ReleaseCatalog catalog_;
    fs::path catalog_folder_;
    int catalogs_ = 0;
    kesh::test::FixedClock clock_{kNow};
    kesh::test::FixedRandom random_{kRandom};
};

}  // namespace

TEST_F(Importer, InstallsARawImageAsAVerifiedFolderAndChecksItQuickly) {
    const SyntheticEdition &edition = editions().base;
    const ReleaseCatalog &releases = base_catalog();
    const DiscImporter importer(releases, clock_, random_);

    Recorded identifying;
    const Identification found = importer.identify(edition.raw_mode2, recording(identifying));
    ASSERT_EQ(IdStatus::Supported, found.status) << found.error;
    EXPECT_EQ(Basis::RawIdentity, found.basis);
    ASSERT_NE(nullptr, found.release);
    EXPECT_EQ("jp", found.release->id);
    EXPECT_EQ(found.release, found.recognized);
    EXPECT_EQ(edition.raw_mode2, found.selected);
    EXPECT_EQ("single-track-raw-2352", found.layout);
    EXPECT_EQ(edition.raw_sha1, found.sha1);
    EXPECT_EQ(edition.raw_bytes, found.bytes);
    EXPECT_EQ(std::vector<Progress::Stage>{Progress::Stage::CheckingImage}, identifying.stages);
    EXPECT_EQ(std::make_pair(edition.raw_bytes, edition.raw_bytes), identifying.last[Progress::Stage::CheckingImage]);

    const FileManifest list = base_manifest();
    const fs::path root = dir_ / "games";
    Recorded installing;
    const DiscImporter::InstallResult installed = importer.install(found, list, root, recording(installing));
    ASSERT_EQ(InstallStatus::Installed, installed.status) << installed.error;
    EXPECT_EQ("", installed.error);
    EXPECT_EQ(list.total_bytes() + 67'108'864, installed.required_bytes);
    const std::string folder = "jp/" + edition.raw_sha1 + "/" + kInstallationId;
    std::vector<std::string> expected = {"jp", "jp/" + edition.raw_sha1, folder, folder + "/data",
                                         folder + "/receipt.json"};
    for (const auto &[path, bytes] : edition.sizes) {
        for (fs::path p = path; !p.empty(); p = p.parent_path()) {
            expected.push_back(folder + "/data/" + p.generic_string());
        }
    }
    std::sort(expected.begin(), expected.end());
    expected.erase(std::unique(expected.begin(), expected.end()), expected.end());
    EXPECT_EQ(expected, everything_in(root)) << "exactly the published installation, and no staging folder";
    EXPECT_EQ((std::vector<Progress::Stage>{Progress::Stage::Extracting, Progress::Stage::VerifyingFiles}),
              installing.stages);
    EXPECT_TRUE(installing.monotonic);
    const auto whole = std::make_pair(list.total_bytes(), list.total_bytes());
    EXPECT_EQ(whole, installing.last[Progress::Stage::Extracting]);
    EXPECT_EQ(whole, installing.last[Progress::Stage::VerifyingFiles]);

    const kesh::launcher::Installation &made = installed.installation;
    EXPECT_EQ(kesh::launcher::Installation::Kind::Managed, made.kind);
    EXPECT_EQ(root / folder / "data", made.data_path);
    EXPECT_EQ("jp", made.release_id);
    EXPECT_EQ(list.aggregate_sha256(), made.manifest_sha256);
    EXPECT_EQ(edition.raw_sha1, made.source_sha1);
    EXPECT_EQ(kInstallationId, made.installation_id);

    // The files are the disc's own, as the mastering tool's extraction gives them, and their
    // aggregate identity is the one the receipt and the installation name.
    TempDir extracted;
    const auto osirrox = kesh::test::run_program(
        "/usr/bin/xorriso", {"-osirrox", "on", "-indev", edition.iso.string(), "-extract", "/", (extracted / "x").string()});
    ASSERT_EQ(0, osirrox.exit_status) << osirrox.err;
    const auto diff = kesh::test::run_program("/usr/bin/diff", {"-r", (extracted / "x").string(), made.data_path.string()});
    EXPECT_EQ(0, diff.exit_status) << diff.out;
    EXPECT_EQ(python_aggregate_of(made.data_path), made.manifest_sha256);

    const std::string receipt_text = kesh::test::read_text(root / folder / "receipt.json");
    EXPECT_EQ(0u, receipt_text.find("{\n  \"created_unix_seconds\": 1734567890,\n  \"extractor_version\": 1,\n"))
        << receipt_text;
    const std::optional<Json> receipt = Json::parse(receipt_text);
    ASSERT_TRUE(receipt);
    const std::map<std::string, std::string> texts = {
        {"release", "jp"},
        {"source_sha1", edition.raw_sha1},
        {"source_layout", "single-track-raw-2352"},
        {"manifest_sha256", made.manifest_sha256},
        {"verification", "raw-identity"},
        {"installation_id", kInstallationId},
    };
    for (const auto &[key, value] : texts) {
        ASSERT_NE(nullptr, receipt->find(key)) << key;
        EXPECT_EQ(value, receipt->find(key)->as_string()) << key;
    }
    EXPECT_EQ(1, receipt->find("schema")->as_int(0));
    EXPECT_EQ(9u, receipt->as_object().size());

    // The published folder verifies by itself, and its snapshot turns a re-check into metadata reads.
    ASSERT_TRUE(installed.snapshot);
    const FolderVerifier verifier(releases);
    const FolderVerifier::Result verified = verifier.verify(made.data_path, Progress());
    ASSERT_EQ(FolderVerifier::Result::Status::Verified, verified.status) << verified.error;
    EXPECT_EQ(found.release, verified.release);
    EXPECT_EQ(list.total_bytes(), verified.hashed_bytes);
    const auto quick = FolderVerifier::check(made.data_path, list, &*installed.snapshot, Progress());
    EXPECT_EQ(FolderVerifier::Result::Status::Verified, quick.status) << quick.error;
    EXPECT_EQ(0u, quick.hashed_bytes);
    fs::last_write_time(made.data_path / "BIN/FIELD.BIN",
                        fs::last_write_time(made.data_path / "BIN/FIELD.BIN") + std::chrono::seconds(3));
    const auto touched = FolderVerifier::check(made.data_path, list, &*installed.snapshot, Progress());
    EXPECT_EQ(FolderVerifier::Result::Status::Verified, touched.status) << touched.error;
    EXPECT_EQ(edition.sizes.at("BIN/FIELD.BIN"), touched.hashed_bytes);

    // A second install of the same image lives beside the first; a staging folder of another install
    // keeps ".staging".
    fs::create_directories(root / ".staging" / "other");
    random_.value = 0x123456;
    const DiscImporter::InstallResult second = importer.install(found, list, root, Progress());
    ASSERT_EQ(InstallStatus::Installed, second.status) << second.error;
    EXPECT_EQ((std::vector<std::string>{kInstallationId, "1734567890-123456"}),
              kesh::test::names_in(root / "jp" / edition.raw_sha1));
    EXPECT_EQ(std::vector<std::string>{"other"}, everything_in(root / ".staging"));
}

TEST_F(Importer, IdentifiesImagesByRawIdentityOrByTheirFiles) {
    const Editions &e = editions();
    const std::string base_entry = e.base.catalog_entry("manifest.json");
    const std::string base_list = e.base.manifest_json();
    fs::create_directories(dir_ / "folder.iso");
    kesh::test::write_file(dir_ / "notes.txt", std::string(40'000, 'x'));
    kesh::test::write_file(dir_ / "gone.cue", kesh::test::single_track_cue("gone.bin"));
    kesh::test::write_file(dir_ / "two.cue",
                           kesh::test::CueSheetWriter().file("a.bin").track(1, "MODE2/2352").index(1).track(2, "AUDIO").text());
    Bytes bad_block_size = kesh::test::read_file(e.base.iso);
    bad_block_size[16 * 2048 + 129] = 0x04;
    kesh::test::write_file(dir_ / "bad.iso", bad_block_size);

    struct Case {
        const char *name;
        fs::path image;
        std::string entry;
        std::string manifest;  // written beside the catalogue when not empty
        IdStatus status;
        Basis basis = Basis::RawIdentity;
        std::string error = "";  // "{catalog}" stands for the catalogue's folder
        std::vector<std::string> problems = {};
        const char *recognized = nullptr;
    };
    const Case cases[] = {
        {"raw Mode 2 image by its identity", e.base.raw_mode2, base_entry, base_list, IdStatus::Supported,
         Basis::RawIdentity, "", {}, "jp"},
        {"CUE sheet of that image", e.cue, base_entry, base_list, IdStatus::Supported, Basis::RawIdentity, "", {}, "jp"},
        {"raw Mode 1 copy by its files", e.base.raw_mode1, base_entry, base_list, IdStatus::Supported,
         Basis::FileContents, "", {}, "jp"},
        {"cooked image by its files", e.base.iso, base_entry, base_list, IdStatus::Supported, Basis::FileContents, "",
         {}, "jp"},
        {"raw identity holds although the files differ", e.extra.raw_mode2,
         e.base.catalog_entry("manifest.json", e.extra.raw_sha1), e.base.manifest_json("jp", e.extra.raw_sha1),
         IdStatus::Supported, Basis::RawIdentity, "", {}, "jp"},
        {"a disc naming no edition", e.other.raw_mode2, base_entry, base_list, IdStatus::UnknownIdentity},
        {"a disc with one file more", e.extra.raw_mode2, base_entry, base_list, IdStatus::UnknownIdentity,
         Basis::RawIdentity, "the disc's files differ from the supported edition's file list", {"EXTRA.DAT"}, "jp"},
        {"a disc with one file less", e.base.iso, base_entry, e.extra.manifest_json("jp", e.base.raw_sha1),
         IdStatus::UnknownIdentity, Basis::RawIdentity, "the disc's files differ from the supported edition's file list",
         {"EXTRA.DAT"}, "jp"},
        {"a disc with a file of another size", e.resized.iso, base_entry, base_list, IdStatus::UnknownIdentity,
         Basis::RawIdentity, "the disc's files differ from the supported edition's file list", {"README.TXT"}, "jp"},
        {"an edition without a file list", e.base.iso, e.base.catalog_entry(""), "", IdStatus::NoTrustedFileList,
         Basis::RawIdentity, "", {}, "jp"},
        {"a file list of another edition", e.base.iso, base_entry, e.base.manifest_json("us", e.base.raw_sha1),
         IdStatus::NoTrustedFileList, Basis::RawIdentity, "", {}, "jp"},
        {"a file list of another image", e.base.iso, base_entry, e.base.manifest_json("jp", std::string(40, 'e')),
         IdStatus::NoTrustedFileList, Basis::RawIdentity, "", {}, "jp"},
        {"a file list that does not load", e.base.iso, base_entry, "", IdStatus::NoTrustedFileList, Basis::RawIdentity,
         "cannot read {catalog}/manifest.json: No such file or directory", {}, "jp"},
        {"a cooked image whose file system is refused", dir_ / "bad.iso", base_entry, base_list, IdStatus::Malformed,
         Basis::RawIdentity, "the primary volume descriptor is missing or uses an unsupported block size"},
        {"no such file", dir_ / "absent.bin", base_entry, base_list, IdStatus::NotFound, Basis::RawIdentity,
         "the selected file does not exist"},
        {"a folder", dir_ / "folder.iso", base_entry, base_list, IdStatus::Unreadable, Basis::RawIdentity,
         "cannot read folder.iso"},
        {"not a disc image", dir_ / "notes.txt", base_entry, base_list, IdStatus::UnsupportedFormat, Basis::RawIdentity,
         "not a recognized CD image (no ISO9660 volume in raw or 2048-byte sectors)"},
        {"a CUE sheet without its track file", dir_ / "gone.cue", base_entry, base_list, IdStatus::MissingTrackFile,
         Basis::RawIdentity, "the CUE refers to gone.bin, which is missing"},
        {"a CUE sheet of two tracks", dir_ / "two.cue", base_entry, base_list, IdStatus::UnsupportedLayout,
         Basis::RawIdentity, "the CUE lists 2 tracks in 1 files; only a single data track is supported"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ReleaseCatalog &releases = catalog(c.entry, c.manifest);
        const Identification found = DiscImporter(releases, clock_, random_).identify(c.image, Progress());
        EXPECT_EQ(c.status, found.status);
        EXPECT_EQ(c.basis, found.basis);
        EXPECT_EQ(replaced(c.error, {{"{catalog}", catalog_folder_.string()}}), found.error);
        EXPECT_EQ(c.problems, found.problems);
        EXPECT_EQ(c.image, found.selected);
        EXPECT_EQ(c.recognized ? std::string(c.recognized) : "(none)",
                  found.recognized ? found.recognized->id : "(none)");
        EXPECT_EQ(c.status == IdStatus::Supported ? found.recognized : nullptr, found.release);
        if (c.status == IdStatus::Supported || c.status == IdStatus::UnknownIdentity) {
            const fs::path data = c.image == e.cue ? e.base.raw_mode2 : c.image;
            EXPECT_EQ(kesh::test::tool_digests("sha1sum", {data})[0], found.sha1);
            EXPECT_EQ(fs::file_size(data), found.bytes);
            EXPECT_EQ(c.image == e.base.iso || c.image == e.resized.iso ? "cooked-2048" : "single-track-raw-2352",
                      found.layout);
        }
    }
}

TEST_F(Importer, StopsIdentifyingWhenCancelledOrTheImageCannotBeHashed) {
    const ReleaseCatalog &releases = base_catalog();
    const DiscImporter importer(releases, clock_, random_);
    const std::atomic<bool> cancel{true};
    const Identification cancelled = importer.identify(editions().base.raw_mode2, Progress(nullptr, &cancel));
    EXPECT_EQ(IdStatus::Cancelled, cancelled.status);
    EXPECT_EQ("cancelled", cancelled.error);
    EXPECT_EQ("", cancelled.sha1);

    // The image opens, but the second stream, the one that hashes it, does not.
    Faults faults;
    int opens = 0;
    faults.refuse_read = [&](const fs::path &p) { return p == editions().base.raw_mode2 && ++opens == 2; };
    const Identification unreadable = importer.identify(editions().base.raw_mode2, Progress());
    EXPECT_EQ(IdStatus::Unreadable, unreadable.status);
    EXPECT_EQ("cannot open disc-mode2.bin", unreadable.error);
}

namespace {

// What one install failure case may change before the install runs.
struct Arranged {
    Identification identification;
    FileManifest manifest;
    fs::path image;  // the test's own copy, identified
    fs::path games_root;
    Faults &faults;
};

// The first sector of a disc file in a raw image.
std::uint32_t first_sector_of(const fs::path &image, const std::string &path) {
    DiscImage disc;
    EXPECT_EQ(DiscImage::Status::Ok, disc.open(image));
    kesh::launcher::Iso9660Reader reader;
    EXPECT_TRUE(reader.read(disc)) << reader.error();
    for (const auto &file : reader.files()) {
        if (file.path == path) {
            return file.lba;
        }
    }
    ADD_FAILURE() << path << " is not on the disc";
    return 0;
}

// Overwrites one raw sector of an image in place; the image keeps its size.
void put_sector(const fs::path &image, std::uint32_t lba, const Bytes &sector) {
    Bytes bytes = kesh::test::read_file(image);
    std::copy(sector.begin(), sector.end(), bytes.begin() + std::ptrdiff_t{lba} * kesh::test::kRawSectorBytes);
    kesh::test::write_file(image, bytes);
}

}  // namespace

TEST_F(Importer, InstallFailuresSayWhyAndLeaveNothingBehind) {
    const Editions &e = editions();
    const auto field_sector = [&](Arranged &s) { return first_sector_of(s.image, "BIN/FIELD.BIN") + 1; };

    struct Case {
        const char *name;
        std::function<void(Arranged &)> arrange;
        InstallStatus status;
        std::string error;  // "{root}", "{staging}" and "{data}" stand for the folders of this install
        std::vector<std::string> problems = {};
        bool space_checked = true;  // required_bytes is set
    };
    const Case cases[] = {
        {"an image not identified as supported",
         [](Arranged &s) { s.identification.status = IdStatus::UnknownIdentity; }, InstallStatus::NoManifest,
         "no trusted file manifest is available for this edition", {}, false},
        {"a file list of another edition", [](Arranged &s) { s.manifest.release_id = "us"; }, InstallStatus::NoManifest,
         "no trusted file manifest is available for this edition", {}, false},
        {"a file list of another image", [](Arranged &s) { s.manifest.parent_raw_sha1 = std::string(40, 'e'); },
         InstallStatus::NoManifest, "no trusted file manifest is available for this edition", {}, false},
        {"a games folder that cannot be made",
         [](Arranged &s) {
             kesh::test::write_file(s.games_root.parent_path() / "plain", "");
             s.games_root = s.games_root.parent_path() / "plain" / "games";
         },
         InstallStatus::DestinationUnavailable, "cannot create {root}: Not a directory", {}, false},
        {"one byte too little space", [](Arranged &s) { s.faults.available = DiscImporter::required_space(s.manifest) - 1; },
         InstallStatus::InsufficientSpace, "not enough free space"},
        {"exactly enough space", [](Arranged &s) { s.faults.available = DiscImporter::required_space(s.manifest); },
         InstallStatus::Installed, ""},
        {"a volume that cannot tell its space", [](Arranged &s) { s.faults.space_unknown = true; }, InstallStatus::Installed,
         ""},
        {"the image gone since", [](Arranged &s) { fs::remove(s.image); }, InstallStatus::SourceChanged,
         "the disc image changed after it was checked"},
        {"the image grown since", [](Arranged &s) { std::ofstream(s.image, std::ios::app | std::ios::binary) << 'x'; },
         InstallStatus::SourceChanged, "the disc image changed after it was checked"},
        {"its file system broken since",
         [&](Arranged &s) {
             // The volume descriptor stays one, so the image still opens, but with 1024-byte blocks.
             const Bytes iso = kesh::test::read_file(e.base.iso);
             Bytes user(iso.begin() + 16 * 2048, iso.begin() + 17 * 2048);
             user[129] = 0x04;
             put_sector(s.image, 16, kesh::test::raw_sector(kesh::test::RawSector::Mode2Form1, 16, user.data()));
         },
         InstallStatus::ExtractionFailed, "the primary volume descriptor is missing or uses an unsupported block size"},
        {"a file list the disc does not match",
         [&](Arranged &s) {
             kesh::test::write_file(s.image, kesh::test::read_file(e.extra.raw_mode2));
             s.identification.bytes = fs::file_size(s.image);
         },
         InstallStatus::ExtractionFailed, "the disc's file list does not match the trusted manifest", {"EXTRA.DAT"}},
        {"a staging folder that cannot be made", [](Arranged &s) { s.faults.refuse_folder = under_staging; },
         InstallStatus::DestinationUnavailable, "cannot create {data}: " + kIoError},
        {"a file's folder that cannot be made",
         [](Arranged &s) { s.faults.refuse_folder = [](const fs::path &p) { return p.filename() == "SUB"; }; },
         InstallStatus::DestinationUnavailable, "cannot write {data}/BIN/SUB/DEEP.DAT"},
        {"a file that cannot be written",
         [](Arranged &s) { s.faults.refuse_write = [](const fs::path &p) { return p.filename() == "FIELD.BIN"; }; },
         InstallStatus::DestinationUnavailable, "cannot write {data}/BIN/FIELD.BIN"},
        {"a disk that fills up",
         [](Arranged &s) {
             s.faults.full_disk_file = s.games_root / ".staging" / kInstallationId / "data" / "BIN" / "FIELD.BIN";
             s.faults.full_disk_room = 3000;
         },
         InstallStatus::DestinationUnavailable, "cannot write {data}/BIN/FIELD.BIN (the disk may be full)"},
        {"a disk that fills up behind the buffer",
         [](Arranged &s) {
             s.faults.unflushable_file = s.games_root / ".staging" / kInstallationId / "data" / "README.TXT";
         },
         InstallStatus::DestinationUnavailable, "cannot write {data}/README.TXT (the disk may be full)"},
        {"a Form 2 sector inside a file",
         [&](Arranged &s) {
             const std::uint32_t lba = field_sector(s);
             const Bytes payload(kesh::test::kForm2UserBytes, 0x5A);
             put_sector(s.image, lba, kesh::test::raw_sector(kesh::test::RawSector::Mode2Form2, lba, payload.data()));
         },
         InstallStatus::ExtractionFailed, "BIN/FIELD.BIN: unsupported Form 2 sector"},
        {"an unreadable sector inside a file",
         [&](Arranged &s) {
             const std::uint32_t lba = field_sector(s);
             put_sector(s.image, lba, Bytes(kesh::test::kRawSectorBytes, 0));
         },
         InstallStatus::ExtractionFailed, "BIN/FIELD.BIN: sector {field} is not a readable data sector"},
        {"the image touched during extraction",
         [](Arranged &s) {
             s.faults.before_write = [image = s.image, writes = std::make_shared<int>(0)](const fs::path &) {
                 if (++*writes == 1) {
                     fs::last_write_time(image, fs::last_write_time(image) + std::chrono::seconds(5));
                 }
             };
         },
         InstallStatus::SourceChanged, "the disc image changed during extraction"},
        {"a file whose digest differs from the list",
         [](Arranged &s) {
             for (FileManifest::Entry &entry : s.manifest.entries) {
                 if (entry.path == "README.TXT") {
                     entry.sha256 = std::string(64, 'a');
                 }
             }
         },
         InstallStatus::VerificationFailed, "extracted files do not match the trusted manifest", {"README.TXT"}},
        {"an extracted file that cannot be read back",
         [](Arranged &s) {
             s.faults.refuse_read = [](const fs::path &p) { return under_staging(p) && p.filename() == "SYSTEM.CNF"; };
         },
         InstallStatus::VerificationFailed, "extracted files do not match the trusted manifest", {"SYSTEM.CNF"}},
        {"a receipt that cannot be written",
         [](Arranged &s) {
             s.faults.refuse_rename = [](const fs::path &, const fs::path &to) { return to.filename() == "receipt.json"; };
         },
         InstallStatus::DestinationUnavailable, "cannot replace {staging}/receipt.json: " + kIoError},
        {"a publishing folder that cannot be made",
         [&](Arranged &s) {
             s.faults.refuse_folder = [sha1 = s.identification.sha1](const fs::path &p) { return p.filename() == sha1; };
         },
         InstallStatus::DestinationUnavailable, "cannot publish the installation: " + kIoError},
        {"a publishing rename that fails",
         [](Arranged &s) {
             s.faults.refuse_rename = [](const fs::path &from, const fs::path &) {
                 return from.parent_path().filename() == ".staging";
             };
         },
         InstallStatus::DestinationUnavailable, "cannot publish the installation: " + kIoError},
    };
    const ReleaseCatalog &releases = base_catalog();
    const DiscImporter importer(releases, clock_, random_);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempDir work;
        const fs::path image = work / "disc.bin";
        fs::copy_file(e.base.raw_mode2, image);
        Faults faults;
        Arranged setup{importer.identify(image, Progress()), base_manifest(), image, work / "games", faults};
        ASSERT_EQ(IdStatus::Supported, setup.identification.status) << setup.identification.error;
        const std::uint32_t field = field_sector(setup);
        c.arrange(setup);

        const DiscImporter::InstallResult result =
            importer.install(setup.identification, setup.manifest, setup.games_root, Progress());
        const fs::path staging = setup.games_root / ".staging" / kInstallationId;
        EXPECT_EQ(c.status, result.status);
        EXPECT_EQ(replaced(c.error, {{"{root}", setup.games_root.string()},
                                     {"{staging}", staging.string()},
                                     {"{data}", (staging / "data").string()},
                                     {"{field}", std::to_string(field)}}),
                  result.error);
        EXPECT_EQ(c.problems, result.problems);
        EXPECT_EQ(c.space_checked ? setup.manifest.total_bytes() + 67'108'864 : 0, result.required_bytes);
        if (c.status == InstallStatus::Installed) {
            EXPECT_TRUE(result.snapshot);
            EXPECT_TRUE(fs::is_regular_file(result.installation.data_path / "SYSTEM.CNF"));
        } else {
            EXPECT_EQ(std::vector<std::string>{}, everything_in(setup.games_root / ".staging")) << "nothing staged";
            for (const std::string &left : everything_in(setup.games_root / "jp")) {
                EXPECT_EQ(std::string::npos, left.find(kInstallationId)) << "published: " << left;
            }
            EXPECT_FALSE(result.snapshot);
        }
    }
}

TEST_F(Importer, CancellingAnInstallRemovesWhatItStaged) {
    const ReleaseCatalog &releases = base_catalog();
    const DiscImporter importer(releases, clock_, random_);
    const Identification found = importer.identify(editions().base.raw_mode2, Progress());
    ASSERT_EQ(IdStatus::Supported, found.status);
    const FileManifest list = base_manifest();
    for (const Progress::Stage stage : {Progress::Stage::Extracting, Progress::Stage::VerifyingFiles}) {
        const fs::path root = dir_ / ("games-" + std::to_string(static_cast<int>(stage)));
        std::atomic<bool> cancel{false};
        bool staged = false;
        const Progress progress(
            [&](Progress::Stage now, std::uint64_t, std::uint64_t) {
                if (now == stage) {
                    staged = !everything_in(root / ".staging").empty();
                    cancel = true;
                }
            },
            &cancel);
        const DiscImporter::InstallResult result = importer.install(found, list, root, progress);
        EXPECT_EQ(InstallStatus::Cancelled, result.status);
        EXPECT_EQ("", result.error);
        EXPECT_TRUE(staged) << "files were being staged when the job was cancelled";
        EXPECT_EQ(std::vector<std::string>{}, everything_in(root / ".staging"));
        EXPECT_FALSE(fs::exists(root / "jp"));
    }
}

TEST(DiscImporterStaging, StaleStagingFoldersAreRemovedAndNothingElse) {
    TempDir dir;
    fs::create_directories(dir / "games" / ".staging" / "1-000001" / "data" / "BIN");
    kesh::test::write_file(dir / "games" / ".staging" / "1-000001" / "data" / "BIN" / "A.BIN", "partial");
    fs::create_directories(dir / "games" / "jp" / "sha" / "1-000000" / "data");
    DiscImporter::remove_stale_staging(dir / "games");
    EXPECT_EQ((std::vector<std::string>{"jp"}), kesh::test::names_in(dir / "games"));
    DiscImporter::remove_stale_staging(dir / "absent");  // nothing to remove is no error
    EXPECT_FALSE(fs::exists(dir / "absent"));
}
