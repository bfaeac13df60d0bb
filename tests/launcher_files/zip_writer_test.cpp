// The ZIP writer against unzip, zipinfo, bsdtar and Python's zipfile, and its records byte by byte.

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/mman.h>

#include "launcher/core/common/zip_writer.h"
#include "tests/support/bytes.h"
#include "tests/support/faulty_streams.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

using kesh::launcher::ZipWriter;
using kesh::test::read_u16le;
using kesh::test::read_u32le;

namespace {

// The compression level of the tests that do not choose one; level 0 would store everything.
constexpr int kLevel = 6;
// Test sizes are built from the writer's own block size, so they keep landing on, just before and
// just past a block's edge if that size changes.
constexpr std::size_t kBlock = ZipWriter::block_bytes;

std::string text_of(const kesh::test::Bytes &bytes) { return std::string(bytes.begin(), bytes.end()); }
// Text made of words shrinks when deflated, and the noise below does not. The tests use the two to
// steer the writer to method 8 (deflated) or 0 (stored). A fixed seed gives the same data each
// time.
std::string words(std::size_t size, std::uint64_t seed) { return text_of(kesh::test::word_text(size, seed)); }
std::string noise(std::size_t size, std::uint64_t seed) { return text_of(kesh::test::random_bytes(size, seed)); }

// Sets the local time zone for the life of the object.
class ScopedTimeZone {
public:
    // Changing the variable is not enough: tzset() makes the C library take up the new zone before
    // local times are worked out.
    explicit ScopedTimeZone(const char *zone) : env_(std::make_unique<kesh::test::ScopedEnv>("TZ", zone)) { tzset(); }
    ~ScopedTimeZone() {
        // The variable must be restored before tzset() reads it again. Left to the member's own
        // destruction, that would happen after this body, and the library would keep the test's
        // zone.
        env_.reset();
        tzset();
    }

private:
    std::unique_ptr<kesh::test::ScopedEnv> env_;
};

const uint8_t *bytes_of(const std::string &s, std::size_t offset = 0) {
    return reinterpret_cast<const uint8_t *>(s.data()) + offset;
}

struct Entry {
    std::string name;
    std::string data;
    // 13:45:31 on 4 March 2021 in UTC. The odd second is useful, as DOS times count in steps of
    // two seconds and must show 30.
    std::int64_t modified = 1614865531;
    std::size_t piece = 0;  // the size of the pieces the data comes in; 0: all at once
};

// A failed assertion here returns from this helper alone; the caller carries on with its next
// entry.
void write_entry(ZipWriter &writer, const Entry &entry) {
    ASSERT_TRUE(writer.begin(entry.name, entry.modified, entry.data.size())) << entry.name;
    // An empty entry makes no write() call at all, so begin() and end() must be enough for it.
    const std::size_t piece = entry.piece == 0 ? std::max<std::size_t>(entry.data.size(), 1) : entry.piece;
    for (std::size_t at = 0; at < entry.data.size(); at += piece) {
        writer.write(std::string_view(entry.data).substr(at, piece));
    }
    writer.end();
}

std::string archive_of(const std::vector<Entry> &entries, int level = kLevel) {
    std::ostringstream out;
    ZipWriter writer(out, level);
    for (const Entry &entry : entries) {
        write_entry(writer, entry);
    }
    EXPECT_TRUE(writer.finish());
    // size() has to count every byte put out, the directory and end record included.
    EXPECT_EQ(out.str().size(), writer.size());
    return out.str();
}

// The end record's fields of a finished archive.
struct EndRecord {
    uint16_t entries;
    uint32_t directory_bytes;
    uint32_t directory_offset;
};

EndRecord end_record(const std::string &archive) {
    // The end record is 22 bytes when the archive has no comment, so it sits at a fixed distance
    // from the end. The archive must be at least that long. The fields read are the number of
    // entries at 10, the directory's size at 12 and its offset at 16.
    const uint8_t *end = bytes_of(archive, archive.size() - 22);
    EXPECT_EQ(0x06054B50u, read_u32le(end));
    return {read_u16le(end + 10), read_u32le(end + 12), read_u32le(end + 16)};
}

std::string python_zipfile_script() {
    // testzip() reads every entry and compares its CRC. Each entry is then written to a file named
    // by its number, so odd entry names cannot matter on disk. One line is printed per entry, with
    // the name in hexadecimal to keep spaces and non-ASCII letters from upsetting the reading by
    // whitespace below.
    return R"(
import sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as z:
    assert z.testzip() is None
    for i, info in enumerate(z.infolist()):
        data = z.read(info)
        open('%s/%d' % (sys.argv[2], i), 'wb').write(data)
        print(i, info.filename.encode('utf-8').hex(), info.compress_type, '%04d-%02d-%02d %02d:%02d:%02d' % info.date_time,
              hex(info.flag_bits), info.file_size, info.compress_size, info.header_offset)
)";
}

}  // namespace

TEST(ZipWriter, ArchivesPassUnzipZipinfoBsdtarAndPython) {
    // Entry times are stored as local time, so the zone is fixed before any expected time can
    // hold.
    ScopedTimeZone utc("UTC");
    struct Case {
        Entry entry;
        int method;
        const char *python_time;
        const char *zipinfo_time;
    };
    std::string log;
    // Lines this alike deflate very well, so the entry must come out as method 8.
    for (int i = 0; i < 4000; ++i) {
        log += "frame " + std::to_string(i) + ": field scene 12, actors 7\n";
    }
    // Times before 1980, the first year a DOS date can hold, become 1 January 1980: both 0 and
    // 315532799, the last second of 1979. Odd seconds round down, so 23:59:59 is listed as
    // 23:59:58. In text-then-noise.bin the first block deflates well and settles method 8 for the
    // noise after it too; long/noise.bin begins with noise and is stored throughout.
    const std::vector<Case> cases = {
        {{"empty.txt", "", 0}, 0, "1980-01-01 00:00:00", "1980 Jan 1 00:00:00"},
        {{"noise.bin", noise(10'000, 9), 1614865531}, 0, "2021-03-04 13:45:30", "2021 Mar 4 13:45:30"},
        {{"logs/game-20240229-235959.log", log, 1709251199}, 8, "2024-02-29 23:59:58", "2024 Feb 29 23:59:58"},
        {{"caf\xc3\xa9/\xe6\x97\xa5\xe6\x9c\xac.txt", "gr\xc3\xbc\xc3\x9f dich\n", 315532799}, 0, "1980-01-01 00:00:00",
         "1980 Jan 1 00:00:00"},
        // Entries past one block come in pieces and are deflated in blocks, or stored as their first
        // block decides.
        {{"one-block.txt", words(kBlock, 1), 1614865531}, 8, "2021-03-04 13:45:30", "2021 Mar 4 13:45:30"},
        {{"long/text.log", words(3 * kBlock + 12'345, 2), 1614865531, 77'777}, 8, "2021-03-04 13:45:30",
         "2021 Mar 4 13:45:30"},
        {{"long/noise.bin", noise(2 * kBlock + 1, 3), 1614865531, 100'000}, 0, "2021-03-04 13:45:30",
         "2021 Mar 4 13:45:30"},
        {{"long/text-then-noise.bin", words(kBlock, 4) + noise(kBlock + kBlock / 2, 5), 1614865531, 65'536}, 8,
         "2021-03-04 13:45:30", "2021 Mar 4 13:45:30"},
    };
    std::vector<Entry> entries;
    for (const Case &c : cases) {
        entries.push_back(c.entry);
    }
    kesh::test::TempDir dir;
    const auto archive_path = dir / "report.zip";
    kesh::test::write_file(archive_path, archive_of(entries));

    const auto unzip = kesh::test::run_program("/usr/bin/unzip", {"-t", archive_path.string()});
    EXPECT_EQ(0, unzip.exit_status) << unzip.out << unzip.err;
    EXPECT_NE(std::string::npos, unzip.out.find("No errors detected")) << unzip.out;
    const auto check = kesh::test::run_program("/usr/bin/python3", {"-m", "zipfile", "-t", archive_path.string()});
    EXPECT_EQ(0, check.exit_status) << check.out << check.err;
    kesh::test::ProgramOptions utf8;
    // In a UTF-8 locale bsdtar prints the non-ASCII names as they are, so they can be compared
    // byte for byte.
    utf8.env_set = {{"LC_ALL", "C.UTF-8"}};
    const auto listed = kesh::test::run_program("/usr/bin/bsdtar", {"-tf", archive_path.string()}, utf8);
    EXPECT_EQ(0, listed.exit_status) << listed.err;
    std::string names;
    for (const Case &c : cases) {
        names += c.entry.name + "\n";
    }
    // One string for the whole listing, which checks the order of the entries as well as their
    // names.
    EXPECT_EQ(names, listed.out);

    std::filesystem::create_directory(dir / "out");
    const auto python = kesh::test::run_program(
        "/usr/bin/python3", {"-c", python_zipfile_script(), archive_path.string(), (dir / "out").string()});
    ASSERT_EQ(0, python.exit_status) << python.err;
    std::istringstream lines(python.out);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case &c = cases[i];
        std::size_t index, size, compressed, offset;
        std::string hex_name, date, time, flags;
        int method;
        // Reads one printed line. The date and the time are separated by a space and arrive as two
        // words, joined again further down.
        ASSERT_TRUE(lines >> index >> hex_name >> method >> date >> time >> flags >> size >> compressed >> offset)
            << c.entry.name;
        EXPECT_EQ(i, index);
        std::string name;
        // Two digits make one byte: "c3a9" becomes C3 and A9, the two bytes of an accented e.
        for (std::size_t k = 0; k + 1 < hex_name.size(); k += 2) {
            name.push_back(static_cast<char>(std::stoi(hex_name.substr(k, 2), nullptr, 16)));
        }
        EXPECT_EQ(c.entry.name, name);
        EXPECT_EQ(c.method, method) << c.entry.name;
        EXPECT_EQ(c.python_time, date + " " + time) << c.entry.name;
        // Bit 11, marking the name as UTF-8, and no other. Bit 3 is clear, so the sizes stand in
        // the header itself and not after the data.
        EXPECT_EQ("0x800", flags) << c.entry.name;
        EXPECT_EQ(c.entry.data.size(), size) << c.entry.name;
        EXPECT_TRUE(c.entry.data == kesh::test::read_text(dir / "out" / std::to_string(i))) << c.entry.name;
        // Deflating must pay off: a deflated entry is smaller than its data, and a stored one has
        // exactly its length.
        if (c.method == 8) {
            EXPECT_LT(compressed, size) << c.entry.name;
        } else {
            EXPECT_EQ(compressed, size) << c.entry.name;
        }
    }

    // zipinfo shows each entry under its UTF-8 name only because bit 11 is honoured; a name taken as
    // the old DOS code page would show other characters.
    const auto zipinfo = kesh::test::run_program("/usr/bin/zipinfo", {"-v", archive_path.string()}, utf8);
    ASSERT_EQ(0, zipinfo.exit_status) << zipinfo.err;
    std::size_t at = 0;
    for (const Case &c : cases) {
        // Searching on from the previous entry keeps the order. The indent and the line end around
        // the name keep a longer name from matching.
        at = zipinfo.out.find("\n  " + c.entry.name + "\n", at);
        ASSERT_NE(std::string::npos, at) << c.entry.name << "\n" << zipinfo.out;
        // After the last entry nothing is found and next is npos; the huge length that results
        // makes substr() take all the rest.
        const std::size_t next = zipinfo.out.find("Central directory entry", at);
        const std::string block = zipinfo.out.substr(at, next - at);
        // The runs of spaces are zipinfo's own column layout and have to match exactly.
        EXPECT_NE(std::string::npos, block.find(c.method == 8 ? "compression method:                             deflated"
                                                              : "compression method:                             none (stored)"))
            << c.entry.name << block;
        EXPECT_NE(std::string::npos,
                  block.find(std::string("file last modified on (DOS date/time):          ") + c.zipinfo_time))
            << c.entry.name << block;
        EXPECT_NE(std::string::npos, block.find("minimum software version required to extract:   2.0")) << block;
        EXPECT_NE(std::string::npos, block.find("MS-DOS file attributes (00 hex):                none")) << block;
        at = next;
    }
}

// Blocks are cut by position in the entry, never where the pieces happen to end, and each is deflated
// from the same bytes whatever thread takes it.
TEST(ZipWriter, PiecesOfAnySizeMakeTheSameArchive) {
    // The mix gives blocks that deflate well, one that is partly noise and a short last one, so a
    // cut in the wrong place would change the bytes.
    const std::string data = words(2 * kBlock + 999, 6) + noise(kBlock / 3, 7) + words(kBlock / 2, 8);
    const std::string whole = archive_of({{"data", data}});
    // One byte at a time, an odd size that drifts across the block edges, and the sizes just
    // below, at and just above a block.
    for (const std::size_t piece : {std::size_t{1}, std::size_t{4093}, kBlock - 1, kBlock, kBlock + 1}) {
        EXPECT_TRUE(whole == archive_of({{"data", data, 1614865531, piece}})) << piece;
    }
    EXPECT_TRUE(whole == archive_of({{"data", data}})) << "a second run on other threads";
}

TEST(ZipWriter, EntryRecordsFollowTheLayout) {
    struct Case {
        Entry entry;
        uint16_t method;
    };
    const std::vector<Case> cases = {
        {{"empty", ""}, 0},
        {{"short", "abcdef"}, 0},
        {{"text", words(5000, 1)}, 8},
        {{"streamed text", words(2 * kBlock + 5, 2), 1614865531, 1000}, 8},
        {{"streamed noise", noise(kBlock + 5, 3), 1614865531, 1000}, 0},
    };
    std::vector<Entry> entries;
    for (const Case &c : cases) {
        entries.push_back(c.entry);
    }
    ScopedTimeZone utc("UTC");
    const std::string archive = archive_of(entries);
    const EndRecord end = end_record(archive);
    EXPECT_EQ(cases.size(), end.entries);
    std::size_t directory = end.directory_offset;
    // The directory ends where the end record begins, with nothing in between.
    EXPECT_EQ(archive.size() - 22, directory + end.directory_bytes);
    std::size_t expected_offset = 0;
    // Two positions move along together: directory steps through the central records, and
    // expected_offset through the local headers and their data.
    for (const Case &c : cases) {
        const std::string &name = c.entry.name;
        const uint8_t *central = bytes_of(archive, directory);
        ASSERT_EQ(0x02014B50u, read_u32le(central)) << name;
        EXPECT_EQ(0x0B14, read_u16le(central + 4)) << name;
        // Version 2.0, written as 20, is what a reader needs; zipinfo shows it as 2.0 in the test
        // above.
        EXPECT_EQ(20, read_u16le(central + 6)) << name;
        EXPECT_EQ(0x0800, read_u16le(central + 8)) << name;
        EXPECT_EQ(c.method, read_u16le(central + 10)) << name;
        // The packing is hours times 2048, minutes times 32, and seconds halved: 31 seconds become
        // 15, and the whole is 28079.
        EXPECT_EQ(13 * 2048 + 45 * 32 + 15, read_u16le(central + 12)) << name;
        // Years count from 1980 and take the high bits: 41 * 512 + 3 * 32 + 4 = 21092.
        EXPECT_EQ((2021 - 1980) * 512 + 3 * 32 + 4, read_u16le(central + 14)) << name;
        EXPECT_EQ(ZipWriter::crc32(c.entry.data), read_u32le(central + 16)) << name;
        const uint32_t compressed = read_u32le(central + 20);
        EXPECT_EQ(c.entry.data.size(), read_u32le(central + 24)) << name;
        EXPECT_EQ(name.size(), read_u16le(central + 28)) << name;
        const uint32_t offset = read_u32le(central + 42);
        EXPECT_EQ(expected_offset, offset) << name;
        EXPECT_EQ(name, archive.substr(directory + 46, name.size()));
        // The local header repeats the central one, the CRC and sizes of a streamed entry filled in
        // once its data was written.
        const uint8_t *local = bytes_of(archive, offset);
        EXPECT_EQ(0x04034B50u, read_u32le(local)) << name;
        // 26 bytes cover version, flags, method, time, date, CRC, both sizes and the two length
        // fields. The central record has one more 2-byte field in front, hence the start at 6
        // instead of 4.
        EXPECT_EQ(0, std::memcmp(local + 4, central + 6, 26)) << name;
        EXPECT_EQ(name, archive.substr(offset + 30, name.size()));
        if (c.method == 0) {
            EXPECT_EQ(c.entry.data.size(), compressed) << name;
            EXPECT_TRUE(c.entry.data == archive.substr(offset + 30 + name.size(), compressed)) << name;
        }
        // The next local header follows at once, with no extra field or trailing record. "empty"
        // takes 30 + 5 + 0 bytes, so "short" starts at 35 and "text" at 35 + 30 + 5 + 6 = 76.
        expected_offset = offset + 30 + name.size() + compressed;
        directory += 46 + name.size();
    }
    // The directory starts right after the last entry's data.
    EXPECT_EQ(expected_offset, end.directory_offset);
    EXPECT_EQ(0u, ZipWriter::crc32(""));
    // The standard check value of CRC-32 for these nine digits.
    EXPECT_EQ(0xCBF43926u, ZipWriter::crc32("123456789"));

    // With level 0 everything is stored.
    const std::string stored = archive_of({{"text", words(5000, 1)}}, 0);
    // The method field of the first local header; the same text at the default level is deflated
    // in the cases above.
    EXPECT_EQ(0, read_u16le(bytes_of(stored, 8)));
}

TEST(ZipWriter, AnEmptyArchiveIsTheEndRecordAlone) {
    const std::string archive = archive_of({});
    ASSERT_EQ(22u, archive.size());
    // After the signature come 18 zero bytes: no entries, no directory, no comment.
    EXPECT_EQ(std::string("PK\x05\x06", 4) + std::string(18, '\0'), archive);
}

TEST(ZipWriter, TimesBecomeLocalDosTimes) {
    // second_pairs is the stored field, seconds divided by two, so 29 stands for 58 or 59 seconds.
    struct Case { const char *zone; std::int64_t modified; int year, month, day, hour, minute, second_pairs; };
    // JST-9 means nine hours ahead of UTC. The limit of 1980 applies to local time: 315532799 is
    // still 1979 in UTC, but 08:59:59 on 1 January 1980 in that zone, and is kept. 315500399 is
    // the last second of 1979 there and is raised to the minimum. The last case is the latest time
    // a DOS date can hold.
    for (const Case &c : {Case{"UTC", 0, 1980, 1, 1, 0, 0, 0}, Case{"UTC", -86400, 1980, 1, 1, 0, 0, 0},
                          Case{"UTC", 315532799, 1980, 1, 1, 0, 0, 0}, Case{"UTC", 315532800, 1980, 1, 1, 0, 0, 0},
                          Case{"UTC", 315532801, 1980, 1, 1, 0, 0, 0}, Case{"UTC", 1614865531, 2021, 3, 4, 13, 45, 15},
                          Case{"JST-9", 1614865531, 2021, 3, 4, 22, 45, 15},
                          Case{"JST-9", 315532799, 1980, 1, 1, 8, 59, 29}, Case{"JST-9", 315500399, 1980, 1, 1, 0, 0, 0},
                          Case{"UTC", 4354819199, 2107, 12, 31, 23, 59, 29}}) {
        ScopedTimeZone zone(c.zone);
        const std::string archive = archive_of({{"t", "", c.modified}});
        const std::string where = std::string(c.zone) + " " + std::to_string(c.modified);
        // Time and date are at offsets 10 and 12 of the local header, which starts the archive.
        EXPECT_EQ(c.hour * 2048 + c.minute * 32 + c.second_pairs, read_u16le(bytes_of(archive, 10))) << where;
        EXPECT_EQ((c.year - 1980) * 512 + c.month * 32 + c.day, read_u16le(bytes_of(archive, 12))) << where;
    }
}

TEST(ZipWriter, WhatDoesNotFitIsRefusedAndChangesNothing) {
    std::ostringstream out;
    ZipWriter writer(out, kLevel);
    std::string error;
    // The name length field has 16 bits, so 65535 bytes is the longest name; the next call shows
    // that this length is still taken.
    EXPECT_FALSE(writer.add(std::string(65536, 'n'), "x", 0, &error));
    EXPECT_EQ("cannot add an entry whose name is longer than 65535 bytes", error);
    ASSERT_TRUE(writer.add(std::string(65535, 'n'), "x", 0, &error));

    // A 4 GiB entry is refused before a byte of it is read: the pages cannot be read at all.
    const std::size_t four_gib = std::size_t{1} << 32;
    // Reserves addresses without memory behind them. A read of any byte would end the test with a
    // fault, so passing proves that the refusal rests on the length alone.
    void *pages = ::mmap(nullptr, four_gib, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    ASSERT_NE(MAP_FAILED, pages);
    // Refused entries may not leave even part of a header in the stream; this copy is compared
    // after both refusals.
    const std::string before = out.str();
    EXPECT_FALSE(writer.add("disc.bin", std::string_view(static_cast<const char *>(pages), four_gib), 0, &error));
    EXPECT_EQ("cannot add disc.bin: the archive would reach 4 GiB", error);
    ::munmap(pages, four_gib);
    // An entry is counted at its worst, deflated data a little longer than the data itself.
    const std::uint64_t room = ZipWriter::max_archive_bytes - writer.size() - 46 - 65535 - 22;
    // Takes off the new entry's two headers, 30 and 46 bytes, and its 3-byte name, which is
    // written twice. Stored, this size would fit to the last byte; it is refused because deflated
    // data could come out longer.
    EXPECT_FALSE(writer.begin("big", 0, room - 30 - 46 - 6, &error));
    EXPECT_EQ("cannot add big: the archive would reach 4 GiB", error);
    EXPECT_EQ(before, out.str());

    // 65533 empty entries join the one with the long name, which makes exactly 65534.
    for (int i = 1; i < 65534; ++i) {
        ASSERT_TRUE(writer.add(std::to_string(i), "", 0)) << i;
    }
    const std::string full = out.str();
    EXPECT_FALSE(writer.add("one more", "", 0, &error));
    EXPECT_EQ("cannot add one more: a ZIP archive holds at most 65534 entries", error);
    // A null error pointer is allowed; the refusal then shows in the return value alone.
    EXPECT_FALSE(writer.add("and another", "", 0, nullptr));
    EXPECT_EQ(full, out.str());
    // The refusals did no harm: the archive still finishes, with all the accepted entries counted.
    ASSERT_TRUE(writer.finish());
    EXPECT_EQ(65534, end_record(out.str()).entries);
}

// An archive that is not whole is never reported as finished.
TEST(ZipWriter, ASpoiltArchiveIsNotFinished) {
    // Three blocks, so the data is spread over several blocks when the stream runs full.
    const std::string text = words(3 * kBlock, 1);
    const struct {
        const char *name;
        std::size_t declared;  // bytes the entry is begun with
        bool ended;
        std::size_t disk;  // bytes the stream takes; 0: all
    } cases[] = {
        {"more bytes than declared", text.size() - 1, true, 0},
        {"an entry left open", text.size(), false, 0},
        {"a full disk", text.size(), true, 4096},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::ostringstream memory;
        // A limit of 0 gives no disk stream, and the writer goes to memory instead. The stream is
        // declared before the writer, so it outlives it.
        const std::unique_ptr<std::ostream> disk = c.disk > 0 ? kesh::test::full_disk_stream(c.disk) : nullptr;
        ZipWriter writer(disk ? *disk : memory, kLevel);
        // begin() must succeed in every case, so the trouble arises later, from the data, the
        // missing end() or the full stream.
        ASSERT_TRUE(writer.begin("log", 0, c.declared));
        writer.write(text);
        if (c.ended) {
            writer.end();
        }
        // write() and end() are not checked here; whatever went wrong on the way must be
        // remembered and reported by finish().
        EXPECT_FALSE(writer.finish());
    }
}
