#include "launcher/core/common/zip_writer.h"

#include <array>
#include <ctime>

namespace kesh::launcher {

namespace {

constexpr std::uint32_t kLocalHeaderSignature = 0x04034B50;
constexpr std::uint32_t kCentralHeaderSignature = 0x02014B50;
constexpr std::uint32_t kEndRecordSignature = 0x06054B50;
constexpr std::uint16_t kVersion = 20;  // 2.0: deflate, folders
// Made by an NTFS host, version 2.0. Info-ZIP's unzip reads the names of archives made on an MS-DOS
// host as the old DOS code page even when bit 11 marks them UTF-8, and a Unix host would make it
// take the zero external attributes as file mode 0000; for NTFS it honours both.
constexpr std::uint16_t kVersionMadeBy = (11 << 8) | kVersion;
constexpr std::uint16_t kUtf8NamesFlag = 0x0800;  // general purpose bit 11
constexpr std::size_t kLocalHeaderBytes = 30;
constexpr std::size_t kCentralHeaderBytes = 46;
constexpr std::size_t kEndRecordBytes = 22;

// Readers take an all-ones count, size or offset as a pointer to ZIP64 records, so the largest
// value that can be written as itself is one below.
constexpr std::uint64_t kMaxEntries = 0xFFFE;
constexpr std::uint64_t kMaxNameBytes = 0xFFFF;
constexpr std::uint64_t kMaxArchiveBytes = 0xFFFFFFFE;

constexpr std::uint32_t kCrcPolynomial = 0xEDB88320;  // reflected

void put16(std::string &out, std::uint16_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}

void put32(std::string &out, std::uint32_t v) {
    put16(out, static_cast<std::uint16_t>(v & 0xFFFF));
    put16(out, static_cast<std::uint16_t>(v >> 16));
}

const std::array<std::uint32_t, 256> &crc_table() {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int bit = 0; bit < 8; ++bit) {
                c = (c & 1) ? kCrcPolynomial ^ (c >> 1) : c >> 1;
            }
            t[i] = c;
        }
        return t;
    }();
    return table;
}

struct DosTime {
    std::uint16_t time = 0;
    std::uint16_t date = 0;
};

// The DOS form counts years from 1980 and seconds in pairs; earlier times become 1980-01-01 00:00.
DosTime dos_time(std::int64_t modified) {
    std::tm local{};
    const std::time_t seconds = static_cast<std::time_t>(modified);
    if (localtime_r(&seconds, &local) == nullptr || local.tm_year + 1900 < 1980) {
        local = std::tm{};
        local.tm_year = 80;
        local.tm_mon = 0;
        local.tm_mday = 1;
    }
    DosTime t;
    t.time = static_cast<std::uint16_t>(local.tm_hour * 2048 + local.tm_min * 32 + local.tm_sec / 2);
    t.date = static_cast<std::uint16_t>((local.tm_year + 1900 - 1980) * 512 + (local.tm_mon + 1) * 32 + local.tm_mday);
    return t;
}

// The fields from "version needed" to the extra field's length, which both headers of an entry
// hold alike.
void put_shared_fields(std::string &out, const ZipWriter::Entry &entry) {
    put16(out, kVersion);
    put16(out, kUtf8NamesFlag);
    put16(out, entry.method);
    put16(out, entry.dos_time);
    put16(out, entry.dos_date);
    put32(out, entry.crc);
    put32(out, entry.compressed_size);
    put32(out, entry.size);
    put16(out, static_cast<std::uint16_t>(entry.name.size()));
    put16(out, 0);  // extra field
}

bool refuse(std::string *error, std::string message) {
    if (error != nullptr) {
        *error = std::move(message);
    }
    return false;
}

}  // namespace

ZipWriter::ZipWriter(Compressor compressor) : compressor_(std::move(compressor)) {}

std::uint32_t ZipWriter::crc32(std::string_view data) {
    const auto &table = crc_table();
    std::uint32_t c = 0xFFFFFFFF;
    for (unsigned char byte : data) {
        c = table[(c ^ byte) & 0xFF] ^ (c >> 8);
    }
    return c ^ 0xFFFFFFFF;
}

bool ZipWriter::add(std::string_view name, std::string_view data, std::int64_t modified, std::string *error) {
    if (name.size() > kMaxNameBytes) {
        return refuse(error, "cannot add an entry whose name is longer than " + std::to_string(kMaxNameBytes) +
                                 " bytes");
    }
    auto refused = [&](const std::string &why) { return refuse(error, "cannot add " + std::string(name) + ": " + why); };
    const char *too_large = "the archive would reach 4 GiB";
    if (entries_.size() >= kMaxEntries) {
        return refused("a ZIP archive holds at most " + std::to_string(kMaxEntries) + " entries");
    }
    if (data.size() > kMaxArchiveBytes) {
        return refused(too_large);
    }

    Entry entry;
    entry.name = std::string(name);
    entry.crc = crc32(data);
    entry.size = static_cast<std::uint32_t>(data.size());
    const DosTime time = dos_time(modified);
    entry.dos_time = time.time;
    entry.dos_date = time.date;

    std::optional<std::string> compressed;
    if (compressor_ && !data.empty()) {
        compressed = compressor_(data);
    }
    std::string_view written = data;
    entry.method = kStored;
    if (compressed && compressed->size() < data.size()) {
        written = *compressed;
        entry.method = kDeflated;
    }

    const std::uint64_t archive_bytes = body_.size() + kLocalHeaderBytes + name.size() + written.size() +
                                        directory_bytes_ + kCentralHeaderBytes + name.size() + kEndRecordBytes;
    if (archive_bytes > kMaxArchiveBytes) {
        return refused(too_large);
    }
    entry.compressed_size = static_cast<std::uint32_t>(written.size());
    entry.offset = static_cast<std::uint32_t>(body_.size());

    put32(body_, kLocalHeaderSignature);
    put_shared_fields(body_, entry);
    body_.append(name);
    body_.append(written);
    directory_bytes_ += kCentralHeaderBytes + name.size();
    entries_.push_back(std::move(entry));
    return true;
}

std::string ZipWriter::finish() const {
    std::string archive;
    archive.reserve(body_.size() + directory_bytes_ + kEndRecordBytes);
    archive.append(body_);
    for (const Entry &entry : entries_) {
        put32(archive, kCentralHeaderSignature);
        put16(archive, kVersionMadeBy);
        put_shared_fields(archive, entry);
        put16(archive, 0);  // comment
        put16(archive, 0);  // disk number start
        put16(archive, 0);  // internal attributes
        put32(archive, 0);  // external attributes
        put32(archive, entry.offset);
        archive.append(entry.name);
    }
    put32(archive, kEndRecordSignature);
    put16(archive, 0);  // this disk
    put16(archive, 0);  // disk of the central directory
    put16(archive, static_cast<std::uint16_t>(entries_.size()));
    put16(archive, static_cast<std::uint16_t>(entries_.size()));
    put32(archive, static_cast<std::uint32_t>(directory_bytes_));
    put32(archive, static_cast<std::uint32_t>(body_.size()));
    put16(archive, 0);  // comment
    return archive;
}

}  // namespace kesh::launcher
