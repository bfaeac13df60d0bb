/*
 * Opens small generated disc images and checks which inputs are accepted, what each kind of sector
 * reads as, that the hash is that of the data file, and how hashing reacts to a cancel or a
 * changed file. Simple images start as 2048-byte sectors in cooked_image() and become 2352-byte
 * ones in raw_image(), so the same content is tried in both forms. UnopenableFile makes opening
 * one file fail while the object lives, so where it is created and destroyed matters.
 */
#include "launcher/core/disc/disc_image.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <functional>
#include <sstream>

#include "launcher/core/common/files_provider.h"
#include "launcher/core/common/progress.h"
#include "launcher/core/disc/iso9660_reader.h"
#include "tests/launcher_disc/disc_fixtures.h"
#include "tests/support/forwarding_files_provider.h"
#include "tests/support/cd_sectors.h"
#include "tests/support/cue_sheet_writer.h"
#include "tests/support/iso_image.h"
#include "tests/support/temp_dir.h"

using kesh::launcher::DiscImage;
using kesh::launcher::FilesProvider;
using kesh::launcher::Progress;
using kesh::test::Bytes;
using kesh::test::CueSheetWriter;
using kesh::test::RawSector;
using kesh::test::TempDir;
namespace fs = std::filesystem;

namespace {

using Status = DiscImage::Status;
using Representation = DiscImage::Representation;

// `sectors` 2048-byte sectors with a volume descriptor in sector 16 and each sector's number in its
// first bytes, so reads can tell sectors apart.
Bytes cooked_image(size_t sectors) {
    Bytes iso(sectors * 2048, 0);
    for (size_t s = 0; s < sectors; ++s) {
        // The number sits at byte 100, clear of the descriptor text at the start of sector 16, and
        // wraps at 256: sector 1599 holds 63.
        iso[s * 2048 + 100] = static_cast<uint8_t>(s);
        iso[s * 2048 + 2047] = 0xEE;
    }
    // Sector 16 exists only from 17 sectors up, so a 16-sector image has no volume descriptor and
    // must not be recognized.
    if (sectors > 16) {
        // The literal is split because a hex escape takes in all hex digits that follow, and the C
        // and D of CD001 would become part of it.
        const std::string_view id = "\x01" "CD001\x01";
        std::copy(id.begin(), id.end(), iso.begin() + 16 * 2048);
    }
    return iso;
}

Bytes raw_image(size_t sectors, RawSector kind) { return kesh::test::raw_image_from_iso(cooked_image(sectors), kind); }

// The disk provider, except that opening the named file for reading fails.
class UnopenableFile final : public kesh::test::ForwardingFilesProvider {
public:
    explicit UnopenableFile(fs::path path) : path_(std::move(path)) {}

    std::unique_ptr<std::istream> open_read(const fs::path &p, std::ios_base::openmode mode) override {
        // Paths are compared as spelled, so the test must name the file just as DiscImage opens
        // it.
        if (p == path_) {
            auto failed = std::make_unique<std::istringstream>();
            // The caller gets a stream in a failed state, not a null pointer, as with a file
            // stream that could not open its file.
            failed->setstate(std::ios::failbit);
            return failed;
        }
        return next().open_read(p, mode);
    }

private:
    fs::path path_;
};

void touch_later(const fs::path &file) {
    // Adding to the file's own time, not to the clock, gives a different stamp even where times
    // are kept in whole seconds.
    fs::last_write_time(file, fs::last_write_time(file) + std::chrono::seconds(5));
}

}  // namespace

TEST(DiscImage, OpensEachKindOfInputOrSaysWhyNot) {
    TempDir dir;
    const Bytes raw2 = raw_image(20, RawSector::Mode2Form1);
    Bytes mode_byte_wrong = raw_image(17, RawSector::Mode1);
    mode_byte_wrong[16 * 2352 + 15] = 2;  // Mode 2 claimed, descriptor at the Mode 1 place
    Bytes no_sync = raw_image(17, RawSector::Mode1);
    // A raw sector starts with a 12-byte sync field: 00, ten times FF, 00. Clearing one FF spoils
    // sector 16, where the volume descriptor is.
    no_sync[16 * 2352 + 1] = 0;
    Bytes cooked_plus_one = cooked_image(17);
    cooked_plus_one.push_back(0);

    // The CUE cases refer to these files, so they must exist before the loop. GAME.BIN has 20
    // sectors and the other two 17, so the sector count tells which one was opened.
    kesh::test::write_file(dir / "GAME.BIN", raw2);
    kesh::test::write_file(dir / "mode1.bin", raw_image(17, RawSector::Mode1));
    kesh::test::write_file(dir / "cooked.iso", cooked_image(17));
    fs::create_directories(dir / "folder.iso");
    fs::create_directories(dir / "folder.cue");

    struct Case {
        std::string name;
        std::string cue;   // written to `name` when not empty
        Bytes data;        // written to `name` when not empty
        Status status;
        Representation representation;
        std::string error;
        uint32_t sectors = 0;
    };
    const std::string ok_cue = kesh::test::single_track_cue("GAME.BIN");
    // The last extension decides, in any letter case: GAME2.CuE is read as a sheet and
    // plain.cue.bin as data. An accepted sheet has one file and one track, numbered 1, in a raw
    // 2352-byte mode with INDEX 01 at frame 0; 00:02:00 is frame 150 and is refused. In
    // cooked-track.cue the sheet itself is acceptable, but its file holds 2048-byte sectors.
    const Case cases[] = {
        {"absent.iso", "", {}, Status::NotFound, Representation::Unknown, "the selected file does not exist"},
        {"folder.iso", "", {}, Status::Unreadable, Representation::Unknown, "cannot read folder.iso"},
        {"c17.iso", "", cooked_image(17), Status::Ok, Representation::CookedSectors, "", 17},
        {"c16.iso", "", cooked_image(16), Status::UnsupportedFormat, Representation::Unknown,
         "not a recognized CD image (no ISO9660 volume in raw or 2048-byte sectors)"},
        {"odd.iso", "", cooked_plus_one, Status::UnsupportedFormat, Representation::Unknown,
         "not a recognized CD image (no ISO9660 volume in raw or 2048-byte sectors)"},
        {"m1.bin", "", raw_image(17, RawSector::Mode1), Status::Ok, Representation::RawSectors, "", 17},
        {"m2.img", "", raw2, Status::Ok, Representation::RawSectors, "", 20},
        {"wrong-place.bin", "", mode_byte_wrong, Status::UnsupportedFormat, Representation::Unknown,
         "not a recognized CD image (no ISO9660 volume in raw or 2048-byte sectors)"},
        {"no-sync.bin", "", no_sync, Status::UnsupportedFormat, Representation::Unknown,
         "not a recognized CD image (no ISO9660 volume in raw or 2048-byte sectors)"},
        {"plain.cue.bin", "", raw2, Status::Ok, Representation::RawSectors, "", 20},
        {"game.cue", ok_cue, {}, Status::Ok, Representation::RawSectors, "", 20},
        {"GAME2.CuE", "FILE game.bin BINARY\ntrack 01 mode2/2352\nINDEX 01 00:00:00\n", {}, Status::Ok,
         Representation::RawSectors, "", 20},
        {"mode1.cue", kesh::test::single_track_cue("mode1.bin", "MODE1/2352"), {}, Status::Ok,
         Representation::RawSectors, "", 17},
        {"two-tracks.cue", CueSheetWriter().file("GAME.BIN").track(1, "MODE2/2352").index(1).track(2, "AUDIO").text(),
         {}, Status::UnsupportedLayout, Representation::Unknown,
         "the CUE lists 2 tracks in 1 files; only a single data track is supported"},
        {"two-files.cue",
         CueSheetWriter().file("GAME.BIN").track(1, "MODE2/2352").index(1).file("mode1.bin").track(2, "AUDIO").text(),
         {}, Status::UnsupportedLayout, Representation::Unknown,
         "the CUE lists 2 tracks in 2 files; only a single data track is supported"},
        {"cooked-mode.cue", kesh::test::single_track_cue("GAME.BIN", "MODE1/2048"), {}, Status::UnsupportedLayout,
         Representation::Unknown, "track 1 MODE1/2048 is not a supported single raw data track"},
        {"track2.cue", CueSheetWriter().file("GAME.BIN").track(2, "MODE2/2352").index(1).text(), {},
         Status::UnsupportedLayout, Representation::Unknown,
         "track 2 MODE2/2352 is not a supported single raw data track"},
        {"pregap.cue", CueSheetWriter().file("GAME.BIN").track(1, "MODE2/2352").index(1, "00:02:00").text(), {},
         Status::UnsupportedLayout, Representation::Unknown,
         "track 1 MODE2/2352 is not a supported single raw data track"},
        {"no-index01.cue", CueSheetWriter().file("GAME.BIN").track(1, "MODE2/2352").index(0).text(), {},
         Status::UnsupportedLayout, Representation::Unknown,
         "track 1 MODE2/2352 is not a supported single raw data track"},
        {"missing.cue", kesh::test::single_track_cue("gone.bin"), {}, Status::MissingTrackFile,
         Representation::Unknown, "the CUE refers to gone.bin, which is missing"},
        {"cooked-track.cue", kesh::test::single_track_cue("cooked.iso", "MODE1/2352"), {}, Status::Malformed,
         Representation::Unknown, "the track file does not contain raw 2352-byte data sectors"},
        {"binary.cue", "FILE GAME.BIN BINARY\n\x02\n", {}, Status::Malformed, Representation::Unknown,
         "binary data in CUE text"},
        {"escape.cue", kesh::test::single_track_cue("../outside.bin"), {}, Status::Malformed,
         Representation::Unknown, "FILE names a file outside the CUE sheet's folder"},
        {"folder.cue", "", {}, Status::Unreadable, Representation::Unknown, "cannot read the CUE file"},
    };
    for (const Case &c : cases) {
        // Cases with neither text nor data use what is there already: a folder, or nothing for
        // absent.iso.
        if (!c.cue.empty()) {
            kesh::test::write_file(dir / c.name, c.cue);
        } else if (!c.data.empty()) {
            kesh::test::write_file(dir / c.name, c.data);
        }
        DiscImage image;
        EXPECT_EQ(c.status, image.open(dir / c.name)) << c.name;
        EXPECT_EQ(c.error, image.error()) << c.name;
        EXPECT_EQ(c.representation, image.representation()) << c.name;
        if (c.status == Status::Ok) {
            EXPECT_EQ(c.sectors, image.sector_count()) << c.name;
            EXPECT_EQ(c.representation == Representation::RawSectors ? "single-track-raw-2352" : "cooked-2048",
                      image.layout())
                << c.name;
        }
    }

    // The object is not passed to the image; while it lives, opening cooked.iso fails. The file
    // does exist, so the status is Unreadable and not NotFound.
    UnopenableFile broken(dir / "cooked.iso");
    DiscImage image;
    EXPECT_EQ(Status::Unreadable, image.open(dir / "cooked.iso"));
    EXPECT_EQ("cannot open cooked.iso", image.error());
}

TEST(DiscImage, ReadsTheUserDataOfEachSectorKind) {
    TempDir dir;
    // Sector 16 keeps its Mode 1 descriptor, so the image opens although sectors 5 and 6 are
    // damaged below; their faults show only when they are read.
    Bytes raw = raw_image(20, RawSector::Mode1);
    const Bytes form1_user(2048, 0x11);
    // Form 2 user data is longer than the 2048 bytes of the output buffer, so the case below
    // compares bytes from its first 2048 only.
    const Bytes form2_user = kesh::test::random_bytes(kesh::test::kForm2UserBytes, 9);
    auto put = [&](uint32_t lba, const Bytes &sector) { std::copy(sector.begin(), sector.end(), raw.begin() + lba * 2352); };
    put(3, kesh::test::raw_sector(RawSector::Mode2Form1, 3, form1_user.data()));
    put(4, kesh::test::raw_sector(RawSector::Mode2Form2, 4, form2_user.data()));
    // Byte 11 is the last of the sync field and byte 15 holds the mode, so the two sectors are
    // refused with different errors.
    raw[5 * 2352 + 11] = 0x01;  // sync field broken
    raw[6 * 2352 + 15] = 3;     // no such mode
    kesh::test::write_file(dir / "disc.bin", raw);

    DiscImage image;
    ASSERT_EQ(Status::Ok, image.open(dir / "disc.bin")) << image.error();
    ASSERT_EQ(20u, image.sector_count());
    std::array<uint8_t, 2048> out{};
    DiscImage::SectorKind kind{};

    struct Case {
        uint32_t lba;
        bool ok;
        DiscImage::SectorKind kind;
        uint8_t first, last;  // bytes 100 and 2047 of the user data
        std::string error;
    };
    const Case cases[] = {
        {19, true, DiscImage::SectorKind::Mode1, 19, 0xEE, ""},
        {3, true, DiscImage::SectorKind::Mode2Form1, 0x11, 0x11, ""},
        {4, true, DiscImage::SectorKind::Mode2Form2, form2_user[100], form2_user[2047], ""},
        {20, false, {}, 0, 0, "sector 20 is outside the image"},
        {5, false, {}, 0, 0, "sector 5 is not a readable data sector"},
        {6, false, {}, 0, 0, "sector 6 has unsupported mode 3"},
        {0, true, DiscImage::SectorKind::Mode1, 0, 0xEE, ""},  // reads go on after a failure
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.ok, image.read_user_data(c.lba, out, &kind)) << c.lba;
        if (c.ok) {
            EXPECT_EQ(c.kind, kind) << c.lba;
            EXPECT_EQ(c.first, out[100]) << c.lba;
            EXPECT_EQ(c.last, out[2047]) << c.lba;
        } else {
            EXPECT_EQ(c.error, image.error()) << c.lba;
        }
    }

    // An image that did not open has no sectors, whatever it held before.
    kesh::test::write_file(dir / "c16.iso", cooked_image(16));
    ASSERT_EQ(Status::UnsupportedFormat, image.open(dir / "c16.iso"));
    EXPECT_FALSE(image.read_user_data(0, out));
    EXPECT_EQ("sector 0 is outside the image", image.error());

    kesh::test::write_file(dir / "disc.iso", cooked_image(20));
    DiscImage cooked;
    ASSERT_EQ(Status::Ok, cooked.open(dir / "disc.iso"));
    ASSERT_TRUE(cooked.read_user_data(18, out, &kind));
    EXPECT_EQ(DiscImage::SectorKind::Cooked, kind);
    EXPECT_EQ(18, out[100]);
    // The sector count stays 20 from the time of opening, so sector 19 passes the range check and
    // fails in the read itself. Sector 17 ends at 18 * 2048 = 36864, the new end of the file, and
    // must still be readable after that failure.
    fs::resize_file(dir / "disc.iso", 18 * 2048);
    EXPECT_FALSE(cooked.read_user_data(19, out));
    EXPECT_EQ("cannot read sector 19", cooked.error());
    EXPECT_TRUE(cooked.read_user_data(17, out));
}

TEST(DiscImage, IdentityIsTheDataFilesSha1HoweverItIsOpened) {
    TempDir dir;
    kesh::test::write_game_tree(dir / "tree");
    for (const auto tool : {kesh::test::IsoTool::Xorriso, kesh::test::IsoTool::Genisoimage}) {
        const Bytes iso = kesh::test::make_iso(dir / "tree", tool);
        kesh::test::write_file(dir / "disc.iso", iso);
        for (const auto kind : {RawSector::Mode1, RawSector::Mode2Form1}) {
            const char *mode = kind == RawSector::Mode1 ? "MODE1/2352" : "MODE2/2352";
            kesh::test::write_file(dir / "disc.bin", kesh::test::raw_image_from_iso(iso, kind));
            kesh::test::write_file(dir / "disc.cue", kesh::test::single_track_cue("disc.bin", mode));
            // One hash is expected for both names: opening by the CUE must hash the track file,
            // not the sheet's text.
            const std::string expected = kesh::test::sha1sum_of(dir / "disc.bin");
            std::vector<std::string> files_seen;
            for (const char *opened : {"disc.bin", "disc.cue"}) {
                DiscImage image;
                ASSERT_EQ(Status::Ok, image.open(dir / opened)) << opened << ": " << image.error();
                std::string sha1;
                ASSERT_TRUE(image.hash_identity(Progress(), sha1)) << image.error();
                EXPECT_EQ(expected, sha1) << opened << " " << mode;
                kesh::launcher::Iso9660Reader reader;
                ASSERT_TRUE(reader.read(image)) << reader.error();
                // SYSTEM.CNF in the tree names cdrom:\SLUS_044.17;1; the device and the version
                // must be gone from the result.
                EXPECT_EQ("SLUS_044.17", reader.boot_executable(image));
            }
        }
        // A cooked image is hashed as it stands, so its identity is not that of the raw files made
        // from it.
        DiscImage cooked;
        ASSERT_EQ(Status::Ok, cooked.open(dir / "disc.iso"));
        std::string sha1;
        ASSERT_TRUE(cooked.hash_identity(Progress(), sha1)) << cooked.error();
        EXPECT_EQ(kesh::test::sha1sum_of(dir / "disc.iso"), sha1);
    }
}

TEST(DiscImage, DigestReportsProgressAndNoticesCancelAndChange) {
    TempDir dir;
    const fs::path file = dir / "disc.iso";
    kesh::test::write_file(file, cooked_image(1600));  // 3.125 MiB: four pieces
    const uint64_t total = 1600 * 2048;

    struct Case {
        const char *what;
        std::function<void(int)> after_report;  // given the report's number
        bool ok;
        std::string error;
    };
    std::atomic<bool> cancel{false};
    // The cases act from inside the progress report, so each change falls at a known point of the
    // hashing. Shrinking after report 1 removes the last sector, which lies in the fourth piece
    // and has not been read yet.
    const Case cases[] = {
        {"plain", [](int) {}, true, ""},
        {"cancelled after the first piece", [&](int) { cancel = true; }, false, "cancelled"},
        {"touched while read", [&](int n) { if (n == 2) touch_later(file); }, false,
         "the image could not be read completely or changed while it was checked"},
        {"shrunk while read", [&](int n) { if (n == 1) fs::resize_file(file, total - 2048); }, false,
         "the image could not be read completely or changed while it was checked"},
    };
    for (const Case &c : cases) {
        // Earlier cases change the file or set the flag, so both are reset. The file must be
        // written before open(), since later changes are judged against its state at that time.
        kesh::test::write_file(file, cooked_image(1600));
        cancel = false;
        DiscImage image;
        ASSERT_EQ(Status::Ok, image.open(file));
        std::vector<std::pair<uint64_t, uint64_t>> reports;
        const Progress progress(
            [&](Progress::Stage stage, uint64_t done, uint64_t all) {
                EXPECT_EQ(Progress::Stage::CheckingImage, stage);
                reports.emplace_back(done, all);
                c.after_report(static_cast<int>(reports.size()));
            },
            &cancel);
        // A marker value: a hash that fails must leave the caller's string as it was.
        std::string sha1 = "untouched";
        EXPECT_EQ(c.ok, image.hash_identity(progress, sha1)) << c.what;
        EXPECT_EQ(c.error, image.error()) << c.what;
        if (c.ok) {
            EXPECT_EQ(kesh::test::sha1sum_of(file), sha1);
            // A report follows each piece of 1048576 bytes, and the last gives the total: three
            // whole pieces and 131072 bytes more make 3276800.
            const std::vector<std::pair<uint64_t, uint64_t>> expected = {
                {1 << 20, total}, {2 << 20, total}, {3 << 20, total}, {total, total}};
            EXPECT_EQ(expected, reports);
        } else {
            EXPECT_EQ("untouched", sha1) << c.what;
        }
        if (std::string(c.what).starts_with("cancelled")) {
            // A single report shows that the cancel took effect before a second piece was
            // reported.
            EXPECT_EQ(1u, reports.size());
            std::array<uint8_t, 2048> out{};
            EXPECT_TRUE(image.read_user_data(1599, out)) << "the image stays readable";
        }
    }

    DiscImage image;
    // The file is still one sector short from the last case, but this image is opened on it as it
    // is, so it counts as unchanged.
    ASSERT_EQ(Status::Ok, image.open(file));
    EXPECT_TRUE(image.unchanged_since_open());
    {
        // The image is already open, so this failure shows that hashing opens the file anew. The
        // inner block ends the replacement before the checks that follow.
        UnopenableFile broken(file);
        std::string sha1;
        EXPECT_FALSE(image.hash_identity(Progress(), sha1));
        EXPECT_EQ("cannot open disc.iso", image.error());
    }
    touch_later(file);
    EXPECT_FALSE(image.unchanged_since_open());
    // A file that is gone counts as changed, with no exception from the check.
    fs::remove(file);
    EXPECT_FALSE(image.unchanged_since_open());
}
