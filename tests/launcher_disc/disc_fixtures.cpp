/*
 * Builds the folder tree that disc tests turn into images, and gets file listings and hashes from
 * external tools, to compare results with. Those tools run through run_tool(), which turns a
 * failed program into an exception, and their listings are parsed with regular expressions. The
 * patch helpers find a directory record by its name in the image bytes, then read or overwrite
 * fields at fixed offsets from its start.
 */
#include "tests/launcher_disc/disc_fixtures.h"

#include <algorithm>
#include <cstdio>
#include <regex>
#include <sstream>
#include <stdexcept>

#include "tests/support/run_program.h"

namespace kesh::test {

namespace fs = std::filesystem;

std::map<std::string, Bytes> write_game_tree(const fs::path &root) {
    std::map<std::string, Bytes> files;
    // The bytes are written before they are moved into the map; the other order would write an
    // emptied buffer.
    auto put = [&](const std::string &path, Bytes bytes) {
        fs::create_directories((root / path).parent_path());
        write_file(root / path, bytes);
        files[path] = std::move(bytes);
    };
    const std::string config = "BOOT = cdrom:\\SLUS_044.17;1\r\nTCB = 4\r\nEVENT = 10\r\nSTACK = 801FFFF0\r\n";
    put("SYSTEM.CNF", Bytes(config.begin(), config.end()));
    put("SLUS_044.17", random_bytes(6144, 1));
    put("README.TXT", random_bytes(100, 2));
    put("NOEXT", random_bytes(3, 3));
    put("BIG.BIN", random_bytes(100'000, 4));
    put("BIN/FIELD.BIN", random_bytes(10'000, 5));
    put("A/EMPTY.DAT", {});
    put("A/B/C/D/E/F/DEEP.DAT", random_bytes(5000, 6));
    // Lengths run from 10 to 69 and seeds from 100 to 159, apart from the seeds above. A record
    // has 33 bytes plus at least the seven-character name, so 60 of them take 2400 bytes or more,
    // over one 2048-byte sector.
    for (int i = 0; i < 60; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "MANY/F%02d.DAT", i);
        put(name, random_bytes(10 + i, 100 + i));
    }
    return files;
}

namespace {

std::string run_tool(const fs::path &program, const std::vector<std::string> &args) {
    const ProgramResult r = run_program(program, args);
    if (!r.exited || r.exit_status != 0) {
        throw std::runtime_error(program.string() + " failed: " + r.err);
    }
    return r.out;
}

// README.TXT;1 becomes README.TXT, and NOEXT.;1 becomes NOEXT. Without a semicolon, find() gives
// npos and substr() keeps the whole name.
std::string iso_name(std::string name) {
    name = name.substr(0, name.find(';'));
    if (!name.empty() && name.back() == '.') {
        name.pop_back();
    }
    return name;
}

}  // namespace

std::vector<ListedFile> isoinfo_listing(const fs::path &image) {
    std::istringstream out(run_tool("/usr/bin/isoinfo", {"-l", "-i", image.string()}));
    const std::regex heading(R"(^Directory listing of /(.*)$)");
    // ----------   0    0    0               6 Dec 21 2026 [     30 00]  README.TXT;1
    const std::regex file(R"(^-\S*\s+\d+\s+\d+\s+\d+\s+(\d+)\s.*\[\s*(\d+)\s+\d+\]\s+(\S+)\s*$)");
    std::vector<ListedFile> listed;
    std::string folder, line;
    std::smatch m;
    // A heading sets the folder for the file lines after it: /A/B/ is kept as A/B/, so joining the
    // name needs no slash, and the root gives an empty folder. Directory lines start with d and
    // match neither pattern.
    while (std::getline(out, line)) {
        if (std::regex_match(line, m, heading)) {
            folder = m[1];
        } else if (std::regex_match(line, m, file)) {
            // Group 2 is the sector and group 1 the length: the sample line gives sector 30 and 6
            // bytes.
            listed.push_back({folder + iso_name(m[3]), static_cast<uint32_t>(std::stoul(m[2])),
                              static_cast<uint32_t>(std::stoul(m[1]))});
        }
    }
    std::sort(listed.begin(), listed.end());
    return listed;
}

std::vector<ListedFile> xorriso_listing(const fs::path &image) {
    std::istringstream out(run_tool("/usr/bin/xorriso", {"-rockridge", "off", "-indev", image.string(), "-find", "/",
                                                         "-type", "f", "-exec", "report_lba"}));
    // File data lba:  0 ,       59 ,        3 ,     5000 , '/A/B/C/D/E/DEEP.BIN'
    const std::regex file(R"(^File data lba:\s*\d+\s*,\s*(\d+)\s*,\s*\d+\s*,\s*(\d+)\s*,\s*'/(.*)'\s*$)");
    std::vector<ListedFile> listed;
    std::string line;
    std::smatch m;
    while (std::getline(out, line)) {
        if (std::regex_match(line, m, file)) {
            // Here the sector comes first: the sample line gives sector 59 and 5000 bytes. The
            // pattern drops the leading slash, so paths have the same form as in the isoinfo
            // listing.
            listed.push_back({m[3], static_cast<uint32_t>(std::stoul(m[1])), static_cast<uint32_t>(std::stoul(m[2]))});
        }
    }
    std::sort(listed.begin(), listed.end());
    return listed;
}

std::string sha1sum_of(const fs::path &file) {
    return run_tool("/usr/bin/sha1sum", {file.string()}).substr(0, 40);
}

namespace iso_patch {

size_t record(const Bytes &iso, std::string_view name) {
    size_t found = 0, count = 0;
    // The name would begin at this offset, after 33 fixed bytes of which the last is the name's
    // length. Starting at 33 keeps the record's start from going below zero.
    for (size_t at = 33; at + name.size() <= iso.size(); ++at) {
        // A record repeats its extent and size big-endian, which random file data does not do.
        const size_t start = at - 33;
        // The reverse iterators walk the big-endian copy backwards: bytes 2 to 5 must equal bytes
        // 9 down to 6, and bytes 10 to 13 must equal 17 down to 14.
        const bool both_endian = std::equal(iso.begin() + start + 2, iso.begin() + start + 6,
                                            iso.rbegin() + (iso.size() - start - 10)) &&
                                 std::equal(iso.begin() + start + 10, iso.begin() + start + 14,
                                            iso.rbegin() + (iso.size() - start - 18));
        if (iso[at - 1] == name.size() && iso[start] >= 33 + name.size() && both_endian &&
            std::equal(name.begin(), name.end(), iso.begin() + at)) {
            found = at - 33;
            ++count;
        }
    }
    if (count != 1) {
        throw std::runtime_error("iso_patch: " + std::to_string(count) + " records named " + std::string(name));
    }
    return found;
}

uint32_t extent(const Bytes &iso, size_t record) { return read_u32le(&iso[record + 2]); }

namespace {
// Writes eight bytes: 0x12345678 becomes 78 56 34 12 12 34 56 78. The two copies must agree, or
// record() would no longer find the patched entry.
void put_both_endian(Bytes &iso, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        iso[at + i] = static_cast<uint8_t>(v >> (8 * i));
        iso[at + 7 - i] = static_cast<uint8_t>(v >> (8 * i));
    }
}
}  // namespace

// Only the record changes; the file's data stays where it was in the image.
void set_extent(Bytes &iso, size_t record, uint32_t lba) { put_both_endian(iso, record + 2, lba); }
void set_data_length(Bytes &iso, size_t record, uint32_t bytes) { put_both_endian(iso, record + 10, bytes); }

}  // namespace iso_patch

}  // namespace kesh::test
