#pragma once
// The file the user picked as the disc, turned into numbered 2048-byte data sectors: a CUE sheet
// naming one raw data track, a raw image of 2352-byte sectors, or an ISO image of 2048-byte sectors.
// Also computes the identity digest that the edition catalogue is matched against.

#include <cstdint>
#include <filesystem>
#include <istream>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace kesh::launcher {

class Progress;

class DiscImage {
public:
    // The order is part of the interface: the disc importer maps these one to one onto its own.
    enum class Status {
        Ok = 0,
        NotFound = 1,
        Unreadable = 2,
        Malformed = 3,
        MissingTrackFile = 4,
        UnsupportedLayout = 5,
        UnsupportedFormat = 6,
    };
    enum class Representation { Unknown = 0, RawSectors = 1, CookedSectors = 2 };
    enum class SectorKind { Mode1 = 0, Mode2Form1 = 1, Mode2Form2 = 2, Cooked = 3 };

    static constexpr std::uint32_t raw_sector_bytes = 2352;
    static constexpr std::uint32_t user_sector_bytes = 2048;
    // The layout names the edition catalogue stores with each release's raw identity.
    static constexpr std::string_view raw_single_track_layout = "single-track-raw-2352";
    static constexpr std::string_view cooked_layout = "cooked-2048";

    DiscImage();
    DiscImage(const DiscImage &) = delete;
    DiscImage &operator=(const DiscImage &) = delete;

    // May be called again; it starts over.
    Status open(const std::filesystem::path &path);

    Representation representation() const { return representation_; }
    std::uint64_t data_bytes() const { return data_bytes_; }
    const std::string &error() const { return error_; }
    std::uint32_t sector_count() const;
    std::string_view layout() const;

    // The user data of sector `lba`. A Mode 2 Form 2 sector is returned too (its first 2048 bytes);
    // refusing it is the caller's decision, made through `kind`.
    bool read_user_data(std::uint32_t lba, std::span<std::uint8_t, user_sector_bytes> out,
                        SectorKind *kind = nullptr);

    // SHA-1 over every byte of the data file (for a CUE sheet, of its track file), as 40 lower-case
    // hexadecimal digits in `sha1`. Reads through a stream of its own, so sector reads are unaffected.
    bool hash_identity(const Progress &progress, std::string &sha1);

    // Whether the data file still has the size and modification time it had when it was opened.
    bool unchanged_since_open() const;

private:
    Status open_data(const std::filesystem::path &path, bool require_raw);

    std::filesystem::path data_file_;
    std::unique_ptr<std::istream> stream_;
    Representation representation_ = Representation::Unknown;
    std::uint64_t data_bytes_ = 0;
    std::filesystem::file_time_type modified_{};
    std::string error_;
};

}  // namespace kesh::launcher
