/*
 * Turns a disc image into a flat list of files and reads their contents back sector by sector. A
 * scan starts at the primary volume descriptor, takes the root directory's record from it and
 * descends depth first, each level adding its folder name to the path prefix. The file list, the
 * set of directories already entered and the count of directory sectors are shared by the whole
 * descent and reset when a scan starts. The first problem stores one message and unwinds the
 * descent with false. The boot program is later looked up in the finished list.
 */
#include "launcher/core/disc/iso9660_reader.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <span>
#include <string_view>

#include "launcher/core/common/ascii_text.h"
#include "launcher/core/disc/disc_image.h"
#include "src/core/little_endian.h"

namespace kesh::launcher {

namespace {

constexpr std::uint32_t kSectorBytes = DiscImage::user_sector_bytes;

// The primary volume descriptor, in sector 16.
namespace pvd {
constexpr std::uint32_t kSector = 16;
constexpr size_t kTypeOffset = 0;
constexpr std::uint8_t kTypePrimary = 1;
constexpr size_t kBlockSizeOffset = 128;
// The root directory's record is embedded in the descriptor and has the layout of any other
// record, so the `record` offsets apply to it.
constexpr size_t kRootRecordOffset = 156;
}  // namespace pvd

// One directory record; numbers are read from their little-endian copies.
namespace record {
constexpr size_t kLengthOffset = 0;
constexpr size_t kExtentOffset = 2;
constexpr size_t kDataLengthOffset = 10;
constexpr size_t kFlagsOffset = 25;
constexpr size_t kNameLengthOffset = 32;
constexpr size_t kNameOffset = 33;
// 33 fixed bytes and a name of at least one byte.
constexpr size_t kMinimumLength = 34;
constexpr std::uint8_t kFlagDirectory = 0x02;
constexpr std::uint8_t kFlagAssociated = 0x04;
constexpr std::uint8_t kFlagMultiExtent = 0x80;
}  // namespace record

constexpr std::uint32_t kMaxDirectoryBytes = 1'048'576;
constexpr std::uint32_t kMaxBootConfigBytes = 4096;

// Rounds up: 0 bytes need 0 sectors, one byte needs 1, and one byte more than a full sector needs
// 2.
std::uint64_t sectors_for(std::uint64_t bytes) { return (bytes + kSectorBytes - 1) / kSectorBytes; }

// Whether `first` and the `count` sectors from it lie inside the image.
bool inside(const DiscImage &image, std::uint32_t first, std::uint64_t count) {
    // The sum is taken in 64 bits because a start near the 32-bit limit would otherwise wrap round
    // to a small number and pass.
    return std::uint64_t{first} + count <= image.sector_count();
}

// The stored name without its ";" version and one final "."; empty when it could not be used safely
// as a path component on the host.
std::string clean_name(std::string_view stored) {
    // "README.;1" becomes "README". The check runs on the shortened name, since shortening can
    // itself make a bad one: "..." becomes ".." and is refused.
    std::string name(stored.substr(0, stored.find(';')));
    if (!name.empty() && name.back() == '.') {
        name.pop_back();
    }
    return is_safe_file_name(name) ? name : std::string();
}

}  // namespace

bool is_safe_file_name(std::string_view name) {
    // Without the cast, bytes from 0x80 up would be negative where char is signed and would count
    // as control bytes.
    return !name.empty() && name != "." && name != ".." && std::none_of(name.begin(), name.end(), [](char c) {
        return static_cast<unsigned char>(c) < 0x20 || c == '/' || c == ':' || c == '\\';
    });
}

bool Iso9660Reader::fail(std::string message) {
    error_ = std::move(message);
    return false;
}

bool Iso9660Reader::read(DiscImage &image) {
    // A reader can be used again: directories remembered from an earlier image would otherwise be
    // reported as loops.
    files_.clear();
    visited_directories_.clear();
    directory_sectors_read_ = 0;
    error_.clear();

    std::array<std::uint8_t, kSectorBytes> descriptor{};
    if (!image.read_user_data(pvd::kSector, descriptor)) {
        return fail(image.error());
    }
    // With blocks the size of a sector, the extent numbers in the records can be used directly as
    // sector numbers.
    if (descriptor[pvd::kTypeOffset] != pvd::kTypePrimary ||
        le::read_u16(&descriptor[pvd::kBlockSizeOffset]) != kSectorBytes) {
        return fail("the primary volume descriptor is missing or uses an unsupported block size");
    }
    const std::uint8_t *root = &descriptor[pvd::kRootRecordOffset];
    const std::uint32_t root_extent = le::read_u32(root + record::kExtentOffset);
    if (!walk(image, root_extent, le::read_u32(root + record::kDataLengthOffset), "", 0)) {
        return false;
    }

    // Paths are compared in upper case, so "DATA/A.BIN" and "data/a.bin" count as the same file,
    // as they would on a host that ignores case.
    std::unordered_set<std::string> seen;
    seen.reserve(files_.size());
    for (const File &file : files_) {
        if (!seen.insert(ascii_upper(file.path)).second) {
            return fail("the disc lists " + file.path + " more than once");
        }
    }
    return true;
}

// Reads one directory whole, then adds its files to `files_` and calls itself for its
// subdirectories. `prefix` is empty for the root and otherwise ends in "/".
bool Iso9660Reader::walk(DiscImage &image, std::uint32_t lba, std::uint32_t length, const std::string &prefix,
                         int depth) {
    const std::string where = "directory " + prefix;
    // The root has depth 0, so depth 16 is still accepted and 17 is refused. The length limit also
    // bounds the buffer allocated below, one of which stays alive for each open level.
    if (depth > max_depth || length < 1 || length > kMaxDirectoryBytes) {
        return fail(where + " has an invalid size or depth");
    }
    // Directories are known by their first sector. One that points back to an ancestor is stopped
    // here, before its records are read again.
    if (!visited_directories_.insert(lba).second) {
        return fail(where + " loops back to an earlier directory");
    }
    const std::uint64_t sectors = sectors_for(length);
    if (!inside(image, lba, sectors)) {
        return fail(where + " extends past the end of the image");
    }
    // Counted before the buffer is allocated and read, so the directory that goes over the limit
    // costs no reading.
    directory_sectors_read_ += sectors;
    if (directory_sectors_read_ > max_directory_sectors) {
        return fail("the disc's directories are too large");
    }

    // Sized in whole sectors, not `length` bytes: a record that starts before `length` may end
    // after it but still lies inside the buffer.
    std::vector<std::uint8_t> data(sectors * kSectorBytes, 0);
    for (std::uint64_t i = 0; i < sectors; ++i) {
        if (!image.read_user_data(static_cast<std::uint32_t>(lba + i),
                                  std::span<std::uint8_t, kSectorBytes>(data.data() + i * kSectorBytes, kSectorBytes))) {
            return fail(image.error());
        }
    }

    size_t offset = 0;
    while (offset < length) {
        const std::uint8_t *rec = &data[offset];
        const size_t record_length = rec[record::kLengthOffset];
        if (record_length == 0) {
            // The rest of this sector is padding; records never cross a sector boundary.
            offset = (offset / kSectorBytes + 1) * kSectorBytes;
            continue;
        }
        // The minimum makes the fixed fields readable, and the sector test keeps the whole record
        // inside the buffer. Both must come before any other field is read.
        if (record_length < record::kMinimumLength || offset % kSectorBytes + record_length > kSectorBytes) {
            return fail(where + " has a malformed record");
        }
        const size_t name_length = rec[record::kNameLengthOffset];
        // The length byte is only a claim of the disc: in a 34-byte record a name of 1 byte just
        // fits (33 + 1), and one of 2 is refused.
        if (record::kNameOffset + name_length > record_length) {
            return fail(where + " has a malformed name");
        }
        const std::string_view stored(reinterpret_cast<const char *>(rec + record::kNameOffset), name_length);
        // Advanced before the `continue` statements below, which would otherwise read the same
        // record for ever. `rec` and `stored` still point at the current one.
        offset += record_length;
        // Must come before the name check, which would refuse these two names as control bytes and
        // so fail every directory that has them.
        if (name_length == 1 && (stored[0] == 0 || stored[0] == 1)) {
            continue;  // the directory itself and its parent
        }
        const std::uint8_t flags = rec[record::kFlagsOffset];
        // A file in several extents has a record for each, while `File` holds a single start and
        // size.
        if (flags & (record::kFlagAssociated | record::kFlagMultiExtent)) {
            return fail(where + " uses associated or multi-extent files, which are not supported");
        }
        const std::string name = clean_name(stored);
        if (name.empty()) {
            return fail(where + " contains an unsafe file name");
        }
        const std::string path = prefix + name;
        const std::uint32_t extent = le::read_u32(rec + record::kExtentOffset);
        const std::uint32_t bytes = le::read_u32(rec + record::kDataLengthOffset);
        if (flags & record::kFlagDirectory) {
            if (!walk(image, extent, bytes, path + "/", depth + 1)) {
                return false;
            }
            continue;
        }
        // Checked here so that a listed file's sectors are known to exist in this image. An empty
        // file needs no sector, so its extent may equal the sector count.
        if (!inside(image, extent, sectors_for(bytes))) {
            return fail(path + " extends past the end of the image");
        }
        if (files_.size() >= max_files) {
            return fail("the disc lists too many files");
        }
        files_.push_back(File{path, extent, bytes});
    }
    return true;
}

std::string Iso9660Reader::boot_executable(DiscImage &image) const {
    // Paths carry their folders, so a SYSTEM.CNF in a subfolder does not match. One above the size
    // limit counts as absent.
    const auto config = std::find_if(files_.begin(), files_.end(), [](const File &file) {
        return file.path == "SYSTEM.CNF" && file.bytes <= kMaxBootConfigBytes;
    });
    std::vector<std::uint8_t> bytes;
    if (config == files_.end() || !read_file(image, *config, bytes)) {
        return "";
    }
    const std::string_view text(reinterpret_cast<const char *>(bytes.data()), bytes.size());
    const size_t boot = text.find("BOOT");
    if (boot == std::string_view::npos) {
        return "";
    }
    constexpr std::string_view kDrive = "cdrom:";
    // The search starts at "BOOT", so a drive name earlier in the text is passed over. "BOOT =
    // cdrom:\MAIN.EXE;1" gives "MAIN.EXE".
    const size_t drive = text.find(kDrive, boot);
    if (drive == std::string_view::npos) {
        return "";
    }
    size_t start = drive + kDrive.size();
    while (start < text.size() && (text[start] == '\\' || text[start] == '/')) {
        ++start;
    }
    // When no end character follows, the search gives npos and the minimum turns that into the end
    // of the text.
    const size_t end = std::min(text.find_first_of("\n\r ;", start), text.size());
    return ascii_upper(std::string(text.substr(start, end - start)));
}

// Sizes `bytes` to the full file first, so after a failure it still has that length, with zeros
// where nothing was copied. An empty file succeeds without reading a sector.
bool Iso9660Reader::read_file(DiscImage &image, const File &file, std::vector<std::uint8_t> &bytes) {
    bytes.assign(file.bytes, 0);
    std::array<std::uint8_t, kSectorBytes> sector{};
    for (std::uint32_t done = 0, lba = file.lba; done < file.bytes; ++lba) {
        DiscImage::SectorKind kind = DiscImage::SectorKind::Cooked;
        if (!image.read_user_data(lba, sector, &kind) || kind == DiscImage::SectorKind::Mode2Form2) {
            return false;
        }
        // The last sector gives only what is left of the file, which keeps the copy inside
        // `bytes`.
        const std::uint32_t take = std::min(file.bytes - done, kSectorBytes);
        std::memcpy(bytes.data() + done, sector.data(), take);
        done += take;
    }
    return true;
}

}  // namespace kesh::launcher
