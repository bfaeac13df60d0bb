// The ZIP writer against unzip, zipinfo and Python's zipfile, and its records byte by byte.

#include <QByteArray>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/mman.h>

#include "launcher/core/common/zip_writer.h"
#include "tests/support/bytes.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

using kesh::launcher::ZipWriter;
using kesh::test::read_u16le;
using kesh::test::read_u32le;

namespace {

// Raw deflate through Qt's zlib, as the bug report compresses: qCompress adds a 4-byte length, a
// 2-byte zlib header and a 4-byte Adler-32 around the raw stream.
std::optional<std::string> deflate_raw(std::string_view data) {
    const QByteArray wrapped = qCompress(reinterpret_cast<const uchar *>(data.data()), static_cast<qsizetype>(data.size()), 9);
    if (wrapped.size() <= 10) {
        return std::nullopt;
    }
    return std::string(wrapped.constData() + 6, static_cast<std::size_t>(wrapped.size() - 10));
}

// Sets the local time zone for the life of the object.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char *zone) : env_(std::make_unique<kesh::test::ScopedEnv>("TZ", zone)) { tzset(); }
    ~ScopedTimeZone() {
        env_.reset();
        tzset();
    }

private:
    std::unique_ptr<kesh::test::ScopedEnv> env_;
};

const uint8_t *bytes_of(const std::string &s, std::size_t offset = 0) {
    return reinterpret_cast<const uint8_t *>(s.data()) + offset;
}

// The end record's fields of a finished archive.
struct EndRecord {
    uint16_t entries;
    uint32_t directory_bytes;
    uint32_t directory_offset;
};

EndRecord end_record(const std::string &archive) {
    const uint8_t *end = bytes_of(archive, archive.size() - 22);
    EXPECT_EQ(0x06054B50u, read_u32le(end));
    return {read_u16le(end + 10), read_u32le(end + 12), read_u32le(end + 16)};
}

std::string python_zipfile_script() {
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

TEST(ZipWriter, ArchivesPassUnzipZipinfoAndPython) {
    ScopedTimeZone utc("UTC");
    struct Case {
        std::string name;
        std::string data;
        std::int64_t modified;
        int method;
        const char *python_time;
        const char *zipinfo_time;
    };
    const kesh::test::Bytes noise = kesh::test::random_bytes(10'000, 9);
    std::string log;
    for (int i = 0; i < 4000; ++i) {
        log += "frame " + std::to_string(i) + ": field scene 12, actors 7\n";
    }
    const std::vector<Case> cases = {
        {"empty.txt", "", 0, 0, "1980-01-01 00:00:00", "1980 Jan 1 00:00:00"},
        {"noise.bin", std::string(noise.begin(), noise.end()), 1614865531, 0, "2021-03-04 13:45:30", "2021 Mar 4 13:45:30"},
        {"logs/game-20240229-235959.log", log, 1709251199, 8, "2024-02-29 23:59:58", "2024 Feb 29 23:59:58"},
        {"caf\xc3\xa9/\xe6\x97\xa5\xe6\x9c\xac.txt", "gr\xc3\xbc\xc3\x9f dich\n", 315532799, 0, "1980-01-01 00:00:00",
         "1980 Jan 1 00:00:00"},
    };
    ZipWriter writer(deflate_raw);
    for (const Case &c : cases) {
        ASSERT_TRUE(writer.add(c.name, c.data, c.modified)) << c.name;
    }
    kesh::test::TempDir dir;
    const auto archive_path = dir / "report.zip";
    kesh::test::write_file(archive_path, writer.finish());

    const auto unzip = kesh::test::run_program("/usr/bin/unzip", {"-t", archive_path.string()});
    EXPECT_EQ(0, unzip.exit_status) << unzip.out << unzip.err;
    EXPECT_NE(std::string::npos, unzip.out.find("No errors detected")) << unzip.out;
    const auto check = kesh::test::run_program("/usr/bin/python3", {"-m", "zipfile", "-t", archive_path.string()});
    EXPECT_EQ(0, check.exit_status) << check.out << check.err;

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
        ASSERT_TRUE(lines >> index >> hex_name >> method >> date >> time >> flags >> size >> compressed >> offset) << c.name;
        EXPECT_EQ(i, index);
        std::string name;
        for (std::size_t k = 0; k + 1 < hex_name.size(); k += 2) {
            name.push_back(static_cast<char>(std::stoi(hex_name.substr(k, 2), nullptr, 16)));
        }
        EXPECT_EQ(c.name, name);
        EXPECT_EQ(c.method, method) << c.name;
        EXPECT_EQ(c.python_time, date + " " + time) << c.name;
        EXPECT_EQ("0x800", flags) << c.name;
        EXPECT_EQ(c.data.size(), size) << c.name;
        EXPECT_EQ(c.data, kesh::test::read_text(dir / "out" / std::to_string(i))) << c.name;
        if (c.method == 8) {
            EXPECT_LT(compressed, size / 10) << c.name;
        }
    }

    // zipinfo shows each entry under its UTF-8 name only because bit 11 is honoured; a name taken as
    // the old DOS code page would show other characters.
    kesh::test::ProgramOptions utf8;
    utf8.env_set = {{"LC_ALL", "C.UTF-8"}};
    const auto zipinfo = kesh::test::run_program("/usr/bin/zipinfo", {"-v", archive_path.string()}, utf8);
    ASSERT_EQ(0, zipinfo.exit_status) << zipinfo.err;
    std::size_t at = 0;
    for (const Case &c : cases) {
        at = zipinfo.out.find("\n  " + c.name + "\n", at);
        ASSERT_NE(std::string::npos, at) << c.name << "\n" << zipinfo.out;
        const std::size_t next = zipinfo.out.find("Central directory entry", at);
        const std::string block = zipinfo.out.substr(at, next - at);
        EXPECT_NE(std::string::npos, block.find(c.method == 8 ? "compression method:                             deflated"
                                                              : "compression method:                             none (stored)"))
            << c.name << block;
        EXPECT_NE(std::string::npos, block.find(std::string("file last modified on (DOS date/time):          ") + c.zipinfo_time))
            << c.name << block;
        EXPECT_NE(std::string::npos, block.find("minimum software version required to extract:   2.0")) << block;
        EXPECT_NE(std::string::npos, block.find("MS-DOS file attributes (00 hex):                none")) << block;
        at = next;
    }
}

TEST(ZipWriter, EntryRecordsFollowTheLayout) {
    int calls = 0;
    std::size_t answer = 0;  // how long the compressor's answer is, relative to the data
    auto compressor = [&](std::string_view data) -> std::optional<std::string> {
        ++calls;
        if (answer == SIZE_MAX) {
            return std::nullopt;
        }
        return std::string(data.size() - answer, 'Z');
    };
    struct Case { const char *name; std::string data; std::size_t answer; int calls; uint16_t method; std::string written; };
    const Case cases[] = {
        {"empty", "", 1, 0, 0, ""},
        {"same length", "abcdef", 0, 1, 0, "abcdef"},
        {"no answer", "abcdef", SIZE_MAX, 1, 0, "abcdef"},
        {"shorter", "abcdef", 1, 1, 8, "ZZZZZ"},
    };
    ScopedTimeZone utc("UTC");
    ZipWriter writer(compressor);
    for (const Case &c : cases) {
        calls = 0;
        answer = c.answer;
        ASSERT_TRUE(writer.add(c.name, c.data, 1614865531));
        EXPECT_EQ(c.calls, calls) << c.name;
    }
    const std::string archive = writer.finish();
    EXPECT_EQ(archive, writer.finish()) << "finish does not change the writer";
    const EndRecord end = end_record(archive);
    EXPECT_EQ(4, end.entries);
    std::size_t directory = end.directory_offset;
    EXPECT_EQ(archive.size() - 22, directory + end.directory_bytes);
    for (const Case &c : cases) {
        const uint8_t *central = bytes_of(archive, directory);
        ASSERT_EQ(0x02014B50u, read_u32le(central)) << c.name;
        EXPECT_EQ(0x0B14, read_u16le(central + 4)) << c.name;
        EXPECT_EQ(20, read_u16le(central + 6)) << c.name;
        EXPECT_EQ(0x0800, read_u16le(central + 8)) << c.name;
        EXPECT_EQ(c.method, read_u16le(central + 10)) << c.name;
        EXPECT_EQ(13 * 2048 + 45 * 32 + 15, read_u16le(central + 12)) << c.name;
        EXPECT_EQ((2021 - 1980) * 512 + 3 * 32 + 4, read_u16le(central + 14)) << c.name;
        EXPECT_EQ(ZipWriter::crc32(c.data), read_u32le(central + 16)) << c.name;
        EXPECT_EQ(c.written.size(), read_u32le(central + 20)) << c.name;
        EXPECT_EQ(c.data.size(), read_u32le(central + 24)) << c.name;
        const uint32_t offset = read_u32le(central + 42);
        const uint8_t *local = bytes_of(archive, offset);
        EXPECT_EQ(0x04034B50u, read_u32le(local)) << c.name;
        EXPECT_EQ(20, read_u16le(local + 4)) << c.name;
        EXPECT_EQ(0x0800, read_u16le(local + 6)) << c.name;
        EXPECT_EQ(c.method, read_u16le(local + 8)) << c.name;
        EXPECT_EQ(c.written.size(), read_u32le(local + 18)) << c.name;
        EXPECT_EQ(std::string(c.name) + c.written, archive.substr(offset + 30, std::strlen(c.name) + c.written.size()))
            << c.name;
        directory += 46 + std::strlen(c.name);
    }
    EXPECT_EQ(0u, ZipWriter::crc32(""));
    EXPECT_EQ(0xCBF43926u, ZipWriter::crc32("123456789"));

    // Entries added after a finish appear in the next one.
    ASSERT_TRUE(writer.add("later", "x", 0));
    EXPECT_EQ(5, end_record(writer.finish()).entries);
}

TEST(ZipWriter, AnEmptyArchiveIsTheEndRecordAlone) {
    const std::string archive = ZipWriter().finish();
    ASSERT_EQ(22u, archive.size());
    EXPECT_EQ(std::string("PK\x05\x06", 4) + std::string(18, '\0'), archive);
}

TEST(ZipWriter, TimesBecomeLocalDosTimes) {
    struct Case { const char *zone; std::int64_t modified; int year, month, day, hour, minute, second_pairs; };
    for (const Case &c : {Case{"UTC", 0, 1980, 1, 1, 0, 0, 0}, Case{"UTC", -86400, 1980, 1, 1, 0, 0, 0},
                          Case{"UTC", 315532799, 1980, 1, 1, 0, 0, 0}, Case{"UTC", 315532800, 1980, 1, 1, 0, 0, 0},
                          Case{"UTC", 315532801, 1980, 1, 1, 0, 0, 0}, Case{"UTC", 1614865531, 2021, 3, 4, 13, 45, 15},
                          Case{"JST-9", 1614865531, 2021, 3, 4, 22, 45, 15},
                          Case{"JST-9", 315532799, 1980, 1, 1, 8, 59, 29}, Case{"JST-9", 315500399, 1980, 1, 1, 0, 0, 0},
                          Case{"UTC", 4354819199, 2107, 12, 31, 23, 59, 29}}) {
        ScopedTimeZone zone(c.zone);
        ZipWriter writer;
        ASSERT_TRUE(writer.add("t", "", c.modified));
        const std::string archive = writer.finish();
        const std::string where = std::string(c.zone) + " " + std::to_string(c.modified);
        EXPECT_EQ(c.hour * 2048 + c.minute * 32 + c.second_pairs, read_u16le(bytes_of(archive, 10))) << where;
        EXPECT_EQ((c.year - 1980) * 512 + c.month * 32 + c.day, read_u16le(bytes_of(archive, 12))) << where;
    }
}

TEST(ZipWriter, WhatDoesNotFitIsRefusedAndChangesNothing) {
    ZipWriter writer;
    std::string error;
    EXPECT_FALSE(writer.add(std::string(65536, 'n'), "x", 0, &error));
    EXPECT_EQ("cannot add an entry whose name is longer than 65535 bytes", error);
    ASSERT_TRUE(writer.add(std::string(65535, 'n'), "x", 0, &error));

    // A 4 GiB entry is refused before a byte of it is read: the pages cannot be read at all.
    const std::size_t four_gib = std::size_t{1} << 32;
    void *pages = ::mmap(nullptr, four_gib, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    ASSERT_NE(MAP_FAILED, pages);
    const std::string before = writer.finish();
    EXPECT_FALSE(writer.add("disc.bin", std::string_view(static_cast<const char *>(pages), four_gib), 0, &error));
    EXPECT_EQ("cannot add disc.bin: the archive would reach 4 GiB", error);
    ::munmap(pages, four_gib);
    EXPECT_EQ(before, writer.finish());

    for (int i = 1; i < 65534; ++i) {
        ASSERT_TRUE(writer.add(std::to_string(i), "", 0)) << i;
    }
    const std::string full = writer.finish();
    EXPECT_EQ(65534, end_record(full).entries);
    EXPECT_FALSE(writer.add("one more", "", 0, &error));
    EXPECT_EQ("cannot add one more: a ZIP archive holds at most 65534 entries", error);
    EXPECT_FALSE(writer.add("and another", "", 0, nullptr));
    EXPECT_EQ(full, writer.finish());
}
