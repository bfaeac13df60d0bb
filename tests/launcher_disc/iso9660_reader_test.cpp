/*
 * Checks Iso9660Reader on images that xorriso and genisoimage make from one known folder tree.
 * discs() builds the tree and both images on first use, and many tests work on copies with a few
 * bytes changed. The fixture writes such bytes to a temporary file, opens it as a DiscImage and
 * hands that to the reader, whose file list, contents, boot name or error text is then compared.
 * The last two tests build trees of their own to reach the reader's limits.
 */
#include "launcher/core/disc/iso9660_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

#include "launcher/core/disc/disc_image.h"
#include "tests/launcher_disc/disc_fixtures.h"
#include "tests/support/cd_sectors.h"
#include "tests/support/iso_image.h"
#include "tests/support/temp_dir.h"

using kesh::launcher::DiscImage;
using kesh::launcher::Iso9660Reader;
using kesh::test::Bytes;
using kesh::test::IsoTool;
using kesh::test::ListedFile;
using kesh::test::TempDir;
namespace patch = kesh::test::iso_patch;

namespace {

// One tree and its two images, made once for the whole suite.
struct Discs {
    TempDir dir;
    std::map<std::string, Bytes> tree;
    Bytes xorriso, genisoimage;
    Discs() {
        tree = kesh::test::write_game_tree(dir / "tree");
        xorriso = kesh::test::make_iso(dir / "tree", IsoTool::Xorriso);
        genisoimage = kesh::test::make_iso(dir / "tree", IsoTool::Genisoimage);
    }
};

// Built on the first call and kept until the program ends. The reference is not const, so a test
// that patches an image must copy the bytes first.
Discs &discs() {
    static Discs d;
    return d;
}

std::vector<ListedFile> listing_of(const Iso9660Reader &reader) {
    std::vector<ListedFile> listed;
    for (const Iso9660Reader::File &f : reader.files()) {
        listed.push_back({f.path, f.lba, f.bytes});
    }
    // The order in which the reader walked the folders drops out of the comparison.
    std::sort(listed.begin(), listed.end());
    return listed;
}

class Iso : public ::testing::Test {
protected:
    // Writes `bytes` as an image file and opens it.
    DiscImage &open(const Bytes &bytes, const std::string &name = "disc.iso") {
        const auto path = dir_ / name;
        kesh::test::write_file(path, bytes);
        // This destroys the previous DiscImage, so a reference from an earlier open() must not be
        // used afterwards.
        image_ = std::make_unique<DiscImage>();
        // EXPECT rather than ASSERT, because ASSERT returns without a value and this method has to
        // return a reference.
        EXPECT_EQ(DiscImage::Status::Ok, image_->open(path)) << image_->error();
        return *image_;
    }
    // The reader's refusal of an image patched by `change`, or "" when it reads it.
    std::string refusal(const std::function<void(Bytes &)> &change) {
        Bytes iso = discs().xorriso;
        change(iso);
        Iso9660Reader reader;
        return reader.read(open(iso)) ? "" : reader.error();
    }
    // Looks only at files the reader lists. One it left out goes unnoticed here, so the callers
    // compare the listing first.
    void expect_every_file_reads_back(DiscImage &image, const Iso9660Reader &reader) {
        for (const Iso9660Reader::File &f : reader.files()) {
            // Leftover bytes make a read that appends instead of replacing fail the comparison.
            std::vector<uint8_t> bytes{1, 2, 3};
            ASSERT_TRUE(Iso9660Reader::read_file(image, f, bytes)) << f.path << ": " << image.error();
            EXPECT_EQ(discs().tree.at(f.path), bytes) << f.path;
        }
    }

    TempDir dir_;
    std::unique_ptr<DiscImage> image_;
};

}  // namespace

TEST_F(Iso, FileListEqualsTheToolsListingsAndEveryFileReadsBack) {
    struct Case {
        const char *name;
        const Bytes &iso;
        std::vector<ListedFile> (*listing)(const std::filesystem::path &);
    };
    // In the third row isoinfo lists the xorriso image, so that listing is also confirmed by a
    // program other than the one that made it.
    const Case cases[] = {
        {"xorriso.iso", discs().xorriso, kesh::test::xorriso_listing},
        {"genisoimage.iso", discs().genisoimage, kesh::test::isoinfo_listing},
        {"xorriso-by-isoinfo.iso", discs().xorriso, kesh::test::isoinfo_listing},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DiscImage &image = open(c.iso, c.name);
        Iso9660Reader reader;
        ASSERT_TRUE(reader.read(image)) << reader.error();
        // The tool reads the file that open() has just written under this name, so open() must
        // come first.
        const std::vector<ListedFile> expected = c.listing(dir_ / c.name);
        // Without this count, a tool listing that came out empty would match a reader that found
        // nothing.
        ASSERT_EQ(discs().tree.size(), expected.size());
        EXPECT_EQ(expected, listing_of(reader));
        expect_every_file_reads_back(image, reader);
        EXPECT_EQ("SLUS_044.17", reader.boot_executable(image));
    }
}

TEST_F(Iso, RawImagesListAndReadTheSameFiles) {
    DiscImage &cooked = open(discs().genisoimage);
    Iso9660Reader expected;
    ASSERT_TRUE(expected.read(cooked)) << expected.error();
    for (const auto kind : {kesh::test::RawSector::Mode1, kesh::test::RawSector::Mode2Form1}) {
        DiscImage &image = open(kesh::test::raw_image_from_iso(discs().genisoimage, kind), "disc.bin");
        Iso9660Reader reader;
        ASSERT_TRUE(reader.read(image)) << reader.error();
        EXPECT_EQ(listing_of(expected), listing_of(reader));
        expect_every_file_reads_back(image, reader);
    }
}

TEST_F(Iso, Form2SectorsAreNotFileData) {
    Bytes raw = kesh::test::raw_image_from_iso(discs().genisoimage, kesh::test::RawSector::Mode2Form1);
    Iso9660Reader reader;
    // The intact image is read first to learn where BIN/FIELD.BIN lies. `field` points into this
    // reader's list, so the reader must not read another image before the last check.
    ASSERT_TRUE(reader.read(open(raw, "disc.bin")));
    const auto field = std::find_if(reader.files().begin(), reader.files().end(),
                                    [](const auto &f) { return f.path == "BIN/FIELD.BIN"; });
    ASSERT_NE(reader.files().end(), field);
    const Bytes payload(kesh::test::kForm2UserBytes, 0x5A);
    // Only the file's second sector is replaced: with an lba of 30, sector 31 becomes Form 2 and
    // sector 30 stays as it was. The new sector is built for the address it is copied to.
    const Bytes form2 = kesh::test::raw_sector(kesh::test::RawSector::Mode2Form2, field->lba + 1, payload.data());
    std::copy(form2.begin(), form2.end(), raw.begin() + (field->lba + 1) * kesh::test::kRawSectorBytes);
    DiscImage &image = open(raw, "disc.bin");
    std::vector<uint8_t> bytes;
    EXPECT_FALSE(Iso9660Reader::read_file(image, *field, bytes));
}

TEST_F(Iso, PatchedImagesAreRefusedWithTheirReason) {
    using namespace patch;
    auto root_extent = [](const Bytes &iso) { return kesh::test::read_u32le(&iso[kRootRecord + 2]); };
    // Sectors count from 0, so this is the first sector number past the end.
    auto sectors = [](const Bytes &iso) { return static_cast<uint32_t>(iso.size() / kSector); };
    // Overwrites the name in place: byte 32 is its length and the text starts at 33. The record's
    // own length in byte 0 stays, so a longer name can outgrow it. The folder F has a 34-byte
    // record (33 + 1), while "FF" needs 35 and is refused.
    auto rename = [](Bytes &iso, const char *from, std::string_view to) {
        const size_t r = record(iso, from);
        iso[r + 32] = static_cast<uint8_t>(to.size());
        std::copy(to.begin(), to.end(), iso.begin() + r + 33);
    };
    struct Case {
        const char *what;
        std::function<void(Bytes &)> change;
        std::string error;
    };
    // The untouched row shows that each later refusal comes from its patch. The root prints as an
    // empty path, hence the two spaces in "directory  has". Block size bytes 0 and 2 give 0x0200,
    // or 512. A record length of 33 leaves no room for a name after the 33 fixed bytes. "...;1"
    // loses its version and one final dot, which leaves "..".
    const Case cases[] = {
        {"untouched", [](Bytes &) {}, ""},
        {"not a primary descriptor", [](Bytes &iso) { iso[16 * kSector] = 2; },
         "the primary volume descriptor is missing or uses an unsupported block size"},
        {"512-byte blocks", [](Bytes &iso) { iso[16 * kSector + 128] = 0; iso[16 * kSector + 129] = 2; },
         "the primary volume descriptor is missing or uses an unsupported block size"},
        {"folder pointing at the root", [&](Bytes &iso) { set_extent(iso, record(iso, "A"), root_extent(iso)); },
         "directory A/ loops back to an earlier directory"},
        {"two records for one folder",
         [](Bytes &iso) { set_extent(iso, record(iso, "BIN"), extent(iso, record(iso, "A"))); },
         "directory BIN/ loops back to an earlier directory"},
        {"folder past the end", [&](Bytes &iso) { set_extent(iso, record(iso, "A"), sectors(iso)); },
         "directory A/ extends past the end of the image"},
        {"empty folder", [](Bytes &iso) { set_data_length(iso, record(iso, "A"), 0); },
         "directory A/ has an invalid size or depth"},
        {"folder above 1 MiB", [](Bytes &iso) { set_data_length(iso, record(iso, "A"), 1'048'577); },
         "directory A/ has an invalid size or depth"},
        {"short record", [](Bytes &iso) { iso[record(iso, "README.TXT;1")] = 33; },
         "directory  has a malformed record"},
        {"record across a sector",
         [](Bytes &iso) {
             // The last record of the first of the folder's two sectors, stretched over the boundary.
             const size_t start = size_t{extent(iso, record(iso, "MANY"))} * kSector;
             size_t last = start;
             // Each step adds the record's length byte. A zero marks the unused rest of the
             // sector, since a record may not cross into the next one, so `last` ends on the final
             // record.
             for (size_t at = start; at < start + kSector && iso[at] != 0; at += iso[at]) {
                 last = at;
             }
             // The length field is one byte, so a larger value would wrap and no longer cross the
             // boundary.
             ASSERT_LE(start + kSector - last + 1, 255u);
             // One byte too many: in a 2048-byte sector, a last record at offset 2000 gets length
             // 49 and ends at 2049.
             iso[last] = static_cast<uint8_t>(start + kSector - last + 1);
         },
         "directory MANY/ has a malformed record"},
        {"name longer than its record", [](Bytes &iso) { iso[record(iso, "README.TXT;1") + 32] = 40; },
         "directory  has a malformed name"},
        {"associated file", [](Bytes &iso) { iso[record(iso, "README.TXT;1") + 25] |= 0x04; },
         "directory  uses associated or multi-extent files, which are not supported"},
        {"multi-extent file", [](Bytes &iso) { iso[record(iso, "F07.DAT;1") + 25] |= 0x80; },
         "directory MANY/ uses associated or multi-extent files, which are not supported"},
        {"name with a slash", [&](Bytes &iso) { rename(iso, "README.TXT;1", "READ/E.TXT;1"); },
         "directory  contains an unsafe file name"},
        {"name ..", [&](Bytes &iso) { rename(iso, "README.TXT;1", ".."); }, "directory  contains an unsafe file name"},
        {"name ..;1", [&](Bytes &iso) { rename(iso, "FIELD.BIN;1", "...;1"); },
         "directory BIN/ contains an unsafe file name"},
        {"folder named ..", [&](Bytes &iso) { rename(iso, "BIN", ".."); },
         "directory  contains an unsafe file name"},
        {"name too long for a one-letter record", [&](Bytes &iso) { rename(iso, "F", "FF"); },
         "directory A/B/C/D/E/ has a malformed name"},
        {"name with a colon", [&](Bytes &iso) { rename(iso, "README.TXT;1", "C:README.T;1"); },
         "directory  contains an unsafe file name"},
        {"name with a backslash", [&](Bytes &iso) { rename(iso, "README.TXT;1", "..\\README;1"); },
         "directory  contains an unsafe file name"},
        {"name with a control byte", [&](Bytes &iso) { rename(iso, "README.TXT;1", std::string_view("RE\x01""DME;1")); },
         "directory  contains an unsafe file name"},
        {"empty name", [&](Bytes &iso) { rename(iso, "README.TXT;1", ";1"); },
         "directory  contains an unsafe file name"},
        {"file past the end",
         [&](Bytes &iso) { set_extent(iso, record(iso, "FIELD.BIN;1"), sectors(iso) - 4); },
         "BIN/FIELD.BIN extends past the end of the image"},
        {"file size past the end",
         [&](Bytes &iso) { set_data_length(iso, record(iso, "DEEP.DAT;1"), 0xFFFFFFFF); },
         "A/B/C/D/E/F/DEEP.DAT extends past the end of the image"},
        {"names equal apart from case", [&](Bytes &iso) { rename(iso, "README.TXT;1", "system.cnf;1"); },
         "the disc lists SYSTEM.CNF more than once"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.error, refusal(c.change)) << c.what;
    }
}

TEST_F(Iso, NamesLoseAnyVersionAndOneFinalDot) {
    Bytes iso = discs().xorriso;
    // Index 10 of "FIELD.BIN;1" is the version digit, so the record now says FIELD.BIN;2.
    iso[patch::record(iso, "FIELD.BIN;1") + 33 + 10] = '2';
    Iso9660Reader reader;
    ASSERT_TRUE(reader.read(open(iso))) << reader.error();
    for (const char *path : {"BIN/FIELD.BIN", "NOEXT"}) {
        EXPECT_NE(reader.files().end(), std::find_if(reader.files().begin(), reader.files().end(),
                                                     [&](const auto &f) { return f.path == path; }))
            << path;
    }
}

TEST_F(Iso, BootExecutableComesFromTheRootsSystemCnf) {
    struct Case {
        std::string text;
        std::string boot;
    };
    // The BOOT key is case-sensitive and cdrom0: does not pass for cdrom:, while the name is
    // returned in upper case. Slashes and backslashes before it are skipped. A space or the
    // version mark ends the name, but a tab does not. The last two rows differ by one space: 4000
    // + 14 + 82 = 4096 bytes is still read, 4097 is not.
    const Case cases[] = {
        {"BOOT = cdrom:\\SLUS_044.17;1\r\nTCB = 4\r\n", "SLUS_044.17"},
        {"BOOT=cdrom:/\\slps_033.82", "SLPS_033.82"},
        {"BOOT = cdrom:\\A\tB;1\n", "A\tB"},
        {"BOOT = cdrom:\\AB C;1\n", "AB"},
        {"BOOT = cdrom0:\\SLUS_044.17;1\n", ""},
        {"boot = cdrom:\\SLUS_044.17;1\n", ""},
        {"TCB = 4\n", ""},
        {std::string(4000, ' ') + "BOOT = cdrom:X" + std::string(82, ' '), "X"},   // exactly 4096 bytes
        {std::string(4001, ' ') + "BOOT = cdrom:X" + std::string(82, ' '), ""},    // 4097 bytes
    };
    for (const Case &c : cases) {
        Bytes iso = discs().xorriso;
        const size_t r = patch::record(iso, "SYSTEM.CNF;1");
        // The file gets room of its own at the end of the image.
        const uint32_t lba = static_cast<uint32_t>(iso.size() / patch::kSector);
        // `lba` was taken from the old size, so it names the first added sector. Three sectors
        // hold 6144 bytes, enough for the longest text of 4097.
        iso.resize(iso.size() + 3 * patch::kSector, 0);
        std::copy(c.text.begin(), c.text.end(), iso.begin() + size_t{lba} * patch::kSector);
        patch::set_extent(iso, r, lba);
        patch::set_data_length(iso, r, static_cast<uint32_t>(c.text.size()));
        DiscImage &image = open(iso);
        Iso9660Reader reader;
        ASSERT_TRUE(reader.read(image)) << reader.error();
        EXPECT_EQ(c.boot, reader.boot_executable(image)) << c.text.substr(0, 40);
    }
    Bytes lower = discs().xorriso;
    std::string_view name = "system.cnf;1";
    // Both names have the same length, so only letters change. The image still reads, but the
    // lookup of SYSTEM.CNF does not match lower case.
    std::copy(name.begin(), name.end(), lower.begin() + patch::record(lower, "SYSTEM.CNF;1") + 33);
    DiscImage &image = open(lower);
    Iso9660Reader reader;
    ASSERT_TRUE(reader.read(image)) << reader.error();
    EXPECT_EQ("", reader.boot_executable(image));
}

TEST_F(Iso, DepthAndFileCountLimits) {
    TempDir trees;
    // A folder 16 levels below the root is read; one 17 levels below is refused.
    std::filesystem::path deep = trees / "deep";
    std::string prefix;
    for (int level = 1; level <= 17; ++level) {
        deep /= "D" + std::to_string(level);
        prefix += "D" + std::to_string(level) + "/";
        std::filesystem::create_directories(deep);
        kesh::test::write_file(deep / "F.DAT", "x");
        if (level < 16) {
            continue;
        }
        Iso9660Reader reader;
        // -D stops genisoimage from moving deep folders to a shallower place, which would lose the
        // nesting under test.
        const bool read = reader.read(open(kesh::test::make_iso(trees / "deep", IsoTool::Genisoimage, {"-D"})));
        if (level == 16) {
            EXPECT_TRUE(read) << reader.error();
            EXPECT_EQ(16u, reader.files().size());
        } else {
            EXPECT_FALSE(read);
            EXPECT_EQ("directory " + prefix + " has an invalid size or depth", reader.error());
        }
    }

    // The 20,000th file is taken, the 20,001st refused.
    std::filesystem::create_directories(trees / "many");
    for (int i = 0; i < 20'000; ++i) {
        // Short names keep the folder below its own 1 MiB limit, which would otherwise refuse the
        // disc before the file count does: 20,001 records of at most 46 bytes take about 932,000
        // bytes.
        kesh::test::write_file(trees / "many" / ("F" + std::to_string(i) + ".DAT"), "");
    }
    Iso9660Reader full;
    EXPECT_TRUE(full.read(open(kesh::test::make_iso(trees / "many", IsoTool::Genisoimage)))) << full.error();
    EXPECT_EQ(20'000u, full.files().size());
    kesh::test::write_file(trees / "many" / "LAST.DAT", "");
    Iso9660Reader over;
    EXPECT_FALSE(over.read(open(kesh::test::make_iso(trees / "many", IsoTool::Genisoimage))));
    EXPECT_EQ("the disc lists too many files", over.error());
}

TEST_F(Iso, DirectoryReadingIsBoundedAcrossTheWalk) {
    // Folders stretched to 1 MiB each overlap one another; every one is read whole, so the walk as a
    // whole has to stop somewhere.
    TempDir trees;
    for (int i = 0; i < 17; ++i) {
        std::filesystem::create_directories(trees / "dirs" / ("D" + std::to_string(10 + i)));
    }
    const Bytes made = kesh::test::make_iso(trees / "dirs", IsoTool::Genisoimage);
    // The totals of 15 MiB and 17 MiB, plus the small root, lie on either side of the limit. The
    // exact value between them is not pinned down here.
    for (const int stretched : {15, 17}) {
        Bytes iso = made;
        // A stretched folder must still end inside the image, or it would be refused for that
        // instead. 600 sectors are 1,228,800 bytes, more than the 1,048,576 a folder is stretched
        // to, itself the largest length a single folder may have.
        iso.resize(iso.size() + 600 * patch::kSector, 0);
        for (int i = 0; i < stretched; ++i) {
            patch::set_data_length(iso, patch::record(iso, "D" + std::to_string(10 + i)), 1'048'576);
        }
        Iso9660Reader reader;
        const bool read = reader.read(open(iso));
        if (stretched == 15) {
            EXPECT_TRUE(read) << reader.error();
        } else {
            EXPECT_FALSE(read);
            EXPECT_EQ("the disc's directories are too large", reader.error());
        }
    }
}
