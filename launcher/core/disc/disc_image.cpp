/*
 * Opens a CD image, given as a data file or as a CUE sheet with one track, and hands out the user
 * data of its sectors. `open` settles which file holds the data; `open_data` records its size,
 * time and stream, then looks for the ISO9660 volume descriptor to tell raw 2352-byte sectors from
 * plain 2048-byte ones. `read_user_data` depends on that finding and refuses every sector while
 * the representation is unknown. `hash_identity` reads the same file through its own stream and
 * compares it with the size and time recorded on opening. Failures leave their reason in `error_`.
 */
#include "launcher/core/disc/disc_image.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <sstream>
#include <system_error>
#include <vector>

#include "launcher/core/common/ascii_text.h"
#include "launcher/core/common/files_provider.h"
#include "launcher/core/common/progress.h"
#include "launcher/core/common/sha1.h"
#include "launcher/core/disc/cue_sheet.h"

namespace kesh::launcher {

namespace {

namespace fs = std::filesystem;

// Where things stand in a raw 2352-byte sector: a 12-byte sync field, a 4-byte header (address and
// mode), then for Mode 1 the user data, for Mode 2 an 8-byte subheader and then the user data.
namespace raw {
constexpr std::array<std::uint8_t, 12> kSync = {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                                0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};
// The last of the header's four bytes: 12 of sync, then three of address.
constexpr size_t kModeOffset = 15;
constexpr size_t kSubmodeOffset = 18;      // first copy of the Mode 2 subheader's submode byte
constexpr std::uint8_t kSubmodeForm2 = 0x20;
constexpr size_t kMode1DataOffset = 16;
constexpr size_t kMode2DataOffset = 24;
}  // namespace raw

// The primary volume descriptor sits in sector 16; its standard identifier follows the type byte.
constexpr std::uint32_t kVolumeDescriptorSector = 16;
constexpr std::string_view kStandardIdentifier = "CD001";
constexpr std::string_view kCueExtension = ".CUE";
constexpr std::array<std::string_view, 2> kSupportedRawTrackModes = {"MODE2/2352", "MODE1/2352"};
constexpr size_t kDigestChunkBytes = 1'048'576;

std::string name_of(const fs::path &path) { return path.filename().string(); }

bool has_sync(const std::uint8_t *sector) { return std::equal(raw::kSync.begin(), raw::kSync.end(), sector); }

bool identifier_at(const std::uint8_t *bytes) {
    return std::memcmp(bytes, kStandardIdentifier.data(), kStandardIdentifier.size()) == 0;
}

// The extension from the last dot of the last component, dot included.
std::string extension_of(const fs::path &path) {
    // Unlike `path::extension()`, this gives ".cue" for a file named just ".cue", which therefore
    // still counts as a sheet.
    const std::string name = path.filename().string();
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot);
}

// False on a short read too. The stream then keeps its fail bit, which makes later seeks and reads
// do nothing, so callers clear it before using the stream again.
bool read_at(std::istream &stream, std::uint64_t offset, void *out, size_t size) {
    stream.seekg(static_cast<std::streamoff>(offset));
    stream.read(static_cast<char *>(out), static_cast<std::streamsize>(size));
    return static_cast<bool>(stream);
}

}  // namespace

// An empty stream in place of null, so that `stream_` can be dereferenced before a file is opened.
DiscImage::DiscImage() : stream_(std::make_unique<std::istringstream>()) {}

std::uint32_t DiscImage::sector_count() const {
    const std::uint64_t bytes = representation_ == Representation::RawSectors ? raw_sector_bytes : user_sector_bytes;
    // Whole sectors only: a remainder is dropped, and the count is held at the largest 32-bit
    // value instead of wrapping round.
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(data_bytes_ / bytes, UINT32_MAX));
}

std::string_view DiscImage::layout() const {
    return representation_ == Representation::RawSectors ? raw_single_track_layout : cooked_layout;
}

DiscImage::Status DiscImage::open(const fs::path &path) {
    // Reset before anything can fail, so that after a failed `open` no sector is read by the
    // previous image's layout.
    representation_ = Representation::Unknown;
    error_.clear();
    FilesProvider &files = files_provider();
    std::error_code error;
    if (!files.exists(path, error)) {
        error_ = "the selected file does not exist";
        return Status::NotFound;
    }
    if (ascii_upper(extension_of(path)) != kCueExtension) {
        return open_data(path, false);
    }

    CueSheet sheet;
    switch (sheet.load(path)) {
    case CueSheet::Status::Ok:
        break;
    case CueSheet::Status::Unreadable:
        error_ = sheet.error();
        return Status::Unreadable;
    case CueSheet::Status::Malformed:
        error_ = sheet.error();
        return Status::Malformed;
    }
    if (sheet.files().size() != 1 || sheet.tracks().size() != 1) {
        error_ = "the CUE lists " + std::to_string(sheet.tracks().size()) + " tracks in " +
                 std::to_string(sheet.files().size()) + " files; only a single data track is supported";
        return Status::UnsupportedLayout;
    }
    const CueSheet::Track &track = sheet.tracks().front();
    const bool raw_mode = std::find(kSupportedRawTrackModes.begin(), kSupportedRawTrackModes.end(), track.mode) !=
                          kSupportedRawTrackModes.end();
    // INDEX 01 must be at frame 0 because sector 0 is read from the very start of the file.
    // "00:02:00", which is frame 150, is refused, and so is a track without INDEX 01, whose value
    // is -1.
    if (!raw_mode || track.number != 1 || track.index01_frames != 0) {
        error_ = "track " + std::to_string(track.number) + " " + track.mode +
                 " is not a supported single raw data track";
        return Status::UnsupportedLayout;
    }
    const fs::path &track_file = sheet.files().front();
    // The sheet's parser returns a path even when it found no such file, so existence is checked
    // here.
    if (!files.exists(track_file, error)) {
        error_ = "the CUE refers to " + name_of(track_file) + ", which is missing";
        return Status::MissingTrackFile;
    }
    return open_data(track_file, true);
}

DiscImage::Status DiscImage::open_data(const fs::path &path, bool require_raw) {
    FilesProvider &files = files_provider();
    data_file_ = path;
    std::error_code error;
    data_bytes_ = files.file_size(path, error);
    if (error) {
        data_bytes_ = 0;
        error_ = "cannot read " + name_of(path);
        return Status::Unreadable;
    }
    modified_ = files.last_write_time(path, error);
    stream_ = files.open_read(path, std::ios::binary);
    if (!*stream_) {
        error_ = "cannot open " + name_of(path);
        return Status::Unreadable;
    }

    const std::uint64_t descriptor_sectors = kVolumeDescriptorSector + 1;
    // Raw is tried first and needs sectors 0 to 16, so at least 17 * 2352 = 39,984 bytes, and no
    // partial sector at the end. Size alone proves nothing: the sync field, the mode and the
    // identifier must agree as well.
    if (data_bytes_ >= descriptor_sectors * raw_sector_bytes && data_bytes_ % raw_sector_bytes == 0) {
        std::array<std::uint8_t, raw_sector_bytes> sector{};
        if (read_at(*stream_, std::uint64_t{kVolumeDescriptorSector} * raw_sector_bytes, sector.data(), sector.size()) &&
            has_sync(sector.data())) {
            const std::uint8_t mode = sector[raw::kModeOffset];
            if ((mode == 1 && identifier_at(&sector[raw::kMode1DataOffset + 1])) ||
                (mode == 2 && identifier_at(&sector[raw::kMode2DataOffset + 1]))) {
                representation_ = Representation::RawSectors;
                return Status::Ok;
            }
        }
    }
    // A failed read above would otherwise make the 2048-byte attempt fail without reading.
    stream_->clear();
    // Set for a track from a CUE sheet: its mode promised raw sectors, so plain ones are not
    // tried.
    if (require_raw) {
        error_ = "the track file does not contain raw 2352-byte data sectors";
        return Status::Malformed;
    }
    if (data_bytes_ >= descriptor_sectors * user_sector_bytes && data_bytes_ % user_sector_bytes == 0) {
        std::array<std::uint8_t, user_sector_bytes> sector{};
        if (read_at(*stream_, std::uint64_t{kVolumeDescriptorSector} * user_sector_bytes, sector.data(), sector.size()) &&
            identifier_at(&sector[1])) {
            representation_ = Representation::CookedSectors;
            return Status::Ok;
        }
    }
    stream_->clear();
    error_ = "not a recognized CD image (no ISO9660 volume in raw or 2048-byte sectors)";
    return Status::UnsupportedFormat;
}

bool DiscImage::read_user_data(std::uint32_t lba, std::span<std::uint8_t, user_sector_bytes> out, SectorKind *kind) {
    if (representation_ == Representation::Unknown || lba >= sector_count()) {
        error_ = "sector " + std::to_string(lba) + " is outside the image";
        return false;
    }
    if (representation_ == Representation::CookedSectors) {
        // The sector number is widened before multiplying, as 32 bits would overflow at 4 GiB,
        // here from sector 2,097,152 on. The data goes straight into `out`, so a failed read may
        // leave part of it overwritten; the raw path below copies only after its checks.
        if (!read_at(*stream_, std::uint64_t{lba} * user_sector_bytes, out.data(), out.size())) {
            stream_->clear();
            error_ = "cannot read sector " + std::to_string(lba);
            return false;
        }
        if (kind != nullptr) {
            *kind = SectorKind::Cooked;
        }
        return true;
    }

    std::array<std::uint8_t, raw_sector_bytes> sector{};
    if (!read_at(*stream_, std::uint64_t{lba} * raw_sector_bytes, sector.data(), sector.size()) ||
        !has_sync(sector.data())) {
        stream_->clear();
        error_ = "sector " + std::to_string(lba) + " is not a readable data sector";
        return false;
    }
    const std::uint8_t mode = sector[raw::kModeOffset];
    SectorKind found;
    size_t data_offset;
    if (mode == 1) {
        found = SectorKind::Mode1;
        data_offset = raw::kMode1DataOffset;
    } else if (mode == 2) {
        // A submode of 0x28 has the Form 2 bit set, 0x08 does not. Form 2 sectors carry more than
        // 2048 bytes of user data, of which only the first 2048 are copied; `kind` lets the caller
        // tell.
        found = (sector[raw::kSubmodeOffset] & raw::kSubmodeForm2) ? SectorKind::Mode2Form2 : SectorKind::Mode2Form1;
        data_offset = raw::kMode2DataOffset;
    } else {
        error_ = "sector " + std::to_string(lba) + " has unsupported mode " + std::to_string(mode);
        return false;
    }
    std::memcpy(out.data(), &sector[data_offset], out.size());
    if (kind != nullptr) {
        *kind = found;
    }
    return true;
}

// Hashes the whole data file, sync fields and headers included for raw sectors; for a CUE sheet
// that is the track file, not the sheet. `sha1` is set only on success.
bool DiscImage::hash_identity(const Progress &progress, std::string &sha1) {
    FilesProvider &files = files_provider();
    const std::unique_ptr<std::istream> in = files.open_read(data_file_, std::ios::binary);
    if (!*in) {
        error_ = "cannot open " + name_of(data_file_);
        return false;
    }
    Sha1 digest;
    std::vector<char> buffer(kDigestChunkBytes);
    std::uint64_t hashed = 0;
    while (hashed < data_bytes_) {
        if (progress.cancelled()) {
            error_ = "cancelled";
            return false;
        }
        in->read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        // The last chunk is usually short and sets the fail bit, yet its bytes count: 2,500,000
        // bytes come as 1,048,576 twice and then 402,848.
        const auto got = static_cast<std::uint64_t>(in->gcount());
        if (got == 0) {
            break;
        }
        digest.update(buffer.data(), got);
        hashed += got;
        progress.report(Progress::Stage::CheckingImage, hashed, data_bytes_);
    }
    // A file that shrank ends the loop early, and one that grew can push `hashed` past the
    // recorded size; a rewrite of equal length shows only in the modification time.
    if (hashed != data_bytes_ || !unchanged_since_open()) {
        error_ = "the image could not be read completely or changed while it was checked";
        return false;
    }
    sha1 = digest.hex_digest();
    return true;
}

// Any error counts as a change, so a file that has been removed is never reported as unchanged.
bool DiscImage::unchanged_since_open() const {
    FilesProvider &files = files_provider();
    std::error_code error;
    const std::uint64_t size = files.file_size(data_file_, error);
    if (error || size != data_bytes_) {
        return false;
    }
    const fs::file_time_type modified = files.last_write_time(data_file_, error);
    return !error && modified == modified_;
}

}  // namespace kesh::launcher
